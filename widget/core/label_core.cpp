// core (no GTK, GLib or cairo): the label's markup, layout, sizes, hit tests,
// hover and painting.
//
// Sections: markup and resolution; layout and sizes; hit tests and character
// boxes; hover and paint.
#include "widget/core/label_core.h"

#include <algorithm>

#include "control/launcher.h"
#include "engine/line_breaks.h"
#include "platform/draw/text_codec.h"
#include "platform/text/text_boundaries.h"

namespace tessello_widget {

namespace {

const CTextRun* RunAt(const CObArray& runs, int index) {
  return static_cast<const CTextRun*>(runs.GetAt(index));
}

// Widths far beyond any screen: nothing wraps but forced breaks.
constexpr int kUnboundedWidth = 1 << 22;
constexpr size_t kHeightCacheSize = 64;

}  // namespace

LabelCore::LabelCore() = default;

LabelCore::~LabelCore() = default;

// ---- markup and resolution

void LabelCore::SetMarkup(const std::string& utf8) {
  m_markup = CString(TextFromUtf8(utf8));
  m_markupUtf8 = TextToUtf8(m_markup.str());
  m_text.Parse(m_markup, m_style);
  m_focusLink = -1;
  m_pressedLink = -1;
  Invalidate();
}

std::string LabelCore::PlainUtf8() const { return m_text.Utf8(0, m_text.Length()); }

std::string LabelCore::LinkTargetUtf8(int link) const {
  return TextToUtf8(LaunchTarget(m_text.Links()[static_cast<size_t>(link)].href).str());
}

void LabelCore::SetTextColour(COLORREF colour) {
  if (colour == m_style.m_clrText) return;
  m_style.m_clrText = colour;
  m_text.Parse(m_markup, m_style);
  Invalidate();
}

void LabelCore::SetDpi(int dpi) {
  if (dpi == m_dpi && m_measureDc) return;
  m_dpi = dpi;
  m_measureDc.reset();
  m_measureSurface.reset();
  m_paintSurface.reset();
  Invalidate();
}

void LabelCore::Invalidate() {
  m_laidOut = false;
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
int LabelCore::LayoutAt(CMarkupPainter& painter, int width) {
  const RECT rect{kMargin, kMargin, width - kMargin, kMargin};
  return painter.Layout(MeasureDc(), m_markup, m_style, rect, 0);
}

void LabelCore::EnsureLayout() {
  const SIZE size = AllocatedSize();
  const int width = size.cx;
  const int height = size.cy;
  if (!m_laidOut || width != m_layoutWidth) {
    m_layoutBottom = LayoutAt(m_painter, width);
    m_layoutWidth = width;
    m_pieces = m_text.MapPieces(m_painter.m_arrRuns);
    m_hot = nullptr;
    m_shift = 0;
    m_laidOut = true;
  }
  // As the painter centres in a rectangle as tall as the allocation less
  // the margins, measured from the top of the layout rectangle.
  const int inner = height - 2 * kMargin;
  const int shift = m_layoutBottom > 0 && m_layoutBottom < inner ? (inner - m_layoutBottom) / 2 : 0;
  if (shift != m_shift) {
    for (int i = 0; i < m_painter.m_arrRuns.GetSize(); ++i) {
      OffsetRect(&static_cast<CTextRun*>(m_painter.m_arrRuns.GetAt(i))->m_rect, 0, shift - m_shift);
    }
    m_shift = shift;
  }
}

std::vector<int> LabelCore::LineStarts() {
  EnsureLayout();
  return m_text.LineStarts(m_painter.m_arrRuns, m_pieces);
}

int LabelCore::HeightForWidth(int width) {
  auto known = m_heights.find(width);
  if (known != m_heights.end()) return known->second;
  int bottom;
  if (m_laidOut && width == m_layoutWidth) {
    bottom = m_layoutBottom;
  } else {
    CMarkupPainter scratch;
    bottom = LayoutAt(scratch, width);
  }
  const int height = std::max(bottom, kMargin) + kMargin;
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

// Line layout keeps a line only when it ends strictly left of the right
// edge, hence one pixel more than the text.
void LabelCore::Widths(int* minimum, int* natural) {
  if (m_naturalWidth < 0) {
    CMarkupPainter scratch;
    LayoutAt(scratch, kUnboundedWidth);
    m_naturalWidth = WidthOfLines(scratch.m_arrRuns) + 2 * kMargin + 1;
    m_minimumWidth =
        std::min(m_naturalWidth, m_text.WidestUnbreakable(MeasureDc()) + 2 * kMargin + 1);
  }
  *minimum = m_minimumWidth;
  *natural = m_naturalWidth;
}

// ---- hit tests and character boxes

int LabelCore::LinkAtPoint(int x, int y, CTextRun** hit) {
  EnsureLayout();
  CTextRun* run = nullptr;
  if (!m_painter.HitTest(POINT{x, y}, run)) return -1;
  if (hit) *hit = run;
  for (int i = 0; i < m_painter.m_arrRuns.GetSize(); ++i) {
    if (m_painter.m_arrRuns.GetAt(i) == run) return m_pieces[static_cast<size_t>(i)].link;
  }
  return -1;
}

std::vector<RECT> LabelCore::LinkRectangles(int link) {
  EnsureLayout();
  std::vector<RECT> rectangles;
  if (link < 0) return rectangles;
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    if (m_pieces[i].link == link)
      rectangles.push_back(RunAt(m_painter.m_arrRuns, static_cast<int>(i))->m_rect);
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
  const std::string& text = run.m_strText.str();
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
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    const int start = m_pieces[i].start;
    if (start < 0 || start > offset) continue;
    if (before < 0 || start >= m_pieces[static_cast<size_t>(before)].start)
      before = static_cast<int>(i);
  }
  if (before < 0) {
    *box = RECT{kMargin, kMargin + m_shift, kMargin, kMargin + m_shift};
    return true;
  }
  const CTextRun& run = *RunAt(m_painter.m_arrRuns, before);
  // Within a piece, bytes of the plain text are the piece's own.
  const int index =
      m_text.ByteOf(offset) - m_text.ByteOf(m_pieces[static_cast<size_t>(before)].start);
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
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    const CTextRun& run = *RunAt(m_painter.m_arrRuns, static_cast<int>(i));
    if (m_pieces[i].start < 0 || !PtInRect(&run.m_rect, point)) continue;
    const ClusterEdges edges = EdgesOf(MeasureDc(), run);
    const int first = m_text.ByteOf(m_pieces[i].start);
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

// ---- hover and paint

bool LabelCore::TrackPointer(bool inside, int x, int y, RECT* changed) {
  EnsureLayout();
  CTextRun* run = nullptr;
  const int link = inside ? LinkAtPoint(x, y, &run) : -1;
  CTextRun* hot = link >= 0 ? run : nullptr;
  *changed = RECT{0, 0, 0, 0};
  const bool repaint = m_painter.UpdateHover(hot, *changed);
  m_hot = hot;
  return repaint;
}

void LabelCore::Paint(cairo_t* context, int width, int height, const RECT* clip, COLORREF hover,
                      bool hoverUnderline) {
  if (!m_paintSurface) {
    m_paintSurface = std::make_unique<CairoSurface>(context, width, height, m_dpi);
  } else {
    m_paintSurface->Rebind(context, width, height);
  }
  // Only the area being repainted, so a hover change costs little.
  if (clip) m_paintSurface->SetDeviceClip(clip);
  {
    CDC dc(m_paintSurface.get());
    m_painter.Draw(&dc, hover, hoverUnderline ? 1 : 0);
  }
  m_paintSurface->SetDeviceClip(nullptr);
  m_paintSurface->Rebind(nullptr, 0, 0);  // the context is the toolkit's, only lent for this paint
}

}  // namespace tessello_widget
