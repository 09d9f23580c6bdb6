// GTK host's window menu (its entries from menu.h) and context menus; needs no window class.
#include "platform/draw/text_codec.h"
#include "platform/window/host_gtk_window.h"
#include "platform/window/menu.h"
#include "platform/window/messages.h"

using gtk_host::MnemonicLabel;

namespace {

struct MenuCommand {
  GtkHost* host;
  HWND window;
  UINT_PTR id;
};

void OnMenuItem(GtkMenuItem*, gpointer data) {
  auto* command = static_cast<MenuCommand*>(data);
  command->host->Send(command->window, WM_SYSCOMMAND, command->id, 0);
}

void OnMenuButton(GtkButton*, gpointer data) {
  gtk_host::PopUpWindowMenu(*static_cast<GtkHost::Window*>(data));
}

// A context menu grabs the keyboard from the window it belongs to; on the
// platform the window keeps its focus meanwhile.
int g_menusShown = 0;

struct MenuRun {
  int chosen = -1;
  bool done = false;
};

}  // namespace

// The window menu: the entries GetSystemMenu holds (Move, Size as the
// window's styles allow, Close) and what the program appended.
void gtk_host::PopUpWindowMenu(GtkHost::Window& window) {
  GtkWidget* menu = gtk_menu_new();
  for (const MenuItem& item : MenuItems(GetSystemMenu(window.handle, FALSE))) {
    GtkWidget* entry = (item.flags & MF_SEPARATOR)
                           ? gtk_separator_menu_item_new()
                           : gtk_menu_item_new_with_mnemonic(MnemonicLabel(item.text).c_str());
    if (!(item.flags & MF_SEPARATOR)) {
      g_signal_connect_data(
          entry, "activate", G_CALLBACK(OnMenuItem),
          new MenuCommand{window.host, window.handle, item.id},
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
  if (window.menuButton && gtk_widget_get_realized(window.menuButton)) {
    gtk_menu_popup_at_widget(GTK_MENU(menu), window.menuButton, GDK_GRAVITY_SOUTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, nullptr);
  } else {
    gtk_menu_popup_at_widget(GTK_MENU(menu), window.outer, GDK_GRAVITY_NORTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, nullptr);
  }
}

GtkWidget* gtk_host::NewWindowMenuButton(GtkHost::Window& window) {
  GtkWidget* button = gtk_button_new_from_icon_name("open-menu-symbolic", GTK_ICON_SIZE_MENU);
  gtk_widget_set_tooltip_text(button, "Window menu");
  gtk_widget_set_can_focus(button, FALSE);
  g_signal_connect(button, "clicked", G_CALLBACK(OnMenuButton), &window);
  return button;
}

bool gtk_host::ContextMenuShown() { return g_menusShown > 0; }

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
