#include "engine/tokenizer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/text_run.h"
#include "tests/support/code_page_scope.h"

namespace {

// What the tokenizer decides for a run besides its style.
struct RunSummary {
  RunSummary(std::string runText, WORD runAlign = 0, std::string runHref = "")
      : text(std::move(runText)), align(runAlign), href(std::move(runHref)) {}

  std::string text;
  WORD align;
  std::string href;

  friend bool operator==(const RunSummary& a, const RunSummary& b) {
    return a.text == b.text && a.align == b.align && a.href == b.href;
  }
  friend std::ostream& operator<<(std::ostream& out, const RunSummary& run) {
    out << "{\"";
    for (char ch : run.text) {
      if (ch == '\r') {
        out << "\\r";
      } else if (ch == '\n') {
        out << "\\n";
      } else {
        out << ch;
      }
    }
    return out << "\" align " << run.align << " href \"" << run.href << "\"}";
  }
};

using Runs = std::vector<RunSummary>;

// Owns the runs a test produces.
class TokenizerTest : public ::testing::Test {
 protected:
  ~TokenizerTest() override { ClearObArray(runs_); }

  void Tokenize(const char* markup, int defaultAlign = 0) {
    ::Tokenize(markup, CTextStyle(), runs_, defaultAlign);
  }
  const CTextRun& Run(int index) const { return *static_cast<const CTextRun*>(runs_[index]); }
  Runs Summary() const {
    Runs summary;
    for (int i = 0; i < runs_.GetSize(); ++i) {
      summary.push_back({Run(i).m_strText.str(), Run(i).m_nAlign, Run(i).m_strHref.str()});
    }
    return summary;
  }

