// Splitting command lines by the Windows rules, and quoting that survives it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/shell/shell.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLineSplit, WindowsRules) {
  // Raw strings: what is written is exactly what the line holds.
  struct Case {
    const char* line;
    Args expected;
  } cases[] = {
      {R"(a b c)", {"a", "b", "c"}},
      {R"(p "a b" c)", {"p", "a b", "c"}},
      {R"(p a\\"b c" d)", {"p", R"(a\b c)", "d"}},  // 2n backslashes: n, and the quote groups
      {R"(p a\\\"b c)", {"p", R"(a\"b)", "c"}},     // 2n+1: n and a literal quote
      {R"(p a\b)", {"p", R"(a\b)"}},                // not before a quote: literal
      {R"(p a\\b\\)", {"p", R"(a\\b\\)"}},
      {R"(p "a""b")", {"p", "ab"}},  // each quote toggles grouping
      {R"(p "" x)", {"p", "", "x"}},
      {R"(p a"b c"d)", {"p", "ab cd"}},
      {R"(p "a b)", {"p", "a b"}},  // an open quote runs to the end
      {R"(p ")", {"p", ""}},
      {R"(p \")", {"p", "\""}},
      {"a b   ", {"a", "b"}},
      {"   a b", {"a", "b"}},
      {"a\tb\t\t c", {"a", "b", "c"}},
      {"p \"a\tb\"", {"p", "a\tb"}},
      {"p a\nb", {"p", "a\nb"}},  // only blanks and tabs separate
      {"", {}},
      {" \t ", {}},
      // The program: to its closing quote or the first blank, backslashes literal.
      {R"("C:\Program Files\x.exe" y)", {R"(C:\Program Files\x.exe)", "y"}},
      {R"("a\" b)", {R"(a\)", "b"}},
      {R"(a"b c)", {R"(a"b)", "c"}},
      {R"("prog"next arg)", {"prog", "next", "arg"}},
      {R"("" x)", {"", "x"}},
      {R"("open program)", {"open program"}},
      {R"(a\\"b c" d)", {R"(a\\"b)", "c d"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(command_line::Split(c.line), c.expected) << "line: " << c.line;
  }
}

TEST(CommandLineQuote, LeavesPlainArgumentsAlone) {
  // Registry commands stay readable: only what needs quoting is quoted.
  EXPECT_EQ(command_line::Quote("--new-window"), "--new-window");
  EXPECT_EQ(command_line::Quote(R"(a\b)"), R"(a\b)");
  EXPECT_EQ(command_line::Quote("a b"), R"("a b")");
  EXPECT_EQ(command_line::Quote(""), R"("")");
  EXPECT_EQ(command_line::Quote(R"(a\ b\)"), R"("a\ b\\")");
  EXPECT_EQ(command_line::Quote(R"(say "hi")"), R"("say \"hi\"")");
}

void ExpectRoundTrip(const std::string& x) {
  const std::string line = "prog " + command_line::Quote(x) + " " + command_line::Quote(x);
  EXPECT_EQ(command_line::Split(line), (Args{"prog", x, x})) << "argument: " << x;
}

TEST(CommandLineQuote, HostileArgumentsComeBackWhole) {
  const std::string hostile[] = {
      "",
      " ",
      "\t",
      "  a  b  ",
      "\"",
      "\"\"",
      "a\"b",
      "\\",
      "\\\\",
      "a\\",
      "a\\\\",
      "a b\\",
      "a\\\"b",
      "\\\"",
      "\\\\\"",
      "\"\\",
      "x\ny",
      "\n",
      "\r\n",
      "%1",
      "\"%1\"",
      "http://example.com/a b?c=\"d\"&e=f\\",
      "x; touch CANARY",
      "$(touch CANARY)",
      "`touch CANARY`",
      "-flag",
      std::string(10000, 'x') + " \"\\",
      std::string(10000, '\\'),
      std::string(5000, '"'),
      "\x80\xff\xe9 \xa0",
  };
  for (const std::string& x : hostile) ExpectRoundTrip(x);
}

TEST(CommandLineQuote, RandomByteStringsComeBackWhole) {
  std::mt19937 random(20240611);
  // Mostly the bytes the rules care about, so that runs of them are common.
  const std::string special = " \t\"\\\n%1a";
  for (int round = 0; round < 20000; ++round) {
    std::string x(random() % 24, '\0');
    for (char& ch : x) {
      ch =
          random() % 3 ? special[random() % special.size()] : static_cast<char>(1 + random() % 255);
    }
    ExpectRoundTrip(x);
    if (HasFailure()) return;  // one report is enough
  }
}

}  // namespace
