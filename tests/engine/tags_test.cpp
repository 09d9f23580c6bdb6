#include "engine/tags.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text_run.h"
#include "tests/support/run_dump.h"

namespace {

// The tokenizer state that HandleTag works on.
struct TagHarness {
  CTextStyle style;
  FontStack fontStack;
  bool lineBreak = false;
  WORD align = 0;
  int defaultAlign = 0;
  bool paragraphStart = false;
  CString href;

  void Handle(const char* text) {
    CString tag(text);
    HandleTag(tag, style, fontStack, lineBreak, align, defaultAlign, paragraphStart, href);
  }
  const CTextStyle& Saved(size_t index) const { return fontStack.at(index); }
};

void ExpectSameStyle(const CTextStyle& actual, const CTextStyle& expected) {
  EXPECT_TRUE(actual == expected) << "got " << DumpStyle(actual) << " size " << actual.m_nSizeIndex
                                  << ", want " << DumpStyle(expected) << " size "
                                  << expected.m_nSizeIndex;
}

// A style in which every field differs from the default one.
CTextStyle UnusualStyle() {
  CTextStyle style;
  style.m_strFace = "Arial";
  style.m_dPointSize = 13.5;
  style.m_bBold = 1;
  style.m_bItalic = 1;
  style.m_bUnderline = 1;
  style.m_nCharSet = 2;
  style.m_clrText = RGB(1, 2, 3);
  style.m_nSizeIndex = 4;
  return style;
}

using StyleFlag = BYTE CTextStyle::*;

struct FlagCase {
  const char* tag;
  StyleFlag flag;
  BYTE before;
  BYTE after;
};

const FlagCase kFlagCases[] = {
    {"b", &CTextStyle::m_bBold, 0, 1},
    {"strong", &CTextStyle::m_bBold, 0, 1},
    {"/b", &CTextStyle::m_bBold, 1, 0},
    {"/strong", &CTextStyle::m_bBold, 1, 0},
    {"i", &CTextStyle::m_bItalic, 0, 1},
    {"/i", &CTextStyle::m_bItalic, 1, 0},
    {"em", &CTextStyle::m_bItalic, 0, 1},
    {"/em", &CTextStyle::m_bItalic, 1, 0},
    {"u", &CTextStyle::m_bUnderline, 0, 1},
    {"/u", &CTextStyle::m_bUnderline, 1, 0},
    // Case and surrounding white space do not matter.
    {"B", &CTextStyle::m_bBold, 0, 1},
    {"STRONG", &CTextStyle::m_bBold, 0, 1},
    {"/Em", &CTextStyle::m_bItalic, 1, 0},
    {" b ", &CTextStyle::m_bBold, 0, 1},
    {"\r\nu\t", &CTextStyle::m_bUnderline, 0, 1},
    // Flags do not count nesting: an "on" tag sets whatever was there.
    {"i", &CTextStyle::m_bItalic, 1, 1},
    {"/u", &CTextStyle::m_bUnderline, 0, 0},
};

TEST(HandleTagFlags, SetOnlyTheirOwnFlag) {
  for (const FlagCase& c : kFlagCases) {
    SCOPED_TRACE(c.tag);
    TagHarness h;
    h.style.*c.flag = c.before;
    CTextStyle expected = h.style;
    expected.*c.flag = c.after;
    h.Handle(c.tag);
    ExpectSameStyle(h.style, expected);
    EXPECT_FALSE(h.lineBreak);
    EXPECT_EQ(h.align, 0);
    EXPECT_TRUE(h.fontStack.empty());
  }
}

struct StylesCase {
  const char* tag;
  bool styles;
};

const StylesCase kStylesCases[] = {
    {"b", true},         {"/STRONG", true},
    {" i ", true},       {"/em", true},
    {"u", true},         {"font color=red", true},
    {"fontx", true},     {"/font", true},
    {"br", false},       {"p align=center", false},
    {"/p", false},       {"center", false},
    {"a href=x", false}, {"/a", false},
    {"bx", false},       {"", false},
};

// The tokenizer compares a run's style with the last run's only after a
// tag that says it sets the style, so every other tag must leave it alone.
TEST(HandleTagStyles, TellWhetherTheTagSetsTheStyle) {
  for (const StylesCase& c : kStylesCases) {
    SCOPED_TRACE(c.tag);
    CTextStyle style = UnusualStyle();
    FontStack fontStack{CTextStyle()};
    bool lineBreak = false;
    WORD align = 0;
    std::string_view href;
    const std::string tag = c.tag;
    EXPECT_EQ(HandleTag(tag, style, fontStack, lineBreak, align, 0, false, href), c.styles);
    if (!c.styles) ExpectSameStyle(style, UnusualStyle());
  }
}

struct BlockCase {
  const char* tag;
  bool paragraphStart;
  WORD alignBefore;
  bool breaks;
  WORD alignAfter;
};

// The default alignment is 2 here, so that "back to the default" shows.
const BlockCase kBlockCases[] = {
    {"br", true, 1, true, 1},
    {"br", false, 1, true, 1},
    {"BR", false, 0, true, 0},
    {"p", true, 1, false, 1},
    {"p", false, 1, true, 1},
    {"/p", true, 1, false, 2},
    {"/p", false, 0, true, 2},
    {"center", true, 0, false, 1},
    {"center", false, 2, true, 1},
    {"/center", true, 1, false, 2},
    {"/center", false, 1, true, 2},
    {"CENTER", false, 0, true, 1},
    // Paragraph tags are matched on the first character.
    {"pre", false, 0, true, 0},
    {"param x", true, 0, false, 0},
    // The align attribute of a paragraph.
    {"p align=left", false, 1, true, 0},
    {"p align=center", false, 0, true, 1},
    {"p align=right", true, 0, false, 2},
    {"P ALIGN=RIGHT", false, 0, true, 2},
    {"p align=\"center\"", false, 0, true, 1},
    {"p align=middle", false, 1, true, 1},
    {"p align=left align=right", false, 1, true, 2},
    {"p align=right align=middle", false, 0, true, 2},
    {"p class=x align=center", false, 0, true, 1},
    {"p\talign=right", false, 0, true, 2},
    // The letter and one separator are skipped whatever the separator is.
    {"palign=right", false, 0, true, 0},
};

TEST(HandleTagBlocks, BreakAndAlign) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(std::string(c.tag) + (c.paragraphStart ? " at paragraph start" : " after text"));
    TagHarness h;
    h.defaultAlign = 2;
    h.paragraphStart = c.paragraphStart;
    h.align = c.alignBefore;
    const CTextStyle before = h.style;
    h.Handle(c.tag);
    EXPECT_EQ(h.lineBreak, c.breaks);
    EXPECT_EQ(h.align, c.alignAfter);
    ExpectSameStyle(h.style, before);
  }
}

