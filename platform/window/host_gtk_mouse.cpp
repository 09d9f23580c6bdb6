// GTK host's mouse: pointer moves, clicks, double-clicks, right clicks; needs no window class.
#include <algorithm>

#include "platform/window/classes.h"
#include "platform/window/host_gtk_window.h"
#include "platform/window/messages.h"

namespace {

// Whether the event happened in the widget's own windows, not in a child
// of it from which GTK passed it on.
bool OwnEvent(GtkWidget* widget, GdkEvent* event) { return gtk_get_event_widget(event) == widget; }

// Every move of the pointer tells the window under it WM_SETCURSOR; statics
// also hear of the move itself.
gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  if (!OwnEvent(widget, reinterpret_cast<GdkEvent*>(event))) return FALSE;
  auto* window = static_cast<GtkHost::Window*>(data);
  GtkHost* host = window->host;
  const HWND handle = window->handle;
  const bool isStatic = window->kind == Kind::Static;
  host->PointerMoved();  // which may destroy the window
  if (isStatic && host->IsWindow(handle)) {
    host->Send(handle, WM_MOUSEMOVE, 0,
               MAKELPARAM(static_cast<WORD>(event->x), static_cast<WORD>(event->y)));
  }
  return FALSE;
}

// Each X window keeps the cursor last set on it, while the platform has one
// pointer shape: so the window the pointer comes into takes the shape the
// pointer has, before the window is told of the move.
gboolean OnEnter(GtkWidget* widget, GdkEventCrossing* event, gpointer data) {
  if (!OwnEvent(widget, reinterpret_cast<GdkEvent*>(event))) return FALSE;
  GtkHost* host = static_cast<GtkHost::Window*>(data)->host;
  host->ShowCursorOn(event->window);
  host->PointerMoved();
  return FALSE;
}

// The pointer left for another program's window or the desktop, whose
// shape it takes there: the arrow, as far as our windows know.
gboolean OnTopLevelLeave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  if (event->mode == GDK_CROSSING_NORMAL && event->detail != GDK_NOTIFY_INFERIOR) {
    static_cast<GtkHost::Window*>(data)->host->PointerLeft();
  }
  return FALSE;
}

// Doubles follow the desktop's settings, as GTK's own widgets do.
DoubleClickTracker g_doubleClicks;

bool CompletesDoubleClick(GtkHost::Window* window, GtkWidget* widget, GdkEventButton* event) {
  if (!ClassTakesDoubleClicks(window->spec.className)) return false;
  gint milliseconds = static_cast<gint>(kDoubleClickMilliseconds);
  gint distance = kDoubleClickDistance;
  g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &milliseconds,
               "gtk-double-click-distance", &distance, nullptr);
  const POINT where{static_cast<LONG>(event->x_root), static_cast<LONG>(event->y_root)};
  return g_doubleClicks.Press(window->handle, event->time, where,
                              static_cast<unsigned>(std::max(0, milliseconds)), distance);
}

// GDK's own double-click events are not used: the class style decides.
gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  if (event->button != 1) return FALSE;
  auto* window = static_cast<GtkHost::Window*>(data);
  GtkHost* host = window->host;
  const HWND handle = window->handle;
  const LPARAM where = MAKELPARAM(static_cast<WORD>(event->x), static_cast<WORD>(event->y));
  if (event->type == GDK_BUTTON_PRESS) {
    window->doubleClickPress = CompletesDoubleClick(window, widget, event);
    host->Send(handle, window->doubleClickPress ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 0, where);
    return TRUE;
  }
  if (event->type != GDK_BUTTON_RELEASE) return FALSE;
  const bool doubleClick = window->doubleClickPress;
  host->Send(handle, WM_LBUTTONUP, 0, where);
  const bool inside = event->x >= 0 && event->y >= 0 &&
                      event->x < gtk_widget_get_allocated_width(widget) &&
                      event->y < gtk_widget_get_allocated_height(widget);
  if (inside) host->NotifyClick(handle, doubleClick);
  return TRUE;
}

// GTK shows the menu as the right button goes down, as its own widgets do.
gboolean OnStaticRightButton(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button != 3) return FALSE;
  GtkHost* host = static_cast<GtkHost::Window*>(data)->host;
  const HWND handle = static_cast<GtkHost::Window*>(data)->handle;
  const LPARAM where = MAKELPARAM(static_cast<WORD>(event->x), static_cast<WORD>(event->y));
  if (event->type == GDK_BUTTON_RELEASE) {
    host->Send(handle, WM_RBUTTONUP, 0, where);
    return TRUE;
  }
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  host->Send(handle, WM_RBUTTONDOWN, 0, where);
  if (host->IsWindow(handle)) {
    host->Send(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle),
               MAKELPARAM(static_cast<WORD>(static_cast<short>(event->x_root)),
                          static_cast<WORD>(static_cast<short>(event->y_root))));
  }
  return TRUE;
}

}  // namespace

void gtk_host::ConnectMouse(GtkHost::Window& window) {
  GtkWidget* client = window.inner;
  if (window.kind == Kind::TopLevel) {
    g_signal_connect(window.outer, "leave-notify-event", G_CALLBACK(OnTopLevelLeave), &window);
  }
  if (window.kind == Kind::Static) {
    // Clicks of either button reach every static.
    gtk_widget_add_events(client, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(client, "button-press-event", G_CALLBACK(OnButton), &window);
    g_signal_connect(client, "button-release-event", G_CALLBACK(OnButton), &window);
    g_signal_connect(client, "button-press-event", G_CALLBACK(OnStaticRightButton), &window);
    g_signal_connect(client, "button-release-event", G_CALLBACK(OnStaticRightButton), &window);
  }
  // The client area tells every move of the pointer over it.
  gtk_widget_add_events(client, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK);
  g_signal_connect(client, "motion-notify-event", G_CALLBACK(OnMotion), &window);
  g_signal_connect(client, "enter-notify-event", G_CALLBACK(OnEnter), &window);
}
