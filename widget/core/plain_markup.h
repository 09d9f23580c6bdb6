// core (no GTK, GLib or cairo): plain text as markup that shows it as it
// stands, for the toolkits' set_text.
#pragma once

#include <string>

namespace tessello_widget {

// Markup that shows the text as it stands: '<' and '>' as entities, each
// line end ("\n" or "\r\n") as a break.
std::string MarkupOfText(const char* text);

}  // namespace tessello_widget
