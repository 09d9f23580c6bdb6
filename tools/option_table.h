// The command-line programs' options, one table each: getopt_long reads the
// arguments by it (--name=value, --name value, -n value, abbreviations, "--"
// ending the options) and --help's lines are made from it, so an option's
// name, value and help are written once.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cli {

// Bad usage: the arguments are refused before anything else is done.
struct UsageError {
  std::string message;
};

struct OptionRow {
  char shortName;     // 0: a long name only
  const char* name;   // the long name, without "--"
  const char* value;  // the placeholder of its value, upper case; null: a flag
  std::string help;
  // Takes the option as typed ("-w" or "--width") and its value ("" for a
  // flag); throws UsageError for a value it refuses.
  std::function<void(const std::string& typed, const std::string& value)> apply;
  bool ends = false;  // --help, --version: nothing after it is read
};

// Reads the arguments after the program's name by the table, calling each
// row's apply in the order given; returns the operands (the arguments that
// are no options) in order. Throws UsageError.
std::vector<std::string> ParseArguments(const std::vector<OptionRow>& rows,
                                        const std::vector<std::string>& args);

// --help's option lines: "  -w, --width=PX   help", the help wrapped at 80 columns.
std::string OptionHelp(const std::vector<OptionRow>& rows);

// A usage error as the programs print it on standard error: "PROGRAM:
// MESSAGE", then the usage line (--help's first).
void PrintUsageError(const char* program, const std::string& message, const std::string& usage);

// The line --version prints: "PROGRAM (Tessello) VERSION".
std::string VersionLine(const char* program);

}  // namespace cli
