// gtk4 glue (GTK 4 over the core): the TesselloLabel GObject: its type and
// private state, properties, the "activate-link" signal, class set-up and the
// public C API with the library's version. The handlers it installs live in
// the files label_state.h names.
#include <tessello/tessello.h>

#include <cmath>
#include <string>

#include "platform/core/code_page.h"
#include "platform/draw/text_codec.h"
#include "widget/core/plain_markup.h"
#include "widget/gtk4/label_state.h"

using tessello_widget::LabelState;

namespace {

enum { PROP_0, PROP_MARKUP, PROP_HOVER_COLOR, PROP_HOVER_UNDERLINE, N_PROPS };
GParamSpec* g_properties[N_PROPS];

enum { SIGNAL_ACTIVATE_LINK, N_SIGNALS };
guint g_signals[N_SIGNALS];

struct TesselloLabelPrivate {
  LabelState* state;
};

}  // namespace

// GLib's type macros cast its functions the C way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE_WITH_PRIVATE(TesselloLabel, tessello_label, GTK_TYPE_WIDGET)
#pragma GCC diagnostic pop

namespace tessello_widget {

LabelState* StateOf(TesselloLabel* label) {
  return static_cast<TesselloLabelPrivate*>(tessello_label_get_instance_private(label))->state;
}

LabelState* StateOf(GtkWidget* widget) { return StateOf(TESSELLO_LABEL(widget)); }

GtkWidgetClass* ParentClass() { return GTK_WIDGET_CLASS(tessello_label_parent_class); }

COLORREF ColourRef(const GdkRGBA& c) {
  return RGB(static_cast<int>(std::lround(c.red * 255)),
             static_cast<int>(std::lround(c.green * 255)),
             static_cast<int>(std::lround(c.blue * 255)));
}

void ActivateLink(TesselloLabel* label, int link) {
  LabelState* state = StateOf(label);
  if (link < 0 || link >= static_cast<int>(state->Text().Links().size())) return;
  const std::string uri = state->LinkTargetUtf8(link);
  gboolean handled = FALSE;
  g_object_ref(label);  // a handler may destroy the label
  g_signal_emit(label, g_signals[SIGNAL_ACTIVATE_LINK], 0, uri.c_str(), &handled);
  g_object_unref(label);
}

void UpdateAbilities(GtkWidget* widget) {
  const LabelState* state = StateOf(widget);
  const bool links = !state->Text().Links().empty();
  gtk_widget_set_focusable(widget, links || state->m_selectable);
  gtk_widget_set_has_tooltip(widget, links || state->Options().ellipsize != ::Ellipsize::kNone);
}

}  // namespace tessello_widget

namespace {

using tessello_widget::StateOf;

TesselloLabelPrivate* PrivateOf(TesselloLabel* label) {
  return static_cast<TesselloLabelPrivate*>(tessello_label_get_instance_private(label));
}

// Repaints the label when the hovered link's look changes; a snapshot is
// of the whole widget.
void QueueDrawHot(TesselloLabel* label) {
  if (StateOf(label)->Hot()) gtk_widget_queue_draw(GTK_WIDGET(label));
}

void LabelDispose(GObject* object) {
  tessello_widget::DropMenu(GTK_WIDGET(object));
  G_OBJECT_CLASS(tessello_label_parent_class)->dispose(object);
}

void LabelFinalize(GObject* object) {
  delete PrivateOf(TESSELLO_LABEL(object))->state;
  G_OBJECT_CLASS(tessello_label_parent_class)->finalize(object);
}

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

constexpr GParamFlags kFlags =
    static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | G_PARAM_EXPLICIT_NOTIFY);

void InstallProperties(GObjectClass* object_class) {
  g_properties[PROP_MARKUP] =
      g_param_spec_string("markup", "Markup", "The markup the label shows (UTF-8)", "", kFlags);
  g_properties[PROP_HOVER_COLOR] =
      g_param_spec_boxed("hover-color", "Hover color", "The colour of a link under the pointer",
                         GDK_TYPE_RGBA, kFlags);
  g_properties[PROP_HOVER_UNDERLINE] =
      g_param_spec_boolean("hover-underline", "Hover underline",
                           "Whether a link under the pointer is underlined", TRUE, kFlags);
  g_object_class_install_properties(object_class, N_PROPS, g_properties);
  tessello_widget::InstallLayoutProperties(object_class, N_PROPS);
}

}  // namespace

