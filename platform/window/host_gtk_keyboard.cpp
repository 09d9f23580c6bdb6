// GTK host's keys and keyboard focus; of wnd.h and dialog.h only the key and Tab handling.
#include "platform/window/dialog.h"
#include "platform/window/host_gtk_window.h"
#include "platform/window/messages.h"
#include "platform/window/wnd.h"

namespace {

bool IsTabKey(guint keyval) {
  return keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab;
}

// Alt+Space opens the window menu; Escape cancels a dialog. A Tab the
// focused control of a dialog does not want is the dialog's: it moves the
// focus along the dialog's controls (Shift+Tab back), as the platform's
// dialog manager does; the edit box wants Ctrl+Tab.
gboolean OnTopLevelKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* window = static_cast<GtkHost::Window*>(data);
  if (event->keyval == GDK_KEY_space && (event->state & GDK_MOD1_MASK)) {
    gtk_host::PopUpWindowMenu(*window);
    return TRUE;
  }
  if (IsTabKey(event->keyval) && window->spec.className == "#dialog" &&
      !(event->state & GDK_MOD1_MASK)) {
    const HWND focus = window->host->GetFocus();
    if (focus && WindowWantsKey(focus, VK_TAB)) return FALSE;
    DialogTabKey(window->handle, (event->state & GDK_SHIFT_MASK) != 0);
    return TRUE;
  }
  if (event->keyval == GDK_KEY_Escape && window->spec.className == "#dialog") {
    window->host->Send(window->handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
  }
  return FALSE;
}

// The Tab a focused static turned down, so that the focus it sets moving
// is not taken for a Tab coming in when it wraps back to the same static.
struct TabFrom {
  HWND window = nullptr;
  guint32 time = 0;
};
TabFrom g_tabFrom;

UINT VirtualKeyOf(guint keyval) {
  if (IsTabKey(keyval)) return VK_TAB;
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return VK_RETURN;
    case GDK_KEY_Escape:
      return VK_ESCAPE;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return VK_SPACE;
    case GDK_KEY_Menu:
      return VK_APPS;
    case GDK_KEY_F10:
      return VK_F10;
    default:
      return 0;
  }
}

// A key the static does not want goes on to the window: a Tab then moves the focus.
gboolean OnStaticKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  const HWND handle = static_cast<HWND>(data);
  const UINT key = VirtualKeyOf(event->keyval);
  if (!key || (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) return FALSE;
  if (!WindowWantsKey(handle, key)) {
    if (key == VK_TAB) g_tabFrom = TabFrom{handle, event->time};
    return FALSE;
  }
  SendMessageA(handle, WM_KEYDOWN, key, 1);
  return TRUE;
}

// GTK asks a widget to take the focus as the keyboard moves it. A static
// entered by a Tab takes that Tab as its first, as it would on the platform
// where the dialog hands it over.
gboolean OnStaticFocus(GtkWidget* widget, GtkDirectionType direction, gpointer data) {
  if (!gtk_widget_get_can_focus(widget) || gtk_widget_is_focus(widget)) return FALSE;
  const HWND handle = static_cast<HWND>(data);
  bool byTab = false;
  if (direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD) {
    GdkEvent* event = gtk_get_current_event();
    byTab = event && event->type == GDK_KEY_PRESS && IsTabKey(event->key.keyval) &&
            !(g_tabFrom.window == handle && g_tabFrom.time == event->key.time);
    if (event) gdk_event_free(event);
  }
  gtk_widget_grab_focus(widget);
  if (byTab && GetWindowHost()->IsWindow(handle) && WindowWantsKey(handle, VK_TAB)) {
    SendMessageA(handle, WM_KEYDOWN, VK_TAB, 1);
  }
  return TRUE;
}

gboolean OnStaticFocusChange(GtkWidget*, GdkEventFocus* event, gpointer data) {
  if (gtk_host::ContextMenuShown()) return FALSE;
  const HWND handle = static_cast<HWND>(data);
  SendMessageA(handle, event->in ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
  return FALSE;
}

}  // namespace

void gtk_host::ConnectKeyboard(GtkHost::Window& window) {
  if (window.kind == Kind::TopLevel) {
    g_signal_connect(window.outer, "key-press-event", G_CALLBACK(OnTopLevelKey), &window);
  }
  if (window.kind != Kind::Static) return;
  // Keys and focus reach only statics made focusable. The handle, not the
  // record, goes along: the widget loses its focus as it is destroyed,
  // after the record has gone.
  gtk_widget_add_events(window.inner, GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK);
  const gpointer handle = window.handle;
  g_signal_connect(window.inner, "key-press-event", G_CALLBACK(OnStaticKey), handle);
  g_signal_connect(window.inner, "focus", G_CALLBACK(OnStaticFocus), handle);
  g_signal_connect(window.inner, "focus-in-event", G_CALLBACK(OnStaticFocusChange), handle);
  g_signal_connect(window.inner, "focus-out-event", G_CALLBACK(OnStaticFocusChange), handle);
}

void GtkHost::SetFocusable(HWND window, bool focusable) {
  Window* record = Find(window);
  if (record && record->kind == Kind::Static) gtk_widget_set_can_focus(record->inner, focusable);
}

bool GtkHost::IsFocusable(HWND window) const {
  const Window* record = Find(window);
  return record && record->kind == Kind::Static && gtk_widget_get_can_focus(record->inner);
}

HWND GtkHost::SetFocus(HWND window) {
  const HWND previous = GetFocus();
  if (Window* record = Find(window)) gtk_widget_grab_focus(record->inner);
  return previous;
}

// The focus of the active top level, as on the platform.
HWND GtkHost::GetFocus() const {
  for (const auto& entry : m_windows) {
    const Window& top = *entry.second;
    if (top.kind != Kind::TopLevel || !gtk_window_is_active(GTK_WINDOW(top.outer))) continue;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top.outer));
    for (const auto& other : m_windows) {
      if (focus && other.second->inner == focus) return other.second->handle;
    }
  }
  return nullptr;
}

bool GtkHost::IsKeyDown(UINT virtualKey) const {
  if (virtualKey != VK_SHIFT && virtualKey != VK_CONTROL) return false;
  GdkModifierType state = GdkModifierType(0);
  if (!gtk_get_current_event_state(&state)) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return false;
    state = GdkModifierType(gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display)));
  }
  return (state & (virtualKey == VK_SHIFT ? GDK_SHIFT_MASK : GDK_CONTROL_MASK)) != 0;
}
