// gtk3 glue (GTK 3 over the core): what a TesselloLabel holds behind its
// GObject face, the core plus the GTK 3 parts (hover colour, cursor, menu,
// screen, accessible), and the calls the glue's files make into one another.
// Not part of the public API.
#pragma once

#include "widget/gobject/label_glue.h"
#include "widget/gobject/label_state_common.h"

namespace tessello_widget {

class LabelState : public CommonLabelState {
 public:
  explicit LabelState(TesselloLabel* owner) : CommonLabelState(owner) {}

  AtkObject* m_accessible = nullptr;  // weak; set while the accessible lives
  GdkScreen* m_screen = nullptr;      // whose resolution we follow
  gulong m_resolutionHandler = 0;
  // Of a press that may become a selecting drag: where it was, and whether
  // it moved far enough to be one.
  bool m_dragged = false;
  bool m_inClick = false;  // focus that a click gives selects nothing by itself
  int m_pressX = 0, m_pressY = 0;

 protected:
  SIZE AllocatedSize() const override;
};

LabelState* StateOf(TesselloLabel* label);
LabelState* StateOf(GtkWidget* widget);
// The class TesselloLabel derives from, for chaining up.
GtkWidgetClass* ParentClass();

// Repaints a rectangle of the widget.
void QueueDrawRect(GtkWidget* widget, const RECT& rect);
// The hand pointer over a link, kept until the window exists.
void SetPointerCursor(GtkWidget* widget, bool pointer);
// The label follows the resolution of a screen (null: none).
void FollowScreen(TesselloLabel* label, GdkScreen* screen);
// Frames a link (-1: none) for the keyboard.
void SetFocusLink(GtkWidget* widget, int link);
// A menu for the link (or, for -1, the whole text), at the pointer of the
// event or, from the keyboard, below `anchor`.
void PopupMenu(GtkWidget* widget, int link, const GdkEvent* event, const RECT& anchor);

// label_selection.cpp: a selectable label's selection by pointer and keys,
// its colours, the clipboards. Each answers false when the label is not
// selectable or the event is none of its business.
void SelectableChanged(GtkWidget* widget);
bool SelectionPress(GtkWidget* widget, GdkEventButton* event, int link);
void SelectionMotion(GtkWidget* widget, int x, int y);
void SelectionRelease(GtkWidget* widget);
bool SelectionKeyPress(GtkWidget* widget, GdkEventKey* event);
void SelectionFocusIn(GtkWidget* widget);
// label_draw.cpp: the theme's colours of selected text.
LabelCore::SelectionColours SelectedColours(GtkWidget* widget);
// Sets the selection, repaints what changed and tells the accessible.
void SetSelection(GtkWidget* widget, Selection selection);

// The accessible learns of new markup and of the focused link.
void AccessibleTextChanged(AtkObject* accessible, int oldLength, int newLength);
void AccessibleFocusChanged(AtkObject* accessible, int oldLink, int newLink);
void AccessibleSelectionChanged(AtkObject* accessible);

}  // namespace tessello_widget

G_BEGIN_DECLS
GType tessello_label_accessible_get_type(void);
G_END_DECLS
