// Typing a program into the instruction list of a program window, as a user
// does: keys go through the main window to the list editor of the Mnemonic
// tab and to its cell editor. Each case checks the list and the ladder the
// keys leave, that every user action is one undo step, and that END stays
// the one last instruction.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_document.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace {

constexpr int kWait = 5000;

// The program as the list shows it and as the ladder holds it.
struct ProgramState {
  QStringList list;
  QStringList ladder;
  bool operator==(const ProgramState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ProgramState& s) {
  return os << "list [" << s.list.join(" / ").toStdString() << "] ladder [" << s.ladder.join(" / ").toStdString()
            << "]";
}

class MnemonicTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
    frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
    frame->show();
  }
  void TearDown() override {
    editor = nullptr;
    frame.reset();
  }

  // A new project with an empty program (END only), its program window on
  // the Mnemonic tab, the list editor focused.
  bool OpenProgram() {
    if (child != nullptr) {
      editor = nullptr;
      frame->GetDocumentRegistry().CloseDocumentFrame(child);
      child = nullptr;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    auto info = project_fixture::ShippedInfo(QStringLiteral("typing%1.kvp").arg(++projects));
    if (info == nullptr) return false;
    info->property->language = 1;  // opens on the Mnemonic tabs
    project = frame->GetDocManager().AddNewProject(std::move(info));
    if (project == nullptr) return false;
    project->SetModified(0);
    frame->GetProjectTree().AddProject(project);
    frame->SetActiveProjectID(frame->GetProjectTree().SelectProject(project->GetProjectID()));
    if (frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kProgram) != 1) return false;
    child = frame->GetActiveProgramFrame();
    if (child == nullptr) return false;
    child->OnTimer(CChildFrame::kActivateTimer);
    CVRKTovicNmemonicFormView* view = child->TabViews().back()->GetMnemonicView();
    if (view == nullptr || !view->IsEditorCreated()) return false;
    editor = view->GetNmemonicEditor();
    QApplication::setActiveWindow(frame.get());
    if (!QTest::qWaitForWindowActive(frame.get(), kWait)) return false;
    editor->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return editor->hasFocus();
  }

  void SetInsertMode(int mode) {
    if (frame->GetInsertMode() != mode) frame->ToggleInsertMode();
  }

  CVRKLadderEntityContainer* Program() const { return project->GetProgramContainer(); }

  QStringList List() const {
    QStringList rows;
    CVRKLadderCmtNMManager* list = Program()->GetLadderCmtNMManager();
    for (int row = 0; row < list->GetiItemCount(); ++row) {
      const CVRKRealNmemonicData* data = list->GetAtiItem(row);
      rows << (data != nullptr ? data->GetNmemonicCode() : QStringLiteral("?"));
    }
    return rows;
  }

  // The ladder down to its END line, a line a string: its cells from the
  // left as in the ladder drawings of the tests (C contact, N closed
  // contact, P/F pulse contacts, O coil, Q/W pulse coils, S set, R reset,
  // a box as its instruction name), each with its device, "-" for a run of
  // wire, "^" after a cell linked to the line above. "lines after END" when
  // a line below END holds anything.
  QStringList Ladder() const {
    static const std::map<int, QString> kinds = {
        {CVRKLadderEntityOpen().GetLadderCode(), QStringLiteral("C")},
        {CVRKLadderEntityNOpen().GetLadderCode(), QStringLiteral("N")},
        {CVRKLadderEntityUpPulse().GetLadderCode(), QStringLiteral("P")},
        {CVRKLadderEntityDownPulse().GetLadderCode(), QStringLiteral("F")},
        {CVRKLadderEntityCoil().GetLadderCode(), QStringLiteral("O")},
        {CVRKLadderEntityCoilP().GetLadderCode(), QStringLiteral("Q")},
        {CVRKLadderEntityCoilF().GetLadderCode(), QStringLiteral("W")},
        {CVRKLadderEntitySet().GetLadderCode(), QStringLiteral("S")},
        {CVRKLadderEntityReset().GetLadderCode(), QStringLiteral("R")},
    };
    CVRKLadderCmtManager* grid = Program()->GetLadderCmtManager();
    const int endLine = grid->GetEndLadderLineNo();
    QStringList lines;
    for (int l = 0; l <= endLine; ++l) {
      const CVRKLadderCmtLine* line = grid->GetCmtLine(l);
      QStringList cells;
      for (int c = 0; line != nullptr && c < line->GetSize(); ++c) {
        CDiagramEntity* cell = line->GetCell(c);
        if (cell == nullptr) continue;
        QString text;
        if (cell->GetLadderCode() == 32) {
          text = QStringLiteral("-");
        } else {
          const auto kind = kinds.find(cell->GetLadderCode());
          text = kind != kinds.end() ? kind->second : cell->GetCmdString();
          const QString device = cell->GetUsedDeviceEntity()->GetTextDevice();
          if (!device.isEmpty()) text += QLatin1Char(':') + device;
        }
        if (cell->GetVLadderFlag() != 0) text += QLatin1Char('^');
        if (text == QLatin1String("-") && !cells.isEmpty() && cells.last() == text) continue;
        cells << text;
      }
      lines << cells.join(QLatin1Char(' '));
    }
    if (endLine < 0) lines << QStringLiteral("no END");
    for (int l = endLine + 1; endLine >= 0 && l < grid->GetCmtSize().height(); ++l) {
      const CVRKLadderCmtLine* line = grid->GetCmtLine(l);
      if (line != nullptr && line->IsNothing() != 0) {
        lines << QStringLiteral("lines after END");
        break;
      }
    }
    return lines;
  }

  ProgramState State() const { return {List(), Ladder()}; }

  QLineEdit* CellEdit() const {
    CVRKNmemonicCellEdit* cell = editor->GetCellEditor();
    return cell != nullptr && cell->isVisible() ? cell->GetEdit() : nullptr;
  }

  // Where a user's key goes: the open cell editor, else the focused widget.
  QWidget* KeyTarget() const {
    if (QLineEdit* edit = CellEdit()) return edit;
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused : editor;
  }

  // Keys in angle brackets ("<Enter>", "<Ctrl+Z>", "<Down>"), text typed
  // between them. Every piece is a step; the state after each is kept.
  void Type(const QString& script, std::vector<ProgramState>* states = nullptr) {
    int i = 0;
    while (i < script.size()) {
      if (script[i] == QLatin1Char('<')) {
        const int close = script.indexOf(QLatin1Char('>'), i);
        ASSERT_GT(close, i) << script.toStdString();
        const QString name = script.mid(i + 1, close - i - 1);
        i = close + 1;
        const QKeySequence sequence = QKeySequence::fromString(name == QLatin1String("Enter") ? QStringLiteral("Return")
                                                                                               : name);
        ASSERT_EQ(sequence.count(), 1) << name.toStdString();
        const QKeyCombination key = sequence[0];
        const bool listEnter = key.key() == Qt::Key_Return && CellEdit() == nullptr;
        QTest::keyClick(KeyTarget(), key.key(), key.keyboardModifiers());
        if (listEnter) {
          // The cell editor opens on the row and takes the typing.
          QTRY_VERIFY_WITH_TIMEOUT(CellEdit() != nullptr, kWait);
        }
      } else {
        int next = script.indexOf(QLatin1Char('<'), i);
        if (next < 0) next = static_cast<int>(script.size());
        QTest::keyClicks(KeyTarget(), script.mid(i, next - i));
        i = next;
      }
      QCoreApplication::processEvents();
      if (states != nullptr && (states->empty() || !(states->back() == State()))) states->push_back(State());
    }
  }

  // Types a program at the end of the empty one and forgets its undo steps.
  void Start(const QStringList& program) {
    SetInsertMode(1);
    Type(QStringLiteral("<End>"));
    for (const QString& line : program) Type(QStringLiteral("<Enter>%1<Enter>").arg(line));
    Program()->DeleteAllUndo();
    editor->SetCurSel(0);
  }

  QStringList OutputLines() const {
    QListWidget* list = frame->GetOutputBar()->GetMessageList();
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

  project_test::SharedToolOption tools;
  std::unique_ptr<CMainFrame> frame;
  CVRKDocEntity* project = nullptr;
  CChildFrame* child = nullptr;
  CVRKNmemonicEditor* editor = nullptr;
  int projects = 0;
};

