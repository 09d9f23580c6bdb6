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
      EXPECT_NE(parsed.error.find("#RRGGBB"), std::string::npos) << c.text << ": " << parsed.error;
    } else {
      EXPECT_EQ(parsed.error, "") << c.text;
      EXPECT_EQ(parsed.options.background, c.colour) << c.text;
    }
  }
}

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
  EXPECT_EQ(ParseOptions({"--page-height", "500", "-o", "x.PDF"}).options.pageHeight, 500);
}

TEST(RenderOptions, OutputFormatAndWhatAppliesToIt) {
  EXPECT_EQ(ParseOptions({"-o", "a.Svg"}).options.format, Format::Svg);
  EXPECT_EQ(ParseOptions({"-o", "a.png", "in.html"}).options.input, "in.html");
  EXPECT_EQ(ParseOptions({"--links"}).options.format, Format::None);
  const struct {
    std::vector<std::string> args;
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
  };
  for (const auto& c : refused) {
    EXPECT_NE(ParseOptions(c.args).error.find(c.word), std::string::npos) << c.word;
  }
}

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
      EXPECT_EQ(parsed.error,
                std::string("unknown output format of '") + c.path + "' (use .png, .svg or .pdf)");
    } else {
      EXPECT_EQ(parsed.error, "") << c.path;
      EXPECT_EQ(parsed.options.format, c.format) << c.path;
    }
  }
}

// The options --help lists, each as its first word on a line of its own.
std::vector<std::pair<std::string, bool>> HelpOptions() {
  std::vector<std::pair<std::string, bool>> options;  // name, takes a value
  std::istringstream lines(render::Usage());
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 3, "  -") != 0) continue;
    std::istringstream words(line);
    std::string name, value;
    words >> name >> value;
    options.emplace_back(name,
                         !value.empty() && std::isupper(static_cast<unsigned char>(value[0])));
  }
  return options;
}

TEST(RenderOptions, HelpListsOptionsTheParserKnowsWithTheirValues) {
  const auto options = HelpOptions();
  ASSERT_EQ(options.size(), 11u);
  for (const auto& [name, takesValue] : options) {
    const std::string error = ParseOptions({name}).error;
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
    EXPECT_EQ(error.find("needs a value") != std::string::npos, takesValue)
        << name << ": " << error;
  }
}

TEST(RenderOptions, HelpWinsOverEverythingElse) {
  const auto parsed = ParseOptions({"--width", "5", "--help", "--frobnicate"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.help);
  EXPECT_NE(render::Usage().find("Exit status"), std::string::npos);
}

}  // namespace
