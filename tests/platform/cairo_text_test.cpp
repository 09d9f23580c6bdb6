// UTF-8 text on the cairo surface with the desktop's fonts: characters the
// style's font lacks drawn from fallback fonts as real glyphs, cluster
// advances across scripts, measuring that agrees with drawing, and shaping
// of combining marks and Arabic.
#include "platform/draw/cairo_text.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/draw/gdi.h"
#include "platform/draw/surface_cairo.h"
#include "platform/text/text_boundaries.h"
#include "tests/platform/cairo_ink.h"
#include "tests/support/ascii_letters.h"
#include "tests/support/code_page_scope.h"

namespace {

// Ink of text drawn at (10, 10) on a fresh surface.
Ink DrawAlone(CairoSurface& surface, HFONT font, const std::string& text) {
  surface.SelectFont(font);
  Draw(surface, text, RECT{10, 10, surface.Width(), surface.Height()});
  return AllInk(surface);
}

int InkWithin(const CairoSurface& surface, const RECT& box) { return InkIn(surface, box).count; }

// The middle of a bounding box, a quarter of its size in from each side.
RECT Middle(const RECT& box) {
  const int dx = (box.right - box.left) / 4, dy = (box.bottom - box.top) / 4;
  return RECT{box.left + dx, box.top + dy, box.right - dx, box.bottom - dy};
}

// A realised font of the surface's cache, for reading the layout itself.
class LayoutProbe {
 public:
  explicit LayoutProbe(const char* face, int height = -24) {
    m_request.face = face;
    m_request.height = height;
  }
  const cairo_text::Layout& Of(const std::string& text,
                               cairo_text::Glyphs glyphs = cairo_text::Glyphs::Place) {
    cairo_fonts::Font& font = m_cache.Get(m_request, 96);
    if (!font.tablesBuilt) cairo_fonts::BuildTables(font);
    cairo_text::LayOut(font, text.data(), static_cast<int>(text.size()), glyphs, m_layout);
    return m_layout;
  }
  // The advances Measure writes over a table of garbage, and whether they add up.
  bool Measured(const std::string& text, std::vector<int>& advances) {
    cairo_fonts::Font& font = m_cache.Get(m_request, 96);
    if (!font.tablesBuilt) cairo_fonts::BuildTables(font);
    advances.assign(text.size(), -7);
    cairo_text::Layout scratch;
    return cairo_text::Measure(font, text.data(), static_cast<int>(text.size()), scratch,
                               advances.data());
  }

 private:
  LogFont m_request;
  cairo_fonts::FontCache m_cache;
  cairo_text::Layout m_layout;
};

}  // namespace

// In UTF-8 the ideographs come from a fallback font (Liberation Sans has
// none), the Cyrillic letters from Liberation's own. Each paints a glyph
// whose ink differs from a '?' and from the box drawn for a character no
// font has (the box is hollow, the glyphs have ink inside).
TEST(CairoTextFallback, IdeographAndCyrillicPaintRealGlyphs) {
  CodePageScope scope(CP_UTF8);
  ScopedFont font("Arial", -40);
  CairoSurface question(100, 80), box(100, 80);
  const Ink questionInk = DrawAlone(question, font, "?");
  const Ink boxInk = DrawAlone(box, font, "\xF4\x8F\xBF\xBD");  // U+10FFFD, in no font
  ASSERT_GT(boxInk.count, 0);
  EXPECT_EQ(InkWithin(box, Middle(boxInk.box)), 0) << "the box is hollow";
  for (const char* text :
       {"\xE4\xB8\xAD" /* 中 */, "\xE6\x96\x87" /* 文 */, "\xD0\x96" /* Ж */, "\xD0\xAF" /* Я */}) {
    CairoSurface glyph(100, 80);
    const Ink ink = DrawAlone(glyph, font, text);
    EXPECT_GT(ink.count, questionInk.count) << text << ": denser than '?'";
    EXPECT_GT(ink.box.right - ink.box.left, questionInk.box.right - questionInk.box.left) << text;
    EXPECT_GT(InkWithin(glyph, Middle(ink.box)), 0) << text << ": not a hollow box";
    EXPECT_GT(Differences(Pixels(glyph), Pixels(box)), ink.count / 2) << text;
    EXPECT_GT(Differences(Pixels(glyph), Pixels(question)), ink.count / 2) << text;
  }
}

