// GTK host's windows: made, destroyed, placed, painted, default messages; nothing above wnd.h.
#include "platform/window/host_gtk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/rect.h"
#include "platform/draw/text_codec.h"
#include "platform/shell/shell.h"
#include "platform/window/classes.h"
#include "platform/window/host_gtk_window.h"
#include "platform/window/host_records_impl.h"
#include "platform/window/menu.h"
#include "platform/window/messages.h"
#include "platform/window/wnd.h"

// Each window is a record that ties a handle to two GTK widgets: outer, which is placed, shown and
// destroyed, and inner, which is the client area. CreateWindowFor builds the widgets, connects
// their signals and hands the record to the host; the other methods find it again by handle and do
// nothing, or give an empty answer, when it is gone. GTK's signals come back as messages:
// size-allocate as WM_SIZE, draw as WM_PAINT. Drawing is possible only inside the draw signal,
// while BeginPaint lends out the surface. DestroyWindow undoes it all, children first.
template class RecordHost<GtkWindowRecord>;

using gtk_host::ConnectKeyboard;
using gtk_host::ConnectMouse;
using gtk_host::EditText;
using gtk_host::Height;
using gtk_host::MakeEditBox;
using gtk_host::MakeTopLevel;
using gtk_host::MnemonicLabel;
using gtk_host::SetEditText;
using gtk_host::Width;

// Turns the platform's & marks into GTK's underscores: "&File" becomes "_File", "A && B" becomes
// "A & B", and a literal underscore is doubled so that GTK does not take it for a mark.
std::string gtk_host::MnemonicLabel(const std::string& text) {
  std::string label;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      label += "__";
    } else if (text[i] == '&') {
      // For a doubled ampersand the index also steps over the second one, or it would be read
      // again as a mark.
      label += (i + 1 < text.size() && text[i + 1] == '&') ? (++i, "&") : "_";
    } else {
      label += text[i];
    }
  }
  return Windows1252ToUtf8(label);
}

// An inverted rectangle counts as empty: left 10 and right 5 give 0, not -5, which GTK would not
// take as a size.
int gtk_host::Width(const RECT& r) { return std::max(0, r.right - r.left); }
int gtk_host::Height(const RECT& r) { return std::max(0, r.bottom - r.top); }

GtkWindow* gtk_host::TopLevelOf(GtkWidget* widget) {
  // GTK returns the topmost ancestor even when it is not a window, as for a widget not yet placed
  // in one; hence the second check.
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  return top && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

namespace {

void TellSize(GtkHost::Window* window, int width, int height) {
  // GTK allocates again without any change of size, so only a real change is told. The new size is
  // stored before the send, so that a handler which causes the same allocation again does not get
  // a second WM_SIZE. Nothing reads the record after the send.
  if (width == window->width && height == window->height) return;
  window->width = width;
  window->height = height;
  window->host->Send(window->handle, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void OnAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  TellSize(static_cast<GtkHost::Window*>(data), allocation->width, allocation->height);
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* window = static_cast<GtkHost::Window*>(data);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  // The cairo context lasts only for this signal. The surface is kept from one draw to the next
  // and bound to the new context each time.
  if (!window->surface) {
    window->surface = std::make_unique<CairoSurface>(cr, width, height, window->host->Dpi());
  } else {
    window->surface->Rebind(cr, width, height);
  }
  GdkRectangle clip;
  // The clip comes as a position and a size, the platform wants edges: x 10, y 20, width 30,
  // height 40 give {10, 20, 40, 60}. Without a clip rectangle the whole widget is invalid.
  window->invalid = gdk_cairo_get_clip_rectangle(cr, &clip)
                        ? RECT{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height}
                        : RECT{0, 0, width, height};
  window->surface->SetDeviceClip(&window->invalid);
  window->painting = true;
  // The WM_PAINT handler may destroy the window and its record with it, so the host and the handle
  // are copied first, and the record is touched again only if the handle still names a window.
  GtkHost* host = window->host;
  const HWND handle = window->handle;
  host->Send(handle, WM_PAINT, 0, 0);
  if (host->IsWindow(handle)) {
    window->painting = false;
    window->surface->SetDeviceClip(nullptr);
    window->surface->SelectClipRect(nullptr);
  }
  return TRUE;
}

void OnClicked(GtkButton*, gpointer data) {
  auto* window = static_cast<GtkHost::Window*>(data);
  window->host->NotifyClick(window->handle, false);
}

// A static is a drawing area painted through the cairo surface, in a
// sunken frame when it has a border.
void MakeStatic(GtkHost::Window& window) {
  window.kind = Kind::Static;
  window.outer = window.inner = gtk_drawing_area_new();
  g_signal_connect(window.inner, "draw", G_CALLBACK(OnDraw), &window);
  // Only with a border do outer and inner differ: the frame is what gets placed, and the client
  // area starts inside it.
  if (window.spec.style & WS_BORDER) {
    window.outer = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(window.outer), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(window.outer), window.inner);
  }
}

void MakeButton(GtkHost::Window& window) {
  window.kind = Kind::Button;
  window.outer = window.inner =
      gtk_button_new_with_mnemonic(MnemonicLabel(window.spec.text).c_str());
  g_signal_connect(window.inner, "clicked", G_CALLBACK(OnClicked), &window);
}

}  // namespace

std::unique_ptr<GtkHost> GtkHost::OpenOrExit(int* argc, char*** argv) {
  // The checking form of gtk_init returns on failure, which leaves the message and the exit status
  // to this code.
  if (!gtk_init_check(argc, argv)) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "cannot open display: %s\n", display && *display ? display : "(none)");
    std::exit(1);
  }
  std::unique_ptr<GtkHost> host(new GtkHost());
  if (GdkScreen* screen = gdk_screen_get_default()) {
    const double dpi = gdk_screen_get_resolution(screen);
    // GDK gives -1 when no resolution is set, and the default then stays. Otherwise it is rounded:
    // 119.6 becomes 120.
    if (dpi > 0) host->m_dpi = static_cast<int>(dpi + 0.5);
  }
  return host;
}

