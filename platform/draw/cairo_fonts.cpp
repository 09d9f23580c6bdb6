// Fonts for the cairo backend: fontconfig matching, realised fonts and their
// byte tables, the cache. Must not depend on a surface, target or drawing call.
//
// Index:
//   helpers ........ limits, rounding, face names as UTF-8
//   matching ....... fontconfig pattern, design metrics read through FreeType
//   realising ...... em for a request, vertical metrics, decorations
//   byte tables .... glyph and advance of each Windows-1252 byte
//   fallbacks ...... fontconfig's sorted list, a slot per character and cluster
//   characters ..... glyph and advance of each character met in UTF-8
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
#include "platform/text/text_boundaries.h"
#include "platform/text/text_scripts.h"

namespace cairo_fonts {

// --- helpers ---

namespace {

constexpr int kMinEm = 1;
constexpr int kMaxEm = 2048;
// Caches are emptied when they reach these sizes; rebuilding gives the same
// fonts, so this only bounds memory when markup asks for endless variety.
constexpr size_t kMaxFonts = 256;
constexpr size_t kMaxMatches = 64;
constexpr size_t kMaxChars = 1 << 16;  // slots of characters and clusters per style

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

bool IsColour(FcPattern* pattern) {
  FcBool colour = FcFalse;
  return FcPatternGetBool(pattern, FC_COLOR, 0, &colour) == FcResultMatch && colour;
}

// One fixed rendering setup, whatever the system's fontconfig rules prefer,
// so that pixels do not change from machine to machine.
// Colour fonts (emoji) keep their embedded bitmaps, which are all they have.
void FixRendering(FcPattern* pattern) {
  const char* bools[] = {FC_ANTIALIAS, FC_HINTING, FC_AUTOHINT, FC_EMBEDDED_BITMAP};
  const FcBool values[] = {FcTrue, FcTrue, FcFalse, IsColour(pattern) ? FcTrue : FcFalse};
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

// The request for a face, weight and slant with the configuration's
// substitutions applied: what the match and the fallback list are found for.
FcPattern* RequestPattern(const MatchKey& key) {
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
  return request;
}

FcPattern* FindPattern(FcPattern* request) {
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, request, &result);
  FcChar8* file = nullptr;
  if (found && FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch) {
    FcPatternDestroy(found);  // nothing cairo could load
    found = nullptr;
  }
  return found;
}

// Fills a face from a pattern ready for rendering; its cairo face is null
// when cairo cannot use the pattern.
void MakeFace(Face& face, FcPattern* pattern) {
  FixRendering(pattern);
  FcChar8* file = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file) {
    face.file = reinterpret_cast<const char*>(file);
  }
  FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
  face.colour = IsColour(pattern);
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) == FcResultMatch && charset) {
    face.charset = FcCharSetCopy(charset);
  }
  face.cairo = cairo_ft_font_face_create_for_pattern(pattern);  // keeps its own reference
  if (cairo_font_face_status(face.cairo) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face.cairo);
    face.cairo = nullptr;
  }
}

// Reads the per-em design metrics from the FreeType face; false when the
// face cannot be loaded.
bool ReadDesignMetrics(Match& match, const cairo_font_options_t* options) {
  cairo_matrix_t size, ctm;
  cairo_matrix_init_scale(&size, 64, 64);
  cairo_matrix_init_identity(&ctm);
  cairo_scaled_font_t* probe = cairo_scaled_font_create(match.primary.cairo, &size, &ctm, options);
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
  match->request = RequestPattern(key);
  FcPattern* found = match->request ? FindPattern(match->request) : nullptr;
  if (!found) return match;
  FcChar8* family = nullptr;
  if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch && family) {
    match->family = reinterpret_cast<const char*>(family);
  }
  MakeFace(match->primary, found);
  FcPatternDestroy(found);
  if (!match->primary.cairo || !ReadDesignMetrics(*match, options)) {
    if (match->primary.cairo) cairo_font_face_destroy(match->primary.cairo);
    match->primary.cairo = nullptr;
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

// Null when cairo cannot scale the face.
cairo_scaled_font_t* ScaledAt(cairo_font_face_t* face, int em,
                              const cairo_font_options_t* options) {
  cairo_matrix_t size, ctm;
  cairo_matrix_init_scale(&size, em, em);
  cairo_matrix_init_identity(&ctm);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &ctm, options);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(scaled);
    return nullptr;
  }
  return scaled;
}

