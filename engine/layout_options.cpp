#include "engine/layout_options.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ellipsis.h"
#include "engine/justify.h"
#include "engine/line_layout.h"
#include "engine/painter.h"
#include "engine/tokenizer.h"
#include "platform/core/code_page.h"

namespace {

CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<CTextRun*>(array.GetAt(index));
}

// A right edge no line reaches: lines that do not wrap are laid out against it.
constexpr int kUnboundedRight = INT32_MAX / 2;

int LowestBottom(const CObArray& runs) {
  int lowest = 0;
  for (int i = 0; i < runs.GetSize(); ++i) {
    if (RunAt(runs, i)->m_rect.bottom > lowest) lowest = RunAt(runs, i)->m_rect.bottom;
  }
  return lowest;
}

// One past the last piece of the line that starts at piece `first`.
int LineEnd(const CObArray& placed, int first) {
  const int line = RunAt(placed, first)->m_nLine;
  int end = first + 1;
  while (end < placed.GetSize() && RunAt(placed, end)->m_nLine == line) ++end;
  return end;
}

// Rebuilds the placed array in one pass, each line as `replace` gives it
// (as it was when it gives nothing), and the link list from it. True when
// any line changed. Pieces that go are deleted unless a pool holds them.
template <class Replace>
bool ReplaceLines(CObArray& placed, CObArray& links, RunPool* pool, Replace replace) {
  std::vector<CObject*> pieces;
  pieces.reserve(static_cast<size_t>(placed.GetSize()) + 1);
  bool changed = false;
  for (int first = 0; first < placed.GetSize();) {
    const int end = LineEnd(placed, first);
    const std::vector<CTextRun*> line = replace(first, end, end == placed.GetSize());
    if (line.empty()) {
      for (int i = first; i < end; ++i) pieces.push_back(placed.GetAt(i));
    } else {
      pieces.insert(pieces.end(), line.begin(), line.end());
      if (!pool) {
        for (int i = first; i < end; ++i) delete placed.GetAt(i);
      }
      changed = true;
    }
    first = end;
  }
  if (!changed) return false;
  placed.SetSize(0, -1);
  links.SetSize(0, -1);
  for (CObject* piece : pieces) {
    placed.Add(piece);
    if (!static_cast<CTextRun*>(piece)->m_strHref.IsEmpty()) links.Add(piece);
  }
  return true;
}

// Which cut a line gets: each one that reaches the right edge is cut, and
// the last line of a layout that left text out ends in the ellipsis. A
// line that wraps is too wide only as the limit's last line, which goes on
// with the text past the edge: its end is what is left out.
Ellipsize CutFor(const CObArray& placed, int end, bool last, int right,
                 const LayoutOptions& options, bool overflowed) {
  const bool tooWide = RunAt(placed, end - 1)->m_rect.right >= right;
  if (!tooWide) return last && overflowed ? Ellipsize::kEnd : Ellipsize::kNone;
  return options.wrapping == Wrapping::kWrap ? Ellipsize::kEnd : options.ellipsize;
}

bool CutLines(CDC* dc, CObArray& placed, CObArray& links, int right, const LayoutOptions& options,
              bool overflowed, RunPool* pool) {
  const SharedText ellipsis = EllipsisText();
  return ReplaceLines(placed, links, pool, [&](int first, int end, bool last) {
    const Ellipsize mode = CutFor(placed, end, last, right, options, overflowed);
    if (mode == Ellipsize::kNone) return std::vector<CTextRun*>();
    return CutLine(dc, placed, first, end, right, mode, ellipsis, pool);
  });
}

// Lines of justified paragraphs that a wrap ended (not a break, not the
// text's end) spread to the right edge; all of them then count as left
// aligned for the line alignment that follows. True when any line changed.
bool Justify(CDC* dc, CObArray& placed, CObArray& links, int right,
             const std::vector<int>& brokenLines, RunPool* pool) {
  return ReplaceLines(placed, links, pool, [&](int first, int end, bool last) {
    CTextRun* head = RunAt(placed, first);
    if (head->m_nAlign != kJustifiedAlign) return std::vector<CTextRun*>();
    for (int i = first; i < end; ++i) RunAt(placed, i)->m_nAlign = 0;
    const bool broken = std::binary_search(brokenLines.begin(), brokenLines.end(), head->m_nLine);
    if (last || broken) return std::vector<CTextRun*>();
    return JustifyLine(dc, placed, first, end, right, pool);
  });
}

