// CairoSurface with the real fonts: face resolution, measuring against
// drawing, ink placement read back from the image, decorations, prefixes,
// clipping, odd bytes and heights, and the file outputs.
#include "platform/draw/surface_cairo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/rect.h"
#include "platform/draw/cp1252.h"
#include "platform/draw/gdi.h"
#include "tests/platform/cairo_ink.h"

namespace {

// The pixels of text drawn alone at (x, y) on a fresh surface in a font.
std::vector<COLORREF> Rendered(HFONT font, const std::string& text, int x = 10, int y = 10,
                               UINT format = DT_SINGLELINE | DT_NOPREFIX) {
  // A fresh surface for each call keeps earlier drawing out of the result, and the fixed size lets
  // two results be compared pixel by pixel.
  CairoSurface surface(200, 80);
  surface.SelectFont(font);
  Draw(surface, text, RECT{x, y, 200, 80}, format);
  return Pixels(surface);
}

// The sign of the height chooses its meaning, as the test of heights further down checks: negative
// asks for an em size, positive for a cell height.
struct FontCase {
  const char* face;
  int height;
  int weight;
};

// Mixes both signs of height, both weights, and proportional and monospaced faces. Tahoma covers
// the fallback path, since the tests expect it to resolve to the default sans.
const FontCase kFonts[] = {
    {"Times New Roman", -13, FW_NORMAL}, {"Arial", -16, FW_NORMAL},
    {"Courier New", -20, FW_NORMAL},     {"Arial", -24, FW_BOLD},
    {"Times New Roman", 30, FW_BOLD},    {"Tahoma", -11, FW_NORMAL},
};

}  // namespace

// Bytes below 0x80 and from 0xA0 up map to the code point of the same value; those between have a
// table of their own, so 0x80 is the euro sign U+20AC. Five bytes have no character and give kNone
// instead of a control code.
TEST(Cp1252, MapsBytesToCodePoints) {
  const struct {
    unsigned char byte;
    std::int32_t cp;
  } cases[] = {
      {0x00, 0x0000},        {0x41, 0x0041},        {0x7F, 0x007F},        {0x80, 0x20AC},
      {0x8A, 0x0160},        {0x92, 0x2019},        {0x99, 0x2122},        {0x9F, 0x0178},
      {0xA0, 0x00A0},        {0xE9, 0x00E9},        {0xFF, 0x00FF},        {0x81, cp1252::kNone},
      {0x8D, cp1252::kNone}, {0x8F, cp1252::kNone}, {0x90, cp1252::kNone}, {0x9D, cp1252::kNone}};
  for (const auto& c : cases) EXPECT_EQ(cp1252::ToUnicode(c.byte), c.cp) << int(c.byte);
}

// Walks through all 256 bytes: 251 must survive the trip to a code point and back, and exactly
// five must be undefined.
TEST(Cp1252, RoundTripsEveryDefinedByte) {
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    const std::int32_t cp = cp1252::ToUnicode(static_cast<unsigned char>(b));
    if (cp == cp1252::kNone) {
      ++undefined;
      continue;
    }
    EXPECT_EQ(cp1252::FromUnicode(static_cast<std::uint32_t>(cp)), b);
  }
  EXPECT_EQ(undefined, 5);
  // As code points, 0x81 and 0x9F are control codes and not the bytes of the same value, so they
  // have no cp1252 byte; byte 0x9F stands for U+0178. The larger values show that the lookup
  // doesn't just cut a code point down to 8 bits.
  for (std::uint32_t cp : {0x81u, 0x9Fu, 0x100u, 0x4E00u, 0x1F600u}) {
    EXPECT_EQ(cp1252::FromUnicode(cp), cp1252::kNone) << cp;
  }
}

// The Liberation families have the same advance widths as these three Windows faces, so text set
// in them keeps its measures. The fonts must be installed for this test to pass. The lower-case
// row shows that the lookup ignores case.
TEST(CairoSurfaceFonts, MetricAliasesResolveToLiberation) {
  const struct {
    const char* face;
    int weight;
    bool italic;
    const char* family;
  } cases[] = {
      {"Times New Roman", FW_NORMAL, false, "Liberation Serif"},
      {"Arial", FW_NORMAL, false, "Liberation Sans"},
      {"Courier New", FW_NORMAL, false, "Liberation Mono"},
      {"Arial", FW_BOLD, true, "Liberation Sans"},
      {"times new roman", FW_BOLD, false, "Liberation Serif"},
  };
  CairoSurface surface(10, 10);
  for (const auto& c : cases) {
    ScopedFont font(c.face, -16, c.weight, c.italic);
    surface.SelectFont(font);
    EXPECT_EQ(surface.MatchedFamily(), c.family) << c.face;
  }
}

// The family that the first font resolves to is the reference, so the test doesn't depend on which
// sans the system prefers. The last face name isn't valid UTF-8 and holds a byte undefined in
// cp1252, so the handling of odd names is covered too.
TEST(CairoSurfaceFonts, UnknownFacesFallBackToTheDefaultSans) {
  CairoSurface surface(200, 40);
  ScopedFont plain("", -16);
  surface.SelectFont(plain);
  const std::string defaultFamily = surface.MatchedFamily();
  ASSERT_FALSE(defaultFamily.empty());
  for (const char* face : {"Tahoma", "MS Sans Serif", "No Such Face 4711", "Caf\xE9 \x81"}) {
    ScopedFont font(face, -16);
    surface.SelectFont(font);
    EXPECT_EQ(surface.MatchedFamily(), defaultFamily) << face;
    const TEXTMETRICA tm = surface.TextMetrics();
    EXPECT_GT(tm.tmAscent, 0) << face;
    EXPECT_GT(tm.tmDescent, 0) << face;
    EXPECT_GT(Width(surface, "x"), 0) << face;
  }
  // The font selected last in the loop is gone by now, as its ScopedFont ended with the loop body,
  // yet the surface must still draw with it.
  Draw(surface, "Hello", RECT{0, 0, 200, 40});
  EXPECT_GT(AllInk(surface).count, 0);
}

