/*
 * Turns the command-line arguments into checked render options and builds the usage text from the
 * same option table. ParseOptions calls Parse, where the table's callbacks write into a Parsing as
 * the arguments are read, and CheckTogether then settles whatever depends on several options, such
 * as the format and the page height. A refusal anywhere on that path is a UsageError, which
 * ParseOptions turns into a message. Usage builds the table only for its help lines.
 */
#include "tools/render_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/colours.h"
#include "platform/draw/surface_cairo.h"
#include "tools/option_table.h"

namespace render {

namespace {

constexpr int kMaxSide = CairoSurface::kMaxSide;
constexpr int kMaxDpi = 10000;
constexpr double kA4HeightInches = 297 / 25.4;

using cli::OptionRow;
using cli::UsageError;

// Decimal digits only: no sign, no blanks, nothing after them.
int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
  // Ten characters at most keep std::stoll from overflowing, since 9999999999 fits a long long.
  // Leading zeros count towards the ten: "007" is 7, but eleven zeros are refused.
  const bool digits =
      !text.empty() && text.size() <= 10 &&
      std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  const long long value = digits ? std::stoll(text) : -1;
  // The range is checked on the long long, before the cast, so 4294967297 is refused and not cut
  // down to 1.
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
  // c_str() ends at the first NUL, so text holding one could match a name by its beginning alone;
  // it skips the lookup and must pass the #RRGGBB test as it stands.
  if (text.find('\0') == std::string::npos) {
    // A name's table entry replaces the typed text and goes through the same check and conversion
    // as a typed #RRGGBB.
    if (const char* named = LookupNamedColour(CString(text.c_str()))) digits = named;
  }
  int value[6];
  bool valid = digits.size() == 7 && digits[0] == '#';
  // Stops at the first character that is no hex digit. The values are read further down only if
  // all six were set: "#FF8000" gives 15, 15, 8, 0, 0, 0 and so RGB(255, 128, 0).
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
  // Room for '#', six digits and the terminating NUL.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                GetBValue(colour));
  return text;
}

int A4PageHeight(int dpi) {
  // At 96 dpi, 297 / 25.4 * 96 is 1122.52, rounded to 1123. High resolutions are capped at
  // kMaxSide, the same limit that --page-height has.
  return static_cast<int>(std::min<long long>(std::llround(kA4HeightInches * dpi), kMaxSide));
}

// None is tested first because FormatRow throws for it.
bool Paged(Format format) { return format != Format::None && FormatRow(format).paged; }

// The options while they are read: --format's word counts only once -o's
// extension is known.
struct Parsing {
  Options options;
  Format named = Format::None;
};

// -o's format: its extension's, else --format's; standard output has no
// extension, so it needs --format.
Format OutputFormatOf(const std::string& output, Format named) {
  // The last dot counts: "a.b.PDF" gives "PDF". A dot in a folder name, as in "dir.d/out", gives
  // "d/out", which matches no row, so --format decides.
  const size_t dot = output.rfind('.');
  const OutputFormat* row = output == "-" || dot == std::string::npos
                                ? nullptr
                                : FormatOfExtension(output.substr(dot + 1));
  // Naming the format twice is accepted when both agree; "-o a.svg --format png" is refused.
  if (row && named != Format::None && row->format != named) {
    throw UsageError{"--format " + std::string(FormatRow(named).extension) +
                     " differs from the extension of '" + output + "' (" + row->article + " " +
                     row->name + ")"};
  }
  if (row) return row->format;
  if (named != Format::None) return named;
  if (output == "-")
    throw UsageError{"-o -: standard output needs --format " + FormatWords(" or ")};
  throw UsageError{"unknown output format of '" + output + "' (use " + Extensions(" or ") +
                   ", or --format)"};
}

// What the options say together, once each is known.
void CheckTogether(Parsing& parsing) {
  Options& options = parsing.options;
  // An empty output means that -o was not given, as its row refuses an empty name.
  if (options.output.empty() && !options.links)
    throw UsageError{"no output: give -o OUT or --links"};
  if (options.output.empty() && parsing.named != Format::None)
    throw UsageError{"--format applies to -o's picture only"};
  if (options.output == "-" && options.links)
    throw UsageError{"-o - and --links both write standard output; give -o a file"};
  // With --links alone the format keeps its initial value. The paging checks below need the
  // format, so it is settled before them.
  if (!options.output.empty()) options.format = OutputFormatOf(options.output, parsing.named);
  if (Paged(options.format)) {
    if (options.height > 0) {
      throw UsageError{"--height does not apply to " + FormatNames(true) +
                       ", whose pages hold every line; give --page-height"};
    }
    // A negative height stands for "not given", since the option accepts 1 and up. The default is
    // worked out here and not while reading, because --dpi may come after the other options: at
    // 192 dpi it is 2245.
    if (options.pageHeight < 0) options.pageHeight = A4PageHeight(options.dpi);
  } else if (options.pageHeight > 0) {
    throw UsageError{"--page-height applies to " + FormatNames(true) + " only; give --height"};
  }
}

// Sets an int option from a number in [low, high].
std::function<void(const std::string&, const std::string&)> Number(int& field, int low, int high) {
  // Holds a reference to the field, so the Options must outlive the row; the bounds are copied.
  return [&field, low, high](const std::string& typed, const std::string& value) {
    field = ParseNumber(typed, value, low, high);
  };
}

// Sets a flag's field to `value`.
template <typename T>
std::function<void(const std::string&, const std::string&)> Set(T& field, T value) {
  // The value is copied and the field held by reference. When options sharing a field are both
  // given, as --utf8 and --cp1252 are, the later one wins.
  return [&field, value](const std::string&, const std::string&) { field = value; };
}

// The options in the order --help lists them; --help and --version last.
std::vector<OptionRow> OptionTable(Parsing& p) {
  // The help quotes its default values from a fresh Options, so they follow any change to the
  // initialisers.
  const Options defaults;
  const std::string pictures = FormatNames(false);
  Options& o = p.options;
  return {
      {'w', "width", "PX", "width of the picture (default " + std::to_string(defaults.width) + ")",
       Number(o.width, 1, kMaxSide)},
      {'H', "height", "PX", "height of " + pictures + " (default: just tall enough for the text)",
       Number(o.height, 1, kMaxSide)},
      {0, "page-height", "PX",
       "height of " + FormatNames(true) + "'s pages (default A4 at the dpi: " +
           std::to_string(A4PageHeight(defaults.dpi)) + " at " + std::to_string(defaults.dpi) + ")",
       Number(o.pageHeight, 1, kMaxSide)},
      {0, "dpi", "N", "resolution (default " + std::to_string(defaults.dpi) + ")",
       Number(o.dpi, 1, kMaxDpi)},
      {0, "margin", "PX",
       "margin on every side, of every page (default " + std::to_string(defaults.margin) + ")",
       Number(o.margin, 0, kMaxSide)},
      {0, "background", "COLOR",
       "a colour name or exactly #RRGGBB (default the dialog face, " +
           HexColour(defaults.background) + ")",
       [&o](const std::string&, const std::string& v) { o.background = ParseColour(v); }},
      {0, "hover", "N", "draw link piece N (from 0) hovered", Number(o.hover, 0, 1 << 30)},
      {0, "utf8", nullptr, "read FILE as UTF-8 (the default)", Set<UINT>(o.codePage, CP_UTF8)},
      {0, "cp1252", nullptr, "read FILE as Windows-1252", Set<UINT>(o.codePage, CP_WINDOWS_1252)},
      {'o', "output", "OUT",
       "write the picture to OUT, or to standard output for '-'; its extension picks the "
       "format: " +
           Extensions(", "),
       [&o](const std::string& typed, const std::string& v) {
         // CheckTogether reads an empty output as no -o at all, so an empty name has to be refused
         // here.
         if (v.empty()) throw UsageError{typed + ": needs a file name"};
         o.output = v;
       }},
      {0, "format", "FORMAT",
       FormatWords(", ") + ": the format where OUT's extension names none (needed for -o -)",
       [&p](const std::string& typed, const std::string& v) {
         // The word is looked up like an extension, so "PDF" works as well as "pdf", but ".pdf"
         // does not. It is only noted here; OutputFormatOf weighs it against -o's extension.
         const OutputFormat* row = FormatOfExtension(v);
         if (!row) throw UsageError{typed + ": not " + FormatWords(" or ") + ": '" + v + "'"};
         p.named = row->format;
       }},
      {0, "links", nullptr, "print each link piece: index, target, left, top, right, bottom",
       Set(o.links, true)},
      {'h', "help", nullptr, "print this help", Set(o.help, true), true},
      {0, "version", nullptr, "print the version", Set(o.version, true), true},
  };
}

Options Parse(const std::vector<std::string>& args) {
  Parsing parsing;
  // The table is a temporary whose callbacks refer to parsing, which is declared first and so is
  // still alive while they run.
  const std::vector<std::string> operands = cli::ParseArguments(OptionTable(parsing), args);
  Options& options = parsing.options;
  // Leaves before the joint checks, so "--help" alone is not refused for lacking an output. A bad
  // option ahead of it still throws, as arguments are read in order.
  if (options.help || options.version) return options;
  if (operands.size() > 1) throw UsageError{"more than one input file: '" + operands[1] + "'"};
  // Without an operand the input keeps its initial value.
  if (!operands.empty()) options.input = operands[0];
  CheckTogether(parsing);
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
    // Hands back fresh Options, so values read before the error are not passed on. Other
    // exceptions, such as std::bad_alloc, go through to the caller.
    return ParsedOptions{Options(), error.message};
  }
}

std::string Usage() {
  // Gives the table's callbacks something to refer to; OptionHelp does not call them.
  Parsing unused;
  // The synopsis must stay on the first line, because PrintUsageError prints the usage text up to
  // its first newline.
  return "Usage: tessello-render [OPTION]... [FILE]\n"
         "Renders markup from FILE (or standard input when FILE is '-' or missing).\n"
         "\n" +
         cli::OptionHelp(OptionTable(unused)) + "\n" + Capitalised(FormatNames(false)) +
         " is at most " + std::to_string(kMaxSide) +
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
