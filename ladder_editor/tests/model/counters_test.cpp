// The process-wide counters read from their first call: this program makes no
// cell before these tests run.
#include <gtest/gtest.h>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/UniqueNumber.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

TEST(Counters, StartWhereTheyShouldAndCountOn) {
  EXPECT_EQ(NextEntityName(), QStringLiteral("0"));
  EXPECT_EQ(NextEntityName(), QStringLiteral("1"));
  EXPECT_EQ(NextUniqueNumber(), 1);
  EXPECT_EQ(NextUniqueNumber(), 2);
  // The kinds draw their names from the same counter.
  const CVRKLadderEntityCoil coil;
  EXPECT_EQ(coil.GetName(), QStringLiteral("2"));
  EXPECT_EQ(NextEntityName(), QStringLiteral("3"));
}

}  // namespace
