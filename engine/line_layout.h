// Line layout: places styled runs into lines with word wrap, forced breaks
// between characters, breaks at "\r\n", baseline alignment and empty-line
// placeholders. Characters and break positions follow the process's code
// page (see line_breaks.h).
// Everything is placed from the rectangle's left and top edges; alignment and
// vertical centring come afterwards. Measures only through the device context.
#pragma once

#include <memory>

#include "engine/line_breaks.h"
#include "engine/text_run.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/draw/dc.h"

// Lays out every run of the list into new pieces appended to `placed` (which
// owns them), and the link pieces also to `links` when given. The run list is
// only read. The context gets its font back at the end, also when an
// allocation fails part way. Time is linear in the length of the text.
void LayoutLines(CDC* dc, CObArray& runs, CObArray& placed, const RECT& rect, CObArray* links);

// The same layout for runs that come one at a time, as the tokenizer makes
// them: each is placed when added, Finish aligns the last line. With a pool
// the pieces live there and `placed` only borrows them.
class LineLayout {
 public:
  LineLayout(CDC* dc, CObArray& placed, const RECT& rect, CObArray* links, RunPool* pool = nullptr);
  LineLayout(const LineLayout&) = delete;
  LineLayout& operator=(const LineLayout&) = delete;
  ~LineLayout();  // puts the context's own font back

  // A caller that knows the run's text to hold no break marker says so, and
  // the text is not searched for one.
  void Add(const CTextRun& run, bool mayBreak = true);
  void Finish();
  // Lines from `count` on are not laid out: text for them is dropped, and
  // Overflowed tells that some was. The last line may run `lastLineRoom`
  // past the right edge.
  void LimitLines(int count, int lastLineRoom = 0);
  bool Overflowed() const;
  // The lowest bottom of all pieces placed (0 at least), once Finish is done.
  int LowestBottom() const;
  // The id of the line that text goes to next.
  int CurrentLine() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// What the font of a style depends on: styles that agree on it get the same
// font from the context, with the same advances and ascent. Inline: layout
// asks at every change of style.
inline bool SameFont(const CTextStyle& a, const CTextStyle& b) {
  return a.m_dPointSize == b.m_dPointSize && a.m_bBold == b.m_bBold && a.m_bItalic == b.m_bItalic &&
         a.m_bUnderline == b.m_bUnderline && (a.m_nCharSet & 0xFF) == (b.m_nCharSet & 0xFF) &&
         a.m_strFace == b.m_strFace;
}

using line_breaks::IsWordLetter;

// Removes one trailing word of ASCII letters, or one trailing non-letter;
// calls one after another give:
//
//   "Hello, world"  ->  "Hello, "  ->  "Hello,"  ->  "Hello"  ->  ""
//      (the word "world", then the blank, then the comma, then "Hello" go)
void TrimLastWord(CString& candidate);

// Moves every piece from `first` on down so that its baseline lies at the
// line's top plus `lineAscent`. Returns the lowest bottom of those pieces
// once moved (INT32_MIN when there are none), so that ending a line goes
// over its pieces once.
int AlignBaseline(CObArray& placed, int lineAscent, int first);

// Ends a line whose pieces reach down to `bottom` (as AlignBaseline gives
// it): an empty one gets a placeholder " " in the selected font (from the
// pool when given); y moves one unit below the line's lowest bottom; the
// next line starts at the placed array's end. Returns the line's lowest
// bottom.
int NextLine(CDC* dc, CObArray& placed, int& lineStart, int& y, int lineId, int bottom,
             RunPool* pool = nullptr);
