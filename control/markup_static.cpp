/*
 * Paints markup and lets the mouse and, when switched on, the keyboard reach its links. OnPaint
 * lays the markup out when m_bLaidOut is 0; hit tests, hover, tooltips and the focus frame then
 * read the runs the painter holds, so they follow the last layout. Links are addressed by index
 * into m_painter.m_arrLinks, where one link may take several neighbouring runs, and m_nFocusLink
 * holds the first of them. A new layout makes that index meaningless, so OnPaint resets it.
 */
#include "control/markup_static.h"

#include <vector>

#include "engine/plain_text.h"
#include "platform/shell/shell.h"

namespace {

constexpr int kHandCursorId = 106;
constexpr int kNoLink = -1;
const char kCopyLink[] = "Copy Link Address";
const char kCopyText[] = "Copy Text";

// Asks for the pointer's position now, because neither a timer tick nor a click notification
// carries one.
POINT CursorInClient(const CWnd& window) {
  POINT point;
  GetCursorPos(&point);
  window.ScreenToClient(&point);
  return point;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMarkupStatic, CStatic)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_WM_SIZE()
// Each of these passes the message on untouched unless its ability is on.
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CMarkupStatic::CMarkupStatic()
    : m_clrBackground(GetSysColor(COLOR_BTNFACE)),
      m_clrHover(kLinkHoverColour),
      m_bHoverUnderline(1),
      m_bLaidOut(0),
      m_hHandCursor(nullptr),
      m_hPrevCursor(nullptr),
      m_bOverLink(0),
      m_bKeyboardLinks(0),
      m_bLinkTooltips(0),
      m_bLinkMenu(0),
      m_nFocusLink(kNoLink) {
  LoadHandCursor();
}

CMarkupStatic::~CMarkupStatic() {
  if (m_bLinkTooltips && IsWindow()) GetWindowHost()->SetTooltipProvider(m_hWnd, {});
  if (m_hHandCursor) DestroyCursor(m_hHandCursor);
}

// If any step fails m_hHandCursor stays null, and the hover code then leaves the pointer alone.
void CMarkupStatic::LoadHandCursor() {
  if (m_hHandCursor) return;
  CString path;
  GetWindowsDirectoryA(path.GetBuffer(MAX_PATH), MAX_PATH);
  path.ReleaseBuffer(-1);
  path += "\\winhlp32.exe";
  HMODULE module = LoadLibraryA(path);
  if (!module) return;
  if (HCURSOR cursor = LoadCursorA(module, MAKEINTRESOURCEA(kHandCursorId))) {
    // The loaded cursor belongs to the module, which is freed below; the copy lives on until the
    // destructor destroys it.
    m_hHandCursor = CopyIcon(cursor);
  }
  FreeLibrary(module);
}

void CMarkupStatic::PreSubclassWindow() {
  // Without SS_NOTIFY a static control sends its parent no STN_CLICKED, so OnClicked would not
  // run.
  SetWindowLongA(GWL_STYLE, static_cast<LONG>(GetStyle() | SS_NOTIFY));
  CStatic::PreSubclassWindow();
  if (m_bKeyboardLinks || m_bLinkTooltips) ApplyLinkAccess();
}

void CMarkupStatic::OnPaint() {
  CPaintDC dc(this);
  RECT client, clipBox;
  GetClientRect(&client);
  dc.GetClipBox(&clipBox);

  // Only the invalid part of the client is painted; the painter then draws
  // just the lines that reach into it.
  RECT area;
  IntersectRect(&area, &client, &clipBox);
  CRgn invalidPart;
  invalidPart.CreateRectRgn(area.left, area.top, area.right, area.bottom);
  dc.SelectClipRgn(&invalidPart);
  dc.FillSolidRect(&client, m_clrBackground);
  // Layout is given the paint's device context, so it waits for a paint; later paints reuse the
  // runs until the flag is cleared, as OnSize does.
  if (!m_bLaidOut) {
    RECT inner = client;
    InflateRect(&inner, -kMargin, -kMargin);
    m_painter.Layout(&dc, MarkupToLayOut(), m_defaultStyle, inner, 0);
    m_bLaidOut = 1;
    m_nFocusLink = kNoLink;  // the runs it pointed into are gone
  }
  m_painter.Draw(&dc, m_clrHover, m_bHoverUnderline);
  if (m_bKeyboardLinks && m_nFocusLink != kNoLink) DrawFocusFrame(dc);

  CRgn invalid;
  invalid.CreateRectRgn(clipBox.left, clipBox.top, clipBox.right, clipBox.bottom);
  dc.SelectClipRgn(&invalid);
  // Setting a timer whose id is in use replaces it, so repeated paints keep a single timer. Text
  // without links starts none.
  if (m_painter.m_arrLinks.GetSize() > 0) SetTimer(kHoverTimer, kHoverPeriod, nullptr);
}  // the regions are deleted, then painting ends

void CMarkupStatic::OnTimer(UINT_PTR id) {
  if (id == kHoverTimer) {
    const POINT point = CursorInClient(*this);
    CTextRun* run = nullptr;
    const bool onLink = m_painter.HitTest(point, run);
    // Each piece whose hover changed on its own: the pieces of a link may lie
    // lines apart, and what lies between them has not changed.
    std::vector<RECT> changed;
    m_painter.UpdateHover(onLink ? run : nullptr, changed);
    for (const RECT& piece : changed) InvalidateRect(&piece, TRUE);
    // Saved only on the way in, so that later ticks over the link do not overwrite the old pointer
    // with the hand; m_bOverLink must therefore change after both tests.
    if (onLink && !m_bOverLink && m_hHandCursor) m_hPrevCursor = SetCursor(m_hHandCursor);
    if (!onLink && m_bOverLink && m_hHandCursor) SetCursor(m_hPrevCursor);
    m_bOverLink = onLink ? 1 : 0;
  }
  Default();
}

// Answers from the last timer tick instead of testing again, so the pointer may lag the mouse by
// about one kHoverPeriod.
BOOL CMarkupStatic::OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/) {
  if (m_bOverLink && m_hHandCursor) {
    SetCursor(m_hHandCursor);
    return TRUE;
  }
  return FALSE;
}

