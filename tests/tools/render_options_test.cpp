/*
 * Feeds argument lists, without a program name, to ParseOptions and checks both halves of its
 * result, the error text and the options. Most tests walk a table of argument lists, where an
 * empty error means the list was accepted. Many lists carry --links because a command line that
 * asks for no output is itself an error, which would hide the one under test. HelpOptions reads
 * the text of Usage back into a list, so the help and the parser are checked against each other.
 */
#include "tools/render_options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/draw/gdi_values.h"

namespace {

using render::Format;
using render::ParseOptions;

// Names match in any letter case but must fit whole, so " navy" fails. After the # exactly six hex
// digits are wanted: "#+1-2+3", "#0x1234" and "#12 345" all have six characters there, so a check
// of the length alone, or a number reader that takes signs, prefixes and blanks, would let them
// through.
TEST(RenderOptions, BackgroundTakesTableNamesAndSixDigitsOnly) {
  const struct {
    const char* text;
    COLORREF colour;  // CLR_INVALID: refused
  } cases[] = {
      {"navy", RGB(0, 0, 128)},    {"NaVy", RGB(0, 0, 128)},
      {"#000080", RGB(0, 0, 128)}, {"#aBcDeF", RGB(0xAB, 0xCD, 0xEF)},
      {"#F00", CLR_INVALID},       {"#12345", CLR_INVALID},
      {"#1234567", CLR_INVALID},   {"#+1-2+3", CLR_INVALID},
      {"#0x1234", CLR_INVALID},    {"#12 345", CLR_INVALID},
      {"123456", CLR_INVALID},     {"notacolour", CLR_INVALID},
      {" navy", CLR_INVALID},      {"", CLR_INVALID},
      {"#GGHHII", CLR_INVALID},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions({"--background", c.text, "--links"});
    if (c.colour == CLR_INVALID) {
      // A refusal has to show the user the accepted form; the rest of the wording is left open.
      EXPECT_NE(parsed.error.find("#RRGGBB"), std::string::npos) << c.text << ": " << parsed.error;
    } else {
      EXPECT_EQ(parsed.error, "") << c.text;
      EXPECT_EQ(parsed.options.background, c.colour) << c.text;
    }
  }
}

// The lower bound differs by option: --width starts at 1, while --margin and --hover take 0.
// Signs, blanks and units are refused even where the digits are in range, leading zeros are
// allowed as in "007", and 99999999999, too big for 32 bits, must come out as an error as well.
TEST(RenderOptions, NumbersAreDigitsWithinTheirRange) {
  const struct {
    const char* option;
    const char* text;
    bool accepted;
  } cases[] = {
      {"--width", "1", true},    {"--width", "32767", true},        {"--width", "32768", false},
      {"--width", "0", false},   {"--width", "+5", false},          {"--width", " 5", false},
      {"--width", "5 ", false},  {"--width", "-5", false},          {"--width", "5px", false},
      {"--width", "", false},    {"--width", "99999999999", false}, {"--dpi", "10000", true},
      {"--dpi", "10001", false}, {"--margin", "0", true},           {"--hover", "0", true},
      {"--height", "007", true},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions({c.option, c.text, "--links"});
    EXPECT_EQ(parsed.error.empty(), c.accepted)
        << c.option << " '" << c.text << "': " << parsed.error;
  }
}

TEST(RenderOptions, PdfPagesDefaultToA4AtTheDpi) {
  const struct {
    const char* dpi;
    int pageHeight;
  } cases[] = {{"96", 1123}, {"72", 842}, {"300", 3508}, {"10000", 32767}};
  for (const auto& c : cases) {
    const auto parsed = ParseOptions({"--dpi", c.dpi, "-o", "x.pdf"});
    ASSERT_EQ(parsed.error, "") << c.dpi;
    EXPECT_EQ(parsed.options.format, Format::Pdf);
    EXPECT_EQ(parsed.options.pageHeight, c.pageHeight) << c.dpi;
  }
  // A height that was given wins over the A4 default.
  EXPECT_EQ(ParseOptions({"--page-height", "500", "-o", "x.PDF"}).options.pageHeight, 500);
}

TEST(RenderOptions, OutputFormatAndWhatAppliesToIt) {
  EXPECT_EQ(ParseOptions({"-o", "a.Svg"}).options.format, Format::Svg);
  EXPECT_EQ(ParseOptions({"-o", "a.png", "in.html"}).options.input, "in.html");
  // Listing links draws no picture, so no format is set.
  EXPECT_EQ(ParseOptions({"--links"}).options.format, Format::None);
  const struct {
    std::vector<std::string> args;
    // A piece of the message that is enough to tell one refusal from another. In the last row "--"
    // turns "--links" into an input name, which leaves the command line without an output.
    const char* word;
  } refused[] = {
      {{"--height", "10", "-o", "a.pdf"}, "--page-height"},
      {{"--page-height", "10", "-o", "a.png"}, "PDF only"},
      {{"--page-height", "10", "--links"}, "PDF only"},
      {{"-o", "a.gif"}, "unknown output format"},
      {{"-o", ""}, "needs a file name"},
      {{"in.html"}, "no output"},
      {{"-o", "a.png", "one", "two"}, "more than one input"},
      {{"-o"}, "needs a value"},
      {{"-o", "-"}, "standard output needs --format png, svg or pdf"},
      {{"-o", "a.png", "--format", "svg"}, "--format svg differs from the extension of 'a.png'"},
      {{"-o", "a.PDF", "--format=png"}, "(a PDF)"},
      {{"-o", "a", "--format", "gif"}, "--format: not png, svg or pdf: 'gif'"},
      {{"-o", "a", "--format"}, "--format: needs a value"},
      {{"--format", "png", "--links"}, "--format applies to -o"},
      {{"-o", "-", "--format", "png", "--links"}, "both write standard output"},
      {{"--", "--links"}, "no output"},
  };
  for (const auto& c : refused) {
    EXPECT_NE(ParseOptions(c.args).error.find(c.word), std::string::npos) << c.word;
  }
}

// What counts is the text after the last dot of the last path component: "d.pdf/e.png" is a PNG,
// while "folder.svg/x" has no extension at all. A trailing blank belongs to the extension, so
// "a.pdf " is refused.
TEST(RenderOptions, TheExtensionPicksTheFormatInAnyCase) {
  const struct {
    const char* path;
    Format format;  // None: refused
  } cases[] = {
      {"a.png", Format::Png},   {"A.PNG", Format::Png},       {"b.sVg", Format::Svg},
      {"c.pdf", Format::Pdf},   {"d.pdf/e.png", Format::Png}, {"a.png.gif", Format::None},
      {"png", Format::None},    {"a.", Format::None},         {"folder.svg/x", Format::None},
      {"a.pdf ", Format::None},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions({"-o", c.path});
    if (c.format == Format::None) {
      // The one message that lists the formats, made from their table.
      EXPECT_EQ(parsed.error, std::string("unknown output format of '") + c.path +
                                  "' (use .png, .svg or .pdf, or --format)");
    } else {
      EXPECT_EQ(parsed.error, "") << c.path;
      EXPECT_EQ(parsed.options.format, c.format) << c.path;
    }
  }
}

TEST(RenderOptions, ValuesTakeEveryConventionalForm) {
  const struct {
    std::vector<std::string> args;
    // 400 is the width when none is given.
    int width;
    // "-" stands for standard input, both when it is typed and when no input is named.
    const char* input;
  } cases[] = {
      {{"--width", "300", "--links"}, 300, "-"},
      {{"--width=300", "--links"}, 300, "-"},
      {{"-w", "300", "--links"}, 300, "-"},
      {{"-w300", "--links"}, 300, "-"},
      {{"--wid=300", "--links"}, 300, "-"},  // an abbreviation that names one option
      {{"in.html", "--links", "-w", "7"}, 7, "in.html"},
      {{"--links", "--", "-w"}, 400, "-w"},  // "--" ends the options
      {{"--links", "--", "--width=5"}, 400, "--width=5"},
      {{"--links", "-"}, 400, "-"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions(c.args);
    ASSERT_EQ(parsed.error, "") << c.args[0];
    EXPECT_EQ(parsed.options.width, c.width) << c.args[0];
    EXPECT_EQ(parsed.options.input, c.input) << c.args[0];
  }
  // Letter case matters in short options: -H is the height, -h asks for help.
  EXPECT_EQ(ParseOptions({"-H", "50", "--links"}).options.height, 50);
  EXPECT_EQ(ParseOptions({"--height=50", "--links"}).options.height, 50);
}

// --format decides where the name says nothing, as with "-" or "picture". It may also repeat what
// the extension says; a conflict arises only when the extension names a different known format.
TEST(RenderOptions, OutputToAFileOrStandardOutputInTheFormatAsked) {
  const struct {
    std::vector<std::string> args;
    Format format;
  } cases[] = {
      {{"--output=a.svg"}, Format::Svg},
      {{"-o", "-", "--format", "pdf"}, Format::Pdf},
      {{"--format=SVG", "-o-"}, Format::Svg},
      {{"-o", "picture", "--format", "png"}, Format::Png},
      {{"-o", "a.gif", "--format", "png"}, Format::Png},  // .gif names no format of ours
      {{"-o", "a.png", "--format", "png"}, Format::Png},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions(c.args);
    ASSERT_EQ(parsed.error, "") << c.args[0] << " " << c.args[1];
    EXPECT_EQ(parsed.options.format, c.format) << c.args[0] << " " << c.args[1];
  }
  EXPECT_EQ(ParseOptions({"-o", "-", "--format", "pdf"}).options.output, "-");
}

// Both switches set the same field, so their order decides and giving both is no error.
TEST(RenderOptions, InputIsUtf8UnlessAskedForWindows1252) {
  const struct {
    std::vector<std::string> args;
    UINT codePage;
  } cases[] = {
      {{"--links"}, CP_UTF8},
      {{"--links", "--cp1252"}, CP_WINDOWS_1252},
      {{"--utf8", "--links"}, CP_UTF8},
      {{"--utf8", "--cp1252", "--links"}, CP_WINDOWS_1252},  // the last one says
      {{"--cp1252", "--utf8", "--links"}, CP_UTF8},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions(c.args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.codePage, c.codePage) << c.args[0];
  }
}

// Here the whole message is compared, not a piece of it. "-wx" is reported as -w with the value
// 'x', because the rest of a short option's word is its value. "--h" begins three long names, so
// the message lists all three.
TEST(RenderOptions, BadOptionsAreNamedAsTyped) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--frobnicate", "--links"}, "unknown option '--frobnicate'"},
      {{"-x", "--links"}, "unknown option '-x'"},
      {{"--links", "-wx"}, "-w: not a whole number from 1 to 32767: 'x'"},
      {{"--links=yes"}, "--links: takes no value"},
      {{"--h", "--links"}, "ambiguous option '--h': --height, --hover, --help"},
      {{"--links", "-w"}, "-w: needs a value"},
      {{"--links", "--width"}, "--width: needs a value"},
      {{"--links", "--width="}, "--width: not a whole number from 1 to 32767: ''"},
      {{"--links", "one", "two"}, "more than one input file: 'two'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseOptions(c.args).error, c.error) << c.args[0];
}

// An option line of --help: "  -w, --width=PX  help" or "      --dpi=N  help".
struct HelpOption {
  std::string shortName;  // "-w", or empty
  std::string longName;   // "--width"
  // True where the help shows a placeholder in capitals after the equals sign, as in --width=PX.
  bool takesValue;
};

// Picks the option lines out of the help by their fixed columns and skips all other text, so a
// change in the layout of Usage has to be followed here.
std::vector<HelpOption> HelpOptions() {
  std::vector<HelpOption> options;
  std::istringstream lines(render::Usage());
  for (std::string line; std::getline(lines, line);) {
    // The short form has its dash in column 2, its letter in column 3 and ", " in columns 4 and 5.
    const bool withShort = line.compare(0, 3, "  -") == 0 && line.compare(4, 2, ", ") == 0;
    if (!withShort && line.compare(0, 8, "      --") != 0) continue;
    // Both line shapes start the long name in column 6, and reading one word stops at the blank
    // before the help text.
    std::istringstream words(line.substr(6));
    std::string name;
    words >> name;
    // Without an equals sign this is npos, and substr(0, npos) below then keeps the whole name.
    const size_t equals = name.find('=');
    options.push_back(HelpOption{
        withShort ? line.substr(2, 2) : "", name.substr(0, equals),
        equals != std::string::npos && std::isupper(static_cast<unsigned char>(name[equals + 1]))});
  }
  return options;
}

TEST(RenderOptions, HelpListsOptionsTheParserKnowsWithTheirValues) {
  const auto options = HelpOptions();
  // An empty or shortened list would let the loop pass without testing much, so the count is
  // fixed; an option added to the help has to be counted here too.
  ASSERT_EQ(options.size(), 14u);
  for (const auto& option : options) {
    for (const std::string& name : {option.longName, option.shortName}) {
      if (name.empty()) continue;
      // The option is passed alone. One that takes a value must then complain that it lacks it,
      // and one that takes none must not; other errors, such as the lack of an output, are
      // allowed.
      const std::string error = ParseOptions({name}).error;
      EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
      EXPECT_EQ(error.find("needs a value") != std::string::npos, option.takesValue)
          << name << ": " << error;
    }
  }
}

// Arguments are read from left to right and reading ends at --help or --version, so neither the
// unknown option nor the -o without a value behind them is reported. An error in front of them
// still counts.
TEST(RenderOptions, HelpAndVersionWinOverEverythingAfterThem) {
  const auto help = ParseOptions({"--width", "5", "--help", "--frobnicate"});
  EXPECT_EQ(help.error, "");
  EXPECT_TRUE(help.options.help);
  EXPECT_TRUE(ParseOptions({"-h", "-o"}).options.help);
  const auto version = ParseOptions({"--version", "--frobnicate", "-o", "-"});
  EXPECT_EQ(version.error, "");
  EXPECT_TRUE(version.options.version);
  EXPECT_NE(ParseOptions({"--frobnicate", "--help"}).error, "");  // only after them
  EXPECT_NE(render::Usage().find("Exit status"), std::string::npos);
}

}  // namespace
