/* Prints the name of the pointer's cursor as the X server shows it now
 * (XFixes keeps the name a themed cursor was loaded under), or an empty
 * line for a cursor without one. Exit status 2 without a display or XFixes. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "cursor_name: cannot open display\n");
    return 2;
  }
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) {
    fprintf(stderr, "cursor_name: no XFixes extension\n");
    XCloseDisplay(display);
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    fprintf(stderr, "cursor_name: no cursor image\n");
    XCloseDisplay(display);
    return 2;
  }
  printf("%s\n", image->name ? image->name : "");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
