// gtk3 glue (GTK 3 over the core; hit tests are the core's): hover and the
// hand pointer over links, a click that opens one, a right click's menu,
// and the presses and drags a selectable label selects with.
#include <cmath>

#include "widget/gtk3/label_handlers.h"
#include "widget/gtk3/label_state.h"

namespace tessello_widget {

namespace {

void TrackPointer(GtkWidget* widget, bool inside, int x, int y) {
  LabelState* state = StateOf(widget);
  RECT changed;
  if (state->TrackPointer(inside, x, y, &changed)) QueueDrawRect(widget, changed);
  SetPointerCursor(widget, state->Hot() != nullptr);
}

}  // namespace

void SetPointerCursor(GtkWidget* widget, bool pointer) {
  LabelState* state = StateOf(widget);
  if (state->m_pointerCursor == pointer) return;
  state->m_pointerCursor = pointer;
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !gtk_widget_get_realized(widget)) return;
  GdkCursor* cursor =
      pointer ? gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer") : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

gboolean LabelMotion(GtkWidget* widget, GdkEventMotion* event) {
  const int x = static_cast<int>(std::floor(event->x));
  const int y = static_cast<int>(std::floor(event->y));
  SelectionMotion(widget, x, y);
  TrackPointer(widget, true, x, y);
  return FALSE;
}

gboolean LabelLeave(GtkWidget* widget, GdkEventCrossing*) {
  TrackPointer(widget, false, 0, 0);
  return FALSE;
}

gboolean LabelButtonPress(GtkWidget* widget, GdkEventButton* event) {
  LabelState* state = StateOf(widget);
  const int x = static_cast<int>(std::floor(event->x));
  const int y = static_cast<int>(std::floor(event->y));
  const int link = state->LinkAtPoint(x, y);
  if (gdk_event_triggers_context_menu(reinterpret_cast<GdkEvent*>(event))) {
    PopupMenu(widget, link, reinterpret_cast<GdkEvent*>(event), RECT{x, y, x, y});
    return TRUE;
  }
  // A selectable label's press starts a selection and still may open a link.
  if (SelectionPress(widget, event, link)) return TRUE;
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    state->m_pressedLink = link;
    return link >= 0;
  }
  return FALSE;
}

gboolean LabelButtonRelease(GtkWidget* widget, GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  LabelState* state = StateOf(widget);
  SelectionRelease(widget);
  const int pressed = state->m_pressedLink;
  state->m_pressedLink = -1;
  if (pressed < 0) return FALSE;
  const int link = state->LinkAtPoint(static_cast<int>(std::floor(event->x)),
                                      static_cast<int>(std::floor(event->y)));
  if (link == pressed) ActivateLink(TESSELLO_LABEL(widget), link);
  return TRUE;
}

}  // namespace tessello_widget
