// The launcher's command line and the Windows splitting rules, without
// starting anything: a target always comes back as exactly one argument, or
// the line is refused.
#include <cstring>

#include "control/launcher.h"
#include "platform/shell/shell.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string registered = input.Part().substr(0, 259);
  const std::string target = input.Part();
  if (registered.find('\0') != std::string::npos) return 0;
  char command[kLinkCommandBuffer];
  std::strcpy(command, registered.c_str());
  // The line is zero-terminated, so no target holding a NUL byte fits it.
  if (target.find('\0') != std::string::npos) {
    if (BuildLinkCommand(command, CString(target))) __builtin_trap();
    return 0;
  }

  const auto quoted = command_line::Split("\"prog\" " + command_line::Quote(target));
  if (quoted.size() != 2 || quoted[1] != target) __builtin_trap();

  if (BuildLinkCommand(command, CString(target))) {
    const auto after = command_line::Split(command);
    if (after.size() < 2 || after.back() != target) __builtin_trap();
    if (std::strlen(command) >= kLinkCommandBuffer) __builtin_trap();
  }
  return 0;
}
