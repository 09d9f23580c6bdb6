// core (no GTK, GLib or cairo): which link a tooltip names and where.
#include "widget/core/link_tooltip.h"

#include <vector>

namespace tessello_widget {

bool TooltipAt(LabelCore& label, bool keyboard, int x, int y, LinkTooltip* tip) {
  RECT area{0, 0, 0, 0};
  int link = -1;
  if (keyboard) {
    link = label.m_focusLink;
    const std::vector<RECT> rects = label.LinkRectangles(link);
    if (!rects.empty()) area = rects.front();
  } else {
    CTextRun* run = nullptr;
    link = label.LinkAtPoint(x, y, &run);
    if (link >= 0) area = run->m_rect;
  }
  if (link < 0) return false;
  tip->text = label.LinkTargetUtf8(link);
  tip->area = area;
  return true;
}

}  // namespace tessello_widget
