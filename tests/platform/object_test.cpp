/*
 * Checks that the pointer array grows, shifts and empties without owning its elements, and that
 * deleting through a base pointer runs the derived destructor. Both tests count destructor runs
 * through an int that lives outside the objects.
 */
#include "platform/core/object.h"

#include <gtest/gtest.h>

namespace {

struct Marker : CObject {
  explicit Marker(int* count) : deleted(count) {}
  ~Marker() override { ++*deleted; }
  int* deleted;
};

TEST(CObArray, AppendInsertReadResize) {
  int deleted = 0;
  Marker a(&deleted), b(&deleted), c(&deleted);
  CObArray array;
  array.SetAtGrow(array.GetSize(), &a);
  array.SetAtGrow(array.GetSize(), &c);
  // Goes between the two elements already there, so c moves from index 1 to 2.
  array.InsertAt(1, &b);
  ASSERT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array[0], &a);
  EXPECT_EQ(array[1], &b);
  EXPECT_EQ(array[2], &c);
  EXPECT_EQ(array.GetAt(3), nullptr);
  EXPECT_EQ(array.GetAt(-1), nullptr);
  array.InsertAt(5, &a);  // past the end: nulls fill the gap
  EXPECT_EQ(array.GetSize(), 6);
  EXPECT_EQ(array[3], nullptr);
  EXPECT_EQ(array[5], &a);
  array.SetSize(0, -1);
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(deleted, 0);  // the array never deletes
}

TEST(CObject, DeletesThroughTheBase) {
  int deleted = 0;
  CObject* object = new Marker(&deleted);
  delete object;
  EXPECT_EQ(deleted, 1);
}

}  // namespace
