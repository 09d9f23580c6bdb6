#include "platform/window/host_gtk.h"

#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/rect.h"
#include "platform/draw/surface_cairo.h"
#include "platform/draw/text_codec.h"
#include "platform/shell/shell.h"
#include "platform/window/classes.h"
#include "platform/window/dialog.h"
#include "platform/window/host_records_impl.h"
#include "platform/window/menu.h"
#include "platform/window/messages.h"
#include "platform/window/resources.h"
#include "platform/window/sys_colours.h"
#include "platform/window/wnd.h"

enum class Kind { TopLevel, Static, Button, Edit };

struct GtkWindowRecord {
  GtkHost* host;
  HWND handle;
  WindowSpec spec;
  Kind kind;
  GtkWidget* outer = nullptr;       // what stands in the parent, or the top-level window
  GtkWidget* inner = nullptr;       // the drawing area, button or text view itself
  GtkWidget* fixed = nullptr;       // a top level's container of controls, a GtkLayout
  GtkWidget* menuButton = nullptr;  // a dialog's window-menu button in its header bar
  GdkPixbuf* bigIcon = nullptr;
  GdkPixbuf* smallIcon = nullptr;
  int width = -1, height = -1;  // the client size last told with WM_SIZE
  std::unique_ptr<CairoSurface> surface;
  bool painting = false;
  RECT invalid;
  bool doubleClickPress = false;  // the button went down as the second press of a double-click
};

template class RecordHost<GtkWindowRecord>;

namespace {

struct TimerTick {
  GtkHost* host;
  HWND window;
  UINT_PTR id;
};

// '&' marks the mnemonic as '_' does in GTK; "&&" is a plain '&'.
std::string MnemonicLabel(const std::string& text) {
  std::string label;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      label += "__";
    } else if (text[i] == '&') {
      label += (i + 1 < text.size() && text[i + 1] == '&') ? (++i, "&") : "_";
    } else {
      label += text[i];
    }
  }
  return Windows1252ToUtf8(label);
}

int Width(const RECT& r) { return std::max(0, r.right - r.left); }
int Height(const RECT& r) { return std::max(0, r.bottom - r.top); }

COLORREF FromRgba(const GdkRGBA& c) {
  return RGB(static_cast<int>(c.red * 255 + 0.5), static_cast<int>(c.green * 255 + 0.5),
             static_cast<int>(c.blue * 255 + 0.5));
}

