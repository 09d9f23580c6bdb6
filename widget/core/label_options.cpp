// core (no GTK, GLib or cairo): the label's layout properties turned into
// engine options and width requests.
#include "widget/core/label_options.h"

#include <algorithm>

#include "engine/justify.h"

namespace tessello_widget {

// Pure translations from label properties to numbers and engine settings: none keeps state or
// calls another, so the caller may use them in any order.
int DefaultAlign(Justify justify) {
  switch (justify) {
    case Justify::kCenter:
      return 1;
    case Justify::kRight:
      return 2;
    case Justify::kFill:
      return kJustifiedAlign;
    case Justify::kLeft:
      break;
  }
  return 0;
}

LayoutOptions EngineOptions(const LabelOptions& options) {
  LayoutOptions engine;
  // Without an ellipsis the lines property has no effect: this return leaves the engine's line
  // limit at its default.
  if (options.ellipsize == Ellipsize::kNone) {
    engine.wrapping = options.wrap ? Wrapping::kWrap : Wrapping::kNoWrap;
    return engine;
  }
  const bool wrapsToLimit =
      options.wrap && options.lines > 0 && options.ellipsize == Ellipsize::kEnd;
  engine.wrapping = wrapsToLimit ? Wrapping::kWrap : Wrapping::kNoWrap;
  engine.lineLimit = options.lines > 0 ? options.lines : 0;
  engine.ellipsize = options.ellipsize;
  return engine;
}

void RequestedWidths(const LabelOptions& options, const TextWidths& text, int* minimum,
                     int* natural) {
  int low = text.minimum;
  if (options.ellipsize != Ellipsize::kNone) {
    // Padding is added to the ellipsis and character widths only, as the minimum and natural
    // widths already include the margins.
    low = text.ellipsis + text.padding;
  } else if (!options.wrap) {
    low = text.natural;
  }
  int high = text.natural;
  if (options.widthChars > 0) {
    low = std::max(low, options.widthChars * text.character + text.padding);
    high = std::max(high, low);
  }
  const bool narrows = options.wrap || options.ellipsize != Ellipsize::kNone;
  // The cap never takes the natural width below the minimum. With wrap, minimum 40, natural 300,
  // character 7, padding 10, widthChars 20 and maxWidthChars 10, low is 150 and high drops to 80,
  // so both results are 150.
  if (options.maxWidthChars > 0 && narrows) {
    high = std::min(high, options.maxWidthChars * text.character + text.padding);
  }
  *minimum = low;
  *natural = std::max(high, low);
}

}  // namespace tessello_widget