TEST(HandleTagBlocks, NeverClearsABreakAlreadyRequested) {
  for (const char* tag : {"b", "p", "/p", "x"}) {
    SCOPED_TRACE(tag);
    TagHarness h;
    h.paragraphStart = true;
    h.lineBreak = true;
    h.Handle(tag);
    EXPECT_TRUE(h.lineBreak);
  }
}

TEST(HandleTagUnknown, ChangesNothing) {
  const char* const tags[] = {
      "", "   ", "2", "x", "/x", "/", "bold", "strongx", "ul", "!-- note --",
      // Whole-match tags with anything extra.
      "b class=x", "br/", "br /", "center x", "/center x", "/p x", "i x", "/b x", "emphasis"};
  for (const char* tag : tags) {
    SCOPED_TRACE(std::string("<") + tag + ">");
    TagHarness h;
    h.style = UnusualStyle();
    h.align = 1;
    h.href = "target";
    h.Handle(tag);
    ExpectSameStyle(h.style, UnusualStyle());
    EXPECT_FALSE(h.lineBreak);
    EXPECT_EQ(h.align, 1);
    EXPECT_EQ(h.href, "target");
    EXPECT_TRUE(h.fontStack.empty());
  }
}

TEST(HandleTagTrim, TrimsTheCallersTagInPlace) {
  TagHarness h;
  CString tag(" \r\n b \t");
  HandleTag(tag, h.style, h.fontStack, h.lineBreak, h.align, h.defaultAlign, h.paragraphStart,
            h.href);
  EXPECT_EQ(tag, "b");
  EXPECT_EQ(h.style.m_bBold, 1);
}

