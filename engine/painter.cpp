#include "engine/painter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/line_layout.h"

namespace {

CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<CTextRun*>(array.GetAt(index));
}

// The right edge of the unbroken sequence of runs sharing the line id of `first`.
int LineRightEdge(const CObArray& runs, int first) {
  const int line = RunAt(runs, first)->m_nLine;
  int last = first;
  while (last + 1 < runs.GetSize() && RunAt(runs, last + 1)->m_nLine == line) ++last;
  return RunAt(runs, last)->m_rect.right;
}

int LineShift(const CObArray& runs, int first, int rightLimit) {
  const int align = RunAt(runs, first)->m_nAlign;
  if (align == 0) return 0;
  const long long space = static_cast<long long>(rightLimit) - LineRightEdge(runs, first);
  return static_cast<int>(align == 1 ? space / 2 : space - 1);
}

// Selects fonts and text colours run after run, each only when it changes,
// and puts the context's own back at the end. Each distinct font is made
// once and kept while the paint goes on (the last sixteen used).
class PaintSession {
 public:
  explicit PaintSession(CDC* dc) : m_dc(dc) {}
  PaintSession(const PaintSession&) = delete;
  PaintSession& operator=(const PaintSession&) = delete;
  ~PaintSession() {
    if (m_savedFont) m_dc->SelectObject(m_savedFont);
    if (m_started) m_dc->SetTextColor(m_savedColour);
  }  // then the fonts go, none of them selected any more

  void Use(const CTextStyle& style) {
    if (!m_started) {
      SelectFont(style);
      m_started = true;
      m_savedColour = m_dc->SetTextColor(style.m_clrText);
    } else {
      if (!SameFont(style, m_style)) SelectFont(style);
      if (style.m_clrText != m_style.m_clrText) m_dc->SetTextColor(style.m_clrText);
    }
    m_style = style;
  }

 private:
  struct Font {
    CTextStyle style;
    std::unique_ptr<CFont> font;
  };

  void SelectFont(const CTextStyle& style) {
    CFont* replaced = m_dc->SelectObject(FontFor(style));
    if (!m_fontSelected) {
      m_fontSelected = true;
      m_savedFont = replaced;
    }
  }

  // Kept in the order of their last use, so that when the few kept are
  // full the one used longest ago goes, never the one selected.
  CFont* FontFor(const CTextStyle& style) {
    for (auto known = m_fonts.begin(); known != m_fonts.end(); ++known) {
      if (!SameFont(known->style, style)) continue;
      std::rotate(known, known + 1, m_fonts.end());
      return m_fonts.back().font.get();
    }
    std::unique_ptr<CFont> font(style.CreateFont(m_dc));
    if (m_fonts.size() == kKept) m_fonts.erase(m_fonts.begin());
    m_fonts.push_back(Font{style, std::move(font)});
    return m_fonts.back().font.get();
  }

  static constexpr size_t kKept = 16;

  CDC* m_dc;
  bool m_started = false;
  bool m_fontSelected = false;
  CFont* m_savedFont = nullptr;
  COLORREF m_savedColour = 0;
  std::vector<Font> m_fonts;
  CTextStyle m_style;  // of the selected font and colour
};

// A run's style as painted: a hovered link in the hover colour.
CTextStyle PaintedStyle(const CTextRun& run, COLORREF hoverColour, BYTE hoverUnderline) {
  CTextStyle style = *run.m_style;
  if (run.m_bHover) {
    style.m_clrText = hoverColour;
    style.m_bUnderline = hoverUnderline;
  }
  return style;
}

// The first and one past the last piece of the line that holds piece i.
RunRange LineAround(const CObArray& runs, int i) {
  const int line = RunAt(runs, i)->m_nLine;
  RunRange range{i, i + 1};
  while (range.first > 0 && RunAt(runs, range.first - 1)->m_nLine == line) --range.first;
  while (range.end < runs.GetSize() && RunAt(runs, range.end)->m_nLine == line) ++range.end;
  return range;
}

// The lowest bottom and the highest top of the line that holds piece i.
int LineBottom(const CObArray& runs, int i) {
  const RunRange line = LineAround(runs, i);
  int bottom = INT32_MIN;
  for (int k = line.first; k < line.end; ++k)
    bottom = std::max(bottom, RunAt(runs, k)->m_rect.bottom);
  return bottom;
}

int LineTop(const CObArray& runs, int i) {
  const RunRange line = LineAround(runs, i);
  int top = INT32_MAX;
  for (int k = line.first; k < line.end; ++k) top = std::min(top, RunAt(runs, k)->m_rect.top);
  return top;
}