static void tessello_label_init(TesselloLabel* label) {
  TesselloLabelPrivate* priv = PrivateOf(label);
  priv->state = new LabelState(label);
  GtkWidget* widget = GTK_WIDGET(label);
  tessello_widget::AddInputControllers(widget);
  tessello_widget::FollowResolution(widget);
  tessello_widget::FollowScaleFactor(widget);
  priv->state->SetMarkup("");
  tessello_widget::UpdateAbilities(widget);
}

static void tessello_label_class_init(TesselloLabelClass* klass) {
  GObjectClass* object_class = G_OBJECT_CLASS(klass);
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  // GTK's strings are UTF-8: the label's text is, too.
  SetProcessCodePage(CP_UTF8);
  object_class->set_property = LabelSetProperty;
  object_class->get_property = LabelGetProperty;
  object_class->dispose = LabelDispose;
  object_class->finalize = LabelFinalize;

  tessello_widget::InstallSizeHandlers(widget_class);
  tessello_widget::InstallDrawHandlers(widget_class);
  tessello_widget::InstallInputHandlers(widget_class);
  tessello_widget::InstallMenuActions(widget_class);
  widget_class->query_tooltip = tessello_widget::LabelQueryTooltip;
  klass->activate_link = tessello_widget::DefaultActivateLink;
  InstallProperties(object_class);

  g_signals[SIGNAL_ACTIVATE_LINK] = g_signal_new(
      "activate-link", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
      G_STRUCT_OFFSET(TesselloLabelClass, activate_link), g_signal_accumulator_true_handled,
      nullptr, nullptr, G_TYPE_BOOLEAN, 1, G_TYPE_STRING);

  gtk_widget_class_set_css_name(widget_class, "tessellolabel");
  gtk_widget_class_set_accessible_role(widget_class, GTK_ACCESSIBLE_ROLE_LABEL);
}

GtkWidget* tessello_label_new(const gchar* markup) {
  return GTK_WIDGET(g_object_new(TESSELLO_TYPE_LABEL, "markup", markup ? markup : "", nullptr));
}

void tessello_label_set_markup(TesselloLabel* label, const gchar* markup) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  LabelState* state = StateOf(label);
  if (markup && !g_utf8_validate(markup, -1, nullptr)) {
    g_warning(
        "TesselloLabel: markup that is not valid UTF-8; each invalid sequence shows as U+FFFD");
  }
  const std::string next = TextToUtf8(TextFromUtf8(markup ? markup : ""));
  if (next == state->MarkupUtf8()) return;
  GtkWidget* widget = GTK_WIDGET(label);
  tessello_widget::SetPointerCursor(widget, false);
  tessello_widget::SetFocusLink(widget, -1);
  state->SetMarkup(markup ? markup : "");
  state->m_plainUtf8 = state->PlainUtf8();
  tessello_widget::UpdateAbilities(widget);
  tessello_widget::UpdateAccessible(widget);
  gtk_widget_queue_resize(widget);
  g_object_notify_by_pspec(G_OBJECT(label), g_properties[PROP_MARKUP]);
}

const gchar* tessello_label_get_markup(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), nullptr);
  return StateOf(label)->MarkupUtf8().c_str();
}

void tessello_label_set_text(TesselloLabel* label, const gchar* text) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  tessello_label_set_markup(label, tessello_widget::MarkupOfText(text ? text : "").c_str());
}

const gchar* tessello_label_get_text(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), nullptr);
  return StateOf(label)->m_plainUtf8.c_str();
}

void tessello_label_set_hover_color(TesselloLabel* label, const GdkRGBA* color) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  LabelState* state = StateOf(label);
  const GdkRGBA next = color ? *color : tessello_widget::kDefaultHoverColour;
  if (gdk_rgba_equal(&next, &state->m_hoverColour)) return;
  state->m_hoverColour = next;
  QueueDrawHot(label);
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
  const gboolean next = underline ? TRUE : FALSE;
  if (next == state->m_hoverUnderline) return;
  state->m_hoverUnderline = next;
  QueueDrawHot(label);
  g_object_notify_by_pspec(G_OBJECT(label), g_properties[PROP_HOVER_UNDERLINE]);
}

gboolean tessello_label_get_hover_underline(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), FALSE);
  return StateOf(label)->m_hoverUnderline;
}

guint tessello_get_major_version(void) { return TESSELLO_MAJOR_VERSION; }
guint tessello_get_minor_version(void) { return TESSELLO_MINOR_VERSION; }
guint tessello_get_micro_version(void) { return TESSELLO_MICRO_VERSION; }
guint tessello_get_nano_version(void) { return TESSELLO_NANO_VERSION; }
