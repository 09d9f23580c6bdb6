// core (no GTK, GLib or cairo; the toolkit glue derives from it): what a label
// holds apart from any toolkit: the markup, the painter with its layout, the
// text map, sizes, hit tests, hover, press and the framed link.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/markup.h"
#include "platform/draw/surface_cairo.h"
#include "widget/core/label_text.h"

namespace tessello_widget {

constexpr int kMargin = 5;

class LabelCore {
 public:
  LabelCore();
  virtual ~LabelCore();
  LabelCore(const LabelCore&) = delete;
  LabelCore& operator=(const LabelCore&) = delete;

  // Markup in the process's code page and the UTF-8 handed out for it: in
  // UTF-8 the markup itself when it is valid, each ill-formed subpart as
  // U+FFFD when it is not.
  void SetMarkup(const std::string& utf8);
  const std::string& MarkupUtf8() const { return m_markupUtf8; }
  const LabelText& Text() const { return m_text; }
  std::string PlainUtf8() const;
  // A link's target as the desktop gets it (valid UTF-8; see LaunchTarget).
  std::string LinkTargetUtf8(int link) const;

  // The colour of text the markup gives none (the toolkit's theme colour).
  void SetTextColour(COLORREF colour);

  // The screen's resolution changed (or was first read).
  void SetDpi(int dpi);
  int Dpi() const { return m_dpi; }

  // Lays out for the toolkit's allocation when the markup or the width
  // changed since the last time; a new height only moves the text.
  void EnsureLayout();
  CMarkupPainter& Painter() { return m_painter; }
  const std::vector<Piece>& Pieces() const { return m_pieces; }
  // The first character of each painted line, laid out first if need be.
  std::vector<int> LineStarts();

  // Sizes a layout of the markup asks for, margins included.
  int HeightForWidth(int width);
  void Widths(int* minimum, int* natural);

  // The link under a point of the widget, or -1; `run` gets the piece.
  int LinkAtPoint(int x, int y, CTextRun** run = nullptr);
  // The rectangles of every piece of a link, in widget coordinates.
  std::vector<RECT> LinkRectangles(int link);
  // The box of one character in widget coordinates; false when it is out of
  // range. Every character of a grapheme cluster gets the cluster's box, as
  // the cluster is painted as one. A character that is not painted (a break,
  // a blank swallowed by a wrap) gets an empty box where the text before it
  // ends.
  bool CharacterBox(int offset, RECT* box);
  // The character under a point of the widget (the first of the cluster
  // there), or -1.
  int OffsetAtPoint(int x, int y);

  // Hover follows the pointer; `inside` false clears it. True when the
  // painted hover changed, `changed` then holding the area to repaint.
  bool TrackPointer(bool inside, int x, int y, RECT* changed);
  // The hovered link's piece, owned by the painter; null when none.
  const CTextRun* Hot() const { return m_hot; }

  // Paints the layout through the toolkit's cairo context, only within
  // `clip` (widget coordinates) when it is given.
  void Paint(cairo_t* context, int width, int height, const RECT* clip, COLORREF hover,
             bool hoverUnderline);
  // The toolkit's window went away: the surface bound to its paint goes too.
  void DropPaintSurface() { m_paintSurface.reset(); }

  int m_pressedLink = -1;
  int m_focusLink = -1;

 protected:
  // The width and height the toolkit gave the widget.
  virtual SIZE AllocatedSize() const = 0;

 private:
  CDC* MeasureDc();
  // Lays out into a painter at a widget width; returns the text's bottom edge.
  int LayoutAt(CMarkupPainter& painter, int width);
  void Invalidate();
  int WidthOfLines(const CObArray& runs) const;

  std::string m_markupUtf8;
  CString m_markup;
  CTextStyle m_style;
  LabelText m_text;
  CMarkupPainter m_painter;
  std::vector<Piece> m_pieces;
  CTextRun* m_hot = nullptr;  // the hovered piece, owned by the painter
  int m_dpi = 96;
  std::unique_ptr<CairoSurface> m_measureSurface;
  std::unique_ptr<CDC> m_measureDc;
  std::unique_ptr<CairoSurface> m_paintSurface;  // over the toolkit's context while painting
  bool m_laidOut = false;
  int m_layoutWidth = -1;
  int m_layoutBottom = 0;
  int m_shift = 0;  // how far the text is moved down to centre it
  std::map<int, int> m_heights;
  int m_minimumWidth = -1;
  int m_naturalWidth = -1;
};

}  // namespace tessello_widget
