// Where a line of our text may break, in the process's code page: the one
// rule line layout follows, for anyone who needs to know the words it keeps
// whole. In Windows-1252 every byte is a character and a break falls
// anywhere but between two ASCII letters. In UTF-8 the characters are
// grapheme clusters; between two ASCII characters the same letter rule
// decides, and wherever either side is another character the Unicode
// line-breaking rules do.
#pragma once

#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/utf8.h"
#include "platform/draw/gdi.h"

namespace line_breaks {

// A letter for word wrapping: 'A' to 'Z' and 'a' to 'z'.
inline bool IsWordLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// Whether text[0..size) needs Segment: only in UTF-8, and only with a byte
// from 0x80 up. Otherwise every byte is a cluster and the letter rule alone
// decides, which callers apply byte by byte without any table. Inline: line
// layout asks for every stretch of text, and mostly the code page answers;
// it reads the code page once, not at every stretch, and says what it is.
inline bool NeedsClusters(bool utf8CodePage, const char* text, int size) {
  return utf8CodePage && utf8::HasNonAscii(text, static_cast<size_t>(size));
}
inline bool NeedsClusters(const char* text, int size) {
  return NeedsClusters(IsUtf8CodePage(), text, size);
}

struct Segmentation {
  std::vector<unsigned char> clusterStart;  // per byte: a character begins here
  std::vector<unsigned char> breakBefore;   // per byte: a line may break in front of it
};

// The characters and break positions of text[0..size), laid out as one
// stretch: a break is allowed in front of its first byte, and only ever in
// front of a character.
void Segment(const char* text, int size, Segmentation& out);

// Segment, and the advances of the text's clusters in the context's font
// (see GetClusterAdvances; all 0 where the context measures nothing), in
// one call that the context may answer in one walk over the characters.
// Returns whether every part's extent is the sum of its advances.
bool MeasureAndSegment(HDC dc, const char* text, int size, int* advances, Segmentation& out);

}  // namespace line_breaks
