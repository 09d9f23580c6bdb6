/*
 * Carries markup from an edit box to a control that paints it. The text starts in m_strMarkup, is
 * shown in the edit box when the dialog opens, and comes back through UpdateData on a click of the
 * repaint button. In both cases HandMarkupToControl then passes it on to the control. Resizing the
 * dialog changes only the control's width.
 */
#include "app/demo_dlg.h"

#include "app/resource.h"
#include "app/sample_markup.h"

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_REPAINT, OnRepaint)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDemoDlg::CDemoDlg(CWnd* parent) : CDialog(IDD_DEMO, parent) {
  m_strMarkup = kSampleMarkup;
  // Tooltips naming a link's target add to the dialog and change nothing in it;
  // keyboard links would change its tab order, so they stay off.
  m_ctlMarkup.EnableLinkAccess(LinkAccess::Tooltips);
  m_hIcon = LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCEA(IDI_APP), RT_GROUP_ICON),
                      MAKEINTRESOURCEA(IDI_APP));
}

void CDemoDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_MARKUP_VIEW, m_ctlMarkup);
  DDX_Text(dx, IDC_MARKUP_EDIT, m_strMarkup);
}

BOOL CDemoDlg::OnInitDialog() {
  // The base call runs the first data exchange, which attaches m_ctlMarkup to its window;
  // HandMarkupToControl needs that window to invalidate it.
  CDialog::OnInitDialog();
  if (CMenu* menu = GetSystemMenu(FALSE)) {
    CString about;
    about.LoadString(IDS_ABOUT_MENU);
    if (!about.IsEmpty()) {
      menu->AppendMenu(MF_SEPARATOR);
      menu->AppendMenu(MF_STRING, IDM_ABOUT, about);
    }
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  HandMarkupToControl();
  return TRUE;
}

void CDemoDlg::HandMarkupToControl() {
  m_ctlMarkup.m_strMarkup = m_strMarkup;
  m_ctlMarkup.m_bLaidOut = 0;
  m_ctlMarkup.InvalidateRect(nullptr, TRUE);
}

void CDemoDlg::OnSysCommand(UINT id, LPARAM /*position*/) {
  // The system uses the low four bits of the id itself, so 0x0012 must still count as 0x0010.
  if ((id & 0xFFF0) == IDM_ABOUT) {
    CAboutDlg about;
    about.DoModal();
  } else {
    Default();
  }
}

void CDemoDlg::OnPaint() {
  if (!IsIconic()) {
    Default();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON), iconHeight = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(&client);
  // Adding 1 rounds an odd remainder up: 41 px of client width and a 32 px icon give (41 - 32 + 1)
  // / 2 = 5.
  const int x = (client.right - client.left - iconWidth + 1) / 2;
  const int y = (client.bottom - client.top - iconHeight + 1) / 2;
  DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CDemoDlg::OnQueryDragIcon() { return m_hIcon; }

void CDemoDlg::OnRepaint() {
  UpdateData(TRUE);
  HandMarkupToControl();
}

void CDemoDlg::OnSize(UINT /*type*/, int /*width*/, int /*height*/) {
  Default();
  // A size message can arrive before the data exchange has attached the control.
  if (!m_ctlMarkup.IsWindow()) return;
  RECT client, control;
  GetClientRect(&client);
  m_ctlMarkup.GetWindowRect(&control);
  // MoveWindow takes the parent's client coordinates, while GetWindowRect gives screen ones.
  ScreenToClient(&control);
  m_ctlMarkup.MoveWindow(control.left, control.top, client.right - 10 - control.left,
                         control.bottom - control.top, TRUE);
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUT) {}

void CAboutDlg::DoDataExchange(CDataExchange* /*dx*/) {}
