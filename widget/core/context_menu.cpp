// core (no GTK, GLib or cairo): what the label's context menu offers and copies.
#include "widget/core/context_menu.h"

#include <vector>

namespace tessello_widget {

ContextMenu ContextMenuFor(const LabelCore& label, int link) {
  if (link >= 0) return {"Copy _Link Address", label.LinkTargetUtf8(link)};
  if (!label.m_selection.Empty()) return {"_Copy", label.SelectedUtf8()};
  return {"Copy _Text", label.PlainUtf8()};
}

RECT MenuAnchor(LabelCore& label, int link, int width, int height) {
  const std::vector<RECT> rects = label.LinkRectangles(link);
  return rects.empty() ? RECT{0, 0, width, height} : rects.front();
}

}  // namespace tessello_widget