void CMarkupStatic::OnClicked() {
  CTextRun* run = nullptr;
  if (!m_painter.HitTest(CursorInClient(*this), run)) return;
  const UINT result = OpenLink(run->m_strHref, SW_SHOW);
  if (result <= 32) ReportError(result);
}

const SharedText& CMarkupStatic::MarkupToLayOut() {
  if (m_laidOutMarkup != m_strMarkup) m_laidOutMarkup = m_strMarkup;
  return m_laidOutMarkup;
}

void CMarkupStatic::OnSize(UINT /*type*/, int /*width*/, int /*height*/) {
  Default();
  m_bLaidOut = 0;
  InvalidateRect(nullptr, TRUE);
}

void CMarkupStatic::EnableLinkAccess(LinkAccess abilities) {
  const bool keyboard = HasLinkAccess(abilities, LinkAccess::Keyboard);
  // Takes away a frame still on screen, since OnPaint draws none once the flag is off. Before
  // subclassing no link is framed, and FocusLink then returns without touching a window.
  if (!keyboard) FocusLink(kNoLink);
  m_bKeyboardLinks = keyboard ? 1 : 0;
  m_bLinkTooltips = HasLinkAccess(abilities, LinkAccess::Tooltips) ? 1 : 0;
  m_bLinkMenu = HasLinkAccess(abilities, LinkAccess::ContextMenu) ? 1 : 0;
  ApplyLinkAccess();
}

