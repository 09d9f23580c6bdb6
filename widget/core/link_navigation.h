// core (no GTK, GLib or cairo): how keyboard focus walks a label's links,
// plain arithmetic on link indices.
#pragma once

namespace tessello_widget {

// The link framed when focus enters the label: the first or, going back, the
// last one when a key brought the focus, none (-1) otherwise (a window
// giving its first widget the focus when it opens), so the first Tab shows
// the first link.
int EnteringLink(int count, bool forward, bool byKeyboard);

// The link after `current` (-1: none framed yet) in a direction, or -1 when
// the walk passes either end and focus leaves the label.
int NextLink(int current, int count, bool forward);

}  // namespace tessello_widget
