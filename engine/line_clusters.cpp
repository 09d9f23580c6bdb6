/*
 * Reads a line already placed as measured clusters, and builds replacement pieces from chosen
 * ranges of them. ReadLine counts pieces from `first` and LineBuilder adds its own `first` back,
 * so both must be given the same one. The placed array is only read here; putting the new pieces
 * in it is left to the caller of Take.
 */
#include "engine/line_clusters.h"

#include "engine/line_breaks.h"
#include "engine/line_state.h"

namespace line_clusters {

namespace {

using line_layout::FontSession;
using line_layout::Measure;

const CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<const CTextRun*>(array.GetAt(index));
}

void AddClusters(CDC* dc, const SharedText& text, int piece, LineClusters& line) {
  const int size = text.GetLength();
  std::vector<int> advances(static_cast<size_t>(size), 0);
  ::GetClusterAdvances(dc->m_hAttribDC, text.Bytes(), size, advances.data());
  const bool clusters = line_breaks::NeedsClusters(text.Bytes(), size);
  line_breaks::Segmentation segmentation;
  if (clusters) line_breaks::Segment(text.Bytes(), size, segmentation);
  // A cluster's advance stands at its first byte, so the scan jumps to the next start: "a" and a
  // three-byte character give [0, 1) and [1, 4).
  for (int b = 0; b < size;) {
    int next = b + 1;
    while (clusters && next < size && !segmentation.clusterStart[static_cast<size_t>(next)]) ++next;
    line.clusters.push_back(Cluster{piece, b, next, advances[static_cast<size_t>(b)]});
    b = next;
  }
}

}  // namespace

LineClusters ReadLine(CDC* dc, const CObArray& placed, int first, int end,
                      const SharedText& extra) {
  LineClusters line;
  FontSession fonts(dc);
  for (int i = first; i < end; ++i) {
    const CTextRun& piece = *RunAt(placed, i);
    // Stays selected for the extra text below too; the session deletes it when the next font
    // comes.
    fonts.Use(piece.m_style->CreateFont(dc));
    AddClusters(dc, piece.m_strText, i - first, line);
    line.extraWidths.push_back(extra.IsEmpty() ? 0
                                               : Measure(dc, extra.Bytes(), extra.GetLength()).cx);
  }
  return line;
}

LineBuilder::LineBuilder(const CObArray& placed, int first, RunPool* pool)
    : m_placed(placed), m_first(first), m_pool(pool), m_x(RunAt(placed, first)->m_rect.left) {}

void LineBuilder::Add(int piece, SharedText text, int width) {
  const CTextRun& source = *RunAt(m_placed, m_first + piece);
  CTextRun* part = NewRun(m_pool, source, std::move(text));
  // Frees the piece if the builder goes before Take.
  if (!m_pool) m_owned.emplace_back(part);
  part->m_rect = RECT{m_x, source.m_rect.top, m_x + width, source.m_rect.bottom};
  m_x += width;
  m_pieces.push_back(part);
}

// The range must be consecutive clusters, as each piece's text is cut in one go from its first to
// its last. Widths 5 and 6 from piece 0 and 7 from piece 1 give pieces 11 and 7 wide.
void LineBuilder::Keep(const std::vector<Cluster>& c, int from, int to) {
  for (int k = from; k < to;) {
    const Cluster& start = c[static_cast<size_t>(k)];
    int width = 0;
    int e = k;
    for (; e < to && c[static_cast<size_t>(e)].piece == start.piece; ++e) {
      width += c[static_cast<size_t>(e)].width;
    }
    const SharedText& text = RunAt(m_placed, m_first + start.piece)->m_strText;
    Add(start.piece, text.Mid(start.begin, c[static_cast<size_t>(e - 1)].end - start.begin), width);
    k = e;
  }
}

std::vector<CTextRun*> LineBuilder::Take() {
  // From here the caller owns the pieces.
  for (auto& owned : m_owned) owned.release();
  return std::move(m_pieces);
}

}  // namespace line_clusters