// Every cluster of text in scripts other than Latin measures more than
// nothing at its first byte and nothing at its other bytes; none is the box;
// the extent is the sum.
TEST(CairoTextFallback, ClustersAcrossScriptsMeasure) {
  CodePageScope scope(CP_UTF8);
  const struct {
    const char* text;
    int clusters;
  } cases[] = {
      {"\xE4\xB8\xAD\xE6\x96\x87", 2},                      // 中文
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3},          // 日本語
      {"\xE3\x81\x8B\xE3\x81\xAA", 2},                      // かな
      {"\xED\x95\x9C\xEA\xB5\xAD", 2},                      // 한국
      {"\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C", 5},      // Жизнь
      {"\xCE\xB1\xCE\xB2\xCE\xB3", 3},                      // αβγ
      {"caf\xC3\xA9", 4},                                   // café, precomposed
      {"cafe\xCC\x81", 4},                                  // café, e + U+0301
      {"\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8", 4},              // كتاب
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 4},              // שלום
      {"\xF0\x9F\x98\x80", 1},                              // 😀
      {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 1},  // 👩‍💻, one ZWJ sequence
      {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 1},              // 🇫🇷
      {"a\xC2\xA0"
       "b\xE3\x80\x82",
       4},  // a, no-break space, b, 。
  };
  for (const char* face : {"Arial", "Times New Roman", "DejaVu Sans"}) {
    ScopedFont font(face, -20);
    CairoSurface surface(10, 10);
    surface.SelectFont(font);
    LayoutProbe probe(face, -20);
    for (const auto& c : cases) {
      const std::string text = c.text;
      const int size = static_cast<int>(text.size());
      std::vector<int> advances(text.size(), -1);
      ASSERT_TRUE(GetClusterAdvances(&surface, text.data(), size, advances.data()));
      std::vector<unsigned char> starts;
      text_boundaries::GraphemeStarts(text.data(), size, starts);
      long sum = 0;
      int measured = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        if (starts[i]) {
          EXPECT_GT(advances[i], 0) << face << " " << text << " byte " << i;
          ++measured;
        } else {
          EXPECT_EQ(advances[i], 0) << face << " " << text << " byte " << i;
        }
        sum += advances[i];
      }
      EXPECT_EQ(measured, c.clusters) << face << " " << text;
      EXPECT_EQ(surface.TextExtent(text.data(), size).cx, sum) << face << " " << text;
      const cairo_text::Layout& layout = probe.Of(text);
      EXPECT_EQ(layout.advances, advances) << face << " " << text;
      for (unsigned char box : layout.boxes) EXPECT_EQ(box, 0) << face << " " << text;
      EXPECT_FALSE(layout.glyphs.empty()) << face << " " << text;
    }
  }
}

