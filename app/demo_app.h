// The demo's application object: runs the main dialog and ends with it.
#pragma once

#include "platform/window/dialog.h"

class CDemoApp : public CWinApp {
 public:
  CDemoApp() = default;
  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CDemoApp theApp;