// The first piece for which `past` holds; `past` is false for whole lines
// and then true for whole lines.
template <class Past>
int FirstPast(const CObArray& runs, Past past) {
  int low = 0, high = runs.GetSize();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (past(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace

CMarkupPainter::~CMarkupPainter() = default;

int CMarkupPainter::Layout(CDC* dc, const SharedText& markup, const CTextStyle& defaultStyle,
                           const RECT& rect, int defaultAlign) {
  m_arrRuns.SetSize(0, -1);
  m_arrLinks.SetSize(0, -1);
  m_pool.Clear();
  return LayoutMarkup(dc, markup, defaultStyle, rect, defaultAlign, m_arrRuns, m_arrLinks, &m_pool);
}

LayoutOutcome CMarkupPainter::Layout(CDC* dc, const SharedText& markup,
                                     const CTextStyle& defaultStyle, const RECT& rect,
                                     int defaultAlign, const LayoutOptions& options) {
  m_arrRuns.SetSize(0, -1);
  m_arrLinks.SetSize(0, -1);
  m_pool.Clear();
  return LayoutMarkupWith(dc, markup, defaultStyle, rect, defaultAlign, options, m_arrRuns,
                          m_arrLinks, &m_pool);
}

void CMarkupPainter::Draw(CDC* dc, COLORREF hoverColour, BYTE hoverUnderline) {
  DrawRuns(dc, m_arrRuns, hoverColour, hoverUnderline);
}

bool CMarkupPainter::HitTest(POINT point, CTextRun*& run) const {
  for (int i = 0; i < m_arrLinks.GetSize(); ++i) {
    run = RunAt(m_arrLinks, i);
    if (PtInRect(&run->m_rect, point)) return true;
  }
  return false;
}

bool CMarkupPainter::UpdateHover(CTextRun* hot, RECT& changed) {
  std::vector<RECT> rectangles;
  if (!UpdateHover(hot, rectangles)) return false;
  for (const RECT& rectangle : rectangles) UnionRect(&changed, &changed, &rectangle);
  return true;
}

bool CMarkupPainter::UpdateHover(CTextRun* hot, std::vector<RECT>& changed) {
  bool anyChanged = false;
  for (int i = 0; i < m_arrLinks.GetSize(); ++i) {
    CTextRun* run = RunAt(m_arrLinks, i);
    const bool shouldHover = run == hot;
    if (shouldHover == (run->m_bHover != 0)) continue;
    run->m_bHover = shouldHover ? 1 : 0;
    changed.push_back(run->m_rect);
    anyChanged = true;
  }
  return anyChanged;
}

int LayoutMarkup(CDC* dc, const SharedText& markup, const CTextStyle& defaultStyle,
                 const RECT& rect, int defaultAlign, CObArray& placed, CObArray& links,
                 RunPool* pool) {
  return LayoutMarkupWith(dc, markup, defaultStyle, rect, defaultAlign, LayoutOptions(), placed,
                          links, pool)
      .bottom;
}

void AlignLines(CObArray& runs, int dy, int rightLimit) {
  int previousLine = -1;
  int dx = 0;
  for (int i = 0; i < runs.GetSize(); ++i) {
    CTextRun* run = RunAt(runs, i);
    if (run->m_nLine != previousLine) {
      previousLine = run->m_nLine;
      dx = LineShift(runs, i, rightLimit);
    }
    OffsetRect(&run->m_rect, dx, dy);
  }
}

RunRange RunsInRows(const CObArray& runs, int top, int bottom) {
  const int first = FirstPast(runs, [&](int i) { return LineBottom(runs, i) > top; });
  const int end = FirstPast(runs, [&](int i) { return LineTop(runs, i) >= bottom; });
  return RunRange{first, std::max(first, end)};
}

void DrawRuns(CDC* dc, CObArray& runs, COLORREF hoverColour, BYTE hoverUnderline) {
  dc->SetBkMode(TRANSPARENT);
  if (runs.GetSize() == 0) return;
  RECT clip;
  dc->GetClipBox(&clip);
  const RunRange visible = RunsInRows(runs, clip.top, clip.bottom);
  const TextBatch batch(dc);  // the surface may gather the pieces' text into few calls
  PaintSession session(dc);
  const CTextRun* previous = nullptr;
  for (int i = visible.first; i < visible.end; ++i) {
    CTextRun* run = RunAt(runs, i);
    // Runs of one style share its object: only a change can change the font.
    if (!previous || !run->m_style.SameAs(previous->m_style) ||
        run->m_bHover != previous->m_bHover) {
      session.Use(PaintedStyle(*run, hoverColour, hoverUnderline));
    }
    RECT rect = run->m_rect;
    dc->DrawText(run->m_strText.Bytes(), run->m_strText.GetLength(), &rect,
                 DT_SINGLELINE | DT_NOPREFIX);
    previous = run;
  }
}