  CObArray runs_;
};

struct TokenizeCase {
  const char* name;
  const char* markup;
  int defaultAlign;
  Runs runs;
};

const char kBreak[] = "\r\n";

const TokenizeCase kTokenizeCases[] = {
    {"Empty", "", 0, {}},
    {"OnlyTagsWithoutBreaks", "<b></b><i><font size=5></font></i>", 0, {}},
    {"NoTagIsOneRun", "a > b\r\nc &lt; d", 0, {{"a > b\r\nc < d"}}},
    {"LoneCloseIsText", "a>b", 0, {{"a>b"}}},
    {"UnterminatedTagStaysText", "abc<def", 0, {{"abc<def"}}},
    {"TagsBeforeAnUnterminatedOneCount", "x<br>abc<def", 0, {{"x"}, {kBreak}, {"abc<def"}}},
    {"EmptyTagSplitsTheText", "a<>b", 0, {{"a"}, {"b"}}},
    {"ComparisonsMakeATag", "1 < 2 > 0", 0, {{"1 "}, {" 0"}}},
    {"ParagraphAtTheStartDoesNotBreak", "<p>x", 0, {{"x"}}},
    {"ParagraphAfterTextBreaks", "x<p>y", 0, {{"x"}, {kBreak}, {"y"}}},
    {"LineBreakAtTheStartBreaks", "<br>x", 0, {{kBreak}, {"x"}}},
    {"TwoLineBreaks", "x<br><br>y", 0, {{"x"}, {kBreak}, {kBreak}, {"y"}}},
    {"ParagraphAfterLineBreak", "x<br><p>y", 0, {{"x"}, {kBreak}, {"y"}}},
    {"EmptyTextKeepsTheFlag", "x<b><i><p>y", 0, {{"x"}, {kBreak}, {"y"}}},
    {"EmptyTextAtStartKeepsTheFlag", "<b><i><p>y", 0, {{"y"}}},
    {"BlankTextClearsTheFlag", "<b> </b><p>y", 0, {{" "}, {kBreak}, {"y"}}},
    {"TypedLineBreakClearsTheFlag", "<b>\r\n</b><p>y", 0, {{"\r\n"}, {kBreak}, {"y"}}},
    {"VanishedEntityClearsTheFlag", "&nbsp;<p>y", 0, {{""}, {kBreak}, {"y"}}},
    {"TrailingTagEmitsNoText", "x<b>", 0, {{"x"}}},
    {"EncodedTagIsText", "x &lt;b&gt; y<i>z", 0, {{"x <b> y"}, {"z"}}},
    // The text before a tag has the state before it; a break run the state after it.
    {"CentredBlock", "<center>x</center>y", 0, {{"x", 1}, {kBreak, 0}, {"y", 0}}},
    {"CentreAfterText", "x<center>y", 0, {{"x", 0}, {kBreak, 1}, {"y", 1}}},
    {"AlignedParagraph", "x<p align=center>y", 0, {{"x", 0}, {kBreak, 1}, {"y", 1}}},
    {"EndParagraphGivesDefault", "<p align=right>x</p>y", 1, {{"x", 2}, {kBreak, 1}, {"y", 1}}},
    {"DefaultAlignment", "x<br>y", 2, {{"x", 2}, {kBreak, 2}, {"y", 2}}},
    {"Link", "<a href=u>x<br>y</a>z", 0, {{"x", 0, "u"}, {kBreak, 0, "u"}, {"y", 0, "u"}, {"z"}}},
    {"LinkTargetIsNotDecoded", "<a href=&amp;>x", 0, {{"x", 0, "&amp;"}}},
    // The '&' that a run looks for may lie in a tag, a later run or none.
    {"AmpersandsInTagsAndRuns",
     "a<a href=&amp;>b</a>c&lt;<b>d</b>&gt;e<i>f",
     0,
     {{"a"}, {"b", 0, "&amp;"}, {"c<"}, {"d"}, {">e"}, {"f"}}},
    // A '>' inside a quoted value ends the tag; the rest of the value is text.
    {"CloseInsideQuotedHref",
     "<a href=u>1<a href=\"x>y\">z</a>",
     0,
     {{"1", 0, "u"}, {"y\">z", 0, ""}}},
};

void PrintTo(const TokenizeCase& c, std::ostream* out) { *out << c.name; }

class TokenizeTableTest : public TokenizerTest,
                          public ::testing::WithParamInterface<TokenizeCase> {};

TEST_P(TokenizeTableTest, Runs) {
  Tokenize(GetParam().markup, GetParam().defaultAlign);
  EXPECT_EQ(Summary(), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Markup, TokenizeTableTest, ::testing::ValuesIn(kTokenizeCases),
                         [](const ::testing::TestParamInfo<TokenizeCase>& test) {
                           return std::string(test.param.name);
                         });

struct EntityCase {
  const char* text;
  const char* decoded;
};

const EntityCase kEntityCases[] = {
    {"&lt;b&gt;", "<b>"},
    {"&quot;x&quot;", "\"x\""},
    {"&QUOT;", "\""},
    {"&Lt;&GT;&aMp;", "<>&"},
    {"&amp;lt;", "<"},
    {"&amp;", "&"},
    {"&amp;x", "&x"},
    {"&amp;amp;", "&"},
    {"&amp; b;", ""},
    {"&nbsp;x&#65;", "x"},
    {"&;", ""},
    {"AT&T; x", "AT x"},
    {"a & b &lt; c", "a  c"},
    {"a & b", "a & b"},
    {"a ; b & c", "a ; b & c"},
    {"&lt", "&lt"},
    {"&nbsp;", ""},
};

TEST_F(TokenizerTest, DecodesEntitiesInText) {
  for (const EntityCase& c : kEntityCases) {
    SCOPED_TRACE(c.text);
    ClearObArray(runs_);
    Tokenize(c.text);
    EXPECT_EQ(Summary(), Runs{{c.decoded}});
  }
}

TEST_F(TokenizerTest, RunsCarryTheStyleWhereTheyStand) {
  Tokenize("a<b>b</b><i>c</i><u>d<font color=red face=Arial size=5>e</font>f");
  ASSERT_EQ(runs_.GetSize(), 6);
  EXPECT_EQ(Run(0).m_style->m_bBold, 0);
  EXPECT_EQ(Run(1).m_style->m_bBold, 1);
  EXPECT_EQ(Run(2).m_style->m_bBold, 0);
  EXPECT_EQ(Run(2).m_style->m_bItalic, 1);
  EXPECT_EQ(Run(3).m_style->m_bItalic, 0);
  EXPECT_EQ(Run(3).m_style->m_bUnderline, 1);
  EXPECT_EQ(Run(4).m_style->m_clrText, RGB(255, 0, 0));
  EXPECT_EQ(Run(4).m_style->m_strFace, "Arial");
  EXPECT_EQ(Run(4).m_style->m_nSizeIndex, 5);
  EXPECT_EQ(Run(4).m_style->m_dPointSize, 15.0);
  EXPECT_EQ(Run(4).m_style->m_bUnderline, 1);
  EXPECT_EQ(Run(5).m_style->m_clrText, 0u);
  EXPECT_EQ(Run(5).m_style->m_strFace, "Times New Roman");
  EXPECT_EQ(Run(5).m_style->m_dPointSize, 10.0);
  EXPECT_EQ(Run(5).m_style->m_bUnderline, 1);
}

// Links, breaks and a style tag that leaves the style as it was keep the
// last run's style object; the tag that changes the style does not.
TEST_F(TokenizerTest, RunsShareTheStyleObjectUntilTheStyleChanges) {
  Tokenize("<i>x<a href=u>y</a>z<br>w<i>v</i>t");
  ASSERT_EQ(Summary(), (Runs{{"x"}, {"y", 0, "u"}, {"z"}, {kBreak}, {"w"}, {"v"}, {"t"}}));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Run(i).m_style->m_bItalic, 1);
    EXPECT_TRUE(Run(i).m_style.SameAs(Run(0).m_style));
  }
  EXPECT_EQ(Run(6).m_style->m_bItalic, 0);
}

