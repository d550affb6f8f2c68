// The grid layer of the parameter forms: cells, keys, and the in-place text
// and list editors, driven offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <utility>

#include "param_form/forms/CommonFormRules.h"
#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/ParamGrid.h"
#include "platform/testing/test_support.h"

namespace {

using kv::GridCellEditor;
using kv::ParamGrid;
using kv::testing::ScopedMessageBoxes;

// A grid whose cells open the text editor unless told otherwise.
class TestGrid : public ParamGrid {
 public:
  explicit TestGrid(bool endsLists = true) : endsLists_(endsLists) {}
  GridCellEditor CellEditor(int row, int col) override {
    // An entry that a test puts in editors before StartEdit decides which editor the cell opens. A
    // cell without an entry falls back to the text editor.
    const auto found = editors.find({row, col});
    return found != editors.end() ? found->second : GridCellEditor::text();
  }
  // The grid that receives the focus is asked, not the grid that owns the open list. A fixed
  // answer per instance lets one window hold both kinds of grid side by side.
  bool EndsOpenLists() const override { return endsLists_; }

  // Keyed by {row, column}, in the same order as the arguments of StartEdit.
  std::map<std::pair<int, int>, GridCellEditor> editors;

 private:
  bool endsLists_;
};

// The five arguments of one editEnded signal, in the order the signal carries them: cell, stored
// text, ending key, value of the chosen list entry.
struct Ended {
  int row, col;
  QString text;
  int key, value;
};

// Needs at least one recorded signal, because last() must not be called on an empty list. The
// tests therefore assert the spy's count before the first call. With several signals recorded it
// reads the newest.
Ended LastEnd(const QSignalSpy& spy) {
  const QList<QVariant> args = spy.last();
  return {args[0].toInt(), args[1].toInt(), args[2].toString(), args[3].toInt(), args[4].toInt()};
}

// Each test gets its own shown and active window with a 3 by 3 grid that holds the focus. Row 0
// and column 0 are fixed, so the editable cells are (1,1), (1,2), (2,1) and (2,2), and the last of
// these starts empty.
class ParamGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = new TestGrid;
    grid->SetGridSize(3, 3);
    for (int c = 0; c < 3; ++c) grid->SetFixedColumnWidth(c, 80);
    grid->SetCellText(1, 1, QStringLiteral("abc"));
    grid->SetCellText(1, 2, QStringLiteral("def"));
    grid->SetCellText(2, 1, QStringLiteral("ghi"));
    auto* layout = new QVBoxLayout(&window);
    // Adding the grid to the layout makes it a child of the window, which then deletes it. The
    // fixture must not delete it as well.
    layout->addWidget(grid);
    window.show();
    window.activateWindow();
    // Keyboard focus only works in the active window, so the wait has to come before setFocus. If
    // it fails, the fatal assertion in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
  }

  // Null when no editor is open and also when the open editor is a list, since the cast fails for
  // both. The tests call it again after each step that may close or replace the editor rather than
  // keep the pointer.
  QLineEdit* TextEditor() const { return qobject_cast<QLineEdit*>(grid->OpenEditor()); }

  QWidget window;
  TestGrid* grid = nullptr;  // child of the window
};

