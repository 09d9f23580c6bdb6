#include "engine/text_run.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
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

// A piece made from a run and a slice holds the bytes that Mid cuts, with
// its clamping, and every other field of the run; an empty slice is empty
// text wherever it lies.
TEST(CTextRun, PieceHoldsTheSliceThatMidCuts) {
  CTextRun run;
  run.m_style.Edit().m_bItalic = 1;
  run.m_strHref = "example.com";
  run.m_rect = RECT{1, 2, 3, 4};
  run.m_nLine = 5;
  run.m_nAscent = 6;
  run.m_nAlign = 1;
  const SharedText text = SharedText("Hello, world").Mid(1);  // a slice from its second byte
  struct Case {
    int first;
    int count;
    const char* expected;
  } cases[] = {
      {0, 11, "ello, world"},
      {4, 2, ", "},
      {7, 99, "orld"},
      {-3, 4, "ello"},
      {11, 1, ""},
      {20, 3, ""},
      {3, 0, ""},
      {3, -2, ""},
  };
  for (const Case& c : cases) {
    const CTextRun piece(run, text, c.first, c.count);
    EXPECT_EQ(piece.m_strText, c.expected) << c.first << "+" << c.count;
    EXPECT_TRUE(piece.m_style.SameAs(run.m_style));
    EXPECT_TRUE(piece.m_strHref.SameAs(run.m_strHref));
    EXPECT_EQ(piece.m_rect, run.m_rect);
    EXPECT_EQ(piece.m_nLine, 5);
    EXPECT_EQ(piece.m_nAscent, 6);
    EXPECT_EQ(piece.m_nAlign, 1);
  }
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

// Clearing and dying both destroy every run once, the full blocks' and the
// last one's up to its last run: a style that the runs held is then held by
// its first holder alone, so that editing it changes it in place.
TEST(RunPool, ClearAndDeathReleaseEveryRun) {
  const size_t counts[] = {1, RunPool::kBlock - 1, RunPool::kBlock, RunPool::kBlock + 1,
                           3 * RunPool::kBlock};
  for (const size_t count : counts) {
    for (const bool clear : {true, false}) {
      CTextRun model;
      const CTextStyle* own = &model.m_style.Edit();
      {
        RunPool pool;
        for (size_t i = 0; i < count; ++i) pool.Add(model, SharedText("a"));
        if (clear) {
          pool.Clear();
          EXPECT_EQ(&model.m_style.Edit(), own) << count;
          pool.Add(model, SharedText("b"));  // held again until the pool dies
        }
      }
      EXPECT_EQ(&model.m_style.Edit(), own) << count << (clear ? " cleared" : "");
    }
  }
}

// Each store of spare blocks belongs to a thread: a new thread starts with
// none, whatever earlier tests on the test's own thread left.
template <class Body>
void OnNewThread(Body body) {
  std::thread thread(body);
  thread.join();
}

// Adds runs enough to fill `blocks` blocks.
std::vector<CTextRun*> Fill(RunPool& pool, size_t blocks, const CTextRun& model, const char* text) {
  std::vector<CTextRun*> runs;
  for (size_t i = 0; i < blocks * RunPool::kBlock; ++i)
    runs.push_back(pool.Add(model, SharedText(text)));
  return runs;
}

// A pool that dies leaves its blocks to the next pool on the thread, which
// writes whole new runs into them (nothing of the dead pool's runs is left),
// each where the dead pool had its run of the same number.
TEST(RunPool, ANewPoolWritesItsRunsWhereADeadPoolsWere) {
  OnNewThread([] {
    std::vector<CTextRun*> dead;
    {
      RunPool pool;
      CTextRun link;
      link.m_strHref = "example.com";
      link.m_style.Edit().m_bBold = 1;
      link.m_rect = RECT{1, 2, 3, 4};
      link.m_nLine = 7;
      link.m_bHover = 1;
      dead = Fill(pool, 3, link, "old");
    }
    EXPECT_EQ(RunPool::SpareBlocks(), 3u);
    RunPool pool;
    const CTextRun plain;
    const std::vector<CTextRun*> runs = Fill(pool, 3, plain, "new");
    EXPECT_EQ(RunPool::SpareBlocks(), 0u);
    ASSERT_EQ(runs.size(), dead.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      const CTextRun* run = runs[i];
      EXPECT_EQ(run, dead[i]) << i;
      EXPECT_EQ(run->m_strText, "new");
      EXPECT_TRUE(run->m_strHref.IsEmpty());
      EXPECT_TRUE(run->m_style.SameAs(plain.m_style));
      EXPECT_EQ(run->m_rect, (RECT{0, 0, 0, 0}));
      EXPECT_EQ(run->m_nLine, 0);
      EXPECT_EQ(run->m_bHover, 0);
    }
  });
}

// The store keeps what the last pool to die held and never more than the
// bound, so that one huge layout's memory goes with the next smaller one;
// a pool that never held a run leaves the store as it is.
TEST(RunPool, TheSpareBlocksFollowTheLastPoolToDieUpToTheBound) {
  struct Case {
    size_t before;  // blocks of a pool that dies first
    size_t after;   // then of a pool that takes from the store and dies
    size_t spare;   // left in the store
  } cases[] = {
      {4, 4, 4},
      {6, 2, 2},
      {2, 6, 6},
      {3, 0, 3},
      {0, 0, 0},
      {RunPool::kMostSpare + 2, 1, 1},
      {1, RunPool::kMostSpare + 2, RunPool::kMostSpare},
  };
  for (const Case& c : cases) {
    OnNewThread([&c] {
      {
        RunPool pool;
        Fill(pool, c.before, CTextRun(), "");
      }
      EXPECT_EQ(RunPool::SpareBlocks(), std::min(c.before, RunPool::kMostSpare));
      {
        RunPool pool;
        Fill(pool, c.after, CTextRun(), "");
      }
      EXPECT_EQ(RunPool::SpareBlocks(), c.spare) << c.before << " then " << c.after;
    });
  }
}

// Blocks a pool leaves on one thread are no other thread's to take.
TEST(RunPool, ThreadsKeepSpareBlocksApart) {
  OnNewThread([] {
    std::set<CTextRun*> mine;
    {
      RunPool pool;
      const std::vector<CTextRun*> runs = Fill(pool, 2, CTextRun(), "");
      mine.insert(runs.begin(), runs.end());
    }
    OnNewThread([&mine] {
      EXPECT_EQ(RunPool::SpareBlocks(), 0u);
      RunPool pool;
      for (CTextRun* run : Fill(pool, 4, CTextRun(), "")) EXPECT_EQ(mine.count(run), 0u);
    });  // its blocks go with it
    EXPECT_EQ(RunPool::SpareBlocks(), 2u);
    RunPool pool;
    for (CTextRun* run : Fill(pool, 2, CTextRun(), "")) EXPECT_EQ(mine.count(run), 1u);
  });
}

}  // namespace
