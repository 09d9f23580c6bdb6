// A private desktop for the fuzz targets that open links or read the
// registry view, entered once per process.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "tests/shell/sandbox.h"

// Points this process at the desktop but stays in the folder it started in:
// libFuzzer reads its corpus by relative paths as it goes.
inline void EnterDesktop(const sandbox::Desktop& desktop) {
  char folder[PATH_MAX];
  if (!getcwd(folder, sizeof folder)) std::abort();
  desktop.Enter();
  if (chdir(folder) != 0) std::abort();
}
