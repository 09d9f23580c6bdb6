// GTK host's message boxes, theme colours and clipboard; needs no window class.
#include "platform/draw/text_codec.h"
#include "platform/window/host_gtk_window.h"
#include "platform/window/messages.h"
#include "platform/window/sys_colours.h"

using gtk_host::TopLevelOf;

namespace {

// Takes colours from the desktop's theme, shows message boxes and fills the clipboard. SysColor
// looks a colour up by its theme name and turns GTK's fractions from 0 to 1 into rounded bytes, so
// 0.5 becomes 128. Text passes through ToDesktopText before GTK gets it.
COLORREF FromRgba(const GdkRGBA& c) {
  return RGB(static_cast<int>(c.red * 255 + 0.5), static_cast<int>(c.green * 255 + 0.5),
             static_cast<int>(c.blue * 255 + 0.5));
}

}  // namespace

COLORREF GtkHost::SysColor(int index) const {
  static const char* const names[] = {"theme_bg_color", "theme_base_color", "theme_fg_color"};
  // Any index but the two window colours gets the theme's background.
  const char* name = index == COLOR_WINDOW       ? names[1]
                     : index == COLOR_WINDOWTEXT ? names[2]
                                                 : names[0];
  // Never shown: it exists only to lend its style context.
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
    // Without a usable owner, the last visible top level in the map becomes the parent; if there
    // is none, it stays null.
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

void GtkHost::SetClipboardText(const std::string& text) {
  const std::string utf8 = ToDesktopText(text);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(),
                         static_cast<gint>(utf8.size()));
}