void CMarkupStatic::ApplyLinkAccess() {
  if (!IsWindow()) return;  // PreSubclassWindow applies it later
  WindowHost* host = GetWindowHost();
  host->SetFocusable(m_hWnd, m_bKeyboardLinks != 0);
  if (!m_bLinkTooltips) {
    host->SetTooltipProvider(m_hWnd, {});
    return;
  }
  // Found again through the handle, so that a provider outliving the
  // control answers nothing.
  const HWND window = m_hWnd;
  host->SetTooltipProvider(window, [window](POINT client, std::string& text, RECT& area) {
    auto* self = dynamic_cast<CMarkupStatic*>(CWnd::FromHandle(window));
    return self && self->LinkTipAt(client, text, area);
  });
}

bool CMarkupStatic::LinkTipAt(POINT client, std::string& text, RECT& area) {
  CTextRun* run = nullptr;
  if (!m_bLinkTooltips || !m_painter.HitTest(client, run)) return false;
  text = run->m_strHref.str();
  area = run->m_rect;
  return true;
}

bool CMarkupStatic::SamePieces(int a, int b) const {
  const auto* first = static_cast<const CTextRun*>(m_painter.m_arrLinks[a]);
  const auto* second = static_cast<const CTextRun*>(m_painter.m_arrLinks[b]);
  return SameLink(*first, *second);
}

int CMarkupStatic::LinkStart(int index) const {
  while (index > 0 && SamePieces(index - 1, index)) --index;
  return index;
}

// One past the last run of the link that starts at `first`. With runs A A B, LinkEnd(0) is 2 and
// LinkEnd(2) is 3; `first` must be a valid index, not kNoLink.
int CMarkupStatic::LinkEnd(int first) const {
  const int count = m_painter.m_arrLinks.GetSize();
  int end = first + 1;
  while (end < count && SamePieces(end - 1, end)) ++end;
  return end;
}

// With runs A A B, going forward gives 0 from kNoLink, 2 from 0 and kNoLink from 2. Going back
// gives 2 from kNoLink, 0 from 2 (LinkStart(1) walks back to 0) and kNoLink from 0.
int CMarkupStatic::NextLink(int from, bool forward) const {
  const int count = m_painter.m_arrLinks.GetSize();
  if (count == 0) return kNoLink;
  if (forward) {
    if (from == kNoLink) return 0;
    const int end = LinkEnd(from);
    return end < count ? end : kNoLink;
  }
  if (from == kNoLink) return LinkStart(count - 1);
  return from > 0 ? LinkStart(from - 1) : kNoLink;
}

void CMarkupStatic::InvalidateFrame(int first) {
  if (first == kNoLink) return;
  for (int i = first, end = LinkEnd(first); i < end; ++i) {
    RECT frame = static_cast<const CTextRun*>(m_painter.m_arrLinks[i])->m_rect;
    // The same growth as in DrawFocusFrame; if it were smaller, parts of an old frame would stay
    // on screen.
    InflateRect(&frame, 1, 1);
    InvalidateRect(&frame, TRUE);
  }
}

void CMarkupStatic::FocusLink(int first) {
  if (first == m_nFocusLink) return;
  InvalidateFrame(m_nFocusLink);
  m_nFocusLink = first;
  InvalidateFrame(m_nFocusLink);
}

