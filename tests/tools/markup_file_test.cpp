/*
 * Checks how a markup source is named in messages, how the line ends of a file turn into line
 * breaks, and that a failed read sets errno and leaves the caller's string alone.
 */
#include "tools/markup_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace {

TEST(MarkupSourceName, StandardInputByNameAFileQuoted) {
  EXPECT_EQ(MarkupSourceName("-"), "standard input");
  EXPECT_EQ(MarkupSourceName("in.html"), "'in.html'");
  EXPECT_EQ(MarkupSourceName("./-"), "'./-'");
}

// One line end at the very end is dropped, the others become \r\n, and a \r without \n stays as it
// is: "a\n\n" gives "a\r\n".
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

// An unreadable file must never pass as an empty one.
TEST(ReadMarkupFile, FailsWithTheCauseOnWhatCannotBeRead) {
  std::string markup = "kept";
  errno = 0;
  EXPECT_FALSE(ReadMarkupFile(testing::TempDir(), markup));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(ReadMarkupFile("/nonexistent-dir/x.html", markup));
  EXPECT_EQ(errno, ENOENT);

  // Closing descriptor 0 makes reading "-" fail, so a duplicate keeps the real standard input for
  // whatever runs later in this process.
  const int saved = dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  close(STDIN_FILENO);
  errno = 0;
  const bool read = ReadMarkupFile("-", markup);
  // Taken before dup2 and close, which may overwrite errno.
  const int error = errno;
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_FALSE(read);
  EXPECT_EQ(error, EBADF);
  EXPECT_EQ(markup, "kept");
}

}  // namespace
