// gobject glue (GObject and the GTK API that GTK 3 and GTK 4 have alike, over
// the core; no toolkit-version-specific API here): the TesselloLabel class's
// shared face: its markup and hover properties, the "activate-link" signal,
// the public C API over them and the library's version. The type itself,
// its instance set-up and its handlers are each toolkit's label_class.cpp.
#include <string>

#include "platform/draw/text_codec.h"
#include "widget/core/plain_markup.h"
// The toolkit's own, from the include path of the library being built.
#include "label_state.h"
#include "widget/gobject/label_glue.h"

using tessello_widget::LabelState;
using tessello_widget::StateOf;

namespace {

// Joins the label's GObject face to its LabelState. Property writes go through the public setters,
// which leave early when nothing changes and otherwise store the value, refresh the widget and
// notify; reads take the state directly. Ids outside this enum are passed to the layout
// properties, which are numbered from N_PROPS on. Activating a link emits "activate-link", whose
// class handler is the default launcher.
enum { PROP_0, PROP_MARKUP, PROP_HOVER_COLOR, PROP_HOVER_UNDERLINE, N_PROPS };
// Slot 0 stays null, as GObject reserves property id 0 and g_object_class_install_properties
// expects it so.
GParamSpec* g_properties[N_PROPS];

enum { SIGNAL_ACTIVATE_LINK, N_SIGNALS };
guint g_signals[N_SIGNALS];

void LabelSetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  TesselloLabel* label = TESSELLO_LABEL(object);
  switch (id) {
    case PROP_MARKUP:
      tessello_label_set_markup(label, g_value_get_string(value));
      break;
    case PROP_HOVER_COLOR:
      tessello_label_set_hover_color(label, static_cast<const GdkRGBA*>(g_value_get_boxed(value)));
      break;
    case PROP_HOVER_UNDERLINE:
      tessello_label_set_hover_underline(label, g_value_get_boolean(value));
      break;
    default:
      if (!tessello_widget::SetLayoutProperty(object, id, value))
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

void LabelGetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  LabelState* state = StateOf(TESSELLO_LABEL(object));
  switch (id) {
    case PROP_MARKUP:
      g_value_set_string(value, state->MarkupUtf8().c_str());
      break;
    case PROP_HOVER_COLOR:
      g_value_set_boxed(value, &state->m_hoverColour);
      break;
    case PROP_HOVER_UNDERLINE:
      g_value_set_boolean(value, state->m_hoverUnderline);
      break;
    default:
      if (!tessello_widget::GetLayoutProperty(object, id, value))
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

// With explicit notify, g_object_set emits no "notify" by itself, so each setter must do it after
// a real change. Static strings means GObject keeps the pointers to names and descriptions, so
// these must be literals or live as long.
constexpr GParamFlags kFlags =
    static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | G_PARAM_EXPLICIT_NOTIFY);

void InstallProperties(GObjectClass* object_class) {
  // The accessors must be in place before the properties are installed, since GObject checks for
  // them when it installs a writable or readable property.
  object_class->set_property = LabelSetProperty;
  object_class->get_property = LabelGetProperty;
  g_properties[PROP_MARKUP] =
      g_param_spec_string("markup", "Markup", "The markup the label shows (UTF-8)", "", kFlags);
  g_properties[PROP_HOVER_COLOR] =
      g_param_spec_boxed("hover-color", "Hover color", "The colour of a link under the pointer",
                         GDK_TYPE_RGBA, kFlags);
  g_properties[PROP_HOVER_UNDERLINE] =
      g_param_spec_boolean("hover-underline", "Hover underline",
                           "Whether a link under the pointer is underlined", TRUE, kFlags);
  g_object_class_install_properties(object_class, N_PROPS, g_properties);
  // The call above uses ids 1 to 3; N_PROPS is 4, so the layout ids start just behind them. A new
  // entry in the enum moves them along.
  tessello_widget::InstallLayoutProperties(object_class, N_PROPS);
}

void InstallActivateLink(TesselloLabelClass* klass) {
  klass->activate_link = tessello_widget::DefaultActivateLink;
  // Run-last puts the class handler behind handlers connected the ordinary way, and the
  // accumulator ends the emission at the first TRUE. An application's handler that returns TRUE
  // therefore keeps DefaultActivateLink from opening the target, while FALSE lets it run.
  g_signals[SIGNAL_ACTIVATE_LINK] = g_signal_new(
      "activate-link", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
      G_STRUCT_OFFSET(TesselloLabelClass, activate_link), g_signal_accumulator_true_handled,
      nullptr, nullptr, G_TYPE_BOOLEAN, 1, G_TYPE_STRING);
}

}  // namespace

namespace tessello_widget {

void InstallLabelClass(TesselloLabelClass* klass) {
  InstallProperties(G_OBJECT_CLASS(klass));
  InstallActivateLink(klass);
  gtk_widget_class_set_css_name(GTK_WIDGET_CLASS(klass), "tessellolabel");
}

void ActivateLink(TesselloLabel* label, int link) {
  LabelState* state = StateOf(label);
  if (link < 0 || link >= static_cast<int>(state->Text().Links().size())) return;
  // The emission uses this local string, so the target stays valid even if a handler replaces the
  // label's markup.
  const std::string uri = state->LinkTargetUtf8(link);
  gboolean handled = FALSE;
  g_object_ref(label);  // a handler may destroy the label
  g_signal_emit(label, g_signals[SIGNAL_ACTIVATE_LINK], 0, uri.c_str(), &handled);
  g_object_unref(label);
}

}  // namespace tessello_widget

GtkWidget* tessello_label_new(const gchar* markup) {
  return GTK_WIDGET(g_object_new(TESSELLO_TYPE_LABEL, "markup", markup ? markup : "", nullptr));
}

void tessello_label_set_markup(TesselloLabel* label, const gchar* markup) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  LabelState* state = StateOf(label);
  // Ill-formed input only warns; the markup is still converted and shown. Null is taken as empty
  // markup.
  if (markup && !g_utf8_validate(markup, -1, nullptr)) {
    g_warning(
        "TesselloLabel: markup that is not valid UTF-8; each invalid sequence shows as U+FFFD");
  }
  // The comparison uses the markup after its trip from UTF-8 to the internal text and back, so two
  // inputs that this conversion makes equal cause no relayout and no notification.
  const std::string next = TextToUtf8(TextFromUtf8(markup ? markup : ""));
  if (next == state->MarkupUtf8()) return;
  GtkWidget* widget = GTK_WIDGET(label);
  // The old length and MarkupReplacing must come before SetMarkup, while the old text is still
  // there; MarkupReplaced gets the length afterwards.
  const int oldLength = state->Text().Length();
  tessello_widget::MarkupReplacing(widget);
  state->SetMarkup(markup ? markup : "");
  // Refreshed with each new markup, because tessello_label_get_text hands out a pointer into this
  // string.
  state->m_plainUtf8 = state->PlainUtf8();
  tessello_widget::UpdateAbilities(widget);
  tessello_widget::MarkupReplaced(widget, oldLength);
  gtk_widget_queue_resize(widget);
  // Notified last, so a handler that reads the label finds the new markup and plain text together.
  g_object_notify_by_pspec(G_OBJECT(label), g_properties[PROP_MARKUP]);
}

