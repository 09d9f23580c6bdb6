// core (no GTK, GLib or cairo): keyboard focus over a label's links.
#include "widget/core/link_navigation.h"

namespace tessello_widget {

int EnteringLink(int count, bool forward, bool byKeyboard) {
  return byKeyboard ? (forward ? 0 : count - 1) : -1;
}

int NextLink(int current, int count, bool forward) {
  const int next = current < 0 ? (forward ? 0 : count - 1) : current + (forward ? 1 : -1);
  return next < 0 || next >= count ? -1 : next;
}

}  // namespace tessello_widget
