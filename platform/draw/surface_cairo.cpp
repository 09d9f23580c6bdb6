// CairoSurface: font matching (fontconfig), realised fonts with per-byte
// glyph and advance tables (cairo-ft), and the drawing calls.
#include "platform/draw/surface_cairo.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "platform/core/rect.h"
#include "platform/draw/cp1252.h"

namespace cairo_fonts {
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

}  // namespace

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

namespace {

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

// Glyph of a byte, or 0 when it draws as the box: undefined and control
// bytes, and characters the font does not have.
unsigned long GlyphOf(FT_Face face, unsigned char byte) {
  const std::int32_t cp = cp1252::ToUnicode(byte);
  if (!face || cp == cp1252::kNone || cp < 0x20 || cp == 0x7F) return 0;
  return FcFreeTypeCharIndex(face, static_cast<FcChar32>(cp));
}

}  // namespace

// Built once per byte and font, on first use, so that a font selected only
// to be replaced costs nothing.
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

class FontCache {
 public:
  FontCache() : m_options(cairo_font_options_create()) {
    cairo_font_options_set_antialias(m_options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(m_options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  }
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() {
    m_fonts.clear();  // fonts point at matches
    m_matches.clear();
    cairo_font_options_destroy(m_options);
  }

  // A hash lookup for every request seen before.
  Font& Get(const LogFont& request, int dpi) {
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

 private:
  static constexpr int kRecent = 4;

  Font& Find(const LogFont& request, int dpi) {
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

  const Match& GetMatch(const LogFont& request) {
    MatchKey key{request.face, request.weight >= 600, request.italic != 0};
    auto it = m_matches.find(key);
    if (it != m_matches.end()) return *it->second;
    auto match = MatchFont(key, m_options);
    const Match& result = *match;
    m_matches.emplace(std::move(key), std::move(match));
    return result;
  }

  cairo_font_options_t* m_options;
  Font* m_recent[kRecent] = {};
  int m_nextRecent = 0;
  std::unordered_map<MatchKey, std::unique_ptr<Match>, MatchKeyHash> m_matches;
  std::unordered_map<LogFont, std::unique_ptr<Font>, LogFontHash> m_fonts;
};

}  // namespace cairo_fonts

namespace {

int ClampDimension(int value) { return std::clamp(value, 0, CairoSurface::kMaxSide); }
int SaneDpi(int dpi) { return dpi > 0 ? dpi : 96; }

}  // namespace

CairoSurface::CairoSurface(int width, int height, int dpi, Background background)
    : m_ownImage(true),
      m_width(ClampDimension(width)),
      m_height(ClampDimension(height)),
      m_dpi(SaneDpi(dpi)),
      m_fonts(std::make_unique<cairo_fonts::FontCache>()) {
  m_owned = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
  m_cr = cairo_create(m_owned);
  if (background == Background::White) {
    cairo_set_source_rgb(m_cr, 1, 1, 1);
    cairo_paint(m_cr);
  }
}

CairoSurface::CairoSurface(cairo_t* context, int width, int height, int dpi)
    : m_dpi(SaneDpi(dpi)), m_fonts(std::make_unique<cairo_fonts::FontCache>()) {
  Rebind(context, width, height);
}

CairoSurface::CairoSurface(cairo_surface_t* target, int width, int height, int dpi, double scale)
    : m_owned(target),
      m_width(width),
      m_height(height),
      m_dpi(dpi),
      m_fonts(std::make_unique<cairo_fonts::FontCache>()) {
  m_cr = cairo_create(target);
  cairo_scale(m_cr, scale, scale);
}

std::unique_ptr<CairoSurface> CairoSurface::Adopt(cairo_surface_t* target, int width, int height,
                                                  int dpi) {
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(target);
    return nullptr;
  }
  return std::unique_ptr<CairoSurface>(new CairoSurface(target, width, height, dpi, 72.0 / dpi));
}

std::unique_ptr<CairoSurface> CairoSurface::CreateSvg(const std::string& path, int width,
                                                      int height, int dpi) {
  width = ClampDimension(width);
  height = ClampDimension(height);
  dpi = SaneDpi(dpi);
  return Adopt(cairo_svg_surface_create(path.c_str(), width * 72.0 / dpi, height * 72.0 / dpi),
               width, height, dpi);
}

std::unique_ptr<CairoSurface> CairoSurface::CreatePdf(const std::string& path, int width,
                                                      int height, int dpi) {
  width = ClampDimension(width);
  height = ClampDimension(height);
  dpi = SaneDpi(dpi);
  return Adopt(cairo_pdf_surface_create(path.c_str(), width * 72.0 / dpi, height * 72.0 / dpi),
               width, height, dpi);
}

namespace {

cairo_status_t WriteToSink(void* sink, const unsigned char* data, unsigned int length) {
  return (*static_cast<CairoSurface::ByteSink*>(sink))(data, length) ? CAIRO_STATUS_SUCCESS
                                                                     : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::unique_ptr<CairoSurface> CairoSurface::AdoptStream(VectorCreator create, ByteSink sink,
                                                        int width, int height, int dpi) {
  width = ClampDimension(width);
  height = ClampDimension(height);
  dpi = SaneDpi(dpi);
  auto kept = std::make_unique<ByteSink>(std::move(sink));
  auto surface =
      Adopt(create(kept.get(), width * 72.0 / dpi, height * 72.0 / dpi), width, height, dpi);
  if (surface) surface->m_sink = std::move(kept);
  return surface;
}

std::unique_ptr<CairoSurface> CairoSurface::CreateSvgStream(ByteSink sink, int width, int height,
                                                            int dpi) {
  auto create = [](ByteSink* kept, double w, double h) {
    return cairo_svg_surface_create_for_stream(WriteToSink, kept, w, h);
  };
  return AdoptStream(create, std::move(sink), width, height, dpi);
}

std::unique_ptr<CairoSurface> CairoSurface::CreatePdfStream(ByteSink sink, int width, int height,
                                                            int dpi) {
  auto create = [](ByteSink* kept, double w, double h) {
    return cairo_pdf_surface_create_for_stream(WriteToSink, kept, w, h);
  };
  return AdoptStream(create, std::move(sink), width, height, dpi);
}

CairoSurface::~CairoSurface() {
  m_current = nullptr;
  m_fonts.reset();
  if (m_cr) cairo_destroy(m_cr);
  if (m_owned) cairo_surface_destroy(m_owned);
}

void CairoSurface::Rebind(cairo_t* context, int width, int height) {
  if (m_owned) return;  // a surface of our own keeps its target
  if (context) cairo_reference(context);
  if (m_cr) cairo_destroy(m_cr);
  m_cr = context;
  m_width = std::max(0, width);
  m_height = std::max(0, height);
}

COLORREF CairoSurface::PixelAt(int x, int y) const {
  const int alpha = AlphaAt(x, y);
  if (alpha < 0) return CLR_INVALID;
  const unsigned char* row =
      cairo_image_surface_get_data(m_owned) + y * cairo_image_surface_get_stride(m_owned);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, 4);
  // Premultiplied, so compositing over white adds what the alpha leaves.
  const int over = 255 - alpha;
  return RGB(((argb >> 16) & 0xFF) + over, ((argb >> 8) & 0xFF) + over, (argb & 0xFF) + over);
}

int CairoSurface::AlphaAt(int x, int y) const {
  if (!m_ownImage || x < 0 || y < 0 || x >= m_width || y >= m_height) return -1;
  cairo_surface_flush(m_owned);
  const unsigned char* data = cairo_image_surface_get_data(m_owned);
  if (!data) return -1;
  std::uint32_t argb;
  std::memcpy(&argb, data + y * cairo_image_surface_get_stride(m_owned) + 4 * x, 4);
  return static_cast<int>(argb >> 24);
}

cairo_surface_t* CairoSurface::FlushedImage() const {
  if (!m_cr) return nullptr;
  cairo_surface_t* target = cairo_get_target(m_cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_surface_flush(target);
  return target;
}

bool CairoSurface::WritePng(const std::string& path) const {
  cairo_surface_t* image = FlushedImage();
  return image && cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool CairoSurface::WritePngStream(const ByteSink& sink) const {
  cairo_surface_t* image = FlushedImage();
  return image && cairo_surface_write_to_png_stream(
                      image, WriteToSink, const_cast<ByteSink*>(&sink)) == CAIRO_STATUS_SUCCESS;
}

void CairoSurface::NextPage() {
  if (m_cr) cairo_show_page(m_cr);
}

bool CairoSurface::Finish() {
  if (!m_cr) return false;
  const bool drawn = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
  cairo_surface_t* target = cairo_get_target(m_cr);
  cairo_surface_finish(target);
  return drawn && cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
}

std::string CairoSurface::MatchedFamily() { return Current().match->family; }

int CairoSurface::DeviceCaps(int index) const {
  return StandardDeviceCaps(index, m_width, m_height, m_dpi);
}

void CairoSurface::OnFontSelected(const LogFont& /*request*/) { m_current = nullptr; }

CairoSurface::Font& CairoSurface::Current() {
  if (!m_current) {
    m_current = &m_fonts->Get(SelectedRequest(), m_dpi);
    if (!m_current->tablesBuilt) cairo_fonts::BuildTables(*m_current);
  }
  return *m_current;
}

SIZE CairoSurface::TextExtent(const char* text, int count) {
  const Font& font = Current();
  long long width = 0;
  for (int i = 0; i < count; ++i) width += font.advance[static_cast<unsigned char>(text[i])];
  SIZE size;
  size.cx = static_cast<LONG>(std::min<long long>(width, INT32_MAX));
  size.cy = font.ascent + font.descent;
  return size;
}

void CairoSurface::CharWidths(UINT first, UINT last, int* widths) {
  const Font& font = Current();
  for (UINT byte = first; byte <= last && byte < 256; ++byte) {
    widths[byte - first] = font.advance[byte];
  }
}

TEXTMETRICA CairoSurface::TextMetrics() {
  const Font& font = Current();
  TEXTMETRICA metrics;
  metrics.tmAscent = font.ascent;
  metrics.tmDescent = font.descent;
  metrics.tmHeight = font.ascent + font.descent;
  metrics.tmInternalLeading = std::max(0, metrics.tmHeight - font.em);
  metrics.tmExternalLeading = font.lineGap;
  metrics.tmAveCharWidth = font.advance['x'];
  metrics.tmMaxCharWidth = font.maxAdvance;
  metrics.tmWeight = font.request.weight;
  metrics.tmItalic = font.request.italic;
  metrics.tmUnderlined = font.request.underline;
  metrics.tmStruckOut = font.request.strikeOut;
  metrics.tmCharSet = font.request.charSet;
  return metrics;
}

void CairoSurface::SetColour(COLORREF colour) {
  cairo_set_source_rgb(m_cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                       GetBValue(colour) / 255.0);
}

// Kept within the clip box: cairo's fixed-point coordinates would wrap far out.
void CairoSurface::FillRect(long long left, long long top, long long right, long long bottom) {
  const RECT clip = ClipBox();
  left = std::max<long long>(left, clip.left);
  top = std::max<long long>(top, clip.top);
  right = std::min<long long>(right, clip.right);
  bottom = std::min<long long>(bottom, clip.bottom);
  if (right <= left || bottom <= top) return;
  cairo_rectangle(m_cr, static_cast<double>(left), static_cast<double>(top),
                  static_cast<double>(right - left), static_cast<double>(bottom - top));
  cairo_fill(m_cr);
}

void CairoSurface::FillSolidRect(const RECT& rect, COLORREF colour) {
  if (!m_cr) return;
  RECT area = ClipBox();
  if (!IntersectRect(&area, &area, &rect)) return;
  SetColour(colour);
  FillRect(area.left, area.top, area.right, area.bottom);
}

void CairoSurface::DrawPixels(int x, int y, int width, int height, const std::uint32_t* pixels) {
  if (!m_cr || !pixels || width <= 0 || height <= 0 || width > 4096 || height > 4096) return;
  RECT area = ClipBox();
  const RECT image{x, y, x + width, y + height};
  if (!IntersectRect(&area, &area, &image)) return;
  // Cairo wants premultiplied alpha in native-endian words.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  std::vector<unsigned char> data(static_cast<size_t>(stride) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(data.data() + static_cast<size_t>(row) * stride);
    for (int column = 0; column < width; ++column) {
      const std::uint32_t argb = pixels[static_cast<size_t>(row) * width + column];
      const std::uint32_t a = argb >> 24;
      auto premultiply = [a](std::uint32_t channel) { return (channel * a + 127) / 255; };
      out[column] = (a << 24) | (premultiply((argb >> 16) & 0xFF) << 16) |
                    (premultiply((argb >> 8) & 0xFF) << 8) | premultiply(argb & 0xFF);
    }
  }
  cairo_surface_t* source =
      cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
  cairo_save(m_cr);
  cairo_rectangle(m_cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo_clip(m_cr);
  cairo_set_source_surface(m_cr, source, x, y);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
  cairo_surface_destroy(source);
}

namespace {

// The hollow box drawn for bytes without a glyph: pixel-aligned bars, so
// it looks the same wherever it lands.
void AddBox(cairo_t* cr, long long x, long long baseline, int advance, int em) {
  const int inset = advance / 6;
  const long long left = x + inset;
  const long long right = std::max(left + 1, x + advance - inset);
  const long long bottom = baseline;
  const long long top = bottom - std::max(1, (em * 7 + 5) / 10);
  const long long bar = std::max(1, em / 12);
  auto add = [cr](long long l, long long t, long long r, long long b) {
    cairo_rectangle(cr, static_cast<double>(l), static_cast<double>(t), static_cast<double>(r - l),
                    static_cast<double>(b - t));
  };
  if (right - left <= 2 * bar || bottom - top <= 2 * bar) {
    add(left, top, right, bottom);
    return;
  }
  add(left, top, right, top + bar);
  add(left, bottom - bar, right, bottom);
  add(left, top + bar, left + bar, bottom - bar);
  add(right - bar, top + bar, right, bottom - bar);
}

}  // namespace

// Glyphs at cumulative integer advances from (left, baseline); glyphs far
// outside the clip are left out so that long lines cost little to draw.
void CairoSurface::DrawRun(const Font& font, const char* text, int count, long long left,
                           long long baseline, const RECT& clip, const std::vector<int>& marked) {
  std::vector<cairo_glyph_t> glyphs;
  size_t nextMark = 0;
  const long long margin = 2LL * font.em;  // room for overhangs of italics
  long long x = left;
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    const int advance = font.advance[byte];
    const bool visible = x + advance + margin > clip.left && x - margin < clip.right;
    if (visible && font.box[byte]) AddBox(m_cr, x, baseline, advance, font.em);
    if (visible && !font.box[byte]) {
      glyphs.push_back(
          cairo_glyph_t{font.glyph[byte], static_cast<double>(x), static_cast<double>(baseline)});
    }
    while (nextMark < marked.size() && marked[nextMark] < i) ++nextMark;
    if (visible && nextMark < marked.size() && marked[nextMark] == i) {
      cairo_rectangle(m_cr, static_cast<double>(x),
                      static_cast<double>(baseline + font.underlineTop), advance,
                      font.underlineSize);
    }
    x += advance;
  }
  cairo_fill(m_cr);  // boxes and mnemonic underlines
  if (font.scaled && !glyphs.empty()) {
    cairo_set_scaled_font(m_cr, font.scaled);
    cairo_show_glyphs(m_cr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  if (font.underline) {
    FillRect(left, baseline + font.underlineTop, x,
             baseline + font.underlineTop + font.underlineSize);
  }
  if (font.strikeOut) {
    FillRect(left, baseline + font.strikeTop, x, baseline + font.strikeTop + font.strikeSize);
  }
}

void CairoSurface::DrawText(const char* text, int count, const RECT& rect, UINT format) {
  if (!m_cr || !text || count <= 0) return;
  const Font& font = Current();
  RECT clip = ClipBox();
  if (!(format & DT_NOCLIP)) IntersectRect(&clip, &clip, &rect);
  if (IsRectEmpty(&clip)) return;

  std::vector<int> marked;
  std::string stripped;
  if (!(format & DT_NOPREFIX)) {
    stripped = text_format::StripPrefixes(text, count, &marked);
    text = stripped.data();
    count = static_cast<int>(stripped.size());
  }
  cairo_save(m_cr);
  cairo_rectangle(m_cr, clip.left, clip.top, static_cast<double>(clip.right) - clip.left,
                  static_cast<double>(clip.bottom) - clip.top);
  cairo_clip(m_cr);
  const long long left = rect.left;
  if (BkMode() == OPAQUE) {
    SetColour(RGB(255, 255, 255));
    FillRect(left, rect.top, left + TextExtent(text, count).cx,
             static_cast<long long>(rect.top) + font.ascent + font.descent);
  }
  SetColour(TextColor());
  DrawRun(font, text, count, left, static_cast<long long>(rect.top) + font.ascent, clip, marked);
  cairo_restore(m_cr);
}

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
