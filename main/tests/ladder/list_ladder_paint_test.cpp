// What is typed into the instruction list is painted in the ladder at once:
// each entry typed on the Mnemonic tab (in insert and in overwrite mode, into
// an empty program and between rungs) leaves the Ladder tab painting exactly
// what the same rung drawn by keys paints. The comparison reads what the
// ladder editor's painting drew (kv::testing::PaintedLadderRows), not the
// model.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <iterator>
#include <string>
#include <vector>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

// One key in the ladder with the answers to the dialogs it opens, or text
// typed into the comment popup the key before opened.
struct LadderKey {
  QKeyCombination key;
  std::vector<DialogDriver::Answer> answers;
  QString text;  // typed after the key (Enter ends it)
};

LadderKey Key(QKeyCombination key) { return {key, {}, QString()}; }
LadderKey Device(QKeyCombination key, const char* device) {
  return {key, {DialogDriver::TypeAndOk(QStringLiteral("18040"), QString::fromLatin1(device))}, QString()};
}
LadderKey Box(const char* instruction) {
  return {Qt::Key_F10, {DialogDriver::TypeAndOk(QStringLiteral("18022"), QString::fromLatin1(instruction))}, QString()};
}
LadderKey Comment(const char* text) { return {Qt::CTRL | Qt::Key_E, {}, QString::fromLatin1(text)}; }

// An entry: the list rows it is typed as (a row starting with ";" is a rung
// comment entered by Ctrl+E on the row of the rung below it), the keys that
// draw the same in the ladder with the cursor at column 0 of an empty line,
// and the empty lines those keys need between two rungs.
struct Entry {
  const char* name;
  QStringList rows;
  std::vector<LadderKey> keys;
  int lines = 1;
};

const Entry kEntries[] = {
    {"coil", {"LOAD X0", "OUT Y0"}, {Device(Qt::Key_F3, "X0"), Device(Qt::Key_F9, "Y0")}},
    {"SET and RST",
     {"LOAD X1", "SET M0", "LOAD X2", "RST M0"},
     {Device(Qt::Key_F3, "X1"), Device(Qt::SHIFT | Qt::Key_F3, "M0"), Key(Qt::Key_Down), Key(Qt::Key_Home),
      Device(Qt::Key_F3, "X2"), Device(Qt::SHIFT | Qt::Key_F4, "M0")},
     2},
    {"timer", {"LOAD X3", "TON T0 100"}, {Device(Qt::Key_F3, "X3"), Box("TON T0 100")}},
    // The two inputs first: the box then joins them from the right.
    {"counter",
     {"LOAD X2", "LOAD X3", "CTU C0 10"},
     {Device(Qt::Key_F3, "X2"), Key(Qt::Key_Down), Key(Qt::Key_Home), Device(Qt::Key_F3, "X3"), Key(Qt::Key_Up),
      Box("CTU C0 10")},
     2},
    {"compare", {"LOAD= D0 D1", "OUT Y1"}, {Box("LOAD= D0 D1"), Device(Qt::Key_F9, "Y1")}},
    {"MOV", {"LOAD X4", "MOV D0 D1"}, {Device(Qt::Key_F3, "X4"), Box("MOV D0 D1")}},
    {"label", {"LABEL AAA"}, {Box("LABEL AAA")}},
    {"rung comment",
     {"; motor start", "LOAD X5", "OUT Y5"},
     {Device(Qt::Key_F3, "X5"), Device(Qt::Key_F9, "Y5"), Key(Qt::Key_Home), Comment("motor start")}},
};

// Where the entry goes: into the empty program (END only) or between two
// rungs. In overwrite mode the rows typed replace a rung of as many rows.
enum class Place { kEmpty, kBetween };

const QStringList kFirstRung{"LOAD X10", "OUT Y10"};
const QStringList kLastRung{"LOAD X12", "OUT Y12"};

// A rung of `rows` rows to be typed over.
QStringList Placeholder(int rows) {
  if (rows < 2) return {QStringLiteral("LABEL ZZZ")};
  QStringList rung{QStringLiteral("LOAD X20")};
  for (int i = 2; i < rows; ++i) rung << QStringLiteral("AND X%1").arg(20 + i);
  rung << QStringLiteral("OUT Y20");
  return rung;
}

// The instruction rows of an entry (its rung comment entered separately).
QStringList Instructions(const Entry& entry) {
  QStringList rows;
  for (const QString& row : entry.rows)
    if (!row.startsWith(QLatin1Char(';'))) rows << row;
  return rows;
}

class ListLadderPaint : public ::testing::Test {
 protected:
  void SetInsertMode(int mode) {
    if (program.Frame().GetInsertMode() != mode) program.Frame().ToggleInsertMode();
  }

