/*
 * Builds a modal dialog from its template, runs it and moves data between its controls and the
 * object's fields. DoModal measures the font, creates the hidden window and then its controls,
 * sends WM_INITDIALOG, shows the window and stays in the host's modal loop until EndDialog
 * supplies a code. Window operations go through the current WindowHost, and the functions that
 * fetch it check for null first. The application object registers itself in one global pointer,
 * which AfxGetApp returns.
 */
#include "platform/window/dialog.h"

#include <algorithm>
#include <vector>

#include "platform/draw/surface_cairo.h"

namespace {

CWinApp* g_app = nullptr;

// Rounds to nearest for non-negative input: 8 points at 96 dpi is (768 + 36) / 72 = 11. The
// product is taken in long long so that it cannot overflow an int. Callers that need a negative
// height negate the result, because division truncates towards zero.
int MulDiv(int number, int numerator, int denominator) {
  return static_cast<int>((static_cast<long long>(number) * numerator + denominator / 2) /
                          denominator);
}

HWND ControlOf(CDialog* dialog, int id) {
  WindowHost* host = GetWindowHost();
  return host && dialog ? host->ChildById(dialog->m_hWnd, id) : nullptr;
}

bool IsTabStop(const WindowHost& host, HWND window) {
  const DWORD style = host.Style(window);
  const bool shown = (style & WS_CHILD) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
  return shown && ((style & WS_TABSTOP) || host.IsFocusable(window));
}

}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Each UpdateData runs the exchange again, so an object that already has a window is left as it
  // is.
  if (control.m_hWnd) return;
  if (HWND window = ControlOf(dx->m_pDlgWnd, id)) control.SubclassWindow(window);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND window = ControlOf(dx->m_pDlgWnd, id);
  // Without such a control the string keeps its value in either direction.
  if (!window) return;
  if (dx->m_bSaveAndValidate) {
    value = CString(GetWindowHost()->Text(window));
  } else {
    GetWindowHost()->SetText(window, value.str());
  }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  WindowHost* host = GetWindowHost();
  if (!host) return nullptr;
  std::vector<HWND> stops;
  for (HWND child : host->Children(dialog)) {
    // The starting control is listed even if it is no tab stop itself, so that the search begins
    // from its place in the order; the loop below tests it again before returning it.
    if (IsTabStop(*host, child) || child == control) stops.push_back(child);
  }
  if (previous) std::reverse(stops.begin(), stops.end());
  const auto at = std::find(stops.begin(), stops.end(), control);
  // Round from the one after the control back to the control itself.
  const size_t start = at == stops.end() ? 0 : static_cast<size_t>(at - stops.begin()) + 1;
  // For stops A, B, C and control B, start is 2 and the candidates come as C, A, B. Reversed, they
  // come as A, C, B.
  for (size_t i = 0; i < stops.size(); ++i) {
    const HWND candidate = stops[(start + i) % stops.size()];
    if (IsTabStop(*host, candidate)) return candidate;
  }
  return nullptr;
}

void DialogTabKey(HWND dialog, bool previous) {
  WindowHost* host = GetWindowHost();
  if (!host) return;
  const HWND focus = host->GetFocus();
  const HWND next = GetNextDlgTabItem(dialog, focus, previous);
  if (!next || next == focus) return;
  host->SetFocus(next);
  // A host's SetFocus may do nothing, as the default one does, so the Tab is passed on only once
  // the focus has really moved.
  if (host->GetFocus() == next && WindowWantsKey(next, VK_TAB)) {
    SendMessageA(next, WM_KEYDOWN, VK_TAB, 1);
  }
}

DialogBaseUnits MeasureDialogFont(const char* face, int points, int dpi) {
  CairoSurface surface(1, 1, dpi);
  CDC dc(&surface);
  CFont font;
  font.CreateFont(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                  0, face);
  CFont* saved = dc.SelectObject(&font);
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const SIZE size = dc.GetTextExtent(kAlphabet, 52);
  TEXTMETRICA metrics;
  dc.GetTextMetrics(&metrics);
  // The font is declared after the dc and so destroyed before it; the dc must let go of it first.
  dc.SelectObject(saved);
  // The 52 letters' width is divided by 26 and then halved, rounding up: 338 pixels give 13, then
  // (13 + 1) / 2 = 7.
  return DialogBaseUnits{(size.cx / 26 + 1) / 2, metrics.tmHeight};
}

