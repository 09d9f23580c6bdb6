// The painter's pieces hold their text in the markup's own buffer: they read
// the same as pieces of a copied markup, keep reading it after the caller's
// markup object is gone or changed, and only entity-decoded text and line
// breaks live elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/painter.h"
#include "engine/tokenizer.h"
#include "platform/draw/surface_fixed.h"
#include "tests/support/run_dump.h"

namespace {

CTextRun& RunAt(const CObArray& runs, int i) { return *static_cast<CTextRun*>(runs.GetAt(i)); }

// Whether the text lies in the bytes of `markup`, read in place.
bool InPlace(const SharedText& text, const SharedText& markup) {
  const std::string_view whole = markup.View();
  return text.Bytes() >= whole.data() &&
         text.Bytes() + text.GetLength() <= whole.data() + whole.size();
}

class MarkupSharingTest : public ::testing::Test {
 protected:
  void Layout(CMarkupPainter& painter, const SharedText& markup) {
    painter.Layout(&dc, markup, style, RECT{5, 5, 95, 195}, 0);
  }

  FixedSurface surface{100, 200};
  CDC dc{&surface};
  CTextStyle style;
};

// Wrapped words, a link, entities, breaks, a NUL byte, a tag left open, and
// targets quoted or not, with an entity, and empty.
const std::string kCases[] = {
    "plain words that wrap over a few lines of the narrow column",
    "<b>bold</b> and <a href=\"t\">a link that wraps onto the next line</a> after",
    "a &amp; b &lt;c&gt; and &unknown; stay&nbsp;one",
    "first<br>second\r\nthird<p>fourth<br><br>",
    std::string("nul\0byte <i>in\0side</i>", 23),
    "unterminated <b tag",
    "<a href=one>x</a><a href='one'>y</a> <a href=\"t&amp;u\">z</a><a href=\"\">empty</a>",
};

TEST_F(MarkupSharingTest, SharedMarkupLaysOutAsACopiedOne) {
  for (const std::string& markup : kCases) {
    CMarkupPainter copied, shared;
    Layout(copied, CString(markup));
    Layout(shared, SharedText(markup));
    EXPECT_EQ(DumpRuns(shared.m_arrRuns, RunDumpFields::LayoutAndStyle),
              DumpRuns(copied.m_arrRuns, RunDumpFields::LayoutAndStyle))
        << EscapeDumpText(markup);
    EXPECT_EQ(DumpRuns(shared.m_arrLinks), DumpRuns(copied.m_arrLinks)) << EscapeDumpText(markup);
    EXPECT_GT(shared.m_arrRuns.GetSize(), 0) << EscapeDumpText(markup);
  }
}

TEST_F(MarkupSharingTest, PiecesOutliveTheCallersMarkupAndIgnoreItsChanges) {
  for (const std::string& markup : kCases) {
    CMarkupPainter reference, fromShared, fromCString;
    Layout(reference, SharedText(markup));
    {
      const SharedText gone(markup);
      Layout(fromShared, gone);
    }
    CString changed(markup.c_str(), static_cast<int>(markup.size()));
    Layout(fromCString, changed);
    changed.SetAt(0, '#');
    changed += "<b>more</b>";
    // Under ASan a piece reading freed or rewritten bytes fails here too.
    EXPECT_EQ(DumpRuns(fromShared.m_arrRuns), DumpRuns(reference.m_arrRuns))
        << EscapeDumpText(markup);
    EXPECT_EQ(DumpRuns(fromCString.m_arrRuns), DumpRuns(reference.m_arrRuns))
        << EscapeDumpText(markup);
  }
}

TEST_F(MarkupSharingTest, TextIsReadInPlaceUnlessEntitiesChangedIt) {
  const SharedText markup("kept <b>bold</b> a&amp;b <a href=\"x\">link</a>");
  CMarkupPainter painter;
  Layout(painter, markup);
  ASSERT_EQ(painter.m_arrLinks.GetSize(), 1);
  const SharedString& target = RunAt(painter.m_arrLinks, 0).m_strHref;
  EXPECT_EQ(target, "x");
  EXPECT_EQ(target.Bytes(), markup.Bytes() + markup.Find("x\">"));  // the tag's own byte
  int inPlace = 0;
  for (int i = 0; i < painter.m_arrRuns.GetSize(); ++i) {
    const SharedText& text = RunAt(painter.m_arrRuns, i).m_strText;
    const bool decoded = text.View().find('&') != std::string_view::npos;
    EXPECT_EQ(InPlace(text, markup), !decoded) << text;
    if (!decoded) ++inPlace;
  }
  EXPECT_GE(inPlace, 3);
}

TEST_F(MarkupSharingTest, APieceOfALinkSharesItsTargetWithTheOthers) {
  CMarkupPainter painter;
  Layout(painter, "<a href=\"target\">a link long enough to wrap twice over</a>");
  ASSERT_GE(painter.m_arrLinks.GetSize(), 3);
  const CTextRun& first = RunAt(painter.m_arrLinks, 0);
  EXPECT_EQ(first.m_strHref, "target");
  for (int i = 1; i < painter.m_arrLinks.GetSize(); ++i) {
    EXPECT_TRUE(RunAt(painter.m_arrLinks, i).m_strHref.SameAs(first.m_strHref)) << i;
  }
}

// Many colours and links, so that their styles and targets fill several of
// the tokenizer's blocks: a copy keeps what it holds once the painter has
// cleared its pieces and died.
TEST_F(MarkupSharingTest, PiecesCopiedOutKeepTextStyleAndLinkAfterClearAndDeath) {
  std::string markup;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    markup += "<font color=#" + std::string(6 - n.size(), '0') + n + ">c" + n +
              "</font> <a href=\"t" + n + "\">l" + n + "</a> w&amp;" + n + " ";
  }
  CObArray copies;
  std::string expected;
  {
    auto painter = std::make_unique<CMarkupPainter>();
    Layout(*painter, SharedText(markup));
    expected = DumpRuns(painter->m_arrRuns, RunDumpFields::LayoutAndStyle);
    for (int i = 0; i < painter->m_arrRuns.GetSize(); ++i)
      copies.Add(new CTextRun(RunAt(painter->m_arrRuns, i)));
    Layout(*painter, "<font color=#ff0000>other</font> <a href=\"u\">text</a>");  // clears the pool
    EXPECT_EQ(RunAt(painter->m_arrRuns, 0).m_style->m_clrText, RGB(255, 0, 0));
  }
  // Under ASan a copy reading a freed style, target or buffer fails here too.
  EXPECT_EQ(DumpRuns(copies, RunDumpFields::LayoutAndStyle), expected);
  EXPECT_NE(expected.find("#000299"), std::string::npos);  // the last colour was laid out
  EXPECT_NE(expected.find("href=t299"), std::string::npos);
  ClearObArray(copies);
}

