// CairoSurface's drawing operations over the realised fonts: measuring,
// filling, clipping and drawing text. Must not call fontconfig, FreeType or
// HarfBuzz (cairo_fonts and cairo_text do), nor depend on the output formats
// (SVG, PDF, PNG), which cairo_outputs.cpp makes.
#include "platform/draw/surface_cairo.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/rect.h"
#include "platform/core/utf8.h"
#include "platform/draw/cairo_fonts.h"
#include "platform/draw/cairo_text.h"
#include "platform/draw/glyph_images.h"
#include "platform/draw/glyph_paint.h"

namespace {

// One layout kept for the thread's measuring and drawing, so that its
// tables are not allocated per call.
cairo_text::Layout& Scratch() {
  thread_local cairo_text::Layout layout;
  return layout;
}

bool NeedsClusters(const char* text, int count) {
  return IsUtf8CodePage() && utf8::HasNonAscii(text, static_cast<size_t>(count));
}

}  // namespace

std::string CairoSurface::MatchedFamily() { return Current().match->family; }

int CairoSurface::DeviceCaps(int index) const {
  return StandardDeviceCaps(index, m_width, m_height, m_dpi);
}

void CairoSurface::OnFontSelected(const LogFont& /*request*/) { m_current = nullptr; }

CairoSurface::Font& CairoSurface::Current() {
  if (!m_current) {
    m_current = &m_fonts->Get(SelectedFont(), SelectedRequest(), m_dpi);
    if (!m_current->tablesBuilt) cairo_fonts::BuildTables(*m_current);
  }
  return *m_current;
}

SIZE CairoSurface::TextExtent(const char* text, int count) {
  Font& font = Current();
  // The bytes' sum, and whether any was not ASCII, in one pass: that is all
  // ASCII text needs in either code page.
  long long width = 0;
  unsigned char bits = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    width += font.advance[byte];
    bits |= byte;
  }
  if (!utf8::IsAscii(bits) && IsUtf8CodePage()) {
    cairo_text::LayOut(font, text, count, cairo_text::Glyphs::Skip, Scratch());
    width = Scratch().width;
  }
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

bool CairoSurface::ClusterAdvances(const char* text, int count, int* advances) {
  if (count <= 0) return true;
  Font& font = Current();
  if (!NeedsClusters(text, count)) {
    for (int i = 0; i < count; ++i) advances[i] = font.advance[static_cast<unsigned char>(text[i])];
    return true;
  }
  return cairo_text::Measure(font, text, count, Scratch(), advances);
}

bool CairoSurface::ClusterAdvancesAndBreaks(const char* text, int count,
                                            const text_boundaries::AsciiLetters& letters,
                                            int* advances, std::vector<unsigned char>& starts,
                                            std::vector<unsigned char>& breaks) {
  if (!NeedsClusters(text, count)) {
    return Surface::ClusterAdvancesAndBreaks(text, count, letters, advances, starts, breaks);
  }
  return cairo_text::MeasureAndSegment(Current(), text, count, letters, Scratch(), advances, starts,
                                       breaks);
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
  ShowWaiting();
  RECT area = ClipBox();
  if (!IntersectRect(&area, &area, &rect)) return;
  SetColour(colour);
  FillRect(area.left, area.top, area.right, area.bottom);
}

