// The text of markup without its markup: what a reader would copy from the
// painted result. Depends on the tokenizer only, never on drawing.
#pragma once

#include "platform/core/cstring.h"

// The tokenizer's runs, each run's entity-decoded text in order; a line
// break, by tag or typed as CR LF, becomes "\n". Tags and link targets
// leave nothing behind.
CString PlainText(const CString& markup);
