// The launcher's fallback command line, built without starting anything.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/launcher.h"
#include "platform/shell/shell.h"

namespace {

struct Built {
  bool ok;
  std::string line;
};

Built Build(const std::string& registered, const std::string& target) {
  char command[kLinkCommandBuffer];
  std::strcpy(command, registered.c_str());
  const bool ok = BuildLinkCommand(command, CString(target));
  return Built{ok, command};
}

TEST(BuildLinkCommand, CutsThePlaceholderAndAppendsTheTarget) {
  struct Case {
    const char* registered;
    const char* target;
    const char* line;
  } cases[] = {
      // The blank in front of the quoted placeholder stays: two blanks before the target.
      {"\"/usr/bin/browser\" \"%1\"", "www.example.com", "\"/usr/bin/browser\"  www.example.com"},
      {"browser \"%1\" --new-window", "x.org", "browser  x.org"},
      {"browser %1", "x.org", "browser  x.org"},
      {"browser --url=%1 --more", "x.org", "browser --url= x.org"},
      {"browser", "x.org", "browser x.org"},
      {"browser", "a b \"c\"", "browser \"a b \\\"c\\\"\""},
      // A quote left open by the cut is closed, or it would swallow the target.
      {"browser \"t%1\"", "a b", "browser \"t\" \"a b\""},
      {"\"/opt/My Browser/run", "x", "\"/opt/My Browser/run\" x"},
  };
  for (const Case& c : cases) {
    const Built built = Build(c.registered, c.target);
    EXPECT_TRUE(built.ok) << c.registered;
    EXPECT_EQ(built.line, c.line) << c.registered;
    EXPECT_EQ(command_line::Split(built.line).back(), c.target) << c.registered;
  }
}

TEST(BuildLinkCommand, HostileTargetsArriveAsOneArgument) {
  const std::vector<std::string> targets = {
      "x; touch canary",    "a | b",    "a && b", "$(touch canary)", "`touch canary`",
      "\"quoted\"",         "'single'", "%1",     "line\nbreak",     "back\\\\\"slash\\",
      "\xE9\xE8 non-ascii", "",         " ",      "tab\there",       "trailing\\\\"};
  for (const std::string& target : targets) {
    const Built built = Build("\"/usr/bin/browser\" \"%1\"", target);
    ASSERT_TRUE(built.ok) << target;
    const auto arguments = command_line::Split(built.line);
    ASSERT_EQ(arguments.size(), 2u) << built.line;
    EXPECT_EQ(arguments[0], "/usr/bin/browser");
    EXPECT_EQ(arguments[1], target);
  }
}

TEST(BuildLinkCommand, RefusesWhatDoesNotFitOrHasNoProgram) {
  EXPECT_FALSE(Build("", "www.example.com").ok);  // the target would be the program
  EXPECT_FALSE(Build("  %1", "www.example.com").ok);
  EXPECT_FALSE(Build("browser %1", std::string(600, 'x')).ok);
  const std::string longest(kLinkCommandBuffer - 1 - std::strlen("browser "), 'y');
  EXPECT_TRUE(Build("browser", longest).ok);         // ends exactly at the buffer's end
  EXPECT_FALSE(Build("browser", longest + "y").ok);  // one byte more does not fit
  // The line is zero-terminated: a target holding a NUL byte would end there.
  for (const std::string& target :
       {std::string("a\0b", 3), std::string("a b\0\"c", 6), std::string("\0", 1)}) {
    EXPECT_FALSE(Build("browser %1", target).ok) << target.size();
  }
}

}  // namespace
