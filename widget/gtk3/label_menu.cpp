// gtk3 glue (GTK 3 over the core's menu model): the context menu as a
// GtkMenu and its copy to the clipboard.
#include "widget/core/context_menu.h"
#include "widget/gtk3/label_handlers.h"
#include "widget/gtk3/label_state.h"

namespace tessello_widget {

namespace {

// Shows a context menu of one item that copies a text to CLIPBOARD. PopupMenu takes the item's
// caption and the text from the core's model and keeps the text in m_menuCopy, since the item is
// activated later, when CopyChosen reads it. m_menu points to the current menu until DetachMenu
// clears it.
void CopyChosen(GtkMenuItem*, gpointer data) {
  GtkWidget* widget = GTK_WIDGET(data);
  GtkClipboard* clipboard =
      gtk_clipboard_get_for_display(gtk_widget_get_display(widget), GDK_SELECTION_CLIPBOARD);
  const std::string& text = StateOf(widget)->m_menuCopy;
  gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
}

void DetachMenu(GtkWidget* widget, GtkMenu*) { StateOf(widget)->m_menu = nullptr; }

}  // namespace

void PopupMenu(GtkWidget* widget, int link, const GdkEvent* event, const RECT& anchor) {
  LabelState* state = StateOf(widget);
  // This has to come before the new menu is stored: destroying the old one runs DetachMenu, which
  // would otherwise clear the new pointer.
  if (state->m_menu) gtk_widget_destroy(state->m_menu);
  const ContextMenu model = ContextMenuFor(*state, link);
  state->m_menuCopy = model.copy;
  GtkWidget* menu = gtk_menu_new();
  state->m_menu = menu;
  gtk_menu_attach_to_widget(GTK_MENU(menu), widget, DetachMenu);
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(model.item);
  g_signal_connect(item, "activate", G_CALLBACK(CopyChosen), widget);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show_all(menu);
  if (event) {
    gtk_menu_popup_at_pointer(GTK_MENU(menu), event);
  } else {
    // The menu key has no pointer position, so the menu's top left corner is put at the anchor's
    // bottom left. GDK wants a size, not edges: left 10 and right 50 give width 40.
    const GdkRectangle rect{anchor.left, anchor.top, anchor.right - anchor.left,
                            anchor.bottom - anchor.top};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(widget), &rect,
                           GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  }
}

gboolean LabelPopupMenu(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  // m_focusLink outlives the loss of focus, so it counts only while the label has the focus.
  const int link = gtk_widget_has_focus(widget) ? state->m_focusLink : -1;
  const RECT anchor = MenuAnchor(*state, link, gtk_widget_get_allocated_width(widget),
                                 gtk_widget_get_allocated_height(widget));
  PopupMenu(widget, link, nullptr, anchor);
  return TRUE;
}

}  // namespace tessello_widget
