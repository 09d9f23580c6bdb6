// GTK host's tooltips of statics, each in a window of its own; needs no window class.
#include "platform/draw/text_codec.h"
#include "platform/window/host_gtk_window.h"

using gtk_host::Height;
using gtk_host::Width;

namespace {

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

}  // namespace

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