GtkWindow* TopLevelOf(GtkWidget* widget) {
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  return top && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

void TellSize(GtkHost::Window* window, int width, int height) {
  if (width == window->width && height == window->height) return;
  window->width = width;
  window->height = height;
  window->host->Send(window->handle, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void OnAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  TellSize(static_cast<GtkHost::Window*>(data), allocation->width, allocation->height);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<GtkHost::Window*>(data);
  window->host->Send(window->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
  return TRUE;  // the window goes only when its classes destroy it
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* window = static_cast<GtkHost::Window*>(data);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  if (!window->surface) {
    window->surface = std::make_unique<CairoSurface>(cr, width, height, window->host->Dpi());
  } else {
    window->surface->Rebind(cr, width, height);
  }
  GdkRectangle clip;
  window->invalid = gdk_cairo_get_clip_rectangle(cr, &clip)
                        ? RECT{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height}
                        : RECT{0, 0, width, height};
  window->surface->SetDeviceClip(&window->invalid);
  window->painting = true;
  const HWND handle = window->handle;
  window->host->Send(handle, WM_PAINT, 0, 0);
  if (GetWindowHost()->IsWindow(handle)) {
    window->painting = false;
    window->surface->SetDeviceClip(nullptr);
    window->surface->SelectClipRect(nullptr);
  }
  return TRUE;
}

// Whether the event happened in the widget's own windows, not in a child
// of it from which GTK passed it on.
bool OwnEvent(GtkWidget* widget, GdkEvent* event) { return gtk_get_event_widget(event) == widget; }

// Every move of the pointer tells the window under it WM_SETCURSOR; statics
// also hear of the move itself.
gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  if (!OwnEvent(widget, reinterpret_cast<GdkEvent*>(event))) return FALSE;
  auto* window = static_cast<GtkHost::Window*>(data);
  const HWND handle = window->handle;
  window->host->PointerMoved();
  if (window->kind == Kind::Static && GetWindowHost()->IsWindow(handle)) {
    window->host->Send(handle, WM_MOUSEMOVE, 0,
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

void OnClicked(GtkButton*, gpointer data) {
  auto* window = static_cast<GtkHost::Window*>(data);
  window->host->NotifyClick(window->handle, false);
}

// Types into the edit box as a key would: the selection gives way.
void TypeInto(GtkWidget* view, const char* text) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  const gboolean editable = gtk_text_view_get_editable(GTK_TEXT_VIEW(view));
  gtk_text_buffer_delete_selection(buffer, TRUE, editable);
  gtk_text_buffer_insert_interactive_at_cursor(buffer, text, -1, editable);
  gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(view), gtk_text_buffer_get_insert(buffer));
}

// The edit box does not want Enter: it presses the default button, and
// Ctrl+Enter types the line break. In a dialog Tab moves the focus, and
// Ctrl+Tab, which the dialog leaves to the edit box, types the tab.
gboolean OnEditKey(GtkWidget* view, GdkEventKey* event, gpointer) {
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  if (event->keyval == GDK_KEY_Tab && control) {
    TypeInto(view, "\t");
    return TRUE;
  }
  if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter) return FALSE;
  if (control) {
    TypeInto(view, "\n");
  } else if (GtkWindow* top = TopLevelOf(view)) {
    gtk_window_activate_default(top);
  }
  return TRUE;
}

// One style class per dialog font, so that a dialog's controls all use it.
std::string FontClass(const std::string& face, int pixels) {
  static std::map<std::pair<std::string, int>, std::string> classes;
  auto& name = classes[{face, pixels}];
  if (!name.empty()) return name;
  name = "tessello-font-" + std::to_string(classes.size());
  const std::string css = "." + name + ", ." + name + " * { font-family: \"" + face +
                          "\"; font-size: " + std::to_string(pixels) + "px; }\n." + name +
                          " button { padding: 0px 4px; min-height: 0px; min-width: 0px; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  return name;
}

GdkPixbuf* PixbufOf(HICON icon, int size) {
  const IconImage* image = IconImageFor(icon, size);
  if (!image || image->width <= 0 || image->height <= 0) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image->width, image->height);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const std::uint32_t argb = image->pixels[static_cast<size_t>(y * image->width + x)];
      guchar* out = pixels + y * stride + x * 4;
      out[0] = static_cast<guchar>(argb >> 16);
      out[1] = static_cast<guchar>(argb >> 8);
      out[2] = static_cast<guchar>(argb);
      out[3] = static_cast<guchar>(argb >> 24);
    }
  }
  return pixbuf;
}

struct MenuCommand {
  HWND window;
  UINT_PTR id;
};

void OnMenuItem(GtkMenuItem*, gpointer data) {
  auto* command = static_cast<MenuCommand*>(data);
  SendMessageA(command->window, WM_SYSCOMMAND, command->id, 0);
}

// The window menu: the entries GetSystemMenu holds (Move, Size as the
// window's styles allow, Close) and what the program appended.
void PopUpWindowMenu(GtkHost::Window* window) {
  GtkWidget* menu = gtk_menu_new();
  for (const MenuItem& item : MenuItems(GetSystemMenu(window->handle, FALSE))) {
    GtkWidget* entry = (item.flags & MF_SEPARATOR)
                           ? gtk_separator_menu_item_new()
                           : gtk_menu_item_new_with_mnemonic(MnemonicLabel(item.text).c_str());
    if (!(item.flags & MF_SEPARATOR)) {
      g_signal_connect_data(
          entry, "activate", G_CALLBACK(OnMenuItem), new MenuCommand{window->handle, item.id},
          [](gpointer data, GClosure*) { delete static_cast<MenuCommand*>(data); },
          GConnectFlags(0));
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  gtk_widget_show_all(menu);
  g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                     g_idle_add(
                         +[](gpointer m) -> gboolean {
                           gtk_widget_destroy(GTK_WIDGET(m));
                           return G_SOURCE_REMOVE;
                         },
                         shell);
                   }),
                   nullptr);
  if (window->menuButton && gtk_widget_get_realized(window->menuButton)) {
    gtk_menu_popup_at_widget(GTK_MENU(menu), window->menuButton, GDK_GRAVITY_SOUTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, nullptr);
  } else {
    gtk_menu_popup_at_widget(GTK_MENU(menu), window->outer, GDK_GRAVITY_NORTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, nullptr);
  }
}