// One pixel around each piece, outside its text.
void CMarkupStatic::DrawFocusFrame(CDC& dc) {
  const COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
  for (int i = m_nFocusLink, end = LinkEnd(m_nFocusLink); i < end; ++i) {
    RECT r = static_cast<const CTextRun*>(m_painter.m_arrLinks[i])->m_rect;
    InflateRect(&r, 1, 1);
    // Right and bottom are exclusive. A piece {10, 20, 50, 36} grows to {9, 19, 51, 37}; its top
    // edge is {9, 19, 51, 20} and its left edge {9, 20, 10, 36}, as the sides leave the corners to
    // the top and bottom edges.
    const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                          {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    for (const RECT& edge : edges) dc.FillSolidRect(&edge, colour);
  }
}

// Decides which keys the dialog leaves to OnKeyDown; a key answered with 0 is the dialog's to use.
// The two must agree, so both work out Tab's goal with NextLink from the same m_nFocusLink.
UINT CMarkupStatic::OnGetDlgCode(UINT key) {
  if (!m_bKeyboardLinks) return static_cast<UINT>(Default());
  const bool focused = m_nFocusLink != kNoLink;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_TAB:  // a Tab with no link left to go to moves on to the next control
      return NextLink(m_nFocusLink, !shift) != kNoLink ? DLGC_WANTTAB : 0;
    case VK_RETURN:
    case VK_SPACE:
    case VK_ESCAPE:  // unframed, these belong to the dialog's buttons
      return focused ? DLGC_WANTALLKEYS : 0;
    case VK_APPS:
      return m_bLinkMenu ? DLGC_WANTALLKEYS : 0;
    case VK_F10:
      return m_bLinkMenu && shift ? DLGC_WANTALLKEYS : 0;
    default:
      return 0;
  }
}

// Cases that return have used up the key; those that break hand it on to the default handling, as
// F10 without Shift.
void CMarkupStatic::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/) {
  if (!m_bKeyboardLinks) {
    Default();
    return;
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_TAB:
      FocusLink(NextLink(m_nFocusLink, !shift));
      return;
    case VK_RETURN:
    case VK_SPACE:
      if (m_nFocusLink != kNoLink) {
        const auto* run = static_cast<const CTextRun*>(m_painter.m_arrLinks[m_nFocusLink]);
        const UINT result = OpenLink(run->m_strHref, SW_SHOW);
        if (result <= 32) ReportError(result);
      }
      return;
    case VK_ESCAPE:
      FocusLink(kNoLink);
      return;
    case VK_APPS:
    case VK_F10:
      if (m_bLinkMenu && (key == VK_APPS || shift)) {
        // The position -1, -1 is how Windows marks a menu asked for from the keyboard, and
        // OnContextMenu tests for it.
        OnContextMenu(this, POINT{-1, -1});
        return;
      }
      break;
    default:
      break;
  }
  Default();
}

// Gaining the focus frames nothing: the next Tab frames the first link and Shift+Tab the last.
void CMarkupStatic::OnSetFocus(CWnd* /*previous*/) { Default(); }

void CMarkupStatic::OnKillFocus(CWnd* /*next*/) {
  if (m_bKeyboardLinks) FocusLink(kNoLink);
  Default();
}

void CMarkupStatic::OnContextMenu(CWnd* /*window*/, POINT screen) {
  if (!m_bLinkMenu) {
    Default();
    return;
  }
  const CTextRun* run = nullptr;
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: below the framed link, or at the text's corner.
    POINT corner{kMargin, kMargin};
    if (m_nFocusLink != kNoLink) {
      run = static_cast<const CTextRun*>(m_painter.m_arrLinks[m_nFocusLink]);
      corner = POINT{run->m_rect.left, run->m_rect.bottom};
    }
    screen = corner;
    ClientToScreen(&screen);
  } else {
    POINT client = screen;
    ScreenToClient(&client);
    CTextRun* hit = nullptr;
    if (m_painter.HitTest(client, hit)) run = hit;
  }
  const std::vector<std::string> items{run ? kCopyLink : kCopyText};
  const HWND window = m_hWnd;
  WindowHost* host = GetWindowHost();
  if (!host) return;
  // Copied before the menu runs, since its loop may bring a new layout.
  const std::string text = run ? run->m_strHref.str() : PlainText(m_strMarkup).str();
  // With a single item, 0 is the only result that copies; any other leaves the clipboard as it
  // was.
  if (host->ShowContextMenu(window, screen, items) == 0) host->SetClipboardText(text);
}
