// The ellipsis step after line layout: cuts one placed line so that it ends,
// with the ellipsis, left of a right edge, keeping its start (kEnd), its end
// (kStart) or both ends (kMiddle). Measures through the device context only.
#pragma once

#include <vector>

#include "engine/layout_options.h"

// The pieces that replace pieces [first, end) of `placed`, one line: what is
// kept of them, cut between grapheme clusters, and an ellipsis piece in the
// style and link of the kept piece beside it, all on the line's top edges
// from its left edge. `mode` kNone is taken as kEnd. New pieces come from
// the pool when given, else the caller owns them; `placed` is only read.
std::vector<CTextRun*> CutLine(CDC* dc, const CObArray& placed, int first, int end, int right,
                               Ellipsize mode, const SharedText& ellipsis, RunPool* pool);