GtkHost::GtkHost() : m_cursor(LoadCursorA(nullptr, IDC_ARROW)) {}

GtkHost::~GtkHost() {
  while (!m_windows.empty()) DestroyWindow(m_windows.begin()->second->handle);
  for (auto& entry : m_gdkCursors) {
    // GdkCursorFor leaves a null entry for a shape it could not make.
    if (entry.second) g_object_unref(entry.second);
  }
  if (GetWindowHost() == this) SetWindowHost(nullptr);
}

HWND GtkHost::CreateWindowFor(const WindowSpec& spec) {
  Window* parent = Find(spec.parent);
  const bool topLevel = IsTopLevelClass(spec.className);
  // A control needs a parent that has a layout to stand on; only a top level can do without a
  // parent.
  if (!topLevel && (!parent || !parent->fixed)) return nullptr;
  auto window = std::make_unique<Window>();
  Window* w = window.get();
  w->host = this;
  w->spec = spec;
  w->handle = NewHandle();
  if (topLevel) {
    MakeTopLevel(*w, parent);
  } else if (spec.className == "static") {
    MakeStatic(*w);
  } else if (spec.className == "button") {
    MakeButton(*w);
  } else if (spec.className == "edit") {
    MakeEditBox(*w);
  } else {
    // The record has not been kept yet, so it is freed here and the caller gets a null handle.
    return nullptr;
  }
  // Buttons and edit boxes are left out, so they get no WM_SIZE from an allocation.
  if (w->kind == Kind::TopLevel || w->kind == Kind::Static) {
    g_signal_connect(w->inner, "size-allocate", G_CALLBACK(OnAllocate), w);
  }
  // These come after the widgets are made, since ConnectKeyboard reads the kind, the widgets and
  // the handle.
  ConnectMouse(*w);
  ConnectKeyboard(*w);
  // Only the ownership moves; the record stays at its address, so w and the signals' data remain
  // good. It must be kept before SetText below, which looks it up by handle.
  Keep(std::move(window));
  if (!topLevel) {
    gtk_widget_set_size_request(w->outer, Width(spec.rect), Height(spec.rect));
    gtk_layout_put(GTK_LAYOUT(parent->fixed), w->outer, spec.rect.left, spec.rect.top);
    if (w->kind == Kind::Edit || w->kind == Kind::Button) SetText(w->handle, spec.text);
    // This is the button that Enter in an edit box presses. GTK wants a widget to be able to be
    // the default before it is made so.
    if (w->kind == Kind::Button && (spec.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      gtk_widget_set_can_default(w->inner, TRUE);
      gtk_window_set_default(GTK_WINDOW(parent->outer), w->inner);
    }
  }
  if (spec.style & WS_VISIBLE) gtk_widget_show_all(w->outer);
  return w->handle;
}

void GtkHost::DestroyWindow(HWND window) {
  Window* record = Find(window);
  if (!record) return;
  // Children go first, while their parent's record and widgets still exist.
  for (HWND child : Children(window)) DestroyWindow(child);
  // Sent while the record and the CWnd object are still attached, so that the handler can still
  // use the window.
  Send(window, WM_DESTROY, 0, 0);
  KillTimersOf(window);
  if (CWnd* object = CWnd::FromHandle(window)) object->UnsubclassWindow();
  // Read out now, because the record is gone after Forget. The widget is destroyed last: signals
  // it raises on the way, such as losing the focus, then find no record for the handle.
  GtkWidget* widget = record->outer;
  if (record->bigIcon) g_object_unref(record->bigIcon);
  if (record->smallIcon) g_object_unref(record->smallIcon);
  ForgetSystemMenu(window);
  Forget(window);
  gtk_widget_destroy(widget);
}

std::string GtkHost::Text(HWND window) const {
  const Window* record = Find(window);
  if (!record) return std::string();
  // The user types into an edit box without spec.text hearing of it, so its text is read from the
  // widget.
  return record->kind == Kind::Edit ? EditText(*record) : record->spec.text;
}

void GtkHost::SetText(HWND window, const std::string& text) {
  Window* record = Find(window);
  if (!record) return;
  // Kept as given, with its & marks and in its own encoding; only the copies handed to GTK are
  // converted. A static just redraws from this text.
  record->spec.text = text;
  switch (record->kind) {
    case Kind::TopLevel:
      gtk_window_set_title(GTK_WINDOW(record->outer), ToDesktopText(text).c_str());
      break;
    case Kind::Button:
      gtk_button_set_label(GTK_BUTTON(record->inner), MnemonicLabel(text).c_str());
      break;
    case Kind::Edit:
      SetEditText(*record, text);
      break;
    case Kind::Static:
      gtk_widget_queue_draw(record->inner);
      break;
  }
}

RECT GtkHost::ClientRect(HWND window) const {
  const Window* record = Find(window);
  if (!record) return RECT{};
  // Until the widget is realized it has no real allocation, so the size asked for stands in.
  if (gtk_widget_get_realized(record->inner)) {
    return RECT{0, 0, gtk_widget_get_allocated_width(record->inner),
                gtk_widget_get_allocated_height(record->inner)};
  }
  return RECT{0, 0, Width(record->spec.rect), Height(record->spec.rect)};
}

POINT GtkHost::ClientOrigin(HWND window) const {
  const Window* record = Find(window);
  POINT origin;
  if (!record) return origin;
  if (record->kind != Kind::TopLevel) {
    // A control stands where it was placed in its parent's client area; its
    // client area may start inside a border around it.
    origin = ClientOrigin(record->spec.parent);
    const Window* parent = Find(record->spec.parent);
    // The placed position is the answer until the widget is realized; then GTK's own replaces it.
    // With left 10 and a border 2 wide, x becomes 12, and a parent origin of 100 gives 112.
    gint x = record->spec.rect.left, y = record->spec.rect.top;
    if (parent && gtk_widget_get_realized(record->inner)) {
      gtk_widget_translate_coordinates(record->inner, parent->fixed, 0, 0, &x, &y);
    }
    origin.x += x;
    origin.y += y;
    return origin;
  }
  if (!gtk_widget_get_realized(record->fixed)) return origin;
  gint x = 0, y = 0;
  // The layout's bin window is the one that holds the controls, so its place on the screen is the
  // client area's origin.
  gdk_window_get_origin(gtk_layout_get_bin_window(GTK_LAYOUT(record->fixed)), &x, &y);
  origin.x = x;
  origin.y = y;
  return origin;
}

RECT GtkHost::WindowRect(HWND window) const {
  const Window* record = Find(window);
  if (!record) return RECT{};
  if (record->kind == Kind::TopLevel) {
    if (!gtk_widget_get_realized(record->outer)) return record->spec.rect;
    GdkRectangle frame;
    // The extents include the title bar and borders that the window manager adds.
    gdk_window_get_frame_extents(gtk_widget_get_window(record->outer), &frame);
    return RECT{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
  }
  const POINT parent = ClientOrigin(record->spec.parent);
  // A control reports the rectangle it was given, even where GTK had to make it larger.
  RECT rect = record->spec.rect;
  OffsetRect(&rect, parent.x, parent.y);
  return rect;
}

void GtkHost::MoveWindow(HWND window, const RECT& rect, bool repaint) {
  Window* record = Find(window);
  if (!record) return;
  record->spec.rect = rect;
  if (record->kind == Kind::TopLevel) {
    gtk_window_move(GTK_WINDOW(record->outer), rect.left, rect.top);
    // GTK refuses a window size below 1, so an empty rectangle still asks for 1 by 1.
    gtk_window_resize(GTK_WINDOW(record->outer), std::max(1, Width(rect)),
                      std::max(1, Height(rect)));
  } else if (Window* parent = Find(record->spec.parent)) {
    gtk_widget_set_size_request(record->outer, Width(rect), Height(rect));
    gtk_layout_move(GTK_LAYOUT(parent->fixed), record->outer, rect.left, rect.top);
    // WM_SIZE handlers move controls while GTK allocates the window, and GTK
    // drops a resize queued then; so the control takes its place at once.
    if (gtk_widget_get_realized(parent->fixed) && gtk_widget_get_visible(record->outer)) {
      GtkRequisition minimum;
      gtk_widget_get_preferred_size(record->outer, &minimum, nullptr);
      // GTK objects to less than a widget's minimum: a width of 20 with a minimum of 30 is
      // allocated as 30. For a static this can send WM_SIZE before MoveWindow returns.
      GtkAllocation allocation{rect.left, rect.top, std::max(minimum.width, Width(rect)),
                               std::max(minimum.height, Height(rect))};
      gtk_widget_size_allocate(record->outer, &allocation);
    }
  }
  if (repaint) gtk_widget_queue_draw(record->outer);
}

void GtkHost::ShowWindow(HWND window, bool show) {
  Window* record = Find(window);
  if (!record) return;
  if (show) {
    // Showing all also reaches the inner widget inside a frame or scrolled window; to hide, the
    // outer one is enough.
    gtk_widget_show_all(record->outer);
  } else {
    gtk_widget_hide(record->outer);
  }
}

bool GtkHost::IsIconic(HWND window) const {
  const Window* record = Find(window);
  // An unrealized window has no GDK window whose state could be asked.
  if (!record || record->kind != Kind::TopLevel || !gtk_widget_get_realized(record->outer)) {
    return false;
  }
  return (gdk_window_get_state(gtk_widget_get_window(record->outer)) &
          GDK_WINDOW_STATE_ICONIFIED) != 0;
}

void GtkHost::Invalidate(HWND window, const RECT* rect, bool /*erase*/) {
  Window* record = Find(window);
  if (!record) return;
  // A null rectangle means the whole client area, an empty one nothing. Painting is only queued:
  // WM_PAINT comes later, through OnDraw.
  if (!rect) {
    gtk_widget_queue_draw(record->inner);
  } else if (!IsRectEmpty(rect)) {
    gtk_widget_queue_draw_area(record->inner, rect->left, rect->top, Width(*rect), Height(*rect));
  }
}

Surface* GtkHost::BeginPaint(HWND window, RECT* invalid) {
  Window* record = Find(window);
  // Outside the draw signal there is no live cairo context, so the caller gets null. The surface
  // stays the record's own.
  if (!record || !record->painting) return nullptr;
  if (invalid) *invalid = record->invalid;
  return record->surface.get();
}

void GtkHost::EndPaint(HWND window) {
  if (Window* record = Find(window)) {
    // Drops the clip the painter selected, but leaves the painting flag to OnDraw, so BeginPaint
    // works again within the same WM_PAINT.
    if (record->surface) record->surface->SelectClipRect(nullptr);
  }
}

LRESULT GtkHost::DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = Find(window);
  switch (message) {
    case WM_PAINT:
      // Runs only during a draw, when the surface is bound; a WM_PAINT sent at any other time
      // draws nothing.
      if (record && record->kind == Kind::Static && record->painting) {
        PaintStaticByDefault(record->surface.get(), record->spec, ClientRect(window),
                             SysColor(COLOR_BTNFACE));
      }
      return 0;
    case WM_SETICON:
      if (record && record->kind == Kind::TopLevel)
        SetIcon(*record, wParam == ICON_BIG, reinterpret_cast<HICON>(lParam));
      return 0;
    case WM_SETCURSOR:
      return SetCursorByDefault(window, wParam, lParam);
    case WM_GETDLGCODE:
      return DialogCodeByDefault(window, wParam);
    case WM_SYSCOMMAND:
      // A command that starts no move or resize falls through to CloseByDefault, as does any
      // message without a case here.
      if (record && record->kind == Kind::TopLevel &&
          BeginMoveOrSize(*record, SystemCommandOf(wParam))) {
        return 0;
      }
      CloseByDefault(window, message, wParam);
      return 0;
    default:
      CloseByDefault(window, message, wParam);
      return 0;
  }
}
