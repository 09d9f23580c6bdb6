// gtk3 glue (GTK 3 over the core): the TesselloLabel GObject's GTK 3
// side: its instance and class set-up and what widget/gobject's
// label_type.cpp and label_object.cpp ask of a toolkit. The handlers it
// installs live in the files label_handlers.h names.
#include <tessello/tessello.h>

#include "widget/gtk3/label_handlers.h"
#include "widget/gtk3/label_state.h"

using tessello_widget::LabelState;

namespace tessello_widget {

// Ties the label's GObject to GTK 3. Class set-up fills the GtkWidgetClass slots, and instance
// set-up gives a label its window flag, its screen and an empty text. The remaining functions
// bring the widget into line with the state: whether it takes the focus or has tooltips, the look
// of the hovered link, the cursor, and what the accessible object is told. UpdateAbilities reads
// the current links and m_selectable, so it has to run after they change.
void UpdateAbilities(GtkWidget* widget) {
  const LabelState* state = StateOf(widget);
  const bool links = !state->Text().Links().empty();
  gtk_widget_set_can_focus(widget, links || state->m_selectable);
  gtk_widget_set_has_tooltip(widget, links || state->Options().ellipsize != Ellipsize::kNone);
}

void RedrawHoveredLink(TesselloLabel* label) {
  const LabelState* state = StateOf(label);
  if (state->Hot()) QueueDrawRect(GTK_WIDGET(label), state->Hot()->m_rect);
}

// Drops the hand cursor at once, since the link under the pointer may go with the old text; the
// next motion event sets it again if a link is there.
void MarkupReplacing(GtkWidget* widget) { SetPointerCursor(widget, false); }

// The old length is passed in because the state holds only the new text by now.
void MarkupReplaced(GtkWidget* widget, int oldLength) {
  const LabelState* state = StateOf(widget);
  if (state->m_accessible) {
    AccessibleTextChanged(state->m_accessible, oldLength, state->Text().Length());
  }
}

}  // namespace tessello_widget

namespace {

using tessello_widget::StateOf;

void LabelDispose(GObject* object) {
  TesselloLabel* label = TESSELLO_LABEL(object);
  LabelState* state = StateOf(label);
  // Destroying the menu runs DetachMenu, which sets m_menu to null. Dispose may run more than
  // once, and a second run then finds nothing to destroy.
  if (state->m_menu) gtk_widget_destroy(state->m_menu);
  tessello_widget::FollowScreen(label, nullptr);
  G_OBJECT_CLASS(tessello_widget::ParentClass())->dispose(object);
}

}  // namespace

namespace tessello_widget {
namespace {

// Each slot replaces the inherited handler, so GTK's own behaviour runs only where a handler
// chains up through ParentClass(), as LabelStyleUpdated and LabelFocusIn do.
void InstallHandlers(GtkWidgetClass* widget_class) {
  widget_class->realize = LabelRealize;
  widget_class->unrealize = LabelUnrealize;
  widget_class->size_allocate = LabelSizeAllocate;
  widget_class->get_request_mode = LabelRequestMode;
  widget_class->get_preferred_width = LabelPreferredWidth;
  widget_class->get_preferred_height = LabelPreferredHeight;
  widget_class->get_preferred_height_for_width = LabelPreferredHeightForWidth;
  widget_class->get_preferred_width_for_height = LabelPreferredWidthForHeight;
  widget_class->draw = LabelDraw;
  widget_class->style_updated = LabelStyleUpdated;
  widget_class->motion_notify_event = LabelMotion;
  widget_class->leave_notify_event = LabelLeave;
  widget_class->button_press_event = LabelButtonPress;
  widget_class->button_release_event = LabelButtonRelease;
  widget_class->key_press_event = LabelKeyPress;
  widget_class->focus = LabelFocus;
  widget_class->focus_in_event = LabelFocusIn;
  widget_class->focus_out_event = LabelFocusOut;
  widget_class->query_tooltip = LabelQueryTooltip;
  widget_class->popup_menu = LabelPopupMenu;
  widget_class->screen_changed = LabelScreenChanged;
}

}  // namespace

void InitLabel(TesselloLabel* label) {
  // With a window of its own, the label gets event positions in its own coordinates.
  gtk_widget_set_has_window(GTK_WIDGET(label), TRUE);
  FollowScreen(label, gtk_widget_get_screen(GTK_WIDGET(label)));
  StateOf(label)->SetMarkup("");
}

void InitLabelClass(TesselloLabelClass* klass) {
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  G_OBJECT_CLASS(klass)->dispose = LabelDispose;
  InstallHandlers(widget_class);
  gtk_widget_class_set_accessible_type(widget_class, tessello_label_accessible_get_type());
  gtk_widget_class_set_accessible_role(widget_class, ATK_ROLE_LABEL);
}

}  // namespace tessello_widget
