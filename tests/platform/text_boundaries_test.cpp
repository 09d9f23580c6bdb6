#include "platform/text/text_boundaries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
