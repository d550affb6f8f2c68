// The history combo box (history, type-ahead, frame) and the working dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include "dialogs/union_dialog/VRKComboBoxEx.h"
#include "dialogs/union_dialog/VRKIsWorkingDialog.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace {

// The test framework constructs a new fixture for each test, so each one gets its own settings
// object, held for as long as that test runs.
class UnionDialogTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test works on a settings
  // directory that reports itself invalid.
  void SetUp() override { ASSERT_TRUE(settings.isValid()); }

  static QStringList Items(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
  }
  static QString Read(const QString& key) {
    return kv::Profile::application().readString(QStringLiteral("ComboHistory"), key, QStringLiteral("<none>"));
  }
  static void Write(const QString& key, const QString& value) {
    kv::Profile::application().writeString(QStringLiteral("ComboHistory"), key, value);
  }

  kv::testing::ScopedSettingsDirectory settings;
};

}  // namespace

TEST_F(UnionDialogTest, AddStringTable) {
  // One row is a starting list, a text to add and the expected outcome. In selected, -1 is a real
  // expectation (nothing selected), while -2 means the selection is not checked for that row.
  struct Case {
    int history;
    QStringList start;
    QString text;
    int result;
    QStringList after;
    int selected;
  };
  // The first row covers stripping and duplicates together: "  ABC  " becomes "ABC", the old
  // second entry goes and the new one lands at index 0. The fifth row is the contrast with history
  // off: "  a " keeps its blanks and is appended at index 1.
  const std::vector<Case> cases{
      {1, {"X", "ABC"}, "  ABC  ", 0, {"ABC", "X"}, 0},
      {1, {"X"}, "", -1, {"X"}, -1},
      {1, {"X"}, "   ", -1, {"X"}, -1},
      {1, {}, "Y", 0, {"Y"}, 0},
      {0, {"b"}, "  a ", 1, {"b", "  a "}, -2},
      {0, {"b"}, "", -1, {"b"}, -2},
  };
  for (const Case& c : cases) {
    CVRKComboBoxEx combo;
    combo.addItems(c.start);
    // Filling an empty combo box selects its first item. Clearing that selection first means an
    // index of 0 afterwards can only come from AddString.
    combo.setCurrentIndex(-1);
    combo.ActiveHistory(c.history);
    EXPECT_EQ(combo.AddString(c.text), c.result) << qPrintable(c.text);
    EXPECT_EQ(Items(combo), c.after) << qPrintable(c.text);
    if (c.selected != -2) {
      EXPECT_EQ(combo.currentIndex(), c.selected) << qPrintable(c.text);
    }
  }
}

// K0 is read before K1 and each text goes on top, so A then B ends up as B, A. With the saved
// current text included, C comes last and therefore sits first and selected.
TEST_F(UnionDialogTest, LoadHistoryPutsEachTextOnTop) {
  Write("K0", "A");
  Write("K1", "B");
  CVRKComboBoxEx combo;
  combo.ActiveHistory(1);
  combo.LoadHistory("K", 0);
  EXPECT_EQ(Items(combo), (QStringList{"B", "A"}));

  Write("KSaveCurrent", "C");
  CVRKComboBoxEx current;
  current.ActiveHistory(1);
  current.LoadHistory("K", 1);
  EXPECT_EQ(Items(current), (QStringList{"C", "B", "A"}));
  EXPECT_EQ(current.currentIndex(), 0);

  // An empty history key has to load nothing, even when the current text is asked for.
  CVRKComboBoxEx none;
  none.ActiveHistory(1);
  none.LoadHistory("", 1);
  EXPECT_EQ(none.count(), 0);
}

