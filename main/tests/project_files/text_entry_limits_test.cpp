// Texts the project file keeps, entered in the assembled program: every
// text field (device comments, variable names, labels, rung comments in the
// ladder and in the list, line comments) takes what its field in the file
// holds, counted in bytes of the Korean code page, and nothing the code page
// lacks. What is not taken is refused where it is entered and said there (by
// the field, or in a message box); a refused entry leaves the project's
// modified flag as it was. The project saved and opened again gives back
// every accepted text whole, its code-page bytes in the file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/editor/VRKTovicCommentDlg.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/ladder_view_commands.h"
#include "platform/codepage.h"
#include "platform/gui/code_page_limit.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

const QString kWon = QStringLiteral("\u20A9");
const QString kChinese = QStringLiteral("\u4EEC");
const QString kAccented = QStringLiteral("\u00E9");
const QString kEmoji = QString::fromUcs4(U"\U0001F600");

QString Syllables(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QChar(0xAC00 + (i * 37) % 11172);
  return text;
}

// Types as a user does: ASCII by keys, anything else committed by an input
// method, a character outside the basic plane whole.
void TypeWhole(QWidget* widget, const QString& text) {
  for (qsizetype at = 0; at < text.size(); ++at) {
    const QChar c = text.at(at);
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
      continue;
    }
    const bool pair = c.isHighSurrogate() && at + 1 < text.size();
    QInputMethodEvent commit;
    commit.setCommitString(text.mid(at, pair ? 2 : 1));
    QApplication::sendEvent(widget, &commit);
    if (pair) ++at;
  }
}

std::string EntryLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// The fields, as the user reaches them.
enum class Field {
  kDeviceComment,    // the cell dialog of a contact (F3)
  kVariableName,     // the same dialog
  kLabel,            // a row typed into the instruction list
  kRungComment,      // the ladder's comment popup (Ctrl+E)
  kListRungComment,  // the list's rung-comment editor (Ctrl+E in the list)
  kLineComment,      // the ladder's comment popup on an output's comment
};

struct EntryCase {
  const char* name;
  Field field;
  QString typed;
  QString kept;     // what the field holds and the file gives back; empty: nothing is stored
  QString refusal;  // what is said of the rest; empty: nothing is refused
  bool box;         // said in a message box (else by the field)
};

QString TooManyCharacters(int units) {
  return QStringLiteral("The comment is too long: it takes up to %1 characters (a line break counts two).").arg(units);
}

