// GTK host's pointer position and shape, one shape as on the platform; needs no window class.
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>

#include "platform/shell/shell.h"
#include "platform/window/host_gtk_window.h"

POINT GtkHost::CursorPos() const {
  POINT point;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return point;
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  point.x = x;
  point.y = y;
  return point;
}

// The platform has one pointer shape, which the pointer carries from
// window to window; X gives each window a cursor of its own. So the shape
// goes to the client area under the pointer now, and to each one the
// pointer enters; the frame and the title bar keep the desktop's shapes.
// Over another program's window the pointer has that window's shape, from
// its next move on: as far as our windows know, the arrow.
HCURSOR GtkHost::SetCursor(HCURSOR cursor) {
  const HCURSOR previous = m_cursor;
  GdkWindow* under = GdkWindowUnderPointer();
  m_cursor = under ? cursor : LoadCursorA(nullptr, IDC_ARROW);
  if (under) ShowCursorOn(under);
  return previous;
}

GdkWindow* GtkHost::GdkWindowUnderPointer() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  return pointer ? gdk_device_get_window_at_position(pointer, nullptr, nullptr) : nullptr;
}

GtkHost::Window* GtkHost::ClientOf(GdkWindow* window) const {
  gpointer widget = nullptr;
  if (window) gdk_window_get_user_data(window, &widget);
  for (const auto& entry : m_windows) {
    if (widget && entry.second->inner == widget) return entry.second.get();
  }
  return nullptr;
}

void GtkHost::ShowCursorOn(GdkWindow* window) {
  if (ClientOf(window)) gdk_window_set_cursor(window, GdkCursorFor(m_cursor));
}

// Asked where the pointer is now, since GTK may hand a move to the window
// the pointer was over when it left.
void GtkHost::PointerMoved() {
  if (const Window* under = ClientOf(GdkWindowUnderPointer())) {
    TellPointerOver(under->handle);
  }
}

void GtkHost::PointerLeft() { m_cursor = LoadCursorA(nullptr, IDC_ARROW); }

// A null cursor hides the pointer, as on the platform. Each shape is made
// once and named for XFixes, as Xcursor names the cursors it loads, so that
// tools that read the pointer's shape (recorders, magnifiers) know it.
GdkCursor* GtkHost::GdkCursorFor(HCURSOR cursor) {
  const char* shape = cursor ? CursorShapeName(cursor) : "none";
  if (!shape) return nullptr;
  GdkCursor*& made = m_gdkCursors[shape];
  GdkDisplay* display = gdk_display_get_default();
  if (made || !display) return made;
  made = gdk_cursor_new_from_name(display, shape);
  if (made && GDK_IS_X11_DISPLAY(display)) {
    XFixesSetCursorName(gdk_x11_display_get_xdisplay(display), gdk_x11_cursor_get_xcursor(made),
                        shape);
  }
  return made;
}
