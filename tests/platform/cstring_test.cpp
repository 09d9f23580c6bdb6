/*
 * Drives the string class, the byte-string helpers and the string array with arguments at and
 * beyond their limits: negative or oversized positions, null and empty text, self-assignment. Each
 * test builds its own objects, so the tests share no state and can run in any order. EXPECT_STREQ
 * compares through the conversion to a C string and stops at the first NUL, so a text with a NUL
 * inside is checked by its length instead.
 */
#include "platform/core/cstring.h"

#include <gtest/gtest.h>

#include "platform/core/mbstring.h"

namespace {

// A negative start becomes 0 without shortening the count: Mid(-2, 3) gives "abc", not "a". A
// negative count gives an empty string.
TEST(CString, MidLeftRightClampLikeTheFramework) {
  const CString s("abcdef");
  struct Case {
    CString actual;
    const char* expected;
  } cases[] = {
      {s.Left(3), "abc"},    {s.Left(-1), ""},      {s.Left(100), "abcdef"},
      {s.Right(2), "ef"},    {s.Right(-3), ""},     {s.Right(99), "abcdef"},
      {s.Mid(2), "cdef"},    {s.Mid(-5), "abcdef"}, {s.Mid(6), ""},
      {s.Mid(99), ""},       {s.Mid(1, 2), "bc"},   {s.Mid(4, 99), "ef"},
      {s.Mid(-2, 3), "abc"}, {s.Mid(2, -1), ""},    {s.Mid(7, 1), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.actual, c.expected);
}

TEST(CString, FindFromPosition) {
  const CString s("a<b><c>");
  EXPECT_EQ(s.Find('<'), 1);
  EXPECT_EQ(s.Find('<', 2), 4);
  EXPECT_EQ(s.Find('<', -7), 1);
  EXPECT_EQ(s.Find('<', 7), -1);
  EXPECT_EQ(s.Find('<', 1000), -1);
  EXPECT_EQ(s.Find("\r\n"), -1);
  EXPECT_EQ(CString("ab\r\ncd\r\n").Find("\r\n"), 2);
  // Position 3 lies inside the first line break, on its '\n', so that pair no longer matches and
  // the next one, at 6, is found.
  EXPECT_EQ(CString("ab\r\ncd\r\n").Find("\r\n", 3), 6);
  EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1);
  EXPECT_EQ(s.Find(""), 0);
}

TEST(CString, TrimRemovesTheSixWhiteSpaceBytes) {
  // All six bytes stand on both sides in mirrored order, while the space between x and y must
  // survive.
  CString s(" \t\r\n\v\fx y\f\v\n\r\t ");
  s.Trim();
  EXPECT_STREQ(s, "x y");
  CString left("  a  ");
  left.TrimLeft();
  EXPECT_STREQ(left, "a  ");
  CString right("  a  ");
  right.TrimRight();
  EXPECT_STREQ(right, "  a");
  CString blanks("   ");
  blanks.Trim();
  EXPECT_TRUE(blanks.IsEmpty());
}

TEST(CString, FormatPadsWithZeros) {
  CString s;
  // The star takes the width from the arguments: 0 printed in width 3 gives "000", followed by the
  // text.
  s.Format("%0*d%s", 3, 0, "F00");
  EXPECT_STREQ(s, "000F00");
  s.Format("%0*d%s", 6, 0, "");
  EXPECT_STREQ(s, "000000");
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, OutOfRangeAccessIsHarmless) {
  CString s("ab");
  EXPECT_EQ(s.GetAt(-1), '\0');
  EXPECT_EQ(s[2], '\0');
  s.SetAt(5, 'x');
  s.SetAt(-1, 'x');
  EXPECT_STREQ(s, "ab");
  // Delete cuts the count to what is left and returns the new length. Insert puts a position past
  // the end at the end, so 'z' lands after 'a'.
  EXPECT_EQ(s.Delete(1, 100), 1);
  EXPECT_EQ(s.Delete(-3, 0), 1);
  EXPECT_EQ(s.Insert(50, 'z'), 2);
  EXPECT_STREQ(s, "az");
}

TEST(CString, AppendAndCopiesAreIndependent) {
  CString a("x");
  CString b = a;
  b += "yz";
  b += '!';
  b += CString("?");
  EXPECT_STREQ(a, "x");
  EXPECT_STREQ(b, "xyz!?");
  a = static_cast<const char*>(nullptr);
  EXPECT_TRUE(a.IsEmpty());
  CString self("self");
  // The source points into the string's own buffer, so the assignment must not release or
  // overwrite that buffer before reading it.
  self = static_cast<LPCSTR>(self);
  EXPECT_STREQ(self, "self");
  EXPECT_EQ(CString("ab", 1), CString("a"));
  EXPECT_EQ(CString('-', 3), CString("---"));
  EXPECT_EQ(CString("a\0b", 3).GetLength(), 3);
}

TEST(MbsHelpers, CaseInsensitiveOrder) {
  auto cmp = [](const char* a, const char* b) {
    const int r = _mbsicmp(reinterpret_cast<const unsigned char*>(a),
                           reinterpret_cast<const unsigned char*>(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  };
  // '[' (0x5B) sorts before 'a' (0x61) only if letters fold to lower case; folded to 'A' (0x41)
  // the order would turn round.
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"Red", "RED", 0},    {"light", "Light", 0}, {"Lig", "Light", -1}, {"LightBlue", "Light", 1},
      {"Dark", "Deep", -1}, {"", "", 0},           {"", "a", -1},        {"[", "a", -1},
      {"\xE9", "\xC9", 1},  // only ASCII folds
  };
  for (const Case& c : cases) EXPECT_EQ(cmp(c.a, c.b), c.order) << c.a << " vs " << c.b;
  EXPECT_EQ(CString("Href").CompareNoCase("HREF"), 0);
}

TEST(MbsHelpers, SubstringSearch) {
  const unsigned char hay[] = "abc\r\ndef";
  EXPECT_EQ(_mbsstr(hay, reinterpret_cast<const unsigned char*>("\r\n")), hay + 3);
  EXPECT_EQ(_mbsstr(hay, reinterpret_cast<const unsigned char*>("xyz")), nullptr);
  EXPECT_EQ(_mbsstr(hay, reinterpret_cast<const unsigned char*>("")), hay);
  EXPECT_EQ(_mbsstr(nullptr, hay), nullptr);
}

TEST(CStringArray, SideBySideGrowth) {
  CStringArray a;
  EXPECT_EQ(a.Add("x"), 0);
  // Growing from size 1 to 4 fills slots 1 and 2 with empty strings. The insertion at 1 then moves
  // "w" from 3 to 4.
  a.SetAtGrow(3, "w");
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_STREQ(a[1], "");
  a.InsertAt(1, "y");
  EXPECT_STREQ(a[1], "y");
  EXPECT_STREQ(a[4], "w");
  a.RemoveAt(0, 10);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_STREQ(a.GetAt(7), "");
}

}  // namespace
