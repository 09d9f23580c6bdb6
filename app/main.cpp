// Tessello Demo: the application object theApp runs the main dialog.
#include "app/resources.h"
#include "app/version_info.h"
#include "platform/core/code_page.h"
#include "platform/window/program_options.h"
#include "platform/window/winmain.h"

namespace {

// The file version of the version block, "1.1.0.1".
#define TESSELLO_DOTTED(a, b, c, d) #a "." #b "." #c "." #d
#define TESSELLO_DOTTED_OF(version) TESSELLO_DOTTED(version)
constexpr char kVersion[] = TESSELLO_DOTTED_OF(TESSELLO_FILE_VERSION);

constexpr ProgramInfo kProgram{
    "tessello-demo", "Shows markup typed into an edit box painted beside it, links and all.",
    "Markup is read as Windows-1252 unless --utf8 is given.\n"
    "\n"
    "Exit status: 0 the dialog was closed; 1 no display could be opened;\n"
    "2 bad usage.",
    kVersion};

}  // namespace

int main(int argc, char** argv) {
  bool utf8 = false;
  ParseProgramOptions(kProgram, {{"utf8", "Read and show markup as UTF-8", &utf8}}, &argc, &argv);
  if (utf8) SetProcessCodePage(CP_UTF8);  // before the first text is made
  RegisterDemoResources();
  return AfxWinMain(argc, argv);
}
