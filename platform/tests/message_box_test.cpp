/*
 * Checks message boxes through the one replaceable service behind showMessageBox, and a list
 * widget used as an output target. A scripted service records each request and hands back prepared
 * answers, while the Qt service opens a real modal box that a queued timer inspects and closes.
 * The service is shared by the whole process, so a test that swaps it by hand keeps the former one
 * and puts it back before its expectations.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "platform/gui/list_widget_output.h"
#include "platform/gui/message_box_widgets.h"
#include "platform/message_box.h"
#include "platform/testing/test_support.h"

namespace {

TEST(MessageBox, ScriptedServiceRecordsAndAnswersInOrder) {
  kv::testing::ScopedMessageBoxes boxes;
  // Only the first box takes this answer. The second finds none queued and gets Ok.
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

TEST(MessageBox, DefaultButtonIsRecordedAndSetOnTheWidgetBox) {
  {
    // The inner block ends the scripted service before the widget service is installed below.
    kv::testing::ScopedMessageBoxes boxes;
    kv::showMessageBox(QStringLiteral("Delete?"), QString(), kv::Buttons::YesNoCancel, kv::Icon::Question,
                       kv::Answer::No);
    kv::showMessageBox(QStringLiteral("Done"));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].defaultButton, kv::Answer::No);
    EXPECT_EQ(boxes.shown()[1].defaultButton, kv::Answer::None);
  }
  // The widget box: its default button is read while it runs, then it is
  // closed with Escape (Cancel).
  std::unique_ptr<kv::MessageBoxService> previous =
      kv::setMessageBoxService(std::make_unique<kv::QtMessageBoxService>());
  // Stays NoButton if the timer finds no box or no default button, so the check for No below then
  // fails.
  QMessageBox::StandardButton seen = QMessageBox::NoButton;
  // Must be queued before showMessageBox, which blocks: the timer fires inside the box's own event
  // loop, the only point where the box can be read and ended.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (box->defaultButton() != nullptr) seen = box->standardButton(box->defaultButton());
    box->done(QMessageBox::Cancel);
  });
  const kv::Answer answer = kv::showMessageBox(QStringLiteral("Delete?"), QString(), kv::Buttons::YesNoCancel,
                                               kv::Icon::Question, kv::Answer::No);
  kv::setMessageBoxService(std::move(previous));
  EXPECT_EQ(seen, QMessageBox::No);
  EXPECT_EQ(answer, kv::Answer::Cancel);
}

// The values are those of the Windows dialog results IDOK, IDCANCEL, IDYES and IDNO, so code that
// compares or stores plain numbers keeps working.
TEST(MessageBox, AnswersKeepClassicNumbers) {
  EXPECT_EQ(static_cast<int>(kv::Answer::Ok), 1);
  EXPECT_EQ(static_cast<int>(kv::Answer::Cancel), 2);
  EXPECT_EQ(static_cast<int>(kv::Answer::Yes), 6);
  EXPECT_EQ(static_cast<int>(kv::Answer::No), 7);
}

TEST(MessageBox, WithoutAnInstalledServiceNothingIsShownAndTheAnswerIsNone) {
  // Installing null hands back the service in use, which must be held here to be restored.
  std::unique_ptr<kv::MessageBoxService> previous = kv::setMessageBoxService(nullptr);
  const kv::Answer answer = kv::showMessageBox(QStringLiteral("Save?"), QString(), kv::Buttons::YesNo);
  kv::setMessageBoxService(std::move(previous));
  EXPECT_EQ(answer, kv::Answer::None);
}

TEST(OutputList, ListWidgetOutputAddsOneItemPerLineAndGoesWithItsList) {
  // A QPointer turns null when its object is destroyed. Nothing here deletes the output, so it
  // must go when the list leaves the inner block.
  QPointer<kv::OutputList> output;
  {
    QListWidget list;
    output = new kv::ListWidgetOutput(&list);
    output->addLine(QStringLiteral("first"));
    output->addLine(QStringLiteral("second"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("first"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("second"));
  }
  EXPECT_TRUE(output.isNull());
}

}  // namespace