// Widths must add up byte by byte, without kerning or ligatures. The texts therefore hold pairs
// that fonts often kern, such as AV and To, and the sequences ffi and fl. Code that sums single
// widths can then rely on getting the width of the whole run.
TEST(CairoSurfaceMeasure, WidthIsTheSumOfTheBytesWidths) {
  const char* texts[] = {"Hello, World", "AVAWAV Tj To LT", "ffi fl \x80\xE9\xFC\x96", "&&&",
                         "iiii mmmm"};
  CairoSurface surface(10, 10);
  for (const FontCase& f : kFonts) {
    ScopedFont font(f.face, f.height, f.weight);
    surface.SelectFont(font);
    const TEXTMETRICA tm = surface.TextMetrics();
    int widths[256], some[3];
    ASSERT_TRUE(GetCharWidth32A(&surface, 0, 255, widths));
    // A range that doesn't start at 0: results are stored from index 0, so some[1] is the width of
    // 'b' and must equal widths['b'].
    ASSERT_TRUE(GetCharWidth32A(&surface, 'a', 'c', some));
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(widths[b], Width(surface, std::string(1, static_cast<char>(b)))) << b;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(some[i], widths['a' + i]);
    for (const std::string text : texts) {
      long sum = 0;
      for (char c : text) sum += Width(surface, std::string(1, c));
      const SIZE size = surface.TextExtent(text.data(), static_cast<int>(text.size()));
      EXPECT_EQ(size.cx, sum) << f.face << " " << f.height << " " << text;
      EXPECT_EQ(size.cy, tm.tmAscent + tm.tmDescent);
      EXPECT_EQ(tm.tmHeight, size.cy);
    }
  }
}

// Drawing a string puts each glyph exactly where drawing it alone at its
// measured offset does: what is measured is what is drawn.
TEST(CairoSurfaceMeasure, GlyphsLandAtTheMeasuredOffsets) {
  const char* texts[] = {"HIH", "nuMb", "W.W"};
  for (const FontCase& f : kFonts) {
    ScopedFont font(f.face, f.height, f.weight);
    for (const std::string text : texts) {
      // Both surfaces have the same size and font, so a difference in pixels can only come from
      // where the glyphs were put.
      CairoSurface whole(200, 80), pieces(200, 80);
      whole.SelectFont(font);
      pieces.SelectFont(font);
      Draw(whole, text, RECT{10, 10, 200, 80});
      int x = 10;
      for (char c : text) {
        Draw(pieces, std::string(1, c), RECT{x, 10, 200, 80});
        // Advances by the measured width of each character in whole pixels. Kerning or fractional
        // advances in the whole run would shift its later glyphs away from these positions.
        x += static_cast<int>(Width(pieces, std::string(1, c)));
      }
      EXPECT_EQ(Differences(Pixels(whole), Pixels(pieces)), 0) << f.face << " " << text;
    }
  }
}

// H has a flat foot and g a descender, so together they pin the baseline. The bottom of an ink box
// is exclusive: with an ascent of 15 and the cell at 20, H must end at exactly 35 and g must reach
// past it.
TEST(CairoSurfaceDraw, InkOfHgStaysInTheCellAndSitsOnTheBaseline) {
  for (const FontCase& f : kFonts) {
    ScopedFont font(f.face, f.height, f.weight);
    CairoSurface surface(200, 100);
    surface.SelectFont(font);
    const SIZE cell = surface.TextExtent("Hg", 2);
    const int ascent = surface.TextMetrics().tmAscent;
    // The rectangle is empty on purpose. With DT_NOCLIP it gives only the position, so ink that
    // strays out of the cell shows up instead of being cut off.
    Draw(surface, "Hg", RECT{20, 20, 20, 20}, DT_SINGLELINE | DT_NOCLIP);
    const Ink ink = AllInk(surface);
    ASSERT_GT(ink.count, 0) << f.face;
    EXPECT_GE(ink.box.left, 20) << f.face;
    EXPECT_GE(ink.box.top, 20) << f.face;
    EXPECT_LE(ink.box.right, 20 + cell.cx) << f.face;
    EXPECT_LE(ink.box.bottom, 20 + cell.cy) << f.face;
    EXPECT_GT(ink.box.bottom, 20 + ascent) << f.face << ": g descends below the baseline";

    CairoSurface h(200, 100);
    h.SelectFont(font);
    Draw(h, "H", RECT{20, 20, 200, 100});
    EXPECT_EQ(AllInk(h).box.bottom, 20 + ascent) << f.face << ": H stands on the baseline";
  }
}

// A monospaced face keeps its advance in bold, so for Courier New the amount of ink is the only
// sign that the heavier weight was used.
TEST(CairoSurfaceFonts, BoldIsHeavierAndWiderUnlessMonospaced) {
  const struct {
    const char* face;
    bool wider;
  } cases[] = {
      {"Times New Roman", true}, {"Arial", true}, {"Tahoma", true}, {"Courier New", false}};
  for (const auto& c : cases) {
    ScopedFont regular(c.face, -20, FW_NORMAL), bold(c.face, -20, FW_BOLD);
    CairoSurface thin(300, 50), heavy(300, 50);
    thin.SelectFont(regular);
    heavy.SelectFont(bold);
    const long narrow = Width(thin, "Hello world");
    // Together with the check that follows, a false value means equal widths: not greater here,
    // and not smaller there.
    EXPECT_EQ(Width(heavy, "Hello world") > narrow, c.wider) << c.face;
    EXPECT_GE(Width(heavy, "Hello world"), narrow) << c.face;
    Draw(thin, "Hello world", RECT{0, 0, 300, 50});
    Draw(heavy, "Hello world", RECT{0, 0, 300, 50});
    // Integer arithmetic asks for more than a tenth of extra ink: 500 thin pixels need at least
    // 551 heavy ones. A plain comparison could pass on a few pixels of antialiasing.
    EXPECT_GT(AllInk(heavy).count, AllInk(thin).count * 11 / 10) << c.face;
  }
}

