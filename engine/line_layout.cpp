#include "engine/line_layout.h"

#include <algorithm>
#include <memory>

namespace {

const char kBreak[] = "\r\n";

bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

SIZE Measure(CDC* dc, const CString& text) {
  SIZE size;
  ::GetTextExtentPoint32A(dc->m_hAttribDC, text, text.GetLength(), &size);
  return size;
}

int Ascent(CDC* dc) {
  TEXTMETRICA metrics;
  ::GetTextMetricsA(dc->m_hAttribDC, &metrics);
  return metrics.tmAscent;
}

// Sums that would leave the 32-bit range saturate instead of wrapping.
LONG Add(long long a, long long b) {
  return static_cast<LONG>(std::clamp<long long>(a + b, INT32_MIN, INT32_MAX));
}

CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<CTextRun*>(array.GetAt(index));
}

// Owns the font of the run being laid out and puts the context's own font
// back when the layout ends, normally or through an exception.
class FontSession {
 public:
  explicit FontSession(CDC* dc) : m_dc(dc) {}
  FontSession(const FontSession&) = delete;
  FontSession& operator=(const FontSession&) = delete;
  ~FontSession() {
    if (m_saved) m_dc->SelectObject(m_saved);
    delete m_current;
  }

  // Selects the new font before deleting its predecessor.
  void Use(CFont* font) {
    CFont* previous = m_current;
    m_current = font;
    CFont* replaced = m_dc->SelectObject(font);
    if (!previous) {
      m_saved = replaced;
    } else {
      delete previous;
    }
  }

 private:
  CDC* m_dc;
  CFont* m_saved = nullptr;
  CFont* m_current = nullptr;
};

// Cuts the run at its first break marker; the rest, if any, becomes the next run.
bool SplitAtBreak(CObArray& runs, int index) {
  CTextRun* run = RunAt(runs, index);
  const int marker = run->m_strText.Find(kBreak);
  if (marker < 0) return false;
  const CString tail = run->m_strText.Mid(marker + 2);
  if (!tail.IsEmpty()) {
    auto copy = std::make_unique<CTextRun>(*run);
    copy->m_strText = tail;
    runs.InsertAt(index + 1, copy.get());
    copy.release();
  }
  run->m_strText = run->m_strText.Left(marker);
  return true;
}

struct LineState {
  int x;
  int y;
  int lineStart = 0;
  int lineAscent = 0;
  int lineId = 0;
};

// Trims the candidate until it ends strictly left of the right edge.
// Returns true when the whole remaining text did not fit.
bool FitCandidate(CDC* dc, const CString& remaining, int x, int right, CString& candidate) {
  candidate = remaining;
  SIZE size = Measure(dc, candidate);
  if (static_cast<long long>(x) + size.cx < right) return false;
  do {
    TrimLastWord(candidate);
    size = Measure(dc, candidate);
  } while (!candidate.IsEmpty() && static_cast<long long>(x) + size.cx >= right);
  return true;
}

// The longest prefix ending at or before the right edge, and at least one byte.
CString BreakBetweenBytes(CDC* dc, const CString& remaining, int x, int right) {
  CString candidate = remaining.Left(1);
  for (int k = 1; k < remaining.GetLength(); ++k) {
    candidate += remaining[k];
    if (static_cast<long long>(x) + Measure(dc, candidate).cx > right) {
      return candidate.Left(candidate.GetLength() - 1);
    }
  }
  return candidate;
}

void PlacePiece(CDC* dc, const CTextRun& run, const CString& text, LineState& line,
                CObArray& placed, CObArray* links) {
  const SIZE size = Measure(dc, text);
  const int ascent = Ascent(dc);
  auto piece = std::make_unique<CTextRun>(run);
  piece->m_strText = text;
  piece->m_rect = RECT{line.x, line.y, Add(line.x, size.cx), Add(line.y, size.cy)};
  piece->m_nAscent = ascent;
  piece->m_nLine = line.lineId;
  placed.SetAtGrow(placed.GetSize(), piece.get());
  CTextRun* owned = piece.release();
  if (links && !owned->m_strHref.IsEmpty()) links->SetAtGrow(links->GetSize(), owned);
  line.x = Add(line.x, size.cx);
  line.lineAscent = std::max(line.lineAscent, ascent);
}

void EndLine(CDC* dc, CObArray& placed, const RECT& rect, LineState& line) {
  AlignBaseline(placed, line.lineAscent, line.lineStart);
  line.lineAscent = 0;
  NextLine(dc, placed, line.lineStart, line.y, line.lineId);
  line.x = rect.left;
}

void LayoutRunText(CDC* dc, const CTextRun& run, const RECT& rect, LineState& line,
                   CObArray& placed, CObArray* links) {
  CString remaining = run.m_strText;
  while (!remaining.IsEmpty()) {
    CString candidate;
    const bool wrapped = FitCandidate(dc, remaining, line.x, rect.right, candidate);
    if (candidate.IsEmpty() && placed.GetSize() == line.lineStart) {
      candidate = BreakBetweenBytes(dc, remaining, line.x, rect.right);
    }
    if (!candidate.IsEmpty()) {
      PlacePiece(dc, run, candidate, line, placed, links);
      remaining = remaining.Mid(candidate.GetLength());
    }
    if (wrapped) {
      EndLine(dc, placed, rect, line);
      remaining.TrimLeft();
      ++line.lineId;
    }
  }
}

}  // namespace

void TrimLastWord(CString& candidate) {
  int length = candidate.GetLength();
  if (length == 0) return;
  if (!IsLetter(candidate[length - 1])) {
    candidate = candidate.Left(length - 1);
    return;
  }
  while (length > 0 && IsLetter(candidate[length - 1])) --length;
  candidate = candidate.Left(length);
}

void AlignBaseline(CObArray& placed, int lineAscent, int first) {
  for (int i = first; i < placed.GetSize(); ++i) {
    CTextRun* piece = RunAt(placed, i);
    if (piece->m_nAscent != lineAscent) {
      OffsetRect(&piece->m_rect, 0, lineAscent - piece->m_nAscent);
    }
  }
}

void NextLine(CDC* dc, CObArray& placed, int& lineStart, int& y, int lineId) {
  if (lineStart == placed.GetSize()) {
    const SIZE size = Measure(dc, " ");
    auto placeholder = std::make_unique<CTextRun>();
    placeholder->m_strText = " ";
    placeholder->m_rect = RECT{0, y, size.cx, Add(y, size.cy)};
    placeholder->m_nLine = lineId;
    placed.SetAtGrow(placed.GetSize(), placeholder.get());
    placeholder.release();
    y = Add(Add(y, size.cy), 1);
  } else {
    int lowest = y;
    for (int i = lineStart; i < placed.GetSize(); ++i) {
      lowest = std::max<int>(lowest, RunAt(placed, i)->m_rect.bottom);
    }
    y = Add(lowest, 1);
  }
  lineStart = placed.GetSize();
}

void LayoutLines(CDC* dc, CObArray& runs, CObArray& placed, const RECT& rect, CObArray* links) {
  FontSession fonts(dc);
  LineState line{rect.left, rect.top};
  for (int i = 0; i < runs.GetSize(); ++i) {
    const bool broken = SplitAtBreak(runs, i);
    const CTextRun& run = *RunAt(runs, i);
    fonts.Use(run.m_style.CreateFont(dc));
    LayoutRunText(dc, run, rect, line, placed, links);
    if (broken) {
      EndLine(dc, placed, rect, line);
      ++line.lineId;
    }
  }
  AlignBaseline(placed, line.lineAscent, line.lineStart);
}
