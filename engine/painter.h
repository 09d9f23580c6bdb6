// The markup painter: the engine's entry object. It lays markup out into
// placed runs (tokenizer, line layout, vertical offset, line alignment),
// paints them, and answers hit tests and hover changes for link runs.
// Depends on the drawing seam only; never on a window system. Its pieces
// live in one pool, which the arrays below only list.
#pragma once

#include <vector>

#include "engine/layout_options.h"
#include "engine/text_run.h"
#include "engine/text_style.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/core/rect.h"
#include "platform/draw/dc.h"

// The colour of a link under the pointer unless its owner chooses another.
constexpr COLORREF kLinkHoverColour = RGB(255, 0, 0);

class CMarkupPainter {
 public:
  CMarkupPainter() = default;
  CMarkupPainter(const CMarkupPainter&) = delete;
  CMarkupPainter& operator=(const CMarkupPainter&) = delete;
  virtual ~CMarkupPainter();

  // Replaces the placed runs by those of the markup. Returns the bottom edge
  // of the text after the vertical offset, or 0 when the markup has no runs.
  // The runs' text is held in the markup's own buffer: a SharedText markup
  // is shared, not copied (the runs keep it alive, and as a SharedText it
  // cannot change under them); a CString or C string is copied into one.
  int Layout(CDC* dc, const SharedText& markup, const CTextStyle& defaultStyle, const RECT& rect,
             int defaultAlign);
  // The same with the options a widget sets (layout_options.h).
  LayoutOutcome Layout(CDC* dc, const SharedText& markup, const CTextStyle& defaultStyle,
                       const RECT& rect, int defaultAlign, const LayoutOptions& options);
  // Paints the placed runs that reach into the context's clip box; hovered
  // links in the hover colour and, if asked, underlined.
  void Draw(CDC* dc, COLORREF hoverColour, BYTE hoverUnderline);
  // The first link run holding the point (right and bottom edges outside).
  bool HitTest(POINT point, CTextRun*& run) const;
  // Marks the hot run hovered and every other link run not; unites the
  // rectangles of the runs that changed into `changed`.
  bool UpdateHover(CTextRun* hot, RECT& changed);
  // The same, each changed run's rectangle appended to `changed`.
  bool UpdateHover(CTextRun* hot, std::vector<RECT>& changed);

  CObArray m_arrRuns;   // the placed runs, in line order
  CObArray m_arrLinks;  // the link runs among them

 private:
  RunPool m_pool;  // holds the runs both arrays list
};

// Lays the markup out into `placed` and `links`; with a pool the pieces live
// there, else each is a heap object that the owner of `placed` deletes.
int LayoutMarkup(CDC* dc, const SharedText& markup, const CTextStyle& defaultStyle,
                 const RECT& rect, int defaultAlign, CObArray& placed, CObArray& links,
                 RunPool* pool = nullptr);
// Shifts every run down by dy and each line sideways by its first run's alignment.
void AlignLines(CObArray& runs, int dy, int rightLimit);
// Paints the placed runs (in line order, each line below the one before, as
// layout leaves them) that reach into the context's clip box.
void DrawRuns(CDC* dc, CObArray& runs, COLORREF hoverColour, BYTE hoverUnderline);

// The runs [first, end) of those lines that reach into rows [top, bottom):
// found by binary search, as lines lie one below the other in the array.
struct RunRange {
  int first;
  int end;
};
RunRange RunsInRows(const CObArray& runs, int top, int bottom);