const QStringList kRung{"LOAD X0000", "ANDN X0001", "OUT Y0010"};
const QStringList kRungList{"LOAD X00000", "ANDN X00001", "OUT Y00010", "END"};
const QStringList kRungLadder{"C:X00000 N:X00001 - O:Y00010", "- END"};

struct TypingCase {
  const char* what;
  int insertMode;
  QStringList start;  // typed before, its undo steps forgotten
  int row;            // the cursor row the keys start at
  const char* keys;
  QStringList list;
  QStringList ladder;
  int steps;  // user actions that changed the program, one undo step each
};

const TypingCase kTypingCases[] = {
    {"insert: an instruction typed on a row goes before it, once", 1, kRung, 1, "<Enter>AND X0003<Enter>",
     {"LOAD X00000", "AND X00003", "ANDN X00001", "OUT Y00010", "END"},
     {"C:X00000 C:X00003 N:X00001 - O:Y00010", "- END"}, 1},
    {"insert: a second LOAD on a row leaves no copy of the row", 1, kRung, 1, "<Enter>LOAD X0003<Enter>",
     {"LOAD X00000", "LOAD X00003", "ANDN X00001", "OUT Y00010", "END"},
     {"C:X00000", "C:X00003 N:X00001 - O:Y00010", "- END"}, 1},
    {"insert: three instructions typed on END go before it in order", 1, {}, 0,
     "<Enter>LOAD X0000<Enter><Enter>AND X0001<Enter><Enter>OUT Y0000<Enter>",
     {"LOAD X00000", "AND X00001", "OUT Y00000", "END"}, {"C:X00000 C:X00001 - O:Y00000", "- END"}, 3},
    {"insert: typed on the blank row after END they go before END", 1, {}, 1,
     "<Enter>LOAD X0000<Enter><Enter>OUT Y0000<Enter>", {"LOAD X00000", "OUT Y00000", "END"},
     {"C:X00000 - O:Y00000", "- END"}, 2},
    {"insert: Enter and Escape on END change nothing", 1, {}, 0, "<Enter><Esc>", {"END"}, {"- END"}, 0},
    {"overwrite: typed over END they go before END", 0, {}, 0,
     "<Enter>LOAD X0000<Enter><Enter>AND X0001<Enter><Enter>OUT Y0000<Enter>",
     {"LOAD X00000", "AND X00001", "OUT Y00000", "END"}, {"C:X00000 C:X00001 - O:Y00000", "- END"}, 3},
    {"overwrite: a row is replaced and the cursor goes on to the next", 0, kRung, 0,
     "<Enter>LOAD X0005<Enter><Enter>AND X0006<Enter><Enter>OUT Y0011<Enter>",
     {"LOAD X00005", "AND X00006", "OUT Y00011", "END"}, {"C:X00005 C:X00006 - O:Y00011", "- END"}, 3},
    {"overwrite: END typed over END changes nothing", 0, kRung, 3, "<Enter><Enter>", kRungList, kRungLadder, 0},
    {"Del deletes the cursor row", 0, kRung, 1, "<Del>", {"LOAD X00000", "OUT Y00010", "END"},
     {"C:X00000 - O:Y00010", "- END"}, 1},
    {"Del on END deletes nothing", 0, kRung, 3, "<Del>", kRungList, kRungLadder, 0},
    {"Ctrl+A and Del delete all but END", 1, kRung, 0, "<Ctrl+A><Del>", {"END"}, {"- END"}, 1},
    {"Ctrl+X and Ctrl+V move a row", 1, kRung, 1, "<Ctrl+X><Down><Ctrl+V>",
     {"LOAD X00000", "OUT Y00010", "ANDN X00001", "END"}, {"C:X00000 - O:Y00010", "-^ N:X00001", "- END"}, 2},
    {"Ctrl+A, Ctrl+C and Ctrl+V on END copy the rung without END", 1, kRung, 0, "<Ctrl+A><Ctrl+C><End><Ctrl+V>",
     {"LOAD X00000", "ANDN X00001", "OUT Y00010", "LOAD X00000", "ANDN X00001", "OUT Y00010", "END"},
     {"C:X00000 N:X00001 - O:Y00010", "C:X00000 N:X00001 - O:Y00010", "- END"}, 1},
    {"Ctrl+V on the blank row pastes before END", 1, kRung, 0, "<Ctrl+C><End><Down><Ctrl+V>",
     {"LOAD X00000", "ANDN X00001", "OUT Y00010", "LOAD X00000", "END"},
     {"C:X00000 N:X00001 - O:Y00010", "C:X00000", "- END"}, 1},
    {"Ctrl+L inserts a NOP row", 1, kRung, 1, "<Ctrl+L>", {"LOAD X00000", "NOP", "ANDN X00001", "OUT Y00010", "END"},
     kRungLadder, 1},
};