  bool CellEditorOpen() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }

  // Moves the list cursor to the row: Home, then Down.
  void ListRow(int row) {
    program.Key(Qt::Key_Home);
    for (int i = 0; i < row; ++i) program.Key(Qt::Key_Down);
  }

  // Types each row as a user does: Enter opens the row's cell editor, the
  // text, Enter takes it.
  void TypeRows(const QStringList& rows) {
    for (const QString& row : rows) {
      program.Key(Qt::Key_Return);
      ASSERT_TRUE(WaitFor([&] { return CellEditorOpen(); })) << "Enter opens the cell editor";
      // The row's text into the cell editor at once.
      QTest::keyClicks(QApplication::focusWidget(), row);
      program.Key(Qt::Key_Return);
      ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }))
          << row.toStdString() << " taken";
    }
  }

  // The rung comment of the rung at the cursor row, by Ctrl+E.
  void TypeRungComment(const QString& text) {
    program.Key(Qt::CTRL | Qt::Key_E);
    ASSERT_TRUE(WaitFor([&] { return CellEditorOpen(); })) << "Ctrl+E opens the entry";
    program.Type(text);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }));
  }

  // A new project whose program window shows the list, holding `rungs`
  // typed in insert mode (END stays last).
  void NewProgramOnList(const QStringList& rungs) {
    ASSERT_TRUE(program.NewProject());
    ASSERT_TRUE(program.FocusList());
    program.UpdateCommandStates();
    SetInsertMode(1);
    ListRow(0);
    TypeRows(rungs);
  }

  // The entry typed into the list at `place` in the mode.
  void TypeEntry(const Entry& entry, Place place, int insertMode) {
    const QStringList rows = Instructions(entry);
    QStringList start;
    if (place == Place::kBetween) {
      start = kFirstRung;
      if (insertMode == 0) start += Placeholder(static_cast<int>(rows.size()));
      start += kLastRung;
    }
    NewProgramOnList(start);
    SetInsertMode(insertMode);
    const int row = place == Place::kBetween ? static_cast<int>(kFirstRung.size()) : 0;
    ListRow(row);
    TypeRows(rows);
    if (entry.rows.front().startsWith(QLatin1Char(';'))) {
      ListRow(row);
      TypeRungComment(entry.rows.front().mid(1).trimmed());
    }
  }

  // The same rung drawn by keys at `place`, the rest typed into the list.
  void DrawEntry(const Entry& entry, Place place) {
    NewProgramOnList(place == Place::kBetween ? kFirstRung + kLastRung : QStringList{});
    ASSERT_TRUE(program.FocusLadder());
    // The commands follow the view that has the focus (the frame's timer).
    program.UpdateCommandStates();
    SetInsertMode(1);
    EXPECT_EQ(program.CursorLine(), 0);
    if (place == Place::kBetween) {
      // An empty line between the rungs, the cursor on it.
      program.Key(Qt::Key_Down);
      for (int i = 0; i < entry.lines; ++i) program.Key(Qt::CTRL | Qt::Key_L);
      program.Key(Qt::Key_Home);
    }
    DialogDriver dialogs;
    for (const LadderKey& key : entry.keys) {
      for (const auto& answer : key.answers) dialogs.Queue(answer);
      program.Key(key.key);
      ASSERT_TRUE(dialogs.WaitUntilAnswered()) << QKeySequence(key.key).toString().toStdString();
      if (!key.text.isEmpty()) {
        // The comment popup takes the text; Enter stores it.
        ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr &&
                                        QApplication::focusWidget()->objectName() == QLatin1String("18035"); }))
            << "the comment popup opens";
        kv::testing::TypeText(QApplication::focusWidget(), key.text);
        program.Key(Qt::Key_Return);
      }
      ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }));
    }
  }

  // The entries [first, last) at the place in both modes against the drawn
  // rung.
  void RunEntries(Place place, std::size_t first, std::size_t last) {
    kv::testing::ScopedMessageBoxes boxes;
    for (std::size_t i = first; i < last && i < std::size(kEntries); ++i) {
      const Entry& entry = kEntries[i];
      SCOPED_TRACE(entry.name);
      DrawEntry(entry, place);
      const std::string drawnList = kv::testing::JoinLines(program.InstructionList());
      const std::string drawn = kv::testing::JoinLines(kv::testing::PaintedLadderRows(program));
      for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "insert mode" : "overwrite mode");
        TypeEntry(entry, place, mode);
        EXPECT_EQ(kv::testing::JoinLines(program.InstructionList()), drawnList);
        EXPECT_EQ(kv::testing::JoinLines(kv::testing::PaintedLadderRows(program)), drawn);
      }
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
  }

  ProgramDriver program;
};

// Half the table a suite, each its own process.
class ListLadderPaintEmptyOutputs : public ListLadderPaint {};
class ListLadderPaintEmptyBoxes : public ListLadderPaint {};
class ListLadderPaintBetweenOutputs : public ListLadderPaint {};
class ListLadderPaintBetweenBoxes : public ListLadderPaint {};

// A coil, SET and RST, a timer and a counter.
TEST_F(ListLadderPaintEmptyOutputs, AnEntryTypedIntoAnEmptyProgramIsPaintedAsItsRungDrawnByKeys) {
  RunEntries(Place::kEmpty, 0, 4);
}
TEST_F(ListLadderPaintBetweenOutputs, AnEntryTypedBetweenRungsIsPaintedAsItsRungDrawnByKeys) {
  RunEntries(Place::kBetween, 0, 4);
}

// A compare, MOV, a label and a rung comment.
TEST_F(ListLadderPaintEmptyBoxes, AnEntryTypedIntoAnEmptyProgramIsPaintedAsItsRungDrawnByKeys) {
  RunEntries(Place::kEmpty, 4, 8);
}
TEST_F(ListLadderPaintBetweenBoxes, AnEntryTypedBetweenRungsIsPaintedAsItsRungDrawnByKeys) {
  RunEntries(Place::kBetween, 4, 8);
}

}  // namespace