// The tokenizer keeps the last eight styles it made: a run that goes back to
// one of them shares its object, one made before them gets an equal new one.
TEST_F(TokenizerTest, RunsGoingBackShareTheLastEightStylesMade) {
  std::string markup;
  for (int colour = 1; colour <= 10; ++colour) {
    markup +=
        "<font color=#0000" + std::string(colour < 10 ? "0" : "") + std::to_string(colour) + ">x";
  }
  for (int closed = 1; closed <= 10; ++closed) markup += "</font>y";
  Tokenize(markup.c_str());
  ASSERT_EQ(runs_.GetSize(), 20);
  for (int back = 10; back < 19; ++back) {
    const int up = 18 - back;  // the run of the same colour on the way in
    SCOPED_TRACE(back);
    ASSERT_EQ(Run(back).m_style->m_clrText, Run(up).m_style->m_clrText);
    EXPECT_TRUE(*Run(back).m_style == *Run(up).m_style);
    EXPECT_EQ(Run(back).m_style.SameAs(Run(up).m_style), up >= 2);
  }
  EXPECT_EQ(Run(19).m_style->m_clrText, 0u);
}

// A style the text keeps going back to stays shared however many styles
// are made between its uses: a new style takes the place of the one used
// longest ago, here each time a colour used once.
TEST_F(TokenizerTest, StylesInUseStaySharedWhileManyOthersAreMade) {
  const int colours = 20;
  std::string markup = "x";
  for (int colour = 1; colour <= colours; ++colour) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "<font color=#%06X>", colour);
    markup += std::string(tag) + "c</font><b>b</b>x";
  }
  Tokenize(markup.c_str());
  ASSERT_EQ(runs_.GetSize(), 1 + 3 * colours);
  for (int colour = 1; colour <= colours; ++colour) {
    SCOPED_TRACE(colour);
    const int plain = 3 * colour;  // behind the colour's run and the bold one
    EXPECT_EQ(Run(plain - 2).m_style->m_clrText, static_cast<COLORREF>(RGB(0, 0, colour)));
    EXPECT_TRUE(Run(plain - 1).m_style.SameAs(Run(2).m_style));
    EXPECT_TRUE(Run(plain).m_style.SameAs(Run(3).m_style));
  }
}