const gchar* tessello_label_get_markup(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), nullptr);
  return StateOf(label)->MarkupUtf8().c_str();
}

void tessello_label_set_text(TesselloLabel* label, const gchar* text) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  // Goes through the markup setter, so "a<b" is stored as "a&lt;b" and "markup" is what gets
  // notified. The temporary string lives until the call returns.
  tessello_label_set_markup(label, tessello_widget::MarkupOfText(text ? text : "").c_str());
}

const gchar* tessello_label_get_text(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), nullptr);
  // The pointer belongs to the label and holds only until its markup next changes; a caller that
  // needs the text longer must copy it.
  return StateOf(label)->m_plainUtf8.c_str();
}

void tessello_label_set_hover_color(TesselloLabel* label, const GdkRGBA* color) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  LabelState* state = StateOf(label);
  // A null colour restores the default one.
  const GdkRGBA next = color ? *color : tessello_widget::kDefaultHoverColour;
  if (gdk_rgba_equal(&next, &state->m_hoverColour)) return;
  state->m_hoverColour = next;
  tessello_widget::RedrawHoveredLink(label);
  g_object_notify_by_pspec(G_OBJECT(label), g_properties[PROP_HOVER_COLOR]);
}

void tessello_label_get_hover_color(TesselloLabel* label, GdkRGBA* color) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  g_return_if_fail(color != nullptr);
  *color = StateOf(label)->m_hoverColour;
}

void tessello_label_set_hover_underline(TesselloLabel* label, gboolean underline) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  LabelState* state = StateOf(label);
  // Brings any nonzero value to TRUE, so passing 2 when the underline is already on compares equal
  // and notifies nothing.
  const gboolean next = underline ? TRUE : FALSE;
  if (next == state->m_hoverUnderline) return;
  state->m_hoverUnderline = next;
  tessello_widget::RedrawHoveredLink(label);
  g_object_notify_by_pspec(G_OBJECT(label), g_properties[PROP_HOVER_UNDERLINE]);
}

gboolean tessello_label_get_hover_underline(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), FALSE);
  return StateOf(label)->m_hoverUnderline;
}

// These report the numbers compiled into the library, which a program can compare at run time with
// the header macros it was built against.
guint tessello_get_major_version(void) { return TESSELLO_MAJOR_VERSION; }
guint tessello_get_minor_version(void) { return TESSELLO_MINOR_VERSION; }
guint tessello_get_micro_version(void) { return TESSELLO_MICRO_VERSION; }
guint tessello_get_nano_version(void) { return TESSELLO_NANO_VERSION; }
