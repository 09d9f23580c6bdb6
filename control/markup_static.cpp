#include "control/markup_static.h"

#include "platform/shell/shell.h"

namespace {

constexpr int kHandCursorId = 106;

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
END_MESSAGE_MAP()

CMarkupStatic::CMarkupStatic()
    : m_clrBackground(GetSysColor(COLOR_BTNFACE)),
      m_clrHover(RGB(255, 0, 0)),
      m_bHoverUnderline(1),
      m_bLaidOut(0),
      m_hHandCursor(nullptr),
      m_hPrevCursor(nullptr),
      m_bOverLink(0) {
  LoadHandCursor();
}

CMarkupStatic::~CMarkupStatic() {
  if (m_hHandCursor) DestroyCursor(m_hHandCursor);
}

void CMarkupStatic::LoadHandCursor() {
  if (m_hHandCursor) return;
  CString path;
  GetWindowsDirectoryA(path.GetBuffer(MAX_PATH), MAX_PATH);
  path.ReleaseBuffer(-1);
  path += "\\winhlp32.exe";
  HMODULE module = LoadLibraryA(path);
  if (!module) return;
  if (HCURSOR cursor = LoadCursorA(module, MAKEINTRESOURCEA(kHandCursorId))) {
    m_hHandCursor = CopyIcon(cursor);
  }
  FreeLibrary(module);
}

void CMarkupStatic::PreSubclassWindow() {
  SetWindowLongA(GWL_STYLE, static_cast<LONG>(GetStyle() | SS_NOTIFY));
  CStatic::PreSubclassWindow();
}

void CMarkupStatic::OnPaint() {
  CPaintDC dc(this);
  RECT client, clipBox;
  GetClientRect(&client);
  dc.GetClipBox(&clipBox);

  CRgn whole;
  whole.CreateRectRgn(client.left, client.top, client.right, client.bottom);
  dc.SelectClipRgn(&whole);
  dc.FillSolidRect(&client, m_clrBackground);
  if (!m_bLaidOut) {
    RECT inner = client;
    InflateRect(&inner, -kMargin, -kMargin);
    m_painter.Layout(&dc, m_strMarkup, m_defaultStyle, inner, 0);
    m_bLaidOut = 1;
  }
  m_painter.Draw(&dc, m_clrHover, m_bHoverUnderline);

  CRgn invalid;
  invalid.CreateRectRgn(clipBox.left, clipBox.top, clipBox.right, clipBox.bottom);
  dc.SelectClipRgn(&invalid);
  if (m_painter.m_arrLinks.GetSize() > 0) SetTimer(kHoverTimer, kHoverPeriod, nullptr);
}  // the regions are deleted, then painting ends

void CMarkupStatic::OnTimer(UINT_PTR id) {
  if (id == kHoverTimer) {
    const POINT point = CursorInClient(*this);
    RECT changed{0, 0, 0, 0};
    CTextRun* run = nullptr;
    const bool onLink = m_painter.HitTest(point, run);
    if (m_painter.UpdateHover(onLink ? run : nullptr, changed)) InvalidateRect(&changed, TRUE);
    if (onLink && !m_bOverLink && m_hHandCursor) m_hPrevCursor = SetCursor(m_hHandCursor);
    if (!onLink && m_bOverLink && m_hHandCursor) SetCursor(m_hPrevCursor);
    m_bOverLink = onLink ? 1 : 0;
  }
  Default();
}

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

void CMarkupStatic::OnSize(UINT /*type*/, int /*width*/, int /*height*/) {
  Default();
  m_bLaidOut = 0;
  InvalidateRect(nullptr, TRUE);
}
