// tessello-render's command line: the arguments become options or one usage
// error, before any input is read, so that parsing can be tried on its own.
// The options are one table (tools/option_table.h) read by getopt_long.
#pragma once

#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/wintypes.h"
#include "platform/window/sys_colours.h"
#include "tools/render_formats.h"

namespace render {

// The exit statuses besides 0, written whole.
constexpr int kExitInternal = 1;  // out of memory and the like
constexpr int kExitRefused = 2;   // bad usage, unreadable input, not written whole

struct Options {
  int width = 400;
  int height = -1;      // fit the text (a picture that is not paged)
  int pageHeight = -1;  // paged formats; set from the dpi when not given
  int dpi = 96;
  int margin = 5;
  COLORREF background = kDialogFaceColour;
  int hover = -1;
  UINT codePage = CP_UTF8;  // what the input's bytes mean
  bool links = false;
  bool help = false;     // nothing else is looked at
  bool version = false;  // nor here
  std::string input = "-";
  std::string output;  // empty: no picture; "-": standard output
  Format format = Format::None;
};

struct ParsedOptions {
  Options options;
  std::string error;  // non-empty: a usage error, and options is not to be used
};

// The arguments after the program's name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The text of --help; its first line is the usage line.
std::string Usage();

}  // namespace render