// The ink of a run drawn from fallback fonts stays within the rectangle its
// cluster advances give it, and the run drawn after it starts where the
// advances end: measuring and drawing use the same fonts and advances. The
// line's height is the style's font's, which a fallback's glyphs (emoji,
// Arabic) may pass by a pixel or two.
TEST(CairoTextFallback, InkStaysInTheMeasuredRectangle) {
  CodePageScope scope(CP_UTF8);
  const char* texts[] = {
      "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97",                          // 中文字
      "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C",                      // Жизнь
      "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",                              // سلام
      "\xF0\x9F\x98\x80\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",  // emoji
      "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 ok",                       // テスト ok
  };
  ScopedFont font("Arial", -32);
  for (const std::string text : texts) {
    CairoSurface surface(600, 100);
    surface.SelectFont(font);
    std::vector<int> advances(text.size());
    GetClusterAdvances(&surface, text.data(), static_cast<int>(text.size()), advances.data());
    long width = 0;
    for (int advance : advances) width += advance;
    const RECT rect{100, 20, 100 + static_cast<int>(width), 20 + surface.TextMetrics().tmHeight};
    Draw(surface, text, rect, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    const Ink ink = AllInk(surface);
    ASSERT_GT(ink.count, 0) << text;
    EXPECT_GE(ink.box.left, rect.left) << text;
    EXPECT_LE(ink.box.right, rect.right) << text;
    const int slack = surface.TextMetrics().tmHeight / 8;
    EXPECT_GE(ink.box.top, rect.top - slack) << text;
    EXPECT_LE(ink.box.bottom, rect.bottom + slack) << text;
    // Drawn in two pieces cut between clusters, each at its measured place,
    // the text paints as drawn whole.
    CairoSurface pieces(600, 100);
    pieces.SelectFont(font);
    size_t cut = 1;
    while (cut < text.size() && advances[cut] == 0) ++cut;
    const std::string head = text.substr(0, cut), tail = text.substr(cut);
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    Draw(pieces, head, RECT{100, 20, 600, 100}, format);
    Draw(pieces, tail, RECT{100 + static_cast<LONG>(Width(pieces, head)), 20, 600, 100}, format);
    const bool shaped = text.find("\xD8") != std::string::npos;  // Arabic joins across the cut
    if (!shaped) {
      EXPECT_EQ(Differences(Pixels(surface), Pixels(pieces)), 0) << text;
    }
  }
}

// e + U+0301 is one cluster, as wide as the e, drawn as the e with the
// accent above it, not beside it.
TEST(CairoTextShaping, CombiningAccentSitsOverItsLetter) {
  CodePageScope scope(CP_UTF8);
  for (const char* face : {"DejaVu Sans", "Arial", "Times New Roman"}) {
    ScopedFont font(face, -40);
    CairoSurface letter(100, 80), accented(100, 80);
    const Ink e = DrawAlone(letter, font, "e");
    const Ink both = DrawAlone(accented, font, "e\xCC\x81");
    CairoSurface surface(10, 10);
    surface.SelectFont(font);
    int advances[3];
    GetClusterAdvances(&surface, "e\xCC\x81", 3, advances);
    EXPECT_GT(advances[0], 0) << face;
    EXPECT_EQ(advances[1] + advances[2], 0) << face;
    EXPECT_LT(both.box.top, e.box.top - 2) << face << ": the accent is above the e";
    EXPECT_GE(both.box.left, e.box.left - 2) << face;
    EXPECT_LE(both.box.right, e.box.right + 6) << face << ": not beside it";
    EXPECT_GT(InkWithin(accented, RECT{e.box.left, both.box.top, e.box.right, e.box.top - 1}), 0)
        << face << ": accent ink over the e's columns";
  }
}

// An Arabic word is shaped: its letters take joined forms (other glyphs than
// each letter alone) and its width is not the sum of the isolated letters'.
// Right to left: of two letters that do not join, the first is drawn right.
TEST(CairoTextShaping, ArabicJoinsAndRunsRightToLeft) {
  CodePageScope scope(CP_UTF8);
  LayoutProbe probe("Arial", -32);
  const std::string word = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";  // سلام
  std::vector<unsigned long> isolated;
  long long isolatedWidth = 0;
  for (size_t i = 0; i < word.size(); i += 2) {
    const cairo_text::Layout& letter = probe.Of(word.substr(i, 2));
    ASSERT_EQ(letter.glyphs.size(), 1u);
    isolated.push_back(letter.glyphs[0].id);
    isolatedWidth += letter.width;
  }
  const cairo_text::Layout& joined = probe.Of(word);
  std::vector<unsigned long> shaped;
  for (const cairo_text::Glyph& glyph : joined.glyphs) shaped.push_back(glyph.id);
  ASSERT_FALSE(shaped.empty());
  std::vector<unsigned long> reversed(isolated.rbegin(), isolated.rend());
  EXPECT_NE(shaped, isolated) << "joined forms differ from isolated ones";
  EXPECT_NE(shaped, reversed) << "joined forms differ from isolated ones";
  EXPECT_NE(joined.width, isolatedWidth);

  // Dal (U+062F) joins nothing after it: "دب" is two isolated letters, dal right.
  const unsigned long dal = probe.Of("\xD8\xAF").glyphs.at(0).id;
  const unsigned long beh = probe.Of("\xD8\xA8").glyphs.at(0).id;
  const cairo_text::Layout& pair = probe.Of("\xD8\xAF\xD8\xA8");
  ASSERT_EQ(pair.glyphs.size(), 2u);
  EXPECT_EQ(pair.glyphs[0].id, beh);
  EXPECT_EQ(pair.glyphs[1].id, dal);
  EXPECT_LT(pair.glyphs[0].x, pair.glyphs[1].x);
}

// Devanagari is shaped: the vowel sign I (U+093F) follows KA in the text
// and is drawn in front of it.
TEST(CairoTextShaping, DevanagariVowelSignGoesBeforeItsConsonant) {
  CodePageScope scope(CP_UTF8);
  LayoutProbe probe("Arial", -32);
  const unsigned long ka = probe.Of("\xE0\xA4\x95").glyphs.at(0).id;
  const cairo_text::Layout& ki = probe.Of("\xE0\xA4\x95\xE0\xA4\xBF");
  ASSERT_EQ(ki.glyphs.size(), 2u);
  EXPECT_NE(ki.glyphs[0].id, ka);
  EXPECT_EQ(ki.glyphs[1].id, ka);
  EXPECT_EQ(ki.advances[0], ki.width) << "one cluster";
}

// Characters shown as emoji by default, and a heart asked for as emoji
// (U+2764 U+FE0F), paint in the colour font's own colours, not in the text
// colour; the heart asked for as text (U+FE0E) does not.
TEST(CairoTextFallback, EmojiPaintInColour) {
  CodePageScope scope(CP_UTF8);
  ScopedFont font("Arial", -32);
  auto colourful = [&](const std::string& text) {
    CairoSurface surface(100, 80);
    DrawAlone(surface, font, text);
    int count = 0;
    for (COLORREF pixel : Pixels(surface)) {
      const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
      count += std::max({r, g, b}) - std::min({r, g, b}) > 64;
    }
    return count;
  };
  for (const char* text :
       {"\xF0\x9F\x98\x80", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"}) {
    EXPECT_GT(colourful(text), 50) << text;
  }
  EXPECT_EQ(colourful("\xE2\x9D\xA4\xEF\xB8\x8E"), 0);
  EXPECT_EQ(colourful("\xE4\xB8\xAD"), 0);
}

// ASCII text paints alike in both code pages, to the pixel.
TEST(CairoTextFallback, AsciiPaintsAlikeInBothCodePages) {
  ScopedFont font("Times New Roman", -18);
  const std::string text = "Plain ASCII, <b> & entities; 0123";
  const std::vector<COLORREF> windows1252 = [&] {
    CairoSurface surface(400, 40);
    surface.SelectFont(font);
    Draw(surface, text, RECT{5, 5, 400, 40}, DT_SINGLELINE);
    return Pixels(surface);
  }();
  CodePageScope scope(CP_UTF8);
  CairoSurface surface(400, 40);
  surface.SelectFont(font);
  Draw(surface, text, RECT{5, 5, 400, 40}, DT_SINGLELINE);
  EXPECT_EQ(Differences(Pixels(surface), windows1252), 0);
}

// Text whose characters are each a cluster and need no shaping is laid out
// character by character; behind a combining mark (shaped, then a blank)
// the same characters go through the clusters' path, which must place them
// alike: the same advances, boxes and glyphs, shifted by the mark's width.
// Measured only (from the characters' small table), the text has the same
// advances and boxes as placed.
TEST(CairoTextFallback, CharacterByCharacterAsByClusters) {
  CodePageScope scope(CP_UTF8);
  const std::string lead = "\xCC\x81 ";
  const char* texts[] = {
      "caf\xC3\xA9 \xC3\xA0\xC3\xA7\xC4\x8F\xC5\xBE",  // Latin-1 and Extended-A
      "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C \xCE\xB1\xCE\xB2\xCE\xB3",  // Cyrillic, Greek
      "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE5\xAD\x97\xE3\x80\x82",       // ideographs, marks
      "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBD ok",                               // emoji, a box
      "x\xC2\x85 ok",                                                       // a control
      "a\rb \xD0\xB0\r\n\xD0\xB1",                                          // CR alone, CR LF
      "\xED\x95\x9C \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD0\xB0",             // Hangul, Arabic
  };
  for (const char* face : {"Arial", "DejaVu Sans"}) {
    LayoutProbe probe(face, -20);
    const cairo_text::Layout front = probe.Of(lead);
    ASSERT_TRUE(front.shaped) << face;
    for (const std::string text : texts) {
      const cairo_text::Layout alone = probe.Of(text);
      const cairo_text::Layout measured = probe.Of(text, cairo_text::Glyphs::Skip);
      EXPECT_EQ(measured.advances, alone.advances) << face << " " << text;
      EXPECT_EQ(measured.boxes, alone.boxes) << face << " " << text;
      EXPECT_EQ(measured.width, alone.width) << face << " " << text;
      EXPECT_TRUE(measured.glyphs.empty()) << face << " " << text;
      const cairo_text::Layout behind = probe.Of(lead + text);
      const auto tail = [&](const auto& table) {
        return std::vector<typename std::decay_t<decltype(table)>::value_type>(
            table.begin() + static_cast<long>(lead.size()), table.end());
      };
      EXPECT_EQ(tail(behind.advances), alone.advances) << face << " " << text;
      EXPECT_EQ(tail(behind.boxes), alone.boxes) << face << " " << text;
      EXPECT_EQ(behind.width, front.width + alone.width) << face << " " << text;
      ASSERT_EQ(behind.glyphs.size(), front.glyphs.size() + alone.glyphs.size())
          << face << " " << text;
      for (size_t g = 0; g < alone.glyphs.size(); ++g) {
        const cairo_text::Glyph& a = alone.glyphs[g];
        const cairo_text::Glyph& b = behind.glyphs[front.glyphs.size() + g];
        EXPECT_EQ(b.slot, a.slot) << face << " " << text << " glyph " << g;
        EXPECT_EQ(b.id, a.id) << face << " " << text << " glyph " << g;
        EXPECT_EQ(b.x, a.x + static_cast<double>(front.width)) << face << " " << text;
        EXPECT_EQ(b.y, a.y) << face << " " << text << " glyph " << g;
        EXPECT_EQ(b.advance, a.advance) << face << " " << text << " glyph " << g;
      }
    }
  }
}

// Measuring writes the advances the layout has and says whether it shaped
// anything, whether the text goes character by character (written straight
// into the caller's table) or declines that path part way (CR LF, ill-formed
// UTF-8, a mark, a ZWJ sequence, Arabic) and is laid out; in Windows-1252
// every byte is a character.
TEST(CairoTextFallback, MeasureGivesTheLayoutsAdvances) {
  const char* texts[] = {
      "plain ASCII, 0123",
      "caf\xC3\xA9 \xD0\x96\xD0\xB8\xD0\xB7 \xCE\xB1\xCE\xB2",
      "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE5\xAD\x97\xE3\x80\x82",
      "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBD x\xC2\x85 ok",
      "\xD0\xB0\r\n\xD0\xB1 a\rb",
      "\xD0\xB0 \xC3 bad \xE4\xB8 \xFF\xD0\xB1",
      "\xD0\xB0 e\xCC\x81t\xC3\xA9",
      "ok \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD0\xB0",
      "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB \xD0\xB0",
  };
  for (const UINT codePage : {UINT{CP_UTF8}, UINT{1252}}) {
    CodePageScope scope(codePage);
    LayoutProbe probe("Arial", -20);
    for (const std::string text : texts) {
      std::vector<int> advances;
      const bool additive = probe.Measured(text, advances);
      const cairo_text::Layout& laidOut = probe.Of(text, cairo_text::Glyphs::Skip);
      EXPECT_EQ(advances, laidOut.advances) << codePage << " " << text;
      EXPECT_EQ(additive, !laidOut.shaped) << codePage << " " << text;
    }
  }
}

// Cluster advances say whether a part of the text may be measured by adding
// its entries: so where nothing was shaped, every part from one cluster
// boundary to another measures the sum; a shaped run says no.
TEST(CairoTextFallback, ClusterAdvancesSayWhenPartsAddUp) {
  CodePageScope scope(CP_UTF8);
  const struct {
    const char* text;
    bool additive;
  } cases[] = {
      {"\xD0\x96\xD0\xB8 caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C", true},
      {"\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBD x", true},
      {"ab\xC2\xA0\xE3\x80\x8C\xE4\xB8\xAD\xE3\x80\x8D", true},
      {"e\xCC\x81t\xC3\xA9", false},                            // a combining mark
      {"ok \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", false},           // Arabic
      {"\xE0\xA4\x95\xE0\xA4\xBF \xD0\xB0", false},             // Devanagari
      {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", false},  // a ZWJ sequence
  };
  ScopedFont font("Arial", -20);
  CairoSurface surface(10, 10);
  surface.SelectFont(font);
  for (const auto& c : cases) {
    const std::string text = c.text;
    const int size = static_cast<int>(text.size());
    std::vector<int> advances(text.size());
    BOOL additive = !c.additive;
    ASSERT_TRUE(GetClusterAdvances(&surface, text.data(), size, advances.data(), &additive));
    EXPECT_EQ(additive != FALSE, c.additive) << text;
    if (!c.additive) continue;
    std::vector<unsigned char> starts;
    text_boundaries::GraphemeStarts(text.data(), size, starts);
    for (int begin = 0; begin < size; ++begin) {
      long long sum = 0;
      for (int end = begin + 1; end <= size; ++end) {
        sum += advances[static_cast<size_t>(end - 1)];
        if (!starts[static_cast<size_t>(begin)] ||
            (end < size && !starts[static_cast<size_t>(end)])) {
          continue;
        }
        EXPECT_EQ(surface.TextExtent(text.data() + begin, end - begin).cx, sum)
            << text << " [" << begin << ", " << end << ")";
      }
    }
  }
}

// Measuring and segmenting at once gives the layout's advances (and whether
// it shaped), the iterators' clusters, and their breaks but the letters'
// rule between ASCII characters: on text the one walk takes whole, and on
// text it gives up on part way, for its measuring (a mark, Arabic, a ZWJ
// sequence, CR LF, ill-formed UTF-8) or its segmenting (a no-break space,
// opening marks before blanks), late in a long text too. The tables are a
// longer text's, filled with other values.
TEST(CairoTextFallback, MeasuringAndSegmentingAtOnceAsApart) {
  CodePageScope scope(CP_UTF8);
  const std::string fast =
      "caf\xC3\xA9 \xD0\x96\xD0\xB8\xD0\xB7 \xCE\xB1\xCE\xB2 "
      "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x8C\xE5\xAD\x97 ok";
  const std::string texts[] = {
      "",
      "plain ASCII, 0123",
      fast,
      "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBD x\xC2\x85 ok",  // emoji, a box, a control
      "\xD0\xB0 e\xCC\x81t\xC3\xA9",
      "ok \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD0\xB0",
      "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB \xD0\xB0",
      "\xD0\xB0\r\n\xD0\xB1 a\rb",
      "\xD0\xB0 \xC3 bad \xE4\xB8 \xFF\xD0\xB1",
      "a\xC2\xA0"
      "b \xD0\xB0",
      "( \xD0\xB0 \" \xE4\xB8\xAD",
      fast + fast + "\xCC\x81",
      fast + fast + "\xC2\xA0\xD0\xB0",
  };
  for (const char* face : {"Arial", "DejaVu Sans"}) {
    ScopedFont font(face, -20);
    CairoSurface surface(10, 10);
    surface.SelectFont(font);
    LayoutProbe probe(face, -20);
    for (const std::string& text : texts) {
      const int size = static_cast<int>(text.size());
      std::vector<int> advances(text.size() + 1, -7);  // one past the end stays
      std::vector<unsigned char> starts(text.size() + 4, 7), breaks(text.size() + 4, 7);
      BOOL additive = -1;
      ASSERT_TRUE(GetClusterAdvancesAndBreaks(&surface, text.data(), size, AsciiLetterTable(),
                                              advances.data(), starts, breaks, &additive));
      const cairo_text::Layout& laidOut = probe.Of(text, cairo_text::Glyphs::Skip);
      EXPECT_EQ(advances.back(), -7) << face << " " << text;
      advances.pop_back();
      EXPECT_EQ(advances, laidOut.advances) << face << " " << text;
      EXPECT_EQ(additive != FALSE, !laidOut.shaped) << face << " " << text;

      std::vector<unsigned char> clusters, lineBreaks;
      text_boundaries::GraphemeStarts(text.data(), size, clusters);
      text_boundaries::LineBreaks(text.data(), size, lineBreaks);
      for (int i = 1; i < size; ++i) {
        const auto byteAt = [&text](int k) { return static_cast<unsigned char>(text[k]); };
        if (utf8::IsAscii(byteAt(i - 1)) && utf8::IsAscii(byteAt(i))) {
          lineBreaks[i] = !(IsAsciiLetter(text[i - 1]) && IsAsciiLetter(text[i]));
        }
        lineBreaks[i] &= clusters[i];
      }
      EXPECT_EQ(starts, clusters) << face << " " << text;
      EXPECT_EQ(breaks, lineBreaks) << face << " " << text;
    }
  }
}
