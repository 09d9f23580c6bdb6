// The line layout procedure step by step, measuring every trial string from
// its first byte and trimming one word at a time. Slow (quadratic in the
// words of a run) but a direct reading of the procedure: the differential
// tests hold the engine's linear layout to exactly its results.
#pragma once

#include "engine/text_run.h"
#include "platform/draw/dc.h"

namespace reference {

void LayoutLines(CDC* dc, CObArray& runs, CObArray& placed, const RECT& rect, CObArray* links);

}  // namespace reference
