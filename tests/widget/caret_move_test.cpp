// Caret moves of the widget's core, which a selectable label's Shift with
// the arrows, Home and End follow: over grapheme clusters and painted
// lines, with real fonts and no toolkit.
#include "widget/core/caret_move.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_page_scope.h"

namespace tessello_widget {
namespace {

class SizedCore : public LabelCore {
 public:
  explicit SizedCore(const std::string& markup) { SetMarkup(markup); }

 protected:
  SIZE AllocatedSize() const override { return SIZE{600, 200}; }
};

// Letters join words; nothing else does.
WordPart Letters(const std::u32string& plain, int offset) {
  if (offset < 0 || offset >= static_cast<int>(plain.size())) return WordPart::None;
  const char32_t c = plain[static_cast<size_t>(offset)];
  return (c >= 'a' && c <= 'z') ? WordPart::Joined : WordPart::None;
}

// "cafe" + a combining acute (characters 3 and 4 are one cluster), " au
// lait" (to 13), the break (13), then "second line" from 14 to 25.
const char kMarkup[] = "cafe\xcc\x81 au lait<br>second line";

TEST(WidgetCoreCaretMove, StepsOverClustersAndToTheEndsOfPaintedLines) {
  const CodePageScope utf8(CP_UTF8);
  SizedCore core(kMarkup);
  ASSERT_EQ(core.Text().Length(), 25);
  const struct {
    CaretMove move;
    int from;
    int to;
  } cases[] = {
      {CaretMove::kNextCluster, 0, 1},     {CaretMove::kNextCluster, 3, 5},
      {CaretMove::kPreviousCluster, 5, 3}, {CaretMove::kPreviousCluster, 0, 0},
      {CaretMove::kNextCluster, 25, 25},   {CaretMove::kLineStart, 8, 0},
      {CaretMove::kLineEnd, 8, 13},        {CaretMove::kLineStart, 20, 14},
      {CaretMove::kLineEnd, 20, 25},
  };
  for (const auto& c : cases) {
    int moved = -1;
    ASSERT_TRUE(MoveCaret(core, Letters, c.move, c.from, &moved));
    EXPECT_EQ(moved, c.to) << "move " << static_cast<int>(c.move) << " from " << c.from;
  }
}

// Up and down keep the caret near its x on the line above or below.
TEST(WidgetCoreCaretMove, UpAndDownReachTheOtherLineNearTheSameX) {
  const CodePageScope utf8(CP_UTF8);
  SizedCore core(kMarkup);
  int below = -1, above = -1;
  ASSERT_TRUE(MoveCaret(core, Letters, CaretMove::kLineBelow, 2, &below));
  EXPECT_GE(below, 15);
  EXPECT_LE(below, 17);
  ASSERT_TRUE(MoveCaret(core, Letters, CaretMove::kLineAbove, below, &above));
  EXPECT_GE(above, 1);
  EXPECT_LE(above, 3);
  int stays = -1;
  ASSERT_TRUE(MoveCaret(core, Letters, CaretMove::kLineBelow, 20, &stays));
  EXPECT_GE(stays, 14) << "below the last line the caret stays on it";
}

}  // namespace
}  // namespace tessello_widget
