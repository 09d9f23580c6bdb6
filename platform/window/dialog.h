// Dialogs from templates, dialog data exchange, and the application object.
// A modal dialog is made from its template (dialog units turned into pixels
// through the dialog font's base units), initialised, run in a nested loop
// until EndDialog, then destroyed.
#pragma once

#include "platform/core/cstring.h"
#include "platform/window/menu.h"
#include "platform/window/resources.h"
#include "platform/window/wnd.h"

class CDialog;

struct CDataExchange {
  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: from the controls into the fields
};

// The first exchange attaches the object to the dialog's control by
// subclassing, which runs its PreSubclassWindow.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// The control's text and the string, in the direction of the exchange.
void DDX_Text(CDataExchange* dx, int id, CString& value);

// The average character width and the height of a dialog font, in pixels.
struct DialogBaseUnits {
  int x = 0, y = 0;
};
DialogBaseUnits MeasureDialogFont(const char* face, int points, int dpi);
RECT DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int cx, int cy);

// The control of the dialog that Tab goes to from the control (Shift+Tab
// with previous): the next visible, enabled one with WS_TABSTOP (or made
// focusable) in the order they were made, wrapping around; from null, the
// first (or last). The control itself when it is the only one; null for none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The dialog's keyboard handling of a Tab (Shift+Tab with previous) that
// the focused control does not want: the focus moves to the next (or
// previous) control, which takes that Tab as its first if it wants it.
void DialogTabKey(HWND dialog, bool previous);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Runs the dialog; returns the code given to EndDialog, or -1 when it
  // could not be made. When OnInitDialog returns true, the first control
  // Tab stops at takes the focus.
  virtual INT_PTR DoModal();
  void EndDialog(int result);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* dx);
  virtual void OnOK();
  virtual void OnCancel();
  CMenu* GetSystemMenu(BOOL revert);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 protected:
  void OnClose();
  DECLARE_MESSAGE_MAP()
};

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  void OnHelp() {}

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;
};

CWinApp* AfxGetApp();
void AfxEnableControlContainer();
BOOL Enable3dControls();
// The icon's 32-pixel image with its top-left corner at (x, y).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