std::unique_ptr<Font> Realise(const LogFont& request, Match& match, int dpi,
                              const cairo_font_options_t* options) {
  auto font = std::make_unique<Font>();
  font->match = &match;
  font->options = options;
  font->request = request;
  font->em = EmFor(request, match, dpi);
  font->underline = request.underline != 0;
  font->strikeOut = request.strikeOut != 0;
  if (match.primary.cairo) font->scaled = ScaledAt(match.primary.cairo, font->em, options);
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

cairo_text_extents_t GlyphExtents(cairo_scaled_font_t* scaled, unsigned long id) {
  cairo_glyph_t glyph = {id, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(scaled, &glyph, 1, &extents);
  return extents;
}

int GlyphAdvance(cairo_scaled_font_t* scaled, unsigned long id, int em) {
  return static_cast<int>(RoundToInt(GlyphExtents(scaled, id).x_advance, 0, 8LL * em));
}

// The ink extents rounded out to whole pixels: every pixel that cairo's
// rendering of the glyph at a whole-pixel pen touches lies inside.
InkBox InkOf(const cairo_text_extents_t& extents, int em) {
  if (extents.width <= 0 || extents.height <= 0) return InkBox{};
  const long long limit = 16LL * em;
  auto down = [limit](double v) {
    return static_cast<int>(RoundToInt(std::floor(v), -limit, limit));
  };
  auto up = [limit](double v) { return static_cast<int>(RoundToInt(std::ceil(v), -limit, limit)); };
  return InkBox{down(extents.x_bearing), down(extents.y_bearing),
                up(extents.x_bearing + extents.width), up(extents.y_bearing + extents.height)};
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
    font.ink[b] = InkBox{};
    if (font.box[b]) continue;
    const cairo_text_extents_t extents = GlyphExtents(font.scaled, font.glyph[b]);
    font.advance[b] = static_cast<int>(RoundToInt(extents.x_advance, 0, 8LL * font.em));
    font.ink[b] = InkOf(extents, font.em);
  }
  font.maxAdvance = *std::max_element(font.advance.begin(), font.advance.end());
}

// --- fallbacks ---

Face::~Face() {
  if (shaping) hb_face_destroy(shaping);
  if (charset) FcCharSetDestroy(charset);
  if (cairo) cairo_font_face_destroy(cairo);
}

Match::~Match() {
  fallbacks.clear();
  if (sorted) FcFontSetDestroy(sorted);
  if (request) FcPatternDestroy(request);
}

Font::~Font() {
  for (SlotFont& slot : slots) {
    if (slot.shaping) hb_font_destroy(slot.shaping);
    if (slot.scaled) cairo_scaled_font_destroy(slot.scaled);
  }
  if (scaled) cairo_scaled_font_destroy(scaled);
}

namespace {

// Fontconfig's fonts for the style's request, best first: asked once per
// style, and only when a character is missing from its font.
FcFontSet* Sorted(Match& match) {
  if (!match.sortTried && match.request) {
    match.sortTried = true;
    FcResult result = FcResultNoMatch;
    match.sorted = FcFontSort(nullptr, match.request, FcTrue, nullptr, &result);
    if (match.sorted) match.fallbacks.resize(static_cast<size_t>(match.sorted->nfont));
  }
  return match.sorted;
}

const FcCharSet* CharsetOf(const Match& match, int slot) {
  if (slot == 0) return match.primary.cairo ? match.primary.charset : nullptr;
  FcCharSet* charset = nullptr;
  FcPatternGetCharSet(match.sorted->fonts[slot - 1], FC_CHARSET, 0, &charset);
  return charset;
}

bool IsColourSlot(const Match& match, int slot) {
  return slot == 0 ? match.primary.colour : IsColour(match.sorted->fonts[slot - 1]);
}

bool Has(const FcCharSet* charset, char32_t code) {
  return charset && FcCharSetHasChar(charset, static_cast<FcChar32>(code));
}

bool IsPrimaryFile(const Match& match, FcPattern* font) {
  FcChar8* file = nullptr;
  int index = 0;
  FcPatternGetString(font, FC_FILE, 0, &file);
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  return file && index == match.primary.index &&
         match.primary.file == reinterpret_cast<const char*>(file);
}

// The first slot, the primary font and then the sorted list, whose
// characters cover the text; with `colour`, the first colour font that
// does, if any. -1 when no font covers it.
template <class Covers>
int FirstSlot(Match& match, bool colour, Covers covers) {
  auto accepts = [&](int slot, bool needColour) {
    return (!needColour || IsColourSlot(match, slot)) && covers(CharsetOf(match, slot));
  };
  for (bool needColour : {colour, false}) {
    if (accepts(0, needColour)) return 0;
    FcFontSet* sorted = Sorted(match);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
      if (!IsPrimaryFile(match, sorted->fonts[i]) && accepts(i + 1, needColour)) return i + 1;
    }
    if (!colour) break;
  }
  return -1;
}

int SlotOf(Match& match, char32_t code) {
  auto it = match.slotOf.find(code);
  if (it != match.slotOf.end()) return it->second;
  if (match.slotOf.size() >= kMaxChars) match.slotOf.clear();
  const int slot = FirstSlot(match, text_scripts::PrefersColour(code),
                             [code](const FcCharSet* charset) { return Has(charset, code); });
  match.slotOf.emplace(code, slot);
  return slot;
}

// A fallback's face, made when a character first needs it.
Face& FaceOf(Match& match, int slot) {
  if (slot == 0) return match.primary;
  std::unique_ptr<Face>& face = match.fallbacks[static_cast<size_t>(slot - 1)];
  if (!face) {
    face = std::make_unique<Face>();
    FcPattern* pattern = FcFontRenderPrepare(nullptr, match.request, match.sorted->fonts[slot - 1]);
    if (pattern) {
      MakeFace(*face, pattern);
      FcPatternDestroy(pattern);
    }
  }
  return *face;
}

// HarfBuzz reads the file itself rather than through cairo's FreeType face,
// which cairo locks per use and resizes for each scaled font; a bitmap-only
// colour font would also be sized at its strike instead of the em.
hb_face_t* ShapingFace(Face& face) {
  if (!face.shapingTried) {
    face.shapingTried = true;
    hb_blob_t* blob = hb_blob_create_from_file(face.file.c_str());
    hb_face_t* shaping = hb_face_create(blob, static_cast<unsigned>(face.index) & 0xFFFF);
    hb_blob_destroy(blob);
    if (hb_face_get_glyph_count(shaping) > 0) {
      face.shaping = shaping;
    } else {
      hb_face_destroy(shaping);
    }
  }
  return face.shaping;
}

SlotFont& SlotAt(Font& font, int slot) {
  if (font.slots.size() <= static_cast<size_t>(slot)) font.slots.resize(slot + 1);
  return font.slots[static_cast<size_t>(slot)];
}

// --- characters ---

// C0 and C1 controls draw as the box, as undefined bytes do in Windows-1252.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

unsigned long CharIndex(cairo_scaled_font_t* scaled, char32_t code) {
  FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
  if (!face) return 0;
  const unsigned long glyph = FcFreeTypeCharIndex(face, static_cast<FcChar32>(code));
  cairo_ft_scaled_font_unlock_face(scaled);
  return glyph;
}

CharGlyph LookUp(Font& font, char32_t code) {
  CharGlyph found;
  found.shaped = text_scripts::NeedsShaping(code);
  found.lone = text_boundaries::IsLone(code);
  found.box = true;
  found.advance = font.boxAdvance;
  const int slot = IsControl(code) ? -1 : SlotOf(*font.match, code);
  cairo_scaled_font_t* scaled = slot >= 0 ? ScaledFont(font, slot) : nullptr;
  const unsigned long glyph = scaled ? CharIndex(scaled, code) : 0;
  if (glyph != 0) {
    found.slot = slot;
    found.glyph = static_cast<std::uint32_t>(glyph);  // FreeType's indices are 32 bits
    found.advance = GlyphAdvance(scaled, glyph, font.em);
    found.box = false;
  } else if (!IsControl(code) && text_scripts::IsDefaultIgnorable(code)) {
    found.box = false;  // an invisible character no font has: nothing to show
    found.advance = 0;
  }
  return found;
}

}  // namespace

