// Fonts for the cairo backend: fontconfig matching, realised fonts and their
// byte tables, the cache. Must not depend on a surface, target or drawing call.
//
// Index:
//   helpers ........ limits, rounding, face names as UTF-8
//   matching ....... fontconfig pattern, design metrics read through FreeType
//   realising ...... em for a request, vertical metrics, decorations
//   byte tables .... glyph and advance of each Windows-1252 byte
//   cache .......... recent fonts, then matches and fonts by request
//   leak checks .... what fontconfig itself loses
#include "platform/draw/cairo_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/draw/cp1252.h"

namespace cairo_fonts {

// --- helpers ---

namespace {

constexpr int kMinEm = 1;
constexpr int kMaxEm = 2048;
// Caches are emptied when they reach these sizes; rebuilding gives the same
// fonts, so this only bounds memory when markup asks for endless variety.
constexpr size_t kMaxFonts = 256;
constexpr size_t kMaxMatches = 64;

long long RoundToInt(double value, long long low, long long high) {
  if (std::isnan(value)) return low;  // from a broken face
  return std::clamp(std::llround(std::clamp(value, -1e15, 1e15)), low, high);
}

// Face names are Windows-1252 bytes; fontconfig wants UTF-8.
std::string FaceToUtf8(const std::string& face) {
  std::string out;
  for (unsigned char byte : face) {
    std::int32_t cp = cp1252::ToUnicode(byte);
    if (cp == cp1252::kNone) cp = 0xFFFD;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// --- matching ---

// One fixed rendering setup, whatever the system's fontconfig rules prefer,
// so that pixels do not change from machine to machine.
void FixRendering(FcPattern* pattern) {
  const char* bools[] = {FC_ANTIALIAS, FC_HINTING, FC_AUTOHINT, FC_EMBEDDED_BITMAP};
  const FcBool values[] = {FcTrue, FcTrue, FcFalse, FcFalse};
  for (int i = 0; i < 4; ++i) {
    FcPatternDel(pattern, bools[i]);
    FcPatternAddBool(pattern, bools[i], values[i]);
  }
  FcPatternDel(pattern, FC_HINT_STYLE);
  FcPatternAddInteger(pattern, FC_HINT_STYLE, FC_HINT_SLIGHT);
  FcPatternDel(pattern, FC_RGBA);
  FcPatternAddInteger(pattern, FC_RGBA, FC_RGBA_NONE);
  FcPatternDel(pattern, FC_LCD_FILTER);
  FcPatternAddInteger(pattern, FC_LCD_FILTER, FC_LCD_NONE);
}

FcPattern* FindPattern(const MatchKey& key) {
  FcPattern* request = FcPatternCreate();
  if (!request) return nullptr;
  const std::string family = FaceToUtf8(key.face);
  if (!family.empty()) {
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddInteger(request, FC_WEIGHT, key.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(request, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, request, FcMatchPattern);
  FcDefaultSubstitute(request);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, request, &result);
  FcPatternDestroy(request);
  FcChar8* file = nullptr;
  if (found && FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch) {
    FcPatternDestroy(found);  // nothing cairo could load
    found = nullptr;
  }
  return found;
}

// Reads the per-em design metrics from the FreeType face; false when the
// face cannot be loaded.
bool ReadDesignMetrics(Match& match, const cairo_font_options_t* options) {
  cairo_matrix_t size, ctm;
  cairo_matrix_init_scale(&size, 64, 64);
  cairo_matrix_init_identity(&ctm);
  cairo_scaled_font_t* probe = cairo_scaled_font_create(match.face, &size, &ctm, options);
  FT_Face face = cairo_scaled_font_status(probe) == CAIRO_STATUS_SUCCESS
                     ? cairo_ft_scaled_font_lock_face(probe)
                     : nullptr;
  if (face && face->units_per_EM > 0) {
    const double upem = face->units_per_EM;
    match.ascentPerEm = face->ascender / upem;
    match.descentPerEm = -face->descender / upem;
    if (face->underline_thickness > 0) {
      match.underlineCentre = face->underline_position / upem;
      match.underlineSize = face->underline_thickness / upem;
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
      match.strikeTop = os2->yStrikeoutPosition / upem;
      match.strikeSize = os2->yStrikeoutSize / upem;
    }
  }
  const bool loaded = face != nullptr;
  if (face) cairo_ft_scaled_font_unlock_face(probe);
  cairo_scaled_font_destroy(probe);
  return loaded;
}

std::unique_ptr<Match> MatchFont(const MatchKey& key, const cairo_font_options_t* options) {
  auto match = std::make_unique<Match>();
  FcPattern* found = FindPattern(key);
  if (!found) return match;
  FixRendering(found);
  FcChar8* family = nullptr;
  if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch && family) {
    match->family = reinterpret_cast<const char*>(family);
  }
  match->face = cairo_ft_font_face_create_for_pattern(found);  // keeps its own reference
  FcPatternDestroy(found);
  if (cairo_font_face_status(match->face) != CAIRO_STATUS_SUCCESS ||
      !ReadDesignMetrics(*match, options)) {
    cairo_font_face_destroy(match->face);
    match->face = nullptr;
    match->family.clear();
  }
  return match;
}

// --- realising ---

// The cell FreeType's hinted metrics give at an em: ascent and descent each
// rounded up to whole pixels.
long long HintedCell(const Match& match, int em) {
  const double eps = 1.0 / 64;  // FreeType works in 1/64 pixel
  return static_cast<long long>(std::ceil(match.ascentPerEm * em - eps) +
                                std::ceil(match.descentPerEm * em - eps));
}

int EmFor(const LogFont& request, const Match& match, int dpi) {
  const long long height = request.height;
  if (height < 0) return static_cast<int>(std::clamp(-height, 1LL * kMinEm, 1LL * kMaxEm));
  if (height == 0) return static_cast<int>(RoundToInt(10.0 * dpi / 72.0, kMinEm, kMaxEm));
  const double cellPerEm = match.ascentPerEm + match.descentPerEm;
  if (cellPerEm < 0.01 || cellPerEm > 100) return static_cast<int>(std::min(height, 1LL * kMaxEm));
  int em = static_cast<int>(RoundToInt(height / cellPerEm, kMinEm, kMaxEm));
  // A cell is asked for: the rounded-up metrics must not make it taller.
  while (em > kMinEm && HintedCell(match, em) > height) --em;
  return em;
}

// Vertical metrics from the scaled font, or a plain split of the em.
void SetVerticalMetrics(Font& font) {
  if (font.scaled) {
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font.scaled, &extents);
    font.ascent = static_cast<int>(RoundToInt(extents.ascent, 0, 4LL * kMaxEm));
    font.descent = static_cast<int>(RoundToInt(extents.descent, 0, 4LL * kMaxEm));
    font.lineGap =
        static_cast<int>(RoundToInt(extents.height - font.ascent - font.descent, 0, 4LL * kMaxEm));
  }
  if (font.ascent + font.descent == 0) {
    font.ascent = (font.em * 4 + 2) / 5;
    font.descent = font.em - font.ascent;
  }
}

void SetDecorations(Font& font) {
  const Match& m = *font.match;
  const int em = font.em;
  font.underlineSize = static_cast<int>(RoundToInt(m.underlineSize * em, 1, em));
  const double centre = -m.underlineCentre * em;
  int top = static_cast<int>(RoundToInt(centre - font.underlineSize / 2.0, 0, 4LL * kMaxEm));
  // Keep the line inside the cell when the cell has room for it.
  if (top + font.underlineSize > font.descent && font.descent >= font.underlineSize) {
    top = font.descent - font.underlineSize;
  }
  font.underlineTop = top;
  font.strikeSize = static_cast<int>(RoundToInt(m.strikeSize * em, 1, em));
  font.strikeTop = -static_cast<int>(RoundToInt(m.strikeTop * em, 0, font.ascent));
  font.boxAdvance = std::max(1, (em * 3 + 2) / 5);
}

std::unique_ptr<Font> Realise(const LogFont& request, const Match& match, int dpi,
                              const cairo_font_options_t* options) {
  auto font = std::make_unique<Font>();
  font->match = &match;
  font->request = request;
  font->em = EmFor(request, match, dpi);
  font->underline = request.underline != 0;
  font->strikeOut = request.strikeOut != 0;
  if (match.face) {
    cairo_matrix_t size, ctm;
    cairo_matrix_init_scale(&size, font->em, font->em);
    cairo_matrix_init_identity(&ctm);
    font->scaled = cairo_scaled_font_create(match.face, &size, &ctm, options);
    if (cairo_scaled_font_status(font->scaled) != CAIRO_STATUS_SUCCESS) {
      cairo_scaled_font_destroy(font->scaled);
      font->scaled = nullptr;
    }
  }
  SetVerticalMetrics(*font);
  SetDecorations(*font);
  return font;
}

// --- byte tables ---

// Glyph of a byte, or 0 when it draws as the box: undefined and control
// bytes, and characters the font does not have.
unsigned long GlyphOf(FT_Face face, unsigned char byte) {
  const std::int32_t cp = cp1252::ToUnicode(byte);
  if (!face || cp == cp1252::kNone || cp < 0x20 || cp == 0x7F) return 0;
  return FcFreeTypeCharIndex(face, static_cast<FcChar32>(cp));
}

}  // namespace

void BuildTables(Font& font) {
  font.tablesBuilt = true;
  FT_Face face = font.scaled ? cairo_ft_scaled_font_lock_face(font.scaled) : nullptr;
  for (int b = 0; b < 256; ++b) font.glyph[b] = GlyphOf(face, static_cast<unsigned char>(b));
  // cairo locks the face itself when measuring, so let go of it first.
  if (face) cairo_ft_scaled_font_unlock_face(font.scaled);
  for (int b = 0; b < 256; ++b) {
    font.box[b] = font.glyph[b] == 0;
    font.advance[b] = font.boxAdvance;
    if (font.box[b]) continue;
    cairo_glyph_t glyph = {font.glyph[b], 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font.scaled, &glyph, 1, &extents);
    font.advance[b] = static_cast<int>(RoundToInt(extents.x_advance, 0, 8LL * font.em));
  }
  font.maxAdvance = *std::max_element(font.advance.begin(), font.advance.end());
}

// --- cache ---

FontCache::FontCache() : m_options(cairo_font_options_create()) {
  cairo_font_options_set_antialias(m_options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(m_options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
}

FontCache::~FontCache() {
  m_fonts.clear();  // fonts point at matches
  m_matches.clear();
  cairo_font_options_destroy(m_options);
}

Font& FontCache::Get(const LogFont& request, int dpi) {
  // Text alternates between a few fonts, one selection per run: comparing
  // with the last ones used is cheaper than hashing the request.
  for (Font* recent : m_recent) {
    if (recent && recent->request == request) return *recent;
  }
  Font& font = Find(request, dpi);
  m_recent[m_nextRecent] = &font;
  m_nextRecent = (m_nextRecent + 1) % kRecent;
  return font;
}

Font& FontCache::Find(const LogFont& request, int dpi) {
  auto it = m_fonts.find(request);
  if (it != m_fonts.end()) return *it->second;
  if (m_fonts.size() >= kMaxFonts || m_matches.size() >= kMaxMatches) {
    m_fonts.clear();
    std::fill(std::begin(m_recent), std::end(m_recent), nullptr);
    if (m_matches.size() >= kMaxMatches) m_matches.clear();
  }
  const Match& match = GetMatch(request);
  auto font = Realise(request, match, dpi, m_options);
  Font& result = *font;
  m_fonts.emplace(request, std::move(font));
  return result;
}

const Match& FontCache::GetMatch(const LogFont& request) {
  MatchKey key{request.face, request.weight >= 600, request.italic != 0};
  auto it = m_matches.find(key);
  if (it != m_matches.end()) return *it->second;
  auto match = MatchFont(key, m_options);
  const Match& result = *match;
  m_matches.emplace(std::move(key), std::move(match));
  return result;
}

}  // namespace cairo_fonts

// --- leak checks ---

// fontconfig 2.14 loses a few hundred bytes while parsing the system's
// configuration, once per process; leak checks should not blame us for it.
#if defined(__SANITIZE_ADDRESS__)
#define TESSELLO_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSELLO_LEAK_CHECKS 1
#endif
#endif
#ifdef TESSELLO_LEAK_CHECKS
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
