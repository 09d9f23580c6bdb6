/* Built against the installed <tessello/tessello.h> through pkg-config, as C
 * and as C++: a label's markup round trip and the type's macros, with the
 * markup and the expected text from the command line. Exit 0 when all hold. */
#include <stdio.h>
#include <string.h>
#include <tessello/tessello.h>

int main(int argc, char** argv) {
  if (argc != 3 || !gtk_init_check(&argc, &argv)) return 2;
  GtkWidget* widget = tessello_label_new(NULL);
  if (!TESSELLO_IS_LABEL(widget) || !GTK_IS_WIDGET(widget)) return 3;
  TesselloLabel* label = TESSELLO_LABEL(widget);
  if (G_OBJECT_TYPE(label) != TESSELLO_TYPE_LABEL) return 4;
  tessello_label_set_markup(label, argv[1]);
  const char* back = tessello_label_get_markup(label);
  printf("%s\n", back);
  return strcmp(back, argv[2]) == 0 ? 0 : 1;
}