struct AnchorCase {
  const char* tag;
  const char* after;  // the link target before is always "old"
};

const AnchorCase kAnchorCases[] = {
    {"a", "old"},
    {"a name=x", "old"},
    {"abbr", "old"},
    {"a href", "old"},
    {"a href=x", "x"},
    {"A HREF=x", "x"},
    {"a href = x", "x"},
    {"a href=", ""},
    {"a href=\"\"", ""},
    {"a href=x href=y", "y"},
    {"a href=x name=y", "x"},
    {"a href=\"http://host/a b?c=d\"", "http://host/a b?c=d"},
    {"a href=x y", "x"},
    {"a href=&amp;", "&amp;"},
    // A quoted value cut short by a '>' has no closing mark inside the tag.
    {"a href=\"http://x", ""},
    {"/a", ""},
    {"/A", ""},
    {"/abbr", ""},
    {"/a x", ""},
};

TEST(HandleTagAnchor, SetsOrKeepsTheLinkTarget) {
  for (const AnchorCase& c : kAnchorCases) {
    SCOPED_TRACE(c.tag);
    TagHarness h;
    h.href = "old";
    h.Handle(c.tag);
    EXPECT_EQ(h.href, c.after);
    EXPECT_FALSE(h.lineBreak);
  }
}

// A tag read in place as the tokenizer hands it over: the bytes between '<'
// and '>' of a longer markup, untrimmed. Names compare as strings do, up to
// a NUL; a value keeps all its bytes.
struct InPlaceCase {
  const char* what;
  std::string markup;
  std::string href;  // after the tag, from "old"
};

const InPlaceCase kInPlaceCases[] = {
    {"value ends with the tag", "<a href=target>text", "target"},
    {"blanks around the tag", "< \tA HREF=u\r\n>x", "u"},
    {"name cut at a NUL", std::string("<a href\0x=t>", 13), "t"},
    {"NUL inside the keyword", std::string("<a hr\0ef=t>", 12), "old"},
    {"value keeps its NUL", std::string("<a href=\"x\0y\">", 15), std::string("x\0y", 3)},
    {"quoted value without its partner", "<a href=\"u>\"", ""},
};

TEST(HandleTagInPlace, ReadsOnlyTheBytesOfTheTag) {
  for (const InPlaceCase& c : kInPlaceCases) {
    SCOPED_TRACE(c.what);
    TagHarness h;
    h.href = "old";
    const size_t close = c.markup.find('>');
    ASSERT_NE(close, std::string::npos);
    HandleTag(std::string_view(c.markup).substr(1, close - 1), h.style, h.fontStack, h.lineBreak,
              h.align, h.defaultAlign, h.paragraphStart, h.href);
    EXPECT_EQ(h.href.str(), c.href);
  }
}

TEST(HandleTagInPlace, TheTargetIsASliceOfTheTag) {
  const std::string markup = "<a name=\"href=u\" href=\"u\">";
  const std::string_view tag = std::string_view(markup).substr(1, markup.size() - 2);
  TagHarness h;
  std::string_view href = "old";
  HandleTag(tag, h.style, h.fontStack, h.lineBreak, h.align, h.defaultAlign, h.paragraphStart,
            href);
  EXPECT_EQ(href, "u");
  EXPECT_EQ(href.data(), tag.data() + tag.rfind('u'));
}

