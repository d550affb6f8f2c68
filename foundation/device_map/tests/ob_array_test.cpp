/*
 * Checks how CObArray handles indexes outside its bounds, clamped inserts and an array used as its
 * own source. The elements are addresses of local objects, so the expectations compare pointers.
 */
#include <gtest/gtest.h>

#include "foundation/device_map/ObArray.h"

namespace {

TEST(ObArray, IndexesOutsideTheArrayReadNullAndWriteNothing) {
  CObject a;
  CObject b;
  CObArray array;
  EXPECT_EQ(array.GetAt(0), nullptr);
  EXPECT_EQ(array.Add(&a), 0);
  EXPECT_EQ(array.Add(&b), 1);
  EXPECT_EQ(array[1], &b);
  EXPECT_EQ(array.GetAt(-1), nullptr);
  EXPECT_EQ(array.GetAt(2), nullptr);
  array.SetAt(2, &a);
  array.SetAt(-1, &a);
  EXPECT_EQ(array.GetSize(), 2);
  array.RemoveAt(5);
  array.RemoveAt(-1);
  // A count larger than what is left is cut at the end: from index 1 of two elements, 100 removes
  // one.
  array.RemoveAt(1, 100);
  ASSERT_EQ(array.GetSize(), 1);
  EXPECT_EQ(array.GetAt(0), &a);
  array.SetSize(-3);
  EXPECT_TRUE(array.IsEmpty());
}

TEST(ObArray, InsertAppendFind) {
  CObject a;
  CObject b;
  CObject c;
  CObArray array;
  array.InsertAt(10, &a);  // clamped to the end
  array.InsertAt(-4, &b);  // clamped to the front
  array.InsertAt(1, &c, 2);
  ASSERT_EQ(array.GetSize(), 4);
  EXPECT_EQ(array.GetAt(0), &b);
  EXPECT_EQ(array.GetAt(1), &c);
  EXPECT_EQ(array.GetAt(2), &c);
  EXPECT_EQ(array.GetAt(3), &a);
  EXPECT_EQ(array.Find(&a), 3);
  EXPECT_EQ(array.Find(nullptr), -1);

  array.InsertAt(0, &array);  // itself, in front
  // Four elements inserted into themselves make 8. Append then returns 8, the index of its first
  // new element, and leaves 16, with &a in them four times.
  EXPECT_EQ(array.GetSize(), 8);
  EXPECT_EQ(array.Append(array), 8);
  EXPECT_EQ(array.GetSize(), 16);

  CObArray copy;
  copy.Copy(array);
  EXPECT_EQ(copy.GetSize(), 16);
  copy.SetSize(18);
  EXPECT_EQ(copy.GetAt(17), nullptr);
  int count = 0;
  for (CObject* object : copy) count += object == &a ? 1 : 0;
  EXPECT_EQ(count, 4);
}

}  // namespace