TEST_F(TokenizerTest, ClosingFontUndoesBoldInsideIt) {
  Tokenize("<font color=red><b>x</font>y");
  ASSERT_EQ(runs_.GetSize(), 2);
  EXPECT_EQ(Run(0).m_style->m_clrText, RGB(255, 0, 0));
  EXPECT_EQ(Run(0).m_style->m_bBold, 1);
  EXPECT_EQ(Run(1).m_style->m_clrText, 0u);
  EXPECT_EQ(Run(1).m_style->m_bBold, 0);
}

TEST_F(TokenizerTest, StartsFromTheDefaultStyleAndLeavesTheCallersValuesAlone) {
  CTextStyle style;
  style.m_strFace = "Arial";
  style.m_dPointSize = 12.0;
  style.m_nCharSet = 2;
  style.m_clrText = RGB(0, 0, 255);
  const CString markup("x<b><font face=Courier color=red size=7>&lt;y</font>");
  ::Tokenize(markup, style, runs_, 0);

  EXPECT_EQ(markup, "x<b><font face=Courier color=red size=7>&lt;y</font>");
  EXPECT_EQ(style.m_strFace, "Arial");
  EXPECT_EQ(style.m_dPointSize, 12.0);
  EXPECT_EQ(style.m_bBold, 0);
  EXPECT_EQ(style.m_clrText, RGB(0, 0, 255));
  ASSERT_EQ(runs_.GetSize(), 2);
  EXPECT_EQ(Run(0).m_style->m_strFace, "Arial");
  EXPECT_EQ(Run(0).m_style->m_dPointSize, 12.0);
  EXPECT_EQ(Run(0).m_style->m_nCharSet, 2);
  EXPECT_EQ(Run(0).m_style->m_clrText, RGB(0, 0, 255));
  EXPECT_EQ(Run(1).m_style->m_strFace, "Courier");
  EXPECT_EQ(Run(1).m_style->m_dPointSize, 36.0);
  EXPECT_EQ(Run(1).m_style->m_nCharSet, 2);
}

TEST_F(TokenizerTest, LeavesLayoutFieldsAtTheirDefaults) {
  Tokenize("<a href=u>x</a>");
  ASSERT_EQ(runs_.GetSize(), 1);
  const CTextRun& run = Run(0);
  EXPECT_EQ(run.m_rect.left, 0);
  EXPECT_EQ(run.m_rect.top, 0);
  EXPECT_EQ(run.m_rect.right, 0);
  EXPECT_EQ(run.m_rect.bottom, 0);
  EXPECT_EQ(run.m_nAscent, 0);
  EXPECT_EQ(run.m_nLine, 0);
  EXPECT_EQ(run.m_bHover, 0);
}

TEST_F(TokenizerTest, AppendsWithoutEmptyingTheArray) {
  runs_.Add(new CTextRun);
  Tokenize("x");
  ASSERT_EQ(runs_.GetSize(), 2);
  EXPECT_EQ(Run(0).m_strText, "");
  EXPECT_EQ(Run(1).m_strText, "x");
}

TEST_F(TokenizerTest, UnclosedFontTagsLeaveNothingBehind) {
  // The sanitizer build's leak check fails this test if a style is left over.
  Tokenize("<font color=red><font size=7><fontx>x<font>");
  ASSERT_EQ(runs_.GetSize(), 1);
  EXPECT_EQ(Run(0).m_style->m_nSizeIndex, 7);
}

