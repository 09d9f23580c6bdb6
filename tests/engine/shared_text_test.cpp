// Shared text reads as CString reads, slices share one buffer, a buffer's
// earlier slices survive its growth where they are, whole shared strings
// read alike, and shared styles copy on Edit.
#include "engine/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/text_run.h"

namespace {

TEST(SharedText, FindAndSlicesClampAsCStringDoes) {
  const CString whole("one two\r\nthree\r\n");
  const SharedText text(whole);
  for (int first = -2; first <= whole.GetLength() + 2; ++first) {
    for (int count = -1; count <= whole.GetLength() + 1; count += 3) {
      EXPECT_EQ(text.Mid(first, count), whole.Mid(first, count)) << first << " " << count;
    }
    EXPECT_EQ(text.Mid(first), whole.Mid(first)) << first;
    EXPECT_EQ(text.Left(first), whole.Left(first)) << first;
    for (const char* sub : {"\r\n", "three", "", "x", "\n\r"}) {
      EXPECT_EQ(text.Find(sub, first), whole.Find(sub, first)) << first << " " << sub;
    }
  }
  EXPECT_EQ(text.Find(static_cast<const char*>(nullptr)), -1);
}

// Whatever the holder held before, a slice of the same buffer, of another
// one or nothing, it ends up as Mid's slice, bytes and length alike.
TEST(SharedText, TakeMidGivesMidsSliceWhateverItHeld) {
  const SharedText whole(std::string("one two three"));
  const SharedText other(std::string("another buffer"));
  for (int first = -2; first <= whole.GetLength() + 2; first += 2) {
    for (int count = -1; count <= whole.GetLength() + 1; count += 3) {
      for (const SharedText& before : {whole.Mid(4, 3), whole, other.Mid(1, 4), SharedText()}) {
        SharedText holder = before;
        holder.TakeMid(whole, first, count);
        const SharedText expected = whole.Mid(first, count);
        EXPECT_EQ(holder.View(), expected.View()) << first << " " << count;
        EXPECT_EQ(holder.GetLength(), expected.GetLength()) << first << " " << count;
      }
    }
  }
}

// Moving the bounds of a slice keeps the buffer alive through the holder.
TEST(SharedText, TakeMidSliceOutlivesTheWhole) {
  SharedText holder;
  {
    const SharedText whole(std::string("kept words"));
    holder = whole.Mid(0, 4);
    holder.TakeMid(whole, 5, 5);
  }
  EXPECT_EQ(holder, "words");
}

TEST(SharedText, ReadsLikeItsBytesAndComparesByThem) {
  const SharedText text(std::string("a\0b", 3));
  EXPECT_EQ(text.GetLength(), 3);
  EXPECT_EQ(text[2], 'b');
  EXPECT_EQ(text[3], '\0');  // past the end
  EXPECT_EQ(text[-1], '\0');
  EXPECT_EQ(text.str(), std::string("a\0b", 3));
  EXPECT_EQ(text.View(), std::string_view("a\0b", 3));
  EXPECT_TRUE(SharedText().View().empty());
  EXPECT_EQ(CString(text), CString("a\0b", 3));
  EXPECT_NE(text, "a");  // a C string ends at its NUL, the text does not
  EXPECT_EQ(SharedText(), "");
  EXPECT_EQ(SharedText(static_cast<const char*>(nullptr)), SharedText(""));
  EXPECT_TRUE(SharedText("").IsEmpty());
  EXPECT_EQ(SharedText("abc"), CString("abc"));
  EXPECT_NE(SharedText("abc"), CString("abd"));
}

TEST(SharedText, SlicesAndCopiesShareTheBufferWhichOutlivesTheOriginal) {
  SharedText copy, slice;
  {
    const SharedText original(std::string("shared words"));
    copy = original;
    slice = original.Mid(7, 5);
    EXPECT_EQ(copy.Bytes(), original.Bytes());
    EXPECT_EQ(slice.Bytes(), original.Bytes() + 7);
    EXPECT_EQ(slice.View().data(), original.Bytes() + 7);  // read in place, not copied
    EXPECT_EQ(slice.View(), "words");
  }
  EXPECT_EQ(copy, "shared words");
  EXPECT_EQ(slice, "words");
}

TEST(TextBuffer, EarlierSlicesReadTheSameAfterTheBufferGrows) {
  TextBuffer buffer(4);
  const SharedText first = buffer.Append("abcd", 4);
  std::vector<SharedText> later;
  std::vector<const char*> placed;  // where each text was when it was appended
  for (int i = 0; i < 1000; ++i) {
    later.push_back(buffer.Append("0123456789", 10));
    placed.push_back(later.back().Bytes());
  }
  EXPECT_EQ(first, "abcd");
  int blocks = 1;
  for (size_t i = 0; i < later.size(); ++i) {
    EXPECT_EQ(later[i], "0123456789");
    EXPECT_EQ(later[i].Bytes(), placed[i]);  // never moved
    if (i > 0 && later[i].Bytes() != later[i - 1].Bytes() + 10) ++blocks;
  }
  // Side by side in a few blocks, not an allocation each.
  EXPECT_LE(blocks, 1 + 10000 / 4096 + 1);
  EXPECT_TRUE(buffer.Append("", 0).IsEmpty());
}

TEST(TextBuffer, TextLongerThanABlockTakesABlockOfItsOwn) {
  TextBuffer buffer;
  const std::string longText(10000, 'x');
  const SharedText small = buffer.Append("ab", 2);
  const SharedText large = buffer.Append(longText.data(), longText.size());
  const SharedText after = buffer.Append("cd", 2);
  EXPECT_EQ(small, "ab");
  EXPECT_EQ(large.View(), longText);
  EXPECT_EQ(after, "cd");
}

TEST(SharedString, ReadsAsSharedTextAndSharesOneObjectOnCopy) {
  const SharedString target(std::string("a\0b", 3));
  EXPECT_EQ(target.GetLength(), 3);
  EXPECT_EQ(target.View(), std::string_view("a\0b", 3));
  EXPECT_EQ(target.str(), std::string("a\0b", 3));
  EXPECT_EQ(CString(target), CString("a\0b", 3));
  EXPECT_NE(target, "a");  // a C string ends at its NUL, the text does not
  const SharedString copy = target;
  EXPECT_TRUE(copy.SameAs(target));
  EXPECT_EQ(copy.Bytes(), target.Bytes());
  const SharedString equal(std::string("a\0b", 3));
  EXPECT_FALSE(equal.SameAs(target));
  EXPECT_EQ(equal, target);  // equal by value, not only by object
  EXPECT_NE(SharedString("x"), SharedString("y"));
  EXPECT_TRUE(SharedString().IsEmpty());
  EXPECT_EQ(SharedString(), "");
  EXPECT_EQ(SharedString(static_cast<const char*>(nullptr)), SharedString(""));
  EXPECT_EQ(SharedString("abc"), CString("abc"));
  EXPECT_NE(SharedString("abc"), CString("abd"));
  EXPECT_STREQ(SharedString().Bytes(), "");  // not null, as SharedText's
  const SharedText whole("[target]");
  const SharedString slice(whole.Mid(1, 6));
  EXPECT_EQ(slice, "target");
  EXPECT_EQ(slice.Bytes(), whole.Bytes() + 1);  // held in place, not copied
}

// Counts the objects alive, copies included.
struct Counted {
  Counted(int* count, int number) : alive(count), value(number) { ++*alive; }
  Counted(const Counted& other) : alive(other.alive), value(other.value) { ++*alive; }
  Counted& operator=(const Counted&) = delete;
  ~Counted() { --*alive; }
  int* alive;
  int value;
};

TEST(SharedArena, ValuesOutliveTheArenaAndEachGoesWithItsLastHolder) {
  int alive = 0;
  std::vector<Shared<Counted>> held;
  {
    SharedArena<Counted> arena;
    const Counted model(&alive, -1);
    for (int i = 0; i < 400; ++i) {  // several blocks, of every size
      Counted value = model;
      value.value = i;
      held.push_back(i % 2 ? arena.Make(value) : arena.Make(std::move(value)));
    }
  }
  EXPECT_EQ(alive, 400);
  for (int i = 0; i < 400; ++i) EXPECT_EQ(held[static_cast<size_t>(i)].Get().value, i);
  const Shared<Counted> kept = held[150];
  EXPECT_TRUE(kept.SameAs(held[150]));
  held.erase(held.begin(), held.begin() + 300);  // whole blocks go; the kept one's stays
  EXPECT_EQ(alive, 101);
  EXPECT_EQ(kept.Get().value, 150);
  Shared<Counted> edited = held.back();
  edited.Edit().value = 1000;  // shared: copied to a heap node of its own
  EXPECT_FALSE(edited.SameAs(held.back()));
  EXPECT_EQ(held.back().Get().value, 399);
  EXPECT_EQ(alive, 102);
  held.clear();
  edited.Edit().value = 2000;  // no longer shared: changed in place
  EXPECT_EQ(alive, 2);
  EXPECT_EQ(kept.Get().value, 150);
}

TEST(SharedArena, StylesAndTargetsMadeThereReadAsAnyOther) {
  SharedArena<CTextStyle> styles;
  SharedArena<SharedText> targets;
  CTextStyle bold;
  bold.m_bBold = 1;
  SharedStyle style(styles.Make(bold));
  const SharedStyle copy = style;
  EXPECT_TRUE(copy.SameAs(style));
  EXPECT_EQ(*style, bold);
  style.Edit().m_bItalic = 1;
  EXPECT_FALSE(copy.SameAs(style));
  EXPECT_FALSE(copy->m_bItalic);
  const SharedText whole("[target]");
  const SharedString target(whole.Mid(1, 6), targets);
  EXPECT_EQ(target, "target");
  EXPECT_EQ(target.Bytes(), whole.Bytes() + 1);
  EXPECT_TRUE(SharedString(SharedText(), targets).IsEmpty());
}

TEST(SharedStyle, ReadsAsTheStyleAndCopiesOnEdit) {
  const SharedStyle none;
  EXPECT_EQ(*none, CTextStyle());  // the default style
  CTextStyle bold;
  bold.m_bBold = 1;
  SharedStyle first(bold);
  SharedStyle second = first;
  EXPECT_TRUE(second.SameAs(first));
  EXPECT_TRUE(second->m_bBold);
  second.Edit().m_strFace = "Courier";
  EXPECT_FALSE(second.SameAs(first));
  EXPECT_STREQ(first->m_strFace, "Times New Roman");
  EXPECT_STREQ(second->m_strFace, "Courier");
  SharedStyle alone(bold);
  const CTextStyle* before = &alone.Get();
  alone.Edit().m_bItalic = 1;  // not shared: changed where it is
  EXPECT_EQ(&alone.Get(), before);
  SharedStyle fromDefault;
  fromDefault.Edit().m_bUnderline = 1;
  EXPECT_TRUE(fromDefault->m_bUnderline);
  EXPECT_FALSE(none->m_bUnderline);
}

TEST(RunPool, RunsStayWhereTheyAreWhileThePoolGrows) {
  RunPool pool;
  CTextRun model;
  model.m_strHref = "target";
  std::vector<CTextRun*> runs;
  for (int i = 0; i < 5000; ++i) {
    runs.push_back(pool.Add(model, SharedText(std::to_string(i))));
    runs.back()->m_nLine = i;
  }
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(runs[static_cast<size_t>(i)]->m_nLine, i);
    EXPECT_EQ(runs[static_cast<size_t>(i)]->m_strText, std::to_string(i).c_str());
    EXPECT_EQ(runs[static_cast<size_t>(i)]->m_strHref, "target");
  }
  pool.Clear();
}

}  // namespace
