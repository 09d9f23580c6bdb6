// gobject glue (GObject over the control's launcher, for GTK 3 and GTK 4
// alike; no toolkit-version-specific API here): the default answer to
// "activate-link" opens the target; the toolkit's ShowLinkError says why it
// cannot.
#include "control/markup_static.h"
#include "platform/draw/text_codec.h"
#include "widget/gobject/label_glue.h"

namespace tessello_widget {

gboolean DefaultActivateLink(TesselloLabel* label, const gchar* uri) {
  const CString target(TextFromUtf8(uri ? uri : ""));
  const UINT result = CMarkupStatic::OpenLink(target, SW_SHOW);
  if (result <= 32) ShowLinkError(GTK_WIDGET(label), result);
  return TRUE;
}

}  // namespace tessello_widget
