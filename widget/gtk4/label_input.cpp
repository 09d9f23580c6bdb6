// gtk4 glue (GTK 4 over the core; hit tests and the walk over the links are
// the core's): hover and the pointer cursor through a motion controller,
// clicks and the context menu through a click gesture, Enter, Space and
// Escape through a key controller, and Tab walking the framed link.
#include <cmath>

#include "widget/core/link_navigation.h"
#include "widget/gtk4/label_state.h"

namespace tessello_widget {

namespace {

int Pixel(double coordinate) { return static_cast<int>(std::floor(coordinate)); }

GtkWidget* WidgetOf(GtkEventController* controller) {
  return gtk_event_controller_get_widget(controller);
}

void TrackPointer(GtkWidget* widget, bool inside, int x, int y) {
  LabelState* state = StateOf(widget);
  RECT changed;
  if (state->TrackPointer(inside, x, y, &changed)) gtk_widget_queue_draw(widget);
  SetPointerCursor(widget, state->Hot() != nullptr);
}

void OnMotion(GtkEventControllerMotion* motion, double x, double y, gpointer) {
  TrackPointer(WidgetOf(GTK_EVENT_CONTROLLER(motion)), true, Pixel(x), Pixel(y));
}

void OnLeave(GtkEventControllerMotion* motion, gpointer) {
  TrackPointer(WidgetOf(GTK_EVENT_CONTROLLER(motion)), false, 0, 0);
}

bool TriggersContextMenu(GtkGesture* gesture) {
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(gesture));
  return event && gdk_event_triggers_context_menu(event);
}

void OnPressed(GtkGestureClick* click, int presses, double x, double y, gpointer) {
  GtkGesture* gesture = GTK_GESTURE(click);
  GtkWidget* widget = WidgetOf(GTK_EVENT_CONTROLLER(click));
  LabelState* state = StateOf(widget);
  const int link = state->LinkAtPoint(Pixel(x), Pixel(y));
  if (TriggersContextMenu(gesture)) {
    gtk_gesture_set_state(gesture, GTK_EVENT_SEQUENCE_CLAIMED);
    PopupMenu(widget, link, RECT{Pixel(x), Pixel(y), Pixel(x) + 1, Pixel(y) + 1});
    return;
  }
  const guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(click));
  if (button == GDK_BUTTON_PRIMARY && SelectionPress(widget, presses, Pixel(x), Pixel(y), link)) {
    gtk_gesture_set_state(gesture, GTK_EVENT_SEQUENCE_CLAIMED);
    return;
  }
  // A double click opens a link once: only the first press counts.
  if (button != GDK_BUTTON_PRIMARY || presses != 1 || link < 0) {
    state->m_pressedLink = -1;
    return;
  }
  state->m_pressedLink = link;
  gtk_gesture_set_state(gesture, GTK_EVENT_SEQUENCE_CLAIMED);
}

void OnReleased(GtkGestureClick* click, int, double x, double y, gpointer) {
  GtkWidget* widget = WidgetOf(GTK_EVENT_CONTROLLER(click));
  LabelState* state = StateOf(widget);
  const int pressed = state->m_pressedLink;
  state->m_pressedLink = -1;
  if (pressed >= 0 && state->LinkAtPoint(Pixel(x), Pixel(y)) == pressed) {
    ActivateLink(TESSELLO_LABEL(widget), pressed);
  }
}

// A selecting drag, once past GTK's threshold, extends the selection.
void OnDragUpdate(GtkGestureDrag* drag, double dx, double dy, gpointer) {
  GtkWidget* widget = WidgetOf(GTK_EVENT_CONTROLLER(drag));
  double x = 0, y = 0;
  gtk_gesture_drag_get_start_point(drag, &x, &y);
  if (!gtk_drag_check_threshold(widget, 0, 0, Pixel(dx), Pixel(dy))) return;
  SelectionDrag(widget, Pixel(x + dx), Pixel(y + dy));
}

void OnDragEnd(GtkGestureDrag* drag, double, double, gpointer) {
  SelectionRelease(WidgetOf(GTK_EVENT_CONTROLLER(drag)));
}

