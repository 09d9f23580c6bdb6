#include "app/demo_app.h"

#include "app/demo_dlg.h"

constexpr UINT ID_HELP = 0xE146;

BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CDemoApp theApp;

BOOL CDemoApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();
  CDemoDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  // The dialog ends with this function: nothing may reach it through the main window after.
  m_pMainWnd = nullptr;
  return FALSE;
}
