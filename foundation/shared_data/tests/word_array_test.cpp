/*
 * Checks that CWordArray tolerates bad indexes and edits its contents in order, compared as plain
 * numbers through words().
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/shared_data/WordArray.h"
#include "foundation/shared_data/tests/word_values.h"

namespace {

using shared_data_test::words;

TEST(WordArray, IndexesOutsideTheArrayReadZeroAndWriteNothing) {
  CWordArray a;
  EXPECT_EQ(a.GetAt(0), 0);
  // Add returns the index of the new element, not the new size.
  EXPECT_EQ(a.Add(7), 0);
  EXPECT_EQ(a.Add(0xFFFF), 1);
  EXPECT_EQ(a[1], 0xFFFF);
  EXPECT_EQ(a.GetAt(-1), 0);
  EXPECT_EQ(a.GetAt(2), 0);
  a.SetAt(2, 5);
  a.SetAt(-1, 5);
  a.RemoveAt(2);
  a.RemoveAt(-1);
  EXPECT_EQ(words(a), (std::vector<int>{7, 0xFFFF}));
  // A negative size empties the array.
  a.SetSize(-1);
  EXPECT_TRUE(a.IsEmpty());
}

TEST(WordArray, InsertRemoveAppendCopy) {
  CWordArray a;
  a.InsertAt(5, 9);   // clamped to the end
  a.InsertAt(-3, 1);  // clamped to the front
  a.InsertAt(1, 4, 2);
  // A count of 0 inserts nothing.
  a.InsertAt(0, 8, 0);
  EXPECT_EQ(words(a), (std::vector<int>{1, 4, 4, 9}));
  a.RemoveAt(1, 100);
  EXPECT_EQ(words(a), (std::vector<int>{1}));
  // Append returns the old size, 1, and has to cope with its source growing while it is copied.
  EXPECT_EQ(a.Append(a), 1);
  EXPECT_EQ(words(a), (std::vector<int>{1, 1}));
  CWordArray b;
  b.Copy(a);
  EXPECT_TRUE(b == a);
  b.SetSize(3);
  EXPECT_EQ(words(b), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(b.GetUpperBound(), 2);
}

}  // namespace