void CairoSurface::DrawPixels(int x, int y, int width, int height, const std::uint32_t* pixels) {
  if (!m_cr || !pixels || width <= 0 || height <= 0 || width > 4096 || height > 4096) return;
  ShowWaiting();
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

// The layout's glyphs from (left, baseline), each run of one font in one
// call; glyphs far outside the clip are left out so that long lines cost
// little to draw.
void CairoSurface::DrawRun(Font& font, const cairo_text::Layout& layout, long long left,
                           long long baseline, const RECT& clip, const std::vector<int>& marked) {
  const long long margin = 2LL * font.em;  // room for overhangs of italics
  auto visible = [&](double x, double advance) {
    return x + advance + margin > clip.left && x - margin < clip.right;
  };
  size_t nextMark = 0;
  long long x = left;
  for (size_t i = 0; i < layout.advances.size(); ++i) {
    const int advance = layout.advances[i];
    const bool shown = visible(static_cast<double>(x), advance);
    if (shown && layout.boxes[i]) AddBox(m_cr, x, baseline, advance, font.em);
    while (nextMark < marked.size() && marked[nextMark] < static_cast<int>(i)) ++nextMark;
    if (shown && nextMark < marked.size() && marked[nextMark] == static_cast<int>(i)) {
      cairo_rectangle(m_cr, static_cast<double>(x),
                      static_cast<double>(baseline + font.underlineTop), advance,
                      font.underlineSize);
    }
    x += advance;
  }
  cairo_fill(m_cr);  // boxes and mnemonic underlines
  std::vector<cairo_glyph_t> glyphs;
  for (size_t i = 0; i < layout.glyphs.size();) {
    const int slot = layout.glyphs[i].slot;
    glyphs.clear();
    for (; i < layout.glyphs.size() && layout.glyphs[i].slot == slot; ++i) {
      const cairo_text::Glyph& glyph = layout.glyphs[i];
      const double at = static_cast<double>(left) + glyph.x;
      if (visible(at, glyph.advance)) {
        glyphs.push_back(cairo_glyph_t{glyph.id, at, static_cast<double>(baseline) + glyph.y});
      }
    }
    cairo_scaled_font_t* scaled = cairo_fonts::ScaledFont(font, slot);
    if (scaled && !glyphs.empty()) {
      cairo_set_scaled_font(m_cr, scaled);
      cairo_show_glyphs(m_cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
  }
  if (font.underline) {
    FillRect(left, baseline + font.underlineTop, x,
             baseline + font.underlineTop + font.underlineSize);
  }
  if (font.strikeOut) {
    FillRect(left, baseline + font.strikeTop, x, baseline + font.strikeTop + font.strikeSize);
  }
}

// --- text batches ---

namespace {

glyph_paint::Box BoxOf(const RECT& rect) {
  return glyph_paint::Box{rect.left, rect.top, rect.right, rect.bottom};
}

// The glyphs of text from (x, baseline) whose ink reaches into the clip, and
// the pen's end in x; false when a byte draws as the box. Sets cut when the
// clip cuts a glyph's ink, which only drawing under the clip, or painting
// our own glyph images within it, gets right.

bool ClipGlyphs(const cairo_fonts::Font& font, const char* text, int count, long long baseline,
                const RECT& clip, long long& x, std::vector<cairo_glyph_t>& glyphs, bool& cut) {
  glyphs.clear();
  cut = false;
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (font.box[byte]) return false;
    const cairo_fonts::InkBox& ink = font.ink[byte];
    const long long left = x + ink.left, right = x + ink.right;
    const long long top = baseline + ink.top, bottom = baseline + ink.bottom;
    const bool inked = right > left && bottom > top;
    const bool outside =
        right <= clip.left || left >= clip.right || bottom <= clip.top || top >= clip.bottom;
    if (inked && !outside) {
      cut = cut || left < clip.left || right > clip.right || top < clip.top || bottom > clip.bottom;
      glyphs.push_back(
          cairo_glyph_t{font.glyph[byte], static_cast<double>(x), static_cast<double>(baseline)});
    }
    x += font.advance[byte];
  }
  return true;
}

// The rows [top, bottom) of a decoration line from left to right.
struct Rows {
  long long left, right, top, bottom;
};

}  // namespace

// Per font and colour, the glyphs and the lines (underline, strike-out) of
// the waiting pieces, in the order they came; and the clips of those pieces.
struct CairoSurface::Waiting {
  struct Group {
    cairo_scaled_font_t* font;
    glyph_images::FontImages* images;
    COLORREF colour;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<glyph_paint::Cut> cuts;  // pieces whose clip cuts glyphs
    std::vector<RECT> lines;

    // The line within the clip, as drawing under the clip would fill it.
    void AddLine(const Rows& rows, const RECT& clip) {
      auto within = [](long long value, LONG low, LONG high) {
        return static_cast<LONG>(std::clamp<long long>(value, low, high));
      };
      const RECT line{
          within(rows.left, clip.left, clip.right), within(rows.top, clip.top, clip.bottom),
          within(rows.right, clip.left, clip.right), within(rows.bottom, clip.top, clip.bottom)};
      if (!IsRectEmpty(&line)) lines.push_back(line);
    }

    // The font's underline and strike-out of a piece from left to right.
    void AddLines(const cairo_fonts::Font& style, long long left, long long right,
                  long long baseline, const RECT& clip) {
      if (style.underline) {
        AddLine(Rows{left, right, baseline + style.underlineTop,
                     baseline + style.underlineTop + style.underlineSize},
                clip);
      }
      if (style.strikeOut) {
        AddLine(Rows{left, right, baseline + style.strikeTop,
                     baseline + style.strikeTop + style.strikeSize},
                clip);
      }
    }

    // Through cairo, where our own painting declines: the glyphs of whole
    // pieces in one call, as before, and each cut piece under its clip, as
    // drawing it at once would.
    void ShowThroughCairo(cairo_t* cr, std::vector<cairo_glyph_t>& uncut) const {
      cairo_set_scaled_font(cr, font);
      uncut.clear();
      int next = 0;
      for (const glyph_paint::Cut& cut : cuts) {
        uncut.insert(uncut.end(), glyphs.begin() + next, glyphs.begin() + cut.first);
        next = cut.first + cut.count;
      }
      uncut.insert(uncut.end(), glyphs.begin() + next, glyphs.end());
      if (!uncut.empty()) cairo_show_glyphs(cr, uncut.data(), static_cast<int>(uncut.size()));
      for (const glyph_paint::Cut& cut : cuts) {
        cairo_save(cr);
        cairo_rectangle(cr, cut.clip.left, cut.clip.top, cut.clip.right - cut.clip.left,
                        cut.clip.bottom - cut.clip.top);
        cairo_clip(cr);
        cairo_show_glyphs(cr, glyphs.data() + cut.first, cut.count);
        cairo_restore(cr);
      }
    }
  };
  std::vector<Group> groups;
  size_t used = 0;  // groups[0..used) hold text; the rest keep their memory
  std::vector<RECT> clips;
  LONG bottom = 0;     // the lowest of the clips
  bool image = false;  // the batch draws on whole pixels of an image
  // Its pixels, when we can paint glyphs onto them as cairo would.
  std::unique_ptr<glyph_paint::Target> target;
  glyph_images::Cache images;
  std::vector<cairo_glyph_t> piece;  // the glyphs of the piece being deferred
  std::vector<cairo_glyph_t> whole;  // the glyphs of whole pieces shown through cairo

  Waiting() = default;
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;
  ~Waiting() { Clear(); }

  // Each group holds its font: the cache may let go of it while text waits.
  Group& GroupFor(cairo_scaled_font_t* font, COLORREF colour) {
    for (size_t i = 0; i < used; ++i) {
      if (groups[i].font == font && groups[i].colour == colour) return groups[i];
    }
    if (used == groups.size()) groups.emplace_back();
    Group& group = groups[used++];
    group.font = cairo_scaled_font_reference(font);
    group.images = &images.For(font);
    group.colour = colour;
    return group;
  }

  void Clear() {
    for (size_t i = 0; i < used; ++i) {
      cairo_scaled_font_destroy(groups[i].font);
      groups[i].glyphs.clear();
      groups[i].cuts.clear();
      groups[i].lines.clear();
    }
    used = 0;
    clips.clear();
  }

  size_t Index(const Group& group) const { return static_cast<size_t>(&group - groups.data()); }

  void AddClip(const RECT& clip) {
    bottom = clips.empty() ? clip.bottom : std::max(bottom, clip.bottom);
    clips.push_back(clip);
  }

  bool Meets(const RECT& clip) const {
    RECT common;
    return std::any_of(clips.begin(), clips.end(),
                       [&](const RECT& other) { return IntersectRect(&common, &other, &clip); });
  }
};

void CairoSurface::DrawText(const char* text, int count, const RECT& rect, UINT format) {
  if (!m_cr || !text || count <= 0) return;
  Font& font = Current();
  RECT clip = ClipBox();
  if (!(format & DT_NOCLIP)) IntersectRect(&clip, &clip, &rect);
  if (IsRectEmpty(&clip)) return;
  if (m_batches > 0) {
    if (Defer(font, text, count, rect, clip, format)) return;
    if (m_waiting->Meets(clip)) ShowWaiting();
  }
  DrawNow(font, text, count, rect, clip, format);
}

void CairoSurface::DrawNow(Font& font, const char* text, int count, const RECT& rect,
                           const RECT& clip, UINT format) {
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
  cairo_text::Layout& layout = Scratch();
  cairo_text::LayOut(font, text, count, cairo_text::Glyphs::Place, layout);
  const long long left = rect.left;
  if (BkMode() == OPAQUE) {
    SetColour(RGB(255, 255, 255));
    FillRect(left, rect.top, left + std::min<long long>(layout.width, INT32_MAX),
             static_cast<long long>(rect.top) + font.ascent + font.descent);
  }
  SetColour(TextColor());
  DrawRun(font, layout, left, static_cast<long long>(rect.top) + font.ascent, clip, marked);
  cairo_restore(m_cr);
}

void CairoSurface::WaitingDeleter::operator()(Waiting* waiting) const { delete waiting; }

void CairoSurface::BeginTextBatch() {
  if (!m_waiting) m_waiting.reset(new Waiting);
  if (m_batches++ == 0) AimBatch();
}

void CairoSurface::EndTextBatch() {
  if (m_batches == 0) return;
  if (--m_batches == 0) {
    ShowWaiting();
    m_waiting->target.reset();  // lets go of the image
  }
}

// Gathering changes no pixel only on whole pixels of an image (the glyphs'
// pixels are those their ink boxes promise and a piece's clip is
// pixel-aligned); SVG, PDF and other targets, scaled or shifted by
// fractions, keep each piece's own clip and calls.
void CairoSurface::AimBatch() {
  Waiting& waiting = *m_waiting;
  waiting.image = m_cr && glyph_paint::WholePixelsOfAnImage(m_cr);
  waiting.target.reset(waiting.image ? new glyph_paint::Target(m_cr) : nullptr);
  if (waiting.target && !waiting.target->Valid()) waiting.target.reset();
}

void CairoSurface::ShowWaiting() {
  if (!m_cr || !m_waiting || m_waiting->clips.empty()) return;
  Waiting& waiting = *m_waiting;
  cairo_save(m_cr);
  for (size_t i = 0; i < waiting.used; ++i) {
    Waiting::Group& group = waiting.groups[i];
    SetColour(group.colour);
    const int count = static_cast<int>(group.glyphs.size());
    const bool shown = count == 0 || (waiting.target &&
                                      waiting.target->Show(*group.images, group.colour,
                                                           group.glyphs.data(), count, group.cuts));
    if (!shown) group.ShowThroughCairo(m_cr, waiting.whole);
    for (const RECT& line : group.lines) {
      cairo_rectangle(m_cr, line.left, line.top, static_cast<double>(line.right) - line.left,
                      static_cast<double>(line.bottom) - line.top);
    }
    if (!group.lines.empty()) cairo_fill(m_cr);
  }
  cairo_restore(m_cr);
  waiting.Clear();
  waiting.images.Trim();
}

// Takes the piece into the batch when every glyph's ink lies inside its clip
// or wholly outside it (then it shows nothing), or the batch paints our own
// glyph images, which it cuts to the clip; and it needs no box, mnemonic or
// background. False leaves it to be drawn at once.
bool CairoSurface::Defer(Font& font, const char* text, int count, const RECT& rect,
                         const RECT& clip, UINT format) {
  if (!m_waiting->image || BkMode() != TRANSPARENT || !font.scaled) return false;
  if (!(format & DT_NOPREFIX) && std::memchr(text, '&', static_cast<size_t>(count))) return false;
  if (NeedsClusters(text, count)) return DeferClusters(font, text, count, rect, clip);
  Waiting& waiting = *m_waiting;
  const long long baseline = static_cast<long long>(rect.top) + font.ascent;
  long long end = rect.left;
  bool cut = false;
  if (!ClipGlyphs(font, text, count, baseline, clip, end, waiting.piece, cut)) return false;
  if (cut && !waiting.target) return false;
  WaitFor(clip);
  Waiting::Group& group = waiting.GroupFor(font.scaled, TextColor());
  if (cut) {
    group.cuts.push_back(glyph_paint::Cut{static_cast<int>(group.glyphs.size()),
                                          static_cast<int>(waiting.piece.size()), BoxOf(clip)});
  }
  group.glyphs.insert(group.glyphs.end(), waiting.piece.begin(), waiting.piece.end());
  group.AddLines(font, rect.left, end, baseline, clip);
  waiting.AddClip(clip);
  return true;
}

// Text with clusters waits too when the batch paints our own glyph images:
// its layout's glyphs join the groups of their slots' fonts, each run of one
// slot cut to the clip, as drawing the piece at once would cut it. Not when
// a cluster draws as the box, or RunsApart finds otherwise.
bool CairoSurface::DeferClusters(Font& font, const char* text, int count, const RECT& rect,
                                 const RECT& clip) {
  Waiting& waiting = *m_waiting;
  if (!waiting.target) return false;
  cairo_text::Layout& layout = Scratch();
  cairo_text::LayOut(font, text, count, cairo_text::Glyphs::Place, layout);
  if (std::find(layout.boxes.begin(), layout.boxes.end(), 1) != layout.boxes.end()) return false;
  const long long baseline = static_cast<long long>(rect.top) + font.ascent;
  if (!RunsApart(font, layout, rect.left, baseline)) return false;
  WaitFor(clip);
  // The line goes with the last of the piece's groups, which shows after the others.
  size_t last = waiting.Index(waiting.GroupFor(font.scaled, TextColor()));
  const std::vector<cairo_text::Glyph>& glyphs = layout.glyphs;
  for (size_t i = 0; i < glyphs.size();) {
    const int slot = glyphs[i].slot;
    Waiting::Group& group = waiting.GroupFor(cairo_fonts::ScaledFont(font, slot), TextColor());
    const size_t first = group.glyphs.size();
    for (; i < glyphs.size() && glyphs[i].slot == slot; ++i) {
      group.glyphs.push_back(cairo_glyph_t{glyphs[i].id,
                                           static_cast<double>(rect.left) + glyphs[i].x,
                                           static_cast<double>(baseline) + glyphs[i].y});
    }
    group.cuts.push_back(glyph_paint::Cut{
        static_cast<int>(first), static_cast<int>(group.glyphs.size() - first), BoxOf(clip)});
    last = std::max(last, waiting.Index(group));
  }
  waiting.groups[last].AddLines(font, rect.left, rect.left + layout.width, baseline, clip);
  waiting.AddClip(clip);
  return true;
}

// Whether each glyph is plain coverage (a colour font's are drawn by cairo's
// own rules, so its text is drawn at once) and no pixel is covered by two
// runs of different slots: drawn at once, each run is a call of its own,
// after the one before, which one sum per font cannot give.
bool CairoSurface::RunsApart(Font& font, const cairo_text::Layout& layout, long long left,
                             long long baseline) {
  glyph_paint::Box before = glyph_paint::kNoBox, run = glyph_paint::kNoBox;
  glyph_images::FontImages* images = nullptr;
  int slot = -1;
  for (const cairo_text::Glyph& glyph : layout.glyphs) {
    if (glyph.slot != slot) {
      slot = glyph.slot;
      cairo_scaled_font_t* scaled = cairo_fonts::ScaledFont(font, slot);
      if (!scaled) return false;
      images = &m_waiting->images.For(scaled);
      before = before.Joined(run);
      run = glyph_paint::kNoBox;
    }
    const glyph_images::Image& image = images->Get(glyph.id);
    if (!image.coverage) return false;
    if (image.width == 0) continue;
    const glyph_paint::Box reach = glyph_paint::Reach(image, static_cast<double>(left) + glyph.x,
                                                      static_cast<double>(baseline) + glyph.y);
    if (!reach.Within(before).Empty()) return false;
    run = run.Joined(reach);
  }
  return true;
}

// A new line, or a clip that meets a waiting one, shows what waits first.
void CairoSurface::WaitFor(const RECT& clip) {
  Waiting& waiting = *m_waiting;
  if (!waiting.clips.empty() && (clip.top >= waiting.bottom || waiting.Meets(clip))) ShowWaiting();
}
