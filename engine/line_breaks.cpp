#include "engine/line_breaks.h"

#include "platform/core/code_page.h"
#include "platform/core/utf8.h"
#include "platform/text/text_boundaries.h"

namespace line_breaks {

bool NeedsClusters(const char* text, int size) {
  return IsUtf8CodePage() && utf8::HasNonAscii(text, static_cast<size_t>(size));
}

void Segment(const char* text, int size, Segmentation& out) {
  text_boundaries::ClustersAndBreaksBesideOthers(text, size, out.clusterStart, out.breakBefore);
  if (size == 0) return;
  out.breakBefore[0] = 1;
  for (int q = 1; q < size; ++q) {
    unsigned char& allowed = out.breakBefore[static_cast<size_t>(q)];
    if (!out.clusterStart[static_cast<size_t>(q)]) {
      allowed = 0;
    } else if (utf8::IsAscii(static_cast<unsigned char>(text[q - 1])) &&
               utf8::IsAscii(static_cast<unsigned char>(text[q]))) {
      allowed = !(IsWordLetter(text[q - 1]) && IsWordLetter(text[q]));
    }
  }
}

}  // namespace line_breaks
