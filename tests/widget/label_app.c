/* A window with one TesselloLabel for the end-to-end tests, written against
 * the public C API only. Options: --markup TEXT, --title TEXT, --width N,
 * --height N, --handled (handlers return TRUE, so the label opens nothing),
 * --quit-after-draw, and the label's own: --selectable, --no-wrap,
 * --lines N, --ellipsize end|start|middle, --justify left|right|center|fill,
 * --yalign F. Prints "drawn" after the first paint and
 * "activate-link URI" for every link activated, on standard output. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tessello/tessello.h>

#include "label_app_links.h"

/* Set by --quit-after-draw before the main loop starts and read by after_draw, which lets the
   first paint end the program. */
static gboolean g_quit_after_draw = FALSE;

static gboolean quit_soon(gpointer data) {
  (void)data;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

static gboolean after_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  (void)cr;
  (void)data;
  /* The handler takes itself off first, so a later repaint cannot print "drawn" again. The match
     is by function and data together, so the NULL here has to equal the data given when it was
     connected. */
  g_signal_handlers_disconnect_by_func(widget, (gpointer)after_draw, NULL);
  printf("drawn\n");
  /* Standard output into a pipe is buffered in blocks; without the flush a test waiting for the
     line would not see it while the window stays open. */
  fflush(stdout);
  /* Quitting waits for an idle callback, so the paint in progress can finish before the main loop
     ends. */
  if (g_quit_after_draw) g_idle_add(quit_soon, NULL);
  return FALSE;
}

static PangoEllipsizeMode ellipsize_mode(const char* name) {
  if (strcmp(name, "start") == 0) return PANGO_ELLIPSIZE_START;
  if (strcmp(name, "middle") == 0) return PANGO_ELLIPSIZE_MIDDLE;
  if (strcmp(name, "end") == 0) return PANGO_ELLIPSIZE_END;
  /* An unknown name means no ellipsis; unlike an unknown option it does not end the program. */
  return PANGO_ELLIPSIZE_NONE;
}

static GtkJustification justification(const char* name) {
  if (strcmp(name, "right") == 0) return GTK_JUSTIFY_RIGHT;
  if (strcmp(name, "center") == 0) return GTK_JUSTIFY_CENTER;
  if (strcmp(name, "fill") == 0) return GTK_JUSTIFY_FILL;
  return GTK_JUSTIFY_LEFT;
}

int main(int argc, char** argv) {
  const char* markup = LABEL_APP_MARKUP;
  const char* title = "Tessello Widget Test";
  int width = 400;
  int height = -1;
  GtkWidget* label = NULL;
  /* GTK takes its own options out of argc and argv here, so the loop below meets the remaining
     ones. */
  gtk_init(&argc, &argv);
  /* The label exists before the options are read because several of them are set on it directly;
     the markup, title and size wait in variables until the loop is done. */
  label = tessello_label_new(NULL);
  for (int i = 1; i < argc; ++i) {
    /* An option that needs a value matches only when one follows. A final "--markup" with nothing
       behind it falls through to the unknown argument branch and exit status 2. */
    if (strcmp(argv[i], "--markup") == 0 && i + 1 < argc) {
      markup = argv[++i];
    } else if (strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      title = argv[++i];
    } else if (strcmp(argv[i], "--width") == 0 && i + 1 < argc) {
      width = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--handled") == 0) {
      g_handled = TRUE;
    } else if (strcmp(argv[i], "--quit-after-draw") == 0) {
      g_quit_after_draw = TRUE;
    } else if (strcmp(argv[i], "--height") == 0 && i + 1 < argc) {
      height = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--selectable") == 0) {
      tessello_label_set_selectable(TESSELLO_LABEL(label), TRUE);
    } else if (strcmp(argv[i], "--no-wrap") == 0) {
      tessello_label_set_wrap(TESSELLO_LABEL(label), FALSE);
    } else if (strcmp(argv[i], "--lines") == 0 && i + 1 < argc) {
      tessello_label_set_lines(TESSELLO_LABEL(label), atoi(argv[++i]));
    } else if (strcmp(argv[i], "--ellipsize") == 0 && i + 1 < argc) {
      tessello_label_set_ellipsize(TESSELLO_LABEL(label), ellipsize_mode(argv[++i]));
    } else if (strcmp(argv[i], "--justify") == 0 && i + 1 < argc) {
      tessello_label_set_justify(TESSELLO_LABEL(label), justification(argv[++i]));
    } else if (strcmp(argv[i], "--yalign") == 0 && i + 1 < argc) {
      tessello_label_set_yalign(TESSELLO_LABEL(label), (gfloat)atof(argv[++i]));
    } else {
      fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  tessello_label_set_markup(TESSELLO_LABEL(label), markup);
  g_signal_connect(label, "activate-link", G_CALLBACK(on_activate_link), NULL);
  /* Connected after the default handler, so "drawn" is printed once the label has done its own
     drawing. */
  g_signal_connect_after(label, "draw", G_CALLBACK(after_draw), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), label);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
