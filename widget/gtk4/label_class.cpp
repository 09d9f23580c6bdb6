// gtk4 glue (GTK 4 over the core): the TesselloLabel GObject's GTK 4
// side: its instance and class set-up and what widget/gobject's
// label_type.cpp and label_object.cpp ask of a toolkit. The handlers it
// installs live in the files label_state.h names.
#include <tessello/tessello.h>

#include <cmath>

#include "widget/gtk4/label_state.h"

namespace tessello_widget {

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

void LabelDispose(GObject* object) {
  tessello_widget::DropMenu(GTK_WIDGET(object));
  G_OBJECT_CLASS(tessello_widget::ParentClass())->dispose(object);
}

}  // namespace

namespace tessello_widget {

void InitLabel(TesselloLabel* label) {
  GtkWidget* widget = GTK_WIDGET(label);
  AddInputControllers(widget);
  FollowResolution(widget);
  FollowScaleFactor(widget);
  StateOf(label)->SetMarkup("");
  UpdateAbilities(widget);
}

void InitLabelClass(TesselloLabelClass* klass) {
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  G_OBJECT_CLASS(klass)->dispose = LabelDispose;
  InstallSizeHandlers(widget_class);
  InstallDrawHandlers(widget_class);
  InstallInputHandlers(widget_class);
  InstallMenuActions(widget_class);
  widget_class->query_tooltip = LabelQueryTooltip;
  gtk_widget_class_set_accessible_role(widget_class, GTK_ACCESSIBLE_ROLE_LABEL);
}

}  // namespace tessello_widget
