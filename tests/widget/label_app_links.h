/* What the GTK 3 and the GTK 4 test windows (label_app.c of tests/widget and
 * tests/widget_gtk4) do alike, on the GObject API both toolkits' labels
 * share; no toolkit-version-specific API here. Included once, by each
 * window's only source file. */
#pragma once

#include <stdio.h>
#include <tessello/tessello.h>

/* The markup a window shows when no --markup is given. */
#define LABEL_APP_MARKUP "Hello, <b>world</b>! See <a href=\"http://example.com/\">example.com</a>."

/* Whether "activate-link" handlers say they handled the link (--handled),
 * so that the label opens nothing. */
static gboolean g_handled = FALSE;

/* Prints "activate-link URI" for every link activated. */
static gboolean on_activate_link(TesselloLabel* label, const char* uri, gpointer data) {
  (void)label;
  (void)data;
  printf("activate-link %s\n", uri);
  fflush(stdout);
  return g_handled;
}
