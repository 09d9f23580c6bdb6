// core (no GTK, GLib or cairo): where the keys that move a selectable
// label's caret take it, as character offsets of the plain text.
#pragma once

#include "widget/core/label_core.h"

namespace tessello_widget {

enum class CaretMove {
  kPreviousCluster,
  kNextCluster,
  kLineStart,
  kLineEnd,
  kLineAbove,
  kLineBelow
};

// The caret after a move from `cursor`: a grapheme cluster left or right,
// the painted line's start or end, or the line above or below at the same
// x. False when there is no box to move from.
bool MoveCaret(LabelCore& label, WordPartTest partOf, CaretMove move, int cursor, int* moved);

}  // namespace tessello_widget
