// The markup tokenizer: splits markup at tags into styled text runs, decodes
// the character entities in the text between tags (entities.h), and leaves the
// meaning of every tag to the tag interpreter. Keeps no state from one markup
// to the next.
// The runs of a markup hold their text as slices of the markup's own buffer
// (only text that entity decoding changed is copied, into a buffer of its
// own), and each style they use is made once. Depends on the platform core
// and the engine's records only, never on drawing, window, GTK or cairo
// headers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/shared_text.h"
#include "engine/tags.h"
#include "engine/text_run.h"
#include "engine/text_style.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"

// The shared styles used last: text goes back and forth between a handful
// of styles, so a new run's style is mostly one of these. Kept in place, so
// that a small document's layout allocates none of it.
class StyleCache {
 public:
  SharedStyle For(const CTextStyle& style);

 private:
  // The fields styles mostly differ in (colour, size, bold, italic,
  // underline) folded into one number kept beside each style, so that most
  // styles that differ are told apart by one comparison, without a look at
  // the style itself. Equal styles have equal keys; equal keys are compared
  // whole.
  using Key = std::uint64_t;
  struct Recent {
    Key key;
    std::uint64_t lastUse;  // the use count at its last use
    SharedStyle style;
  };
  static Key KeyOf(const CTextStyle& style);
  // The slots in use whose key is this one, a bit each, the first slot lowest.
  unsigned SlotsOf(Key key) const;
  Recent& LeastRecentlyUsed();

  static constexpr size_t kKept = 8;
  // A new style takes the place of the one used longest ago, not of the
  // oldest: the styles text keeps going back to (the plain one, bold) stay,
  // while styles used once (a colour of its own) give way to each other.
  std::array<Recent, kKept> m_recent;
  size_t m_count = 0;  // the first m_count slots are in use
  std::uint64_t m_uses = 0;
  SharedArena<CTextStyle> m_nodes;  // of the styles made
};

// Where one byte of the markup comes next, for runs that come in the
// markup's order: the place found last answers for every run in front of it,
// so most runs need no search of their own.
class NextByte {
 public:
  NextByte(std::string_view bytes, char byte) : m_bytes(bytes), m_byte(byte) {}

  // Whether the bytes [first, first + length) hold it; first never goes back.
  // Most runs end in front of the place where it may lie next.
  bool Within(size_t first, size_t length) {
    return first + length > m_next && Searched(first, first + length);
  }

 private:
  // The same for runs that reach m_next: searches on when what is known
  // does not tell, from first to end and a block beyond, not to the
  // markup's end, so that a layout that stops after a few lines reads no
  // more of a long markup than that.
  bool Searched(size_t first, size_t end);

  std::string_view m_bytes;
  char m_byte;
  // The first place past the runs so far where it may lie: its place when
  // m_found, else the end of the last search.
  size_t m_next = 0;
  bool m_found = false;
};

// Makes the runs: their text is a slice of the markup where decoding leaves
// it as it is, else of a buffer of decoded text; so is a link target. Their
// style and target are shared with the runs before them while they stay the
// same. Each run made is Run() until the next one.
class RunWriter {
 public:
  explicit RunWriter(SharedText markup);

  // The run of the markup's bytes [first, first + count) unless that is
  // empty; returns whether it was not.
  bool Emit(int first, int count, const CTextStyle& style, WORD align, const SharedString& target);
  // The run of a line break, "\r\n": every one shares the same two bytes.
  void EmitBreak(const CTextStyle& style, WORD align, const SharedString& target);
  // The link target href, a view of the markup's bytes, as the runs hold it:
  // a slice of the markup.
  SharedString Target(std::string_view href);
  // The same for a target of a buffer of its own: a copy.
  SharedString CopiedTarget(const CString& href);

  // A tag that sets the style came: the next run compares its style with
  // the last one's. Runs after other tags keep the last one's as it is.
  void StyleMayChange() { m_styleMayChange = true; }

  const CTextRun& Run() const { return m_run; }
  // Whether Run()'s text may hold a break marker, "\r\n": false only for
  // markup as it stands without a '\r', which line layout need not search.
  bool RunMayBreak() const { return m_runMayBreak; }

 private:
  // The markup's bytes [first, first + length) decoded.
  SharedText Decoded(size_t first, size_t length);
  void Take(const CTextStyle& style, WORD align, const SharedString& target);
  // The style part of Take, after a tag that may have changed it.
  void TakeStyle(const CTextStyle& style);

  SharedText m_markup;
  NextByte m_ampersands;
  NextByte m_returns;  // '\r'
  TextBuffer m_decoded;
  SharedArena<SharedText> m_targets;  // the link targets' nodes
  SharedText m_break;
  StyleCache m_styles;
  CTextRun m_run;  // the fields the next run shares with the last
  bool m_styleMayChange = true;
  bool m_runMayBreak = false;
};

// Reads the runs of a markup one at a time, in order, for a reader that
// takes each as it comes (line layout places it at once) and may stop early.
// A tag that asks for a line break yields a run whose text is "\r\n". The
// runs' text shares the markup's buffer, which a copy of a run keeps alive.
class RunTokenizer {
 public:
  RunTokenizer(const SharedText& markup, const CTextStyle& defaultStyle, int defaultAlign);
  RunTokenizer(const RunTokenizer&) = delete;
  RunTokenizer& operator=(const RunTokenizer&) = delete;

  // The next run, or null once the markup is read. It stays as it is until
  // the next call; a reader copies what it keeps.
  const CTextRun* Next();
  // Whether the run that Next gave last may hold a break marker (see
  // RunWriter::RunMayBreak).
  bool RunMayBreak() const { return m_writer.RunMayBreak(); }

 private:
  // The run of the text from m_rest up to `end` unless that is empty;
  // returns whether it was not.
  bool EmitText(size_t end);
  // Gives the tag between the markup's bytes `open` and `close` its meaning;
  // the text goes on behind it.
  void Interpret(size_t open, size_t close);
  const CTextRun* EmitBreak();

  RunWriter m_writer;
  std::string_view m_bytes;  // the markup's, in place
  // The remaining markup is the markup from here on; a position instead of
  // a cut copy keeps long markup linear. Past the end once it is all read.
  size_t m_rest = 0;
  TagContext m_tags;      // its lineBreak: the last tag asked for a break run
  SharedString m_target;  // m_tags.href as the runs hold it
};

// Appends the runs of the markup, in order, to runs (which is not emptied
// first); ownership of the new CTextRun objects passes to the array's owner.
void Tokenize(const CString& markup, const CTextStyle& defaultStyle, CObArray& runs,
              int defaultAlign);

// Appends one run of the entity-decoded text and returns true; an empty text
// appends nothing and returns false. Decoding may leave the run's text empty.
bool EmitRun(CObArray& runs, const CString& text, const CTextStyle& style, WORD align,
             const CString& href);
