/* A window showing a TesselloLabel; activating its link prints the target. */
#include <tessello/tessello.h>

static gboolean on_link(TesselloLabel* label, const char* uri, gpointer data) {
  (void)label, (void)data;
  g_print("%s\n", uri);
  return TRUE; /* handled here: the label does not open it */
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* label = tessello_label_new(
      "Hello, <b>world</b>! Visit <a href=\"https://example.com/\">example.com</a>.");
  g_signal_connect(label, "activate-link", G_CALLBACK(on_link), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_window_set_title(GTK_WINDOW(window), "Tessello example");
  gtk_container_add(GTK_CONTAINER(window), label);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
