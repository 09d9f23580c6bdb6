#include "engine/painter.h"

#include <memory>

#include "engine/line_layout.h"
#include "engine/tokenizer.h"

namespace {

CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<CTextRun*>(array.GetAt(index));
}

// Deletes the tokenizer's runs however the layout ends.
struct RunListOwner {
  CObArray runs;
  ~RunListOwner() { ClearObArray(runs); }
};

int LowestBottom(const CObArray& runs) {
  int lowest = 0;
  for (int i = 0; i < runs.GetSize(); ++i) {
    if (RunAt(runs, i)->m_rect.bottom > lowest) lowest = RunAt(runs, i)->m_rect.bottom;
  }
  return lowest;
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

// Selects fonts and text colours run after run and puts the context's own back at the end.
class PaintSession {
 public:
  explicit PaintSession(CDC* dc) : m_dc(dc) {}
  PaintSession(const PaintSession&) = delete;
  PaintSession& operator=(const PaintSession&) = delete;
  ~PaintSession() {
    if (!m_started) return;
    if (m_savedFont) m_dc->SelectObject(m_savedFont);
    m_dc->SetTextColor(m_savedColour);
    delete m_current;
  }

  void Use(CFont* font, COLORREF colour) {
    CFont* previous = m_current;
    m_current = font;
    CFont* replaced = m_dc->SelectObject(font);
    if (!m_started) {
      m_started = true;
      m_savedFont = replaced;
      m_savedColour = m_dc->SetTextColor(colour);
      return;
    }
    delete previous;
    m_dc->SetTextColor(colour);
  }

 private:
  CDC* m_dc;
  bool m_started = false;
  CFont* m_savedFont = nullptr;
  COLORREF m_savedColour = 0;
  CFont* m_current = nullptr;
};

}  // namespace

CMarkupPainter::~CMarkupPainter() { ClearObArray(m_arrRuns); }

int CMarkupPainter::Layout(CDC* dc, const CString& markup, const CTextStyle& defaultStyle,
                           const RECT& rect, int defaultAlign) {
  ClearObArray(m_arrRuns);
  m_arrLinks.SetSize(0, -1);
  return LayoutMarkup(dc, markup, defaultStyle, rect, defaultAlign, m_arrRuns, m_arrLinks);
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
  bool anyChanged = false;
  for (int i = 0; i < m_arrLinks.GetSize(); ++i) {
    CTextRun* run = RunAt(m_arrLinks, i);
    const bool shouldHover = run == hot;
    if (shouldHover == (run->m_bHover != 0)) continue;
    run->m_bHover = shouldHover ? 1 : 0;
    UnionRect(&changed, &changed, &run->m_rect);
    anyChanged = true;
  }
  return anyChanged;
}

int LayoutMarkup(CDC* dc, const CString& markup, const CTextStyle& defaultStyle, const RECT& rect,
                 int defaultAlign, CObArray& placed, CObArray& links) {
  RunListOwner tokens;
  Tokenize(markup, defaultStyle, tokens.runs, defaultAlign);
  if (tokens.runs.GetSize() == 0) return 0;
  LayoutLines(dc, tokens.runs, placed, rect, &links);
  ClearObArray(tokens.runs);

  const int lowest = LowestBottom(placed);
  const long long height = static_cast<long long>(rect.bottom) - rect.top;
  const int dy = lowest < height ? static_cast<int>((height - lowest) / 2) : 0;
  AlignLines(placed, dy, rect.right);
  return static_cast<int>(std::min<long long>(static_cast<long long>(lowest) + dy, INT32_MAX));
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

void DrawRuns(CDC* dc, CObArray& runs, COLORREF hoverColour, BYTE hoverUnderline) {
  dc->SetBkMode(TRANSPARENT);
  if (runs.GetSize() == 0) return;
  PaintSession session(dc);
  for (int i = 0; i < runs.GetSize(); ++i) {
    CTextRun* run = RunAt(runs, i);
    CTextStyle style = run->m_style;
    if (run->m_bHover) {
      style.m_clrText = hoverColour;
      style.m_bUnderline = hoverUnderline;
    }
    session.Use(style.CreateFont(dc), style.m_clrText);
    RECT rect = run->m_rect;
    dc->DrawText(run->m_strText, run->m_strText.GetLength(), &rect, DT_SINGLELINE | DT_NOPREFIX);
  }
}
