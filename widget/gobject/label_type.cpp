// gobject glue (GObject over the core, for GTK 3 and GTK 4 alike; no
// toolkit-version-specific API here): the TesselloLabel type and its
// private state. Its instance and class set-up call the toolkit's InitLabel
// and InitLabelClass, which give the handlers and parts that differ.
#include "platform/core/code_page.h"
// The toolkit's own, from the include path of the library being built.
#include "label_state.h"
#include "widget/gobject/label_glue.h"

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

namespace {

TesselloLabelPrivate* PrivateOf(TesselloLabel* label) {
  return static_cast<TesselloLabelPrivate*>(tessello_label_get_instance_private(label));
}

void LabelFinalize(GObject* object) {
  delete PrivateOf(TESSELLO_LABEL(object))->state;
  G_OBJECT_CLASS(tessello_label_parent_class)->finalize(object);
}

}  // namespace

namespace tessello_widget {

LabelState* StateOf(TesselloLabel* label) { return PrivateOf(label)->state; }

LabelState* StateOf(GtkWidget* widget) { return StateOf(TESSELLO_LABEL(widget)); }

GtkWidgetClass* ParentClass() { return GTK_WIDGET_CLASS(tessello_label_parent_class); }

}  // namespace tessello_widget

static void tessello_label_init(TesselloLabel* label) {
  PrivateOf(label)->state = new LabelState(label);
  tessello_widget::InitLabel(label);
}

static void tessello_label_class_init(TesselloLabelClass* klass) {
  // GTK's strings are UTF-8: the label's text is, too.
  SetProcessCodePage(CP_UTF8);
  G_OBJECT_CLASS(klass)->finalize = LabelFinalize;
  tessello_widget::InitLabelClass(klass);
  tessello_widget::InstallLabelClass(klass);
}
