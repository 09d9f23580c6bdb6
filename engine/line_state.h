// Building blocks of line layout shared by every procedure that places runs:
// the state of the line being filled, the font of the run being laid out,
// and the placing of one piece. Measures only through the device context.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/text_run.h"
#include "platform/core/cstring.h"
#include "platform/draw/dc.h"

namespace line_layout {

struct LineState {
  int x;
  int y;
  int lineStart = 0;   // index in the placed array of the line's first piece
  int lineAscent = 0;  // the largest ascent on the line so far
  int lineId = 0;
  RunPool* pool = nullptr;    // where new pieces go; null: one heap object each
  int lineLimit = INT32_MAX;  // lines from this id on are not laid out
  bool overflowed = false;    // text reached a line past the limit
  int lastLineRoom = 0;       // how far the limit's last line may run past the right edge
  int lowest = 0;             // the lowest bottom of the lines ended so far, 0 at least
};

// The last line a limit lets through may take more than fits, so that the
// ellipsis step after layout has text to cut at the right edge.
inline long long RightEdge(const RECT& rect, const LineState& line) {
  return line.lineId + 1 == line.lineLimit ? static_cast<long long>(rect.right) + line.lastLineRoom
                                           : rect.right;
}

// Whether the line about to take text lies past the limit, noting that text
// was left out if so.
inline bool PastLimit(LineState& line) {
  if (line.lineId < line.lineLimit) return false;
  line.overflowed = true;
  return true;
}

// Owns the font of the run being laid out and puts the context's own font
// back when the layout ends, normally or through an exception.
class FontSession {
 public:
  explicit FontSession(CDC* dc) : m_dc(dc) {}
  FontSession(const FontSession&) = delete;
  FontSession& operator=(const FontSession&) = delete;
  ~FontSession();
  // Selects the new font, then deletes its predecessor.
  void Use(CFont* font);
  // Selects a font that the caller keeps until the session has ended.
  void Borrow(CFont* font);

 private:
  void Select(CFont* font);

  CDC* m_dc;
  bool m_started = false;
  CFont* m_saved = nullptr;
  CFont* m_current = nullptr;  // owned; null while a borrowed font is selected
};

SIZE Measure(CDC* dc, const char* text, int count);
int Ascent(CDC* dc);
// a + b, saturated to the 32-bit range. Inline: every piece's rectangle is
// made with it.
inline LONG Add(long long a, long long b) {
  return static_cast<LONG>(std::clamp<long long>(a + b, INT32_MIN, INT32_MAX));
}

// Appends a copy of the run holding the slice of `text` that
// Mid(first, count) cuts, whose extent is `size`, at the line's x and y, and
// to the links too when it is one; advances x and the line's ascent.
// `ascent` is that of the selected font. Inline: line layout places every
// piece through it.
inline void PlacePiece(const CTextRun& run, const SharedText& text, int first, int count, SIZE size,
                       int ascent, LineState& line, CObArray& placed, CObArray* links) {
  const LONG right = Add(line.x, size.cx);
  CTextRun* piece = AppendRun(line.pool, placed, run, text, first, count);
  piece->m_rect = RECT{line.x, line.y, right, Add(line.y, size.cy)};
  piece->m_nAscent = static_cast<short>(ascent);
  piece->m_nLine = line.lineId;
  if (links && !run.m_strHref.IsEmpty()) links->Add(piece);
  line.x = right;
  line.lineAscent = std::max(line.lineAscent, ascent);
}
// The same for a whole text measured in the selected font.
void PlacePiece(CDC* dc, const CTextRun& run, const SharedText& text, int ascent, LineState& line,
                CObArray& placed, CObArray* links);
// Aligns the line's baselines and starts the next line at the left edge.
void EndLine(CDC* dc, CObArray& placed, const RECT& rect, LineState& line);

}  // namespace line_layout
