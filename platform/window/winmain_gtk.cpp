#include <string>

#include "platform/window/dialog.h"
#include "platform/window/host_gtk.h"
#include "platform/window/winmain.h"

int AfxWinMain(int argc, char** argv) {
  std::unique_ptr<GtkHost> host = GtkHost::OpenOrExit(&argc, &argv);
  SetWindowHost(host.get());
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  // Without a name of its own the program is called after its file, as the framework does.
  std::string name = app->m_strAppName.str();
  if (name.empty() && argc > 0) {
    name = argv[0];
    name = name.substr(name.rfind('/') + 1);
  }
  AfxSetAppName(name.c_str());
  app->InitInstance();
  const int code = app->ExitInstance();
  host.reset();
  return code;
}
