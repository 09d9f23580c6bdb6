/*
 * Compares and searches zero-terminated byte strings, accepting null pointers.
 */
#include "platform/core/mbstring.h"

#include <cstring>

namespace {

int FoldCase(unsigned char ch) { return (ch >= 'A' && ch <= 'Z') ? ch - 'A' + 'a' : ch; }

}  // namespace

int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  // Null sorts before any string, even an empty one, and equals another null.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  for (;; ++a, ++b) {
    const int ca = FoldCase(*a), cb = FoldCase(*b);
    // Letters compare in lower case, so '_' (0x5F) sorts before 'A', which counts as 0x61. The end
    // of a shorter string is a 0 and sorts first here.
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

const unsigned char* _mbsstr(const unsigned char* haystack, const unsigned char* needle) {
  if (!haystack || !needle) return nullptr;
  return reinterpret_cast<const unsigned char*>(
      std::strstr(reinterpret_cast<const char*>(haystack), reinterpret_cast<const char*>(needle)));
}
