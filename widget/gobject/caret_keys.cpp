// gobject glue (GDK's key names, the same in GTK 3 and GTK 4; no
// toolkit-version-specific API here): which of the core's caret moves a key
// asks for.
#include "widget/gobject/label_glue.h"

namespace tessello_widget {

bool MoveOfKey(guint keyval, CaretMove* move) {
  switch (keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      *move = CaretMove::kPreviousCluster;
      return true;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      *move = CaretMove::kNextCluster;
      return true;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      *move = CaretMove::kLineStart;
      return true;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      *move = CaretMove::kLineEnd;
      return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      *move = CaretMove::kLineAbove;
      return true;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      *move = CaretMove::kLineBelow;
      return true;
    default:
      return false;
  }
}

}  // namespace tessello_widget
