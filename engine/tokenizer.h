// The markup tokenizer: splits markup at tags into styled text runs, decodes
// the character entities in the text between tags (entities.h), and leaves the
// meaning of every tag to the tag interpreter. Keeps no state between calls.
// The runs of a markup hold their text as slices of the markup's own buffer
// (only text that entity decoding changed is copied, into a buffer of its
// own), and each style they use is made once. Depends on the platform core
// and the engine's records only, never on drawing, window, GTK or cairo
// headers.
#pragma once

#include <functional>

#include "engine/text_run.h"
#include "engine/text_style.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"

// Gives each run of the markup, in order, to `take`, which copies what it
// keeps. A tag that asks for a line break yields a run whose text is "\r\n".
// When `done` is given and says so, the rest of the markup is left unread.
// The runs' text shares the markup's buffer, which a run copied by `take`
// keeps alive.
void TokenizeRuns(const SharedText& markup, const CTextStyle& defaultStyle, int defaultAlign,
                  const std::function<void(const CTextRun&)>& take,
                  const std::function<bool()>& done = nullptr);

// Appends the runs of the markup, in order, to runs (which is not emptied
// first); ownership of the new CTextRun objects passes to the array's owner.
void Tokenize(const CString& markup, const CTextStyle& defaultStyle, CObArray& runs,
              int defaultAlign);

// Appends one run of the entity-decoded text and returns true; an empty text
// appends nothing and returns false. Decoding may leave the run's text empty.
bool EmitRun(CObArray& runs, const CString& text, const CTextStyle& style, WORD align,
             const CString& href);
