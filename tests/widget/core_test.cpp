// The widget's core on its own, with real fonts but without GTK or a
// display: the target links no toolkit, so these also show that the core
// needs none. The glue's behaviour on top is test_widget's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget/core/context_menu.h"
#include "widget/core/label_core.h"
#include "widget/core/link_navigation.h"
#include "widget/core/link_tooltip.h"
#include "widget/core/text_bounds.h"

namespace tessello_widget {
namespace {

// A core whose allocation the test sets, as a toolkit would.
class SizedCore : public LabelCore {
 public:
  SizedCore(int width, int height, const std::string& markup) : m_size{width, height} {
    SetMarkup(markup);
  }

 protected:
  SIZE AllocatedSize() const override { return m_size; }

 private:
  SIZE m_size;
};

POINT Centre(const RECT& rect) {
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The target and text hold "é", which the core keeps in Windows-1252 and
// hands out as UTF-8 again.
const char kCafeMarkup[] =
    "Visit <a href=\"http://caf\xc3\xa9.example/\">the caf\xc3\xa9 by the river, open late</a>"
    "<br>today.";
const char kCafeTarget[] = "http://caf\xc3\xa9.example/";

TEST(WidgetCoreNavigation, TabWalksTheLinksAndLeavesPastEitherEnd) {
  struct Case {
    int current, count;
    bool forward;
    int next;
  } cases[] = {
      {-1, 3, true, 0}, {-1, 3, false, 2}, {0, 3, true, 1},   {1, 3, false, 0},
      {2, 3, true, -1}, {0, 3, false, -1}, {-1, 1, false, 0}, {0, 1, true, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextLink(c.current, c.count, c.forward), c.next)
        << "from " << c.current << " of " << c.count << (c.forward ? " forward" : " back");
  }
}

TEST(WidgetCoreNavigation, OnlyAKeyFramesALinkWhenFocusEnters) {
  EXPECT_EQ(EnteringLink(3, true, true), 0);
  EXPECT_EQ(EnteringLink(3, false, true), 2);
  EXPECT_EQ(EnteringLink(3, true, false), -1);
  EXPECT_EQ(EnteringLink(3, false, false), -1);
}

TEST(WidgetCoreTooltip, NamesTheTargetOfThePieceUnderThePointOnly) {
  SizedCore core(120, 200, kCafeMarkup);
  const std::vector<RECT> pieces = core.LinkRectangles(0);
  ASSERT_GE(pieces.size(), 2u) << "the link should wrap at this width";
  for (const RECT& piece : pieces) {
    LinkTooltip tip;
    const POINT at = Centre(piece);
    ASSERT_TRUE(TooltipAt(core, false, at.x, at.y, &tip));
    EXPECT_EQ(tip.text, kCafeTarget);
    EXPECT_TRUE(SameRect(tip.area, piece)) << "the tip stays over the piece pointed at";
  }
  LinkTooltip tip;
  EXPECT_FALSE(TooltipAt(core, false, 1, 1, &tip)) << "the margin is no link";
}

TEST(WidgetCoreTooltip, FromTheKeyboardNamesTheFramedLinkAtItsFirstPiece) {
  SizedCore core(120, 200, kCafeMarkup);
  LinkTooltip tip;
  EXPECT_FALSE(TooltipAt(core, true, 0, 0, &tip)) << "no link framed yet";
  core.m_focusLink = 0;
  const RECT first = core.LinkRectangles(0).front();
  ASSERT_TRUE(TooltipAt(core, true, 1, 1, &tip)) << "the point does not matter";
  EXPECT_EQ(tip.text, kCafeTarget);
  EXPECT_TRUE(SameRect(tip.area, first));
}

TEST(WidgetCoreMenu, CopiesTheLinksTargetOrTheWholeTextInUtf8) {
  SizedCore core(400, 100, kCafeMarkup);
  const ContextMenu onLink = ContextMenuFor(core, 0);
  EXPECT_STREQ(onLink.item, "Copy _Link Address");
  EXPECT_EQ(onLink.copy, kCafeTarget);
  const ContextMenu elsewhere = ContextMenuFor(core, -1);
  EXPECT_STREQ(elsewhere.item, "Copy _Text");
  EXPECT_EQ(elsewhere.copy, "Visit the caf\xc3\xa9 by the river, open late\ntoday.");
}

TEST(WidgetCoreMenu, FromTheKeyboardStandsBelowTheLinkOrTheWholeWidget) {
  SizedCore core(120, 200, kCafeMarkup);
  EXPECT_TRUE(SameRect(MenuAnchor(core, -1, 120, 200), RECT{0, 0, 120, 200}));
  EXPECT_TRUE(SameRect(MenuAnchor(core, 0, 120, 200), core.LinkRectangles(0).front()));
}

TEST(WidgetCoreHover, FollowsThePointerOnLinksOnlyAndAsksForRepaintsOnChange) {
  SizedCore core(400, 100, kCafeMarkup);
  const RECT piece = core.LinkRectangles(0).front();
  const POINT at = Centre(piece);
  RECT changed;
  EXPECT_FALSE(core.TrackPointer(true, 1, 1, &changed)) << "the margin changes nothing";
  EXPECT_EQ(core.Hot(), nullptr);

  ASSERT_TRUE(core.TrackPointer(true, at.x, at.y, &changed));
  ASSERT_NE(core.Hot(), nullptr);
  EXPECT_TRUE(SameRect(core.Hot()->m_rect, piece));
  RECT covered;
  UnionRect(&covered, &changed, &piece);
  EXPECT_TRUE(SameRect(covered, changed)) << "the repaint covers the hovered piece";

  EXPECT_FALSE(core.TrackPointer(true, at.x + 1, at.y, &changed)) << "still the same piece";
  EXPECT_TRUE(core.TrackPointer(false, 0, 0, &changed)) << "leaving clears the hover";
  EXPECT_EQ(core.Hot(), nullptr);

  ASSERT_TRUE(core.TrackPointer(true, at.x, at.y, &changed));
  core.SetMarkup("plain now");
  EXPECT_EQ(core.Hot(), nullptr) << "new markup drops the hovered piece";
}

bool AsciiWordChar(const std::string& plain, int offset) {
  if (offset < 0 || offset >= static_cast<int>(plain.size())) return false;
  const char ch = plain[static_cast<size_t>(offset)];
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

TEST(WidgetCoreTextBounds, SentencesStartAfterStopsWithBlanksAndAfterBreaks) {
  EXPECT_EQ(SentenceStarts("One. Two!  Three\nFour"), (std::vector<int>{0, 5, 11, 17, 21}));
  // A stop inside a number is no end; one at the very end is.
  EXPECT_EQ(SentenceStarts("Pi is 3.14."), (std::vector<int>{0, 11, 11}));
}

TEST(WidgetCoreTextBounds, WordsFollowTheCallersTestOfWordCharacters) {
  // 0 twice, as the text's start and its first word's; Segment drops repeats.
  EXPECT_EQ(WordStarts("ab, cd", AsciiWordChar), (std::vector<int>{0, 0, 4, 6}));
  EXPECT_EQ(WordEnds("ab, cd", AsciiWordChar), (std::vector<int>{0, 2, 6, 6}));
}

TEST(WidgetCoreTextBounds, ASegmentIsTheStretchBetweenTheBoundsAroundAnOffset) {
  struct Case {
    std::vector<int> bounds;
    int offset, start, end;
  } cases[] = {
      {{0, 4, 6}, 0, 0, 4},
      {{0, 4, 6}, 5, 4, 6},
      {{6, 0, 4, 4}, 4, 4, 6},  // unsorted, with a repeat
      {{0, 4, 6}, 6, 6, 6},     // at the end: an empty stretch there
  };
  for (const Case& c : cases) {
    int start = -1, end = -1;
    Segment(c.bounds, c.offset, &start, &end);
    EXPECT_EQ(start, c.start) << "offset " << c.offset;
    EXPECT_EQ(end, c.end) << "offset " << c.offset;
  }
}

TEST(WidgetCoreTextBounds, ALineEndsBeforeItsBreakButAWrappedLineKeepsItsBlank) {
  EXPECT_EQ(LineEnds("ab\ncd", {0, 3}), (std::vector<int>{2, 5}));
  EXPECT_EQ(LineEnds("abc def", {0, 4}), (std::vector<int>{4, 7}));
}

}  // namespace
}  // namespace tessello_widget
