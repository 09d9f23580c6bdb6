/*
 * Checks UTF-8 decoding, repair and encoding first, then the text helpers whose results depend on
 * the process code page. The code page is process-wide state, so tests that need UTF-8 hold a
 * CodePageScope, and checks placed before the scope run under Windows-1252. Several tests use the
 * same bytes on both sides of that switch to show how offsets, conversions and drawn characters
 * change.
 */
#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/code_page.h"
#include "platform/draw/cp1252.h"
#include "platform/draw/text_codec.h"
#include "tests/support/code_page_scope.h"

namespace {

const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

struct SanitizeCase {
  const char* name;
  std::string input;
  std::string shown;  // what the desktop gets
  int invalid;        // U+FFFD put in
};

// One U+FFFD for each maximal subpart of an ill-formed sequence: a lead byte
// with the continuation bytes that may follow it, up to the first that may not.
TEST(Utf8, EachMaximalInvalidSubpartBecomesOneReplacement) {
  // A lead byte limits which second byte may follow. E0 needs A0 to BF, so in E0 80 AF nothing
  // joins and three replacements result, whereas E4 B8 cut short is a valid start and gives one.
  // In the mixed case F1 80 80, E1 80 and C2 give one each, then three stray bytes bring the count
  // to 6. Literals are split after an escape where the next letter would otherwise be read as
  // another hex digit.
  const SanitizeCase cases[] = {
      {"empty", "", "", 0},
      {"ascii", "abc", "abc", 0},
      {"two bytes", "caf\xC3\xA9", "caf\xC3\xA9", 0},
      {"three bytes", "\xE4\xB8\xAD", "\xE4\xB8\xAD", 0},
      {"four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0},
      {"highest", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", 0},
      {"stray continuation",
       "a\x80"
       "b",
       "a" + kR + "b", 1},
      {"two stray continuations", "\x80\xBF", kR + kR, 2},
      {"overlong two bytes", "\xC0\xAF", kR + kR, 2},
      {"overlong C1", "\xC1\xBF", kR + kR, 2},
      {"overlong three bytes", "\xE0\x80\xAF", kR + kR + kR, 3},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", kR + kR + kR + kR, 4},
      {"surrogate", "\xED\xA0\x80", kR + kR + kR, 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", kR + kR + kR + kR, 4},
      {"F5 and up", "\xF5\xFE\xFF", kR + kR + kR, 3},
      {"cut at the end", "a\xE4\xB8", "a" + kR, 1},
      {"cut before ASCII",
       "\xE4\xB8"
       "A",
       kR + "A", 1},
      {"four bytes cut", "\xF0\x9F\x98 ", kR + " ", 1},
      {"lead after lead", "\xC3\xC3\xA9", kR + "\xC3\xA9", 1},
      // The example of Unicode's chapter on conformance.
      {"mixed",
       "a\xF1\x80\x80\xE1\x80\xC2"
       "b\x80"
       "c\x80\xBF"
       "d",
       "a" + kR + kR + kR + "b" + kR + "c" + kR + kR + "d", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::Sanitize(c.input), c.shown) << c.name;
    EXPECT_EQ(utf8::CountInvalid(c.input), c.invalid) << c.name;
  }
}

TEST(Utf8, DecodeGivesCodePointsAndLengths) {
  // One character of each length from one to four bytes, then a three-byte sequence missing its
  // last byte.
  const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xE4\xB8";
  struct Step {
    char32_t code;
    int length;
    bool valid;
  };
  const Step steps[] = {{0x41, 1, true},
                        {0xE9, 2, true},
                        {0x4E2D, 3, true},
                        {0x1F600, 4, true},
                        {utf8::kReplacement, 2, false}};
  size_t at = 0;
  for (const Step& step : steps) {
    const utf8::Decoded decoded = utf8::Decode(text.data(), text.size(), at);
    EXPECT_EQ(decoded.code, step.code) << at;
    EXPECT_EQ(decoded.length, step.length) << at;
    EXPECT_EQ(decoded.valid, step.valid) << at;
    // Advancing by the decoded length is how callers walk a string, so an invalid subpart must
    // report the bytes it covers, here 2, and not the size of its replacement.
    at += static_cast<size_t>(decoded.length);
  }
  EXPECT_EQ(at, text.size());
  // At the end of the text the length is 0, so a loop that only adds lengths would not move on.
  EXPECT_EQ(utf8::Decode(text.data(), text.size(), text.size()).length, 0);
}

// A surrogate and a value past U+10FFFF have no UTF-8 form, so both are written as U+FFFD.
TEST(Utf8, AppendWritesEveryLengthAndReplacesWhatIsNoCharacter) {
  const struct {
    char32_t code;
    std::string bytes;
  } cases[] = {
      {0x24, "$"},  {0xA2, "\xC2\xA2"}, {0x20AC, "\xE2\x82\xAC"}, {0x10348, "\xF0\x90\x8D\x88"},
      {0xD800, kR}, {0x110000, kR}};
  for (const auto& c : cases) {
    std::string out;
    utf8::Append(out, c.code);
    EXPECT_EQ(out, c.bytes) << std::hex << c.code;
  }
}

TEST(Utf8, HasNonAsciiLooksAtEveryByte) {
  // Forty bytes are long enough to reach both block-wise and leftover handling, whichever way the
  // scan is done.
  std::string text(40, 'a');
  EXPECT_FALSE(utf8::HasNonAscii(text.data(), text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    std::string marked = text;
    marked[i] = '\x80';
    EXPECT_TRUE(utf8::HasNonAscii(marked.data(), marked.size())) << i;
    // With length i the marked byte lies just past the end, so this catches a scan that reads too
    // far.
    EXPECT_FALSE(utf8::HasNonAscii(marked.data(), i)) << i;
  }
}

TEST(CodePage, Windows1252UntilAProgramSetsUtf8) {
  EXPECT_EQ(GetACP(), CP_WINDOWS_1252);
  {
    CodePageScope utf8(CP_UTF8);
    EXPECT_EQ(GetACP(), CP_UTF8);
    EXPECT_TRUE(IsUtf8CodePage());
    EXPECT_TRUE(SetProcessCodePage(CP_ACP));  // leaves it as it is
    EXPECT_EQ(GetACP(), CP_UTF8);
    // An unsupported page is refused and the current setting stays in force.
    EXPECT_FALSE(SetProcessCodePage(437));
    EXPECT_EQ(GetACP(), CP_UTF8);
  }
  // Leaving the scope has put the earlier code page back, which later tests rely on.
  EXPECT_EQ(GetACP(), CP_WINDOWS_1252);
}

// Offsets for the desktop count what it shows: code points, an invalid
// subpart being one U+FFFD.
TEST(CodePage, CharacterOffsetsFollowTheCodePage) {
  const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xE4\xB8z";  // a é 中 (cut) z
  // Under Windows-1252 each byte is a character, so offsets and indexes are equal.
  EXPECT_EQ(TextCharCount(text), 9);
  EXPECT_EQ(TextCharIndex(text, 3), 3);
  EXPECT_EQ(TextByteOffset(text, 4), 4);
  CodePageScope utf8(CP_UTF8);
  EXPECT_EQ(TextCharCount(text), 5);
  // Converting turns the two-byte cut sequence into a three-byte U+FFFD, but it remains one
  // character, so the counts agree.
  EXPECT_EQ(TextCharCount(text), TextCharCount(TextToUtf8(text)));
  // Start of each of the five characters, followed by the end of the text. The cut sequence takes
  // bytes 6 and 7, which puts z at 8.
  const int bytes[] = {0, 1, 3, 6, 8, 9};
  for (int index = 0; index < 6; ++index) {
    EXPECT_EQ(TextByteOffset(text, index), bytes[index]) << index;
    EXPECT_EQ(TextCharIndex(text, bytes[index]), index) << index;
  }
  // Out-of-range values are clamped to the nearest end of the text.
  EXPECT_EQ(TextByteOffset(text, 99), 9);
  EXPECT_EQ(TextByteOffset(text, -1), 0);
  EXPECT_EQ(TextCharIndex(text, 2), 2);  // inside é: é begins in front of it
  EXPECT_EQ(TextCharIndex(text, 99), 5);
}

TEST(TextCodec, ConversionsFollowTheCodePage) {
  const std::string utf8 = "caf\xC3\xA9 \xE4\xB8\xAD";
  // The ideograph has no Windows-1252 form and becomes a question mark; in the other direction,
  // the unassigned byte 81 becomes U+FFFD.
  EXPECT_EQ(TextFromUtf8(utf8), "caf\xE9 ?");
  EXPECT_EQ(TextToUtf8("caf\xE9\x81"), "caf\xC3\xA9" + kR);
  EXPECT_EQ(ToDesktopText("a\r\nb"), "a\nb");
  CodePageScope scope(CP_UTF8);
  EXPECT_EQ(TextFromUtf8(utf8), utf8);
  EXPECT_EQ(TextToUtf8(utf8), utf8);
  // E9 is a letter in Windows-1252 but a three-byte lead in UTF-8, so alone at the end it is
  // invalid.
  EXPECT_EQ(TextToUtf8("caf\xE9"), "caf" + kR);
  // Line ends are converted under UTF-8 as well: LF becomes CR LF coming from the desktop and the
  // reverse going to it.
  EXPECT_EQ(FromDesktopText("\xD0\x96\n"), "\xD0\x96\r\n");
  EXPECT_EQ(ToDesktopText("\xD0\x96\r\n\xFF"), "\xD0\x96\n" + kR);
}

TEST(TextCodec, CharactersForDrawingFollowTheCodePage) {
  // Five characters in Windows-1252, but in UTF-8 a cut sequence of two bytes followed by one
  // whole ideograph.
  const std::string text = "\xE9\x81\xE4\xB8\xAD";
  const TextChar cp1252Chars[] = {{0xE9, 1}, {cp1252::kNone, 1}, {0xE4, 1}, {0xB8, 1}, {0xAD, 1}};
  for (int at = 0; at < 5; ++at) {
    const TextChar got = TextCharAt(text.data(), 5, at);
    EXPECT_EQ(got.code, cp1252Chars[at].code) << at;
    EXPECT_EQ(got.length, 1) << at;
  }
  CodePageScope scope(CP_UTF8);
  const TextChar first = TextCharAt(text.data(), 5, 0);  // E9 81 lacks its last byte
  EXPECT_EQ(first.code, 0xFFFD);
  EXPECT_EQ(first.length, 2);
  // Reading resumes at offset 2, the first offset plus its length, and E4 is still intact as a
  // lead byte.
  const TextChar ideograph = TextCharAt(text.data(), 5, 2);
  EXPECT_EQ(ideograph.code, 0x4E2D);
  EXPECT_EQ(ideograph.length, 3);
}

}  // namespace
