// A placed line read as grapheme clusters, and the building of new pieces
// from them: what the steps after line layout (the ellipsis, justified
// lines) cut lines with. Measures through the device context only.
#pragma once

#include <memory>
#include <vector>

#include "engine/shared_text.h"
#include "engine/text_run.h"
#include "platform/core/object.h"
#include "platform/draw/dc.h"

namespace line_clusters {

// One grapheme cluster of a line: bytes [begin, end) of piece `piece`
// (counted from the line's first piece) and its advance.
struct Cluster {
  int piece;
  int begin;
  int end;
  int width;
};

struct LineClusters {
  std::vector<Cluster> clusters;
  std::vector<int> extraWidths;  // per piece: the width of the extra text in its font
};

// The clusters of pieces [first, end) of `placed`, each measured in its
// piece's font, and the width of `extra` (may be empty) in each font.
LineClusters ReadLine(CDC* dc, const CObArray& placed, int first, int end, const SharedText& extra);

// Builds new pieces left to right from the line's left edge, on the tops
// of the pieces they come from; those the pool does not hold are the
// builder's until Take.
class LineBuilder {
 public:
  LineBuilder(const CObArray& placed, int first, RunPool* pool);

  // A new piece of `text` in the style of piece `piece`, `width` wide.
  void Add(int piece, SharedText text, int width);
  // Clusters [from, to), one new piece for each piece they come from.
  void Keep(const std::vector<Cluster>& clusters, int from, int to);
  // Leaves room before the next piece.
  void Skip(int width) { m_x += width; }
  std::vector<CTextRun*> Take();

 private:
  const CObArray& m_placed;
  int m_first;
  RunPool* m_pool;
  int m_x;
  std::vector<CTextRun*> m_pieces;
  std::vector<std::unique_ptr<CTextRun>> m_owned;
};

}  // namespace line_clusters
