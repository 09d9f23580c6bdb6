// core (no GTK, GLib or cairo): plain text escaped into markup.
#include "widget/core/plain_markup.h"

namespace tessello_widget {

// A '&' is let be but ends its run with an empty tag, which means nothing:
// within a run a '&' with any ';' behind it (an entity of ours too) starts
// an entity, and even "&amp;" leaves a '&' that does.
std::string MarkupOfText(const char* text) {
  std::string markup;
  for (const char* c = text; *c; ++c) {
    switch (*c) {
      case '<':
        markup += "&lt;";
        break;
      case '>':
        markup += "&gt;";
        break;
      case '&':
        markup += "&<>";
        break;
      case '\r':
        if (c[1] != '\n') markup += *c;
        break;
      case '\n':
        markup += "<br>";
        break;
      default:
        markup += *c;
    }
  }
  return markup;
}

}  // namespace tessello_widget
