// The line ends between the engine's CR LF and the LF of files and the
// desktop, and the desktop conversion built on them.
#include "platform/core/line_ends.h"

#include <gtest/gtest.h>

#include "platform/draw/text_codec.h"

namespace {

struct Case {
  const char* in;
  const char* out;
};

TEST(LineEnds, ToCrLfMakesEveryLineEndOneCrLf) {
  const Case cases[] = {
      {"", ""},
      {"one line", "one line"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"\n", "\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\n\r\nb\n", "a\r\n\r\nb\r\n"},
      {"lone\rcarriage return", "lone\rcarriage return"},
      {"a\r\r\nb", "a\r\r\nb"},  // the CR before the pair is text
      {"\n\r", "\r\n\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToCrLf(c.in), c.out) << c.in;
}

TEST(LineEnds, ToLfMakesEveryCrLfOneLf) {
  const Case cases[] = {
      {"", ""},
      {"one line", "one line"},
      {"a\r\nb", "a\nb"},
      {"a\nb", "a\nb"},
      {"\r\n\r\n", "\n\n"},
      {"a\r\r\nb", "a\r\nb"},
      {"lone\rcarriage return\r", "lone\rcarriage return\r"},
      {"\n\r", "\n\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLf(c.in), c.out) << c.in;
}

TEST(LineEnds, IsCrLfAtSeesOnlyAWholePair) {
  const std::string text = "a\r\n\r";
  EXPECT_FALSE(IsCrLfAt(text, 0));
  EXPECT_TRUE(IsCrLfAt(text, 1));
  EXPECT_FALSE(IsCrLfAt(text, 2));
  EXPECT_FALSE(IsCrLfAt(text, 3));  // a CR at the end has no LF after it
  EXPECT_FALSE(IsCrLfAt(text, 4));
  EXPECT_FALSE(IsCrLfAt(std::string(), 0));
}

TEST(DesktopText, LineEndsAndCodePageBothWays) {
  EXPECT_EQ(ToDesktopText("caf\xE9\r\nline"), "caf\xC3\xA9\nline");
  EXPECT_EQ(FromDesktopText("caf\xC3\xA9\nline"), "caf\xE9\r\nline");
  // Text pasted from a file with CR LF ends gives one break per line end.
  EXPECT_EQ(FromDesktopText("one\r\ntwo\n"), "one\r\ntwo\r\n");
  EXPECT_EQ(FromDesktopText(nullptr), "");
  for (const char* ours : {"", "a\r\nb\r\n", "\r\n\r\n", "lone\rcarriage return", "\xE9\x80"}) {
    EXPECT_EQ(FromDesktopText(ToDesktopText(ours).c_str()), ours) << ours;
  }
}

}  // namespace
