#include "platform/text/text_boundaries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/utf8.h"
#include "tests/support/ascii_letters.h"

namespace {

std::vector<int> Marked(const std::vector<unsigned char>& flags) {
  std::vector<int> offsets;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (flags[i]) offsets.push_back(static_cast<int>(i));
  }
  return offsets;
}

struct BoundaryCase {
  const char* name;
  std::string text;
  std::vector<int> clusters;  // byte offsets where grapheme clusters begin
  std::vector<int> breaks;    // byte offsets a line may break in front of
};

const BoundaryCase kCases[] = {
    {"empty", "", {}, {}},
    {"ascii words", "ab cd", {0, 1, 2, 3, 4}, {3}},
    {"cr lf is one cluster", "a\r\nb", {0, 1, 3}, {3}},
    {"ideographs", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", {0, 3, 6}, {3, 6}},
    {"no line starts with a full stop or a closing bracket",
     "\xE4\xB8\xAD\xE3\x80\x82\xE3\x80\x8D\xE6\x96\x87",
     {0, 3, 6, 9},
     {9}},
    {"no-break space joins",
     "a\xC2\xA0"
     "b c",
     {0, 1, 3, 4, 5},
     {5}},
    {"combining acute stays on its letter",
     "e\xCC\x81"
     "e",
     {0, 3},
     {}},
    {"combining mark after a non-ASCII letter", "\xC3\xA9\xCC\xA3x", {0, 4}, {}},
    {"emoji ZWJ sequence is one cluster",
     "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 x",
     {0, 11, 12},
     {12}},
    {"skin tone modifier", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {0}, {}},
    {"flags pair their regional indicators",
     "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",
     {0, 8},
     {8}},
    {"hangul syllable from jamo", "\xE1\x84\x80\xE1\x85\xA1 ", {0, 6}, {}},
    {"cyrillic words", "\xD0\x96\xD0\xB8 \xD0\xB2", {0, 2, 4, 5}, {5}},
    {"ideographs around a line end", "\xE4\xB8\xAD\r\n\xE6\x96\x87", {0, 3, 5}, {5}},
    {"a prepended mark joins the digit after it",
     "\xD8\x80"
     "1x",
     {0, 3},
     {}},
    {"invalid subparts are characters",
     "a\xE4\xB8"
     "b\xFF"
     "c",
     {0, 1, 3, 4, 5},
     {}},
};

TEST(TextBoundaries, ClustersAndLineBreaksAcrossScripts) {
  for (const BoundaryCase& c : kCases) {
    std::vector<unsigned char> clusters, breaks;
    text_boundaries::GraphemeStarts(c.text.data(), static_cast<int>(c.text.size()), clusters);
    text_boundaries::LineBreaks(c.text.data(), static_cast<int>(c.text.size()), breaks);
    EXPECT_EQ(clusters.size(), c.text.size()) << c.name;
    EXPECT_EQ(Marked(clusters), c.clusters) << c.name;
    EXPECT_EQ(Marked(breaks), c.breaks) << c.name;
  }
}

// A stretch of other bytes is settled with its ASCII neighbours only; the
// answer is the same as for the whole text given to ICU at once, wherever the
// stretch stands.
TEST(TextBoundaries, ClustersDoNotDependOnTheAsciiAround) {
  const std::string pieces[] = {"e\xCC\x81", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "\xC3\xA9",
                                "\xE4\xB8\xAD", "\r\n"};
  for (const std::string& a : pieces) {
    for (const std::string& b : pieces) {
      const std::string text = "x" + a + "yz" + b + a + "w";
      std::vector<unsigned char> whole, left, right;
      text_boundaries::GraphemeStarts(text.data(), static_cast<int>(text.size()), whole);
      const int cut = static_cast<int>(1 + a.size() + 1);  // between 'y' and 'z'
      text_boundaries::GraphemeStarts(text.data(), cut, left);
      text_boundaries::GraphemeStarts(text.data() + cut, static_cast<int>(text.size()) - cut,
                                      right);
      left.insert(left.end(), right.begin(), right.end());
      EXPECT_EQ(whole, left) << text;
    }
  }
}

}  // namespace

namespace {

bool IsAsciiByte(char ch) { return static_cast<unsigned char>(ch) < 0x80; }

// What ClustersAndBreaks must give: GraphemeStarts' clusters, and
// LineBreaks' breaks (ICU over the whole text) but the letters' rule between
// two ASCII characters and no break inside a cluster.
void ExpectAsTheIterators(const std::string& text) {
  const int size = static_cast<int>(text.size());
  // Tables of another text, longer, as a caller keeps them: whatever the
  // pass leaves unwritten shows.
  std::vector<unsigned char> starts(text.size() + 4, 7), breaks(text.size() + 4, 7);
  std::vector<unsigned char> iteratorStarts, iteratorBreaks;
  text_boundaries::ClustersAndBreaks(text.data(), size, AsciiLetterTable(), starts, breaks);
  text_boundaries::GraphemeStarts(text.data(), size, iteratorStarts);
  text_boundaries::LineBreaks(text.data(), size, iteratorBreaks);
  for (int i = 1; i < size; ++i) {
    if (IsAsciiByte(text[i - 1]) && IsAsciiByte(text[i])) {
      iteratorBreaks[i] = !(IsAsciiLetter(text[i - 1]) && IsAsciiLetter(text[i]));
    }
    iteratorBreaks[i] &= iteratorStarts[i];
  }
  EXPECT_EQ(Marked(starts), Marked(iteratorStarts)) << text;
  EXPECT_EQ(Marked(breaks), Marked(iteratorBreaks)) << text;
}

}  // namespace

