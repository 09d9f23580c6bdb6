#include "engine/ellipsis.h"

#include <memory>

#include "engine/line_breaks.h"
#include "engine/line_state.h"

namespace {

using line_layout::FontSession;
using line_layout::Measure;

const CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<const CTextRun*>(array.GetAt(index));
}

// One grapheme cluster of the line: bytes [begin, end) of piece `piece`
// (counted from the line's first piece) and its advance.
struct Cluster {
  int piece;
  int begin;
  int end;
  int width;
};

struct LineClusters {
  std::vector<Cluster> clusters;
  std::vector<int> ellipsisWidths;  // per piece, in the piece's font
};

void AddClusters(CDC* dc, const SharedText& text, int piece, LineClusters& line) {
  const int size = text.GetLength();
  std::vector<int> advances(static_cast<size_t>(size), 0);
  ::GetClusterAdvances(dc->m_hAttribDC, text.Bytes(), size, advances.data());
  const bool clusters = line_breaks::NeedsClusters(text.Bytes(), size);
  line_breaks::Segmentation segmentation;
  if (clusters) line_breaks::Segment(text.Bytes(), size, segmentation);
  for (int b = 0; b < size;) {
    int next = b + 1;
    while (clusters && next < size && !segmentation.clusterStart[static_cast<size_t>(next)]) ++next;
    line.clusters.push_back(Cluster{piece, b, next, advances[static_cast<size_t>(b)]});
    b = next;
  }
}

LineClusters ReadLine(CDC* dc, const CObArray& placed, int first, int end,
                      const SharedText& ellipsis) {
  LineClusters line;
  FontSession fonts(dc);
  for (int i = first; i < end; ++i) {
    const CTextRun& piece = *RunAt(placed, i);
    fonts.Use(piece.m_style->CreateFont(dc));
    AddClusters(dc, piece.m_strText, i - first, line);
    line.ellipsisWidths.push_back(Measure(dc, ellipsis.Bytes(), ellipsis.GetLength()).cx);
  }
  return line;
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
    if (width + next.width + line.ellipsisWidths[static_cast<size_t>(next.piece)] >= space) break;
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
    if (width + next.width + line.ellipsisWidths[static_cast<size_t>(next.piece)] >= space) break;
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
  const long long room = space - 1 - line.ellipsisWidths[static_cast<size_t>(stylePiece)];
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

// Builds the new pieces left to right, keeping those the pool does not hold
// until the caller takes them.
class LineBuilder {
 public:
  LineBuilder(const CObArray& placed, int first, RunPool* pool)
      : m_placed(placed), m_first(first), m_pool(pool), m_x(RunAt(placed, first)->m_rect.left) {}

  void Add(int piece, SharedText text, int width) {
    const CTextRun& source = *RunAt(m_placed, m_first + piece);
    CTextRun* part = NewRun(m_pool, source, std::move(text));
    if (!m_pool) m_owned.emplace_back(part);
    part->m_rect = RECT{m_x, source.m_rect.top, m_x + width, source.m_rect.bottom};
    m_x += width;
    m_pieces.push_back(part);
  }

  // Clusters [from, to), one new piece for each piece they come from.
  void Keep(const std::vector<Cluster>& c, int from, int to) {
    for (int k = from; k < to;) {
      const Cluster& start = c[static_cast<size_t>(k)];
      int width = 0;
      int e = k;
      for (; e < to && c[static_cast<size_t>(e)].piece == start.piece; ++e) {
        width += c[static_cast<size_t>(e)].width;
      }
      const SharedText& text = RunAt(m_placed, m_first + start.piece)->m_strText;
      Add(start.piece, text.Mid(start.begin, c[static_cast<size_t>(e - 1)].end - start.begin),
          width);
      k = e;
    }
  }

  std::vector<CTextRun*> Take() {
    for (auto& owned : m_owned) owned.release();
    return std::move(m_pieces);
  }

 private:
  const CObArray& m_placed;
  int m_first;
  RunPool* m_pool;
  int m_x;
  std::vector<CTextRun*> m_pieces;
  std::vector<std::unique_ptr<CTextRun>> m_owned;
};

}  // namespace

std::vector<CTextRun*> CutLine(CDC* dc, const CObArray& placed, int first, int end, int right,
                               Ellipsize mode, const SharedText& ellipsis, RunPool* pool) {
  const LineClusters line = ReadLine(dc, placed, first, end, ellipsis);
  LineBuilder builder(placed, first, pool);
  if (line.clusters.empty()) {
    builder.Add(0, ellipsis, line.ellipsisWidths.front());
    return builder.Take();
  }
  const long long space = static_cast<long long>(right) - RunAt(placed, first)->m_rect.left;
  const Cut cut = mode == Ellipsize::kStart    ? CutStart(line, space)
                  : mode == Ellipsize::kMiddle ? CutMiddle(line, space)
                                               : CutEnd(line, space);
  builder.Keep(line.clusters, 0, cut.keepBefore);
  builder.Add(cut.stylePiece, ellipsis, line.ellipsisWidths[static_cast<size_t>(cut.stylePiece)]);
  builder.Keep(line.clusters, cut.keepFrom, static_cast<int>(line.clusters.size()));
  return builder.Take();
}