TEST_F(MarkupSharingTest, OneMarkupServesTwoPaintersAndOutlivesEither) {
  const std::string text = "<b>one</b> markup laid out by <i>two</i> painters at once";
  auto first = std::make_unique<CMarkupPainter>();
  CMarkupPainter second;
  std::string expected;
  {
    const SharedText markup(text);
    Layout(*first, markup);
    Layout(second, markup);
    expected = DumpRuns(second.m_arrRuns);
    EXPECT_EQ(DumpRuns(first->m_arrRuns), expected);
    for (int i = 0; i < second.m_arrRuns.GetSize(); ++i) {
      EXPECT_EQ(RunAt(second.m_arrRuns, i).m_strText.Bytes(),
                RunAt(first->m_arrRuns, i).m_strText.Bytes());  // the one buffer
    }
  }
  first.reset();
  EXPECT_EQ(DumpRuns(second.m_arrRuns), expected);
  Layout(second, "new");  // the last holder lets the buffer go
  CMarkupPainter fresh;
  Layout(fresh, "new");
  EXPECT_EQ(DumpRuns(second.m_arrRuns), DumpRuns(fresh.m_arrRuns));
}

TEST(TokenizerSharing, BreakRunsShareTheirTwoBytesAndNulBytesStayText) {
  CObArray runs;
  Tokenize(CString(std::string("a<br>b\0c<br>d<br>", 17)), CTextStyle(), runs, 0);
  std::string texts;
  const char* breakBytes = nullptr;
  for (int i = 0; i < runs.GetSize(); ++i) {
    const SharedText& text = RunAt(runs, i).m_strText;
    texts += EscapeDumpText(text.str()) + "|";
    if (text != "\r\n") continue;
    if (!breakBytes) breakBytes = text.Bytes();
    EXPECT_EQ(text.Bytes(), breakBytes) << i;
  }
  EXPECT_EQ(texts, "a|\\r\\n|b\\x00c|\\r\\n|d|\\r\\n|");
  ClearObArray(runs);
}

}  // namespace