// The tokenizer keeps one context across all its tags: what a tag leaves
// there is what the next one starts from, and a break request stays until
// its reader takes it.
TEST(HandleTagContext, CarriesStateFromTagToTag) {
  const std::string markup = "<font color=#00FF00><a href=\"u\"><b><p></p></font>";
  TagContext context;
  context.style = UnusualStyle();
  context.defaultAlign = 2;
  context.align = 1;
  context.paragraphStart = false;
  std::vector<bool> styles;
  for (size_t open = markup.find('<'); open != std::string::npos; open = markup.find('<', open)) {
    const size_t close = markup.find('>', open);
    styles.push_back(
        HandleTag(std::string_view(markup).substr(open + 1, close - open - 1), context));
    if (styles.size() == 3) {
      EXPECT_EQ(context.style.m_clrText, RGB(0, 255, 0));
      EXPECT_EQ(context.href, "u");
      ASSERT_EQ(context.fontStack.size(), 1u);
      EXPECT_FALSE(context.lineBreak);
    }
    open = close;
  }
  EXPECT_EQ(styles, (std::vector<bool>{true, false, true, false, false, true}));
  ExpectSameStyle(context.style, UnusualStyle());
  EXPECT_TRUE(context.fontStack.empty());
  EXPECT_TRUE(context.lineBreak);
  EXPECT_EQ(context.href, "u");
  EXPECT_EQ(context.align, 2);
}

TEST(HandleTagFont, PushesACopyEvenWithoutAttributes) {
  for (const char* tag : {"font", "FONT", "fontx", "font bogus", "font x=1 face="}) {
    SCOPED_TRACE(tag);
    TagHarness h;
    h.style = UnusualStyle();
    h.Handle(tag);
    ExpectSameStyle(h.style, UnusualStyle());
    ASSERT_EQ(h.fontStack.size(), 1u);
    ExpectSameStyle(h.Saved(0), UnusualStyle());
    EXPECT_FALSE(h.lineBreak);
  }
}

TEST(HandleTagFont, ClosingRestoresEveryField) {
  for (const char* closing : {"/font", "/FONT", "/fontx"}) {
    SCOPED_TRACE(closing);
    TagHarness h;
    h.style = UnusualStyle();
    h.Handle("font face=Courier size=7 color=#00FF00");
    h.Handle("/b");
    h.Handle("/i");
    h.Handle("/u");
    h.style.m_nCharSet = 0;
    h.Handle(closing);
    ExpectSameStyle(h.style, UnusualStyle());
    EXPECT_TRUE(h.fontStack.empty());
  }
}

TEST(HandleTagFont, ClosingWithoutOpenFontDoesNothing) {
  TagHarness h;
  h.style = UnusualStyle();
  h.Handle("/font");
  ExpectSameStyle(h.style, UnusualStyle());
  EXPECT_TRUE(h.fontStack.empty());
}

TEST(HandleTagFont, NestedFontsUnwindInOrder) {
  TagHarness h;
  h.Handle("font color=red");
  h.Handle("font size=5");
  ASSERT_EQ(h.fontStack.size(), 2u);
  EXPECT_EQ(h.Saved(1).m_clrText, RGB(255, 0, 0));
  EXPECT_EQ(h.Saved(1).m_nSizeIndex, 3);
  h.Handle("/font");
  EXPECT_EQ(h.style.m_clrText, RGB(255, 0, 0));
  EXPECT_EQ(h.style.m_nSizeIndex, 3);
  h.Handle("/font");
  ExpectSameStyle(h.style, CTextStyle());
}

struct SizeCase {
  const char* value;
  int indexBefore;
  double pointsBefore;
  int indexAfter;
  double pointsAfter;  // exact: base size, then the new factor
};

