/*
 * Stretches one placed line by widening its gaps between words. JustifyLine reads the line into
 * clusters, finds the word starts and the spare room, and then rebuilds the pieces with a
 * LineBuilder that skips extra units at each gap.
 */
#include "engine/justify.h"

#include "engine/line_clusters.h"

using line_clusters::Cluster;
using line_clusters::LineBuilder;
using line_clusters::LineClusters;

namespace {

const CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<const CTextRun*>(array.GetAt(index));
}

// Only a one-byte ' ' counts, so a tab or a no-break space opens no gap.
bool IsBlank(const CObArray& placed, int first, const Cluster& cluster) {
  const SharedText& text = RunAt(placed, first + cluster.piece)->m_strText;
  return cluster.end == cluster.begin + 1 && text[cluster.begin] == ' ';
}

}  // namespace

// The gaps are where a word starts after blanks; trailing blanks, which a
// wrap leaves on the line, take no part:
//
//   "one two  three "  ->  one |two  |three     (two gaps, the room shared)
std::vector<CTextRun*> JustifyLine(CDC* dc, const CObArray& placed, int first, int end, int right,
                                   RunPool* pool) {
  const LineClusters line = line_clusters::ReadLine(dc, placed, first, end, SharedText());
  const std::vector<Cluster>& c = line.clusters;
  int last = static_cast<int>(c.size());
  while (last > 0 && IsBlank(placed, first, c[static_cast<size_t>(last - 1)])) --last;
  std::vector<int> wordStarts;
  long long width = 0;
  for (int k = 0; k < last; ++k) {
    width += c[static_cast<size_t>(k)].width;
    if (k > 0 && !IsBlank(placed, first, c[static_cast<size_t>(k)]) &&
        IsBlank(placed, first, c[static_cast<size_t>(k - 1)])) {
      wordStarts.push_back(k);
    }
  }
  const long long room = right - 1 - (RunAt(placed, first)->m_rect.left + width);
  const long long gaps = static_cast<long long>(wordStarts.size());
  if (gaps == 0 || room <= 0) return {};
  LineBuilder builder(placed, first, pool);
  int from = 0;
  for (long long g = 0; g < gaps; ++g) {
    const int to = wordStarts[static_cast<size_t>(g)];
    builder.Keep(c, from, to);
    // Differences of running totals lose nothing to rounding: a room of 20 over three gaps gives
    // 6, 7 and 7.
    builder.Skip(static_cast<int>(room * (g + 1) / gaps - room * g / gaps));
    from = to;
  }
  // Runs to c.size(), not `last`, so the trailing blanks are kept although their width was not
  // counted.
  builder.Keep(c, from, static_cast<int>(c.size()));
  return builder.Take();
}
