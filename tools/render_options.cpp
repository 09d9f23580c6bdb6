#include "tools/render_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/colours.h"
#include "platform/draw/surface_cairo.h"

namespace render {

namespace {

constexpr int kMaxSide = CairoSurface::kMaxSide;
constexpr int kMaxDpi = 10000;
constexpr double kA4HeightInches = 297 / 25.4;
constexpr size_t kHelpColumn = 20;  // where an option's description starts, after the indent

struct UsageError {
  std::string message;
};

// Decimal digits only: no sign, no blanks, nothing after them.
int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
  const bool digits =
      !text.empty() && text.size() <= 10 &&
      std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  const long long value = digits ? std::stoll(text) : -1;
  if (!digits || value < low || value > high) {
    throw UsageError{option + ": not a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ": '" + text + "'"};
  }
  return static_cast<int>(value);
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Stricter than a font tag's colour: a mistyped option is an error, not black.
COLORREF ParseColour(const std::string& text) {
  std::string digits = text;
  if (text.find('\0') == std::string::npos) {
    if (const char* named = LookupNamedColour(CString(text.c_str()))) digits = named;
  }
  int value[6];
  bool valid = digits.size() == 7 && digits[0] == '#';
  for (int i = 0; valid && i < 6; ++i) valid = (value[i] = HexDigit(digits[i + 1])) >= 0;
  if (!valid) {
    throw UsageError{
        "--background: not a colour name of the table nor #RRGGBB (six hexadecimal "
        "digits): '" +
        text + "'"};
  }
  return RGB(value[0] * 16 + value[1], value[2] * 16 + value[3], value[4] * 16 + value[5]);
}

std::string HexColour(COLORREF colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                GetBValue(colour));
  return text;
}

Format FormatOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const OutputFormat* row = FormatOfExtension(dot == std::string::npos ? "" : path.substr(dot + 1));
  if (!row) {
    throw UsageError{"unknown output format of '" + path + "' (use " + Extensions(" or ") + ")"};
  }
  return row->format;
}

int A4PageHeight(int dpi) {
  return static_cast<int>(std::min<long long>(std::llround(kA4HeightInches * dpi), kMaxSide));
}

bool Paged(Format format) { return format != Format::None && FormatRow(format).paged; }

// What the options say together, once each is known.
void CheckTogether(Options& options) {
  if (options.output.empty() && !options.links)
    throw UsageError{"no output: give -o OUT or --links"};
  if (Paged(options.format)) {
    if (options.height > 0) {
      throw UsageError{"--height does not apply to " + FormatNames(true) +
                       ", whose pages hold every line; give --page-height"};
    }
    if (options.pageHeight < 0) options.pageHeight = A4PageHeight(options.dpi);
  } else if (options.pageHeight > 0) {
    throw UsageError{"--page-height applies to " + FormatNames(true) + " only; give --height"};
  }
}

// One option: its name, the placeholder of its value (none: a flag), its
// line of help, and what it does to the options.
struct OptionRow {
  const char* name;
  const char* value;
  std::string help;
  void (*apply)(Options& options, const std::string& name, const std::string& value);
};

// The options in the order --help lists them; --help itself is the last.
std::vector<OptionRow> OptionTable() {
  const Options defaults;
  const std::string pictures = FormatNames(false);
  return {
      {"--width", "PX", "width of the picture (default " + std::to_string(defaults.width) + ")",
       [](Options& o, const std::string& n, const std::string& v) {
         o.width = ParseNumber(n, v, 1, kMaxSide);
       }},
      {"--height", "PX", "height of " + pictures + " (default: just tall enough for the text)",
       [](Options& o, const std::string& n, const std::string& v) {
         o.height = ParseNumber(n, v, 1, kMaxSide);
       }},
      {"--page-height", "PX",
       "height of " + FormatNames(true) + "'s pages (default A4 at the dpi: " +
           std::to_string(A4PageHeight(defaults.dpi)) + " at " + std::to_string(defaults.dpi) + ")",
       [](Options& o, const std::string& n, const std::string& v) {
         o.pageHeight = ParseNumber(n, v, 1, kMaxSide);
       }},
      {"--dpi", "N", "resolution (default " + std::to_string(defaults.dpi) + ")",
       [](Options& o, const std::string& n, const std::string& v) {
         o.dpi = ParseNumber(n, v, 1, kMaxDpi);
       }},
      {"--margin", "PX",
       "margin on every side, of every page (default " + std::to_string(defaults.margin) + ")",
       [](Options& o, const std::string& n, const std::string& v) {
         o.margin = ParseNumber(n, v, 0, kMaxSide);
       }},
      {"--background", "COLOR",
       "a colour name or exactly #RRGGBB (default the dialog face, " +
           HexColour(defaults.background) + ")",
       [](Options& o, const std::string&, const std::string& v) { o.background = ParseColour(v); }},
      {"--hover", "N", "draw link piece N (from 0) hovered",
       [](Options& o, const std::string& n, const std::string& v) {
         o.hover = ParseNumber(n, v, 0, 1 << 30);
       }},
      {"--utf8", nullptr, "the input is UTF-8 (unconvertible characters become '?')",
       [](Options& o, const std::string&, const std::string&) { o.utf8 = true; }},
      {"-o", "OUT", "write OUT; its extension picks the format: " + Extensions(", "),
       [](Options& o, const std::string& n, const std::string& v) {
         if (v.empty()) throw UsageError{n + ": needs a file name"};
         o.output = v;
         o.format = FormatOf(v);
       }},
      {"--links", nullptr, "print each link piece: index, target, left, top, right, bottom",
       [](Options& o, const std::string&, const std::string&) { o.links = true; }},
      {"--help", nullptr, "print this help",
       [](Options& o, const std::string&, const std::string&) { o.help = true; }},
  };
}

Options Parse(const std::vector<std::string>& args) {
  const std::vector<OptionRow> table = OptionTable();
  Options options;
  bool haveInput = false;
  for (size_t i = 0; i < args.size() && !options.help; ++i) {
    const std::string& arg = args[i];
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&arg](const OptionRow& r) { return arg == r.name; });
    if (row != table.end()) {
      if (row->value && i + 1 >= args.size()) throw UsageError{arg + ": needs a value"};
      row->apply(options, arg, row->value ? args[++i] : std::string());
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option '" + arg + "' (see --help)"};
    } else if (haveInput) {
      throw UsageError{"more than one input file: '" + arg + "'"};
    } else {
      options.input = arg;
      haveInput = true;
    }
  }
  if (!options.help) CheckTogether(options);
  return options;
}

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  try {
    return ParsedOptions{Parse(args), ""};
  } catch (const UsageError& error) {
    return ParsedOptions{Options(), error.message};
  }
}

std::string Usage() {
  std::string usage =
      "usage: tessello-render [options] [FILE]\n"
      "Renders markup from FILE (or standard input when FILE is '-' or missing).\n"
      "\n";
  for (const OptionRow& row : OptionTable()) {
    std::string left = row.value ? std::string(row.name) + " " + row.value : row.name;
    left.resize(std::max(kHelpColumn, left.size() + 2), ' ');
    usage += "  " + left + row.help + "\n";
  }
  return usage + "\n" + Capitalised(FormatNames(false)) + " is at most " +
         std::to_string(kMaxSide) +
         " pixels tall: taller text is refused (take its top\n"
         "part with --height, or write " +
         FormatNames(true) +
         ", whose pages hold every line, none split).\n"
         "OUT is replaced only once written whole, and keeps its mode.\n"
         "\n"
         "Exit status: 0 written whole; " +
         std::to_string(kExitInternal) + " internal failure (such as out of memory);\n" +
         std::to_string(kExitRefused) +
         " bad usage, unreadable input, or a picture that cannot be written whole.\n";
}

}  // namespace render
