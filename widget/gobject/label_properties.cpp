// gobject glue (GObject over the core's label options, for GTK 3 and GTK 4
// alike; no toolkit-version-specific API here): the properties a GtkLabel
// user sets on every label, with GtkLabel's names and types: justify,
// xalign, yalign, wrap, lines, ellipsize, width-chars, max-width-chars and
// selectable; their C getters and setters, and their GParamSpecs.
#include <cmath>

// The toolkit's own, from the include path of the library being built.
#include "label_state.h"
#include "widget/gobject/label_glue.h"

using tessello_widget::Justify;
using tessello_widget::LabelOptions;
using tessello_widget::LabelState;
using tessello_widget::StateOf;

namespace {

// Carries each property between GObject and the label's state. A property access arrives with the
// class's id; taking off the first id picks the matching C setter or getter, so GObject and C
// callers share one path. The layout setters edit a copy of the options through ChangeOptions,
// which asks for a new size and notifies when the state reports a change. Selectable lives outside
// the options and does these steps itself. InstallLayoutProperties has to run at class set-up,
// before any access, as it fills the first id and the GParamSpec table that the rest reads.
enum {
  PROP_JUSTIFY,
  PROP_XALIGN,
  PROP_YALIGN,
  PROP_WRAP,
  PROP_LINES,
  PROP_ELLIPSIZE,
  PROP_WIDTH_CHARS,
  PROP_MAX_WIDTH_CHARS,
  PROP_SELECTABLE,
  N_LAYOUT_PROPS
};
// Indexed by the enum, not by the GObject id. The setters notify through these entries, which
// spares GObject a lookup by name.
GParamSpec* g_layout_properties[N_LAYOUT_PROPS];
// GObject reserves id 0, so the class has to pass at least 1.
guint g_first_id = 0;  // the class's id of the first of them

// With EXPLICIT_NOTIFY, g_object_set sends no notify of its own: a setter that changes nothing
// stays silent, and one that does must notify itself. STATIC_STRINGS makes GLib keep the pointers
// to the names and texts instead of copying them, so they have to be literals or live as long as
// the class.
constexpr GParamFlags kFlags =
    static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | G_PARAM_EXPLICIT_NOTIFY);

// Applies a change to the options; a real change lays the label out anew.
template <class Change>
void ChangeOptions(TesselloLabel* label, int property, Change change) {
  LabelState* state = StateOf(label);
  // The change is made on a copy, so the state still holds the old options when SetOptions has to
  // tell whether anything differs.
  LabelOptions options = state->Options();
  change(options);
  // Setting wrap to TRUE on a label that already wraps ends here, with no resize and no notify.
  if (!state->SetOptions(options)) return;
  tessello_widget::UpdateAbilities(GTK_WIDGET(label));
  gtk_widget_queue_resize(GTK_WIDGET(label));
  // Comes last, so a notify handler that reads the label finds the new options in place.
  g_object_notify_by_pspec(G_OBJECT(label), g_layout_properties[property]);
}

// Like GtkLabel: an alignment outside [0, 1] is clamped.
double Unit(gfloat value) { return std::fmin(1.0, std::fmax(0.0, static_cast<double>(value))); }

}  // namespace

