// The markup static control: a static window that paints markup with the
// engine, lays out lazily at paint time, tracks the link under the mouse
// with a timer (hover colour, hand pointer) and opens clicked links through
// the hyperlink launcher, reporting failures in a message box.
#pragma once

#include "engine/markup.h"
#include "platform/shell/shell.h"
#include "platform/window/wnd.h"

class CMarkupStatic : public CStatic {
 public:
  CMarkupStatic();
  // Destroys the control's copy of the hand cursor.
  ~CMarkupStatic() override;

  void PreSubclassWindow() override;

  // The hyperlink launcher. Opens the target through the shell, falling back
  // on the command registered for web pages; a result of 32 or less is a
  // failure. The target reaches the program as one argument, never split.
  static UINT OpenLink(const CString& target, int show);
  // Reads the default value of a key into destination (at least 260 bytes;
  // it may be the sub-key buffer itself). 0 on success, else the registry error.
  static LONG ReadRegistryValue(HKEY root, LPCSTR subKey, LPSTR destination);
  // "Unable to open hyperlink:" and the text for the code, in a message box.
  static void ReportError(UINT code);

  COLORREF m_clrBackground;
  COLORREF m_clrHover;
  BYTE m_bHoverUnderline;
  BYTE m_bLaidOut;
  CMarkupPainter m_painter;
  CTextStyle m_defaultStyle;
  CString m_strMarkup;
  HCURSOR m_hHandCursor;
  HCURSOR m_hPrevCursor;
  BYTE m_bOverLink;

  static constexpr UINT_PTR kHoverTimer = 101;
  static constexpr UINT kHoverPeriod = 100;
  static constexpr int kMargin = 5;

 protected:
  void LoadHandCursor();
  void OnPaint();
  void OnTimer(UINT_PTR id);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnClicked();
  void OnSize(UINT type, int width, int height);

  DECLARE_MESSAGE_MAP()
};