TEST_F(ParamGridTest, CellsKeepTheirOwnTextColourAndState) {
  EXPECT_TRUE(grid->horizontalHeader()->isHidden());
  EXPECT_TRUE(grid->verticalHeader()->isHidden());
  EXPECT_EQ(grid->CellColor(1, 1), ParamGrid::EditableColor());
  EXPECT_EQ(grid->CellColor(1, 1), QColor(255, 255, 224));
  EXPECT_EQ(ParamGrid::ReadOnlyColor(), QColor(220, 220, 220));
  // Item (0,1) lies in the fixed row and is centred, while the editable item (1,1) is aligned to
  // the right.
  EXPECT_EQ(grid->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
  EXPECT_EQ(grid->item(1, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
  EXPECT_EQ(grid->selectionMode(), QAbstractItemView::NoSelection);
  // Read-only is kept per cell: marking (2,2) must leave its neighbour (2,1) editable.
  grid->SetCellReadOnly(2, 2, true);
  EXPECT_TRUE(grid->IsCellReadOnly(2, 2));
  EXPECT_FALSE(grid->IsCellReadOnly(2, 1));
}

TEST_F(ParamGridTest, FixedAndReadOnlyCellsOpenNothingAndDeleteChangesNothing) {
  grid->SetCellReadOnly(2, 2, true);
  // One cell for each reason to refuse: (0,1) is in the fixed row, (1,0) in the fixed column, and
  // (2,2) was made read-only above.
  for (const auto& [row, col] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 2}})
    EXPECT_FALSE(grid->StartEdit(row, col)) << row << "," << col;
  EXPECT_EQ(grid->OpenEditor(), nullptr);

  // Cell (1,1) is editable, so the unchanged text shows that Delete itself neither clears a cell
  // nor opens its editor. It is also the corner next to both fixed edges, which the Up and Left
  // keys below rely on.
  grid->setCurrentCell(1, 1);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("abc"));
  EXPECT_EQ(grid->OpenEditor(), nullptr);

  // The focus cell never lands on a fixed cell.
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(grid->currentRow(), 1);
  QTest::keyClick(grid, Qt::Key_Left);
  EXPECT_EQ(grid->currentColumn(), 1);
}

TEST_F(ParamGridTest, EnterOpensTheEditorAndReturnStoresTheText) {
  QSignalSpy started(grid, &ParamGrid::editStarted);
  QSignalSpy ended(grid, &ParamGrid::editEnded);
  grid->setCurrentCell(1, 2);
  QTest::keyClick(grid, Qt::Key_Return);
  ASSERT_NE(TextEditor(), nullptr);
  ASSERT_EQ(started.count(), 1);
  EXPECT_EQ(started[0][0].toInt(), 1);
  EXPECT_EQ(started[0][1].toInt(), 2);
  // The whole old text is selected on opening, so "xy" replaces "def" instead of giving "defxy".
  EXPECT_EQ(TextEditor()->selectedText(), QStringLiteral("def"));  // typing replaces it
  QTest::keyClicks(TextEditor(), QStringLiteral("xy"));
  QTest::keyClick(TextEditor(), Qt::Key_Return);
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  EXPECT_EQ(grid->CellText(1, 2), QStringLiteral("xy"));
  ASSERT_EQ(ended.count(), 1);
  const Ended end = LastEnd(ended);
  EXPECT_EQ(end.row, 1);
  EXPECT_EQ(end.col, 2);
  EXPECT_EQ(end.text, QStringLiteral("xy"));
  EXPECT_EQ(end.key, int(Qt::Key_Return));
  // A text editor has no entries to choose from, so the signal carries -1 as its value.
  EXPECT_EQ(end.value, -1);
}

TEST_F(ParamGridTest, ATypedCharacterOpensTheEditorAndEscapeRestoresTheText) {
  QSignalSpy ended(grid, &ParamGrid::editEnded);
  grid->setCurrentCell(1, 1);
  // The character does two jobs: it opens the editor and becomes its first text. The old "abc" is
  // gone from the editor but stays in reach for Escape.
  QTest::keyClick(grid, 'x');
  ASSERT_NE(TextEditor(), nullptr);
  EXPECT_EQ(TextEditor()->text(), QStringLiteral("x"));
  QTest::keyClicks(TextEditor(), QStringLiteral("yz"));
  EXPECT_EQ(TextEditor()->text(), QStringLiteral("xyz"));
  QTest::keyClick(TextEditor(), Qt::Key_Escape);
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("abc"));
  ASSERT_EQ(ended.count(), 1);
  // After Escape the signal reports the restored text, not the "xyz" that was typed, so a receiver
  // can take the text as the cell's content whichever key ended the edit.
  EXPECT_EQ(LastEnd(ended).text, QStringLiteral("abc"));
  EXPECT_EQ(LastEnd(ended).key, int(Qt::Key_Escape));
}