// A height is one of three requests, told apart by its sign. The em size can't be read back
// directly, so it is judged by the height of a capital: at -40 an H should be 40 * 1409 / 2048,
// about 27.5 pixels, with one pixel allowed for rounding.
TEST(CairoSurfaceFonts, HeightsMeanEmCellOrTenPoints) {
  // Negative: the em. Liberation Sans capitals stand 1409/2048 em tall.
  for (int em : {12, 20, 40, 75}) {
    ScopedFont font("Arial", -em);
    CairoSurface surface(300, 150);
    surface.SelectFont(font);
    Draw(surface, "H", RECT{10, 10, 300, 150});
    const Ink ink = AllInk(surface);
    EXPECT_NEAR(ink.box.bottom - ink.box.top, em * 1409.0 / 2048, 1.0) << em;
  }
  // Positive: the cell, never exceeded.
  for (const char* face : {"Times New Roman", "Arial", "Courier New", "Tahoma"}) {
    // The cell may fall up to two pixels short of the request but must not pass it: a height of 23
    // accepts 21 to 23. Text asked for by cell height therefore fits a row of that height.
    for (int cell : {10, 16, 23, 40, 100}) {
      ScopedFont font(face, cell);
      CairoSurface surface(10, 10);
      surface.SelectFont(font);
      const int height = surface.TextMetrics().tmHeight;
      EXPECT_LE(height, cell) << face;
      EXPECT_GE(height, cell - 2) << face;
    }
  }
  // Zero: 10 points at the surface's resolution.
  for (int dpi : {72, 96, 120, 144}) {
    // Adding half of 72 before the division rounds to the nearest pixel. At 96 dpi, (960 + 36) /
    // 72 gives 13; at 120 dpi, (1200 + 36) / 72 gives 17, where plain division would give 16.
    ScopedFont zero("Arial", 0), explicitEm("Arial", -((10 * dpi + 36) / 72));
    CairoSurface surface(10, 10, dpi);
    surface.SelectFont(zero);
    const long width = Width(surface, "Hello");
    const TEXTMETRICA tm = surface.TextMetrics();
    surface.SelectFont(explicitEm);
    EXPECT_EQ(Width(surface, "Hello"), width) << dpi;
    EXPECT_EQ(surface.TextMetrics().tmHeight, tm.tmHeight) << dpi;
  }
}

// Spaces leave no ink of their own, so whatever is found comes from the decorations. The baseline
// divides the picture: an underline must show below it and a strike-out above it, each without
// leaking into the other half.
TEST(CairoSurfaceDraw, UnderlineAndStrikeOutDrawLinesAcrossTheRun) {
  const struct {
    bool underline;
    bool strikeOut;
    bool inkBelowBaseline;
    bool inkAboveBaseline;
  } cases[] = {
      {false, false, false, false},
      {true, false, true, false},
      {false, true, false, true},
      {true, true, true, true},
  };
  for (const char* face : {"Times New Roman", "Arial", "Courier New"}) {
    for (int height : {-9, -16, -40}) {
      for (const auto& c : cases) {
        ScopedFont font(face, height, FW_NORMAL, false, c.underline, c.strikeOut);
        CairoSurface surface(300, 100);
        surface.SelectFont(font);
        const SIZE cell = surface.TextExtent("    ", 4);
        const int baseline = 10 + surface.TextMetrics().tmAscent;
        Draw(surface, "    ", RECT{10, 10, 300, 100});
        const Ink below = InkIn(surface, RECT{0, baseline, 300, 100});
        const Ink above = InkIn(surface, RECT{0, 0, 300, baseline});
        SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
        EXPECT_EQ(below.count > 0, c.inkBelowBaseline);
        EXPECT_EQ(above.count > 0, c.inkAboveBaseline);
        for (const Ink& line : {below, above}) {
          // No ink on this side means there is no line whose edges could be checked; whether that
          // is right was settled by the two counts.
          if (line.count == 0) continue;
          // The line must span the full advance of the run, blank margins of the glyphs included,
          // so that decorations of neighbouring runs join without a gap. It must also stay within
          // the height of the cell.
          EXPECT_EQ(line.box.left, 10);
          EXPECT_EQ(line.box.right, 10 + cell.cx);
          EXPECT_LE(line.box.bottom, 10 + cell.cy);
        }
      }
    }
  }
}

// The letters in "ace" have no descenders, so the plain run leaves the area below the baseline
// empty and ink there belongs to the underline. Equal ascent, width and upper ink show that the
// decoration leaves layout and glyphs unchanged.
TEST(CairoSurfaceDraw, UnderlineAddsInkBelowTheBaselineOfText) {
  for (const FontCase& f : kFonts) {
    ScopedFont plain(f.face, f.height, f.weight);
    ScopedFont underlined(f.face, f.height, f.weight, false, true);
    CairoSurface a(300, 100), b(300, 100);
    a.SelectFont(plain);
    b.SelectFont(underlined);
    const int baseline = 10 + a.TextMetrics().tmAscent;
    EXPECT_EQ(b.TextMetrics().tmAscent, a.TextMetrics().tmAscent);
    EXPECT_EQ(Width(a, "ace"), Width(b, "ace"));
    Draw(a, "ace", RECT{10, 10, 300, 100});
    Draw(b, "ace", RECT{10, 10, 300, 100});
    EXPECT_EQ(InkIn(a, RECT{0, baseline, 300, 100}).count, 0) << f.face;
    EXPECT_GT(InkIn(b, RECT{0, baseline, 300, 100}).count, 0) << f.face;
    EXPECT_EQ(InkIn(a, RECT{0, 0, 300, baseline}).count, InkIn(b, RECT{0, 0, 300, baseline}).count)
        << f.face;
  }
}

// With spaces as text, the ink box is the underline alone. Each pixel in it must have the exact
// text colour; a line placed on a fractional row would be blended with the background by
// antialiasing.
TEST(CairoSurfaceDraw, UnderlineIsSolidInTheTextColour) {
  const COLORREF colour = RGB(200, 30, 40);
  ScopedFont font("Arial", -20, FW_NORMAL, false, true);
  CairoSurface surface(200, 60);
  surface.SelectFont(font);
  surface.SetTextColor(colour);
  Draw(surface, "   ", RECT{10, 10, 200, 60});
  const Ink ink = AllInk(surface);
  ASSERT_GT(ink.count, 0);
  for (int y = ink.box.top; y < ink.box.bottom; ++y) {
    for (int x = ink.box.left; x < ink.box.right; ++x) EXPECT_EQ(surface.PixelAt(x, y), colour);
  }
}