std::vector<EntryCase> Cases() {
  const QString commentBytes = kv::TooLongRefusalText(30);
  const QString nameBytes = kv::TooLongRefusalText(20);
  const QString labelBytes =
      QStringLiteral("The label name is too long: it is kept in 16 bytes, and a Korean character takes two.");
  const auto labelCharacter = [](const QString& c) {
    return QStringLiteral("The label name cannot hold the character %1: the project file has no code for it.")
        .arg(kv::NamedCharacter(c));
  };
  const QString x29(29, QLatin1Char('x'));
  return {
      // Refused whole: the project stays unmodified.
      {"variable name in Korean", Field::kVariableName, QStringLiteral("펌프"), QString(),
       QStringLiteral("You should insert any of alphabets in the first letter of variable name."), true},
      {"label of nine syllables", Field::kLabel, QStringLiteral("LABEL ") + Syllables(9), QString(), labelBytes, true},
      {"label limit inside a syllable", Field::kLabel, QStringLiteral("LABEL L") + Syllables(8), QString(), labelBytes,
       true},
      {"label with a won sign", Field::kLabel, QStringLiteral("LABEL PAY") + kWon, QString(), labelCharacter(kWon), true},
      {"label with an emoji", Field::kLabel, QStringLiteral("LABEL GO") + kEmoji, QString(), labelCharacter(kEmoji),
       true},
      {"rung comment with a won sign", Field::kRungComment, QStringLiteral("펌프 ") + kWon, QString(),
       kv::CharacterRefusalText(kWon), false},
      {"rung comment with an emoji", Field::kRungComment, QStringLiteral("motor ") + kEmoji, QString(),
       kv::CharacterRefusalText(kEmoji), false},
      {"line comment with an accented letter", Field::kLineComment, QStringLiteral("caf") + kAccented, QString(),
       kv::CharacterRefusalText(kAccented), false},
      {"line comment in Chinese", Field::kLineComment, QStringLiteral("lamp ") + kChinese, QString(),
       kv::CharacterRefusalText(kChinese), false},
      // Taken as far as the field keeps, the rest refused where typed.
      {"device comment of fifteen syllables", Field::kDeviceComment, Syllables(15), Syllables(15), QString(), false},
      {"device comment of sixteen syllables", Field::kDeviceComment, Syllables(16), Syllables(15), commentBytes, false},
      {"device comment limit inside a syllable", Field::kDeviceComment, x29 + QStringLiteral("가"), x29, commentBytes,
       false},
      {"device comment with a won sign", Field::kDeviceComment, QStringLiteral("pump ") + kWon,
       QStringLiteral("pump "), kv::CharacterRefusalText(kWon), false},
      {"device comment in Chinese", Field::kDeviceComment, QStringLiteral("모터") + kChinese, QStringLiteral("모터"),
       kv::CharacterRefusalText(kChinese), false},
      {"device comment with an accented letter", Field::kDeviceComment, QStringLiteral("caf") + kAccented,
       QStringLiteral("caf"), kv::CharacterRefusalText(kAccented), false},
      {"device comment with an emoji", Field::kDeviceComment, QStringLiteral("모터") + kEmoji, QStringLiteral("모터"),
       kv::CharacterRefusalText(kEmoji), false},
      {"variable name of twenty letters", Field::kVariableName, QStringLiteral("PUMP_STATION_NUMBER1"),
       QStringLiteral("PUMP_STATION_NUMBER1"), QString(), false},
      {"variable name of twenty-one letters", Field::kVariableName, QStringLiteral("PUMP_STATION_NUMBER12"),
       QStringLiteral("PUMP_STATION_NUMBER1"), nameBytes, false},
      {"label of eight syllables", Field::kLabel, QStringLiteral("LABEL ") + Syllables(8), Syllables(8), QString(),
       false},
      {"line comment of 24 syllables", Field::kLineComment, Syllables(24), Syllables(24), QString(), false},
      {"line comment of 25 syllables", Field::kLineComment, Syllables(25), Syllables(24), TooManyCharacters(24),
       false},
      {"rung comment of 127 syllables", Field::kRungComment, Syllables(127), Syllables(127), QString(), false},
      {"rung comment of 128 syllables", Field::kRungComment, Syllables(128), Syllables(127), TooManyCharacters(127),
       false},
      {"list rung comment of 127 syllables", Field::kListRungComment, Syllables(127).mid(3) + QStringLiteral("abc"),
       Syllables(127).mid(3) + QStringLiteral("abc"), QString(), false},
      {"list rung comment with a won sign", Field::kListRungComment, QStringLiteral("밸브 ") + kWon,
       QStringLiteral("밸브 "), kv::CharacterRefusalText(kWon), false},
  };
}

class TextEntryLimits : public ::testing::Test {
 protected:
  CVRKDocEntity* Active() { return kv::testing::ActiveProject(program.Frame()); }
  CVRKLadderEntityContainer& Container() { return *Active()->GetProgramContainer(); }
  CVRKLadderCmtManager& Grid() { return *Container().GetDataCmt(); }