TEST_F(UnionDialogTest, SaveHistoryReplacesTheOldEntriesAndDeleteRemovesThem) {
  CVRKComboBoxEx combo;
  combo.addItems({"A", "B", "C"});
  // Index 1 is chosen so that the saved current text, B, differs from the first entry and cannot
  // be confused with it.
  combo.setCurrentIndex(1);
  combo.SaveHistory("H", 1);
  EXPECT_EQ(Read("H0"), "A");
  EXPECT_EQ(Read("H2"), "C");
  EXPECT_EQ(Read("HSaveCurrent"), "B");

  // Nothing selected with withCurrent: the profile stays as it was.
  CVRKComboBoxEx unselected;
  unselected.addItems({"Z"});
  // Adding an item to an empty box selects it, so the selection has to be cleared to reach the
  // case where saving with the current text does nothing.
  unselected.setCurrentIndex(-1);
  unselected.SaveHistory("H", 1);
  EXPECT_EQ(Read("H0"), "A");
  EXPECT_EQ(Items(unselected), QStringList{"Z"});

  // A shorter list leaves no stale entries.
  CVRKComboBoxEx shorter;
  // Saving one text over the three stored before must make a later load return D alone; leftovers
  // from H1 or H2 would show up as extra items.
  shorter.addItems({"D"});
  shorter.SaveHistory("H", 0);
  CVRKComboBoxEx loaded;
  loaded.ActiveHistory(1);
  loaded.LoadHistory("H", 0);
  EXPECT_EQ(Items(loaded), QStringList{"D"});

  loaded.DeleteHistory("H");
  EXPECT_EQ(loaded.count(), 0);
  EXPECT_EQ(Read("H0"), "<none>");
  EXPECT_EQ(Read("HSaveCurrent"), "");
  CVRKComboBoxEx after;
  after.ActiveHistory(1);
  after.LoadHistory("H", 1);
  EXPECT_EQ(after.count(), 0);
}

TEST_F(UnionDialogTest, EnterAddsTheTypedTextAndTypingCompletes) {
  CVRKComboBoxEx combo;
  combo.setEditable(true);
  combo.ActiveHistory(1);
  combo.addItems({"Alpha", "Beta"});
  combo.setCurrentIndex(-1);
  combo.show();
  // Typing starts from an empty edit. After "Al" the box fills in "Alpha" and selects the added
  // "pha", so a further key would replace the completed part.
  combo.lineEdit()->clear();
  QTest::keyClicks(combo.lineEdit(), "Al");
  EXPECT_EQ(combo.lineEdit()->text(), "Alpha");
  EXPECT_EQ(combo.lineEdit()->selectedText(), "pha");

  combo.lineEdit()->clear();
  QTest::keyClicks(combo.lineEdit(), "Z");
  EXPECT_EQ(combo.lineEdit()->text(), "Z");
  EXPECT_EQ(combo.lineEdit()->selectedText(), "");
  // Return is sent to the combo box itself rather than its line edit. Z then joins Alpha and Beta
  // at the top, which gives three entries.
  QTest::keyClick(&combo, Qt::Key_Return);
  EXPECT_EQ(combo.itemText(0), "Z");
  EXPECT_EQ(combo.count(), 3);
}

TEST_F(UnionDialogTest, FrameLightsUpUnderTheMouse) {
  CVRKComboBoxEx combo;
  combo.addItems({"one", "two"});
  combo.resize(120, 24);
  combo.show();
  // A point one pixel in from the left edge at mid-height lies on the frame, whose colour is what
  // changes between the normal and hot modes.
  const QPoint inner(1, combo.height() / 2);
  EXPECT_EQ(combo.ShowMode(), CVRKComboBoxEx::kNormal);
  EXPECT_EQ(combo.grab().toImage().pixelColor(inner), combo.FaceColor());
  // Enter and leave events are sent directly, so the result does not depend on where the real
  // pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&combo, &enter);
  EXPECT_EQ(combo.ShowMode(), CVRKComboBoxEx::kHot);
  EXPECT_EQ(combo.grab().toImage().pixelColor(inner), combo.CaptionColor());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&combo, &leave);
  EXPECT_EQ(combo.ShowMode(), CVRKComboBoxEx::kNormal);
  EXPECT_EQ(combo.grab().toImage().pixelColor(inner), combo.FaceColor());
  EXPECT_EQ(combo.ArrowImage().width(), 9);
}

TEST_F(UnionDialogTest, WorkingDialogIsModelessWithItsBar) {
  CVRKIsWorkingDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("작업중"));
  auto* text = dialog.findChild<QLabel*>("18041");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), QStringLiteral("작업중"));
  auto* bar = dialog.findChild<QProgressBar*>("18042");
  ASSERT_NE(bar, nullptr);
  // Range and value are set before Create, and the checks at the end prove that showing the dialog
  // leaves them alone.
  bar->setRange(0, 10);
  bar->setValue(4);
  EXPECT_EQ(dialog.Create(CVRKIsWorkingDialog::kIdd, nullptr), 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.isModal());
  EXPECT_EQ(bar->value(), 4);
  EXPECT_EQ(bar->maximum(), 10);
}