TEST_F(ParamGridTest, TabAndArrowsMoveOnAndOpenTheNextEditor) {
  // Tab ends the edit, moves right and opens the next cell.
  grid->StartEdit(1, 1);
  QTest::keyClicks(TextEditor(), QStringLiteral("1"));
  QTest::keyClick(TextEditor(), Qt::Key_Tab);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("1"));
  // This is already a new editor, the one for cell (1,2), because Tab stored "1" in (1,1) and
  // moved on within the same key press.
  ASSERT_NE(TextEditor(), nullptr);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentColumn(), 2);
  QTest::keyClick(TextEditor(), Qt::Key_Escape);

  // Opened by Enter, the arrows stay in the editor...
  grid->setCurrentCell(1, 1);
  QTest::keyClick(grid, Qt::Key_Return);
  QTest::keyClick(TextEditor(), Qt::Key_Down);
  ASSERT_NE(TextEditor(), nullptr);
  EXPECT_EQ(grid->currentRow(), 1);
  // ...unless Ctrl is held.
  QTest::keyClick(TextEditor(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(grid->currentRow(), 2);
  ASSERT_NE(TextEditor(), nullptr);
  QTest::keyClick(TextEditor(), Qt::Key_Escape);

  // Opened by typing, an arrow ends the edit and moves on.
  grid->setCurrentCell(1, 2);
  // How the edit was opened decides what a plain arrow does, so this cell is opened with a
  // character where the one above was opened with Return.
  QTest::keyClick(grid, '7');
  QTest::keyClick(TextEditor(), Qt::Key_Down);
  EXPECT_EQ(grid->CellText(1, 2), QStringLiteral("7"));
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(grid->currentColumn(), 2);
}

TEST_F(ParamGridTest, TextEditorKeepsToFourteenCharacters) {
  // Has to exist before the first key that can raise a message, as the test reads the boxes from
  // it afterwards.
  ScopedMessageBoxes boxes;
  grid->StartEdit(1, 1);
  // The selected "abc" is replaced, so the letters a to n make exactly 14 and must not raise the
  // message yet.
  QTest::keyClicks(TextEditor(), QStringLiteral("abcdefghijklmn"));
  ASSERT_EQ(TextEditor()->text().size(), 14);
  EXPECT_TRUE(boxes.shown().empty());

  QTest::keyClick(TextEditor(), 'o');
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("The length of the time Interrupt label should be maximum 14 letters !!!"));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
  EXPECT_EQ(boxes.shown()[0].caption, QString());
  ASSERT_NE(TextEditor(), nullptr);  // the editor stays open
  EXPECT_EQ(TextEditor()->text(), QStringLiteral("abcdefghijklmn"));

  // A full cell can still be shortened, and then takes a character again.
  QTest::keyClick(TextEditor(), Qt::Key_Backspace);
  EXPECT_EQ(TextEditor()->text(), QStringLiteral("abcdefghijklm"));
  QTest::keyClick(TextEditor(), 'z');
  EXPECT_EQ(TextEditor()->text(), QStringLiteral("abcdefghijklmz"));
  // Still the one box from the letter 'o': going from 14 to 13 and back to 14 characters stays
  // within the limit.
  EXPECT_EQ(boxes.shown().size(), 1u);

  // Pasted text is cut at 14.
  QApplication::clipboard()->setText(QStringLiteral("0123456789ABCDEFGHIJ"));
  // With everything selected the paste has all 14 places free, and of the 20 characters on the
  // clipboard "0123456789ABCD" remains.
  TextEditor()->selectAll();
  TextEditor()->paste();
  EXPECT_EQ(TextEditor()->text(), QStringLiteral("0123456789ABCD"));
  QTest::keyClick(TextEditor(), Qt::Key_Return);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("0123456789ABCD"));
}

TEST_F(ParamGridTest, TextEditorEndsWhenItLosesTheFocus) {
  auto* elsewhere = new QLineEdit;
  window.layout()->addWidget(elsewhere);
  elsewhere->show();
  QSignalSpy ended(grid, &ParamGrid::editEnded);
  ASSERT_TRUE(grid->StartEdit(1, 1));
  ASSERT_TRUE(TextEditor()->hasFocus());
  QTest::keyClicks(TextEditor(), QStringLiteral("q"));
  // The focus moves inside the same window. The edit ends during this call, so the checks below
  // need no event loop in between.
  elsewhere->setFocus();
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("q"));
  ASSERT_EQ(ended.count(), 1);
  // No key ended the edit, which the signal reports as key 0. The text is stored as it is with
  // Return.
  EXPECT_EQ(LastEnd(ended).key, 0);
}

