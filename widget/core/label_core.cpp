// core (no GTK, GLib or cairo): the label's markup, layout, sizes, hit tests,
// hover and painting.
//
// Sections: markup and resolution; layout and sizes; hit tests and character
// boxes; hover and paint.
#include "widget/core/label_core.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "control/launcher.h"
#include "engine/line_breaks.h"
#include "platform/draw/text_codec.h"
#include "platform/text/text_boundaries.h"

namespace tessello_widget {

namespace {

const CTextRun* RunAt(const CObArray& runs, int index) {
  return static_cast<const CTextRun*>(runs.GetAt(index));
}

// Per character of the plain text: a grapheme cluster begins there.
std::vector<unsigned char> ClusterStarts(const LabelText& text) {
  const std::string& plain = text.Plain();
  std::vector<unsigned char> bytes(plain.size(), 1);
  if (line_breaks::NeedsClusters(plain.data(), static_cast<int>(plain.size()))) {
    text_boundaries::GraphemeStarts(plain.data(), static_cast<int>(plain.size()), bytes);
  }
  std::vector<unsigned char> starts(static_cast<size_t>(text.Length()));
  for (int i = 0; i < text.Length(); ++i) {
    starts[static_cast<size_t>(i)] = bytes[static_cast<size_t>(text.ByteOf(i))];
  }
  return starts;
}

// Widths far beyond any screen: nothing wraps but forced breaks.
constexpr int kUnboundedWidth = 1 << 22;
constexpr size_t kHeightCacheSize = 64;

}  // namespace

// A layout of the markup at one width, with what the label reads of it.
// PlaceText moves the runs of the current one only; the shifts stay with
// the layout, so one that becomes current again is moved from where it is.
struct LabelCore::KeptLayout {
  int width = 0;
  CMarkupPainter painter;
  int bottom = 0;
  bool ellipsized = false;
  // Known once the layout was current: a layout made only for its height
  // never needs them.
  bool mapped = false;
  std::vector<Piece> pieces;
  int textRight = 0;  // the widest line's right edge before the shifts
  int shift = 0;      // how far the text is moved down by yalign
  int shiftX = 0;     // and to the right by xalign
};

namespace {

int RightmostEdge(const CObArray& runs) {
  int right = 0;
  for (int i = 0; i < runs.GetSize(); ++i)
    right = std::max<int>(right, RunAt(runs, i)->m_rect.right);
  return right;
}

}  // namespace

LabelCore::LabelCore() = default;

LabelCore::~LabelCore() = default;

// ---- markup and resolution

void LabelCore::SetMarkup(const std::string& utf8) {
  std::string markup = TextFromUtf8(utf8);
  m_markupUtf8 = TextToUtf8(markup);
  m_markup = SharedText(std::move(markup));
  m_text.Parse(CString(m_markup), m_style);
  m_clusters = ClusterMap(ClusterStarts(m_text));
  m_focusLink = -1;
  m_pressedLink = -1;
  m_selection = Selection();
  Invalidate();
}

std::string LabelCore::PlainUtf8() const { return m_text.Utf8(0, m_text.Length()); }

std::string LabelCore::LinkTargetUtf8(int link) const {
  return TextToUtf8(LaunchTarget(m_text.Links()[static_cast<size_t>(link)].href).str());
}

void LabelCore::SetTextColour(COLORREF colour) {
  if (colour == m_style.m_clrText) return;
  m_style.m_clrText = colour;
  m_text.Parse(CString(m_markup), m_style);
  Invalidate();
}

bool LabelCore::SetOptions(const LabelOptions& options) {
  if (options == m_options) return false;
  m_options = options;
  Invalidate();
  return true;
}

bool LabelCore::Ellipsized() {
  EnsureLayout();
  return m_current->ellipsized;
}

void LabelCore::SetDpi(int dpi) {
  if (dpi == m_dpi && m_measureDc) return;
  m_dpi = dpi;
  m_measureDc.reset();
  m_measureSurface.reset();
  m_paintSurface.reset();
  Invalidate();
}

// Every kept layout is of the old markup, options or resolution.
void LabelCore::Invalidate() {
  m_current = nullptr;
  m_layouts.clear();
  m_heights.clear();
  m_minimumWidth = -1;
  m_naturalWidth = -1;
  m_hot = nullptr;
}

// ---- layout and sizes

// Measuring needs no window: a one-pixel image at the screen's resolution
// realises the same fonts, with the same advances, as the paint will.
CDC* LabelCore::MeasureDc() {
  if (!m_measureDc) {
    m_measureSurface = std::make_unique<CairoSurface>(1, 1, m_dpi);
    m_measureDc = std::make_unique<CDC>(m_measureSurface.get());
  }
  return m_measureDc.get();
}

// A rectangle without height: the painter then centres nothing, and the
// widget moves the text down itself when its allocation is taller.
LayoutOutcome LabelCore::LayoutAt(CMarkupPainter& painter, int width) {
  return LayoutAt(painter, width, EngineOptions(m_options));
}

LayoutOutcome LabelCore::LayoutAt(CMarkupPainter& painter, int width,
                                  const LayoutOptions& options) {
  const RECT rect{kMargin, kMargin, width - kMargin, kMargin};
  ++m_layoutsMade;
  return painter.Layout(MeasureDc(), m_markup, m_style, rect, DefaultAlign(m_options.justify),
                        options);
}

LabelCore::KeptLayout& LabelCore::LayoutFor(int width) {
  auto kept = std::find_if(m_layouts.begin(), m_layouts.end(),
                           [width](const auto& layout) { return layout->width == width; });
  if (kept == m_layouts.end()) {
    if (m_layouts.size() >= kKeptLayouts) {
      const auto oldest = std::find_if(m_layouts.rbegin(), m_layouts.rend(),
                                       [this](const auto& l) { return l.get() != m_current; });
      m_layouts.erase(std::next(oldest).base());
    }
    auto made = std::make_unique<KeptLayout>();
    made->width = width;
    const LayoutOutcome outcome = LayoutAt(made->painter, width);
    made->bottom = outcome.bottom;
    made->ellipsized = outcome.ellipsized;
    m_layouts.push_back(std::move(made));
    kept = m_layouts.end() - 1;
  }
  std::rotate(m_layouts.begin(), kept, kept + 1);  // now the most recently used
  return *m_layouts.front();
}

// The layout set aside keeps no hovered piece, as a new layout has none;
// the pointer's next move finds the piece under it in the new one.
void LabelCore::MakeCurrent(KeptLayout& layout) {
  RECT unhovered{0, 0, 0, 0};
  if (m_hot) m_current->painter.UpdateHover(nullptr, unhovered);
  m_hot = nullptr;
  if (!layout.mapped) {
    layout.pieces = m_text.MapPieces(layout.painter.m_arrRuns);
    layout.textRight = RightmostEdge(layout.painter.m_arrRuns);
    layout.mapped = true;
  }
  m_current = &layout;
}

void LabelCore::EnsureLayout() {
  const SIZE size = AllocatedSize();
  if (!m_current || m_current->width != size.cx) MakeCurrent(LayoutFor(size.cx));
  PlaceText(size);
}

CObArray& LabelCore::Runs() const { return m_current->painter.m_arrRuns; }

const std::vector<Piece>& LabelCore::MappedPieces() const { return m_current->pieces; }

CMarkupPainter& LabelCore::Painter() {
  EnsureLayout();
  return m_current->painter;
}

const std::vector<Piece>& LabelCore::Pieces() {
  EnsureLayout();
  return MappedPieces();
}

// yalign shares out the height the text leaves free (as the painter centres
// in a rectangle as tall as the allocation less the margins); xalign the
// room right of the text's widest line, so that lines that their alignment
// puts at the right edge stay there.
void LabelCore::PlaceText(const SIZE& allocation) {
  KeptLayout& layout = *m_current;
  CObArray& runs = layout.painter.m_arrRuns;
  const int inner = allocation.cy - 2 * kMargin;
  const int free = layout.bottom > 0 && layout.bottom < inner ? inner - layout.bottom : 0;
  const int shift = static_cast<int>(free * m_options.yalign);
  const int room = std::max(0, allocation.cx - kMargin - 1 - layout.textRight);
  const int shiftX = runs.GetSize() > 0 ? static_cast<int>(room * m_options.xalign) : 0;
  if (shift == layout.shift && shiftX == layout.shiftX) return;
  for (int i = 0; i < runs.GetSize(); ++i) {
    OffsetRect(&static_cast<CTextRun*>(runs.GetAt(i))->m_rect, shiftX - layout.shiftX,
               shift - layout.shift);
  }
  layout.shift = shift;
  layout.shiftX = shiftX;
}

std::vector<int> LabelCore::LineStarts() {
  EnsureLayout();
  return m_text.LineStarts(Runs(), MappedPieces());
}

int LabelCore::HeightForWidth(int width) {
  auto known = m_heights.find(width);
  if (known != m_heights.end()) return known->second;
  const int height = std::max(LayoutFor(width).bottom, kMargin) + kMargin;
  if (m_heights.size() >= kHeightCacheSize) m_heights.clear();
  m_heights[width] = height;
  return height;
}

int LabelCore::WidthOfLines(const CObArray& runs) const {
  int widest = 0;
  int i = 0;
  while (i < runs.GetSize()) {
    const int line = RunAt(runs, i)->m_nLine;
    int left = RunAt(runs, i)->m_rect.left;
    int right = RunAt(runs, i)->m_rect.right;
    for (++i; i < runs.GetSize() && RunAt(runs, i)->m_nLine == line; ++i) {
      left = std::min<int>(left, RunAt(runs, i)->m_rect.left);
      right = std::max<int>(right, RunAt(runs, i)->m_rect.right);
    }
    widest = std::max(widest, right - left);
  }
  return widest;
}

int LabelCore::DefaultFontWidth(const char* text) {
  CDC* dc = MeasureDc();
  std::unique_ptr<CFont> font(m_style.CreateFont(dc));
  CFont* previous = dc->SelectObject(font.get());
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(dc->m_hAttribDC, text, static_cast<int>(std::strlen(text)), &size);
  if (previous) dc->SelectObject(previous);
  return size.cx;
}

// Line layout keeps a line only when it ends strictly left of the right
// edge, hence one pixel more than the text. The natural width is that of
// the whole text, whatever the options leave out.
void LabelCore::Widths(int* minimum, int* natural) {
  if (m_naturalWidth < 0) {
    CMarkupPainter scratch;
    LayoutAt(scratch, kUnboundedWidth, LayoutOptions());
    TextWidths text{};
    text.padding = 2 * kMargin + 1;
    text.natural = WidthOfLines(scratch.m_arrRuns) + text.padding;
    text.minimum = std::min(text.natural, m_text.WidestUnbreakable(MeasureDc()) + text.padding);
    text.ellipsis = DefaultFontWidth(EllipsisText().str().c_str());
    // As wide as the wider of an average letter and a digit, rounded up.
    const int letters = DefaultFontWidth("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int digits = DefaultFontWidth("0123456789");
    text.character = std::max((letters + 51) / 52, (digits + 9) / 10);
    RequestedWidths(m_options, text, &m_minimumWidth, &m_naturalWidth);
  }
  *minimum = m_minimumWidth;
  *natural = m_naturalWidth;
}

// ---- hit tests and character boxes

int LabelCore::LinkAtPoint(int x, int y, CTextRun** hit) {
  EnsureLayout();
  CTextRun* run = nullptr;
  if (!m_current->painter.HitTest(POINT{x, y}, run)) return -1;
  if (hit) *hit = run;
  for (int i = 0; i < Runs().GetSize(); ++i) {
    if (Runs().GetAt(i) == run) return MappedPieces()[static_cast<size_t>(i)].link;
  }
  return -1;
}

std::vector<RECT> LabelCore::LinkRectangles(int link) {
  EnsureLayout();
  std::vector<RECT> rectangles;
  if (link < 0) return rectangles;
  for (size_t i = 0; i < MappedPieces().size(); ++i) {
    if (MappedPieces()[i].link == link)
      rectangles.push_back(RunAt(Runs(), static_cast<int>(i))->m_rect);
  }
  return rectangles;
}

namespace {

// The grapheme clusters of a piece from its left edge: for each byte, the
// left and right edges of the cluster that holds it, as the layout measured
// them (advances added, see Surface::ClusterAdvances).
// FIXME: a right-to-left stretch is drawn mirrored within itself; its boxes
// here still run left to right, as the surface gives advances, not places.
struct ClusterEdges {
  std::vector<int> left, right;
  std::vector<unsigned char> starts;  // per byte: a cluster begins here
};

ClusterEdges EdgesOf(CDC* dc, const CTextRun& run) {
  const std::string_view text = run.m_strText.View();
  const int size = static_cast<int>(text.size());
  ClusterEdges edges;
  std::vector<int> advances(text.size(), 0);
  std::unique_ptr<CFont> font(run.m_style->CreateFont(dc));
  CFont* previous = dc->SelectObject(font.get());
  ::GetClusterAdvances(dc->m_hAttribDC, text.data(), size, advances.data());
  if (previous) dc->SelectObject(previous);
  if (line_breaks::NeedsClusters(text.data(), size)) {
    text_boundaries::GraphemeStarts(text.data(), size, edges.starts);
  } else {
    edges.starts.assign(text.size(), 1);
  }
  edges.left.resize(text.size());
  edges.right.resize(text.size());
  int x = 0;
  for (int b = 0; b < size;) {
    int next = b + 1;
    while (next < size && !edges.starts[static_cast<size_t>(next)]) ++next;
    const int right = x + advances[static_cast<size_t>(b)];
    std::fill(edges.left.begin() + b, edges.left.begin() + next, x);
    std::fill(edges.right.begin() + b, edges.right.begin() + next, right);
    x = right;
    b = next;
  }
  return edges;
}

}  // namespace

bool LabelCore::CharacterBox(int offset, RECT* box) {
  if (offset < 0 || offset >= m_text.Length()) return false;
  EnsureLayout();
  int before = -1;  // the last painted piece that starts at or before the offset
  for (size_t i = 0; i < MappedPieces().size(); ++i) {
    const int start = MappedPieces()[i].start;
    if (start < 0 || start > offset) continue;
    if (before < 0 || start >= MappedPieces()[static_cast<size_t>(before)].start)
      before = static_cast<int>(i);
  }
  if (before < 0) {
    *box = RECT{kMargin, kMargin + m_current->shift, kMargin, kMargin + m_current->shift};
    return true;
  }
  const CTextRun& run = *RunAt(Runs(), before);
  // Within a piece, bytes of the plain text are the piece's own.
  const int index =
      m_text.ByteOf(offset) - m_text.ByteOf(MappedPieces()[static_cast<size_t>(before)].start);
  if (index >= run.m_strText.GetLength()) {
    *box = RECT{run.m_rect.right, run.m_rect.top, run.m_rect.right, run.m_rect.bottom};
    return true;
  }
  const ClusterEdges edges = EdgesOf(MeasureDc(), run);
  const size_t at = static_cast<size_t>(index);
  *box = RECT{run.m_rect.left + edges.left[at], run.m_rect.top, run.m_rect.left + edges.right[at],
              run.m_rect.bottom};
  return true;
}

int LabelCore::OffsetAtPoint(int x, int y) {
  EnsureLayout();
  const POINT point{x, y};
  for (size_t i = 0; i < MappedPieces().size(); ++i) {
    const CTextRun& run = *RunAt(Runs(), static_cast<int>(i));
    if (MappedPieces()[i].start < 0 || !PtInRect(&run.m_rect, point)) continue;
    const ClusterEdges edges = EdgesOf(MeasureDc(), run);
    const int first = m_text.ByteOf(MappedPieces()[i].start);
    int cluster = 0;  // the byte of the last cluster before the point
    for (size_t b = 0; b < edges.starts.size(); ++b) {
      if (!edges.starts[b]) continue;
      cluster = static_cast<int>(b);
      if (x < run.m_rect.left + edges.right[b]) break;
    }
    return m_text.CharacterOf(first + cluster);
  }
  return -1;
}

int LabelCore::PieceEnd(size_t piece) const {
  const CTextRun& run = *RunAt(Runs(), static_cast<int>(piece));
  return m_text.CharacterOf(m_text.ByteOf(MappedPieces()[piece].start) + run.m_strText.GetLength());
}

int LabelCore::CaretInPiece(size_t piece, int x) {
  const CTextRun& run = *RunAt(Runs(), static_cast<int>(piece));
  const ClusterEdges edges = EdgesOf(MeasureDc(), run);
  const int first = m_text.ByteOf(MappedPieces()[piece].start);
  for (size_t b = 0; b < edges.starts.size(); ++b) {
    if (!edges.starts[b]) continue;
    const int middle = run.m_rect.left + (edges.left[b] + edges.right[b]) / 2;
    if (x < middle) return m_text.CharacterOf(first + static_cast<int>(b));
  }
  return PieceEnd(piece);
}

int LabelCore::CaretAtPoint(int x, int y) {
  EnsureLayout();
  const CObArray& runs = Runs();
  // The pieces of the line at y: the first whose bottom lies below it, or the last.
  int line = -1;
  for (int i = 0; i < runs.GetSize(); ++i) {
    line = RunAt(runs, i)->m_nLine;
    if (y < RunAt(runs, i)->m_rect.bottom) break;
  }
  int caret = -1;
  for (size_t i = 0; i < MappedPieces().size(); ++i) {
    const CTextRun& run = *RunAt(runs, static_cast<int>(i));
    if (run.m_nLine != line || MappedPieces()[i].start < 0) continue;
    if (caret < 0 && x < run.m_rect.left) return MappedPieces()[i].start;
    caret = x < run.m_rect.right ? CaretInPiece(i, x) : PieceEnd(i);
    if (x < run.m_rect.right) break;
  }
  if (caret >= 0) return m_clusters.Snap(caret);
  // A line of no text (an empty line's placeholder): where its break is.
  const std::vector<int> starts = LineStarts();
  return line >= 0 && static_cast<size_t>(line) < starts.size() ? starts[static_cast<size_t>(line)]
                                                                : 0;
}

bool LabelCore::PieceSpanBox(size_t piece, int start, int end, RECT* box) {
  if (MappedPieces()[piece].start < 0) return false;
  const int from = std::max(start, MappedPieces()[piece].start);
  const int to = std::min(end, PieceEnd(piece));
  if (from >= to) return false;
  const CTextRun& run = *RunAt(Runs(), static_cast<int>(piece));
  const ClusterEdges edges = EdgesOf(MeasureDc(), run);
  const int first = m_text.ByteOf(MappedPieces()[piece].start);
  const size_t left = static_cast<size_t>(m_text.ByteOf(from) - first);
  const size_t right = static_cast<size_t>(m_text.ByteOf(to) - 1 - first);
  *box = RECT{run.m_rect.left + edges.left[left], run.m_rect.top,
              run.m_rect.left + edges.right[right], run.m_rect.bottom};
  return true;
}

std::vector<RECT> LabelCore::SpanRectangles(int start, int end) {
  EnsureLayout();
  std::vector<RECT> boxes;
  RECT box;
  for (size_t i = 0; i < MappedPieces().size() && start < end; ++i) {
    if (PieceSpanBox(i, start, end, &box)) boxes.push_back(box);
  }
  return boxes;
}

// ---- hover and paint

bool LabelCore::TrackPointer(bool inside, int x, int y, RECT* changed) {
  EnsureLayout();
  CTextRun* run = nullptr;
  const int link = inside ? LinkAtPoint(x, y, &run) : -1;
  CTextRun* hot = link >= 0 ? run : nullptr;
  *changed = RECT{0, 0, 0, 0};
  const bool repaint = m_current->painter.UpdateHover(hot, *changed);
  m_hot = hot;
  return repaint;
}

void LabelCore::Paint(cairo_t* context, int width, int height, const RECT* clip, COLORREF hover,
                      bool hoverUnderline, const SelectionColours& selected) {
  EnsureLayout();
  if (!m_paintSurface) {
    m_paintSurface = std::make_unique<CairoSurface>(context, width, height, m_dpi);
  } else {
    m_paintSurface->Rebind(context, width, height);
  }
  // Only the area being repainted, so a hover change costs little.
  if (clip) m_paintSurface->SetDeviceClip(clip);
  {
    CDC dc(m_paintSurface.get());
    m_current->painter.Draw(&dc, hover, hoverUnderline ? 1 : 0);
    if (!m_selection.Empty()) PaintSelection(dc, clip, selected);
  }
  m_paintSurface->SetDeviceClip(nullptr);
  m_paintSurface->Rebind(nullptr, 0, 0);  // the context is the toolkit's, only lent for this paint
}

// Each selected box is filled and its piece drawn again inside it in the
// selection's text colour, so a selection may end within a piece.
void LabelCore::PaintSelection(CDC& dc, const RECT* clip, const SelectionColours& selected) {
  for (size_t i = 0; i < MappedPieces().size(); ++i) {
    const CTextRun& run = *RunAt(Runs(), static_cast<int>(i));
    RECT box;
    if (clip && !IntersectRect(&box, &run.m_rect, clip)) continue;
    if (!PieceSpanBox(i, m_selection.Start(), m_selection.End(), &box)) continue;
    if (clip && !IntersectRect(&box, &box, clip)) continue;
    m_paintSurface->SetDeviceClip(&box);
    dc.FillSolidRect(&box, selected.background);
    CTextRun copy(run, run.m_strText);
    copy.m_style.Edit().m_clrText = selected.text;
    copy.m_bHover = 0;
    CObArray one;
    one.Add(&copy);
    DrawRuns(&dc, one, selected.text, 0);
    one.RemoveAll();  // the copy is this frame's
  }
  m_paintSurface->SetDeviceClip(clip);
}

}  // namespace tessello_widget
