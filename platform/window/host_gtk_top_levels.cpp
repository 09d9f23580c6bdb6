// GTK host's frames and dialogs: header bar, font, icons, move, size, modal loop; no window class.
#include <algorithm>
#include <map>
#include <utility>

#include "platform/draw/text_codec.h"
#include "platform/window/host_gtk_window.h"
#include "platform/window/messages.h"
#include "platform/window/resources.h"

using gtk_host::Height;
using gtk_host::Width;

namespace {

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<GtkHost::Window*>(data);
  window->host->Send(window->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
  return TRUE;  // the window goes only when its classes destroy it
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

}  // namespace

void gtk_host::MakeTopLevel(GtkHost::Window& window, const GtkHost::Window* owner) {
  const WindowSpec& spec = window.spec;
  const int width = Width(spec.rect), height = Height(spec.rect);
  window.kind = Kind::TopLevel;
  window.outer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* top = GTK_WINDOW(window.outer);
  gtk_window_set_title(top, ToDesktopText(spec.text).c_str());
  gtk_window_set_resizable(top, (spec.style & WS_THICKFRAME) != 0);
  gtk_window_set_default_size(top, std::max(1, width), std::max(1, height));
  if (owner) gtk_window_set_transient_for(top, GTK_WINDOW(owner->outer));
  // Unlike a GtkFixed, a GtkLayout does not ask for room for its children,
  // so that, as on the platform, controls never stop their window shrinking.
  window.fixed = window.inner = gtk_layout_new(nullptr, nullptr);
  // One that cannot be resized keeps the size it was made with.
  if (!(spec.style & WS_THICKFRAME)) {
    gtk_widget_set_size_request(window.fixed, std::max(1, width), std::max(1, height));
  }
  gtk_container_add(GTK_CONTAINER(window.outer), window.fixed);
  g_signal_connect(window.outer, "delete-event", G_CALLBACK(OnDelete), &window);
  gtk_widget_show(window.fixed);
  if (spec.className == "#dialog" && (spec.style & WS_SYSMENU)) {
    GtkWidget* bar = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(bar), ToDesktopText(spec.text).c_str());
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":close");
    window.menuButton = NewWindowMenuButton(window);
    gtk_header_bar_pack_start(GTK_HEADER_BAR(bar), window.menuButton);
    gtk_window_set_titlebar(top, bar);
    gtk_widget_show_all(bar);
  }
  if (spec.className == "#dialog") {
    gtk_window_set_position(top, GTK_WIN_POS_CENTER);
    // Dialogs run modally: while one runs, the windows beneath it take no
    // input, as the platform disables a modal box's owner.
    gtk_window_set_modal(top, TRUE);
  }
  if (!spec.fontFace.empty() && spec.fontPixels > 0) {
    gtk_style_context_add_class(gtk_widget_get_style_context(window.outer),
                                FontClass(spec.fontFace, spec.fontPixels).c_str());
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
