// Layout options a widget passes beyond what the markup says: whether lines
// wrap, how many lines are laid out at most and where an ellipsis stands for
// text left out. The markup static control passes none and lays out as it
// always has. Depends on the drawing seam only.
#pragma once

#include "engine/shared_text.h"
#include "engine/text_run.h"
#include "engine/text_style.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/draw/dc.h"

enum class Wrapping { kWrap, kNoWrap };
enum class Ellipsize { kNone, kStart, kMiddle, kEnd };

struct LayoutOptions {
  // kNoWrap: each paragraph is one line, broken only at breaks.
  Wrapping wrapping = Wrapping::kWrap;
  // The most lines laid out (0: all). Layout stops there, so a long text
  // limited to a few lines costs what those lines cost.
  int lineLimit = 0;
  // kNone: lines too wide are left as they are and text past the limit just
  // goes. kEnd: the last line shown ends in the ellipsis when text was left
  // out, and so does any line too wide to fit. kStart, kMiddle: a line too
  // wide loses its start or its middle instead; text past the limit still
  // ends the last line in the ellipsis.
  Ellipsize ellipsize = Ellipsize::kNone;
};

// "…" in the process's code page.
SharedText EllipsisText();

// What a layout with options left out.
struct LayoutOutcome {
  int bottom = 0;           // the text's bottom edge after the vertical offset; 0 for no runs
  bool ellipsized = false;  // an ellipsis stands for text not shown
};

// Lays the markup out into `placed` and `links` as LayoutMarkup does, then
// cuts what the options leave out. Lines are aligned within `rect` also
// when they do not wrap. With a pool the pieces live there, else each is a
// heap object that the owner of `placed` deletes.
LayoutOutcome LayoutMarkupWith(CDC* dc, const SharedText& markup, const CTextStyle& defaultStyle,
                               const RECT& rect, int defaultAlign, const LayoutOptions& options,
                               CObArray& placed, CObArray& links, RunPool* pool = nullptr);
