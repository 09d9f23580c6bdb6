// The demo's main dialog: the markup source in an edit box, the painted
// markup below it, Repaint and OK; and the About box of its window menu.
#pragma once

#include "control/markup_static.h"
#include "platform/window/dialog.h"

class CDemoDlg : public CDialog {
 public:
  explicit CDemoDlg(CWnd* parent = nullptr);

  CMarkupStatic m_ctlMarkup;
  CString m_strMarkup;
  HICON m_hIcon;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // The owner's protocol: new markup for the control, laid out at its next paint.
  void HandMarkupToControl();

  void OnSysCommand(UINT id, LPARAM position);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnRepaint();
  void OnSize(UINT type, int width, int height);

  DECLARE_MESSAGE_MAP()
};

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  void DoDataExchange(CDataExchange* dx) override;

  DECLARE_MESSAGE_MAP()
};
