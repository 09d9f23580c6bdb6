#include "platform/text/text_boundaries.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <atomic>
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

// --- what the paths without an iterator know of a character ---

// The line-breaking classes whose pairs the rules settle without looking
// further (see Settle); every other class is kOther.
enum LineClass : unsigned char { kOther, kAlphabetic, kIdeographic, kClosing, kSpace };

// A character's traits in one byte: its LineClass, and kLone when its
// Grapheme_Cluster_Break is Other.
constexpr unsigned char kLone = 0x80;
constexpr unsigned char kClassBits = 0x0F;

unsigned char ReadTraits(char32_t code) {
  const auto c = static_cast<UChar32>(code);
  unsigned char line = kOther;
  switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_ALPHABETIC:
      line = kAlphabetic;
      break;
    case U_LB_IDEOGRAPHIC:
      line = kIdeographic;
      break;
    case U_LB_CLOSE_PUNCTUATION:
      line = kClosing;
      break;
    case U_LB_SPACE:
      line = kSpace;
      break;
    default:
      break;
  }
  const bool lone = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER;
  return static_cast<unsigned char>(line | (lone ? kLone : 0));
}

// Read from ICU a block of 256 code points at a time, the first time one of
// them is met, and kept for the process: text uses a few blocks, and two
// table reads cost less than two property look-ups. Threads that fill the
// same block at once keep whichever was stored first.
constexpr int kBlockBits = 8;
using TraitsBlock = std::array<unsigned char, 1u << kBlockBits>;

// At namespace scope, zero from the start: read without a guard.
std::atomic<const TraitsBlock*> traitsBlocks[(0x10FFFF >> kBlockBits) + 1];

std::atomic<const TraitsBlock*>& SlotOf(char32_t code) { return traitsBlocks[code >> kBlockBits]; }

const TraitsBlock& ReadBlock(char32_t code) {
  auto made = std::make_unique<TraitsBlock>();
  const char32_t first = code & ~((char32_t{1} << kBlockBits) - 1);
  for (size_t i = 0; i < made->size(); ++i) {
    (*made)[i] = ReadTraits(first + static_cast<char32_t>(i));
  }
  const TraitsBlock* known = nullptr;
  if (SlotOf(code).compare_exchange_strong(known, made.get(), std::memory_order_acq_rel)) {
    return *made.release();
  }
  return *known;
}

inline unsigned char TraitsOf(char32_t code) {
  const TraitsBlock* block = SlotOf(code).load(std::memory_order_acquire);
  return (block ? *block : ReadBlock(code))[code & ((1u << kBlockBits) - 1)];
}

// No rule joins two characters whose Grapheme_Cluster_Break is Other (most
// letters, ideographs, symbols), nor one of them and an ASCII character: a
// stretch text[begin..end) of only those, in valid UTF-8, is one cluster per
// character, and a cluster begins after it, with no iterator run over it.
// False, marking nothing, for any other stretch.
bool MarkLoneCharacters(const char* text, int begin, int end, int size,
                        std::vector<unsigned char>& flags) {
  for (int i = begin; i < end;) {
    const utf8::Decoded next = utf8::Decode(text, static_cast<size_t>(end), static_cast<size_t>(i));
    if (!next.valid || !(TraitsOf(next.code) & kLone)) {
      std::fill(flags.begin() + begin, flags.begin() + i, 0);  // marked nothing after all
      return false;
    }
    flags[static_cast<size_t>(i)] = 1;
    i += next.length;
  }
  if (end < size) flags[static_cast<size_t>(end)] = 1;
  return true;
}

// --- line breaks without an iterator ---

enum class Pair : unsigned char { kJoin, kBreak, kUnsettled };

constexpr bool IsWordLike(unsigned char line) {
  return line == kAlphabetic || line == kIdeographic || line == kClosing;
}

