// gtk4 glue (GTK 4 over the core): what a TesselloLabel holds behind its
// GObject face, the core plus the GTK 4 parts (hover look, cursor, context
// menu, settings followed), and the calls the glue's files make into one
// another. Not part of the public API.
#pragma once

#include "widget/gobject/label_glue.h"
#include "widget/gobject/label_state_common.h"

namespace tessello_widget {

// m_menu is the context menu's popover, a child of the label.
class LabelState : public CommonLabelState {
 public:
  explicit LabelState(TesselloLabel* owner) : CommonLabelState(owner) {}

  // The adjustments of the scrollable the label is in, whose scrolling and
  // page size change what of it shows.
  struct ScrollWatch {
    GtkAdjustment* adjustment = nullptr;
    gulong handlers[2] = {0, 0};
  } m_scrollWatches[2];

 protected:
  SIZE AllocatedSize() const override;
};

LabelState* StateOf(TesselloLabel* label);
LabelState* StateOf(GtkWidget* widget);
// The class TesselloLabel derives from, for chaining up.
GtkWidgetClass* ParentClass();

// Cairo's colour as the painter's; COLORREF has no alpha, so it is dropped.
COLORREF ColourRef(const GdkRGBA& colour);

// label_size.cpp: measure, allocation, the resolution of the settings.
void InstallSizeHandlers(GtkWidgetClass* widget_class);
void FollowResolution(GtkWidget* widget);
void FollowScaleFactor(GtkWidget* widget);
// The snapshot draws only what shows: while `follow`, the first scrollable
// ancestor's scrolling and resizing draw the label anew.
void FollowScrolling(GtkWidget* widget, bool follow);
// label_draw.cpp: the snapshot and the CSS colour.
void InstallDrawHandlers(GtkWidgetClass* widget_class);
// label_input.cpp: the pointer, click and key controllers, the cursor, the
// focus walking the links.
void InstallInputHandlers(GtkWidgetClass* widget_class);
void AddInputControllers(GtkWidget* widget);
void SetPointerCursor(GtkWidget* widget, bool pointer);
void SetFocusLink(GtkWidget* widget, int link);
// label_menu.cpp: the context menu from the pointer or the keyboard.
void InstallMenuActions(GtkWidgetClass* widget_class);
void PopupMenu(GtkWidget* widget, int link, const RECT& anchor);
void DropMenu(GtkWidget* widget);
void PresentMenu(GtkWidget* widget);
// label_selection.cpp: a selectable label's selection by pointer and keys.
// Each answers false when the label is not selectable or the event is
// none of its business.
void SelectableChanged(GtkWidget* widget);
bool SelectionPress(GtkWidget* widget, int presses, int x, int y, int link);
void SelectionDrag(GtkWidget* widget, int x, int y);
void SelectionRelease(GtkWidget* widget);
bool SelectionKeyPress(GtkWidget* widget, guint keyval, GdkModifierType modifiers);
// label_accessible.cpp: what assistive technology is told of the text and
// the framed link.
void UpdateAccessible(GtkWidget* widget);

}  // namespace tessello_widget
