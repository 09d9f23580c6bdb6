// GTK host's edit box, a GtkTextView keyed as the platform's; needs no window class.
#include "platform/draw/text_codec.h"
#include "platform/window/host_gtk_window.h"
#include "platform/window/messages.h"

using gtk_host::TopLevelOf;

namespace {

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

}  // namespace

void gtk_host::MakeEditBox(GtkHost::Window& window) {
  window.kind = Kind::Edit;
  window.inner = gtk_text_view_new();
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(window.inner), GTK_WRAP_WORD_CHAR);
  g_signal_connect(window.inner, "key-press-event", G_CALLBACK(OnEditKey), &window);
  window.outer = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(
      GTK_SCROLLED_WINDOW(window.outer),
      (window.spec.style & WS_BORDER) ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  gtk_container_add(GTK_CONTAINER(window.outer), window.inner);
}

std::string gtk_host::EditText(const GtkHost::Window& window) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(window.inner));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* utf8 = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string text = FromDesktopText(utf8);
  g_free(utf8);
  return text;
}

void gtk_host::SetEditText(GtkHost::Window& window, const std::string& text) {
  const std::string utf8 = ToDesktopText(text);
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(window.inner)), utf8.c_str(),
                           static_cast<gint>(utf8.size()));
}