// The break between two characters when their classes settle it, whatever
// stands around them; `wordBeforeBlanks` when the blanks that `before` may
// end follow a word-like class or begin the text. None of these classes is
// a mark, joiner or break of any kind, so the rules read the pair itself:
// no break before a blank (LB7) or a closing mark (LB13), none between two
// letters (LB28), and a break everywhere else between these classes (LB31),
// also after blanks (LB18) when what they follow is not an opening mark or
// quotation (LB14-17, which look back across blanks).
constexpr Pair Settle(unsigned char before, unsigned char after, bool wordBeforeBlanks) {
  if (after == kSpace) return IsWordLike(before) ? Pair::kJoin : Pair::kUnsettled;
  if (!IsWordLike(after)) return Pair::kUnsettled;
  if (after == kClosing && (IsWordLike(before) || before == kSpace)) return Pair::kJoin;
  if (IsWordLike(before)) {
    return before == kAlphabetic && after == kAlphabetic ? Pair::kJoin : Pair::kBreak;
  }
  if (before == kSpace && wordBeforeBlanks) return Pair::kBreak;
  return Pair::kUnsettled;
}

// Settle for every case, read from a table without a branch: the classes
// of text alternate too often for branches to be guessed right.
constexpr int kClasses = kSpace + 1;
constexpr size_t kPairCases = size_t{kClasses} * kClasses * 2;
using PairTable = std::array<Pair, kPairCases>;

constexpr size_t PairIndex(unsigned char before, unsigned char after, bool wordBeforeBlanks) {
  return (static_cast<size_t>(before) * kClasses + after) * 2 + (wordBeforeBlanks ? 1 : 0);
}

constexpr PairTable SettledPairs() {
  PairTable pairs{};
  for (unsigned char before = 0; before < kClasses; ++before) {
    for (unsigned char after = 0; after < kClasses; ++after) {
      for (bool word : {false, true}) {
        pairs[PairIndex(before, after, word)] = Settle(before, after, word);
      }
    }
  }
  return pairs;
}

constexpr PairTable kSettledPairs = SettledPairs();

// The line classes of ASCII that Settle knows: letters and the blank.
unsigned char AsciiClass(unsigned char byte) {
  if (byte == ' ') return kSpace;
  return ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') ? kAlphabetic : kOther;
}

// The two tables the segmentation pass writes, by byte. Plain pointers:
// a store through a vector's bytes may alias the vector itself, which would
// have its data pointer read again after every store.
struct Marks {
  unsigned char* starts;
  unsigned char* breaks;
};

// What the pairs ahead need to know of the text in front of them.
struct Behind {
  unsigned char last = kOther;   // the class of the character in front
  bool wordBeforeBlanks = true;  // the last one that is not a blank is word-like, or there is none

  void Pass(unsigned char line) {
    if (line != kSpace) wordBeforeBlanks = IsWordLike(line);
    last = line;
  }
};

// Marks whether a line may break in front of byte i, a character of class
// `line`, as Settle settles it; false when it cannot.
bool SettleAt(const Behind& behind, unsigned char line, int i, unsigned char* breaks) {
  if (i == 0) return true;
  const Pair pair = kSettledPairs[PairIndex(behind.last, line, behind.wordBeforeBlanks)];
  if (pair == Pair::kUnsettled) return false;
  breaks[i] = pair == Pair::kBreak;
  return true;
}

// Between two ASCII characters: the letters' rule, and no break inside CR LF.
void MarkAsciiPairs(const char* text, int begin, int end, const AsciiLetters& letters,
                    Marks marks) {
  const auto byteAt = [text](int i) { return static_cast<unsigned char>(text[i]); };
  for (int i = begin; i < end; ++i) {
    const bool start = !(text[i] == '\n' && text[i - 1] == '\r');
    marks.starts[i] = start;
    marks.breaks[i] = start && !(letters[byteAt(i - 1)] && letters[byteAt(i)]);
  }
}

