#include "engine/line_breaks.h"

#include "platform/core/code_page.h"
#include "platform/core/utf8.h"
#include "platform/text/text_boundaries.h"

namespace line_breaks {

bool NeedsClusters(const char* text, int size) {
  return IsUtf8CodePage() && utf8::HasNonAscii(text, static_cast<size_t>(size));
}

namespace {

text_boundaries::AsciiLetters WordLetters() {
  text_boundaries::AsciiLetters letters{};
  for (int ch = 0; ch < 128; ++ch) {
    letters[static_cast<size_t>(ch)] = IsWordLetter(static_cast<char>(ch));
  }
  return letters;
}

}  // namespace

void Segment(const char* text, int size, Segmentation& out) {
  static const text_boundaries::AsciiLetters letters = WordLetters();
  text_boundaries::ClustersAndBreaks(text, size, letters, out.clusterStart, out.breakBefore);
  if (size > 0) out.breakBefore[0] = 1;
}

}  // namespace line_breaks