void OnMenuButton(GtkButton*, gpointer data) {
  PopUpWindowMenu(static_cast<GtkHost::Window*>(data));
}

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
    PopUpWindowMenu(window);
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

gboolean OnTimer(gpointer data) {
  auto* tick = static_cast<TimerTick*>(data);
  tick->host->Send(tick->window, WM_TIMER, tick->id, 0);
  return G_SOURCE_CONTINUE;
}

void FreeTick(gpointer data) { delete static_cast<TimerTick*>(data); }

// Keys, focus, tooltips and context menus of statics.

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

// A context menu grabs the keyboard from the window it belongs to; on the
// platform the window keeps its focus meanwhile.
int g_menusShown = 0;

gboolean OnStaticFocusChange(GtkWidget*, GdkEventFocus* event, gpointer data) {
  if (g_menusShown > 0) return FALSE;
  const HWND handle = static_cast<HWND>(data);
  SendMessageA(handle, event->in ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
  return FALSE;
}

// GTK shows the menu as the right button goes down, as its own widgets do.
gboolean OnStaticRightButton(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button != 3) return FALSE;
  const HWND handle = static_cast<HWND>(data);
  const LPARAM where = MAKELPARAM(static_cast<WORD>(event->x), static_cast<WORD>(event->y));
  if (event->type == GDK_BUTTON_RELEASE) {
    SendMessageA(handle, WM_RBUTTONUP, 0, where);
    return TRUE;
  }
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  SendMessageA(handle, WM_RBUTTONDOWN, 0, where);
  if (GetWindowHost()->IsWindow(handle)) {
    SendMessageA(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle),
                 MAKELPARAM(static_cast<WORD>(static_cast<short>(event->x_root)),
                            static_cast<WORD>(static_cast<short>(event->y_root))));
  }
  return TRUE;
}

// Each static with tooltips has a tooltip window of its own, kept while the
// static lives: GTK makes and destroys a window at every showing of its own
// tooltips, and programs walking the window tree meanwhile (screen readers,
// xdotool) trip over the vanished window. The title names the text shown.
struct TipWindow {
  WindowHost::TooltipProvider provider;
  GtkWidget* window = nullptr;
  GtkWidget* label = nullptr;
};

GtkWidget* NewTipWindow(GtkWidget** label) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_TOOLTIP);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window { background-color: #2e3436; color: #ffffff; }", -1,
                                  nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  *label = gtk_label_new("");
  g_object_set(*label, "margin-start", 6, "margin-end", 6, "margin-top", 4, "margin-bottom", 4,
               nullptr);
  gtk_container_add(GTK_CONTAINER(window), *label);
  gtk_widget_show(*label);
  return window;
}

void FreeTipWindow(gpointer data, GClosure*) {
  auto* tip = static_cast<TipWindow*>(data);
  gtk_widget_destroy(tip->window);
  delete tip;
}

gboolean OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip,
                        gpointer data) {
  if (keyboard) return FALSE;
  auto* tip = static_cast<TipWindow*>(data);
  std::string text;
  RECT area{};
  if (!tip->provider(POINT{x, y}, text, area)) return FALSE;
  const std::string utf8 = Windows1252ToUtf8(text);
  gtk_label_set_text(GTK_LABEL(tip->label), utf8.c_str());
  gtk_window_set_title(GTK_WINDOW(tip->window), utf8.c_str());
  gtk_window_resize(GTK_WINDOW(tip->window), 1, 1);  // a shorter text shrinks it
  // The tooltip stays while the pointer stays within the area.
  GdkRectangle rectangle{area.left, area.top, Width(area), Height(area)};
  gtk_tooltip_set_tip_area(tooltip, &rectangle);
  return TRUE;
}

struct MenuRun {
  int chosen = -1;
  bool done = false;
};

}  // namespace

