// The named colour table: the 140 colour names that a font tag may give
// instead of hexadecimal digits. Constant data and one lookup; depends on the
// platform core only, never on drawing, window, GTK or cairo headers.
#pragma once

#include "platform/core/cstring.h"

// The colour text ('#' and six hexadecimal digits) of the name that equals the
// whole value ignoring case, or null. Nothing is trimmed; allocates nothing.
const char* LookupNamedColour(const CString& value);
