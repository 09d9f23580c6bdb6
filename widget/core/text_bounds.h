// core (no GTK, GLib or cairo): the boundaries an accessible's text calls
// walk by (words, sentences, lines) in a label's plain text, given as its
// characters (code points), so every position is a character offset; which
// characters make words is the caller's test.
#pragma once

#include <string>
#include <vector>

namespace tessello_widget {

// What the character at an offset of the plain text is to words: no part
// of one (also for an offset out of range), a part that joins its
// neighbours of the kind (letters, digits, marks), or a word by itself (an
// ideograph, as Chinese and Japanese put no blank between words).
enum class WordPart { None, Joined, Alone };
using WordPartTest = WordPart (*)(const std::u32string& plain, int offset);

// Positions of a kind of boundary, 0 and the length included.
std::vector<int> WordStarts(const std::u32string& plain, WordPartTest partOf);
std::vector<int> WordEnds(const std::u32string& plain, WordPartTest partOf);
std::vector<int> SentenceStarts(const std::u32string& plain);

// [start, end) of the segment between consecutive boundaries that holds offset.
void Segment(std::vector<int> bounds, int offset, int* start, int* end);

// Where each painted line ends, before the "\n" of a break.
std::vector<int> LineEnds(const std::u32string& plain, const std::vector<int>& starts);

}  // namespace tessello_widget