TEST_F(MnemonicTyping, TypedKeysGiveTheListAndLadderAndEachActionIsOneUndoStep) {
  kv::testing::ScopedMessageBoxes boxes;
  for (const TypingCase& c : kTypingCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenProgram());
    Start(c.start);
    ASSERT_EQ(List().size(), c.start.size() + 1);
    SetInsertMode(c.insertMode);
    ASSERT_EQ(editor->GetEditorInsertMode(), c.insertMode);
    QString moves = QStringLiteral("<Home>");
    for (int i = 0; i < c.row; ++i) moves += QStringLiteral("<Down>");
    Type(moves);
    ASSERT_EQ(editor->GetCursorRow(), c.row);

    std::vector<ProgramState> states{State()};
    Type(QString::fromLatin1(c.keys), &states);
    EXPECT_EQ(List(), c.list);
    EXPECT_EQ(Ladder(), c.ladder);
    EXPECT_EQ(static_cast<int>(states.size()) - 1, c.steps);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
    boxes->shown.clear();

    // Ctrl+Z takes the actions back one by one, through the states between.
    for (int k = static_cast<int>(states.size()) - 2; k >= 0; --k) {
      Type(QStringLiteral("<Ctrl+Z>"));
      EXPECT_EQ(State(), states[static_cast<std::size_t>(k)]) << "undo to state " << k;
    }
    EXPECT_EQ(Program()->IsUndoEmpty(), 1);
  }
}

