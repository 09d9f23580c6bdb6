// What a TesselloLabel holds behind its GObject face: the markup, the
// painter with its layout, the text model, hover, press and keyboard focus.
// Shared by the widget and its accessible; not part of the public API.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/markup.h"
#include "platform/draw/surface_cairo.h"
#include "widget/core/label_text.h"
#include "widget/gtk3/tessello.h"

namespace tessello_widget {

constexpr int kMargin = 5;

class LabelState {
 public:
  explicit LabelState(TesselloLabel* owner);
  ~LabelState();
  LabelState(const LabelState&) = delete;
  LabelState& operator=(const LabelState&) = delete;

  // Markup in Windows-1252 and the UTF-8 text handed out for it.
  void SetMarkup(const std::string& utf8);
  const std::string& MarkupUtf8() const { return m_markupUtf8; }
  const LabelText& Text() const { return m_text; }
  std::string PlainUtf8() const;

  // The screen's resolution changed (or was first read).
  void SetDpi(int dpi);
  int Dpi() const { return m_dpi; }

  // Lays out for the widget's allocation when the markup or the width
  // changed since the last time; a new height only moves the text.
  void EnsureLayout();
  CMarkupPainter& Painter() { return m_painter; }
  const std::vector<Piece>& Pieces() const { return m_pieces; }
  std::vector<int> LineStarts() const;

  // Sizes a layout of the markup asks for, margins included.
  int HeightForWidth(int width);
  void Widths(int* minimum, int* natural);

  // The link under a point of the widget, or -1; `run` gets the piece.
  int LinkAtPoint(int x, int y, CTextRun** run = nullptr);
  // The rectangles of every piece of a link, in widget coordinates.
  std::vector<RECT> LinkRectangles(int link);
  // The box of one character in widget coordinates; false when it is out of
  // range. A character that is not painted (a break, a blank swallowed by a
  // wrap) gets an empty box where the text before it ends.
  bool CharacterBox(int offset, RECT* box);
  // The character under a point of the widget, or -1.
  int OffsetAtPoint(int x, int y);

  TesselloLabel* m_owner;
  GdkRGBA m_hoverColour{1.0, 0.0, 0.0, 1.0};
  gboolean m_hoverUnderline = TRUE;
  CTextRun* m_hot = nullptr;  // the hovered piece, owned by the painter
  int m_pressedLink = -1;
  int m_focusLink = -1;
  bool m_pointerCursor = false;
  std::unique_ptr<CairoSurface> m_paintSurface;  // over GTK's context while drawing
  GtkWidget* m_menu = nullptr;
  std::string m_menuCopy;             // what the menu's item puts on the clipboard
  AtkObject* m_accessible = nullptr;  // weak; set while the accessible lives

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
  int m_dpi = 96;
  std::unique_ptr<CairoSurface> m_measureSurface;
  std::unique_ptr<CDC> m_measureDc;
  bool m_laidOut = false;
  int m_layoutWidth = -1;
  int m_layoutBottom = 0;
  int m_shift = 0;  // how far the text is moved down to centre it
  std::map<int, int> m_heights;
  int m_minimumWidth = -1;
  int m_naturalWidth = -1;
};

LabelState* StateOf(TesselloLabel* label);
// Emits "activate-link" for a link of the label.
void ActivateLink(TesselloLabel* label, int link);
// The accessible learns of new markup and of the focused link.
void AccessibleTextChanged(AtkObject* accessible, int oldLength, int newLength);
void AccessibleFocusChanged(AtkObject* accessible, int oldLink, int newLink);

}  // namespace tessello_widget

G_BEGIN_DECLS
GType tessello_label_accessible_get_type(void);
G_END_DECLS
