#include "tools/markup_file.h"

#include <gtest/gtest.h>

namespace {

TEST(LinesToBreaks, FileLineEndsBecomeLineBreaks) {
  struct Case {
    const char* file;
    const char* markup;
  } cases[] = {
      {"", ""},
      {"one line", "one line"},
      {"one line\n", "one line"},
      {"one line\r\n", "one line"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb\n", "a\r\nb"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"a\n\n", "a\r\n"},
      {"\n", ""},
      {"lone\rcarriage return", "lone\rcarriage return"},
      {"a\r\r\nb", "a\r\r\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinesToBreaks(c.file), c.markup) << c.file;
}

}  // namespace