const SizeCase kSizeCases[] = {
    {"0", 3, 10.0, 0, 10.0},
    {"1", 3, 10.0, 1, 6.25},
    {"5", 3, 10.0, 5, 15.0},
    {"7", 3, 10.0, 7, 30.0},
    {"8", 3, 10.0, 8, 34.285714285714285},
    {"+1", 3, 10.0, 4, 11.25},
    {"-1", 3, 10.0, 2, 8.0},
    {"+10", 3, 10.0, 13, 55.71428571428571},
    {"-10", 3, 10.0, -7, 10.0},
    {"-5", 3, 10.0, -2, 10.0},
    {"1", 5, 15.0, 1, 6.25},
    {"1", 5, 10.0, 1, 4.166666666666667},
    // Divided by the old factor before the new one multiplies: the other
    // order would give 7.111111111111111.
    {"2", 4, 10.0, 2, 7.111111111111112},
    {"-2", 4, 10.0, 2, 7.111111111111112},
    {"+2", 2, 12.0, 4, 16.875},
    // Plain digits up to nine read at once, more through the general parser.
    {"007", 3, 10.0, 7, 30.0},
    {"0", 5, 15.0, 0, 10.0},
    {"999999999", 3, 10.0, 999999999, 4285714281.428571},
    {"1000000000", 3, 10.0, 1000000000, 4285714285.7142854},
    // Values that are no number count as 0.
    {"abc", 3, 10.0, 0, 10.0},
    {"5px", 5, 15.0, 0, 10.0},
    {"+abc", 3, 10.0, 3, 10.0},
    {"-", 6, 20.0, 6, 20.0},
    {"+", 6, 20.0, 6, 20.0},
    {"\" 5 \"", 3, 10.0, 5, 15.0},
    // A line break does not end an unquoted value, so the colour is swallowed.
    {"5\r\ncolor=red", 3, 10.0, 0, 10.0},
    // An index pushed past the 32-bit range wraps instead of overflowing.
    {"+2147483647", 3, 10.0, INT_MIN + 2, 10.0},
    {"--2147483648", 3, 10.0, INT_MIN + 3, 10.0},
    {"-2147483648", 3, 10.0, 3 - INT_MAX, 10.0},  // the number saturates first
};

TEST(HandleTagFont, SizeRule) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(std::string("size=") + c.value + " from " + std::to_string(c.indexBefore));
    TagHarness h;
    h.style.m_nSizeIndex = c.indexBefore;
    h.style.m_dPointSize = c.pointsBefore;
    h.Handle((std::string("font size=") + c.value).c_str());
    EXPECT_EQ(h.style.m_nSizeIndex, c.indexAfter);
    EXPECT_EQ(h.style.m_dPointSize, c.pointsAfter);
    EXPECT_EQ(h.style.m_clrText, 0u);
  }
}

TEST(HandleTagFont, RelativeSizesAddUp) {
  TagHarness h;
  h.Handle("font size=+1 size=+1");
  EXPECT_EQ(h.style.m_nSizeIndex, 5);
  EXPECT_EQ(h.style.m_dPointSize, 15.0);
  h.Handle("font size=-4");
  EXPECT_EQ(h.style.m_nSizeIndex, 1);
  EXPECT_EQ(h.style.m_dPointSize, 6.25);
}

struct ColourCase {
  const char* attributes;
  COLORREF after;  // the colour before is always RGB(1, 2, 3)
};

constexpr COLORREF kBefore = RGB(1, 2, 3);