// Runs read one at a time are the ones Tokenize appends, each valid until
// the next call; once the markup is read there are no more.
TEST_F(TokenizerTest, RunTokenizerGivesTheRunsOneAtATime) {
  const char* const markup = "a<b>b<br>c&lt;<a href=u>d</a><p>e<f";
  Tokenize(markup);
  ASSERT_EQ(Summary(), (Runs{{"a"}, {"b"}, {kBreak}, {"c<"}, {"d", 0, "u"}, {kBreak}, {"e<f"}}));
  RunTokenizer tokenizer(SharedText(markup), CTextStyle(), 0);
  for (int i = 0; i < runs_.GetSize(); ++i) {
    SCOPED_TRACE(i);
    const CTextRun* run = tokenizer.Next();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_strText, Run(i).m_strText);
    EXPECT_EQ(run->m_strHref, Run(i).m_strHref);
    EXPECT_TRUE(*run->m_style == *Run(i).m_style);
  }
  EXPECT_EQ(tokenizer.Next(), nullptr);
  EXPECT_EQ(tokenizer.Next(), nullptr);
}

// Line layout searches a run for break markers only when the tokenizer says
// it may hold one: every run that does must say so, and text of the markup
// without a '\r' need not, wherever the markup's other '\r' stand.
TEST(RunTokenizerBreaks, RunsThatMayHoldAMarkerSaySo) {
  const CodePageScope scope(CP_UTF8);  // numeric entities decode to any character
  struct Case {
    const char* markup;
    std::vector<std::pair<std::string, bool>> runs;  // each text and whether it may break
  } cases[] = {
      {"a\r\nb<b>c</b>d\r\n", {{"a\r\nb", true}, {"c", false}, {"d\r\n", true}}},
      {"x<br>y<p>z", {{"x", false}, {"\r\n", true}, {"y", false}, {"\r\n", true}, {"z", false}}},
      {"a\r<i>\nb", {{"a\r", true}, {"\nb", false}}},
      {"a<font\r\ncolor=red>b<a href=\"\r\">c", {{"a", false}, {"b", false}, {"c", false}}},
      {"a<b>&#13;&#10;</b>c", {{"a", false}, {"\r\n", true}, {"c", false}}},
      {"&lt;\r\n<b>d", {{"<\r\n", true}, {"d", false}}},
      {"u<b>v\r", {{"u", false}, {"v\r", true}}},
      {"no tag at all", {{"no tag at all", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    RunTokenizer tokenizer(SharedText(c.markup), CTextStyle(), 0);
    for (const auto& [text, mayBreak] : c.runs) {
      const CTextRun* run = tokenizer.Next();
      ASSERT_NE(run, nullptr);
      EXPECT_EQ(run->m_strText.str(), text);
      EXPECT_EQ(tokenizer.RunMayBreak(), mayBreak) << text;
    }
    EXPECT_EQ(tokenizer.Next(), nullptr);
  }
}

// The tokenizer looks for the markup's next '&' and '\r' a block at a time,
// not to its end: the runs between them, short and long, before and after
// them, far from them and close, find them all the same.
TEST(RunTokenizerBreaks, FarApartEntitiesAndReturnsAreFound) {
  const std::string a(5000, 'a'), b(3000, 'b'), d(9000, 'd'), e(6000, 'e'), f(4100, 'f');
  const std::string markup =
      a + "<b>" + b + "&lt;</b>c<i>" + d + "\r<b>" + e + "</b>&amp;" + f + "\r\n<i>g";
  const std::pair<std::string, bool> runs[] = {
      {a, false}, {b + "<", true},          {"c", false}, {d + "\r", true},
      {e, false}, {"&" + f + "\r\n", true}, {"g", false},
  };
  RunTokenizer tokenizer(SharedText(markup), CTextStyle(), 0);
  for (const auto& [text, mayBreak] : runs) {
    SCOPED_TRACE(text.substr(0, 8));
    const CTextRun* run = tokenizer.Next();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->m_strText.str(), text);
    EXPECT_EQ(tokenizer.RunMayBreak(), mayBreak);
  }
  EXPECT_EQ(tokenizer.Next(), nullptr);
}

// A tag's end is found eight bytes at a time: a tag at every place in and
// across those eight, up to the markup's last bytes, closed or not, among
// bytes close to '<' and '>' (their high bit or their lowest bits apart).
TEST_F(TokenizerTest, TagsAreFoundWhereverTheyLie) {
  const auto Filler = [](size_t length) {
    const char near[] = "\xBC\xBD\xBE\xBF\x3D\x3F\xFF\x01\x7C";
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes += near[i % (sizeof near - 1)];
    return bytes;
  };
  for (size_t before = 0; before < 18; ++before) {
    for (size_t inside = 0; inside < 18; ++inside) {
      for (size_t after = 0; after < 10; ++after) {
        const std::string text = Filler(before), tag = Filler(inside), rest(after, 'x');
        SCOPED_TRACE(std::to_string(before) + " " + std::to_string(inside) + " " +
                     std::to_string(after));
        ClearObArray(runs_);
        Tokenize((text + "<" + tag + ">" + rest).c_str());
        Runs closed;
        if (before > 0) closed.push_back({text});
        if (after > 0) closed.push_back({rest});
        EXPECT_EQ(Summary(), closed);
        ClearObArray(runs_);
        Tokenize((text + "<" + tag + rest).c_str());
        EXPECT_EQ(Summary(), Runs{{text + "<" + tag + rest}});
      }
    }
  }
}

TEST_F(TokenizerTest, EmitRunSkipsEmptyText) {
  EXPECT_FALSE(EmitRun(runs_, "", CTextStyle(), 1, "u"));
  EXPECT_TRUE(runs_.IsEmpty());
}

TEST_F(TokenizerTest, EmitRunCopiesItsValues) {
  CTextStyle style;
  style.m_bItalic = 1;
  CString href("u");
  EXPECT_TRUE(EmitRun(runs_, "a&lt;&nbsp;", style, 2, href));
  EXPECT_TRUE(EmitRun(runs_, "&nbsp;", style, 0, ""));
  style.m_bItalic = 0;
  href = "changed";
  EXPECT_EQ(Summary(), (Runs{{"a<", 2, "u"}, {"", 0, ""}}));
  EXPECT_EQ(Run(0).m_style->m_bItalic, 1);
}

}  // namespace

// Entity decoding read literally: after each replacement the search for a
// '&' starts over at the first character. The engine's one-pass decoding must
// agree with it on every text.
std::string DecodeLiterally(std::string text) {
  for (size_t amp = text.find('&'); amp != std::string::npos; amp = text.find('&')) {
    const size_t semicolon = text.find(';', amp);
    if (semicolon == std::string::npos) break;
    std::string name = text.substr(amp + 1, semicolon - amp - 1);
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const char* replacement = name == "quot"  ? "\""
                              : name == "lt"  ? "<"
                              : name == "gt"  ? ">"
                              : name == "amp" ? "&"
                                              : "";
    text = text.substr(0, amp) + replacement + text.substr(semicolon + 1);
  }
  return text;
}

TEST(EntityDecoding, OnePassAgreesWithTheLiteralLoop) {
  static const char* const kPieces[] = {"&",  ";",    "amp", "AMP", "lt",
                                        "gt", "quot", "x",   " ",   "&amp;"};
  std::mt19937 random(3);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int pieces = std::uniform_int_distribution<int>(1, 12)(random);
    for (int k = 0; k < pieces; ++k) text += kPieces[random() % 10];
    CObArray runs;
    ASSERT_TRUE(EmitRun(runs, CString(text), CTextStyle(), 0, CString()));
    EXPECT_EQ(static_cast<CTextRun*>(runs[0])->m_strText.str(), DecodeLiterally(text)) << text;
    ClearObArray(runs);
  }
}

TEST(EntityDecoding, ManyEntitiesInOneLongRunStayFast) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "&amp;lt;";
  CObArray runs;
  EmitRun(runs, CString(text), CTextStyle(), 0,
          CString());  // quadratic decoding would take minutes
  EXPECT_EQ(static_cast<CTextRun*>(runs[0])->m_strText.str(), std::string(200000, '<'));
  ClearObArray(runs);
}
