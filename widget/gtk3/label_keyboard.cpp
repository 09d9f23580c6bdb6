// gtk3 glue (GTK 3 over the core; the walk itself is the core's): Tab walks
// the framed link, Enter and Space open it, Escape drops it.
#include "widget/core/link_navigation.h"
#include "widget/gtk3/label_handlers.h"
#include "widget/gtk3/label_state.h"

namespace tessello_widget {

namespace {

// Moves the focus frame over the links; m_focusLink is the index of the framed link, negative for
// none. LabelFocus picks the next index from the direction, and SetFocusLink stores it, repaints
// both links and tells the accessible object. LabelKeyPress acts on the framed link, but only
// after the selection keys have had their turn.
gboolean IsForward(GtkDirectionType direction) {
  return direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_DOWN ||
         direction == GTK_DIR_RIGHT;
}

// GTK hands out a copy of the event, which has to be freed here, or null when no event is being
// handled; null counts as not by keyboard.
bool ByKeyboard() {
  GdkEvent* event = gtk_get_current_event();
  const bool key = event && event->type == GDK_KEY_PRESS;
  if (event) gdk_event_free(event);
  return key;
}

}  // namespace

void SetFocusLink(GtkWidget* widget, int link) {
  LabelState* state = StateOf(widget);
  const int old = state->m_focusLink;
  if (old == link) return;
  state->m_focusLink = link;
  for (const RECT& rect : state->LinkRectangles(old)) QueueDrawRect(widget, rect);
  for (const RECT& rect : state->LinkRectangles(link)) QueueDrawRect(widget, rect);
  if (state->m_accessible) AccessibleFocusChanged(state->m_accessible, old, link);
}

gboolean LabelKeyPress(GtkWidget* widget, GdkEventKey* event) {
  LabelState* state = StateOf(widget);
  if (SelectionKeyPress(widget, event)) return TRUE;
  // Only accelerator modifiers count: Caps Lock does not stop Enter from opening the link, while
  // Ctrl+Enter goes on to the parent class.
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      if (modifiers == 0 && state->m_focusLink >= 0) {
        ActivateLink(TESSELLO_LABEL(widget), state->m_focusLink);
        return TRUE;
      }
      break;
    // With no link framed, Escape is passed on, so that a dialog around the label can still close
    // by it.
    case GDK_KEY_Escape:
      if (modifiers == 0 && state->m_focusLink >= 0) {
        SetFocusLink(widget, -1);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return ParentClass()->key_press_event(widget, event);
}

// Focus walks the links; past either end it leaves the widget. A
// selectable label without links takes the focus once.
gboolean LabelFocus(GtkWidget* widget, GtkDirectionType direction) {
  LabelState* state = StateOf(widget);
  const int count = static_cast<int>(state->Text().Links().size());
  if (!gtk_widget_get_can_focus(widget)) return FALSE;
  if (count == 0) {
    if (!state->m_selectable || gtk_widget_is_focus(widget)) return FALSE;
    gtk_widget_grab_focus(widget);
    return TRUE;
  }
  const bool forward = IsForward(direction);
  if (!gtk_widget_is_focus(widget)) {
    // The link is framed before the grab, so the focus-in handler already finds it set.
    SetFocusLink(widget, EnteringLink(count, forward, ByKeyboard()));
    gtk_widget_grab_focus(widget);
    return TRUE;
  }
  // Past the end the index is negative: with three links and 2 framed, Tab removes the frame and
  // returns FALSE, and GTK moves the focus to another widget.
  const int next = NextLink(state->m_focusLink, count, forward);
  SetFocusLink(widget, next);
  return next >= 0;
}

gboolean LabelFocusIn(GtkWidget* widget, GdkEventFocus* event) {
  SelectionFocusIn(widget);
  // The whole label is redrawn because both the focus frame and the selection colours depend on
  // the focus.
  gtk_widget_queue_draw(widget);
  return ParentClass()->focus_in_event(widget, event);
}

gboolean LabelFocusOut(GtkWidget* widget, GdkEventFocus* event) {
  gtk_widget_queue_draw(widget);
  return ParentClass()->focus_out_event(widget, event);
}

}  // namespace tessello_widget
