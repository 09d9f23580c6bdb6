#include "tools/option_table.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

constexpr int kLongOnly = 256;      // getopt_long's code of row i without a short name: 256 + i
constexpr size_t kHelpColumn = 26;  // where an option's description starts
constexpr size_t kHelpWidth = 80;   // the column the descriptions are wrapped before

std::string Dashed(const OptionRow& row) { return std::string("--") + row.name; }

int CodeOf(const std::vector<OptionRow>& rows, size_t index) {
  return rows[index].shortName ? rows[index].shortName : kLongOnly + static_cast<int>(index);
}

// The row getopt_long answered with `code`, or null.
const OptionRow* RowOf(const std::vector<OptionRow>& rows, int code) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (CodeOf(rows, i) == code) return &rows[i];
  }
  return nullptr;
}

// ":" first: a missing value is told apart from an unknown option.
std::string ShortOptions(const std::vector<OptionRow>& rows) {
  std::string letters = ":";
  for (const OptionRow& row : rows) {
    if (!row.shortName) continue;
    letters += row.shortName;
    if (row.value) letters += ':';
  }
  return letters;
}

std::vector<option> LongOptions(const std::vector<OptionRow>& rows) {
  std::vector<option> options;
  for (size_t i = 0; i < rows.size(); ++i) {
    options.push_back(option{rows[i].name, rows[i].value ? required_argument : no_argument, nullptr,
                             CodeOf(rows, i)});
  }
  options.push_back(option{nullptr, 0, nullptr, 0});
  return options;
}

// The long names `typed` abbreviates ("--wid" for --width).
std::vector<std::string> Completions(const std::vector<OptionRow>& rows, const std::string& typed) {
  const std::string name = typed.substr(0, typed.find('='));
  std::vector<std::string> names;
  for (const OptionRow& row : rows) {
    if (Dashed(row).compare(0, name.size(), name) == 0) names.push_back(Dashed(row));
  }
  return names;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : ", ") + word;
  return joined;
}

// The argument getopt_long refused: a long one is the whole argument, a
// short one its letter alone.
[[noreturn]] void Refuse(const std::vector<OptionRow>& rows, const std::string& argument,
                         int letter) {
  const bool isLong = argument.compare(0, 2, "--") == 0;
  const std::string typed = isLong ? argument : std::string("-") + static_cast<char>(letter);
  const std::vector<std::string> names =
      isLong ? Completions(rows, typed) : std::vector<std::string>();
  if (names.size() > 1) throw UsageError{"ambiguous option '" + typed + "': " + Joined(names)};
  if (names.size() == 1) throw UsageError{names[0] + ": takes no value"};
  throw UsageError{"unknown option '" + typed + "'"};
}

std::string TypedName(const OptionRow& row, bool isLong) {
  return isLong ? Dashed(row) : std::string("-") + row.shortName;
}

// Words onto lines that end before kHelpWidth, the later ones indented to kHelpColumn.
std::string Wrapped(std::string line, const std::string& text) {
  std::string lines;
  bool started = false;  // the line holds a word of the text
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    if (started && line.size() + 1 + word.size() >= kHelpWidth) {
      lines += line + "\n";
      line.assign(kHelpColumn, ' ');
    } else if (started) {
      line += ' ';
    }
    line += word;
    started = true;
    at = end + 1;
  }
  return lines + line + "\n";
}

}  // namespace

std::vector<std::string> ParseArguments(const std::vector<OptionRow>& rows,
                                        const std::vector<std::string>& args) {
  std::vector<std::string> copies(1, "program");
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& copy : copies) argv.push_back(&copy[0]);
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());
  const std::string letters = ShortOptions(rows);
  const std::vector<option> longOptions = LongOptions(rows);

  optind = 0;  // glibc: start afresh, as for a new argument list
  opterr = 0;  // the messages are ours
  for (;;) {
    int longIndex = -1;  // set when a long name was matched
    const int code =
        getopt_long(argc, argv.data(), letters.c_str(), longOptions.data(), &longIndex);
    if (code == -1) break;
    const std::string argument = argv[optind - 1];
    if (code == '?') Refuse(rows, argument, optopt);
    const OptionRow* row = RowOf(rows, code == ':' ? optopt : code);
    if (!row) Refuse(rows, argument, optopt);
    // A value is missing only at the end, so the option is the last argument.
    if (code == ':') {
      throw UsageError{TypedName(*row, argument.compare(0, 2, "--") == 0) + ": needs a value"};
    }
    row->apply(TypedName(*row, longIndex >= 0), row->value ? optarg : "");
    if (row->ends) return {};
  }
  return std::vector<std::string>(argv.begin() + optind, argv.begin() + argc);  // as permuted
}

std::string OptionHelp(const std::vector<OptionRow>& rows) {
  std::string help;
  for (const OptionRow& row : rows) {
    std::string left = row.shortName ? std::string("  -") + row.shortName + ", " : "      ";
    left += Dashed(row) + (row.value ? std::string("=") + row.value : "");
    left.resize(std::max(kHelpColumn, left.size() + 2), ' ');
    help += Wrapped(left, row.help);
  }
  return help;
}

void PrintUsageError(const char* program, const std::string& message, const std::string& usage) {
  std::fprintf(stderr, "%s: %s\n%s\n", program, message.c_str(),
               usage.substr(0, usage.find('\n')).c_str());
}

std::string VersionLine(const char* program) {
  return std::string(program) + " (Tessello) " + TESSELLO_VERSION;
}

}  // namespace cli
