// Fonts for the cairo backend: fontconfig matching, realised fonts with their
// per-byte glyph and advance tables, the fallback fonts that supply the
// characters a style's font lacks, and the cache that keeps them. Depends on
// cairo, fontconfig, HarfBuzz and the font request only, never on a surface
// or target.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw/gdi_objects.h"

namespace cairo_fonts {

// One font file as cairo draws it and HarfBuzz shapes it.
struct Face {
  cairo_font_face_t* cairo = nullptr;
  FcCharSet* charset = nullptr;  // the characters it has
  std::string file;
  int index = 0;        // within a collection
  bool colour = false;  // its glyphs have colours of their own (emoji)
  hb_face_t* shaping = nullptr;
  bool shapingTried = false;  // the file is read for HarfBuzz once, when first shaped with

  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face();
};

// What fontconfig chose for a face, weight and slant, with the design
// metrics we need per em, and the fonts it would fall back to. A null face
// means no font could be found.
struct Match {
  Face primary;
  std::string family;
  double ascentPerEm = 0.8;  // defaults serve the box-only fallback
  double descentPerEm = 0.2;
  double underlineCentre = -0.1;  // below the baseline when negative
  double underlineSize = 0.05;
  double strikeTop = 0.3;  // above the baseline
  double strikeSize = 0.05;

  // The fallback list: fontconfig's sorted fonts for the same request,
  // asked for once, when a character is first missing from the primary.
  FcPattern* request = nullptr;
  FcFontSet* sorted = nullptr;
  bool sortTried = false;
  std::vector<std::unique_ptr<Face>> fallbacks;  // slot k is sorted->fonts[k - 1]
  // The slot that draws a character, and one that draws all of a cluster's
  // characters, found once per style.
  std::unordered_map<char32_t, int> slotOf;
  std::unordered_map<std::u32string, int> clusterSlotOf;

  Match() = default;
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;
  ~Match();
};

// How a character other than ASCII draws in a realised font: a glyph of one
// of its style's slots (0 the primary font, then the fallbacks), or the box.
struct CharGlyph {
  int slot = 0;
  std::uint32_t glyph = 0;  // 0 with box false: nothing to draw (a joiner)
  int advance = 0;
  bool box = false;
  bool shaped = false;  // its text goes through HarfBuzz (text_scripts::NeedsShaping)
  bool lone = false;    // no neighbour joins it in a cluster (text_boundaries::IsLone)
};

// What measuring reads of a character's glyph, in four bytes: measuring
// text of many characters (ideographs) in a few fonts touches these alone,
// which stay in the processor's caches where whole entries would not.
struct CharMeasure {
  std::int16_t advance = -1;  // a glyph's is at most 8 em (16384); negative: not looked up yet
  bool box = false;
  bool alone = false;  // lone, and drawn without shaping: placed by itself
};

// The characters of a font met so far, by blocks of 256 code points: text
// keeps to a few blocks, and finding a character is two array reads. A
// table of kMaxBlocks blocks is emptied before it takes another, which
// bounds its memory (rebuilt entries are the same).
class CharTable {
 public:
  // Null when the character is not in the table.
  const CharMeasure* FindMeasure(char32_t code) const {
    const Block* block = BlockOf(code);
    const CharMeasure* measure = block ? &block->measures[code & (kBlockSize - 1)] : nullptr;
    return measure && measure->advance >= 0 ? measure : nullptr;
  }
  const CharGlyph* Find(char32_t code) const {
    return FindMeasure(code) ? &BlockOf(code)->glyphs[code & (kBlockSize - 1)] : nullptr;
  }
  const CharGlyph& Add(char32_t code, const CharGlyph& glyph);

 private:
  static constexpr int kBlockBits = 8;
  static constexpr size_t kBlockSize = size_t{1} << kBlockBits;
  static constexpr size_t kMaxBlocks = 256;
  struct Block {
    std::array<CharMeasure, kBlockSize> measures;
    std::array<CharGlyph, kBlockSize> glyphs;
  };
  const Block* BlockOf(char32_t code) const {
    const size_t index = code >> kBlockBits;
    return index < m_blocks.size() ? m_blocks[index].get() : nullptr;
  }
  std::vector<std::unique_ptr<Block>> m_blocks;  // by code >> kBlockBits
  size_t m_used = 0;                             // blocks made
};

// A fallback font realised at a font's em.
struct SlotFont {
  cairo_scaled_font_t* scaled = nullptr;
  hb_font_t* shaping = nullptr;
  bool tried = false;
};

// The whole pixels a glyph's ink may cover, from its pen position on the
// baseline (y down); right <= left for a glyph without ink (a blank).
struct InkBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct Font {
  Match* match = nullptr;
  const cairo_font_options_t* options = nullptr;  // the cache's, for fallbacks realised later
  cairo_scaled_font_t* scaled = nullptr;          // null: every byte is a box
  int em = 0;
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  int underlineTop = 0;  // rows below the baseline
  int underlineSize = 1;
  int strikeTop = 0;  // rows below the baseline (negative: above)
  int strikeSize = 1;
  int boxAdvance = 1;
  bool underline = false;
  bool strikeOut = false;
  LogFont request;

