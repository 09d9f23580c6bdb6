// The markup static control: a static window that paints markup with the
// engine, lays out lazily at paint time, tracks the link under the mouse
// with a timer (hover colour, hand pointer) and opens clicked links through
// the hyperlink launcher, reporting failures in a message box.
#pragma once

#include <string>

#include "engine/markup.h"
#include "platform/shell/shell.h"
#include "platform/window/wnd.h"

// Abilities of the markup static that an owner may turn on, combined with |.
// Keyboard: the control is a tab stop whose Tab and Shift+Tab walk the links
// with a focus frame, Enter and Space open the framed link, Escape leaves the
// links. Tooltips: a link under the resting pointer shows its target.
// ContextMenu: a right click (or the menu key on the framed link) offers to
// copy the link's target, or elsewhere the text.
enum class LinkAccess : unsigned {
  None = 0,
  Keyboard = 1u << 0,
  Tooltips = 1u << 1,
  ContextMenu = 1u << 2,
};
constexpr LinkAccess operator|(LinkAccess a, LinkAccess b) {
  return static_cast<LinkAccess>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// Whether every ability of `wanted` is among `abilities`.
constexpr bool HasLinkAccess(LinkAccess abilities, LinkAccess wanted) {
  return (static_cast<unsigned>(abilities) & static_cast<unsigned>(wanted)) ==
         static_cast<unsigned>(wanted);
}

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

  // Turns on exactly the abilities given and the others off. All are off at
  // construction, and while they are off the control behaves as it always
  // has. Call after or before subclassing.
  void EnableLinkAccess(LinkAccess abilities);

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
  // Read by the handlers; set them through EnableLinkAccess, which tells the host.
  BYTE m_bKeyboardLinks;
  BYTE m_bLinkTooltips;
  BYTE m_bLinkMenu;
  // The first link run of the link with the focus frame, or -1 for none.
  int m_nFocusLink;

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
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  UINT OnGetDlgCode(UINT key);
  void OnSetFocus(CWnd* previous);
  void OnKillFocus(CWnd* next);
  void OnContextMenu(CWnd* window, POINT screen);

 private:
  // The markup as the painter's runs hold it: laid out again (a resize) the
  // same markup is shared with the runs, not copied once more.
  const SharedText& MarkupToLayOut();

  // Whether the link runs a and b, next to each other in the link array,
  // are pieces of one link, wrapped or restyled.
  bool SamePieces(int a, int b) const;
  int LinkStart(int index) const;
  int LinkEnd(int first) const;
  // The first run of the link after (or before) `from`; -1 past the end.
  int NextLink(int from, bool forward) const;
  void FocusLink(int first);
  void InvalidateFrame(int first);
  void DrawFocusFrame(CDC& dc);
  bool LinkTipAt(POINT client, std::string& text, RECT& area);
  void ApplyLinkAccess();

  SharedText m_laidOutMarkup;  // m_strMarkup as it was when last laid out

  DECLARE_MESSAGE_MAP()
};
