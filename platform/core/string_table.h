// The program's string resources: texts registered by id at start-up and
// read back with CString::LoadString.
#pragma once

#include "platform/core/wintypes.h"

void RegisterStringResource(UINT id, const char* text);
// The text, or null when the id has none.
const char* FindStringResource(UINT id);
