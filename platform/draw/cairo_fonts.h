// Fonts for the cairo backend: fontconfig matching, realised fonts with their
// per-byte glyph and advance tables, and the cache that keeps both. Depends on
// cairo, fontconfig and the font request only, never on a surface or target.
#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/draw/gdi_objects.h"

namespace cairo_fonts {

// What fontconfig chose for a face, weight and slant, with the design
// metrics we need per em. A null face means no font could be found.
struct Match {
  cairo_font_face_t* face = nullptr;
  std::string family;
  double ascentPerEm = 0.8;  // defaults serve the box-only fallback
  double descentPerEm = 0.2;
  double underlineCentre = -0.1;  // below the baseline when negative
  double underlineSize = 0.05;
  double strikeTop = 0.3;  // above the baseline
  double strikeSize = 0.05;

  Match() = default;
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;
  ~Match() {
    if (face) cairo_font_face_destroy(face);
  }
};

struct Font {
  const Match* match = nullptr;
  cairo_scaled_font_t* scaled = nullptr;  // null: every byte is a box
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
  int maxAdvance = 0;

  Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() {
    if (scaled) cairo_scaled_font_destroy(scaled);
  }
};

// Built once per byte and font, on first use, so that a font selected only
// to be replaced costs nothing.
void BuildTables(Font& font);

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
  Font& Get(const LogFont& request, int dpi);

 private:
  static constexpr int kRecent = 4;

  Font& Find(const LogFont& request, int dpi);
  const Match& GetMatch(const LogFont& request);

  cairo_font_options_t* m_options;
  Font* m_recent[kRecent] = {};
  int m_nextRecent = 0;
  std::unordered_map<MatchKey, std::unique_ptr<Match>, MatchKeyHash> m_matches;
  std::unordered_map<LogFont, std::unique_ptr<Font>, LogFontHash> m_fonts;
};

}  // namespace cairo_fonts