gboolean OnKeyPressed(GtkEventControllerKey* keys, guint keyval, guint, GdkModifierType held,
                      gpointer) {
  GtkWidget* widget = WidgetOf(GTK_EVENT_CONTROLLER(keys));
  LabelState* state = StateOf(widget);
  const auto modifiers =
      static_cast<GdkModifierType>(held & gtk_accelerator_get_default_mod_mask());
  if (SelectionKeyPress(widget, keyval, modifiers)) return TRUE;
  if (modifiers != 0 || state->m_focusLink < 0) return FALSE;
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      ActivateLink(TESSELLO_LABEL(widget), state->m_focusLink);
      return TRUE;
    case GDK_KEY_Escape:
      SetFocusLink(widget, -1);
      return TRUE;
    default:
      return FALSE;
  }
}

bool IsForward(GtkDirectionType direction) {
  return direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_DOWN ||
         direction == GTK_DIR_RIGHT;
}

// Focus moving on from another widget of the window is keyboard
// navigation; a window giving its first widget the focus when it opens has
// none yet. (GTK 4.8 makes focus visible only after the move, so that
// cannot tell.)
bool ByKeyboard(GtkWidget* widget) {
  GtkRoot* root = gtk_widget_get_root(widget);
  return root && GTK_IS_WINDOW(root) && gtk_window_get_focus(GTK_WINDOW(root)) != nullptr;
}

// Focus walks the links; past either end it leaves the widget.
gboolean LabelFocus(GtkWidget* widget, GtkDirectionType direction) {
  LabelState* state = StateOf(widget);
  const int count = static_cast<int>(state->Text().Links().size());
  if (count == 0 || !gtk_widget_get_focusable(widget)) return FALSE;
  const bool forward = IsForward(direction);
  if (!gtk_widget_is_focus(widget)) {
    SetFocusLink(widget, EnteringLink(count, forward, ByKeyboard(widget)));
    gtk_widget_grab_focus(widget);
    return TRUE;
  }
  const int next = NextLink(state->m_focusLink, count, forward);
  SetFocusLink(widget, next);
  return next >= 0;
}

void OnFocusChange(GtkEventControllerFocus* focus, gpointer) {
  gtk_widget_queue_draw(WidgetOf(GTK_EVENT_CONTROLLER(focus)));
}

template <class Handler>
void Connect(GtkEventController* controller, const char* signal, Handler handler) {
  g_signal_connect(controller, signal, G_CALLBACK(handler), nullptr);
}

}  // namespace

void SetPointerCursor(GtkWidget* widget, bool pointer) {
  LabelState* state = StateOf(widget);
  if (state->m_pointerCursor == pointer) return;
  state->m_pointerCursor = pointer;
  gtk_widget_set_cursor_from_name(widget, pointer ? "pointer" : "default");
}

void SetFocusLink(GtkWidget* widget, int link) {
  LabelState* state = StateOf(widget);
  if (state->m_focusLink == link) return;
  state->m_focusLink = link;
  gtk_widget_queue_draw(widget);
  UpdateAccessible(widget);
}

void AddInputControllers(GtkWidget* widget) {
  GtkEventController* motion = gtk_event_controller_motion_new();
  Connect(motion, "motion", OnMotion);
  Connect(motion, "leave", OnLeave);
  gtk_widget_add_controller(widget, motion);

  GtkGesture* click = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);  // every button
  Connect(GTK_EVENT_CONTROLLER(click), "pressed", OnPressed);
  Connect(GTK_EVENT_CONTROLLER(click), "released", OnReleased);
  gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(click));

  // In the click's group, so that a press both may see it.
  GtkGesture* drag = gtk_gesture_drag_new();
  Connect(GTK_EVENT_CONTROLLER(drag), "drag-update", OnDragUpdate);
  Connect(GTK_EVENT_CONTROLLER(drag), "drag-end", OnDragEnd);
  gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(drag));
  gtk_gesture_group(click, drag);

  GtkEventController* keys = gtk_event_controller_key_new();
  Connect(keys, "key-pressed", OnKeyPressed);
  gtk_widget_add_controller(widget, keys);

  GtkEventController* focus = gtk_event_controller_focus_new();
  Connect(focus, "enter", OnFocusChange);
  Connect(focus, "leave", OnFocusChange);
  gtk_widget_add_controller(widget, focus);
}

void InstallInputHandlers(GtkWidgetClass* widget_class) { widget_class->focus = LabelFocus; }

}  // namespace tessello_widget
