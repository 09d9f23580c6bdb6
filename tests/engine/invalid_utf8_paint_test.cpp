// Invalid UTF-8 on real fonts: each maximal invalid subpart is painted as
// one U+FFFD, exactly as if the text held that character, and nothing of
// the text is dropped from the layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/painter.h"
#include "platform/core/utf8.h"
#include "platform/draw/surface_cairo.h"
#include "tests/support/code_page_scope.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 60;

struct Picture {
  std::string text;  // of the placed runs, joined
  int right = 0;     // of the last placed run
  std::vector<COLORREF> pixels;
  int inked = 0;
};

Picture Paint(const std::string& markup) {
  CairoSurface surface(kWidth, kHeight);
  CDC dc(&surface);
  CMarkupPainter painter;
  Picture out;
  if (painter.Layout(&dc, CString(markup), CTextStyle(), RECT{2, 2, kWidth - 2, kHeight - 2}, 0) <=
      0) {
    return out;
  }
  painter.Draw(&dc, RGB(255, 0, 0), 1);
  for (int i = 0; i < painter.m_arrRuns.GetSize(); ++i) {
    const CTextRun& run = *static_cast<const CTextRun*>(painter.m_arrRuns[i]);
    out.text += run.m_strText.str();
    out.right = run.m_rect.right;
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      out.pixels.push_back(surface.PixelAt(x, y));
      out.inked += out.pixels.back() != RGB(255, 255, 255) ? 1 : 0;
    }
  }
  return out;
}

TEST(InvalidUtf8Painting, EachInvalidSubpartPaintsAsOneReplacementCharacter) {
  const struct Case {
    const char* name;
    std::string text;
    int replacements;
  } cases[] = {
      {"stray continuation", "a\x80z", 1},
      {"two stray continuations", "a\x80\xBFz", 2},
      {"cut at the end", "ab\xE4\xB8", 1},
      {"cut before ASCII", "\xE4\xB8z", 1},
      {"four bytes cut", "\xF0\x9F\x98 z", 1},
      {"overlong", "\xC0\xAF", 2},
      {"overlong three bytes", "\xE0\x80\xAF", 3},
      {"surrogate", "x\xED\xA0\x80", 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4},
      {"bytes that lead nothing", "\xF5\xFE\xFF", 3},
      {"lead after lead", "\xC3\xC3\xA9", 1},
      {"between tags", "<b>\xFF</b><font color=red>\xC2</font><a href=x>\xE4\xB8\xADx\x80</a>", 3},
      {"between entities", "&lt;\x80&gt;", 1},
  };
  const CodePageScope scope(CP_UTF8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8::CountInvalid(c.text), c.replacements);
    const Picture invalid = Paint(c.text);
    const Picture written = Paint(utf8::Sanitize(c.text));
    EXPECT_GT(invalid.inked, 20 * c.replacements);
    EXPECT_EQ(invalid.right, written.right);
    EXPECT_TRUE(invalid.pixels == written.pixels)
        << invalid.inked << " inked pixels against " << written.inked;
    // The placed text keeps the bytes as they came, after the tags and entities.
    EXPECT_EQ(utf8::Sanitize(invalid.text), written.text);
    EXPECT_EQ(utf8::CountInvalid(invalid.text), c.replacements);
  }
}

}  // namespace
