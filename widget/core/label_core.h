// core (no GTK, GLib or cairo; the toolkit glue derives from it): what a label
// holds apart from any toolkit: the markup, the painter with its layout, the
// text map, sizes, hit tests, hover, press and the framed link.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/markup.h"
#include "engine/shared_text.h"
#include "platform/draw/surface_cairo.h"
#include "widget/core/label_options.h"
#include "widget/core/label_text.h"
#include "widget/core/selection.h"

namespace tessello_widget {

constexpr int kMargin = 5;
// How many layouts at different widths a label keeps: the allocated one and
// a few that size requests or earlier allocations made (a 1 MB text's
// layout takes some 4 MB).
constexpr size_t kKeptLayouts = 4;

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

  // The layout properties; false when they are those the label has.
  bool SetOptions(const LabelOptions& options);
  const LabelOptions& Options() const { return m_options; }
  // Whether the last layout left text out behind an ellipsis.
  bool Ellipsized();

  // The screen's resolution changed (or was first read).
  void SetDpi(int dpi);
  int Dpi() const { return m_dpi; }

  // Makes the layout at the toolkit's allocated width the current one: the
  // one kept for that width (made by HeightForWidth or an earlier
  // allocation), else a new one. A new height only moves the text.
  void EnsureLayout();
  // The current layout's painter and the text map of its pieces.
  CMarkupPainter& Painter();
  const std::vector<Piece>& Pieces();
  // How many layouts the label has made, so that tests and the benchmark
  // can see a kept one reused.
  int LayoutsMade() const { return m_layoutsMade; }
  // The first character of each painted line, laid out first if need be.
  std::vector<int> LineStarts();

  // Sizes a layout of the markup asks for, margins included; the layout
  // made for a height is kept for an allocation at that width.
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

  // The caret position nearest a point of the widget: a cluster boundary of
  // the line at that height (the nearest line above or below), its start
  // left of the line and its end right of it.
  int CaretAtPoint(int x, int y);
  // The boxes that cover characters [start, end), one per piece reached.
  std::vector<RECT> SpanRectangles(int start, int end);
  const ClusterMap& Clusters() const { return m_clusters; }
  std::string SelectedUtf8() const { return m_text.Utf8(m_selection.Start(), m_selection.End()); }

  // Hover follows the pointer; `inside` false clears it. True when the
  // painted hover changed, `changed` then holding the area to repaint.
  bool TrackPointer(bool inside, int x, int y, RECT* changed);
  // The hovered link's piece, owned by the painter; null when none.
  const CTextRun* Hot() const { return m_hot; }

  // The colours of selected text, as the toolkit's theme gives them.
  struct SelectionColours {
    COLORREF text;
    COLORREF background;
  };
  // Paints the layout through the toolkit's cairo context, only within
  // `clip` (widget coordinates) when it is given; the selection, when it
  // is not empty, in its colours.
  void Paint(cairo_t* context, int width, int height, const RECT* clip, COLORREF hover,
             bool hoverUnderline, const SelectionColours& selected);
  // The toolkit's window went away: the surface bound to its paint goes too.
  void DropPaintSurface() { m_paintSurface.reset(); }

  int m_pressedLink = -1;
  int m_focusLink = -1;
  Selection m_selection;  // empty unless the toolkit's label is selectable

 protected:
  // The width and height the toolkit gave the widget.
  virtual SIZE AllocatedSize() const = 0;

 private:
  struct KeptLayout;
  CDC* MeasureDc();
  // Lays out into a painter at a widget width, with the label's options or
  // the given ones.
  LayoutOutcome LayoutAt(CMarkupPainter& painter, int width);
  LayoutOutcome LayoutAt(CMarkupPainter& painter, int width, const LayoutOptions& options);
  // The kept layout at a width, made if there is none, the least recently
  // used other than the current one giving way when too many are kept.
  KeptLayout& LayoutFor(int width);
  void MakeCurrent(KeptLayout& layout);
  // The current layout's placed runs; callers have laid out.
  CObArray& Runs() const;
  const std::vector<Piece>& MappedPieces() const;
  // Moves the current layout's text to where the alignments put it in the
  // allocation.
  void PlaceText(const SIZE& allocation);
  // The width of text in the label's own font.
  int DefaultFontWidth(const char* text);
  void Invalidate();
  int WidthOfLines(const CObArray& runs) const;
  // The character just past a placed piece's text.
  int PieceEnd(size_t piece) const;
  // The box of the part of characters [start, end) that a piece holds;
  // false when it holds none.
  bool PieceSpanBox(size_t piece, int start, int end, RECT* box);
  // The caret position in a piece nearest x: a cluster's start or end.
  int CaretInPiece(size_t piece, int x);
  // Paints the selected part of each piece: its background, then its text.
  void PaintSelection(CDC& dc, const RECT* clip, const SelectionColours& selected);

  std::string m_markupUtf8;
  // In the process's code page; every kept layout's runs hold their text
  // in this one buffer.
  SharedText m_markup;
  CTextStyle m_style;
  LabelText m_text;
  ClusterMap m_clusters;
  std::vector<std::unique_ptr<KeptLayout>> m_layouts;  // the most recently used first
  KeptLayout* m_current = nullptr;                     // the one at the allocated width, among them
  int m_layoutsMade = 0;
  CTextRun* m_hot = nullptr;  // the hovered piece, owned by the current painter
  int m_dpi = 96;
  std::unique_ptr<CairoSurface> m_measureSurface;
  std::unique_ptr<CDC> m_measureDc;
  std::unique_ptr<CairoSurface> m_paintSurface;  // over the toolkit's context while painting
  LabelOptions m_options;
  std::map<int, int> m_heights;
  int m_minimumWidth = -1;
  int m_naturalWidth = -1;
};

}  // namespace tessello_widget