const ColourCase kColourCases[] = {
    {"color=#FF0000", RGB(255, 0, 0)},
    {"color=#ff0000", RGB(255, 0, 0)},
    {"color=red", RGB(255, 0, 0)},
    {"color=RED", RGB(255, 0, 0)},
    {"COLOR=Red", RGB(255, 0, 0)},
    {"color=\"red\"", RGB(255, 0, 0)},
    {"color=#123456", RGB(0x12, 0x34, 0x56)},
    {"color=SaddleBrown", RGB(0x8B, 0x45, 0x13)},
    {"color=#8B4513", RGB(0x8B, 0x45, 0x13)},
    {"color=LightGoldenrodYellow", RGB(0xFA, 0xFA, 0xD2)},
    // Short digits get zeros in front; extra digits are ignored.
    {"color=#F00", RGB(0, 15, 0)},
    {"color=#1", RGB(0, 0, 1)},
    {"color=#12345", RGB(0x01, 0x23, 0x45)},
    {"color=#", RGB(0, 0, 0)},
    {"color=#1234567", RGB(0x12, 0x34, 0x56)},
    {"color=#FF0000FF", RGB(255, 0, 0)},
    // Characters that are no digits still take up their place.
    {"color=#GG8000", RGB(0, 0x80, 0)},
    {"color=#-1z0F0", RGB(1, 0, 0xF0)},
    {"color=#aBcDeF", RGB(0xAB, 0xCD, 0xEF)},
    {"color=#1G2H3I", RGB(0x10, 0x20, 0x30)},
    // Each pair of digits is trimmed on its own.
    {"color=\"#4 5 6 \"", RGB(4, 5, 6)},
    // An unquoted value ends at the blank; the stray word has no '='.
    {"color=# 12", RGB(0, 0, 0)},
    // Names that miss and values without '#' leave the colour alone.
    {"color=bogus", kBefore},
    {"color=\" red\"", kBefore},
    {"color=123456", kBefore},
    {"color=Moccasin", kBefore},
    {"color=", kBefore},
    {"color=\"\"", kBefore},
    // The last colour wins; an empty one is skipped.
    {"color=red color=#00FF00", RGB(0, 255, 0)},
    {"color=red color=", RGB(255, 0, 0)},
};

TEST(HandleTagFont, ColourRule) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.attributes);
    TagHarness h;
    h.style.m_clrText = kBefore;
    h.Handle((std::string("font ") + c.attributes).c_str());
    EXPECT_EQ(h.style.m_clrText, c.after);
    EXPECT_EQ(h.style.m_nSizeIndex, 3);
  }
}

struct FaceCase {
  const char* tag;
  const char* face;  // the face before is always "Before"
};

const FaceCase kFaceCases[] = {
    {"font face=Arial", "Arial"},
    {"FONT FACE=Arial", "Arial"},
    {"font face=\"Courier New\"", "Courier New"},
    {"font face=Courier New", "Courier"},
    {"font face=", "Before"},
    {"font face=\"\"", "Before"},
    {"font face=A face=B", "B"},
    // The attributes start directly behind the four letters.
    {"fontface=Arial", "Arial"},
};

TEST(HandleTagFont, FaceRule) {
  for (const FaceCase& c : kFaceCases) {
    SCOPED_TRACE(c.tag);
    TagHarness h;
    h.style.m_strFace = "Before";
    h.Handle(c.tag);
    EXPECT_EQ(h.style.m_strFace, c.face);
  }
}

TEST(HandleTagFont, AllAttributesOfOneTagApply) {
  TagHarness h;
  h.Handle("font x=1 size=5 COLOR=navy face=\"Times New Roman\" other=2");
  EXPECT_EQ(h.style.m_nSizeIndex, 5);
  EXPECT_EQ(h.style.m_dPointSize, 15.0);
  EXPECT_EQ(h.style.m_clrText, RGB(0, 0, 0x80));
  EXPECT_EQ(h.style.m_strFace, "Times New Roman");
}