// An ASCII stretch text[begin..end) that follows another character (or
// begins the text): a cluster at every byte but LF after CR; only its first
// byte to settle, the others go by the letters' rule.
bool PassAscii(const char* text, int begin, int end, const AsciiLetters& letters, Behind& behind,
               Marks marks) {
  const auto byteAt = [text](int i) { return static_cast<unsigned char>(text[i]); };
  if (!SettleAt(behind, AsciiClass(byteAt(begin)), begin, marks.breaks)) return false;
  marks.starts[begin] = 1;
  MarkAsciiPairs(text, begin + 1, end, letters, marks);
  int word = end - 1;  // the last byte that is not a blank
  while (word >= begin && text[word] == ' ') --word;
  if (word >= begin) behind.Pass(AsciiClass(byteAt(word)));
  if (word < end - 1) behind.Pass(kSpace);
  return true;
}

// The bytes of a character after its first: no cluster begins and no line
// breaks there. Stores of their own, as a loop over them compiled to two
// calls of memset per character.
void MarkContinuation(Marks marks, int first, int length) {
  switch (length) {
    case 4:
      marks.starts[first + 3] = marks.breaks[first + 3] = 0;
      [[fallthrough]];
    case 3:
      marks.starts[first + 2] = marks.breaks[first + 2] = 0;
      [[fallthrough]];
    case 2:
      marks.starts[first + 1] = marks.breaks[first + 1] = 0;
      break;
    default:
      break;
  }
}

// Cluster starts and breaks of text made of ASCII and lone characters whose
// neighbours Settle settles wherever one side is not ASCII: each character
// one cluster (but CR LF), as in GraphemeStarts, and the breaks of the rules
// beside other characters than ASCII, the letters' between two ASCII ones.
// False when any character or pair is another kind; the tables are then
// partly written.
bool SegmentLoneCharacters(const char* text, int size, const AsciiLetters& letters,
                           std::vector<unsigned char>& starts, std::vector<unsigned char>& breaks) {
  // Not cleared: every byte is written, the first one's break here.
  starts.resize(static_cast<size_t>(size));
  breaks.resize(static_cast<size_t>(size));
  const Marks marks{starts.data(), breaks.data()};
  if (size > 0) marks.breaks[0] = 0;
  Behind behind;
  for (int i = 0; i < size;) {
    if (Ascii(text, i)) {
      int end = i + 1;
      while (end < size && Ascii(text, end)) ++end;
      if (!PassAscii(text, i, end, letters, behind, marks)) return false;
      i = end;
      continue;
    }
    const utf8::Decoded next =
        utf8::Decode(text, static_cast<size_t>(size), static_cast<size_t>(i));
    const unsigned char traits = next.valid ? TraitsOf(next.code) : 0;
    const unsigned char line = traits & kClassBits;
    if (!(traits & kLone) || !SettleAt(behind, line, i, marks.breaks)) return false;
    marks.starts[i] = 1;
    MarkContinuation(marks, i, next.length);
    behind.Pass(line);
    i += next.length;
  }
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

bool IsLone(char32_t code) { return code <= 0x10FFFF && (TraitsOf(code) & kLone); }

void ClustersAndBreaks(const char* text, int size, const AsciiLetters& letters,
                       std::vector<unsigned char>& starts, std::vector<unsigned char>& breaks) {
  if (SegmentLoneCharacters(text, size, letters, starts, breaks)) return;
  GraphemeStarts(text, size, starts);
  LineBreaks(text, size, breaks);
  for (int i = 1; i < size; ++i) {
    if (Ascii(text, i - 1) && Ascii(text, i)) {
      MarkAsciiPairs(text, i, i + 1, letters, Marks{starts.data(), breaks.data()});
    }
    if (!starts[static_cast<size_t>(i)]) breaks[static_cast<size_t>(i)] = 0;
  }
}

}  // namespace text_boundaries