// Adds a run to the layout, noting the id of each line that a break in it
// ends: the run is cut at its breaks, as line layout itself reads it. The
// text between the markers found here holds none, so line layout is told
// not to search it again.
void AddNotingBreaks(LineLayout& layout, const CTextRun& run, bool mayBreak,
                     std::vector<int>& brokenLines) {
  if (!mayBreak) return layout.Add(run, false);
  const SharedText& text = run.m_strText;
  int begin = 0;
  for (int marker = text.Find("\r\n"); marker >= 0; marker = text.Find("\r\n", begin)) {
    if (marker > begin) layout.Add(CTextRun(run, text.Mid(begin, marker - begin)), false);
    brokenLines.push_back(layout.CurrentLine());
    layout.Add(CTextRun(run, text.Mid(marker, 2)));
    begin = marker + 2;
  }
  if (begin == 0) {
    layout.Add(run, false);
  } else if (begin < text.GetLength()) {
    layout.Add(CTextRun(run, text.Mid(begin)), false);
  }
}

}  // namespace

SharedText EllipsisText() { return IsUtf8CodePage() ? SharedText("\xE2\x80\xA6") : "\x85"; }

// The tokenizer's runs are laid out as they come, so that they never all
// exist at once; a line limit stops both once it is reached.
LayoutOutcome LayoutMarkupWith(CDC* dc, const SharedText& markup, const CTextStyle& defaultStyle,
                               const RECT& rect, int defaultAlign, const LayoutOptions& options,
                               CObArray& placed, CObArray& links, RunPool* pool) {
  LayoutOutcome outcome;
  bool overflowed = false;
  std::vector<int> brokenLines;  // ascending
  int lowest = 0;                // of the pieces as line layout left them
  bool aligned = false;          // any run not left aligned
  {
    RECT area = rect;
    if (options.wrapping == Wrapping::kNoWrap) area.right = kUnboundedRight;
    int runs = 0;
    // Text makes a piece every 20 to 50 bytes of markup or so: room for one
    // every 16 spares the array its copies as it grows, and room that no
    // piece takes is never written. A line limit stops long before.
    if (options.lineLimit <= 0) placed.Reserve(placed.GetSize() + markup.GetLength() / 16);
    LineLayout layout(dc, placed, area, &links, pool);
    // With an ellipsis to come the last line takes up to twice the width,
    // which is enough to fill it up to the edge in all but rare cases.
    const bool cuts = options.ellipsize != Ellipsize::kNone;
    if (options.lineLimit > 0)
      layout.LimitLines(options.lineLimit, cuts ? rect.right - rect.left : 0);
    // Only justified text needs to know which lines end at a break.
    const bool justified = defaultAlign == kJustifiedAlign;
    const bool limited = options.lineLimit > 0;
    RunTokenizer tokenizer(markup, defaultStyle, defaultAlign);
    while (const CTextRun* run = tokenizer.Next()) {
      if (justified) {
        AddNotingBreaks(layout, *run, tokenizer.RunMayBreak(), brokenLines);
      } else {
        layout.Add(*run, tokenizer.RunMayBreak());
      }
      aligned |= run->m_nAlign != 0;
      ++runs;
      if (limited && layout.Overflowed()) break;
    }
    if (runs == 0) return outcome;
    layout.Finish();
    overflowed = layout.Overflowed();
    lowest = layout.LowestBottom();
  }
  bool replaced = false;  // pieces that line layout did not place
  if (options.ellipsize != Ellipsize::kNone) {
    outcome.ellipsized = CutLines(dc, placed, links, rect.right, options, overflowed, pool);
    replaced = outcome.ellipsized;
  }
  if (defaultAlign == kJustifiedAlign) {
    replaced = Justify(dc, placed, links, rect.right, brokenLines, pool) || replaced;
  }
  if (replaced) lowest = LowestBottom(placed);

  const long long height = static_cast<long long>(rect.bottom) - rect.top;
  const int dy = lowest < height ? static_cast<int>((height - lowest) / 2) : 0;
  // Left-aligned lines that stay where they are would each be moved by
  // nothing: the usual case skips a pass over every piece.
  if (dy != 0 || aligned) AlignLines(placed, dy, rect.right);
  outcome.bottom =
      static_cast<int>(std::min<long long>(static_cast<long long>(lowest) + dy, INT32_MAX));
  return outcome;
}
