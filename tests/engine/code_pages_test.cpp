// Pure-ASCII markup whose entities are the four of both code pages lays out
// and paints the same in Windows-1252 and in UTF-8: the same placed runs on
// the fixed surface and on real fonts, and the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sample_markup.h"
#include "engine/painter.h"
#include "platform/draw/surface_cairo.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/code_page_scope.h"
#include "tests/support/run_dump.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
const RECT kRect{4, 4, kWidth - 4, kHeight - 4};

struct Painted {
  std::string fixedRuns, cairoRuns;
  std::vector<COLORREF> pixels;
};

// The markup laid out in the code page on both surfaces, and painted on
// real fonts with its first link hovered, so the hover colour is drawn too.
Painted PaintIn(UINT codePage, const std::string& markup) {
  const CodePageScope scope(codePage);
  Painted out;
  {
    FixedSurface surface;
    CDC dc(&surface);
    CMarkupPainter painter;
    painter.Layout(&dc, CString(markup), CTextStyle(), kRect, 0);
    out.fixedRuns = DumpRuns(painter.m_arrRuns, RunDumpFields::LayoutAndStyle);
  }
  CairoSurface surface(kWidth, kHeight);
  CDC dc(&surface);
  CMarkupPainter painter;
  painter.Layout(&dc, CString(markup), CTextStyle(), kRect, 0);
  if (painter.m_arrLinks.GetSize() > 0) {
    RECT changed{};
    painter.UpdateHover(static_cast<CTextRun*>(painter.m_arrLinks[0]), changed);
  }
  painter.Draw(&dc, RGB(255, 0, 0), 1);
  out.cairoRuns = DumpRuns(painter.m_arrRuns, RunDumpFields::LayoutAndStyle);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) out.pixels.push_back(surface.PixelAt(x, y));
  }
  return out;
}

int Inked(const std::vector<COLORREF>& pixels) {
  int count = 0;
  for (COLORREF pixel : pixels) count += pixel != RGB(255, 255, 255) ? 1 : 0;
  return count;
}

TEST(CodePages, AsciiMarkupLaysOutAndPaintsAlikeInBoth) {
  const struct Case {
    const char* name;
    std::string markup;
  } cases[] = {
      {"the demo's sample", kSampleMarkup},
      {"words that wrap",
       "The quick brown fox jumps over the lazy dog, then runs back again; and once more, "
       "past the fence (twice) to the end of the line and beyond it."},
      {"forced breaks of long words",
       "x Supercalifragilisticexpialidocious-and-then-some-more-of-it-without-any-blank y"},
      {"the four entities", "&lt;b&gt; &quot;quoted&quot; &amp; &AMP;lt; AT&T; x"},
      {"ampersands that start no entity", "a & b ; c &lt d &; e &amp;amp; f"},
      {"styles, faces and sizes",
       "<b>bold</b> <i>italic</i> <u>under</u> <font face=\"Courier New\" size=2>mono</font> "
       "<font face=Arial size=6 color=#008000>big green</font> <font color=navy>navy</font>"},
      {"paragraphs, alignment and breaks",
       "first<br>second<p align=right>right</p><p align=center>centre<br>again</p>last"},
      {"links across lines",
       "before <a href=http://example.com/a>a link long enough to wrap over two lines of "
       "this width</a> after <a href=www.example.com>another</a>"},
      {"control bytes and line ends", "tab\there\r\nCR LF\rCR\nLF \x01\x7F end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Painted windows = PaintIn(CP_WINDOWS_1252, c.markup);
    const Painted utf8 = PaintIn(CP_UTF8, c.markup);
    EXPECT_FALSE(windows.fixedRuns.empty());
    EXPECT_EQ(utf8.fixedRuns, windows.fixedRuns);
    EXPECT_EQ(utf8.cairoRuns, windows.cairoRuns);
    EXPECT_GT(Inked(windows.pixels), 100);
    EXPECT_TRUE(utf8.pixels == windows.pixels)
        << Inked(utf8.pixels) << " inked pixels against " << Inked(windows.pixels);
  }
}

}  // namespace