  // Rows typed into the instruction list, each confirmed with Enter; the
  // boxes shown while a row was refused are the caller's.
  bool TypeRow(const QString& row, bool refused = false) {
    if (!kv::testing::ClickBackIntoList(program)) {
      ADD_FAILURE() << "the list does not take the keys before " << row.toStdString();
      return false;
    }
    CVRKNmemonicEditor* list = program.ListEditor();
    list->SetCurSel(list->GetItemCount() - 1);
    program.Key(Qt::Key_Return);
    if (!WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 15000)) {
      ADD_FAILURE() << "Enter opens no cell editor for " << row.toStdString();
      return false;
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    edit->selectAll();
    TypeWhole(edit, row);
    QTest::keyClick(edit, Qt::Key_Return);
    if (!refused) {
      if (WaitFor([&] { return QApplication::focusWidget() == list; }, 15000)) return true;
      ADD_FAILURE() << "the list does not take the keys again after " << row.toStdString() << " (focus on "
                    << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className()
                                                               : "nothing")
                    << ")";
      return false;
    }
    // Refused: a row left to be mended is left with Escape.
    QApplication::processEvents();
    if (list->GetCellEditor() != nullptr && list->GetCellEditor()->isVisible()) {
      QTest::keyClick(list->GetCellEditor()->GetEdit(), Qt::Key_Escape);
    }
    return kv::testing::ClickBackIntoList(program);
  }

  // The device of a case's rung (a contact on a rung of its own).
  QString DeviceOf(int index) { return QStringLiteral("M%1").arg(100 + index); }
  CVRKDeviceEntity* Device(int index) { return Active()->GetDeviceContainer()->GetDeviceEntity(DeviceOf(index), 1); }
  static bool NeedsRung(Field field) { return field != Field::kLabel; }

  // The line of the ladder whose contact is the device.
  int LineOf(const CVRKDeviceEntity* device) {
    for (int line = 0; device != nullptr && line < Grid().GetSize(); ++line) {
      const CVRKLadderCmtLine* cells = Grid().GetCmtLine(line);
      const CDiagramEntity* first = cells != nullptr ? cells->GetCell(0) : nullptr;
      if (first != nullptr && first->GetUsedDeviceEntity()->GetDeviceEntity() == device) return line;
    }
    return -1;
  }

  CVRKTovicCommentDlg* Popup() {
    CVRKLadderEditor* editor = program.LadderEditor();
    return editor != nullptr ? dynamic_cast<CVRKTovicCommentDlg*>(editor->GetCommentPopup()) : nullptr;
  }

  // The ladder's cursor moved to the line's first cell, as the cursor keys
  // take it there.
  bool CursorTo(int line, bool comment) {
    if (!kv::testing::ClickBackIntoLadder(program)) return false;
    // The ladder as shown now (after the list's edits).
    kv::testing::PaintedLadderRows(program);
    if (!program.FocusLadder()) return false;
    CVRKLadderEditor* editor = program.LadderEditor();
    editor->FindPositionView(line, 0, comment ? 2 : 1);
    QApplication::processEvents();
    return program.CursorLine() >= 0;
  }

  // One case entered; the refusal said while it was entered.
  void Enter(const EntryCase& c, int index, QString& said, QStringList& boxes) {
    kv::testing::ScopedMessageBoxes shown;
    const int line = LineOf(Device(index));
    if (NeedsRung(c.field)) {
      ASSERT_GE(line, 0);
    }
    switch (c.field) {
      case Field::kDeviceComment:
      case Field::kVariableName: {
        const bool comment = c.field == Field::kDeviceComment;
        ASSERT_TRUE(CursorTo(line, false));
        DialogDriver dialogs;
        dialogs.Queue([&](QDialog& dialog) {
          auto* field = dialog.findChild<QLineEdit*>(comment ? QStringLiteral("18035") : QStringLiteral("18034"));
          ASSERT_NE(field, nullptr);
          field->setFocus();
          field->selectAll();
          TypeWhole(field, c.typed);
          said = kv::ShownRefusal();
          EXPECT_EQ(field->text(), c.box || c.kept.isEmpty() ? c.typed : c.kept);
          EXPECT_TRUE(DialogDriver::PressOk(dialog));
          // A refusal at OK keeps the dialog: it is left with Cancel.
          if (dialog.isVisible()) {
            EXPECT_TRUE(DialogDriver::PressCancel(dialog));
          }
        });
        program.Key(Qt::Key_Return);
        ASSERT_TRUE(dialogs.WaitUntilAnswered());
        break;
      }
      case Field::kLabel:
        ASSERT_TRUE(TypeRow(c.typed, c.kept.isEmpty()));
        break;
      case Field::kRungComment:
      case Field::kLineComment: {
        const bool lineComment = c.field == Field::kLineComment;
        ASSERT_TRUE(CursorTo(line, false));
        if (lineComment) {
          // A double click on the comment right of the output.
          CVRKLadderEditor* editor = program.LadderEditor();
          const kv::LadderViewGeometry& g = editor->Geometry();
          const QPoint cell = program.LadderCellCentre(line, 0);
          ASSERT_GE(cell.x(), 0);
          const int x = g.marginLeft + (editor->GetWorkAreaHCellCnt() - g.hScroll) * g.LadderWidth() + g.LadderWidth() / 2;
          const QPoint at(g.VirtualToScreen(QPoint(x, 0)).x(), cell.y());
          QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
          program.Key(Qt::CTRL | Qt::Key_E);
        }
        ASSERT_TRUE(WaitFor([&] { return Popup() != nullptr && Popup()->isVisible() && Popup()->GetEdit()->hasFocus(); }))
            << "line " << line << ", cursor " << program.CursorLine() << "/" << program.CursorColumn() << ", cell "
            << program.LadderCellCentre(line, 0).x() << "," << program.LadderCellCentre(line, 0).y() << " of "
            << program.LadderEditor()->viewport()->height() << ", shown " << (Popup() != nullptr && Popup()->isVisible());

        CVRKTovicCommentEdit* edit = Popup()->GetEdit();
        TypeWhole(edit, c.typed);
        said = kv::ShownRefusal();
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        if (c.kept.isEmpty()) {
          // Refused at Enter: the popup keeps the text and says why; emptied,
          // it closes with nothing stored.
          EXPECT_TRUE(Popup()->isVisible());
          EXPECT_EQ(edit->toPlainText(), c.typed);
          said = kv::ShownRefusal();
          edit->selectAll();
          QTest::keyClick(edit, Qt::Key_Delete);
          QTest::keyClick(edit, Qt::Key_Return);
        }
        ASSERT_TRUE(WaitFor([&] { return !Popup()->isVisible(); }));
        break;
      }
      case Field::kListRungComment: {
        ASSERT_TRUE(program.FocusList());
        CVRKNmemonicEditor* list = program.ListEditor();
        // The cursor on the rung's first row.
        const QStringList rows = kv::testing::InstructionListOf(Active());
        const qsizetype row = rows.indexOf(QStringLiteral("LOAD ") + Device(index)->GetName());
        ASSERT_GE(row, 0) << EntryLines(rows);
        list->SetCurSel(static_cast<int>(row));
        program.Key(Qt::CTRL | Qt::Key_E);
        ASSERT_TRUE(WaitFor([&] { return list->GetCellEditor() != nullptr && list->GetCellEditor()->isVisible(); }));
        QLineEdit* edit = list->GetCellEditor()->GetEdit();
        TypeWhole(edit, c.typed);
        said = kv::ShownRefusal();
        EXPECT_EQ(edit->text(), c.kept);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == list; }));
        break;
      }
    }
    for (const kv::testing::ShownBox& box : shown.shown()) boxes << box.text;
  }

  ProgramDriver program;
  QTemporaryDir dir;
};