const CharGlyph& CharTable::Add(char32_t code, const CharGlyph& glyph) {
  const size_t index = code >> kBlockBits;
  if (index >= m_blocks.size()) m_blocks.resize(index + 1);
  if (!m_blocks[index]) {
    if (m_used == kMaxBlocks) {
      for (auto& block : m_blocks) block.reset();
      m_used = 0;
    }
    m_blocks[index] = std::make_unique<Block>();
    ++m_used;
  }
  Block& block = *m_blocks[index];
  const size_t at = code & (kBlockSize - 1);
  block.glyphs[at] = glyph;
  CharMeasure& measure = block.measures[at];
  measure.advance = static_cast<std::int16_t>(glyph.advance);
  measure.box = glyph.box;
  measure.alone = glyph.lone && !(glyph.shaped && !glyph.box);
  return block.glyphs[at];
}

const CharGlyph& AddGlyph(Font& font, char32_t code) {
  return font.chars.Add(code, LookUp(font, code));
}

int ClusterSlot(Font& font, const std::u32string& codes) {
  Match& match = *font.match;
  auto it = match.clusterSlotOf.find(codes);
  if (it != match.clusterSlotOf.end()) return it->second;
  if (match.clusterSlotOf.size() >= kMaxChars) match.clusterSlotOf.clear();
  auto coversAll = [&codes](const FcCharSet* charset) {
    return std::all_of(codes.begin(), codes.end(), [charset](char32_t code) {
      return text_scripts::IsDefaultIgnorable(code) || Has(charset, code);
    });
  };
  const bool colour = text_scripts::PrefersColour(codes);
  const int first = codes.empty() ? -1 : SlotOf(match, codes[0]);
  const bool firstWill =
      first >= 0 && (!colour || IsColourSlot(match, first)) && coversAll(CharsetOf(match, first));
  const int slot = firstWill ? first : FirstSlot(match, colour, coversAll);
  match.clusterSlotOf.emplace(codes, slot);
  return slot;
}

