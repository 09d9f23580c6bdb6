// The markup painter: the engine's entry object. It lays markup out into
// placed runs (tokenizer, line layout, vertical offset, line alignment),
// paints them, and answers hit tests and hover changes for link runs.
// Depends on the drawing seam only; never on a window system.
#pragma once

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
  int Layout(CDC* dc, const CString& markup, const CTextStyle& defaultStyle, const RECT& rect,
             int defaultAlign);
  // Paints every placed run; hovered links in the hover colour and, if asked, underlined.
  void Draw(CDC* dc, COLORREF hoverColour, BYTE hoverUnderline);
  // The first link run holding the point (right and bottom edges outside).
  bool HitTest(POINT point, CTextRun*& run) const;
  // Marks the hot run hovered and every other link run not; unites the
  // rectangles of the runs that changed into `changed`.
  bool UpdateHover(CTextRun* hot, RECT& changed);

  CObArray m_arrRuns;   // owns the placed runs
  CObArray m_arrLinks;  // the link runs among them, owned by m_arrRuns
};

int LayoutMarkup(CDC* dc, const CString& markup, const CTextStyle& defaultStyle, const RECT& rect,
                 int defaultAlign, CObArray& placed, CObArray& links);
// Shifts every run down by dy and each line sideways by its first run's alignment.
void AlignLines(CObArray& runs, int dy, int rightLimit);
void DrawRuns(CDC* dc, CObArray& runs, COLORREF hoverColour, BYTE hoverUnderline);