TEST_F(TextEntryLimits, EveryTextFieldTakesWhatTheFileKeepsAndRefusesTheRestWhereItIsEntered) {
  // A screen tall enough to show every line of the program at once.
  program.Frame().resize(1400, 2000);
  ASSERT_TRUE(program.NewProject());
  if (QMdiSubWindow* child = program.Frame().logoWindow()->activeSubWindow()) child->showMaximized();
  const std::vector<EntryCase> cases = Cases();
  // A rung for each case that needs one, then the project saved: it is
  // unmodified when the entries begin.
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!NeedsRung(cases[i].field)) continue;
    ASSERT_TRUE(TypeRow(QStringLiteral("LOAD ") + DeviceOf(static_cast<int>(i))));
    ASSERT_TRUE(TypeRow(QStringLiteral("OUT Y%1").arg(i)));
  }
  const QString path = dir.filePath(QStringLiteral("texts.kvp"));
  {
    DialogDriver dialogs;
    dialogs.Queue(kv::testing::ChooseFile(path));
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject));
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    ASSERT_TRUE(WaitFor([&] { return Active()->IsModified() == 0; }));
  }

  for (size_t i = 0; i < cases.size(); ++i) {
    const EntryCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const int modifiedBefore = Active()->IsModified();
    const QStringList listBefore = kv::testing::InstructionListOf(Active());
    QString said;
    QStringList boxes;
    ASSERT_NO_FATAL_FAILURE(Enter(c, static_cast<int>(i), said, boxes));
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
      EXPECT_TRUE(boxes.isEmpty()) << EntryLines(boxes);
    } else if (c.box) {
      EXPECT_EQ(boxes, QStringList{c.refusal});
    } else {
      EXPECT_EQ(said, c.refusal);
      EXPECT_TRUE(boxes.isEmpty()) << EntryLines(boxes);
    }
    if (c.kept.isEmpty()) {
      EXPECT_EQ(Active()->IsModified(), modifiedBefore) << "a refused entry changes nothing";
      EXPECT_EQ(kv::testing::InstructionListOf(Active()), listBefore);
    }
  }

  // Saved, closed and opened again: every text taken comes back whole, and
  // its bytes in the code page stand in the file.
  {
    kv::testing::ScopedMessageBoxes boxes;
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject));
    ASSERT_TRUE(WaitFor([&] { return Active()->IsModified() == 0; }));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
  ASSERT_TRUE(kv::testing::OpenByKey(program, path));
  ASSERT_TRUE(WaitFor([&] { return Active() != nullptr && Active()->GetProjectPath() == path; }));
  const QStringList list = kv::testing::InstructionListOf(Active());
  CVRKDeviceContainer* map = Active()->GetDeviceContainer();
  for (size_t i = 0; i < cases.size(); ++i) {
    const EntryCase& c = cases[i];
    if (c.kept.isEmpty()) continue;
    SCOPED_TRACE(c.name);
    QString back;
    switch (c.field) {
      case Field::kDeviceComment:
      case Field::kVariableName: {
        CVRKDeviceEntity* entity = map->GetDeviceEntity(DeviceOf(static_cast<int>(i)), 1);
        ASSERT_NE(entity, nullptr);
        back = c.field == Field::kDeviceComment ? entity->GetComment() : entity->GetVariable();
        break;
      }
      case Field::kLabel:
        EXPECT_TRUE(list.contains(QStringLiteral("LABEL ") + c.kept)) << EntryLines(list);
        back = c.kept;
        break;
      case Field::kRungComment:
      case Field::kListRungComment:
        EXPECT_TRUE(list.contains(QStringLiteral("; ") + c.kept)) << EntryLines(list);
        back = c.kept;
        break;
      case Field::kLineComment: {
        const int line = LineOf(map->GetDeviceEntity(DeviceOf(static_cast<int>(i)), 1));
        ASSERT_GE(line, 0);
        const CVRKLadderCmtLine* cells = Grid().GetCmtLine(line);
        ASSERT_NE(cells, nullptr);
        const CDiagramEntity* coil = cells->GetCell(cells->GetSize() - 1);
        ASSERT_NE(coil, nullptr);
        back = coil->GetLineComment();
        break;
      }
    }
    EXPECT_EQ(back, c.kept);
    EXPECT_TRUE(bytes.contains(MultiByteFromWide(c.kept))) << "its bytes in the file";
  }
}

}  // namespace