// The pass without iterators against the iterators, on words of letters,
// ideographs and closing marks and on everything it must hand over: marks
// after ASCII letters, joiners, CJK and ASCII punctuation, the no-break
// space, CR LF, invalid UTF-8, blanks at the start and after opening marks.
TEST(TextBoundaries, ClustersAndBreaksAgreeWithTheIterators) {
  const char* texts[] = {
      "\xD0\xB6\xD0\xB8 \xD0\xB2\xCE\xB1 \xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9 ok",
      "\xE4\xB8\xAD\xEF\xBC\x8C \xE6\x96\x87\xE3\x80\x82\xE5\xAD\x97",  // ，and 。
      "ab\xE4\xB8\xAD"
      "cd \xE4\xB8\xAD"
      "a \xC3\xA9"
      "b",
      "Hello, world-wide (web)\r\n\r\nok.", "a-b\xE4\xB8\xAD", "x\r\n\xE4\xB8\xAD",  // ASCII
      "  \xD0\xB0  \xE4\xB8\xAD",                                                    // blanks first
      " \xEF\xBC\x8C",  // a closing mark after a blank
      // Opening marks and quotation marks before blanks, each in text the
      // pass would settle but for them.
      "( \xD0\xB0", "a ( \xE4\xB8\xAD", "[  \xD0\xB0", "\xE4\xB8\xAD \xE3\x80\x8C \xE4\xB8\xAD",
      "\" \xD0\xB0", "a ' \xE4\xB8\xAD", "\xC2\xAB \xD0\xB0", "\xD0\xB0 \xC2\xBB \xD0\xB0",
      "\xE4\xB8\xAD, \xD0\xB0. \xD0\xB1! \xE4\xB8\xAD? \xD0\xB2;", "\xD0\xB0, \xD0\xB1",
      "e\xCC\x81 \xC3\xA9\xCC\xA3 a\xCC\x81"
      "b",  // combining marks
      "a\xCC\x81", "\xD0\xB0\xCC\x81\xD0\xB1",
      "x\xE2\x80\x8Dy \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",  // joiners
      "\xD0\xB0\xE2\x80\x8B\xD0\xB1 \xE2\x80\x8B z",
      "a\xC2\xA0"
      "b \xD0\xB0\xC2\xA0\xD0\xB1",                 // no-break spaces
      "\xD0\xB0\r\n\xD0\xB1 \r\n\xE4\xB8\xAD\r\n",  // CR LF
      "\xD0\xB0\r\n", "\r\n\xD0\xB0",
      "a\x80"
      "b \xE4\xB8 \xD0\xB0\xFF \xED\xA0\x80 \xD0",  // invalid subparts
      "\xD0\xB0\xFF", "\xE4\xB8\xAD\xE4\xB8",
      "1\xE4\xB8\xAD"
      "2 \xD0\xB0"
      "3 $\xE4\xB8\xAD 100\xE5\x86\x86 \xE2\x82\xAC"
      "5",
      "\xE4\xB8\xAD-\xE6\x96\x87 \xD0\xB0-\xD0\xB1 \xD0\xB0/\xD0\xB1 \xE4\xB8\xAD\xE2\x80\x94",
      "\xE3\x81\xA3\xE3\x82\x83 \xE3\x83\xBC\xE3\x83\xBC \xE3\x80\x85",  // small kana, iteration
      "\xED\x95\x9C\xEA\xB5\xAD \xE1\x84\x80\xE1\x85\xA1",               // Hangul syllables, jamo
      "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD7\xA9\xD7\x9C \xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1",
      "\xF0\xA0\x80\x80\xF0\xA0\x80\x81 \xF0\x9F\x98\x80\xF0\x9F\x98\x80",  // beyond the BMP
      "\xE3\x80\x80\xE4\xB8\xAD\xE3\x80\x80 \xD0\xB0\t\xD0\xB1",  // ideographic space, tab
  };
  for (const char* text : texts) ExpectAsTheIterators(text);
}

// Every character of the Basic Multilingual Plane and of the ideographs
// beyond it, with neighbours of each kind the pass settles (a letter, an
// ideograph, a closing mark, ASCII letters and blanks) on either side: where
// the pass settles the text itself it must settle it as the iterators do.
TEST(TextBoundaries, ClustersAndBreaksAgreeForEveryCharacter) {
  const std::string before[] = {
      "a", "\xD0\xB6", "\xE4\xB8\xAD", "\xEF\xBC\x8C", "a ", "\xD0\xB6 ", "\xEF\xBC\x8C ", " ", ""};
  const std::string after[] = {"a",  "\xD0\xB6",  "\xE4\xB8\xAD",  "\xEF\xBC\x8C",
                               " a", " \xD0\xB6", " \xE4\xB8\xAD", ""};
  auto check = [&](char32_t code) {
    std::string character;
    utf8::Append(character, code);
    for (const std::string& front : before) ExpectAsTheIterators(front + character + " a");
    for (const std::string& back : after) ExpectAsTheIterators("a " + character + back);
  };
  for (char32_t code = 0x80; code < 0x10000; ++code) {
    if (code < 0xD800 || code > 0xDFFF) check(code);
  }
  for (char32_t code = 0x10000; code <= 0x3FFFF; code += 61) check(code);
}
