#include "platform/text/text_boundaries.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

#include "platform/core/utf8.h"
#include "platform/text/lone_segments.h"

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

// --- what the paths without an iterator know of a character ---

using lone::IsAsciiAt;

unsigned char ReadTraits(char32_t code) {
  const auto c = static_cast<UChar32>(code);
  unsigned char line = lone::kOther;
  switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_ALPHABETIC:
      line = lone::kAlphabetic;
      break;
    case U_LB_IDEOGRAPHIC:
      line = lone::kIdeographic;
      break;
    case U_LB_CLOSE_PUNCTUATION:
      line = lone::kClosing;
      break;
    case U_LB_SPACE:
      line = lone::kSpace;
      break;
    default:
      break;
  }
  const bool other = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER;
  return static_cast<unsigned char>(line | (other ? lone::kLone : 0));
}

}  // namespace

namespace lone {

std::atomic<const TraitsBlock*> traitsBlocks[(0x10FFFF >> kBlockBits) + 1];

const TraitsBlock& ReadBlock(char32_t code) {
  auto made = std::make_unique<TraitsBlock>();
  const char32_t first = code & ~((char32_t{1} << kBlockBits) - 1);
  for (size_t i = 0; i < made->size(); ++i) {
    (*made)[i] = ReadTraits(first + static_cast<char32_t>(i));
  }
  std::atomic<const TraitsBlock*>& slot = traitsBlocks[code >> kBlockBits];
  const TraitsBlock* known = nullptr;
  if (slot.compare_exchange_strong(known, made.get(), std::memory_order_acq_rel)) {
    return *made.release();
  }
  return *known;
}

}  // namespace lone

namespace {

// No rule joins two characters whose Grapheme_Cluster_Break is Other (most
// letters, ideographs, symbols), nor one of them and an ASCII character: a
// stretch text[begin..end) of only those, in valid UTF-8, is one cluster per
// character, and a cluster begins after it, with no iterator run over it.
// False, marking nothing, for any other stretch.
bool MarkLoneCharacters(const char* text, int begin, int end, int size,
                        std::vector<unsigned char>& flags) {
  for (int i = begin; i < end;) {
    const utf8::Decoded next = utf8::Decode(text, static_cast<size_t>(end), static_cast<size_t>(i));
    if (!next.valid || !(lone::TraitsOf(next.code) & lone::kLone)) {
      std::fill(flags.begin() + begin, flags.begin() + i, 0);  // marked nothing after all
      return false;
    }
    flags[static_cast<size_t>(i)] = 1;
    i += next.length;
  }
  if (end < size) flags[static_cast<size_t>(end)] = 1;
  return true;
}

// The lone pass with nothing else to do per character.
struct TraitsOnly {
  bool Ascii(int /*begin*/, int /*end*/) const { return true; }
  unsigned char Character(int /*at*/, const utf8::Decoded& next) const {
    return next.valid ? lone::TraitsOf(next.code) : 0;
  }
};

}  // namespace

// A cluster boundary between two ASCII characters depends on nothing around
// them (no rule that looks back passes an ASCII character), and one next to
// other bytes depends on nothing beyond the ASCII character on either side of
// their stretch: so each such stretch goes to ICU with those two, and
// nothing else does.
void GraphemeStarts(const char* text, int size, std::vector<unsigned char>& starts) {
  starts.assign(static_cast<size_t>(size), 0);
  for (int i = 0; i < size; ++i) {
    if (!IsAsciiAt(text, i)) continue;
    if (i == 0 || (IsAsciiAt(text, i - 1) && !(text[i - 1] == '\r' && text[i] == '\n'))) {
      starts[static_cast<size_t>(i)] = 1;
    }
  }
  for (int first = 0; first < size;) {
    if (IsAsciiAt(text, first)) {
      ++first;
      continue;
    }
    int last = first;
    while (last < size && !IsAsciiAt(text, last)) ++last;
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

bool IsLone(char32_t code) { return code <= 0x10FFFF && (lone::TraitsOf(code) & lone::kLone); }

void ClustersAndBreaks(const char* text, int size, const AsciiLetters& letters,
                       std::vector<unsigned char>& starts, std::vector<unsigned char>& breaks) {
  TraitsOnly traits;
  if (lone::Segment(text, size, letters, starts, breaks, traits)) return;
  GraphemeStarts(text, size, starts);
  LineBreaks(text, size, breaks);
  for (int i = 1; i < size; ++i) {
    if (IsAsciiAt(text, i - 1) && IsAsciiAt(text, i)) {
      lone::MarkAsciiPairs(text, i, i + 1, letters, lone::Marks{starts.data(), breaks.data()});
    }
    if (!starts[static_cast<size_t>(i)]) breaks[static_cast<size_t>(i)] = 0;
  }
}

}  // namespace text_boundaries