namespace tessello_widget {

// Registers the properties under consecutive ids: with firstId 4, wrap (enum value 3) gets id 7.
// The defaults given here only describe. Without a CONSTRUCT flag GObject does not apply them to a
// new label, so they have to agree with what LabelOptions starts with.
void InstallLayoutProperties(GObjectClass* object_class, guint firstId) {
  g_first_id = firstId;
  g_layout_properties[PROP_JUSTIFY] = g_param_spec_enum(
      "justify", "Justification", "The alignment of paragraphs that set none of their own",
      GTK_TYPE_JUSTIFICATION, GTK_JUSTIFY_LEFT, kFlags);
  g_layout_properties[PROP_XALIGN] =
      g_param_spec_float("xalign", "X align",
                         "Where the text sits in the room right of it, from 0 (left) to 1 (right)",
                         0.0f, 1.0f, 0.0f, kFlags);
  g_layout_properties[PROP_YALIGN] = g_param_spec_float(
      "yalign", "Y align", "Where the text sits in the height left free, from 0 (top) to 1", 0.0f,
      1.0f, 0.5f, kFlags);
  g_layout_properties[PROP_WRAP] = g_param_spec_boolean(
      "wrap", "Line wrap", "Whether lines wrap; if not, each paragraph is one line", TRUE, kFlags);
  g_layout_properties[PROP_LINES] =
      g_param_spec_int("lines", "Number of lines",
                       "The most lines an ellipsized, wrapping label shows (-1: no limit)", -1,
                       G_MAXINT, -1, kFlags);
  g_layout_properties[PROP_ELLIPSIZE] = g_param_spec_enum(
      "ellipsize", "Ellipsize", "Where an ellipsis stands for text that does not fit",
      PANGO_TYPE_ELLIPSIZE_MODE, PANGO_ELLIPSIZE_NONE, kFlags);
  g_layout_properties[PROP_WIDTH_CHARS] = g_param_spec_int(
      "width-chars", "Width in characters",
      "The width the label asks for at least, in characters (-1: none)", -1, G_MAXINT, -1, kFlags);
  g_layout_properties[PROP_MAX_WIDTH_CHARS] =
      g_param_spec_int("max-width-chars", "Maximum width in characters",
                       "The natural width of text that wraps, at most, in characters (-1: none)",
                       -1, G_MAXINT, -1, kFlags);
  g_layout_properties[PROP_SELECTABLE] = g_param_spec_boolean(
      "selectable", "Selectable", "Whether the text can be selected with the mouse and copied",
      FALSE, kFlags);
  // The loop registers all N_LAYOUT_PROPS entries, so a new enum value needs its GParamSpec above
  // or a null pointer is passed on.
  for (guint i = 0; i < N_LAYOUT_PROPS; ++i) {
    g_object_class_install_property(object_class, firstId + i, g_layout_properties[i]);
  }
}

// False means that the id belongs to none of these properties, so the caller can look elsewhere or
// warn.
bool SetLayoutProperty(GObject* object, guint id, const GValue* value) {
  TesselloLabel* label = TESSELLO_LABEL(object);
  // The subtraction is unsigned. With a first id of 4, id 2 wraps round and the cast makes it -2,
  // which no case matches, so ids below the group reach the default just as those above it do.
  switch (static_cast<int>(id - g_first_id)) {
    case PROP_JUSTIFY:
      tessello_label_set_justify(label, static_cast<GtkJustification>(g_value_get_enum(value)));
      return true;
    case PROP_XALIGN:
      tessello_label_set_xalign(label, g_value_get_float(value));
      return true;
    case PROP_YALIGN:
      tessello_label_set_yalign(label, g_value_get_float(value));
      return true;
    case PROP_WRAP:
      tessello_label_set_wrap(label, g_value_get_boolean(value));
      return true;
    case PROP_LINES:
      tessello_label_set_lines(label, g_value_get_int(value));
      return true;
    case PROP_ELLIPSIZE:
      tessello_label_set_ellipsize(label, static_cast<PangoEllipsizeMode>(g_value_get_enum(value)));
      return true;
    case PROP_WIDTH_CHARS:
      tessello_label_set_width_chars(label, g_value_get_int(value));
      return true;
    case PROP_MAX_WIDTH_CHARS:
      tessello_label_set_max_width_chars(label, g_value_get_int(value));
      return true;
    case PROP_SELECTABLE:
      tessello_label_set_selectable(label, g_value_get_boolean(value));
      return true;
    default:
      return false;
  }
}

// Reads through the public getters, which convert the core's types to GTK's. The GValue must
// already be initialised with the property's type, as GObject does for g_object_get.
bool GetLayoutProperty(GObject* object, guint id, GValue* value) {
  TesselloLabel* label = TESSELLO_LABEL(object);
  switch (static_cast<int>(id - g_first_id)) {
    case PROP_JUSTIFY:
      g_value_set_enum(value, tessello_label_get_justify(label));
      return true;
    case PROP_XALIGN:
      g_value_set_float(value, tessello_label_get_xalign(label));
      return true;
    case PROP_YALIGN:
      g_value_set_float(value, tessello_label_get_yalign(label));
      return true;
    case PROP_WRAP:
      g_value_set_boolean(value, tessello_label_get_wrap(label));
      return true;
    case PROP_LINES:
      g_value_set_int(value, tessello_label_get_lines(label));
      return true;
    case PROP_ELLIPSIZE:
      g_value_set_enum(value, tessello_label_get_ellipsize(label));
      return true;
    case PROP_WIDTH_CHARS:
      g_value_set_int(value, tessello_label_get_width_chars(label));
      return true;
    case PROP_MAX_WIDTH_CHARS:
      g_value_set_int(value, tessello_label_get_max_width_chars(label));
      return true;
    case PROP_SELECTABLE:
      g_value_set_boolean(value, tessello_label_get_selectable(label));
      return true;
    default:
      return false;
  }
}

}  // namespace tessello_widget

void tessello_label_set_justify(TesselloLabel* label, GtkJustification justify) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  // Checked first, because the cast below would carry any number into the core. It keeps the
  // number, so Justify has to count as GtkJustification does: left 0, right 1, centre 2, fill 3.
  g_return_if_fail(justify >= GTK_JUSTIFY_LEFT && justify <= GTK_JUSTIFY_FILL);
  ChangeOptions(label, PROP_JUSTIFY,
                [&](LabelOptions& o) { o.justify = static_cast<Justify>(justify); });
}

