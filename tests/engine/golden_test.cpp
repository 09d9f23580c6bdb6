// Layout goldens: every NAME.html in the golden folder is laid out on the
// fixed surface as the control lays out its client area, and the dump of the
// placed runs must equal NAME.dump. TESSELLO_UPDATE_GOLDENS=1 rewrites the
// dumps instead; a differing dump fails with a unified diff.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/painter.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/run_dump.h"
#include "tools/markup_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = TESSELLO_GOLDEN_DIR;
// The control's margin between its client edge and the layout rectangle.
const int kMargin = 5;

bool Updating() {
  const char* setting = std::getenv("TESSELLO_UPDATE_GOLDENS");
  return setting && std::strcmp(setting, "1") == 0;
}

std::vector<std::string> GoldenNames(const char* extension) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kGoldenDir, error)) {
    if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadFile(const fs::path& path, std::string& contents) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream buffer;
  buffer << file.rdbuf();
  contents = buffer.str();
  return !file.bad();
}

bool WriteFile(const fs::path& path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  return static_cast<bool>(file.flush());
}

// The first line of a golden: "<!-- WIDTHxHEIGHT [hover=X,Y] ... -->", the
// client size and, if given, the point whose link is then hovered.
struct Header {
  int width = 0, height = 0;
  bool hover = false;
  POINT point{};
};

bool ParseHeader(const std::string& line, Header& header) {
  if (std::sscanf(line.c_str(), "<!-- %dx%d", &header.width, &header.height) != 2) return false;
  const size_t hover = line.find(" hover=");
  if (hover != std::string::npos) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str() + hover, " hover=%d,%d", &x, &y) != 2) return false;
    header.hover = true;
    header.point = POINT{x, y};
  }
  return line.find("-->") != std::string::npos;
}

// The dump of one golden's source: a header line with the rectangle and the
// layout's result, then every placed run with its style. The rest of the
// file after the header line is read as the command-line programs read a
// markup file, so each of its line ends is a CR LF break.
bool DumpGolden(const std::string& source, std::string& dump, std::string& error) {
  const size_t lineEnd = source.find('\n');
  Header header;
  if (lineEnd == std::string::npos || !ParseHeader(source.substr(0, lineEnd), header)) {
    error = "the first line must be <!-- WIDTHxHEIGHT [hover=X,Y] ... -->";
    return false;
  }
  const std::string markup = LinesToBreaks(source.substr(lineEnd + 1));

  FixedSurface surface(header.width, header.height);
  CDC dc(&surface);
  const RECT rect{kMargin, kMargin, header.width - kMargin, header.height - kMargin};
  CMarkupPainter painter;
  const int bottom = painter.Layout(&dc, CString(markup), CTextStyle(), rect, 0);

  std::ostringstream out;
  out << "# " << header.width << "x" << header.height << " client, laid out in [" << rect.left
      << "," << rect.top << "," << rect.right << "," << rect.bottom << "], bottom " << bottom;
  if (header.hover) {
    CTextRun* hot = nullptr;
    if (!painter.HitTest(header.point, hot)) hot = nullptr;  // a miss leaves the last link in `hot`
    RECT changed{};
    painter.UpdateHover(hot, changed);
    out << ", hover at " << header.point.x << "," << header.point.y;
  }
  out << "\n" << DumpRuns(painter.m_arrRuns, RunDumpFields::LayoutAndStyle);
  dump = out.str();
  return true;
}