std::unique_ptr<GtkHost> GtkHost::OpenOrExit(int* argc, char*** argv) {
  if (!gtk_init_check(argc, argv)) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "cannot open display: %s\n", display && *display ? display : "(none)");
    std::exit(1);
  }
  std::unique_ptr<GtkHost> host(new GtkHost());
  if (GdkScreen* screen = gdk_screen_get_default()) {
    const double dpi = gdk_screen_get_resolution(screen);
    if (dpi > 0) host->m_dpi = static_cast<int>(dpi + 0.5);
  }
  return host;
}

GtkHost::GtkHost() : m_cursor(LoadCursorA(nullptr, IDC_ARROW)) {}

GtkHost::~GtkHost() {
  while (!m_windows.empty()) DestroyWindow(m_windows.begin()->second->handle);
  for (auto& entry : m_gdkCursors) {
    if (entry.second) g_object_unref(entry.second);
  }
  if (GetWindowHost() == this) SetWindowHost(nullptr);
}

HWND GtkHost::CreateWindowFor(const WindowSpec& spec) {
  Window* parent = Find(spec.parent);
  const bool topLevel = IsTopLevelClass(spec.className);
  if (!topLevel && (!parent || !parent->fixed)) return nullptr;
  auto window = std::make_unique<Window>();
  Window* w = window.get();
  w->host = this;
  w->spec = spec;
  w->handle = NewHandle();
  const int width = Width(spec.rect), height = Height(spec.rect);

  if (topLevel) {
    w->kind = Kind::TopLevel;
    w->outer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* top = GTK_WINDOW(w->outer);
    gtk_window_set_title(top, ToDesktopText(spec.text).c_str());
    gtk_window_set_resizable(top, (spec.style & WS_THICKFRAME) != 0);
    gtk_window_set_default_size(top, std::max(1, width), std::max(1, height));
    if (parent) gtk_window_set_transient_for(top, GTK_WINDOW(parent->outer));
    // Unlike a GtkFixed, a GtkLayout does not ask for room for its children,
    // so that, as on the platform, controls never stop their window shrinking.
    w->fixed = w->inner = gtk_layout_new(nullptr, nullptr);
    // One that cannot be resized keeps the size it was made with.
    if (!(spec.style & WS_THICKFRAME)) {
      gtk_widget_set_size_request(w->fixed, std::max(1, width), std::max(1, height));
    }
    gtk_container_add(GTK_CONTAINER(w->outer), w->fixed);
    g_signal_connect(w->fixed, "size-allocate", G_CALLBACK(OnAllocate), w);
    g_signal_connect(w->outer, "delete-event", G_CALLBACK(OnDelete), w);
    g_signal_connect(w->outer, "key-press-event", G_CALLBACK(OnTopLevelKey), w);
    g_signal_connect(w->outer, "leave-notify-event", G_CALLBACK(OnTopLevelLeave), w);
    gtk_widget_show(w->fixed);
    if (spec.className == "#dialog" && (spec.style & WS_SYSMENU)) {
      GtkWidget* bar = gtk_header_bar_new();
      gtk_header_bar_set_title(GTK_HEADER_BAR(bar), ToDesktopText(spec.text).c_str());
      gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
      gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":close");
      w->menuButton = gtk_button_new_from_icon_name("open-menu-symbolic", GTK_ICON_SIZE_MENU);
      gtk_widget_set_tooltip_text(w->menuButton, "Window menu");
      gtk_widget_set_can_focus(w->menuButton, FALSE);
      g_signal_connect(w->menuButton, "clicked", G_CALLBACK(OnMenuButton), w);
      gtk_header_bar_pack_start(GTK_HEADER_BAR(bar), w->menuButton);
      gtk_window_set_titlebar(top, bar);
      gtk_widget_show_all(bar);
    }
    if (spec.className == "#dialog") {
      gtk_window_set_position(top, GTK_WIN_POS_CENTER);
      // Dialogs run modally: while one runs, the windows beneath it take no
      // input, as the platform disables a modal box's owner.
      gtk_window_set_modal(top, TRUE);
    }
  } else if (spec.className == "static") {
    w->kind = Kind::Static;
    w->inner = gtk_drawing_area_new();
    gtk_widget_add_events(
        w->inner, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(w->inner, "draw", G_CALLBACK(OnDraw), w);
    g_signal_connect(w->inner, "size-allocate", G_CALLBACK(OnAllocate), w);
    g_signal_connect(w->inner, "button-press-event", G_CALLBACK(OnButton), w);
    g_signal_connect(w->inner, "button-release-event", G_CALLBACK(OnButton), w);
    // Keys and focus reach only statics made focusable; right clicks reach all.
    // The handle, not the record, goes along: the widget loses its focus as
    // it is destroyed, after the record has gone.
    gtk_widget_add_events(w->inner, GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK);
    const gpointer handle = w->handle;
    g_signal_connect(w->inner, "key-press-event", G_CALLBACK(OnStaticKey), handle);
    g_signal_connect(w->inner, "focus", G_CALLBACK(OnStaticFocus), handle);
    g_signal_connect(w->inner, "focus-in-event", G_CALLBACK(OnStaticFocusChange), handle);
    g_signal_connect(w->inner, "focus-out-event", G_CALLBACK(OnStaticFocusChange), handle);
    g_signal_connect(w->inner, "button-press-event", G_CALLBACK(OnStaticRightButton), handle);
    g_signal_connect(w->inner, "button-release-event", G_CALLBACK(OnStaticRightButton), handle);
    w->outer = w->inner;
    if (spec.style & WS_BORDER) {
      w->outer = gtk_frame_new(nullptr);
      gtk_frame_set_shadow_type(GTK_FRAME(w->outer), GTK_SHADOW_IN);
      gtk_container_add(GTK_CONTAINER(w->outer), w->inner);
    }
  } else if (spec.className == "button") {
    w->kind = Kind::Button;
    w->outer = w->inner = gtk_button_new_with_mnemonic(MnemonicLabel(spec.text).c_str());
    g_signal_connect(w->inner, "clicked", G_CALLBACK(OnClicked), w);
  } else if (spec.className == "edit") {
    w->kind = Kind::Edit;
    w->inner = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(w->inner), GTK_WRAP_WORD_CHAR);
    g_signal_connect(w->inner, "key-press-event", G_CALLBACK(OnEditKey), w);
    w->outer = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(w->outer),
                                        (spec.style & WS_BORDER) ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
    gtk_container_add(GTK_CONTAINER(w->outer), w->inner);
  } else {
    return nullptr;
  }
  // The client area tells every move of the pointer over it.
  gtk_widget_add_events(w->inner, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK);
  g_signal_connect(w->inner, "motion-notify-event", G_CALLBACK(OnMotion), w);
  g_signal_connect(w->inner, "enter-notify-event", G_CALLBACK(OnEnter), w);

  if (topLevel && !spec.fontFace.empty() && spec.fontPixels > 0) {
    gtk_style_context_add_class(gtk_widget_get_style_context(w->outer),
                                FontClass(spec.fontFace, spec.fontPixels).c_str());
  }
  Keep(std::move(window));
  if (!topLevel) {
    gtk_widget_set_size_request(w->outer, width, height);
    gtk_layout_put(GTK_LAYOUT(parent->fixed), w->outer, spec.rect.left, spec.rect.top);
    if (w->kind == Kind::Edit || w->kind == Kind::Button) SetText(w->handle, spec.text);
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
  for (HWND child : Children(window)) DestroyWindow(child);
  Send(window, WM_DESTROY, 0, 0);
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->first.first == window) {
      g_source_remove(it->second);
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
  if (CWnd* object = CWnd::FromHandle(window)) object->UnsubclassWindow();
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
  if (record->kind != Kind::Edit) return record->spec.text;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(record->inner));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* utf8 = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string text = FromDesktopText(utf8);
  g_free(utf8);
  return text;
}

