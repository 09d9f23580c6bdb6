// gtk4 glue (GTK 4 over the core): the TesselloLabel GObject: its type and
// private state, class set-up and what widget/gobject/label_object.cpp asks
// of a toolkit. The handlers it installs live in the files label_state.h
// names.
#include <tessello/tessello.h>

#include <cmath>

#include "platform/core/code_page.h"
#include "widget/gtk4/label_state.h"

using tessello_widget::LabelState;

namespace {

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

void UpdateAbilities(GtkWidget* widget) {
  const LabelState* state = StateOf(widget);
  const bool links = !state->Text().Links().empty();
  gtk_widget_set_focusable(widget, links || state->m_selectable);
  gtk_widget_set_has_tooltip(widget, links || state->Options().ellipsize != ::Ellipsize::kNone);
}

// A snapshot is of the whole widget.
void RedrawHoveredLink(TesselloLabel* label) {
  if (StateOf(label)->Hot()) gtk_widget_queue_draw(GTK_WIDGET(label));
}

void MarkupReplacing(GtkWidget* widget) {
  SetPointerCursor(widget, false);
  SetFocusLink(widget, -1);
}

void MarkupReplaced(GtkWidget* widget, int /*oldLength*/) { UpdateAccessible(widget); }

}  // namespace tessello_widget

namespace {

TesselloLabelPrivate* PrivateOf(TesselloLabel* label) {
  return static_cast<TesselloLabelPrivate*>(tessello_label_get_instance_private(label));
}

void LabelDispose(GObject* object) {
  tessello_widget::DropMenu(GTK_WIDGET(object));
  G_OBJECT_CLASS(tessello_label_parent_class)->dispose(object);
}

void LabelFinalize(GObject* object) {
  delete PrivateOf(TESSELLO_LABEL(object))->state;
  G_OBJECT_CLASS(tessello_label_parent_class)->finalize(object);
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
  object_class->dispose = LabelDispose;
  object_class->finalize = LabelFinalize;

  tessello_widget::InstallSizeHandlers(widget_class);
  tessello_widget::InstallDrawHandlers(widget_class);
  tessello_widget::InstallInputHandlers(widget_class);
  tessello_widget::InstallMenuActions(widget_class);
  widget_class->query_tooltip = tessello_widget::LabelQueryTooltip;
  tessello_widget::InstallLabelClass(klass);
  gtk_widget_class_set_accessible_role(widget_class, GTK_ACCESSIBLE_ROLE_LABEL);
}
