#include "engine/layout_options.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ellipsis.h"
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

// The ellipsis step over every line: each one that reaches the right edge
// is cut, and the last line of a layout that left text out ends in the
// ellipsis. The placed array is
// rebuilt in one pass, and the link list from it.
class LineCutter {
 public:
  LineCutter(CDC* dc, const RECT& rect, const LayoutOptions& options, bool overflowed,
             RunPool* pool)
      : m_dc(dc),
        m_right(rect.right),
        m_options(options),
        m_overflowed(overflowed),
        m_pool(pool),
        m_ellipsis(EllipsisText()) {}

  bool Run(CObArray& placed, CObArray& links) {
    std::vector<CObject*> pieces;
    pieces.reserve(static_cast<size_t>(placed.GetSize()) + 1);
    for (int first = 0; first < placed.GetSize();) {
      const int end = LineEnd(placed, first);
      const bool last = end == placed.GetSize();
      const Ellipsize mode = ModeFor(placed, end, last);
      if (mode == Ellipsize::kNone) {
        for (int i = first; i < end; ++i) pieces.push_back(placed.GetAt(i));
      } else {
        for (CTextRun* piece : CutLine(m_dc, placed, first, end, m_right, mode, m_ellipsis, m_pool))
          pieces.push_back(piece);
        if (!m_pool) {
          for (int i = first; i < end; ++i) delete placed.GetAt(i);
        }
        m_cut = true;
      }
      first = end;
    }
    if (!m_cut) return false;
    Rebuild(pieces, placed, links);
    return true;
  }

 private:
  // A line that wraps is too wide only as the limit's last line, which
  // goes on with the text past the edge: its end is what is left out.
  Ellipsize ModeFor(const CObArray& placed, int end, bool last) const {
    const bool tooWide = RunAt(placed, end - 1)->m_rect.right >= m_right;
    if (!tooWide) return last && m_overflowed ? Ellipsize::kEnd : Ellipsize::kNone;
    return m_options.wrapping == Wrapping::kWrap ? Ellipsize::kEnd : m_options.ellipsize;
  }

  static void Rebuild(const std::vector<CObject*>& pieces, CObArray& placed, CObArray& links) {
    placed.SetSize(0, -1);
    links.SetSize(0, -1);
    for (CObject* piece : pieces) {
      placed.Add(piece);
      if (!static_cast<CTextRun*>(piece)->m_strHref.IsEmpty()) links.Add(piece);
    }
  }

  CDC* m_dc;
  int m_right;
  const LayoutOptions& m_options;
  bool m_overflowed;
  RunPool* m_pool;
  SharedText m_ellipsis;
  bool m_cut = false;
};

}  // namespace

SharedText EllipsisText() { return IsUtf8CodePage() ? SharedText("\xE2\x80\xA6") : "\x85"; }

// The tokenizer's runs are laid out as they come, so that they never all
// exist at once; a line limit stops both once it is reached.
LayoutOutcome LayoutMarkupWith(CDC* dc, const CString& markup, const CTextStyle& defaultStyle,
                               const RECT& rect, int defaultAlign, const LayoutOptions& options,
                               CObArray& placed, CObArray& links, RunPool* pool) {
  LayoutOutcome outcome;
  bool overflowed = false;
  {
    RECT area = rect;
    if (options.wrapping == Wrapping::kNoWrap) area.right = kUnboundedRight;
    int runs = 0;
    LineLayout layout(dc, placed, area, &links, pool);
    // With an ellipsis to come the last line takes up to twice the width,
    // which is enough to fill it up to the edge in all but rare cases.
    const bool cuts = options.ellipsize != Ellipsize::kNone;
    if (options.lineLimit > 0)
      layout.LimitLines(options.lineLimit, cuts ? rect.right - rect.left : 0);
    std::function<bool()> done;
    if (options.lineLimit > 0) done = [&] { return layout.Overflowed(); };
    TokenizeRuns(
        markup, defaultStyle, defaultAlign,
        [&](const CTextRun& run) {
          layout.Add(run);
          ++runs;
        },
        done);
    if (runs == 0) return outcome;
    layout.Finish();
    overflowed = layout.Overflowed();
  }
  if (options.ellipsize != Ellipsize::kNone) {
    outcome.ellipsized = LineCutter(dc, rect, options, overflowed, pool).Run(placed, links);
  }

  const int lowest = LowestBottom(placed);
  const long long height = static_cast<long long>(rect.bottom) - rect.top;
  const int dy = lowest < height ? static_cast<int>((height - lowest) / 2) : 0;
  AlignLines(placed, dy, rect.right);
  outcome.bottom =
      static_cast<int>(std::min<long long>(static_cast<long long>(lowest) + dy, INT32_MAX));
  return outcome;
}
