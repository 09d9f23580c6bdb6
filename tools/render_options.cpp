#include "tools/render_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/colours.h"
#include "platform/draw/surface_cairo.h"

namespace render {

const char kUsage[] =
    "usage: tessello-render [options] [FILE]\n"
    "Renders markup from FILE (or standard input when FILE is '-' or missing).\n"
    "\n"
    "  --width PX          width of the picture (default 400)\n"
    "  --height PX         height of a PNG or SVG (default: just tall enough for the text)\n"
    "  --page-height PX    height of a PDF's pages (default A4 at the dpi: 1123 at 96)\n"
    "  --dpi N             resolution (default 96)\n"
    "  --margin PX         margin on every side, of every page (default 5)\n"
    "  --background COLOR  a colour name or exactly #RRGGBB (default the dialog face, #F0F0F0)\n"
    "  --hover N           draw link piece N (from 0) hovered\n"
    "  --utf8              the input is UTF-8 (unconvertible characters become '?')\n"
    "  -o OUT              write OUT; its extension picks the format: .png, .svg, .pdf\n"
    "  --links             print each link piece: index, target, left, top, right, bottom\n"
    "  --help              print this help\n"
    "\n"
    "A PNG or SVG is at most 32767 pixels tall: taller text is refused (take its top\n"
    "part with --height, or write a PDF, whose pages hold every line, none split).\n"
    "OUT is replaced only once written whole, and keeps its mode.\n"
    "\n"
    "Exit status: 0 written whole; 1 internal failure (such as out of memory);\n"
    "2 bad usage, unreadable input, or a picture that cannot be written whole.\n";

namespace {

constexpr int kMaxSide = CairoSurface::kMaxSide;
constexpr double kA4HeightInches = 297 / 25.4;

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

Format FormatOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (extension == "png") return Format::Png;
  if (extension == "svg") return Format::Svg;
  if (extension == "pdf") return Format::Pdf;
  throw UsageError{"unknown output format of '" + path + "' (use .png, .svg or .pdf)"};
}

// What the options say together, once each is known.
void CheckTogether(Options& options) {
  if (options.output.empty() && !options.links)
    throw UsageError{"no output: give -o OUT or --links"};
  if (options.format == Format::Pdf) {
    if (options.height > 0) {
      throw UsageError{
          "--height does not apply to a PDF, whose pages hold every line; give "
          "--page-height"};
    }
    if (options.pageHeight < 0) {
      options.pageHeight = static_cast<int>(
          std::min<long long>(std::llround(kA4HeightInches * options.dpi), kMaxSide));
    }
  } else if (options.pageHeight > 0) {
    throw UsageError{"--page-height applies to a PDF only; give --height"};
  }
}

Options Parse(const std::vector<std::string>& args) {
  Options options;
  bool haveInput = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{arg + ": needs a value"};
      return args[++i];
    };
    if (arg == "--help") {
      options.help = true;
      return options;
    } else if (arg == "--width") {
      options.width = ParseNumber(arg, value(), 1, kMaxSide);
    } else if (arg == "--height") {
      options.height = ParseNumber(arg, value(), 1, kMaxSide);
    } else if (arg == "--page-height") {
      options.pageHeight = ParseNumber(arg, value(), 1, kMaxSide);
    } else if (arg == "--dpi") {
      options.dpi = ParseNumber(arg, value(), 1, 10000);
    } else if (arg == "--margin") {
      options.margin = ParseNumber(arg, value(), 0, kMaxSide);
    } else if (arg == "--background") {
      options.background = ParseColour(value());
    } else if (arg == "--hover") {
      options.hover = ParseNumber(arg, value(), 0, 1 << 30);
    } else if (arg == "--utf8") {
      options.utf8 = true;
    } else if (arg == "--links") {
      options.links = true;
    } else if (arg == "-o") {
      options.output = value();
      if (options.output.empty()) throw UsageError{"-o: needs a file name"};
      options.format = FormatOf(options.output);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option '" + arg + "' (see --help)"};
    } else if (haveInput) {
      throw UsageError{"more than one input file: '" + arg + "'"};
    } else {
      options.input = arg;
      haveInput = true;
    }
  }
  CheckTogether(options);
  return options;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  try {
    return ParsedOptions{Parse(args), ""};
  } catch (const UsageError& error) {
    return ParsedOptions{Options(), error.message};
  }
}

}  // namespace render
