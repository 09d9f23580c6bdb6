#include "engine/text_run.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CTextRun, DefaultConstructed) {
  const CTextRun run;
  EXPECT_TRUE(run.m_strText.IsEmpty());
  EXPECT_TRUE(run.m_strHref.IsEmpty());
  EXPECT_STREQ(run.m_style->m_strFace, "Times New Roman");
  EXPECT_EQ(run.m_rect, (RECT{0, 0, 0, 0}));
  EXPECT_EQ(run.m_nAscent, 0);
  EXPECT_EQ(run.m_nAlign, 0);
  EXPECT_EQ(run.m_nLine, 0);
  EXPECT_EQ(run.m_bHover, 0);
}

TEST(CTextRun, CopyKeepsEveryFieldAndIsIndependent) {
  CTextRun source;
  source.m_strText = "link";
  source.m_style.Edit().m_strFace = "Arial";
  source.m_rect = RECT{1, 2, 3, 4};
  source.m_nAscent = 9;
  source.m_nAlign = 2;
  source.m_nLine = 7;
  source.m_strHref = "example.com";
  source.m_bHover = 1;
  CTextRun copy(source);
  EXPECT_EQ(copy.m_strText, "link");
  EXPECT_STREQ(copy.m_style->m_strFace, "Arial");
  EXPECT_EQ(copy.m_rect, source.m_rect);
  EXPECT_EQ(copy.m_nAscent, 9);
  EXPECT_EQ(copy.m_nAlign, 2);
  EXPECT_EQ(copy.m_nLine, 7);
  EXPECT_EQ(copy.m_strHref, "example.com");
  EXPECT_EQ(copy.m_bHover, 1);
  copy.m_strText = "other";
  copy.m_style.Edit().m_strFace = "Courier";
  EXPECT_EQ(source.m_strText, "link");
  EXPECT_STREQ(source.m_style->m_strFace, "Arial");
}

TEST(SameLink, OnlyNeighboursWithOneTargetAreOneLink) {
  struct Case {
    const char* before;
    const char* after;
    bool same;
  } cases[] = {
      {"example.com", "example.com", true},
      {"example.com", "example.org", false},
      {"example.com", "EXAMPLE.COM", false},  // targets compare byte for byte
      {"example.com", "", false},
      {"", "example.com", false},
      {"", "", false},  // plain text is no link
  };
  for (const Case& c : cases) {
    CTextRun before, after;
    before.m_strHref = c.before;
    after.m_strHref = c.after;
    after.m_style.Edit().m_bBold = 1;  // a change of style splits no link
    after.m_nLine = 1;                 // nor does a wrap
    EXPECT_EQ(SameLink(before, after), c.same) << c.before << " | " << c.after;
  }
}

struct Counted : CObject {
  explicit Counted(int* count) : deleted(count) {}
  ~Counted() override { ++*deleted; }
  int* deleted;
};

TEST(ClearObArray, DeletesThroughTheVirtualDestructorAndSkipsNulls) {
  int deleted = 0;
  CObArray array;
  array.Add(new Counted(&deleted));
  array.Add(nullptr);
  array.Add(new Counted(&deleted));
  array.SetAtGrow(5, new Counted(&deleted));
  ClearObArray(array);
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(array.GetSize(), 0);
  ClearObArray(array);  // empty: nothing to do
  EXPECT_EQ(deleted, 3);
}

// A cleared pool puts the runs that come next where the last ones were,
// each with its own text; runs already added stay put as more come.
TEST(RunPool, ClearReusesTheBlocksInPlace) {
  RunPool pool;
  std::vector<CTextRun*> first;
  for (int i = 0; i < 2500; ++i) first.push_back(pool.Add(CTextRun(), SharedText("a")));
  EXPECT_EQ(first[0]->m_strText, "a");
  pool.Clear();
  for (int i = 0; i < 2500; ++i) {
    CTextRun* run = pool.Add(CTextRun(), SharedText("b"));
    EXPECT_EQ(run, first[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(run->m_strText, "b") << i;
  }
}

}  // namespace
