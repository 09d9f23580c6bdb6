// The letters of the tests that segment text with a rule for ASCII letters
// of their own: a to z and A to Z, as a table for text_boundaries.
#pragma once

#include <cstddef>

#include "platform/text/text_boundaries.h"

inline bool IsAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

inline text_boundaries::AsciiLetters AsciiLetterTable() {
  text_boundaries::AsciiLetters letters{};
  for (int ch = 0; ch < 128; ++ch)
    letters[static_cast<std::size_t>(ch)] = IsAsciiLetter(static_cast<char>(ch));
  return letters;
}