TEST(HandleTagFont, ClosingAlsoUndoesFlagsSetInside) {
  TagHarness h;
  h.Handle("font color=red");
  h.Handle("b");
  h.Handle("/font");
  ExpectSameStyle(h.style, CTextStyle());
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct AttributeCase {
  const char* text;
  Pairs pairs;
};

const AttributeCase kAttributeCases[] = {
    {"", {}},
    {"href", {}},
    {"   ", {}},
    {"a=\"x y\" b=z", {{"a", "x y"}, {"b", "z"}}},
    {"a = 1", {{"a", "1"}}},
    {"a=", {{"a", ""}}},
    {"x y=1", {{"x y", "1"}}},
    {"a=1\tb=2", {{"a", "1\tb=2"}}},
    {"a=\t1", {{"a", "\t1"}}},
    {"a=   \"q r\"", {{"a", "q r"}}},
    {"a=\"x=y\"", {{"a", "x=y"}}},
    {"a=\"\" b=1", {{"a", ""}, {"b", "1"}}},
    {"a=1 a=2", {{"a", "1"}, {"a", "2"}}},
    {"=x", {{"", "x"}}},
    {"a==b", {{"a", "=b"}}},
    {" a=1  b=2", {{"a", "1"}, {"b", "2"}}},
    {"\ta\t=1", {{"a", "1"}}},
    {"a=\"1\"b=2", {{"a", "1"}, {"b", "2"}}},
    // An opening mark without a partner gives an empty value and stays in
    // the rest, where parsing goes on at the next '='.
    {"a=\"x b=2", {{"a", ""}, {"\"x b", "2"}}},
    {"a=\"", {{"a", ""}}},
};

Pairs Collect(const CStringArray& names, const CStringArray& values) {
  Pairs pairs;
  for (int i = 0; i < names.GetSize(); ++i) pairs.emplace_back(names[i].str(), values[i].str());
  return pairs;
}

TEST(ParseAttributes, SplitsIntoNamesAndValues) {
  for (const AttributeCase& c : kAttributeCases) {
    SCOPED_TRACE(c.text);
    CStringArray names, values;
    ParseAttributes(c.text, names, values);
    ASSERT_EQ(names.GetSize(), values.GetSize());
    EXPECT_EQ(Collect(names, values), c.pairs);
  }
}

TEST(ParseAttributes, AppendsToWhatTheArraysHold) {
  CStringArray names, values;
  names.Add("first");
  values.Add("1");
  ParseAttributes("b=2", names, values);
  EXPECT_EQ(Collect(names, values), (Pairs{{"first", "1"}, {"b", "2"}}));
}

struct HexCase {
  const char* digits;
  int value;
};

const HexCase kHexCases[] = {
    {"", 0},
    {"   ", 0},
    {"0", 0},
    {"A", 10},
    {"FF", 255},
    {"ff", 255},
    {"Ff", 255},
    {"7f", 127},
    {" \t1a\r\n", 26},
    {"G1", 1},
    {"1G", 16},
    {"zz", 0},
    {"1 2", 0x102},
    {"12345678", 0x12345678},
    {"7FFFFFFF", INT_MAX},
    // Past eight digits the sum wraps instead of overflowing.
    {"100000001", 1},
};

TEST(ParseHex, ReadsDigitsByPosition) {
  for (const HexCase& c : kHexCases) {
    SCOPED_TRACE(std::string("\"") + c.digits + "\"");
    EXPECT_EQ(ParseHex(c.digits), c.value);
  }
}

struct IntCase {
  const char* text;
  int value;
};

const IntCase kIntCases[] = {
    {"12", 12},
    {" 12 \t", 12},
    {"\t 12", 12},
    {"+12", 12},
    {"-3", -3},
    {"\n7", 7},
    {"007", 7},
    {"12px", 0},
    {"1 2", 0},
    {"abc", 0},
    {"", 0},
    {"   ", 0},
    {"5\n", 0},
    {"0", 0},
    {"-0", 0},
    {"+-1", 0},
    {"- 1", 0},
    {"0x10", 0},
    {"2147483647", INT_MAX},
    {"2147483648", INT_MAX},
    {"99999999999999999999", INT_MAX},
    {"-2147483648", INT_MIN},
    {"-2147483649", INT_MIN},
    {"-99999999999999999999", INT_MIN},
    {"99999999999999999999 x", 0},
};

TEST(ParseInt, StrictDecimal) {
  for (const IntCase& c : kIntCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParseInt(c.text), c.value);
  }
}

}  // namespace