TEST_F(MnemonicTyping, TheTypedProgramPassesTheCheckAndTheOutputBarSaysWhereEndStays) {
  ASSERT_TRUE(OpenProgram());
  SetInsertMode(1);
  // On the blank row after END, in insert mode.
  Type(QStringLiteral("<End><Down><Enter>LOAD X0000<Enter><Enter>AND X0001<Enter><Enter>OUT Y0000<Enter>"));
  EXPECT_EQ(List(), (QStringList{"LOAD X00000", "AND X00001", "OUT Y00000", "END"}));
  QString enteredBeforeEnd = project_test::MessageText(VRKTovicLadderEditorMessages::kEnteredBeforeEnd);
  enteredBeforeEnd.replace(QLatin1Char('\n'), QLatin1Char(' '));
  EXPECT_FALSE(enteredBeforeEnd.isEmpty());
  EXPECT_EQ(OutputLines().count(enteredBeforeEnd), 1) << OutputLines().join("|").toStdString();

  // Delete on END: END stays and the output bar says so.
  Type(QStringLiteral("<End><Del>"));
  EXPECT_EQ(List(), (QStringList{"LOAD X00000", "AND X00001", "OUT Y00000", "END"}));
  EXPECT_EQ(OutputLines().value(OutputLines().size() - 1),
            project_test::MessageText(VRKTovicLadderEditorMessages::kEndKept));
  // The program check passes it for a download.
  EXPECT_EQ(Program()->GetLadderCmtNMManager()->DownloadProgramCheck(0), 1);
}

TEST_F(MnemonicTyping, EndTypedASecondTimeIsRefusedAndTheCellEditorStays) {
  kv::testing::ScopedMessageBoxes boxes;
  ASSERT_TRUE(OpenProgram());
  Start(kRung);
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    SetInsertMode(mode);
    Type(QStringLiteral("<Home><Enter>END<Enter>"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().text, project_test::MessageText(VRKTovicLadderEditorMessages::kSecondEnd));
    boxes->shown.clear();
    ASSERT_NE(CellEdit(), nullptr);
    EXPECT_EQ(CellEdit()->text(), QStringLiteral("END"));
    Type(QStringLiteral("<Esc>"));
    EXPECT_EQ(List(), kRungList);
    EXPECT_EQ(Program()->IsUndoEmpty(), 1);
  }
}

// Ctrl+E opens the cell editor on the row for its rung comment: it takes no
// more than a rung comment keeps.
TEST_F(MnemonicTyping, TheRungCommentEntryTakesNoMoreThanARungCommentKeeps) {
  ASSERT_TRUE(OpenProgram());
  Start(kRung);
  Type(QStringLiteral("<Home><Ctrl+E>"));
  QTRY_VERIFY_WITH_TIMEOUT(CellEdit() != nullptr, kWait);
  CellEdit()->selectAll();
  QTest::keyClicks(CellEdit(), QString(200, QLatin1Char('x')));
  EXPECT_EQ(CellEdit()->text(), QString(127, QLatin1Char('x')));
  Type(QStringLiteral("<Esc>"));
}

