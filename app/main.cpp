// Tessello Demo: the application object theApp runs the main dialog.
#include "app/resources.h"
#include "platform/window/winmain.h"

int main(int argc, char** argv) {
  RegisterDemoResources();
  return AfxWinMain(argc, argv);
}
