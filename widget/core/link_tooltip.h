// core (no GTK, GLib or cairo): the tooltip of a label's link, its text and
// the area it stays over.
#pragma once

#include <string>

#include "widget/core/label_core.h"

namespace tessello_widget {

struct LinkTooltip {
  std::string text;  // the link's target in UTF-8
  RECT area{0, 0, 0, 0};
};

// The tooltip for the link under a point of the widget, or from the keyboard
// for the framed link (at its first piece); false when there is no link.
bool TooltipAt(LabelCore& label, bool keyboard, int x, int y, LinkTooltip* tip);

}  // namespace tessello_widget
