// gtk4 glue (GTK 4 over the control's launcher): when the default answer
// to "activate-link" (widget/gobject/label_launch.cpp) cannot open a link,
// a message dialog says why.
#include "control/launcher.h"
#include "platform/draw/text_codec.h"
#include "widget/gobject/label_glue.h"

namespace tessello_widget {

// GtkMessageDialog is what Debian 12's GTK 4.8 has; 4.10 deprecates it for
// GtkAlertDialog.
void ShowLinkError(GtkWidget* widget, UINT code) {
  GtkRoot* root = gtk_widget_get_root(widget);
  GtkWindow* parent = root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
  const std::string text = ToDesktopText(LinkErrorMessage(code).str());
  const auto flags =
      parent ? static_cast<GtkDialogFlags>(GTK_DIALOG_DESTROY_WITH_PARENT | GTK_DIALOG_MODAL)
             : static_cast<GtkDialogFlags>(0);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* dialog = gtk_message_dialog_new(parent, flags, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
                                             "%s", text.c_str());
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_window_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace tessello_widget
