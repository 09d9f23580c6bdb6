/*
 * Checks the text style both as a plain value and as the source of a font. RequestOf turns a style
 * and a device context into a font and reads the font's request back, so the height and attribute
 * tests compare requested numbers and nothing is drawn. The height test also counts how often the
 * surface is asked for its resolution. The remaining tests cover copying, equality field by field
 * and face byte by byte, and the factors that go with size indexes.
 */
#include "engine/text_style.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/draw/surface_fixed.h"

namespace {

// A surface that counts resolution queries, to show when none is made.
class CountingSurface : public FixedSurface {
 public:
  using FixedSurface::FixedSurface;
  int DeviceCaps(int index) const override {
    ++queries;
    return FixedSurface::DeviceCaps(index);
  }
  // Mutable because DeviceCaps is const and still has to count.
  mutable int queries = 0;
};

LogFont RequestOf(const CTextStyle& style, CDC* dc) {
  // The caller owns the font that CreateFont returns, so the unique_ptr frees it once the request
  // is read out.
  std::unique_ptr<CFont> font(style.CreateFont(dc));
  LogFont request;
  EXPECT_TRUE(GetFontRequest(*font, &request));
  return request;
}

TEST(CTextStyle, DefaultsAreTheDocumentedOnes) {
  const CTextStyle style;
  EXPECT_STREQ(style.m_strFace, "Times New Roman");
  EXPECT_EQ(style.m_dPointSize, 10.0);
  EXPECT_EQ(style.m_bBold, 0);
  EXPECT_EQ(style.m_bItalic, 0);
  EXPECT_EQ(style.m_bUnderline, 0);
  EXPECT_EQ(style.m_nCharSet, 0);
  EXPECT_EQ(style.m_clrText, 0u);
  // Index 3 has the factor 1.0 in the GetSizeFactor table below.
  EXPECT_EQ(style.m_nSizeIndex, 3);
}

// The height is minus points times dpi over 72, cut toward zero: 10 points at 120 dpi is 16.67 and
// gives -16. A negative size therefore turns positive, and a result too large for an int stops at
// INT32_MIN.
TEST(CTextStyle, HeightsAtResolutions) {
  struct Case {
    double points;
    int dpi;  // 0: a context without attribute handle
    int height;
  } cases[] = {
      {10.0, 96, -13}, {10.0, 120, -16}, {12.0, 96, -16}, {10.0, 0, -12},  {0.0, 96, 0},
      {0.0, 0, 0},     {30.0, 96, -40},  {6.25, 96, -8},  {-10.0, 96, 13}, {1e300, 96, INT32_MIN},
  };
  for (const Case& c : cases) {
    CountingSurface surface(100, 100, c.dpi);
    CDC dc;
    // With 0 dpi the context stays unattached, so the surface must see no query; otherwise one
    // font costs exactly one.
    if (c.dpi) dc.Attach(&surface);
    CTextStyle style;
    style.m_dPointSize = c.points;
    EXPECT_EQ(RequestOf(style, &dc).height, c.height) << c.points << "pt at " << c.dpi;
    EXPECT_EQ(surface.queries, c.dpi ? 1 : 0);
  }
}

TEST(CTextStyle, NullContextIsLikeNoAttributeHandle) {
  CTextStyle style;
  EXPECT_EQ(RequestOf(style, nullptr).height, -12);
}

TEST(CTextStyle, FontRequestCarriesTheStyle) {
  FixedSurface surface;
  CDC dc(&surface);
  struct Case {
    BYTE bold, italic, underline;
    WORD charSet;
    int weight;
    BYTE charSetByte;
  } cases[] = {
      {0, 0, 0, 0, FW_NORMAL, 0},
      {1, 0, 0, 0, FW_BOLD, 0},
      {0xFF, 1, 1, 0x1FF, FW_BOLD, 0xFF},
      {0, 7, 9, 0x0102, FW_NORMAL, 2},
  };
  // Any nonzero bold byte selects FW_BOLD, while italic and underline pass through unchanged, 7
  // staying 7. The character set keeps only its low byte, so 0x1FF arrives as 0xFF and 0x0102 as
  // 2.
  for (const Case& c : cases) {
    CTextStyle style;
    style.m_strFace = "";
    style.m_bBold = c.bold;
    style.m_bItalic = c.italic;
    style.m_bUnderline = c.underline;
    style.m_nCharSet = c.charSet;
    const LogFont request = RequestOf(style, &dc);
    EXPECT_EQ(request.weight, c.weight);
    EXPECT_EQ(request.italic, c.italic);
    EXPECT_EQ(request.underline, c.underline);
    EXPECT_EQ(request.strikeOut, 0);
    EXPECT_EQ(request.charSet, c.charSetByte);
    EXPECT_EQ(request.width, 0);
    EXPECT_EQ(request.pitchAndFamily, 0);
    EXPECT_EQ(request.face, "");
  }
}

TEST(CTextStyle, CopiesAreIndependent) {
  CTextStyle source;
  source.m_strFace = "Arial";
  source.m_dPointSize = 15.0;
  source.m_bBold = 1;
  source.m_clrText = RGB(1, 2, 3);
  source.m_nSizeIndex = 5;
  CTextStyle copy(source);
  copy.m_strFace = "Courier";
  EXPECT_STREQ(source.m_strFace, "Arial");
  EXPECT_EQ(copy.m_dPointSize, 15.0);
  EXPECT_EQ(copy.m_bBold, 1);
  EXPECT_EQ(copy.m_clrText, RGB(1, 2, 3));
  EXPECT_EQ(copy.m_nSizeIndex, 5);
  CTextStyle assigned;
  assigned = source;
  // Appending changes the string in place, which would show in the source if the two still shared
  // a buffer.
  assigned.m_strFace += "X";
  EXPECT_STREQ(source.m_strFace, "Arial");
  EXPECT_STREQ(assigned.m_strFace, "ArialX");
  // Self-assignment must not release the face before reading it.
  CTextStyle& self = source;
  source = self;
  EXPECT_STREQ(source.m_strFace, "Arial");
  EXPECT_EQ(source.m_dPointSize, 15.0);
}

// Each entry changes one field from the default, so a comparison or copy that forgets that field
// fails under its name. The character set 0x100 has a zero low byte, so comparing only the byte a
// font request carries would miss it.
TEST(CTextStyle, EqualWhenEveryFieldIs) {
  const CTextStyle plain;
  EXPECT_TRUE(plain == CTextStyle());
  EXPECT_FALSE(plain != CTextStyle());
  struct Change {
    const char* field;
    void (*apply)(CTextStyle&);
  } changes[] = {
      {"face", [](CTextStyle& s) { s.m_strFace = "Arial"; }},
      {"face case", [](CTextStyle& s) { s.m_strFace = "times new roman"; }},
      {"point size", [](CTextStyle& s) { s.m_dPointSize = 10.5; }},
      {"bold", [](CTextStyle& s) { s.m_bBold = 1; }},
      {"italic", [](CTextStyle& s) { s.m_bItalic = 1; }},
      {"underline", [](CTextStyle& s) { s.m_bUnderline = 1; }},
      {"character set", [](CTextStyle& s) { s.m_nCharSet = 0x100; }},
      {"colour", [](CTextStyle& s) { s.m_clrText = RGB(0, 0, 1); }},
      {"size index", [](CTextStyle& s) { s.m_nSizeIndex = 4; }},
  };
  for (const Change& change : changes) {
    CTextStyle changed;
    change.apply(changed);
    EXPECT_FALSE(changed == plain) << change.field;
    EXPECT_TRUE(changed != plain) << change.field;
    const CTextStyle copy(changed);
    EXPECT_TRUE(copy == changed) << change.field;
    CTextStyle assigned;
    assigned = changed;
    EXPECT_TRUE(assigned == changed) << change.field;
  }
}

// Faces of every length up to past two words, so that each way of
// comparing them is met: equal only byte for byte, whatever byte differs
// (in case only, or a NUL inside the name) and whichever is longer.
TEST(CTextStyle, FacesEqualOnlyByteForByte) {
  const std::string letters = "Liberation Sans Narrow Condensed Bold Ex";
  for (size_t length = 0; length <= letters.size(); ++length) {
    SCOPED_TRACE(length);
    CTextStyle style;
    style.m_strFace = CString(letters.data(), static_cast<int>(length));
    CTextStyle same;
    same.m_strFace = CString(letters.data(), static_cast<int>(length));
    EXPECT_TRUE(style == same);
    for (size_t at = 0; at < length; ++at) {
      // Flipping 0x20 swaps the case of a letter, 'L' becoming 'l', and turns a space into a NUL.
      for (const char other : {'\0', '#', static_cast<char>(letters[at] ^ 0x20)}) {
        if (other == letters[at]) continue;
        std::string face = letters.substr(0, length);
        face[at] = other;
        CTextStyle changed;
        changed.m_strFace = CString(face.data(), static_cast<int>(length));
        EXPECT_FALSE(style == changed) << "byte " << at << " as " << static_cast<int>(other);
      }
    }
    CTextStyle longer;
    // At the full length the extra byte is the string's own terminator, so the longer face differs
    // only by a trailing NUL.
    longer.m_strFace = CString(letters.data(), static_cast<int>(length + 1));
    EXPECT_FALSE(style == longer);
    EXPECT_FALSE(longer == style);
  }
}

// Indexes below 1 give 1.0, 1 to 7 have listed factors, and beyond 7 the factor is the index times
// 3/7, so 8 gives about 3.43.
TEST(GetSizeFactor, Table) {
  struct Case {
    int index;
    double factor;
  } cases[] = {
      {-1000, 1.0},
      {-1, 1.0},
      {0, 1.0},
      {1, 0.625},
      {2, 0.8},
      {3, 1.0},
      {4, 1.125},
      {5, 1.5},
      {6, 2.0},
      {7, 3.0},
      {8, 3.4285714285714284},
      {10, 4.285714285714286},
      {INT32_MAX, INT32_MAX * 0.42857142857142855},
  };
  // The doubles are compared exactly, so even a change in rounding fails here.
  for (const Case& c : cases) EXPECT_EQ(GetSizeFactor(c.index), c.factor) << c.index;
}

}  // namespace
