/*
 * Lays text runs out into placed pieces, line by line, as a plain model to compare the engine
 * with. LayoutLines splits each run at its first typed break, selects the run's font and passes
 * the text to LayoutRunText, which fits words, falls back to breaking between bytes and ends full
 * lines. LineState carries the position, line number and first piece of the line from run to run.
 */
#include "tests/support/reference_layout.h"

#include <algorithm>
#include <memory>

#include "engine/line_layout.h"
#include "engine/line_state.h"

namespace reference {

namespace {

using namespace line_layout;

SIZE Measure(CDC* dc, const CString& text) {
  return line_layout::Measure(dc, text, text.GetLength());
}

const char kBreak[] = "\r\n";

CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<CTextRun*>(array.GetAt(index));
}

// Cuts the run at its first break marker; the rest, if any, becomes the next run.
bool SplitAtBreak(CObArray& runs, int index) {
  CTextRun* run = RunAt(runs, index);
  const int marker = run->m_strText.Find(kBreak);
  if (marker < 0) return false;
  const CString tail = run->m_strText.Mid(marker + 2);
  // For "a\r\nb\r\nc" this run keeps "a" and a new run "b\r\nc" follows, to be split on its own
  // turn. A break at the very end adds no run, but the caller still ends the line.
  if (!tail.IsEmpty()) {
    auto copy = std::make_unique<CTextRun>(*run);
    copy->m_strText = tail;
    // The array stores a bare pointer, so the unique_ptr lets go only after the insertion; if that
    // throws, the copy is still freed.
    runs.InsertAt(index + 1, copy.get());
    copy.release();
  }
  run->m_strText = run->m_strText.Left(marker);
  return true;
}

// Trims the candidate until it ends strictly left of the right edge.
// Returns true when the whole remaining text did not fit.
bool FitCandidate(CDC* dc, const CString& remaining, int x, int right, CString& candidate) {
  candidate = remaining;
  SIZE size = Measure(dc, candidate);
  // The sum is widened so that a large x plus the width cannot overflow. Text that exactly reaches
  // the right edge does not fit here.
  if (static_cast<long long>(x) + size.cx < right) return false;
  do {
    TrimLastWord(candidate);
    size = Measure(dc, candidate);
  } while (!candidate.IsEmpty() && static_cast<long long>(x) + size.cx >= right);
  return true;
}

// The longest prefix ending at or before the right edge, and at least one byte.
CString BreakBetweenBytes(CDC* dc, const CString& remaining, int x, int right) {
  // The first byte is taken without measuring, so even a rectangle narrower than one character
  // makes progress and the caller's loop ends.
  CString candidate = remaining.Left(1);
  for (int k = 1; k < remaining.GetLength(); ++k) {
    candidate += remaining[k];
    // Touching the edge is allowed here, unlike in FitCandidate: with x 0 and right 100, a width
    // of 100 is kept.
    if (static_cast<long long>(x) + Measure(dc, candidate).cx > right) {
      return candidate.Left(candidate.GetLength() - 1);
    }
  }
  return candidate;
}

void LayoutRunText(CDC* dc, const CTextRun& run, const RECT& rect, LineState& line,
                   CObArray& placed, CObArray* links) {
  CString remaining = run.m_strText;
  while (!remaining.IsEmpty()) {
    CString candidate;
    const bool wrapped = FitCandidate(dc, remaining, line.x, rect.right, candidate);
    // Bytes are split only when the line has no piece yet; otherwise the text waits for the next
    // line and is tried there again.
    if (candidate.IsEmpty() && placed.GetSize() == line.lineStart) {
      candidate = BreakBetweenBytes(dc, remaining, line.x, rect.right);
    }
    if (!candidate.IsEmpty()) {
      PlacePiece(dc, run, candidate, Ascent(dc), line, placed, links);
      remaining = remaining.Mid(candidate.GetLength());
    }
    if (wrapped) {
      EndLine(dc, placed, rect, line);
      // Blanks at the wrap point are dropped so that the continued line does not start with them.
      remaining.TrimLeft();
      ++line.lineId;
    }
  }
}

}  // namespace

void LayoutLines(CDC* dc, CObArray& runs, CObArray& placed, const RECT& rect, CObArray* links) {
  FontSession fonts(dc);
  LineState line{rect.left, rect.top};
  // The size is read again on each pass because SplitAtBreak may insert the run to visit next.
  for (int i = 0; i < runs.GetSize(); ++i) {
    const bool broken = SplitAtBreak(runs, i);
    const CTextRun& run = *RunAt(runs, i);
    fonts.Use(run.m_style->CreateFont(dc));
    LayoutRunText(dc, run, rect, line, placed, links);
    if (broken) {
      EndLine(dc, placed, rect, line);
      ++line.lineId;
    }
  }
  // The last line may stop without a wrap or break, so its pieces still need their common
  // baseline.
  AlignBaseline(placed, line.lineAscent, line.lineStart);
}

}  // namespace reference