void GtkHost::SetText(HWND window, const std::string& text) {
  Window* record = Find(window);
  if (!record) return;
  record->spec.text = text;
  switch (record->kind) {
    case Kind::TopLevel:
      gtk_window_set_title(GTK_WINDOW(record->outer), ToDesktopText(text).c_str());
      break;
    case Kind::Button:
      gtk_button_set_label(GTK_BUTTON(record->inner), MnemonicLabel(text).c_str());
      break;
    case Kind::Edit: {
      const std::string utf8 = ToDesktopText(text);
      gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(record->inner)), utf8.c_str(),
                               static_cast<gint>(utf8.size()));
      break;
    }
    case Kind::Static:
      gtk_widget_queue_draw(record->inner);
      break;
  }
}

RECT GtkHost::ClientRect(HWND window) const {
  const Window* record = Find(window);
  if (!record) return RECT{};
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
    gdk_window_get_frame_extents(gtk_widget_get_window(record->outer), &frame);
    return RECT{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
  }
  const POINT parent = ClientOrigin(record->spec.parent);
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
    gtk_widget_show_all(record->outer);
  } else {
    gtk_widget_hide(record->outer);
  }
}

bool GtkHost::IsIconic(HWND window) const {
  const Window* record = Find(window);
  if (!record || record->kind != Kind::TopLevel || !gtk_widget_get_realized(record->outer)) {
    return false;
  }
  return (gdk_window_get_state(gtk_widget_get_window(record->outer)) &
          GDK_WINDOW_STATE_ICONIFIED) != 0;
}