// A byte could go wrong in two ways, by drawing nothing or by drawing the box meant for undefined
// bytes, so each glyph is compared with both pictures. Bytes 0x80, 0x99 and 0x9F would become
// control codes if they were read as Latin-1.
TEST(CairoSurfaceBytes, ExtendedBytesDrawRealGlyphs) {
  for (const FontCase& f : kFonts) {
    ScopedFont font(f.face, f.height, f.weight);
    const std::vector<COLORREF> placeholder = Rendered(font, "\x81");
    const std::vector<COLORREF> blank = Rendered(font, " ");
    for (const char* text : {"\xE9", "\x80", "\x99", "\x9F", "\xDF"}) {
      const std::vector<COLORREF> glyph = Rendered(font, text);
      // The cast in the message goes through unsigned char, so that 0xE9 prints as 233 and not as
      // a negative number where char is signed.
      EXPECT_GT(Differences(glyph, blank), 0)
          << f.face << " " << int(static_cast<unsigned char>(*text));
      EXPECT_GT(Differences(glyph, placeholder), 0)
          << f.face << " " << int(static_cast<unsigned char>(*text));
    }
  }
}

// The width of the placeholder depends on the em size and not on the face, while its height on the
// surface follows the baseline of each face. Widths are therefore compared across faces and pixels
// only within one.
TEST(CairoSurfaceBytes, UndefinedBytesDrawOneFixedPlaceholder) {
  const char undefined[] = {'\x81', '\x8D', '\x8F', '\x90', '\x9D'};
  for (int em : {8, 16, 33}) {
    // The value -1 means that no width has been taken yet. It is reset for each em size but not
    // for each face, so the first face sets the width that the other two must match.
    long width = -1;
    for (const char* face : {"Times New Roman", "Arial", "Courier New"}) {
      ScopedFont font(face, -em);
      // The box stands on the baseline, so its pixels are compared within a face.
      std::vector<COLORREF> first;
      CairoSurface surface(10, 10);
      surface.SelectFont(font);
      for (char byte : undefined) {
        const std::string text(1, byte);
        if (width < 0) width = Width(surface, text);
        EXPECT_EQ(Width(surface, text), width) << face << " " << int(byte & 0xFF);
        const std::vector<COLORREF> pixels = Rendered(font, text);
        if (first.empty()) first = pixels;
        EXPECT_EQ(Differences(pixels, first), 0) << face << " " << int(byte & 0xFF);
      }
      // Blank pictures would also equal one another, so the checks in the loop would pass for a
      // placeholder that draws nothing. This one rules that out.
      EXPECT_GT(Differences(first, Rendered(font, " ")), 0) << "the placeholder shows";
    }
    EXPECT_GT(width, 0);
  }
}

// Sends every byte value, zero and the control characters included, through measuring and drawing.
// The drawing calls have no expectations of their own; they are there to show that each of them
// returns.
TEST(CairoSurfaceBytes, EveryByteMeasuresAndDraws) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const FontCase fonts[] = {{"Arial", -16, FW_NORMAL},
                            {"Courier New", -7, FW_BOLD},
                            {"Times New Roman", -31, FW_NORMAL},
                            {"Nope", 12, FW_BOLD}};
  for (const FontCase& f : fonts) {
    for (bool decorated : {false, true}) {
      // One flag switches italic, underline and strike-out together, so each face is tried plain
      // and with everything on.
      ScopedFont font(f.face, f.height, f.weight, decorated, decorated, decorated);
      CairoSurface surface(2000, 60);
      surface.SelectFont(font);
      const TEXTMETRICA tm = surface.TextMetrics();
      long sum = 0;
      for (int b = 0; b < 256; ++b) {
        // Taking the byte with substr keeps byte 0 as a string of length one; a C string would end
        // before it. The bounds that follow make tmMaxCharWidth hold for the placeholder as well
        // as for real glyphs.
        const long width = Width(surface, all.substr(b, 1));
        EXPECT_GE(width, 0) << b;
        EXPECT_LE(width, tm.tmMaxCharWidth) << b;
        sum += width;
        Draw(surface, all.substr(b, 1), RECT{0, 0, 50, 50}, DT_SINGLELINE);
      }
      EXPECT_EQ(Width(surface, all), sum);
      Draw(surface, all, RECT{0, 0, 2000, 60});
      // Without DT_NOPREFIX the & among the bytes is read as a prefix to the apostrophe after it,
      // so this call takes a different path from the one before.
      Draw(surface, all, RECT{0, 0, 2000, 60}, DT_SINGLELINE);
    }
  }
}

// Without DT_NOPREFIX a lone & disappears, && draws a single &, and & before a letter underlines
// that letter. With the flag each & is plain text. The pictures of one & and of no text are the
// references for these cases.
TEST(CairoSurfaceDraw, PrefixesDependOnNoPrefix) {
  ScopedFont font("Arial", -20);
  const std::vector<COLORREF> amp = Rendered(font, "&", 10, 10, DT_SINGLELINE | DT_NOPREFIX);
  const std::vector<COLORREF> blank = Rendered(font, "");
  const std::vector<COLORREF> h = Rendered(font, "H");
  EXPECT_GT(Differences(amp, blank), 0);
  EXPECT_EQ(Differences(Rendered(font, "&", 10, 10, DT_SINGLELINE), blank), 0);
  EXPECT_EQ(Differences(Rendered(font, "&&", 10, 10, DT_SINGLELINE), amp), 0);
  EXPECT_GT(Differences(Rendered(font, "&&", 10, 10, DT_SINGLELINE | DT_NOPREFIX), amp), 0);

  // "&H" shows H with a mnemonic underline below the baseline.
  CairoSurface surface(200, 80);
  surface.SelectFont(font);
  const int baseline = 10 + surface.TextMetrics().tmAscent;
  Draw(surface, "&H", RECT{10, 10, 200, 80}, DT_SINGLELINE);
  const Ink below = InkIn(surface, RECT{0, baseline, 200, 80});
  ASSERT_GT(below.count, 0);
  // The underline covers the advance of H alone and starts at the left edge of the text, so the &
  // that was taken out leaves no space behind.
  EXPECT_EQ(below.box.left, 10);
  EXPECT_EQ(below.box.right, 10 + Width(surface, "H"));
  CairoSurface plain(200, 80);
  plain.SelectFont(font);
  Draw(plain, "H", RECT{10, 10, 200, 80});
  // Above the baseline both pictures must hold the same amount of ink: the prefix adds its line
  // and leaves the letter as it was.
  EXPECT_EQ(InkIn(surface, RECT{0, 0, 200, baseline}).count,
            InkIn(plain, RECT{0, 0, 200, baseline}).count);
  EXPECT_GT(Differences(Pixels(surface), h), 0);
}

