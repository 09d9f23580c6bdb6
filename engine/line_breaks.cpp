/*
 * Finds where characters begin and where a line may break by giving the platform's text
 * segmentation our own ASCII letter rule, then marks the first byte as a break.
 */
#include "engine/line_breaks.h"

#include <algorithm>

#include "platform/text/text_boundaries.h"

namespace line_breaks {

namespace {

text_boundaries::AsciiLetters WordLetters() {
  text_boundaries::AsciiLetters letters{};
  for (int ch = 0; ch < 128; ++ch) {
    letters[static_cast<size_t>(ch)] = IsWordLetter(static_cast<char>(ch));
  }
  return letters;
}

// Built once, on first use: the letter rule never changes.
const text_boundaries::AsciiLetters& Letters() {
  static const text_boundaries::AsciiLetters letters = WordLetters();
  return letters;
}

}  // namespace

void Segment(const char* text, int size, Segmentation& out) {
  text_boundaries::ClustersAndBreaks(text, size, Letters(), out.clusterStart, out.breakBefore);
  if (size > 0) out.breakBefore[0] = 1;
}

bool MeasureAndSegment(HDC dc, const char* text, int size, int* advances, Segmentation& out) {
  BOOL additive = FALSE;
  if (!::GetClusterAdvancesAndBreaks(dc, text, size, Letters(), advances, out.clusterStart,
                                     out.breakBefore, &additive)) {
    // There are no advances to sum, so the zeros come with false, which makes ClusterText measure
    // each piece as a whole instead.
    std::fill_n(advances, size, 0);
    Segment(text, size, out);
    return false;
  }
  if (size > 0) out.breakBefore[0] = 1;
  return additive != FALSE;
}

}  // namespace line_breaks