  bool tablesBuilt = false;
  std::array<unsigned long, 256> glyph{};
  std::array<int, 256> advance{};
  std::array<bool, 256> box{};
  std::array<InkBox, 256> ink{};
  int maxAdvance = 0;

  // UTF-8: characters met so far, and the slots realised at this em (slot 0,
  // the primary, is `scaled`; its HarfBuzz font is slots[0].shaping).
  CharTable chars;
  std::vector<SlotFont> slots;

  Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();
};

// Built once per byte and font, on first use, so that a font selected only
// to be replaced costs nothing.
void BuildTables(Font& font);

// The glyph of a character that is not ASCII: looked up in the style's
// fonts once per font and character (AddGlyph), then read from the table.
const CharGlyph& AddGlyph(Font& font, char32_t code);
inline const CharGlyph& GlyphOf(Font& font, char32_t code) {
  const CharGlyph* known = font.chars.Find(code);
  return known ? *known : AddGlyph(font, code);
}
// The same character's CharMeasure.
inline const CharMeasure& MeasureOf(Font& font, char32_t code) {
  if (const CharMeasure* known = font.chars.FindMeasure(code)) return *known;
  AddGlyph(font, code);
  return *font.chars.FindMeasure(code);
}
// The slot whose font has every character of a cluster that is not default
// ignorable, preferring its first character's; -1 when no font has them all.
int ClusterSlot(Font& font, const std::u32string& codes);
// A slot's scaled font and its HarfBuzz font at the font's em (scale: 64 per
// pixel); null when the slot's file cannot be loaded.
cairo_scaled_font_t* ScaledFont(Font& font, int slot);
hb_font_t* ShapingFont(Font& font, int slot);

// Keys of the cache's two tables: what a match and a realised font depend on.
struct MatchKey {
  std::string face;
  bool bold;
  bool italic;
  bool operator==(const MatchKey& o) const {
    return bold == o.bold && italic == o.italic && face == o.face;
  }
};

struct MatchKeyHash {
  size_t operator()(const MatchKey& key) const {
    return std::hash<std::string>()(key.face) * 4 + key.bold * 2 + key.italic;
  }
};

struct LogFontHash {
  size_t operator()(const LogFont& f) const {
    size_t h = std::hash<std::string>()(f.face);
    for (long long v : {static_cast<long long>(f.height), static_cast<long long>(f.width),
                        static_cast<long long>(f.escapement), static_cast<long long>(f.orientation),
                        static_cast<long long>(f.weight),
                        static_cast<long long>(f.italic) | (f.underline << 8) |
                            (f.strikeOut << 16) | (static_cast<long long>(f.charSet) << 24) |
                            (static_cast<long long>(f.outPrecision) << 32) |
                            (static_cast<long long>(f.clipPrecision) << 40) |
                            (static_cast<long long>(f.quality) << 48) |
                            (static_cast<long long>(f.pitchAndFamily) << 56)}) {
      h = h * 1000003u ^ std::hash<long long>()(v);
    }
    return h;
  }
};

// Matches and realised fonts of one surface, each built on first request.
class FontCache {
 public:
  FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  // A hash lookup for every request seen before.
  Font& Get(const LogFont& request, int dpi) { return Get(nullptr, request, dpi); }
  // The same for the request of a font object: an object keeps its request
  // and no handle is ever given to another, so the font of one met lately
  // is found by its handle, with no requests compared.
  Font& Get(HFONT handle, const LogFont& request, int dpi);

 private:
  static constexpr int kRecent = 4;
  struct Recent {
    HFONT handle = nullptr;  // null: the font was asked for by its request alone
    Font* font = nullptr;
  };

  Font& Find(const LogFont& request, int dpi);
  Match& GetMatch(const LogFont& request);

  cairo_font_options_t* m_options;
  Recent m_recent[kRecent];
  int m_nextRecent = 0;
  std::unordered_map<MatchKey, std::unique_ptr<Match>, MatchKeyHash> m_matches;
  std::unordered_map<LogFont, std::unique_ptr<Font>, LogFontHash> m_fonts;
};

}  // namespace cairo_fonts
