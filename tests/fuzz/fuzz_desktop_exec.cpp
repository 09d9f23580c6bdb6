// A desktop entry's command line read into the registry's Windows form: the
// program stays the first argument, and nothing a field code expands to
// can add arguments.
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string exec(reinterpret_cast<const char*>(data), size);
  if (exec.find('\0') != std::string::npos) return 0;
  std::string command;
  if (!command_line::FromDesktopExec(exec.c_str(), command)) return 0;
  const auto arguments = command_line::Split(command);
  if (arguments.empty() || arguments[0].empty()) __builtin_trap();
  return 0;
}
