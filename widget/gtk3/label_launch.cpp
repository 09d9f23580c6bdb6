// gtk3 glue (GTK 3 over the control's launcher): when the default answer
// to "activate-link" (widget/gobject/label_launch.cpp) cannot open a link,
// a message dialog says why.
#include "control/launcher.h"
#include "platform/draw/text_codec.h"
#include "widget/gobject/label_glue.h"

namespace tessello_widget {

void ShowLinkError(GtkWidget* widget, UINT code) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GtkWindow* parent =
      top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  const std::string text = ToDesktopText(LinkErrorMessage(code).str());
  const auto flags =
      parent ? static_cast<GtkDialogFlags>(GTK_DIALOG_DESTROY_WITH_PARENT | GTK_DIALOG_MODAL)
             : static_cast<GtkDialogFlags>(0);
  GtkWidget* dialog = gtk_message_dialog_new(parent, flags, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
                                             "%s", text.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace tessello_widget
