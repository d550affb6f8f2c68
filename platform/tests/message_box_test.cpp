#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/testing/test_support.h"

namespace {

TEST(MessageBox, ScriptedServiceRecordsAndAnswersInOrder) {
  kv::testing::ScopedMessageBoxes boxes;
  boxes.answer(kv::Answer::No);
  EXPECT_EQ(kv::showMessageBox(QStringLiteral("Save?"), QStringLiteral("Kelvarion"), kv::Buttons::YesNoCancel,
                               kv::Icon::Question),
            kv::Answer::No);
  EXPECT_EQ(kv::showMessageBox(QStringLiteral("Done")), kv::Answer::Ok);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Kelvarion"));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Done"));
}

TEST(MessageBox, AnswersKeepClassicNumbers) {
  EXPECT_EQ(static_cast<int>(kv::Answer::Ok), 1);
  EXPECT_EQ(static_cast<int>(kv::Answer::Cancel), 2);
  EXPECT_EQ(static_cast<int>(kv::Answer::Yes), 6);
  EXPECT_EQ(static_cast<int>(kv::Answer::No), 7);
}

}  // namespace