// `diff -u` of the golden against the actual dump, which goes to a temp file for the while.
std::string UnifiedDiff(const fs::path& golden, const std::string& actual) {
  const fs::path actualPath = fs::temp_directory_path() /
                              (golden.filename().string() + ".actual." + std::to_string(getpid()));
  if (!WriteFile(actualPath, actual)) return "(cannot write " + actualPath.string() + ")";
  const std::string command = "diff -u --label '" + golden.string() + "' --label actual '" +
                              golden.string() + "' '" + actualPath.string() + "'";
  std::string diff;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) diff.append(buffer, count);
    pclose(pipe);
  }
  fs::remove(actualPath);
  return diff.empty() ? "(no diff output; actual dump:)\n" + actual : diff;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, LayoutMatchesItsDump) {
  const fs::path html = kGoldenDir / (GetParam() + ".html");
  const fs::path golden = kGoldenDir / (GetParam() + ".dump");
  std::string source, actual, error;
  ASSERT_TRUE(ReadFile(html, source)) << html;
  ASSERT_TRUE(DumpGolden(source, actual, error)) << html << ": " << error;

  std::string expected;
  const bool haveGolden = ReadFile(golden, expected);
  if (Updating()) {
    if (!haveGolden || expected != actual) {
      ASSERT_TRUE(WriteFile(golden, actual)) << golden;
      std::printf("rewrote %s\n", golden.string().c_str());
    }
    return;
  }
  ASSERT_TRUE(haveGolden) << golden << " is missing; TESSELLO_UPDATE_GOLDENS=1 writes it";
  if (expected != actual) {
    ADD_FAILURE() << "the layout of " << html << " differs from its dump"
                  << " (TESSELLO_UPDATE_GOLDENS=1 rewrites it):\n"
                  << UnifiedDiff(golden, actual);
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, Golden, ::testing::ValuesIn(GoldenNames(".html")), TestName);

// A dump without its markup would never be compared again.
TEST(GoldenFolder, EveryDumpHasItsMarkup) {
  const std::vector<std::string> html = GoldenNames(".html");
  ASSERT_FALSE(html.empty()) << "no goldens in " << kGoldenDir;
  for (const std::string& name : GoldenNames(".dump")) {
    EXPECT_TRUE(std::binary_search(html.begin(), html.end(), name))
        << name << ".dump has no " << name << ".html";
  }
}

TEST(GoldenDiff, ShowsTheChangedLinesInUnifiedForm) {
  const fs::path golden = fs::temp_directory_path() / ("golden." + std::to_string(getpid()));
  ASSERT_TRUE(WriteFile(golden, "# header\n0 [5,5,29,21] 13 'same'\n1 [5,22,29,38] 13 'old'\n"));
  const std::string diff =
      UnifiedDiff(golden, "# header\n0 [5,5,29,21] 13 'same'\n1 [5,22,35,38] 13 'new'\n");
  fs::remove(golden);
  EXPECT_NE(diff.find("@@ -1,3 +1,3 @@"), std::string::npos) << diff;
  EXPECT_NE(diff.find("\n-1 [5,22,29,38] 13 'old'\n+1 [5,22,35,38] 13 'new'\n"), std::string::npos)
      << diff;
  EXPECT_NE(diff.find("\n 0 [5,5,29,21] 13 'same'\n"), std::string::npos) << diff;
}

TEST(GoldenHeader, GivesTheClientSizeAndTheHoverPoint) {
  struct Case {
    const char* line;
    bool ok;
    int width, height;
    bool hover;
    int x, y;
  } cases[] = {
      {"<!-- 240x100 -->", true, 240, 100, false, 0, 0},
      {"<!-- 240x100 hover=12,34: one piece of a link -->", true, 240, 100, true, 12, 34},
      {"<!-- 240x100 hover=12 -->", false, 0, 0, false, 0, 0},
      {"<!-- 240 -->", false, 0, 0, false, 0, 0},
      {"<!-- 240x100", false, 0, 0, false, 0, 0},
      {"<b>text</b>", false, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    Header header;
    ASSERT_EQ(ParseHeader(c.line, header), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(header.width, c.width) << c.line;
    EXPECT_EQ(header.height, c.height) << c.line;
    EXPECT_EQ(header.hover, c.hover) << c.line;
    EXPECT_EQ(header.point.x, c.x) << c.line;
    EXPECT_EQ(header.point.y, c.y) << c.line;
  }
}

}  // namespace
