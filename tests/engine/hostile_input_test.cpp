// Hostile markup through the whole engine, on the fixed and the cairo
// surface: layout, drawing and hit tests finish in bounded time and with a
// bounded number of placed runs, and never crash. Each bound is ten times the
// slowest time measured in the optimised build, or three times that of the
// sanitizer build, whichever is more: a slow machine passes, a quadratic
// regression (a hundred times slower at these sizes) does not.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/painter.h"
#include "platform/draw/surface_cairo.h"
#include "platform/draw/surface_fixed.h"

namespace {

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string EveryByte(const std::function<std::string(char)>& wrap) {
  std::string out;
  for (int byte = 0; byte < 256; ++byte) out += wrap(static_cast<char>(byte));
  return out;
}

struct HostileCase {
  const char* name;
  std::function<std::string()> markup;
  int width;
  int dpi;
  int boundMs;  // see the file comment
};

// Measured in milliseconds, optimised / sanitizers, slowest of two runs on a
// loaded machine: 1 MB word 108/955, 1 MB blanks 13/46, nested fonts
// 435/2348, unclosed links 997/4630, unclosed paragraphs 1565/7622, every
// byte alone / in tags / in entities 3/5, 10/24, 0/2, lone CR and LF 2/15,
// '&' at the end 0/1, 100 KB values 3/37, limits 0/2, width 0 0/1, width 1
// 22/182, negative width 15/167, dpi 0 6/38, 10,000 dpi 11/80, 50,000
// attributes in a tag 77/254.
const HostileCase kCases[] = {
    {"OneMegabyteWordWithoutBlanks", [] { return std::string(1 << 20, 'w'); }, 400, 96, 3000},
    {"OneMegabyteOfBlanks", [] { return std::string(1 << 20, ' '); }, 400, 96, 1000},
    {"HundredThousandNestedFonts",
     [] { return Repeat("<font color=red size=+1>", 100000) + "deep" + Repeat("</font>", 100000); },
     400, 96, 7500},
    {"HundredThousandUnclosedLinks", [] { return Repeat("<a href=x>link ", 100000); }, 400, 96,
     14000},
    {"HundredThousandUnclosedParagraphs", [] { return Repeat("x<p align=center>", 100000); }, 400,
     96, 23000},
    {"EveryByteAlone", [] { return EveryByte([](char b) { return std::string(1, b); }); }, 400, 96,
     100},
    {"EveryByteInTags",
     [] { return EveryByte([](char b) { return std::string("<") + b + ">" + b; }); }, 400, 96, 100},
    {"EveryByteInEntities",
     [] { return EveryByte([](char b) { return std::string("&") + b + ";" + b; }); }, 400, 96, 100},
    {"LoneCarriageReturnsAndLineFeeds", [] { return Repeat("a\rb\nc\n\r", 1000); }, 50, 96, 100},
    {"AmpersandAtTheEnd", [] { return std::string("text &"); }, 400, 96, 50},
    {"HundredKilobyteAttributeValues",
     [] {
       const std::string value(100 * 1024, 'v');
       return "<font face=" + value + " color=" + value + " size=" + value + ">x</font><a href=\"" +
              value + "\">y</a>";
     },
     400, 96, 150},
    {"FiftyThousandAttributesInOneTag",
     [] {
       return "<font " + Repeat("size=+1 ", 50000) + ">x</font><a " + Repeat("href=y ", 50000) +
              ">z</a>";
     },
     400, 96, 800},
    {"SizesAndColoursAtTheLimits",
     [] {
       return std::string(
           "<font size=2147483647>a</font><font size=+2147483647>b</font>"
           "<font size=-2147483648>c</font><font size=--2147483648>d</font>"
           "<font size=99999999999999999999>e</font><font size=+99999999999999999999>f"
           "<font size=-99999999999999999999>g</font></font>"
           "<font color=#FFFFFFFFFFFFFFFFFFFF>h</font><font color=#-80000000>i</font>");
     },
     400, 96, 50},
    {"ZeroWidthRectangle", [] { return std::string("some words <a href=x>link</a>"); }, 0, 96, 50},
    {"OneUnitWideRectangle", [] { return Repeat("abc def ", 2000); }, 1, 96, 600},
    {"NegativeWidthRectangle", [] { return Repeat("abc def ", 2000); }, -300, 96, 600},
    {"ResolutionZero", [] { return Repeat("word <b>bold</b> ", 500); }, 400, 0, 150},
    {"TenThousandDpi", [] { return Repeat("word <b>bold</b> ", 500); }, 400, 10000, 250},
};

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

void Exercise(Surface& surface, const HostileCase& c, const std::string& markup) {
  CDC dc(&surface);
  CMarkupPainter painter;
  const RECT rect{5, 5, 5 + c.width, 195};
  painter.Layout(&dc, CString(markup), CTextStyle(), rect, 0);
  // Every placed run holds at least one byte of the markup, or is an empty
  // line's placeholder, which a break marker (two bytes or one tag) makes.
  EXPECT_LE(painter.m_arrRuns.GetSize(), static_cast<int>(markup.size()) + 1);
  painter.Draw(&dc, RGB(255, 0, 0), 1);
  for (int i = 0; i < painter.m_arrLinks.GetSize() && i < 20; ++i) {
    CTextRun* hit = nullptr;
    const RECT& r = static_cast<CTextRun*>(painter.m_arrLinks[i])->m_rect;
    painter.HitTest(POINT{r.left, r.top}, hit);
    RECT changed{};
    painter.UpdateHover(hit, changed);
  }
}

TEST_P(HostileInput, FinishesWithinItsBound) {
  const HostileCase& c = GetParam();
  const std::string markup = c.markup();
  const auto start = std::chrono::steady_clock::now();
  FixedSurface fixed(400, 200, c.dpi);
  fixed.SetRecording(false);
  Exercise(fixed, c, markup);
  CairoSurface cairo(400, 200, c.dpi);
  Exercise(cairo, c, markup);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_LT(elapsed.count(), c.boundMs) << c.name;
  RecordProperty("milliseconds", static_cast<int>(elapsed.count()));
}

INSTANTIATE_TEST_SUITE_P(Engine, HostileInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
