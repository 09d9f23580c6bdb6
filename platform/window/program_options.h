// The command line of a program with windows: its own flags beside GTK's
// options (--display, --gtk-debug and the rest), read by GLib's option
// parser before any display is opened, so that --help and --version need none.
#pragma once

#include <vector>

struct ProgramFlag {
  const char* name;         // the long name, without "--"
  const char* description;  // its line of --help
  bool* set;                // made true when the flag is given
};

struct ProgramInfo {
  const char* name;         // as --help and the messages name the program
  const char* summary;      // the paragraph --help shows under the usage
  const char* description;  // the one it ends with
  const char* version;      // what --version prints after the name
};

// Takes the options out of argc and argv. --help (-h, --help-all,
// --help-gtk) and --version print to standard output and end the program
// with 0; a bad option, or an argument that is none, prints "NAME: message"
// and the usage line on standard error and ends it with 2.
void ParseProgramOptions(const ProgramInfo& info, const std::vector<ProgramFlag>& flags, int* argc,
                         char*** argv);
