// core (no GTK, GLib or cairo): the label's layout properties as a toolkit
// label has them (justify, alignment, wrap, lines and ellipsis, widths in
// characters), what they ask of the engine, and the widths they request.
#pragma once

#include "engine/layout_options.h"

namespace tessello_widget {

// In the order of GtkJustification.
enum class Justify { kLeft, kRight, kCenter, kFill };

struct LabelOptions {
  Justify justify = Justify::kLeft;
  double xalign = 0.0;
  double yalign = 0.5;
  bool wrap = true;
  int lines = -1;
  Ellipsize ellipsize = Ellipsize::kNone;  // in the order of PangoEllipsizeMode
  int widthChars = -1;
  int maxWidthChars = -1;

  bool operator==(const LabelOptions& o) const {
    return justify == o.justify && xalign == o.xalign && yalign == o.yalign && wrap == o.wrap &&
           lines == o.lines && ellipsize == o.ellipsize && widthChars == o.widthChars &&
           maxWidthChars == o.maxWidthChars;
  }
  bool operator!=(const LabelOptions& o) const { return !(*this == o); }
};

// The alignment code for paragraphs that set none: the markup's 0 (left),
// 1 (centre), 2 (right), or justified lines (engine/justify.h).
int DefaultAlign(Justify justify);

// What the engine is asked: with an ellipsis, a wrapping label limited to
// some lines wraps up to them and ends the last in the ellipsis; otherwise
// (no wrap, no limit, or the start or middle cut) each paragraph is one
// line, cut where it is too wide, as a toolkit label does for one line.
LayoutOptions EngineOptions(const LabelOptions& options);

// The widths of the text as laid out without a limit (margins included).
struct TextWidths {
  int minimum;    // the widest unbreakable stretch
  int natural;    // the widest line
  int ellipsis;   // the ellipsis alone
  int character;  // an average character, for the widths in characters
  int padding;    // the margins around the text
};

// The minimum and natural widths the label requests: with wrap off the text
// cannot get narrower, with an ellipsis it can down to the ellipsis; the
// widths in characters raise the minimum and cap the natural width of text
// that can wrap or be cut.
void RequestedWidths(const LabelOptions& options, const TextWidths& text, int* minimum,
                     int* natural);

}  // namespace tessello_widget
