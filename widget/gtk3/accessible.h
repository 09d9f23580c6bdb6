// gtk3 glue (GTK 3 over the core; no layout of its own): what the files of
// TesselloLabel's ATK accessible share: the label's object
// (accessible_label.cpp), its AtkText and AtkHypertext (accessible_text.cpp)
// and the link children (accessible_link.cpp). Not part of the public API.
#pragma once

#include <gtk/gtk-a11y.h>

#include <vector>

#include "widget/gtk3/label_state.h"

namespace tessello_widget {

// ---- the label's object (accessible_label.cpp)

// The label an accessible stands for, or null once the widget is gone.
TesselloLabel* LabelOf(AtkObject* accessible);
LabelState* StateOfAccessible(AtkObject* accessible);
// The link children of the current markup, made when first asked for.
std::vector<AtkObject*>& Links(AtkObject* accessible);
// Moves a point of the widget into the coordinates ATK asks for, and back;
// false while the widget has no window.
bool FromWidget(GtkWidget* widget, AtkCoordType coords, int* x, int* y);
bool ToWidget(GtkWidget* widget, AtkCoordType coords, int* x, int* y);

// ---- AtkText and AtkHypertext (accessible_text.cpp)

// The UTF-8 of plain-text characters [start, end).
gchar* Slice(const LabelState* state, int start, int end);
void TextInterfaceInit(AtkTextIface* iface);
void HypertextInterfaceInit(AtkHypertextIface* iface);

// ---- the link children (accessible_link.cpp)

// A child object of role LINK for each link, with the "activate" action and
// its extents, and an AtkHyperlink that points at it.
struct TesselloLabelLink {
  AtkObject parent;
  AtkObject* owner;  // the label's accessible; null once the markup changed
  int index;
  AtkHyperlink* hyperlink;
};

TesselloLabelLink* AsLink(gpointer object);
// A new link child of the label's accessible, for link `index`.
AtkObject* NewLink(AtkObject* owner, int index);

}  // namespace tessello_widget
