// The change-controller dialog over the installed controller list.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "dialogs/user_dialog/core/CVRKChangePLCDialog.h"
#include "file_manager/core/VRKPLCSeriesType.h"
#include "platform/testing/test_support.h"

namespace {

// The loop returns on its first pass, so the first match wins; with no match the result is null.
QComboBox* combo(QWidget* dialog, const char* id) {
  for (QComboBox* c : dialog->findChildren<QComboBox*>(QString::fromLatin1(id))) return c;
  return nullptr;
}

TEST(ChangePLC, SeriesSortedAndTypesFollowTheSeries) {
  CVRKPLCSeriesType list;
  // Loads the list apart from the dialog, so the expected names do not come from the code under
  // test.
  ASSERT_EQ(list.LoadSeriesTypeList(CVRKPLCSeriesType::DefaultListPath()), 1);
  QStringList names;
  for (const auto& s : list.GetSeriesList()) names.append(s->name);
  names.sort();
  ASSERT_FALSE(names.isEmpty());

  CVRKChangePLCDialog dialog;
  QComboBox* series = combo(&dialog, "17000");
  QComboBox* types = combo(&dialog, "17001");
  ASSERT_NE(series, nullptr);
  ASSERT_NE(types, nullptr);
  QStringList shown;
  for (int i = 0; i < series->count(); ++i) shown.append(series->itemText(i));
  EXPECT_EQ(shown, names);
  // Until a series is picked, the type list must stay empty.
  EXPECT_EQ(types->count(), 0);

  for (int i = 0; i < series->count(); ++i) {
    series->setCurrentIndex(i);
    const CVRKPLCSeries* s = list.FindSeries(series->itemText(i));
    ASSERT_NE(s, nullptr);
    QStringList expected;
    for (const auto& t : list.GetTypeList()) {
      // A type belongs to a series by code, not by name, so the expected list is built by
      // comparing codes.
      if (t->seriesCode == s->code) expected.append(t->name);
    }
    expected.sort();
    QStringList got;
    for (int k = 0; k < types->count(); ++k) got.append(types->itemText(k));
    EXPECT_EQ(got, expected) << s->name.toStdString();
  }
}

TEST(ChangePLC, OkAsksAndFollowsTheAnswer) {
  struct Case {
    kv::Answer answer;
    bool stillOpen;
    int result;
  };
  // The -1 for Cancel is never compared: the dialog stays open and has no result to check.
  for (const Case& c : {Case{kv::Answer::Yes, false, QDialog::Accepted}, Case{kv::Answer::No, false, QDialog::Rejected},
                        Case{kv::Answer::Cancel, true, -1}}) {
    kv::testing::ScopedMessageBoxes boxes;
    // Queued before OK is pressed, so that the confirmation box finds its answer waiting.
    boxes->answers.push_back(c.answer);
    CVRKChangePLCDialog dialog;
    dialog.setModal(true);
    // show() returns at once, unlike exec(), so the test can click and look at the dialog in turn.
    dialog.show();
    QComboBox* series = combo(&dialog, "17000");
    QComboBox* types = combo(&dialog, "17001");
    ASSERT_GT(series->count(), 0);
    series->setCurrentIndex(0);
    // Without a type OK does nothing.
    dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_GT(types->count(), 0);
    types->setCurrentIndex(0);
    dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Do you want to change a PLC type?"));
    EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
    // Yes and No both close the dialog and differ only in the result; Cancel leaves it on the
    // screen.
    EXPECT_EQ(dialog.isVisible(), c.stillOpen);
    if (!c.stillOpen) {
      EXPECT_EQ(dialog.result(), c.result);
    }
  }
}

}  // namespace
