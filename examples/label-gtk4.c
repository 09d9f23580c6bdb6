/* A GTK 4 window showing a TesselloLabel; activating its link prints the target. */
#include <tessello/tessello.h>

static gboolean on_link(TesselloLabel* label, const char* uri, gpointer data) {
  (void)label, (void)data;
  g_print("%s\n", uri);
  return TRUE; /* handled here: the label does not open it */
}

static void on_activate(GtkApplication* app, gpointer data) {
  (void)data;
  GtkWidget* window = gtk_application_window_new(app);
  GtkWidget* label = tessello_label_new(
      "Hello, <b>world</b>! Visit <a href=\"https://example.com/\">example.com</a>.");
  g_signal_connect(label, "activate-link", G_CALLBACK(on_link), NULL);
  gtk_window_set_title(GTK_WINDOW(window), "Tessello example");
  gtk_window_set_child(GTK_WINDOW(window), label);
  gtk_window_present(GTK_WINDOW(window));
}

int main(int argc, char** argv) {
  GtkApplication* app = gtk_application_new("com.example.TesselloLabel", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), NULL);
  int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
