// gtk3 glue (GTK 3 over the core): TesselloLabel's GtkWidget handlers, each
// group in a file of its own (label_size, label_draw, label_pointer,
// label_keyboard, label_menu; the tooltip's is widget/gobject's);
// label_class.cpp installs them.
#pragma once

#include <gtk/gtk.h>

namespace tessello_widget {

// label_size.cpp: the window, size requests and the screen.
void LabelRealize(GtkWidget* widget);
void LabelUnrealize(GtkWidget* widget);
void LabelSizeAllocate(GtkWidget* widget, GtkAllocation* allocation);
GtkSizeRequestMode LabelRequestMode(GtkWidget* widget);
void LabelPreferredWidth(GtkWidget* widget, gint* minimum, gint* natural);
void LabelPreferredHeight(GtkWidget* widget, gint* minimum, gint* natural);
void LabelPreferredHeightForWidth(GtkWidget* widget, gint width, gint* minimum, gint* natural);
void LabelPreferredWidthForHeight(GtkWidget* widget, gint height, gint* minimum, gint* natural);
void LabelScreenChanged(GtkWidget* widget, GdkScreen* previous);

// label_draw.cpp: the paint and the theme's colours.
gboolean LabelDraw(GtkWidget* widget, cairo_t* cr);
void LabelStyleUpdated(GtkWidget* widget);

// label_pointer.cpp: hover, the hand pointer and clicks.
gboolean LabelMotion(GtkWidget* widget, GdkEventMotion* event);
gboolean LabelLeave(GtkWidget* widget, GdkEventCrossing* event);
gboolean LabelButtonPress(GtkWidget* widget, GdkEventButton* event);
gboolean LabelButtonRelease(GtkWidget* widget, GdkEventButton* event);

// label_keyboard.cpp: focus over the links and the keys that act on them.
gboolean LabelKeyPress(GtkWidget* widget, GdkEventKey* event);
gboolean LabelFocus(GtkWidget* widget, GtkDirectionType direction);
gboolean LabelFocusIn(GtkWidget* widget, GdkEventFocus* event);
gboolean LabelFocusOut(GtkWidget* widget, GdkEventFocus* event);

// label_menu.cpp: the menu key and Shift+F10.
gboolean LabelPopupMenu(GtkWidget* widget);

}  // namespace tessello_widget