// The text is far larger than its 50 by 12 rectangle, so there is ink to cut at the right and the
// bottom. When both limits apply, ink may fall only in their intersection: {20, 20, 70, 32} and
// {30, 0, 60, 100} leave {30, 20, 60, 32}. DT_NOCLIP lifts the text rectangle but not the clip
// box.
TEST(CairoSurfaceDraw, ClipsToTheRectangleAndTheClipBox) {
  const RECT text{20, 20, 70, 32};
  const RECT clip{30, 0, 60, 100};
  const struct {
    UINT format;
    bool selectClip;
    RECT allowed;  // where ink may be
  } cases[] = {
      {DT_SINGLELINE, false, text},
      {DT_SINGLELINE, true, RECT{30, 20, 60, 32}},
      {DT_SINGLELINE | DT_NOCLIP, true, RECT{30, 0, 60, 100}},
  };
  ScopedFont font("Times New Roman", -30);
  for (const auto& c : cases) {
    CairoSurface surface(300, 100);
    surface.SelectFont(font);
    if (c.selectClip) surface.SelectClipRect(&clip);
    Draw(surface, "WgWgWgWgWg", text, c.format);
    const Ink ink = AllInk(surface);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.box.left, c.allowed.left);
    EXPECT_GE(ink.box.top, c.allowed.top);
    EXPECT_LE(ink.box.right, c.allowed.right);
    EXPECT_LE(ink.box.bottom, c.allowed.bottom);
  }
  // Unclipped, the same text reaches past the rectangle.
  CairoSurface surface(300, 100);
  // If the text happened to fit its rectangle, the cases above would pass without clipping at all.
  // This run shows that it doesn't fit.
  surface.SelectFont(font);
  Draw(surface, "WgWgWgWgWg", text, DT_SINGLELINE | DT_NOCLIP);
  const Ink ink = AllInk(surface);
  EXPECT_GT(ink.box.right, text.right);
  EXPECT_GT(ink.box.bottom, text.bottom);
}

// The fill spans x from 20 to 80 but the clip ends at 50, which leaves 30 by 30 pixels. The two
// probes are opposite corners of that area, (49, 59) being its last pixel because right and bottom
// are exclusive.
TEST(CairoSurfaceDraw, FillSolidRectFillsWithinTheClip) {
  const COLORREF colour = RGB(10, 120, 250);
  CairoSurface surface(100, 100);
  const RECT clip{0, 0, 50, 100};
  surface.SelectClipRect(&clip);
  surface.FillSolidRect(RECT{20, 30, 80, 60}, colour);
  const Ink ink = AllInk(surface);
  EXPECT_EQ(ink.count, 30 * 30);
  EXPECT_EQ(ink.box, (RECT{20, 30, 50, 60}));
  EXPECT_EQ(surface.PixelAt(20, 30), colour);
  EXPECT_EQ(surface.PixelAt(49, 59), colour);
}

// Opaque mode paints exactly the cell that TextExtent reports, here in white as no other
// background colour is set. The last column of the cell is cell.cx - 1, so the probe one pixel
// further must still show the green fill in both modes.
TEST(CairoSurfaceDraw, OpaqueModeFillsTheCellTransparentKeepsTheBackground) {
  const COLORREF back = RGB(0, 128, 0);
  ScopedFont font("Arial", -20);
  for (int mode : {OPAQUE, TRANSPARENT}) {
    CairoSurface surface(200, 60);
    surface.SelectFont(font);
    surface.FillSolidRect(RECT{0, 0, 200, 60}, back);
    surface.SetBkMode(mode);
    const SIZE cell = surface.TextExtent("ii", 2);
    surface.DrawText("ii", 2, RECT{10, 10, 200, 60}, DT_SINGLELINE);
    // The cell's top-left corner is above the dot of the i; past the cell is untouched.
    EXPECT_EQ(surface.PixelAt(10, 10), mode == OPAQUE ? kWhite : back);
    EXPECT_EQ(surface.PixelAt(10 + cell.cx - 1, 10 + cell.cy - 1), mode == OPAQUE ? kWhite : back);
    EXPECT_EQ(surface.PixelAt(10 + cell.cx, 10), back);
    EXPECT_EQ(surface.PixelAt(10, 10 + cell.cy), back);
  }
}

// INT_MIN has a row of its own because negating it overflows an int; INT_MIN + 1 is the lowest
// height that can be negated. Each extreme must still give a font with positive measures and a
// limited size: a request for 100000 may yield a cell of at most 6144 pixels.
TEST(CairoSurfaceFonts, ExtremeHeightsGiveBoundedFonts) {
  const int heights[] = {0, 1, -1, 2, -2, 100000, -100000, INT_MIN, INT_MAX, INT_MIN + 1};
  for (int height : heights) {
    for (const char* face : {"Arial", "Courier New", ""}) {
      ScopedFont font(face, height);
      CairoSurface surface(100, 50);
      surface.SelectFont(font);
      const TEXTMETRICA tm = surface.TextMetrics();
      EXPECT_GT(tm.tmHeight, 0) << height;
      EXPECT_LE(tm.tmHeight, 3 * 2048) << height;
      const long width = Width(surface, "W\x81");
      EXPECT_GT(width, 0) << height;
      EXPECT_LE(width, 6 * 2048) << height;
      Draw(surface, "W\x81g", RECT{0, 0, 100, 50}, DT_SINGLELINE);
      // The width of this rectangle, INT_MAX + 5000, is more than an int can hold, so the call
      // drives the layout arithmetic past that range. Without DT_SINGLELINE and with DT_NOCLIP it
      // also takes another path than the call before.
      Draw(surface, "W\x81g", RECT{-5000, -5000, INT_MAX, INT_MAX}, DT_NOCLIP);
    }
  }
}