RECT DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int cx, int cy) {
  // Sizes are converted apart from the origin, so equal controls stay equal wherever they lie.
  // With base.x 6, x 7 gives 11 and cx 50 gives 75, so right is 86.
  const int left = MulDiv(x, base.x, 4), top = MulDiv(y, base.y, 8);
  return RECT{left, top, left + MulDiv(cx, base.x, 4), top + MulDiv(cy, base.y, 8)};
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal() {
  WindowHost* host = GetWindowHost();
  const DialogTemplate* dialog = FindDialogTemplate(m_nIDTemplate);
  // An object that already has a window cannot be run a second time.
  if (!host || !dialog || m_hWnd) return -1;
  const DialogBaseUnits base = MeasureDialogFont(dialog->fontFace, dialog->fontPoints, host->Dpi());
  std::string family;
  {
    // The windows are given the family the surface matched for the template's face, not the
    // template's name for it. The stock font is selected at the end because the local font is
    // destroyed before the probe.
    CairoSurface probe(1, 1, host->Dpi());
    CFont font;
    font.CreateFont(-MulDiv(dialog->fontPoints, host->Dpi(), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0,
                    0, 0, 0, dialog->fontFace);
    probe.SelectFont(font);
    family = probe.MatchedFamily();
    probe.SelectFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  }
  const int fontPixels = MulDiv(dialog->fontPoints, host->Dpi(), 72);

  // WS_VISIBLE is held back so that the dialog appears only after its controls exist and
  // WM_INITDIALOG has been handled.
  WindowSpec spec{"#dialog",
                  dialog->caption,
                  dialog->style & ~WS_VISIBLE,
                  dialog->exStyle,
                  DialogUnitsToPixels(base, 0, 0, dialog->cx, dialog->cy),
                  m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr};
  spec.fontFace = family;
  spec.fontPixels = fontPixels;
  if (!CreateEx(spec)) return -1;
  for (const DialogItem& item : dialog->items) {
    WindowSpec control{item.className,
                       item.text,
                       item.style,
                       0,
                       DialogUnitsToPixels(base, item.x, item.y, item.cx, item.cy),
                       m_hWnd,
                       item.id};
    control.fontFace = family;
    control.fontPixels = fontPixels;
    if (item.iconId) control.icon = LoadIconA(nullptr, MAKEINTRESOURCEA(item.iconId));
    host->CreateWindowFor(control);
  }
  // Sent once all the controls exist, since the first data exchange looks them up by id. A zero
  // answer leaves the focus where the handler put it.
  const bool focusFirst = SendMessage(WM_INITDIALOG, 0, 0) != 0;
  const HWND window = m_hWnd;
  if (focusFirst && IsWindow()) {
    if (const HWND first = GetNextDlgTabItem(window, nullptr, FALSE)) host->SetFocus(first);
  }
  if (IsWindow()) host->ShowWindow(window, true);
  const int result = host->RunModal(window);
  ForgetSystemMenu(window);
  DestroyWindow();
  return result;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

void CDialog::EndDialog(int result) {
  WindowHost* host = GetWindowHost();
  if (!host || !m_hWnd) return;
  // Only ends the loop and hides the window; DoModal destroys it after RunModal returns, so the
  // handler that called this still has its window.
  host->QuitModal(m_hWnd, result);
  host->ShowWindow(m_hWnd, false);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx{this, saveAndValidate};
  DoDataExchange(&dx);
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*dx*/) {}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Goes through the virtual OnCancel, so an override of that also governs closing the window.
void CDialog::OnClose() { OnCancel(); }

CMenu* CDialog::GetSystemMenu(BOOL revert) {
  return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

CWinApp::CWinApp(LPCSTR appName) : m_strAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
  // Only the registered object clears the pointer; destroying an earlier one leaves a later one in
  // place.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return g_app; }
void AfxEnableControlContainer() {}
BOOL Enable3dControls() { return TRUE; }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const IconImage* image = IconImageFor(icon, 32);
  if (!dc || !image) return FALSE;
  dc->DrawPixels(x, y, image->width, image->height, image->pixels.data());
  return TRUE;
}
