/* A GTK 4 window with one TesselloLabel for the end-to-end tests, written
 * against the public C API only. Options: --markup TEXT, --title TEXT,
 * --width N, --height N, --handled (handlers return TRUE, so the label
 * opens nothing), --selectable, --scrolled (the label in a scrolled
 * window, its width the window's), --button-before (a button before the
 * label, which has the focus first), --hover-color SPEC and --check-markup
 * (sets the markup, prints what get_markup and get_text give back, and
 * quits). The label sits at the top of the window, as tall as it asks.
 * Prints "drawn WIDTH HEIGHT" once the label is mapped and sized, and
 * "activate-link URI" for every link activated, on standard output. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tessello/tessello.h>

#include "../widget/label_app_links.h"

/* The first frame after the label got a size has been painted. */
static gboolean tick(GtkWidget* widget, GdkFrameClock* clock, gpointer data) {
  (void)clock;
  (void)data;
  if (gtk_widget_get_width(widget) <= 0) return G_SOURCE_CONTINUE;
  printf("drawn %d %d\n", gtk_widget_get_width(widget), gtk_widget_get_height(widget));
  fflush(stdout);
  return G_SOURCE_REMOVE;
}

static void on_close(GtkWindow* window, gpointer data) {
  (void)window;
  *(gboolean*)data = TRUE;
  g_main_context_wakeup(NULL);
}

int main(int argc, char** argv) {
  const char* markup = LABEL_APP_MARKUP;
  const char* title = "Tessello GTK 4 Test";
  int width = 400, height = 120;
  gboolean check = FALSE, selectable = FALSE, scrolled = FALSE, button = FALSE;
  const char* hover = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--markup") == 0 && i + 1 < argc) {
      markup = argv[++i];
    } else if (strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      title = argv[++i];
    } else if (strcmp(argv[i], "--width") == 0 && i + 1 < argc) {
      width = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--height") == 0 && i + 1 < argc) {
      height = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--handled") == 0) {
      g_handled = TRUE;
    } else if (strcmp(argv[i], "--hover-color") == 0 && i + 1 < argc) {
      hover = argv[++i];
    } else if (strcmp(argv[i], "--button-before") == 0) {
      button = TRUE;
    } else if (strcmp(argv[i], "--scrolled") == 0) {
      scrolled = TRUE;
    } else if (strcmp(argv[i], "--selectable") == 0) {
      selectable = TRUE;
    } else if (strcmp(argv[i], "--check-markup") == 0) {
      check = TRUE;
    } else {
      fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  gtk_init();
  GtkWidget* label = tessello_label_new(markup);
  if (check) {
    printf("%s\n%s\n", tessello_label_get_markup(TESSELLO_LABEL(label)),
           tessello_label_get_text(TESSELLO_LABEL(label)));
    g_object_ref_sink(label);
    g_object_unref(label);
    return 0;
  }
  tessello_label_set_selectable(TESSELLO_LABEL(label), selectable);
  GdkRGBA colour;
  if (hover && gdk_rgba_parse(&colour, hover))
    tessello_label_set_hover_color(TESSELLO_LABEL(label), &colour);
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  g_signal_connect(label, "activate-link", G_CALLBACK(on_activate_link), NULL);
  gtk_widget_add_tick_callback(label, tick, NULL, NULL);
  /* At the top, as tall as it asks for the window's width. */
  gtk_widget_set_valign(label, GTK_ALIGN_START);
  if (scrolled) {
    GtkWidget* scroller = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), label);
    gtk_window_set_child(GTK_WINDOW(window), scroller);
  } else if (button) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(box), gtk_button_new_with_label("Before"));
    gtk_box_append(GTK_BOX(box), label);
    gtk_window_set_child(GTK_WINDOW(window), box);
  } else {
    gtk_window_set_child(GTK_WINDOW(window), label);
  }
  gboolean closed = FALSE;
  g_signal_connect(window, "destroy", G_CALLBACK(on_close), &closed);
  gtk_window_present(GTK_WINDOW(window));
  while (!closed) g_main_context_iteration(NULL, TRUE);
  return 0;
}