TEST_F(ParamGridTest, TextEditorWidensToItsTextUpToTheGridsWidth) {
  grid->StartEdit(1, 1);
  QLineEdit* editor = TextEditor();
  ASSERT_NE(editor, nullptr);
  // Taken while the editor still holds "abc", so it is the starting width that the longer text has
  // to exceed.
  const int cellWidth = editor->width();
  QTest::keyClicks(editor, QStringLiteral("MMMMMMMMMM"));
  EXPECT_GT(editor->width(), cellWidth);
  EXPECT_GE(editor->width(), editor->fontMetrics().horizontalAdvance(editor->text()));
  // Four more make 14, the most the editor accepts. Growth must stop where the editor's right edge
  // meets the edge of the viewport.
  QTest::keyClicks(editor, QStringLiteral("MMMM"));
  EXPECT_LE(editor->x() + editor->width(), grid->viewport()->width());
  QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(ParamGridTest, ListReportsTheChosenEntrysValue) {
  grid->editors[{1, 1}] = GridCellEditor::list({{QStringLiteral("A"), 10}, {QStringLiteral("B"), 20}});
  // The list opens on the entry whose text matches the cell, so the cell must read "A" for one
  // Down key to reach "B".
  grid->SetCellText(1, 1, QStringLiteral("A"));
  QSignalSpy ended(grid, &ParamGrid::editEnded);

  ASSERT_TRUE(grid->StartEdit(1, 1));
  auto* list = qobject_cast<CInPlaceList*>(grid->OpenEditor());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentText(), QStringLiteral("A"));
  QTest::keyClick(list, Qt::Key_Down);  // choosing "B" ends the edit at once
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  ASSERT_EQ(ended.count(), 1);
  EXPECT_EQ(LastEnd(ended).text, QStringLiteral("B"));
  EXPECT_EQ(LastEnd(ended).value, 20);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("B"));

  // Escape restores the text; no entry was chosen.
  ASSERT_TRUE(grid->StartEdit(1, 1));
  QTest::keyClick(grid->OpenEditor(), Qt::Key_Escape);
  EXPECT_EQ(grid->OpenEditor(), nullptr);
  EXPECT_EQ(LastEnd(ended).text, QStringLiteral("B"));
  // The cell text "B" matches an entry with value 20, yet Escape reports -1. A receiver must not
  // take the value as set without checking for it.
  EXPECT_EQ(LastEnd(ended).value, -1);
  EXPECT_EQ(LastEnd(ended).key, int(Qt::Key_Escape));
}

TEST_F(ParamGridTest, AnOpenListEndsOnlyWhenTheFocusGoesIntoAGridThatEndsLists) {
  grid->editors[{1, 1}] = GridCellEditor::list({{QStringLiteral("A"), 10}, {QStringLiteral("B"), 20}});
  // The grid that owns the list would end lists itself. That the list survives the focus going to
  // quiet shows that only the receiving grid's answer counts.
  auto* quiet = new TestGrid(false);  // a grid that leaves lists open
  quiet->SetGridSize(2, 2);
  auto* other = new TestGrid;
  other->SetGridSize(2, 2);
  window.layout()->addWidget(quiet);
  window.layout()->addWidget(other);
  quiet->show();
  other->show();

  ASSERT_TRUE(grid->StartEdit(1, 1));
  QWidget* list = grid->OpenEditor();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->hasFocus());

  // A message box (any other window) takes the focus: the list stays open.
  QWidget box;
  box.setFocusPolicy(Qt::StrongFocus);
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  box.setFocus();
  // Comparing with the kept pointer shows that the same editor is still open, not that it was
  // closed and a new one opened.
  ASSERT_EQ(grid->OpenEditor(), list);
  box.close();

  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The focus goes back to the list before each move, so that every step starts with the list
  // losing it.
  list->setFocus();
  quiet->setFocus();
  ASSERT_EQ(grid->OpenEditor(), list);

  list->setFocus();
  other->setFocus();
  EXPECT_EQ(grid->OpenEditor(), nullptr);
}

}  // namespace
