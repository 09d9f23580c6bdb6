// GTK host's window record and what its files share; for those files only, no window class.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/draw/surface_cairo.h"
#include "platform/window/host_gtk.h"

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

namespace gtk_host {

// '&' marks the mnemonic as '_' does in GTK; "&&" is a plain '&'.
std::string MnemonicLabel(const std::string& text);
int Width(const RECT& r);
int Height(const RECT& r);
// The top-level GtkWindow holding the widget, or null.
GtkWindow* TopLevelOf(GtkWidget* widget);

// Making a window, each in the file of its job. Each Make* gives the
// record its kind and widgets; each Connect* hooks up its own signals.
void MakeTopLevel(GtkHost::Window& window, const GtkHost::Window* owner);  // host_gtk_top_levels
void MakeEditBox(GtkHost::Window& window);                                 // host_gtk_edit
void ConnectMouse(GtkHost::Window& window);                                // host_gtk_mouse
void ConnectKeyboard(GtkHost::Window& window);                             // host_gtk_keyboard

// The edit box's text in the process's code page, with CR LF line ends.
std::string EditText(const GtkHost::Window& window);
void SetEditText(GtkHost::Window& window, const std::string& text);

// host_gtk_menus: a dialog's window-menu button for its header bar; the
// window menu popped up under it (or at the window's corner); and whether a
// context menu is up, holding the keyboard grab.
GtkWidget* NewWindowMenuButton(GtkHost::Window& window);
void PopUpWindowMenu(GtkHost::Window& window);
bool ContextMenuShown();

}  // namespace gtk_host
