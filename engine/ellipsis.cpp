#include "engine/ellipsis.h"

#include "engine/line_clusters.h"

namespace {

using line_clusters::Cluster;
using line_clusters::LineBuilder;
using line_clusters::LineClusters;
using line_clusters::ReadLine;

const CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<const CTextRun*>(array.GetAt(index));
}

// Clusters [0, keepBefore) and [keepFrom, n) stay, the ellipsis between them
// in the font of piece `stylePiece`.
struct Cut {
  int keepBefore;
  int keepFrom;
  int stylePiece;
};

// The longest start that ends, with the ellipsis behind it, left of `space`:
//
//   "Hello, world" in 10 units (each character 1, "…" 1)  ->  "Hello, w…"
Cut CutEnd(const LineClusters& line, long long space) {
  const std::vector<Cluster>& c = line.clusters;
  const int n = static_cast<int>(c.size());
  long long width = 0;
  int a = 0;
  for (; a < n; ++a) {
    const Cluster& next = c[static_cast<size_t>(a)];
    if (width + next.width + line.extraWidths[static_cast<size_t>(next.piece)] >= space) break;
    width += next.width;
  }
  return Cut{a, n, c[static_cast<size_t>(a > 0 ? a - 1 : 0)].piece};
}

// The longest end that, with the ellipsis in front, ends left of `space`; in
// 10 units "Hello, world" -> "…o, world".
Cut CutStart(const LineClusters& line, long long space) {
  const std::vector<Cluster>& c = line.clusters;
  const int n = static_cast<int>(c.size());
  long long width = 0;
  int b = n;
  for (; b > 0; --b) {
    const Cluster& next = c[static_cast<size_t>(b - 1)];
    if (width + next.width + line.extraWidths[static_cast<size_t>(next.piece)] >= space) break;
    width += next.width;
  }
  return Cut{0, b, c[static_cast<size_t>(b < n ? b : n - 1)].piece};
}

// Half the room for the start, the rest for the end: "Hello, world" in 10 ->
// "Hell…orld".
Cut CutMiddle(const LineClusters& line, long long space) {
  const std::vector<Cluster>& c = line.clusters;
  const int n = static_cast<int>(c.size());
  const int stylePiece = c[static_cast<size_t>(n / 2)].piece;
  const long long room = space - 1 - line.extraWidths[static_cast<size_t>(stylePiece)];
  long long width = 0;
  int a = 0;
  while (a < n && 2 * (width + c[static_cast<size_t>(a)].width) <= room + 1) {
    width += c[static_cast<size_t>(a++)].width;
  }
  int b = n;
  while (b > a && width + c[static_cast<size_t>(b - 1)].width <= room) {
    width += c[static_cast<size_t>(--b)].width;
  }
  return Cut{a, b, stylePiece};
}

}  // namespace

std::vector<CTextRun*> CutLine(CDC* dc, const CObArray& placed, int first, int end, int right,
                               Ellipsize mode, const SharedText& ellipsis, RunPool* pool) {
  const LineClusters line = ReadLine(dc, placed, first, end, ellipsis);
  LineBuilder builder(placed, first, pool);
  if (line.clusters.empty()) {
    builder.Add(0, ellipsis, line.extraWidths.front());
    return builder.Take();
  }
  const long long space = static_cast<long long>(right) - RunAt(placed, first)->m_rect.left;
  const Cut cut = mode == Ellipsize::kStart    ? CutStart(line, space)
                  : mode == Ellipsize::kMiddle ? CutMiddle(line, space)
                                               : CutEnd(line, space);
  builder.Keep(line.clusters, 0, cut.keepBefore);
  builder.Add(cut.stylePiece, ellipsis, line.extraWidths[static_cast<size_t>(cut.stylePiece)]);
  builder.Keep(line.clusters, cut.keepFrom, static_cast<int>(line.clusters.size()));
  return builder.Take();
}
