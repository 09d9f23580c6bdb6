// gobject glue (GTK 3 and GTK 4 alike over the core, which says what a tip
// says and where; no toolkit-version-specific API here): the tooltips
// through GtkTooltip: a link's target, or the whole text of an ellipsized
// label.
#include "widget/core/link_tooltip.h"

// The toolkit's own, from the include path of the library being built.
#include "label_state.h"
#include "widget/gobject/label_glue.h"

namespace tessello_widget {

gboolean LabelQueryTooltip(GtkWidget* widget, int x, int y, gboolean keyboard,
                           GtkTooltip* tooltip) {
  LabelState* state = StateOf(widget);
  LinkTooltip tip;
  if (!TooltipAt(*state, keyboard, x, y, &tip)) {
    // Text left out behind an ellipsis: the tip shows all of it.
    if (!state->Ellipsized()) return FALSE;
    gtk_tooltip_set_text(tooltip, state->m_plainUtf8.c_str());
    return TRUE;
  }
  gtk_tooltip_set_text(tooltip, tip.text.c_str());
  const RECT& area = tip.area;
  const GdkRectangle rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
  gtk_tooltip_set_tip_area(tooltip, &rect);
  return TRUE;
}

}  // namespace tessello_widget
