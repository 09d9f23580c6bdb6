#include "platform/text/text_boundaries.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "platform/core/utf8.h"

namespace text_boundaries {
namespace {

struct BreakIteratorCloser {
  void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorCloser>;

// Opening an iterator loads its rules; one of each kind is kept per thread.
UBreakIterator* IteratorOf(UBreakIteratorType type) {
  thread_local BreakIterator characters, lines;
  BreakIterator& slot = type == UBRK_CHARACTER ? characters : lines;
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    slot.reset(ubrk_open(type, "", nullptr, 0, &status));
    if (U_FAILURE(status)) slot.reset();
  }
  return slot.get();
}

// Sets flags[offset + p] for every boundary p strictly inside text[0..size).
// False when ICU could not take the text.
bool MarkBoundaries(UBreakIteratorType type, const char* text, int size, int offset,
                    std::vector<unsigned char>& flags) {
  UBreakIterator* iterator = IteratorOf(type);
  if (!iterator) return false;
  UErrorCode status = U_ZERO_ERROR;
  UText source = UTEXT_INITIALIZER;
  utext_openUTF8(&source, text, size, &status);
  ubrk_setUText(iterator, &source, &status);
  if (U_FAILURE(status)) {
    utext_close(&source);
    return false;
  }
  for (int p = ubrk_next(iterator); p != UBRK_DONE && p < size; p = ubrk_next(iterator)) {
    if (p > 0) flags[static_cast<size_t>(offset + p)] = 1;
  }
  // The iterator keeps a shallow copy; it reads the bytes again only after
  // the next ubrk_setUText has given it new ones.
  utext_close(&source);
  return true;
}

// Without ICU every character is a cluster.
void MarkCharacterStarts(const char* text, int begin, int end, std::vector<unsigned char>& flags) {
  for (int i = begin; i < end; i += utf8::Decode(text, static_cast<size_t>(end), i).length) {
    flags[static_cast<size_t>(i)] = 1;
  }
}

bool Ascii(const char* text, int i) { return utf8::IsAscii(static_cast<unsigned char>(text[i])); }

// No rule joins two characters whose Grapheme_Cluster_Break is Other (most
// letters, ideographs, symbols), nor one of them and an ASCII character: a
// stretch text[begin..end) of only those, in valid UTF-8, is one cluster per
// character, and a cluster begins after it, with no iterator run over it.
// False, marking nothing, for any other stretch.
bool MarkLoneCharacters(const char* text, int begin, int end, int size,
                        std::vector<unsigned char>& flags) {
  for (int i = begin; i < end;) {
    const utf8::Decoded next = utf8::Decode(text, static_cast<size_t>(end), static_cast<size_t>(i));
    if (!next.valid || u_getIntPropertyValue(static_cast<UChar32>(next.code),
                                             UCHAR_GRAPHEME_CLUSTER_BREAK) != U_GCB_OTHER) {
      std::fill(flags.begin() + begin, flags.begin() + i, 0);  // marked nothing after all
      return false;
    }
    flags[static_cast<size_t>(i)] = 1;
    i += next.length;
  }
  if (end < size) flags[static_cast<size_t>(end)] = 1;
  return true;
}

}  // namespace

// A cluster boundary between two ASCII characters depends on nothing around
// them (no rule that looks back passes an ASCII character), and one next to
// other bytes depends on nothing beyond the ASCII character on either side of
// their stretch: so each such stretch goes to ICU with those two, and
// nothing else does.
void GraphemeStarts(const char* text, int size, std::vector<unsigned char>& starts) {
  starts.assign(static_cast<size_t>(size), 0);
  for (int i = 0; i < size; ++i) {
    if (!Ascii(text, i)) continue;
    if (i == 0 || (Ascii(text, i - 1) && !(text[i - 1] == '\r' && text[i] == '\n'))) {
      starts[static_cast<size_t>(i)] = 1;
    }
  }
  for (int first = 0; first < size;) {
    if (Ascii(text, first)) {
      ++first;
      continue;
    }
    int last = first;
    while (last < size && !Ascii(text, last)) ++last;
    const int begin = first > 0 ? first - 1 : 0;
    const int end = last < size ? last + 1 : size;
    if (!MarkLoneCharacters(text, first, last, size, starts) &&
        !MarkBoundaries(UBRK_CHARACTER, text + begin, end - begin, begin, starts)) {
      MarkCharacterStarts(text, first, last, starts);
      if (last < size) starts[static_cast<size_t>(last)] = 1;
    }
    first = last;
  }
  if (size > 0) starts[0] = 1;
}

void LineBreaks(const char* text, int size, std::vector<unsigned char>& breaks) {
  breaks.assign(static_cast<size_t>(size), 0);
  if (size == 0) return;
  if (!MarkBoundaries(UBRK_LINE, text, size, 0, breaks)) MarkCharacterStarts(text, 0, size, breaks);
  breaks[0] = 0;
}

}  // namespace text_boundaries
