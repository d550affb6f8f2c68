/*
 * Adds paths to a RecentFileList and compares the whole list after each change, then reads the
 * same entries through a second object and straight from the application profile. The fixture's
 * settings directory keeps the stored entries of one test out of the next.
 */
#include <gtest/gtest.h>


#include "platform/recent_file_list.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace {

class RecentFileListTest : public ::testing::Test {
 protected:
  static QStringList list(std::initializer_list<const char*> paths) {
    QStringList result;
    for (const char* p : paths) result.append(QString::fromUtf8(p));
    return result;
  }

  // The framework builds a new fixture for each test, and the first test relies on that when it
  // expects a count of 0.
  kv::testing::ScopedSettingsDirectory settings_;
};

TEST_F(RecentFileListTest, MostRecentFirstKeepsFourAndMovesRepeatsToTheTop) {
  kv::RecentFileList recent;
  EXPECT_EQ(recent.count(), 0);
  EXPECT_TRUE(recent.path(0).isEmpty());

  for (const char* p :
       {"C:\\Work\\A.kvp", "C:\\Work\\B.kvp", "C:\\Work\\C.kvp", "C:\\Work\\D.kvp", "C:\\Work\\E.kvp"})
    ASSERT_TRUE(recent.add(QString::fromUtf8(p)));
  // Five paths go into four places, so A, the oldest, drops out.
  EXPECT_EQ(recent.paths(), list({"C:\\Work\\E.kvp", "C:\\Work\\D.kvp", "C:\\Work\\C.kvp", "C:\\Work\\B.kvp"}));

  ASSERT_TRUE(recent.add(QStringLiteral("C:\\Work\\C.kvp")));
  // C moves from third place to the top, E and D slide down by one, and B stays last; the repeat
  // takes no second place.
  EXPECT_EQ(recent.paths(), list({"C:\\Work\\C.kvp", "C:\\Work\\E.kvp", "C:\\Work\\D.kvp", "C:\\Work\\B.kvp"}));

  ASSERT_TRUE(recent.add(QStringLiteral("C:\\Work\\C.kvp")));  // already on top: nothing moves
  EXPECT_EQ(recent.count(), 4);
  EXPECT_EQ(recent.path(0), QStringLiteral("C:\\Work\\C.kvp"));

  // The profile holds the list: a new object reads the same entries.
  const kv::RecentFileList again;
  EXPECT_EQ(again.paths(), recent.paths());
  EXPECT_EQ(again.path(3), QStringLiteral("C:\\Work\\B.kvp"));
  // An index past the last entry or below zero gives an empty path.
  EXPECT_TRUE(again.path(4).isEmpty());
  EXPECT_TRUE(again.path(-1).isEmpty());
  const kv::Profile app = kv::Profile::application();
  // The stored keys count from 1, so path(0) is File1 and path(3) is File4.
  EXPECT_EQ(app.readString(QStringLiteral("Recent File List"), QStringLiteral("File1")),
            QStringLiteral("C:\\Work\\C.kvp"));
  EXPECT_EQ(app.readString(QStringLiteral("Recent File List"), QStringLiteral("File4")),
            QStringLiteral("C:\\Work\\B.kvp"));
}

TEST_F(RecentFileListTest, FewerThanFourAndEmptyPaths) {
  kv::RecentFileList recent;
  ASSERT_TRUE(recent.add(QStringLiteral("/home/kim/프로젝트/첫째.kvp")));
  ASSERT_TRUE(recent.add(QString()));
  ASSERT_TRUE(recent.add(QStringLiteral("/home/kim/second.kvp")));
  // Adding an empty path reports success but leaves no entry, so only two of the three calls show.
  EXPECT_EQ(recent.paths(),
            QStringList({QStringLiteral("/home/kim/second.kvp"), QStringLiteral("/home/kim/프로젝트/첫째.kvp")}));
  EXPECT_TRUE(recent.path(2).isEmpty());
}

}  // namespace
