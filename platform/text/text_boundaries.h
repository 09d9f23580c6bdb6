// Text boundaries of UTF-8 text through ICU: where grapheme clusters begin
// (UAX #29, extended clusters) and where a line may break (UAX #14). Offsets
// are bytes. An ill-formed subpart is one character (the U+FFFD it shows as).
// Only this unit and text_scripts include ICU's headers; clusters of ASCII,
// and of characters no rule joins to another, come without a break
// iterator, and so do the line breaks of words of letters, ideographs and
// closing marks (ClustersAndBreaks), from tables of ICU's properties.
#pragma once

#include <array>
#include <vector>

namespace text_boundaries {

// starts[i] = 1 where a grapheme cluster begins at byte i of text[0..size),
// else 0; starts has size entries and starts[0] = 1 for a text that is not
// empty. Between two ASCII characters a cluster always begins, except
// between CR and LF: only stretches with other bytes are handed to ICU.
void GraphemeStarts(const char* text, int size, std::vector<unsigned char>& starts);

// breaks[i] = 1 where the Unicode line-breaking rules allow a line to end in
// front of byte i (0 < i < size), also where they force one; breaks[0] = 0.
// The whole text is one context: ICU reads all of it.
void LineBreaks(const char* text, int size, std::vector<unsigned char>& breaks);

// The ASCII characters that hold together where a caller has its own rule
// between two ASCII characters: no break between two of them, a break
// between any other two.
using AsciiLetters = std::array<bool, 128>;

// Both of the above in one, for such a caller: starts as GraphemeStarts
// gives them, and breaks as LineBreaks does wherever the byte in front or
// the byte itself is not ASCII, the letters' rule between two ASCII
// characters, none inside a cluster and breaks[0] = 0. Text of letters,
// ideographs, closing marks and blanks, the usual run of words, is settled
// in one pass without ICU's iterators.
void ClustersAndBreaks(const char* text, int size, const AsciiLetters& letters,
                       std::vector<unsigned char>& starts, std::vector<unsigned char>& breaks);

// Whether no rule joins the character to a neighbour of its own kind or to
// ASCII (its Grapheme_Cluster_Break is Other): valid UTF-8 of only these and
// ASCII without CR LF is one cluster per character.
bool IsLone(char32_t code);

}  // namespace text_boundaries
