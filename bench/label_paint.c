/* First paint and relayout of a TesselloLabel holding 100 KB of markup in a
 * scrolled window, built against either toolkit's library from the one
 * header. Two figures each: the wall time from the label's creation to the
 * end of the first frame that painted it (and from narrowing it by a margin
 * to the end of the frame that painted the new layout), which includes the
 * toolkit's own frame pacing; and the time spent inside the label itself
 * (its creation and its widget vfuncs: sizes, style, allocation, drawing),
 * timed by wrapping the class's vfuncs. Medians of kRounds runs. Prints
 * "first-paint WALL LABEL relayout WALL LABEL" in ms. Run under an X
 * server; GTK 4 with GSK_RENDERER=cairo to compare like with like. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tessello/tessello.h>

enum { kMarkupBytes = 100 * 1024, kRounds = 9 };

static char* make_markup(void) {
  static const char piece[] =
      "Lorem ipsum <b>dolor</b> sit amet, <a href=\"http://example.com/\">consectetur</a> "
      "adipiscing <i>elit</i>, sed do eiusmod tempor incididunt ut labore.<br>";
  char* markup = malloc(kMarkupBytes + sizeof piece);
  size_t used = 0;
  while (used < kMarkupBytes) {
    memcpy(markup + used, piece, sizeof piece - 1);
    used += sizeof piece - 1;
  }
  markup[used] = '\0';
  return markup;
}

static gint64 g_painted = 0; /* when the label was last painted, in us */
static gint64 g_inside = 0;  /* time spent in the label's vfuncs, in us */

#define TIMED(call)                                    \
  do {                                                 \
    const gint64 timed_start = g_get_monotonic_time(); \
    call;                                              \
    g_inside += g_get_monotonic_time() - timed_start;  \
  } while (0)

#if GTK_MAJOR_VERSION >= 4
static GtkWidgetClass g_original;

static void timed_measure(GtkWidget* w, GtkOrientation o, int for_size, int* min, int* nat,
                          int* min_base, int* nat_base) {
  TIMED(g_original.measure(w, o, for_size, min, nat, min_base, nat_base));
}
static void timed_allocate(GtkWidget* w, int width, int height, int baseline) {
  TIMED(g_original.size_allocate(w, width, height, baseline));
}
static void timed_snapshot(GtkWidget* w, GtkSnapshot* snapshot) {
  TIMED(g_original.snapshot(w, snapshot));
  g_painted = 0; /* the frame is painted when the frame clock says so */
}
static void timed_css_changed(GtkWidget* w, GtkCssStyleChange* change) {
  TIMED(g_original.css_changed(w, change));
}
static void wrap_vfuncs(GtkWidgetClass* c) {
  g_original = *c;
  c->measure = timed_measure;
  c->size_allocate = timed_allocate;
  c->snapshot = timed_snapshot;
  c->css_changed = timed_css_changed;
}
static void after_paint(GdkFrameClock* clock, gpointer data) {
  (void)clock;
  if (gtk_widget_get_width(GTK_WIDGET(data)) > 0) g_painted = g_get_monotonic_time();
}
#else
static GtkWidgetClass g_original;

static void timed_width(GtkWidget* w, gint* min, gint* nat) {
  TIMED(g_original.get_preferred_width(w, min, nat));
}
static void timed_height(GtkWidget* w, gint* min, gint* nat) {
  TIMED(g_original.get_preferred_height(w, min, nat));
}
static void timed_height_for_width(GtkWidget* w, gint width, gint* min, gint* nat) {
  TIMED(g_original.get_preferred_height_for_width(w, width, min, nat));
}
static void timed_allocate(GtkWidget* w, GtkAllocation* allocation) {
  TIMED(g_original.size_allocate(w, allocation));
}
static gboolean timed_draw(GtkWidget* w, cairo_t* cr) {
  gboolean done = FALSE;
  TIMED(done = g_original.draw(w, cr));
  g_painted = g_get_monotonic_time();
  return done;
}
static void timed_style_updated(GtkWidget* w) { TIMED(g_original.style_updated(w)); }
static void wrap_vfuncs(GtkWidgetClass* c) {
  g_original = *c;
  c->get_preferred_width = timed_width;
  c->get_preferred_height = timed_height;
  c->get_preferred_height_for_width = timed_height_for_width;
  c->size_allocate = timed_allocate;
  c->draw = timed_draw;
  c->style_updated = timed_style_updated;
}
#endif

static void spin_until_painted_after(gint64 since) {
  while (g_painted <= since) g_main_context_iteration(NULL, TRUE);
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

static double median(double* values) {
  qsort(values, kRounds, sizeof values[0], compare);
  return values[kRounds / 2];
}

int main(int argc, char** argv) {
#if GTK_MAJOR_VERSION >= 4
  (void)argc, (void)argv;
  gtk_init();
#else
  gtk_init(&argc, &argv);
#endif
  wrap_vfuncs(GTK_WIDGET_CLASS(g_type_class_ref(TESSELLO_TYPE_LABEL)));
  char* markup = make_markup();
  double first[kRounds], first_inside[kRounds], relayout[kRounds], relayout_inside[kRounds];
  for (int round = 0; round < kRounds; ++round) {
    g_inside = 0;
    const gint64 start = g_get_monotonic_time();
    GtkWidget* label = NULL;
    TIMED(label = tessello_label_new(markup));
#if GTK_MAJOR_VERSION >= 4
    GtkWidget* window = gtk_window_new();
    GtkWidget* scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), label);
    gtk_window_set_child(GTK_WINDOW(window), scrolled);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_window_present(GTK_WINDOW(window));
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
    const gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(after_paint), label);
#else
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* scrolled = gtk_scrolled_window_new(NULL, NULL);
    gtk_container_add(GTK_CONTAINER(scrolled), label);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_widget_show_all(window);
#endif
    spin_until_painted_after(start);
    first[round] = (g_painted - start) / 1000.0;
    first_inside[round] = g_inside / 1000.0;
    g_inside = 0;
    const gint64 narrowed = g_get_monotonic_time();
    gtk_widget_set_margin_end(label, 50);
    spin_until_painted_after(narrowed);
    relayout[round] = (g_painted - narrowed) / 1000.0;
    relayout_inside[round] = g_inside / 1000.0;
#if GTK_MAJOR_VERSION >= 4
    g_signal_handler_disconnect(clock, handler);
    gtk_window_destroy(GTK_WINDOW(window));
#else
    gtk_widget_destroy(window);
#endif
    while (g_main_context_iteration(NULL, FALSE)) {
    }
  }
  printf("first-paint %.1f %.1f relayout %.1f %.1f\n", median(first), median(first_inside),
         median(relayout), median(relayout_inside));
  free(markup);
  return 0;
}
