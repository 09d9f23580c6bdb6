// Character entities in both code pages, as the tokenizer decodes them in
// text between tags: the four of both, and in UTF-8 the named entities of
// HTML 4 and numeric references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_layout.h"
#include "engine/tokenizer.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/code_page_scope.h"

namespace {

const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

// The text of the runs the markup gives, joined.
std::string Decoded(const std::string& markup) {
  CObArray runs;
  Tokenize(CString(markup), CTextStyle(), runs, 0);
  std::string text;
  for (int i = 0; i < runs.GetSize(); ++i) {
    text += static_cast<const CTextRun*>(runs[i])->m_strText.str();
  }
  ClearObArray(runs);
  return text;
}

TEST(Entities, DecodeByTheCodePage) {
  const struct Case {
    const char* name;
    std::string markup;
    std::string utf8;     // the decoded text in UTF-8
    std::string windows;  // and in Windows-1252
  } cases[] = {
      {"the four, any case", "&lt;&GT;&Quot;&amp;", "<>\"&", "<>\"&"},
      {"decimal", "&#20013;&#65;", "中A", ""},
      {"hexadecimal, either x", "&#x6587;&#X6587;&#x41;", "文文A", ""},
      {"leading zeros", "&#00065;&#x000041;", "AA", ""},
      {"a 4-byte character", "&#x1F600;", "😀", ""},
      {"the highest code point", "&#x10FFFF;", "\xF4\x8F\xBF\xBF", ""},
      {"past U+10FFFF", "&#x110000;&#1114112;&#99999999999999999999;", kR + kR + kR, ""},
      {"surrogates", "&#xD800;&#57343;", kR + kR, ""},
      {"zero", "&#0;&#x0;", kR + kR, ""},
      {"0x80..0x9F as Windows-1252 reads them", "&#128;&#x99;", "€™", ""},
      {"named", "&nbsp;&copy;&eacute;&euro;",
       "\xC2\xA0"
       "©é€",
       ""},
      {"named in their own case", "&Eacute;&eacute;&EACUTE;", "Éé", ""},
      {"Greek and arrows", "&Omega;&alpha;&rarr;", "Ωα→", ""},
      {"unknown names are dropped", "a&bogus;b&;c", "abc", "abc"},
      {"no digits", "&#;&#x;", "", ""},
      {"not digits", "&#12a;&#xG1;&# 65;", "", ""},
      {"without a semicolon nothing is decoded", "&#65 &copy x", "&#65 &copy x", "&#65 &copy x"},
      // What an entity gives is decoded again, as the tokenizer's literal loop does.
      {"decoding goes on over its result", "&amp;#65;&amp;lt;", "A<", "<"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const CodePageScope scope(CP_UTF8);
      EXPECT_EQ(Decoded(c.markup), c.utf8);
    }
    const CodePageScope scope(CP_WINDOWS_1252);
    EXPECT_EQ(Decoded(c.markup), c.windows);
  }
}

// The no-break space of &nbsp; joins its words where a blank would break:
// at this width a blank would leave "bbb" for the next line.
TEST(Entities, NoBreakSpaceJoinsItsWords) {
  const CodePageScope scope(CP_UTF8);
  FixedSurface surface;
  CDC dc(&surface);
  auto lines = [&](const std::string& markup) {
    CObArray runs, placed, links;
    Tokenize(CString(markup), CTextStyle(), runs, 0);
    LayoutLines(&dc, runs, placed, RECT{0, 0, 45, 1000}, &links);
    std::vector<std::string> texts;
    for (int i = 0; i < placed.GetSize(); ++i) {
      const CTextRun& piece = *static_cast<const CTextRun*>(placed[i]);
      if (piece.m_nLine == static_cast<int>(texts.size())) texts.emplace_back();
      texts.back() += piece.m_strText.str();
    }
    ClearObArray(runs);
    ClearObArray(placed);
    return texts;
  };
  EXPECT_EQ(lines("x aaa bbb"), (std::vector<std::string>{"x aaa ", "bbb"}));
  EXPECT_EQ(lines("x aaa&nbsp;bbb"), (std::vector<std::string>{"x ",
                                                               "aaa\xC2\xA0"
                                                               "bbb"}));
}

}  // namespace