void GtkHost::Invalidate(HWND window, const RECT* rect, bool /*erase*/) {
  Window* record = Find(window);
  if (!record) return;
  if (!rect) {
    gtk_widget_queue_draw(record->inner);
  } else if (!IsRectEmpty(rect)) {
    gtk_widget_queue_draw_area(record->inner, rect->left, rect->top, Width(*rect), Height(*rect));
  }
}

Surface* GtkHost::BeginPaint(HWND window, RECT* invalid) {
  Window* record = Find(window);
  if (!record || !record->painting) return nullptr;
  if (invalid) *invalid = record->invalid;
  return record->surface.get();
}

void GtkHost::EndPaint(HWND window) {
  if (Window* record = Find(window)) {
    if (record->surface) record->surface->SelectClipRect(nullptr);
  }
}

bool GtkHost::SetTimer(HWND window, UINT_PTR id, UINT milliseconds) {
  if (!Find(window)) return false;
  KillTimer(window, id);
  auto* tick = new TimerTick{this, window, id};
  m_timers[{window, id}] = g_timeout_add_full(
      G_PRIORITY_DEFAULT, std::max(kShortestTimerPeriod, milliseconds), OnTimer, tick, FreeTick);
  return true;
}

bool GtkHost::KillTimer(HWND window, UINT_PTR id) {
  auto it = m_timers.find({window, id});
  if (it == m_timers.end()) return false;
  g_source_remove(it->second);
  m_timers.erase(it);
  return true;
}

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

COLORREF GtkHost::SysColor(int index) const {
  static const char* const names[] = {"theme_bg_color", "theme_base_color", "theme_fg_color"};
  const char* name = index == COLOR_WINDOW       ? names[1]
                     : index == COLOR_WINDOWTEXT ? names[2]
                                                 : names[0];
  GtkWidget* probe = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GdkRGBA colour;
  const bool found =
      gtk_style_context_lookup_color(gtk_widget_get_style_context(probe), name, &colour);
  gtk_widget_destroy(probe);
  return found ? FromRgba(colour) : DefaultSysColor(index);
}

int GtkHost::MessageBox(HWND owner, const std::string& text, const std::string& caption,
                        UINT /*type*/) {
  Window* record = Find(owner);
  GtkWindow* parent = record ? TopLevelOf(record->outer) : nullptr;
  if (!parent) {
    for (auto& entry : m_windows) {
      if (entry.second->kind == Kind::TopLevel && gtk_widget_get_visible(entry.second->outer)) {
        parent = GTK_WINDOW(entry.second->outer);
      }
    }
  }
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                          GTK_BUTTONS_OK, "%s", ToDesktopText(text).c_str());
  gtk_window_set_title(GTK_WINDOW(box), ToDesktopText(caption).c_str());
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return IDOK;
}

