// core (no GTK, GLib or cairo): the context menu as a model: its one item,
// what the item copies and where a menu opened from the keyboard stands.
#pragma once

#include <string>

#include "widget/core/label_core.h"

namespace tessello_widget {

struct ContextMenu {
  const char* item;  // the item's label, "_" before its mnemonic
  std::string copy;  // UTF-8 for the clipboard
};

// The menu for a link, or for -1 the selection or, when there is none, the
// whole text.
ContextMenu ContextMenuFor(const LabelCore& label, int link);

// Where a menu opened from the keyboard stands below: the link's first piece
// or, without one, the whole widget of width x height.
RECT MenuAnchor(LabelCore& label, int link, int width, int height);

}  // namespace tessello_widget
