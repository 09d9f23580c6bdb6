// gtk4 glue (GTK 4 over the core's text map): what assistive technology
// learns through GtkAccessible. GTK 4.8 lets a widget of its own give a role
// and properties only (no text or hyperlink interface), so the label is a
// "label" whose name is its whole text and whose description names the
// framed link, its text and target, as Tab moves over the links.
#include "widget/gtk4/label_state.h"

namespace tessello_widget {

namespace {

std::string FramedLinkDescription(const LabelState& state) {
  const int link = state.m_focusLink;
  if (link < 0) return std::string();
  const Link& framed = state.Text().Links()[static_cast<size_t>(link)];
  return "Link: " + state.Text().Utf8(framed.start, framed.end) + " (" +
         state.LinkTargetUtf8(link) + ")";
}

}  // namespace

void UpdateAccessible(GtkWidget* widget) {
  const LabelState* state = StateOf(widget);
  GtkAccessible* accessible = GTK_ACCESSIBLE(widget);
  gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 state->m_plainUtf8.c_str(), -1);
  const std::string description = FramedLinkDescription(*state);
  if (description.empty()) {
    gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
  } else {
    gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                   description.c_str(), -1);
  }
}

}  // namespace tessello_widget
