// core (no GTK, GLib or cairo): word, sentence and line boundaries in a
// label's plain text.
#include "widget/core/text_bounds.h"

#include <algorithm>

namespace tessello_widget {

namespace {

// Whether a word ends between the characters at offset - 1 and offset (an
// offset out of range being no part of a word).
bool WordEdgeBefore(const std::u32string& plain, WordPartTest partOf, int offset) {
  const WordPart before = partOf(plain, offset - 1);
  const WordPart after = partOf(plain, offset);
  return before == WordPart::Alone || after == WordPart::Alone || before != after;
}

}  // namespace

std::vector<int> WordStarts(const std::u32string& plain, WordPartTest partOf) {
  std::vector<int> starts{0};
  for (int i = 0; i < static_cast<int>(plain.size()); ++i) {
    if (partOf(plain, i) != WordPart::None && WordEdgeBefore(plain, partOf, i)) starts.push_back(i);
  }
  starts.push_back(static_cast<int>(plain.size()));
  return starts;
}

std::vector<int> WordEnds(const std::u32string& plain, WordPartTest partOf) {
  std::vector<int> ends{0};
  for (int i = 1; i <= static_cast<int>(plain.size()); ++i) {
    if (partOf(plain, i - 1) != WordPart::None && WordEdgeBefore(plain, partOf, i))
      ends.push_back(i);
  }
  ends.push_back(static_cast<int>(plain.size()));
  return ends;
}

namespace {

// The full stop, exclamation and question marks of Chinese and Japanese,
// which end a sentence with no blank after them.
bool IsIdeographicStop(char32_t ch) {
  return ch == U'\u3002' || ch == U'\uFF01' || ch == U'\uFF1F';
}

}  // namespace

std::vector<int> SentenceStarts(const std::u32string& plain) {
  std::vector<int> starts{0};
  const int length = static_cast<int>(plain.size());
  for (int i = 0; i < length; ++i) {
    const char32_t ch = plain[static_cast<size_t>(i)];
    if (ch == U'\n' || IsIdeographicStop(ch)) {
      starts.push_back(i + 1);
    } else if (ch == U'.' || ch == U'!' || ch == U'?') {
      int j = i + 1;
      while (j < length && plain[static_cast<size_t>(j)] == U' ') ++j;
      if (j > i + 1 || j == length) starts.push_back(j);
    }
  }
  starts.push_back(length);
  return starts;
}

void Segment(std::vector<int> bounds, int offset, int* start, int* end) {
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  auto after = std::upper_bound(bounds.begin(), bounds.end(), offset);
  if (after == bounds.end()) {
    *start = *end = bounds.back();
    return;
  }
  *end = *after;
  *start = after == bounds.begin() ? 0 : *(after - 1);
}

std::vector<int> LineEnds(const std::u32string& plain, const std::vector<int>& starts) {
  std::vector<int> ends;
  for (size_t i = 1; i < starts.size(); ++i) {
    const int next = starts[i];
    ends.push_back(next > 0 && plain[static_cast<size_t>(next - 1)] == U'\n' ? next - 1 : next);
  }
  ends.push_back(static_cast<int>(plain.size()));
  return ends;
}

}  // namespace tessello_widget
