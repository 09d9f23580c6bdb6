// The pass of text_boundaries::ClustersAndBreaks over text of ASCII and
// characters no rule joins to a neighbour, for callers that walk the same
// characters for their own ends: measuring reads each character's glyph
// while the pass settles its cluster and break, one decoding for both.
// Inline, so that the caller's work per character goes into the same loop;
// no ICU header (the traits are read from ICU once per block of characters,
// in text_boundaries.cpp).
#pragma once

#include <array>
#include <atomic>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/text/text_boundaries.h"

namespace text_boundaries {
namespace lone {

// The line-breaking classes whose pairs the rules settle without looking
// further (see Settle); every other class is kOther.
enum LineClass : unsigned char { kOther, kAlphabetic, kIdeographic, kClosing, kSpace };

// A character's traits in one byte: its LineClass, and kLone when its
// Grapheme_Cluster_Break is Other. 0 for a character the pass declines.
constexpr unsigned char kLone = 0x80;
constexpr unsigned char kClassBits = 0x0F;

// Read from ICU a block of 256 code points at a time, the first time one of
// them is met, and kept for the process: text uses a few blocks, and two
// table reads cost less than two property look-ups. Threads that fill the
// same block at once keep whichever was stored first.
constexpr int kBlockBits = 8;
using TraitsBlock = std::array<unsigned char, 1u << kBlockBits>;

// Zero from the start (static storage): read without a guard.
extern std::atomic<const TraitsBlock*> traitsBlocks[(0x10FFFF >> kBlockBits) + 1];
const TraitsBlock& ReadBlock(char32_t code);

// For a code point up to U+10FFFF.
inline unsigned char TraitsOf(char32_t code) {
  const TraitsBlock* block = traitsBlocks[code >> kBlockBits].load(std::memory_order_acquire);
  return (block ? *block : ReadBlock(code))[code & ((1u << kBlockBits) - 1)];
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

inline constexpr PairTable kSettledPairs = SettledPairs();

// The line classes of ASCII that Settle knows: letters and the blank.
inline unsigned char AsciiClass(unsigned char byte) {
  if (byte == ' ') return kSpace;
  return ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') ? kAlphabetic : kOther;
}

// The two tables the pass writes, by byte. Plain pointers: a store through
// a vector's bytes may alias the vector itself, which would have its data
// pointer read again after every store.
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
inline bool SettleAt(const Behind& behind, unsigned char line, int i, unsigned char* breaks) {
  if (i == 0) return true;
  const Pair pair = kSettledPairs[PairIndex(behind.last, line, behind.wordBeforeBlanks)];
  if (pair == Pair::kUnsettled) return false;
  breaks[i] = pair == Pair::kBreak;
  return true;
}

// Between two ASCII characters: the letters' rule, and no break inside CR LF.
inline void MarkAsciiPairs(const char* text, int begin, int end, const AsciiLetters& letters,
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
inline bool PassAscii(const char* text, int begin, int end, const AsciiLetters& letters,
                      Behind& behind, Marks marks) {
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

// Zeroes the entries of a per-byte table at the bytes of a character after
// its first: stores of their own, as a loop over them compiled to a call of
// memset per character.
template <class Entry>
inline void ClearContinuation(Entry* table, int first, int length) {
  switch (length) {
    case 4:
      table[first + 3] = 0;
      [[fallthrough]];
    case 3:
      table[first + 2] = 0;
      [[fallthrough]];
    case 2:
      table[first + 1] = 0;
      break;
    default:
      break;
  }
}

// The bytes of a character after its first: no cluster begins and no line
// breaks there.
inline void MarkContinuation(Marks marks, int first, int length) {
  ClearContinuation(marks.starts, first, length);
  ClearContinuation(marks.breaks, first, length);
}

inline bool IsAsciiAt(const char* text, int i) {
  return utf8::IsAscii(static_cast<unsigned char>(text[i]));
}

// Cluster starts and breaks of text made of ASCII and lone characters whose
// neighbours Settle settles wherever one side is not ASCII: each character
// one cluster (but CR LF), as in GraphemeStarts, and the breaks of the rules
// beside other characters than ASCII, the letters' between two ASCII ones.
// The visitor sees every maximal ASCII stretch, `bool Ascii(begin, end)`,
// and every other character, `unsigned char Character(at, decoded)`, which
// gives its traits (TraitsOf, or 0 where the decoding is not valid). False
// when either declines or any character or pair is another kind; the
// tables are then partly written.
template <class Visitor>
bool Segment(const char* text, int size, const AsciiLetters& letters,
             std::vector<unsigned char>& starts, std::vector<unsigned char>& breaks,
             Visitor& visitor) {
  // Not cleared: every byte is written, the first one's break here.
  starts.resize(static_cast<size_t>(size));
  breaks.resize(static_cast<size_t>(size));
  const Marks marks{starts.data(), breaks.data()};
  if (size > 0) marks.breaks[0] = 0;
  Behind behind;
  for (int i = 0; i < size;) {
    if (IsAsciiAt(text, i)) {
      int end = i + 1;
      while (end < size && IsAsciiAt(text, end)) ++end;
      if (!visitor.Ascii(i, end) || !PassAscii(text, i, end, letters, behind, marks)) return false;
      i = end;
      continue;
    }
    const utf8::Decoded next =
        utf8::Decode(text, static_cast<size_t>(size), static_cast<size_t>(i));
    const unsigned char traits = visitor.Character(i, next);
    const unsigned char line = traits & kClassBits;
    if (!(traits & kLone) || !SettleAt(behind, line, i, marks.breaks)) return false;
    marks.starts[i] = 1;
    MarkContinuation(marks, i, next.length);
    behind.Pass(line);
    i += next.length;
  }
  return true;
}

}  // namespace lone
}  // namespace text_boundaries
