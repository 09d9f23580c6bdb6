/* TesselloLabel: a GTK widget that paints Tessello markup (bold, italic,
 * underline, fonts, colours, aligned paragraphs, line breaks, entities and
 * links), with hover, keyboard access, tooltips, a context menu and
 * accessibility. One header for both builds: compiled against GTK 3 it
 * declares libtessello's widget (pkg-config tessello, introspection
 * Tessello-1.0), against GTK 4 libtessello-gtk4's (tessello-gtk4,
 * Tessello-4.0); the C API is the same. Plain C; usable from C and C++, and
 * from Python, gjs or Vala through the introspection data. Text in and out
 * is UTF-8. Like every GTK widget, it is used from the GTK main thread only. */
#ifndef TESSELLO_TESSELLO_H
#define TESSELLO_TESSELLO_H

#include <gtk/gtk.h>
#include <tessello/version.h>

#if defined(TESSELLO_BUILDING_LIBRARY)
#define TESSELLO_API __attribute__((visibility("default")))
#else
#define TESSELLO_API
#endif

G_BEGIN_DECLS

/* ---- version: the one the program was built with (macros in
 * <tessello/version.h>) and the one it runs with (below) */

/**
 * tessello_get_major_version:
 *
 * Returns: the major version of the library the program runs with.
 */
TESSELLO_API guint tessello_get_major_version(void);
/**
 * tessello_get_minor_version:
 *
 * Returns: the minor version of the library the program runs with.
 */
TESSELLO_API guint tessello_get_minor_version(void);
/**
 * tessello_get_micro_version:
 *
 * Returns: the micro version of the library the program runs with.
 */
TESSELLO_API guint tessello_get_micro_version(void);
/**
 * tessello_get_nano_version:
 *
 * Returns: the fourth part of the version of the library the program runs with.
 */
TESSELLO_API guint tessello_get_nano_version(void);

/* ---- the widget */

#define TESSELLO_TYPE_LABEL (tessello_label_get_type())

/* The macro's first declaration is tessello_label_get_type(), which the
 * attribute in front exports. */
TESSELLO_API G_DECLARE_DERIVABLE_TYPE(TesselloLabel, tessello_label, TESSELLO, LABEL, GtkWidget)

/**
 * TesselloLabel:
 *
 * A widget that paints Tessello markup; its links hover, take the keyboard
 * focus and open on the desktop.
 */

/**
 * TesselloLabel::activate-link:
 * @label: the label
 * @uri: the link's target, as the markup gives it
 *
 * A link was clicked, or opened from the keyboard or by assistive
 * technology. The class handler opens @uri on the desktop and shows a
 * message dialog when that fails.
 *
 * Returns: %TRUE when the link was handled, so that no later handler and
 *   not the class handler runs
 */

/**
 * TesselloLabel:markup:
 *
 * The markup the label shows, in UTF-8.
 */

/**
 * TesselloLabel:hover-color:
 *
 * The colour of a link under the pointer; red by default.
 */

/**
 * TesselloLabel:hover-underline:
 *
 * Whether a link under the pointer is underlined; %TRUE by default.
 */

/**
 * TesselloLabelClass:
 * @parent_class: the parent class
 * @activate_link: the class handler of #TesselloLabel::activate-link
 */
struct _TesselloLabelClass {
  GtkWidgetClass parent_class;

  /* The class handler of "activate-link": opens the uri on the desktop and
   * shows a message dialog when that fails. TRUE when the link was handled. */
  gboolean (*activate_link)(TesselloLabel* label, const gchar* uri);

  /*< private >*/
  gpointer padding[8];
};

/**
 * tessello_label_new:
 * @markup: (nullable): the markup to show, or %NULL for none
 *
 * A new label showing the markup (UTF-8).
 *
 * Returns: the new label
 */
TESSELLO_API GtkWidget* tessello_label_new(const gchar* markup);

/**
 * tessello_label_set_markup:
 * @label: a #TesselloLabel
 * @markup: (nullable): the markup, or %NULL for none
 *
 * Replaces the markup. Valid UTF-8 is kept byte for byte: get_markup returns
 * it as given. Markup that is not valid UTF-8 is a programming error, warned
 * about; each maximal invalid sequence is then kept as one U+FFFD.
 */
TESSELLO_API void tessello_label_set_markup(TesselloLabel* label, const gchar* markup);

/**
 * tessello_label_get_markup:
 * @label: a #TesselloLabel
 *
 * Returns: the markup as the label holds it, in UTF-8; owned by the label.
 */
TESSELLO_API const gchar* tessello_label_get_markup(TesselloLabel* label);

/**
 * tessello_label_set_text:
 * @label: a #TesselloLabel
 * @text: (nullable): plain text, or %NULL for none
 *
 * Shows plain text: '<', '>' and '&' show as they stand, and each line end
 * ("\n" or "\r\n") starts a new line. The markup becomes that text escaped,
 * taken as tessello_label_set_markup() takes markup.
 */
TESSELLO_API void tessello_label_set_text(TesselloLabel* label, const gchar* text);