LRESULT GtkHost::DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = Find(window);
  switch (message) {
    case WM_PAINT:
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

// The window manager moves or sizes the window from the keyboard (button
// 0), as the platform does after these entries: the arrow keys or the
// mouse move the window or its edge, Enter ends, Escape goes back.
bool GtkHost::BeginMoveOrSize(Window& window, WPARAM command) {
  if (command != SC_MOVE && command != SC_SIZE) return false;
  if (!gtk_widget_get_realized(window.outer)) return true;
  const POINT at = CursorPos();
  const guint32 time = gtk_get_current_event_time();
  if (command == SC_MOVE) {
    gtk_window_begin_move_drag(GTK_WINDOW(window.outer), 0, at.x, at.y, time);
  } else {
    gtk_window_begin_resize_drag(GTK_WINDOW(window.outer), GDK_WINDOW_EDGE_SOUTH_EAST, 0, at.x,
                                 at.y, time);
  }
  return true;
}

void GtkHost::SetIcon(Window& window, bool big, HICON icon) {
  GdkPixbuf*& slot = big ? window.bigIcon : window.smallIcon;
  if (slot) g_object_unref(slot);
  slot = PixbufOf(icon, big ? 32 : 16);
  GList* icons = nullptr;
  if (window.bigIcon) icons = g_list_append(icons, window.bigIcon);
  if (window.smallIcon) icons = g_list_append(icons, window.smallIcon);
  gtk_window_set_icon_list(GTK_WINDOW(window.outer), icons);
  g_list_free(icons);
  if (!big && window.menuButton && window.smallIcon) {
    gtk_button_set_image(GTK_BUTTON(window.menuButton),
                         gtk_image_new_from_pixbuf(window.smallIcon));
  }
}

int GtkHost::RunModal(HWND window) {
  while (IsWindow(window) && !m_modalResults.count(window)) gtk_main_iteration();
  auto it = m_modalResults.find(window);
  const int code = it == m_modalResults.end() ? IDCANCEL : it->second;
  if (it != m_modalResults.end()) m_modalResults.erase(it);
  return code;
}

void GtkHost::QuitModal(HWND window, int code) { m_modalResults[window] = code; }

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

void GtkHost::SetTooltipProvider(HWND window, TooltipProvider provider) {
  Window* record = Find(window);
  if (!record || record->kind != Kind::Static) return;
  auto it = m_tooltipHandlers.find(window);
  if (it != m_tooltipHandlers.end()) {
    gtk_widget_set_tooltip_window(record->inner, nullptr);
    g_signal_handler_disconnect(record->inner, it->second);  // frees its window
    m_tooltipHandlers.erase(it);
  }
  gtk_widget_set_has_tooltip(record->inner, provider ? TRUE : FALSE);
  if (!provider) return;
  auto* tip = new TipWindow{std::move(provider), nullptr, nullptr};
  tip->window = NewTipWindow(&tip->label);
  gtk_widget_set_tooltip_window(record->inner, GTK_WINDOW(tip->window));
  m_tooltipHandlers[window] =
      g_signal_connect_data(record->inner, "query-tooltip", G_CALLBACK(OnQueryTooltip), tip,
                            FreeTipWindow, GConnectFlags(0));
}

int GtkHost::ShowContextMenu(HWND owner, POINT screen, const std::vector<std::string>& items) {
  Window* record = Find(owner);
  if (!record || items.empty() || !gtk_widget_get_realized(record->inner)) return -1;
  MenuRun run;
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    GtkWidget* item = gtk_menu_item_new_with_label(Windows1252ToUtf8(items[i]).c_str());
    g_object_set_data(G_OBJECT(item), "tessello-index", GINT_TO_POINTER(static_cast<int>(i)));
    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer data) {
                       static_cast<MenuRun*>(data)->chosen =
                           GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), "tessello-index"));
                     }),
                     &run);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  // The chosen item is activated after the menu deactivates, so the loop
  // ends one idle turn later.
  g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                     g_idle_add(
                         +[](gpointer state) -> gboolean {
                           static_cast<MenuRun*>(state)->done = true;
                           return G_SOURCE_REMOVE;
                         },
                         data);
                   }),
                   &run);
  gtk_menu_attach_to_widget(GTK_MENU(menu), record->inner, nullptr);
  const POINT origin = ClientOrigin(owner);
  const GdkRectangle at{screen.x - origin.x, screen.y - origin.y, 1, 1};
  ++g_menusShown;  // from the grab the pop-up takes
  gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(record->inner), &at,
                         GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  // Without a grab GTK gives up on the menu and never deactivates it.
  if (gtk_widget_get_visible(menu)) {
    while (!run.done) gtk_main_iteration();
  }
  --g_menusShown;
  gtk_widget_destroy(menu);
  g_object_unref(menu);
  return run.chosen;
}

void GtkHost::SetClipboardText(const std::string& text) {
  const std::string utf8 = ToDesktopText(text);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(),
                         static_cast<gint>(utf8.size()));
}
