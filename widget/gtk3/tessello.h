/* TesselloLabel: a GTK 3 widget that paints Tessello markup (bold, italic,
 * underline, fonts, colours, aligned paragraphs, line breaks, entities and
 * links), with hover, keyboard access, tooltips, a context menu and ATK
 * accessibility. Plain C; usable from C and C++. Text in and out is UTF-8. */
#ifndef TESSELLO_TESSELLO_H
#define TESSELLO_TESSELLO_H

#include <gtk/gtk.h>

#if defined(TESSELLO_BUILDING_LIBRARY)
#define TESSELLO_API __attribute__((visibility("default")))
#else
#define TESSELLO_API
#endif

G_BEGIN_DECLS

#define TESSELLO_TYPE_LABEL (tessello_label_get_type())

TESSELLO_API GType tessello_label_get_type(void);
G_DECLARE_DERIVABLE_TYPE(TesselloLabel, tessello_label, TESSELLO, LABEL, GtkWidget)

struct _TesselloLabelClass {
  GtkWidgetClass parent_class;

  /* The class handler of "activate-link": opens the uri on the desktop and
   * shows a message dialog when that fails. TRUE when the link was handled. */
  gboolean (*activate_link)(TesselloLabel* label, const gchar* uri);

  gpointer padding[8];
};

/* A new label showing the markup (UTF-8; may be NULL for none). */
TESSELLO_API GtkWidget* tessello_label_new(const gchar* markup);

/* Replaces the markup. Valid UTF-8 is kept byte for byte: get_markup returns
 * it as given. Markup that is not valid UTF-8 is a programming error, warned
 * about; each maximal invalid sequence is then kept as one U+FFFD. */
TESSELLO_API void tessello_label_set_markup(TesselloLabel* label, const gchar* markup);

/* The markup as the label holds it, in UTF-8; owned by the label. */
TESSELLO_API const gchar* tessello_label_get_markup(TesselloLabel* label);

G_END_DECLS

#endif /* TESSELLO_TESSELLO_H */
