// Justified lines, a step after line layout: the words of a line spread so
// that its last word ends at the right edge, the room shared out between
// them. Measures through the device context only.
#pragma once

#include <vector>

#include "engine/text_run.h"
#include "platform/core/object.h"
#include "platform/draw/dc.h"

// The alignment code of paragraphs whose lines are justified, beside the
// markup's 0 (left), 1 (centre) and 2 (right); such lines are placed from
// the left edge, the last of each paragraph as a left-aligned one.
constexpr int kJustifiedAlign = 3;

// The pieces that replace pieces [first, end) of `placed`, one line, cut at
// each blank between words and moved apart so that the line's last word
// ends one unit left of `right`; empty when the line has no gap between
// words or no room to share. New pieces come from the pool when given,
// else the caller owns them.
std::vector<CTextRun*> JustifyLine(CDC* dc, const CObArray& placed, int first, int end, int right,
                                   RunPool* pool);
