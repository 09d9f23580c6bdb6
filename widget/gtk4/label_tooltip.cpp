// gtk4 glue (GTK 4 over the core; what a tip says and where is the core's):
// the tooltips through query-tooltip.
#include "widget/core/link_tooltip.h"
#include "widget/gtk4/label_state.h"

namespace tessello_widget {

namespace {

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

}  // namespace

void InstallTooltipHandler(GtkWidgetClass* widget_class) {
  widget_class->query_tooltip = LabelQueryTooltip;
}

}  // namespace tessello_widget