// Ctrl+E in the list enters a rung comment, not an instruction: typed on an
// instruction row the text becomes the comment above that row's rung (in
// the list and as the comment line of the ladder); typed on a comment row it
// changes that comment. The instructions stay as they were and the project
// is modified.
TEST_F(MnemonicTyping, CtrlEEntersTheRungCommentOfTheCursorRow) {
  kv::testing::ScopedMessageBoxes boxes;
  ASSERT_TRUE(OpenProgram());
  Start(kRung);
  project->SetModified(0);
  const auto comments = [this] {
    QStringList texts;
    CVRKLadderCmtNMManager* list = Program()->GetLadderCmtNMManager();
    for (int i = 0; i < list->GetBlockCount(); ++i) {
      const CVRKBlockNmemonicData* block = list->GetBlockNmemonicDataFromIndex(i);
      if (block != nullptr && block->IsRungCommentBlock() != 0) texts << QString::number(i) + block->GetRungComment();
    }
    return texts;
  };
  const auto ladderComment = [this](int line) {
    const CVRKLadderCmtLine* cmt = Program()->GetLadderCmtManager()->GetCmtLine(line);
    return cmt != nullptr && cmt->GetLineKind() == 1 ? cmt->GetRungComment() : QStringLiteral("(no comment line)");
  };

  Type(QStringLiteral("<Down><Ctrl+E>"));
  ASSERT_NE(CellEdit(), nullptr) << "Ctrl+E opens the entry";
  EXPECT_EQ(CellEdit()->text(), QString()) << "a new comment starts empty";
  Type(QStringLiteral("motor start<Enter>"));
  EXPECT_EQ(CellEdit(), nullptr);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
  EXPECT_EQ(comments(), QStringList{QStringLiteral("0motor start")});
  EXPECT_EQ(ladderComment(0), QStringLiteral("motor start"));
  QStringList listed = List();
  listed.removeFirst();  // the comment row
  EXPECT_EQ(listed, kRungList);
  EXPECT_EQ(project->IsModified(), 1);

  // On the comment row the entry shows the comment and changes it.
  project->SetModified(0);
  editor->SetCurSel(0);
  Type(QStringLiteral("<Ctrl+E>"));
  ASSERT_NE(CellEdit(), nullptr);
  EXPECT_EQ(CellEdit()->text(), QStringLiteral("motor start"));
  Type(QStringLiteral("<End> now<Enter>"));
  EXPECT_EQ(comments(), QStringList{QStringLiteral("0motor start now")});
  EXPECT_EQ(ladderComment(0), QStringLiteral("motor start now"));
  EXPECT_EQ(project->IsModified(), 1);
  EXPECT_TRUE(boxes.shown().empty());
}

// Both operand messages count the operands from 1: the second operand is
// "2" in each.
TEST_F(MnemonicTyping, OperandMessagesNumberTheOperandAsTheTextReads) {
  kv::testing::ScopedMessageBoxes boxes;
  ASSERT_TRUE(OpenProgram());
  SetInsertMode(1);
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"TON T000 K50", "The operand input was incorrect at 2 position."},
      {"TON T000 70000", "This is not the range of 2 operand's setting value(-32768 ~ 65535) ."},
      {"TON K50 50", "The operand input was incorrect at 1 position."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(QStringLiteral("<Home><Enter>%1<Enter>").arg(QLatin1String(c.typed)));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().text, QLatin1String(c.shown));
    boxes->shown.clear();
    Type(QStringLiteral("<Esc>"));
    EXPECT_EQ(List(), QStringList{"END"});
  }
}

// The keys the list's context menu names are keys a user can press, and
// they run the menu's commands in the list.
TEST_F(MnemonicTyping, TheContextMenuNamesKeysThatWork) {
  ASSERT_TRUE(OpenProgram());
  std::unique_ptr<QMenu> menu = editor->MakeContextMenu();
  QStringList keys;
  for (const QAction* action : menu->actions()) {
    const QString key = action->text().section(QLatin1Char('\t'), 1);
    if (key.isEmpty()) continue;
    EXPECT_EQ(QKeySequence::fromString(key).count(), 1) << key.toStdString();
    keys << QKeySequence::fromString(key).toString();
  }
  EXPECT_EQ(keys, (QStringList{"Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "Ctrl+F", "Ctrl+H", "Ctrl+I"}));

  Start(kRung);
  Type(QStringLiteral("<Home><Down><Ctrl+C><Del>"));
  EXPECT_EQ(List(), (QStringList{"LOAD X00000", "OUT Y00010", "END"}));
  Type(QStringLiteral("<Ctrl+V>"));
  EXPECT_EQ(List(), kRungList);
  Type(QStringLiteral("<Ctrl+Z><Ctrl+Z>"));
  EXPECT_EQ(List(), kRungList);
  EXPECT_EQ(Program()->IsUndoEmpty(), 1);
}

}  // namespace
