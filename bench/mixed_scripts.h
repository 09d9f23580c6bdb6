// The benchmark's mixed-script text: a document of the generator whose
// words are written in other scripts, phrase by phrase in turn, so that a
// third of the phrases are ideographs, a third Cyrillic or Greek and a
// third Latin with accents, under the same tags in every form.
#pragma once

#include "bench/inputs.h"

namespace bench {

// The same document with every word outside the tags rewritten; about 1.45
// times as many bytes of UTF-8 as the Latin document had.
Document MixedScripts(const Document& latin);

}  // namespace bench