// A surface must go on measuring and drawing with its selected font after the object behind the
// handle is deleted, but the dead handle can't be selected again.
TEST(CairoSurfaceFonts, DeletedFontsAreSafe) {
  CairoSurface surface(200, 50);
  const HFONT font = CreateFontA(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  // A successful selection returns a non-null handle even on a new surface, which leaves null free
  // to mean that the handle was refused.
  ASSERT_NE(surface.SelectFont(font), nullptr);
  const long width = Width(surface, "Hello");
  ASSERT_TRUE(DeleteObject(font));
  EXPECT_EQ(Width(surface, "Hello"), width);
  EXPECT_EQ(surface.MatchedFamily(), "Liberation Sans");
  Draw(surface, "Hello", RECT{0, 0, 200, 50});
  EXPECT_GT(AllInk(surface).count, 0);

  ScopedFont other("Courier New", -10);
  surface.SelectFont(other);
  const long otherWidth = Width(surface, "Hello");
  // The dead handle is refused although a new font object has been created since. The refusal must
  // leave the selection and its widths as they were, so a caller that ignores the null still has a
  // working font.
  EXPECT_EQ(surface.SelectFont(font), nullptr);
  EXPECT_EQ(surface.SelectedFont(), static_cast<HFONT>(other));
  EXPECT_EQ(Width(surface, "Hello"), otherWidth);
}

// The surface finds the fonts of objects selected lately by their handles:
// objects selected by turns, more of them than it keeps at hand, measure
// as each does on a surface of its own, and so does an object made in the
// place of a deleted one, whose number the table gives out again.
TEST(CairoSurfaceFonts, EachFontObjectMeasuresAsItsOwnFont) {
  // The reference width comes from a surface that has selected just this one font, so nothing
  // remembered from another object can affect it.
  const auto alone = [](HFONT font) {
    CairoSurface fresh(10, 10);
    fresh.SelectFont(font);
    return Width(fresh, "Measured text");
  };
  std::vector<std::unique_ptr<ScopedFont>> fonts;
  for (int i = 0; i < 6; ++i) {
    // Face, size and weight vary with i, so the fonts are told apart by their widths: i = 0 is
    // bold Courier New at -12, i = 1 regular Arial at -15. Holding them by unique_ptr means that
    // the font objects stay put when the vector grows.
    fonts.push_back(std::make_unique<ScopedFont>(i % 2 ? "Arial" : "Courier New", -12 - 3 * i,
                                                 i % 3 ? FW_NORMAL : FW_BOLD));
  }
  CairoSurface surface(10, 10);
  // The first round meets each font for the first time; the later ones come back to fonts that may
  // have been dropped in the meantime, which must be found again with the right widths.
  for (int round = 0; round < 3; ++round) {
    for (const auto& font : fonts) {
      surface.SelectFont(*font);
      EXPECT_EQ(Width(surface, "Measured text"), alone(*font)) << round;
    }
  }
  const HFONT gone = CreateFontA(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  surface.SelectFont(gone);
  const long goneWidth = Width(surface, "Measured text");
  // Moves the selection away before the deletion, so that the surface holds the deleted font only
  // as one it has seen before and not as the current one.
  surface.SelectFont(*fonts[0]);
  ASSERT_TRUE(DeleteObject(gone));
  // Differs from the deleted font in face, size and weight, so a width left over from that one
  // couldn't pass for the right result.
  ScopedFont reborn("Courier New", -9);
  surface.SelectFont(reborn);
  EXPECT_EQ(Width(surface, "Measured text"), alone(reborn));
  EXPECT_NE(Width(surface, "Measured text"), goneWidth);
}

// Realised fonts are cached and the caches are emptied when full; neither
// may change what is measured or drawn.
TEST(CairoSurfaceFonts, CachingChangesNoPixel) {
  ScopedFont font("Times New Roman", -17, FW_NORMAL, true, true);
  CairoSurface fresh(300, 60);
  fresh.SelectFont(font);
  const long width = Width(fresh, "Cached \xE9 text");
  Draw(fresh, "Cached \xE9 text", RECT{5, 5, 300, 60});

  CairoSurface used(300, 60);
  used.SelectFont(font);
  Draw(used, "warm", RECT{5, 5, 300, 60});
  // Runs 400 fonts with em sizes from 1 to 90 through the caches. Each third one has a face name
  // of its own, 134 in all, so lookups by name pile up as well as realised fonts.
  for (int i = 0; i < 400; ++i) {
    const std::string face = i % 3 ? "Arial" : "Face " + std::to_string(i);
    ScopedFont other(face.c_str(), -(i % 90 + 1), i % 2 ? FW_BOLD : FW_NORMAL, i % 5 == 0);
    used.SelectFont(other);
    Draw(used, "x", RECT{0, 0, 300, 60});
  }
  // Wipes what the loop has drawn. A new image starts white too, so after this the two surfaces
  // can differ only through the font itself.
  used.FillSolidRect(RECT{0, 0, 300, 60}, kWhite);
  used.SelectFont(font);
  EXPECT_EQ(Width(used, "Cached \xE9 text"), width);
  Draw(used, "Cached \xE9 text", RECT{5, 5, 300, 60});
  EXPECT_EQ(Differences(Pixels(used), Pixels(fresh)), 0);
}

// The image owns the pixels and the borrowing surface only draws into its context. The borrower
// ends with the inner block, before the pixels are read, so it must leave the context and the
// image intact.
TEST(CairoSurfaceTargets, DrawsThroughABorrowedContext) {
  ScopedFont font("Arial", -20);
  CairoSurface direct(200, 60);
  direct.SelectFont(font);
  direct.FillSolidRect(RECT{0, 40, 200, 60}, RGB(1, 2, 3));
  Draw(direct, "Borrowed", RECT{5, 5, 200, 60});

  CairoSurface image(200, 60);
  {
    // The resolution differs from that of the direct surface, yet the pictures must match: a font
    // with an explicit height is given in pixels, and the resolution matters only for height 0.
    CairoSurface borrowed(image.Context(), 200, 60, 120);
    EXPECT_EQ(borrowed.DeviceCaps(LOGPIXELSY), 120);
    EXPECT_EQ(borrowed.PixelAt(0, 0), CLR_INVALID);  // no image of its own
    borrowed.SelectFont(font);
    borrowed.FillSolidRect(RECT{0, 40, 200, 60}, RGB(1, 2, 3));
    Draw(borrowed, "Borrowed", RECT{5, 5, 200, 60});
  }
  EXPECT_EQ(Differences(Pixels(image), Pixels(direct)), 0);
}

// A surface on a borrowed context can be pointed at another one without losing its state: the
// second text is drawn without selecting the font again and must equal a drawing made on a surface
// of its own.
TEST(CairoSurfaceTargets, RebindMovesDrawingToTheNextContext) {
  ScopedFont font("Courier New", -16);
  CairoSurface first(100, 40), second(100, 40), reference(100, 40);
  reference.SelectFont(font);
  Draw(reference, "next", RECT{2, 2, 100, 40});

  CairoSurface borrowed(first.Context(), 100, 40);
  borrowed.SelectFont(font);
  Draw(borrowed, "one", RECT{2, 2, 100, 40});
  borrowed.Rebind(second.Context(), 100, 40);
  Draw(borrowed, "next", RECT{2, 2, 100, 40});
  EXPECT_GT(AllInk(first).count, 0);
  EXPECT_EQ(Differences(Pixels(second), Pixels(reference)), 0);

  // An own image keeps its target.
  const std::vector<COLORREF> before = Pixels(first);
  // This surface owns its image, so the call must change nothing: the width stays 100 instead of
  // becoming 10, and the next text lands here and not in the other image.
  reference.Rebind(first.Context(), 10, 10);
  EXPECT_EQ(reference.Width(), 100);
  Draw(reference, "own", RECT{2, 20, 100, 40});
  EXPECT_EQ(Differences(Pixels(first), before), 0);
  EXPECT_GT(InkIn(reference, RECT{0, 20, 100, 40}).count, 0);
}

TEST(CairoSurfaceTargets, ImagesStartWhiteOrTransparentAndReportTheirSize) {
  CairoSurface white(30, 20, 144);
  CairoSurface clear(30, 20, 96, CairoSurface::Background::Transparent);
  EXPECT_EQ(white.AlphaAt(0, 0), 255);
  EXPECT_EQ(white.PixelAt(29, 19), kWhite);
  EXPECT_EQ(clear.AlphaAt(5, 5), 0);
  // Valid points run from 0 to 29 and from 0 to 19, so each of these lies one step outside an
  // edge. The values returned there can't be mistaken for a pixel: a packed colour uses only 24
  // bits, and alpha isn't negative.
  for (const POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{30, 0}, POINT{0, 20}}) {
    EXPECT_EQ(white.PixelAt(p.x, p.y), CLR_INVALID);
    EXPECT_EQ(white.AlphaAt(p.x, p.y), -1);
  }
  const struct {
    int index;
    int value;
  } caps[] = {{LOGPIXELSX, 144}, {LOGPIXELSY, 144}, {HORZRES, 30}, {VERTRES, 20}};
  for (const auto& c : caps) EXPECT_EQ(white.DeviceCaps(c.index), c.value) << c.index;
  // Sizes are clamped instead of refused: a negative width becomes 0 and 40000 is cut to 32767. A
  // resolution of 0 falls back to 96, which keeps it usable for sizes in points.
  EXPECT_EQ(CairoSurface(-5, 40000).Width(), 0);
  EXPECT_EQ(CairoSurface(-5, 40000).Height(), 32767);
  EXPECT_EQ(CairoSurface(1, 1, 0).Dpi(), 96);
}

namespace {

// Reads in binary mode so that the bytes arrive as written; a PNG signature contains a CR LF pair.
// A file that can't be opened gives an empty string, so a missing output fails the caller's check
// of its first bytes.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(CairoSurfaceTargets, WritesPng) {
  const std::string path = testing::TempDir() + "cairo_surface_test.png";
  CairoSurface surface(40, 20);
  surface.FillSolidRect(RECT{0, 0, 10, 10}, RGB(255, 0, 0));
  ASSERT_TRUE(surface.WritePng(path));
  EXPECT_EQ(ReadFile(path).substr(0, 8), "\x89PNG\r\n\x1A\n");
  std::remove(path.c_str());
  // The failure to open the file must come back as false instead of being lost.
  EXPECT_FALSE(surface.WritePng("/nonexistent-dir/x.png"));
}

TEST(CairoSurfaceTargets, WritesSvgAndPdf) {
  using Factory = std::unique_ptr<CairoSurface> (*)(const std::string&, int, int, int);
  const struct {
    Factory create;
    const char* name;
    const char* start;
  } cases[] = {{&CairoSurface::CreateSvg, "out.svg", "<?xml"},
               {&CairoSurface::CreatePdf, "out.pdf", "%PDF"}};
  for (const auto& c : cases) {
    const std::string path = testing::TempDir() + "cairo_surface_test_" + c.name;
    {
      // The inner block destroys the surface before the file is read back, so nothing can still be
      // waiting to be written.
      std::unique_ptr<CairoSurface> surface = c.create(path, 300, 100, 96);
      ASSERT_NE(surface, nullptr) << c.name;
      EXPECT_EQ(surface->DeviceCaps(HORZRES), 300);
      ScopedFont font("Arial", -20, FW_NORMAL, false, true);
      surface->SelectFont(font);
      surface->FillSolidRect(RECT{0, 0, 300, 10}, RGB(0, 0, 255));
      Draw(*surface, "Vector \xE9\x81", RECT{10, 20, 300, 100});
      // A vector surface holds no pixels, so there is nothing to save as a PNG and the call must
      // say so.
      EXPECT_FALSE(surface->WritePng(path + ".png"));
      EXPECT_TRUE(surface->Finish()) << c.name;
      Draw(*surface, "after the end", RECT{10, 20, 300, 100});  // ignored, no crash
    }
    const std::string content = ReadFile(path);
    EXPECT_EQ(content.compare(0, std::string(c.start).size(), c.start), 0) << c.name;
    // A file cut off after its header would pass the check of its first bytes; the size shows that
    // content followed.
    EXPECT_GT(content.size(), 500u) << c.name;
    std::remove(path.c_str());
    // A path that can't be written is reported at creation with null, before the caller has drawn
    // anything.
    EXPECT_EQ(c.create("/nonexistent-dir/x", 10, 10, 96), nullptr) << c.name;
  }
}

namespace {

// A small picture written into a sink that takes `limit` bytes and refuses the rest.
struct StreamWrite {
  bool created = false;
  bool finished = false;
  // Set at the first refusal and not cleared, so the sink goes on refusing even if a later chunk
  // is small enough to fit.
  bool refused = false;
  // Must stay 0, because a writer that carried on after a refusal would leave a gap in its output.
  int callsAfterRefusal = 0;
  // Counts accepted bytes only, so it doesn't pass the limit.
  std::size_t size = 0;
};

using StreamFactory = std::unique_ptr<CairoSurface> (*)(CairoSurface::ByteSink, int, int, int);

// The sink holds a reference to the local result, which is declared before the surface and so
// outlives it; calls made while the surface is being destroyed still find it.
StreamWrite WriteStream(StreamFactory create, std::size_t limit) {
  StreamWrite result;
  auto sink = [&result, limit](const unsigned char* /*data*/, size_t size) {
    if (result.refused) ++result.callsAfterRefusal;
    // A chunk that would cross the limit is refused whole: with a limit of 46 and 40 bytes taken,
    // 6 more are accepted but 7 are not.
    if (result.refused || result.size + size > limit) {
      result.refused = true;
      return false;
    }
    result.size += size;
    return true;
  };
  std::unique_ptr<CairoSurface> surface = create(sink, 60, 30, 96);
  if (!surface) return result;
  result.created = true;
  Draw(*surface, "Vector text", RECT{2, 2, 60, 30});
  // Finishing sends whatever the writer still holds, so the size and the refusal flag are complete
  // only after this call.
  result.finished = surface->Finish();
  return result;
}

}  // namespace

// The writer stops at the first refusal and Finish reports it, wherever it
// falls (cairo's PDF writer itself loses those inside its compressed streams).
TEST(CairoSurfaceTargets, StreamsReportASinkThatRefuses) {
  const struct {
    StreamFactory create;
    const char* name;
  } cases[] = {{&CairoSurface::CreateSvgStream, "svg"}, {&CairoSurface::CreatePdfStream, "pdf"}};
  for (const auto& c : cases) {
    // The largest size_t serves as no limit. This run gives the full size, which the limits in the
    // loop stay below.
    const StreamWrite whole = WriteStream(c.create, std::string::npos);
    ASSERT_TRUE(whole.created && whole.finished) << c.name;
    ASSERT_GT(whole.size, 300u) << c.name;
    // Each limit is short of the full size, so every run must meet a refusal. Steps of 23 bytes
    // move it from the very first chunk to near the end of the output.
    for (std::size_t limit = 0; limit < whole.size; limit += 23) {
      const StreamWrite cut = WriteStream(c.create, limit);
      EXPECT_TRUE(cut.refused) << c.name << " " << limit;
      EXPECT_FALSE(cut.finished) << c.name << " " << limit;
      EXPECT_EQ(cut.callsAfterRefusal, 0) << c.name << " " << limit;
    }
  }
}

// Without any font every byte still measures and draws, as boxes. The check
// runs in a fresh process, since fontconfig reads its configuration once.
TEST(CairoSurfaceNoFontsDeathTest, MeasuresAndDrawsBoxes) {
  const std::string config = testing::TempDir() + "cairo_surface_test_empty_fonts.conf";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // child process reads it.
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  // In this style the child starts the test binary anew instead of only forking, so fontconfig has
  // no state from earlier tests. The child runs this test from its top and sets the variable again
  // for itself.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* saved = std::getenv("FONTCONFIG_FILE");
  // Copied because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  const std::string previous = saved ? saved : "";
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  // The child answers through its exit code, with one bit for each check: 1 for a family that was
  // found, 2 for metrics, 4 for widths, 8 for missing ink. A code of 6 means that metrics and
  // widths both failed. The width check expects all 256 bytes to be as wide as "A", since each is
  // the same box.
  EXPECT_EXIT(
      {
        int failures = 0;
        CairoSurface surface(300, 50);
        ScopedFont font("Arial", -20, FW_BOLD, false, true);
        surface.SelectFont(font);
        failures |= surface.MatchedFamily().empty() ? 0 : 1;
        const TEXTMETRICA tm = surface.TextMetrics();
        failures |= tm.tmHeight > 0 && tm.tmAscent > 0 ? 0 : 2;
        std::string all;
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
        const long width = Width(surface, all);
        failures |= width == 256 * Width(surface, "A") && width > 0 ? 0 : 4;
        Draw(surface, all, RECT{0, 0, 300, 50});
        failures |= AllInk(surface).count > 0 ? 0 : 8;
        std::_Exit(failures);
      },
      testing::ExitedWithCode(0), "");
  // Puts the environment back for tests that run later in this process. A variable that was not
  // set is removed again, since an empty value is not the same as none.
  if (saved) {
    setenv("FONTCONFIG_FILE", previous.c_str(), 1);
  } else {
    unsetenv("FONTCONFIG_FILE");
  }
  std::remove(config.c_str());
}
