// core (no GTK, GLib or cairo): caret moves over clusters and painted lines.
#include "widget/core/caret_move.h"

#include <algorithm>

namespace tessello_widget {

bool MoveCaret(LabelCore& label, WordPartTest partOf, CaretMove move, int cursor, int* moved) {
  const ClusterMap& clusters = label.Clusters();
  switch (move) {
    case CaretMove::kPreviousCluster:
      *moved = clusters.Previous(cursor);
      return true;
    case CaretMove::kNextCluster:
      *moved = clusters.Next(cursor);
      return true;
    case CaretMove::kLineStart:
    case CaretMove::kLineEnd: {
      int start = 0, end = 0;
      UnitAt(label.Text().Characters(), clusters, partOf, label.LineStarts(), Granularity::kLine,
             cursor, &start, &end);
      *moved = move == CaretMove::kLineStart ? start : end;
      return true;
    }
    case CaretMove::kLineAbove:
    case CaretMove::kLineBelow: {
      const int length = label.Text().Length();
      RECT box;
      // A caret after the last character has no box of its own, so that character's is borrowed;
      // in empty text the offset becomes -1, which CharacterBox refuses, and moved stays unset.
      if (!label.CharacterBox(std::min(cursor, length - 1), &box)) return false;
      // CaretAtPoint takes the first line whose bottom is below y, else the last, so moving up
      // from the top line or down from the bottom one lands in the same line.
      const int x = cursor < length ? box.left : box.right;
      *moved = label.CaretAtPoint(x, move == CaretMove::kLineAbove ? box.top - 2 : box.bottom + 1);
      return true;
    }
  }
  return false;
}

}  // namespace tessello_widget