cairo_scaled_font_t* ScaledFont(Font& font, int slot) {
  if (slot == 0) return font.scaled;
  SlotFont& realised = SlotAt(font, slot);
  if (!realised.tried) {
    realised.tried = true;
    Face& face = FaceOf(*font.match, slot);
    if (face.cairo) realised.scaled = ScaledAt(face.cairo, font.em, font.options);
  }
  return realised.scaled;
}

hb_font_t* ShapingFont(Font& font, int slot) {
  SlotFont& realised = SlotAt(font, slot);
  if (!realised.shaping) {
    hb_face_t* face = ShapingFace(FaceOf(*font.match, slot));
    if (!face) return nullptr;
    realised.shaping = hb_font_create(face);
    hb_font_set_scale(realised.shaping, font.em * 64, font.em * 64);
  }
  return realised.shaping;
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

Font& FontCache::Get(HFONT handle, const LogFont& request, int dpi) {
  // Text alternates between a few fonts, one selection per run: comparing
  // with the last ones used is cheaper than hashing the request.
  if (handle) {
    for (const Recent& recent : m_recent) {
      if (recent.handle == handle) return *recent.font;
    }
  }
  Font* font = nullptr;
  for (const Recent& recent : m_recent) {
    if (recent.font && recent.font->request == request) {
      font = recent.font;
      break;
    }
  }
  if (!font) font = &Find(request, dpi);
  m_recent[m_nextRecent] = Recent{handle, font};
  m_nextRecent = (m_nextRecent + 1) % kRecent;
  return *font;
}

Font& FontCache::Find(const LogFont& request, int dpi) {
  auto it = m_fonts.find(request);
  if (it != m_fonts.end()) return *it->second;
  if (m_fonts.size() >= kMaxFonts || m_matches.size() >= kMaxMatches) {
    m_fonts.clear();
    std::fill(std::begin(m_recent), std::end(m_recent), Recent{});
    if (m_matches.size() >= kMaxMatches) m_matches.clear();
  }
  Match& match = GetMatch(request);
  auto font = Realise(request, match, dpi, m_options);
  Font& result = *font;
  m_fonts.emplace(request, std::move(font));
  return result;
}

Match& FontCache::GetMatch(const LogFont& request) {
  MatchKey key{request.face, request.weight >= 600, request.italic != 0};
  auto it = m_matches.find(key);
  if (it != m_matches.end()) return *it->second;
  auto match = MatchFont(key, m_options);
  Match& result = *match;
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
