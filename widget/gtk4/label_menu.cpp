// gtk4 glue (GTK 4 over the core's menu model): the context menu as a
// GtkPopoverMenu on a GMenu, at the pointer or, from the menu key and
// Shift+F10, below the framed link; its item copies through GdkClipboard.
#include "widget/core/context_menu.h"
#include "widget/gtk4/label_state.h"

namespace tessello_widget {

namespace {

constexpr char kCopyAction[] = "label.copy-chosen";

void CopyChosen(GtkWidget* widget, const char*, GVariant*) {
  gdk_clipboard_set_text(gtk_widget_get_clipboard(widget), StateOf(widget)->m_menuCopy.c_str());
}

void PopupFromKeyboard(GtkWidget* widget, const char*, GVariant*) {
  LabelState* state = StateOf(widget);
  const int link = gtk_widget_has_focus(widget) ? state->m_focusLink : -1;
  PopupMenu(widget, link,
            MenuAnchor(*state, link, gtk_widget_get_width(widget), gtk_widget_get_height(widget)));
}

}  // namespace

void PopupMenu(GtkWidget* widget, int link, const RECT& anchor) {
  LabelState* state = StateOf(widget);
  DropMenu(widget);
  const ContextMenu model = ContextMenuFor(*state, link);
  state->m_menuCopy = model.copy;
  GMenu* menu = g_menu_new();
  g_menu_append(menu, model.item, kCopyAction);
  GtkWidget* popover = gtk_popover_menu_new_from_model(G_MENU_MODEL(menu));
  g_object_unref(menu);
  gtk_widget_set_parent(popover, widget);
  gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
  gtk_widget_set_halign(popover, GTK_ALIGN_START);
  const GdkRectangle rect{anchor.left, anchor.top, anchor.right - anchor.left,
                          anchor.bottom - anchor.top};
  gtk_popover_set_pointing_to(GTK_POPOVER(popover), &rect);
  state->m_menu = popover;
  gtk_popover_popup(GTK_POPOVER(popover));
}

void DropMenu(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  if (!state->m_menu) return;
  gtk_widget_unparent(state->m_menu);
  state->m_menu = nullptr;
}

// A popover is placed when its parent is allocated.
void PresentMenu(GtkWidget* widget) {
  GtkWidget* menu = StateOf(widget)->m_menu;
  if (menu) gtk_popover_present(GTK_POPOVER(menu));
}

void InstallMenuActions(GtkWidgetClass* widget_class) {
  gtk_widget_class_install_action(widget_class, kCopyAction, nullptr, CopyChosen);
  gtk_widget_class_install_action(widget_class, "menu.popup", nullptr, PopupFromKeyboard);
  gtk_widget_class_add_binding_action(widget_class, GDK_KEY_F10, GDK_SHIFT_MASK, "menu.popup",
                                      nullptr);
  gtk_widget_class_add_binding_action(widget_class, GDK_KEY_Menu, static_cast<GdkModifierType>(0),
                                      "menu.popup", nullptr);
}

}  // namespace tessello_widget