/**
 * tessello_label_get_text:
 * @label: a #TesselloLabel
 *
 * Returns: the text the label shows, without tags, entities decoded and
 *   line breaks as "\n"; owned by the label.
 */
TESSELLO_API const gchar* tessello_label_get_text(TesselloLabel* label);

/**
 * tessello_label_set_hover_color:
 * @label: a #TesselloLabel
 * @color: (nullable): the colour of a link under the pointer, or %NULL for
 *   the default, red
 */
TESSELLO_API void tessello_label_set_hover_color(TesselloLabel* label, const GdkRGBA* color);

/**
 * tessello_label_get_hover_color:
 * @label: a #TesselloLabel
 * @color: (out caller-allocates): gets the colour of a link under the pointer
 */
TESSELLO_API void tessello_label_get_hover_color(TesselloLabel* label, GdkRGBA* color);

/**
 * tessello_label_set_hover_underline:
 * @label: a #TesselloLabel
 * @underline: whether a link under the pointer is underlined
 */
TESSELLO_API void tessello_label_set_hover_underline(TesselloLabel* label, gboolean underline);

/**
 * tessello_label_get_hover_underline:
 * @label: a #TesselloLabel
 *
 * Returns: whether a link under the pointer is underlined
 */
TESSELLO_API gboolean tessello_label_get_hover_underline(TesselloLabel* label);

/* ---- the properties a GtkLabel has, with its names and types */

/**
 * TesselloLabel:justify:
 *
 * The alignment of paragraphs whose markup sets none (`<p align>` and
 * `<center>` still win); %GTK_JUSTIFY_LEFT by default. %GTK_JUSTIFY_FILL
 * spreads the words of each wrapped line to both edges; the last line of a
 * paragraph stays left.
 */
TESSELLO_API void tessello_label_set_justify(TesselloLabel* label, GtkJustification justify);
TESSELLO_API GtkJustification tessello_label_get_justify(TesselloLabel* label);

/**
 * TesselloLabel:xalign:
 *
 * Where the text sits in the room right of its widest line when the label
 * is wider than the text: 0 (the default) leaves it, 1 moves it to the
 * right edge.
 */
TESSELLO_API void tessello_label_set_xalign(TesselloLabel* label, gfloat xalign);
TESSELLO_API gfloat tessello_label_get_xalign(TesselloLabel* label);

/**
 * TesselloLabel:yalign:
 *
 * Where the text sits in the height left free: 0 top, 0.5 (the default)
 * centred, 1 bottom.
 */
TESSELLO_API void tessello_label_set_yalign(TesselloLabel* label, gfloat yalign);
TESSELLO_API gfloat tessello_label_get_yalign(TesselloLabel* label);

/**
 * TesselloLabel:wrap:
 *
 * Whether lines wrap (%TRUE by default); if not, each paragraph is one line
 * and the label is at least as wide as its widest line, unless it is
 * ellipsized.
 */
TESSELLO_API void tessello_label_set_wrap(TesselloLabel* label, gboolean wrap);
TESSELLO_API gboolean tessello_label_get_wrap(TesselloLabel* label);

/**
 * TesselloLabel:lines:
 *
 * The most lines an ellipsized, wrapping label shows; -1 (the default)
 * for no limit.
 */
TESSELLO_API void tessello_label_set_lines(TesselloLabel* label, gint lines);
TESSELLO_API gint tessello_label_get_lines(TesselloLabel* label);

/**
 * TesselloLabel:ellipsize:
 *
 * Where "…" stands for text that does not fit: at the end of the last line
 * shown (%PANGO_ELLIPSIZE_END), or at the start or in the middle of a line
 * (each paragraph is then one line). An ellipsized label may get as narrow
 * as the ellipsis; its tooltip shows the whole text.
 */
TESSELLO_API void tessello_label_set_ellipsize(TesselloLabel* label, PangoEllipsizeMode mode);
TESSELLO_API PangoEllipsizeMode tessello_label_get_ellipsize(TesselloLabel* label);

/**
 * TesselloLabel:width-chars:
 *
 * The width the label asks for at least, in average characters; -1 (the
 * default) for none.
 */
TESSELLO_API void tessello_label_set_width_chars(TesselloLabel* label, gint chars);
TESSELLO_API gint tessello_label_get_width_chars(TesselloLabel* label);

/**
 * TesselloLabel:max-width-chars:
 *
 * The natural width of a label that wraps or is ellipsized, at most, in
 * average characters; -1 (the default) for no limit.
 */
TESSELLO_API void tessello_label_set_max_width_chars(TesselloLabel* label, gint chars);
TESSELLO_API gint tessello_label_get_max_width_chars(TesselloLabel* label);

/**
 * TesselloLabel:selectable:
 *
 * Whether the text can be selected with the mouse and the keyboard and
 * copied as plain text; %FALSE by default. A click without a drag on a link
 * still opens it.
 */
TESSELLO_API void tessello_label_set_selectable(TesselloLabel* label, gboolean selectable);
TESSELLO_API gboolean tessello_label_get_selectable(TesselloLabel* label);

G_END_DECLS

#endif /* TESSELLO_TESSELLO_H */