GtkJustification tessello_label_get_justify(TesselloLabel* label) {
  // The fallback for a wrong object equals the default in the GParamSpec, here and in the other
  // getters.
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), GTK_JUSTIFY_LEFT);
  return static_cast<GtkJustification>(StateOf(label)->Options().justify);
}

void tessello_label_set_xalign(TesselloLabel* label, gfloat xalign) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  // Unit turns -0.5 into 0 and 1.5 into 1; NaN becomes 0, as fmax returns its other argument. The
  // clamp serves C callers: g_object_set refuses a value outside the GParamSpec's range with a
  // warning and does not get here.
  ChangeOptions(label, PROP_XALIGN, [&](LabelOptions& o) { o.xalign = Unit(xalign); });
}

gfloat tessello_label_get_xalign(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), 0.0f);
  // A double holds every gfloat exactly, so a value within the range reads back just as it was
  // set.
  return static_cast<gfloat>(StateOf(label)->Options().xalign);
}

void tessello_label_set_yalign(TesselloLabel* label, gfloat yalign) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  ChangeOptions(label, PROP_YALIGN, [&](LabelOptions& o) { o.yalign = Unit(yalign); });
}

gfloat tessello_label_get_yalign(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), 0.5f);
  return static_cast<gfloat>(StateOf(label)->Options().yalign);
}

void tessello_label_set_wrap(TesselloLabel* label, gboolean wrap) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  // A gboolean is an int, so it is reduced to a bool: 2 and TRUE are the same setting.
  ChangeOptions(label, PROP_WRAP, [&](LabelOptions& o) { o.wrap = wrap != FALSE; });
}

gboolean tessello_label_get_wrap(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), TRUE);
  return StateOf(label)->Options().wrap ? TRUE : FALSE;
}

void tessello_label_set_lines(TesselloLabel* label, gint lines) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  // Zero and negative counts all become -1, so 0 reads back as -1.
  ChangeOptions(label, PROP_LINES, [&](LabelOptions& o) { o.lines = lines > 0 ? lines : -1; });
}

gint tessello_label_get_lines(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), -1);
  return StateOf(label)->Options().lines;
}

void tessello_label_set_ellipsize(TesselloLabel* label, PangoEllipsizeMode mode) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  // A mode outside Pango's four is refused with a critical message and leaves the label as it was.
  g_return_if_fail(mode >= PANGO_ELLIPSIZE_NONE && mode <= PANGO_ELLIPSIZE_END);
  ChangeOptions(label, PROP_ELLIPSIZE,
                [&](LabelOptions& o) { o.ellipsize = static_cast<Ellipsize>(mode); });
}

PangoEllipsizeMode tessello_label_get_ellipsize(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), PANGO_ELLIPSIZE_NONE);
  return static_cast<PangoEllipsizeMode>(StateOf(label)->Options().ellipsize);
}

// Zero is kept here, unlike in the number of lines: 0 stays 0, while -7 becomes -1.
void tessello_label_set_width_chars(TesselloLabel* label, gint chars) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  ChangeOptions(label, PROP_WIDTH_CHARS,
                [&](LabelOptions& o) { o.widthChars = chars >= 0 ? chars : -1; });
}

gint tessello_label_get_width_chars(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), -1);
  return StateOf(label)->Options().widthChars;
}

// Negative values become -1 as for width-chars. The two widths are not compared here, so a maximum
// below the minimum goes to the core as it is.
void tessello_label_set_max_width_chars(TesselloLabel* label, gint chars) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  ChangeOptions(label, PROP_MAX_WIDTH_CHARS,
                [&](LabelOptions& o) { o.maxWidthChars = chars >= 0 ? chars : -1; });
}

gint tessello_label_get_max_width_chars(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), -1);
  return StateOf(label)->Options().maxWidthChars;
}

// ChangeOptions cannot serve this flag, which is a member of the state, so the comparison, the
// follow-up and the notify are done here.
void tessello_label_set_selectable(TesselloLabel* label, gboolean selectable) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  LabelState* state = StateOf(label);
  const bool next = selectable != FALSE;
  if (next == state->m_selectable) return;
  // Set before the call below, so that SelectableChanged can read the new value from the widget's
  // state.
  state->m_selectable = next;
  tessello_widget::SelectableChanged(GTK_WIDGET(label));
  g_object_notify_by_pspec(G_OBJECT(label), g_layout_properties[PROP_SELECTABLE]);
}

gboolean tessello_label_get_selectable(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), FALSE);
  return StateOf(label)->m_selectable ? TRUE : FALSE;
}
