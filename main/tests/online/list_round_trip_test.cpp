// Programs typed into the instruction list, and the same programs read
// from the controller, saved and opened again through the assembled
// program as a user does it (Ctrl+S, Close, Ctrl+O): a typed rung is drawn
// as the whole list, rebuilt, draws it, and a saved file opens with no
// message, unmodified, with the list it was saved with, round after round.
//
// The lists are of the forms the controller may hand back and an engineer
// may type: blocks of one contact joined with ANDL and ORL, outputs behind
// MPUSH, MLOAD and MPOP, NOT before and after groups, boxes and comparison
// contacts behind joined blocks, and random lists of the generator of
// rung_power_flow.h.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>

#include <random>
#include <string>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "ladder_editor/testing/rung_read_back.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

std::string TextOf(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// The fixed forms, then lists of the generator: whole programs the
// program check passes.
std::vector<QStringList> ListForms() {
  std::vector<QStringList> forms = {
      {"LOAD X0", "LOAD X1", "ORL", "OUT Y0"},
      {"LOAD X0", "LOAD X1", "ANDL", "OUT Y0"},
      {"LOAD X0", "OR X1", "LOAD X2", "ANDL", "OUT Y0"},
      {"LOAD X0", "AND X1", "LOAD X2", "ORL", "OUT Y0"},
      {"LOAD X0", "LOAD X1", "OR X2", "ANDL", "LOAD X3", "ORL", "OUT Y0"},
      {"LOAD X0", "LOAD X1", "LOAD X2", "ORL", "ANDL", "OUT Y0"},
      {"LOAD X0", "MPUSH", "OUT Y0", "MPOP", "OUT Y1"},
      {"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MLOAD", "AND X2", "OUT Y1", "MLOAD", "OUT Y2", "MPOP", "AND X3",
       "OUT Y3"},
      {"LOAD X0", "LOAD X1", "OR X2", "ANDL", "NOT", "OUT Y0"},
      {"LOAD X0", "MPUSH", "NOT", "OUT Y0", "MPOP", "AND X1", "NOT", "OUT Y1"},
      {"LOAD X0", "LOAD X1", "ORL", "MOV D0 D1"},
      {"LOAD X0", "LOAD= D0 D1", "ORL", "OUT Y0"},
      {"LOAD X0", "LOAD X1", "ANDL", "TON T0 100"},
      {"LOAD X0", "LOAD X1", "CTU C0 10"},
  };
  for (const unsigned seed : {3U, 42U}) {
    std::mt19937 random(seed);
    forms.push_back(
        kv::testing::MakeRandomList([&random](int n) { return n > 0 ? static_cast<int>(random() % n) : 0; }));
  }
  return forms;
}

// Lists an engineer may type that the ladder draws as rungs in error: a
// NOT inside a block, a branch left open, an output with too many
// conditions, a counter whose first condition is more than one contact.
std::vector<QStringList> UnfinishedForms() {
  return {
      {"LOAD X0", "LOAD X1", "NOT", "ANDL", "OUT Y0"},
      {"LOAD X0", "LOAD X1", "ORL", "LOAD X2", "CTU C0 10"},
      {"LOAD X0", "OR X1", "LOAD X2", "AND X3", "CTU C0 10"},
      {"LOAD X0", "MPUSH", "OUT Y0", "AND X1"},
      {"LOAD X0", "LOAD X1", "ANDL", "LOAD X2", "TON T0 100"},
  };
}

// The grid down to its END line, a text a line: each cell's column, ladder
// code, links ("-" to the left, "|" up), place in its box and operand.
QStringList GridLines(const CVRKLadderCmtManager& grid) {
  const int endLine = grid.GetEndLadderLineNo();
  QStringList lines;
  for (int l = 0; l <= endLine; ++l) {
    const CVRKLadderCmtLine* cells = grid.GetCmtLine(l);
    QString text;
    for (int c = 0; cells != nullptr && c < cells->GetSize(); ++c) {
      CDiagramEntity* cell = cells->GetCell(c);
      if (cell == nullptr) continue;
      text += QStringLiteral("%1:%2%3%4%5 ")
                  .arg(c)
                  .arg(cell->GetLadderCode())
                  .arg(cell->GetHLadderFlag() != 0 ? QStringLiteral("-") : QString())
                  .arg(cell->GetVLadderFlag() != 0 ? QStringLiteral("|") : QString())
                  .arg(cell->GetLineOffsetNo() != 0 || cell->GetColOffsetNo() != 0
                           ? QStringLiteral("@%1.%2").arg(cell->GetLineOffsetNo()).arg(cell->GetColOffsetNo())
                           : QString());
      // A device by its name, a constant by its value (whatever base the
      // list shows it in).
      CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
      if (const CVRKDeviceEntity* device = operand->GetDeviceEntity()) {
        text += device->GetName() + QLatin1Char(' ');
      } else if (!operand->GetTextDevice().isEmpty()) {
        text += QString::number(operand->GetValue()) + QLatin1Char(' ');
      }
    }
    lines << text;
  }
  if (endLine < 0) lines << QStringLiteral("no END");
  return lines;
}

// What the whole list draws (WholeListDrawing), as GridLines gives it.
QStringList RebuiltLines(CVRKDocEntity* project) {
  const kv::testing::WholeListDrawing drawn(*project->GetProgramContainer()->GetLadderCmtNMManager(),
                                            project->GetAppCommand(), project->GetDeviceContainer());
  if (drawn.grid().GetColumnCount() != project->GetProgramContainer()->GetLadderCmtManager()->GetColumnCount())
    return {QStringLiteral("a grid of another width")};
  return drawn.ok() ? GridLines(drawn.grid()) : QStringList{QStringLiteral("the list was refused")};
}

QStringList Drawn(CVRKDocEntity* project) {
  return GridLines(*project->GetProgramContainer()->GetLadderCmtManager());
}

// Empty when every rung of the project's list is a good one, drawn without
// an error (no red bar, nothing for the program check to refuse); else the
// first rung in error, with its instructions.
QString RungInError(CVRKDocEntity* project) {
  CVRKLadderCmtNMManager& list = *project->GetProgramContainer()->GetLadderCmtNMManager();
  for (int b = 0; b < list.GetBlockCount(); ++b) {
    const CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->GetBlockKind() != CVRKBlockNmemonicData::kKindRung) continue;
    if (block->GetBlockError() == 0 && block->IsRungOK() != 0) continue;
    QStringList rows;
    for (int k = 0; k < block->GetDataCount(); ++k) rows << block->GetAtData(k)->GetNMemonicName();
    return QStringLiteral("line %1: %2").arg(block->GetBlockStartLineNo()).arg(rows.join(QStringLiteral(", ")));
  }
  return {};
}

class ListRoundTrip : public ::testing::Test {
 protected:
  ListRoundTrip() { kv::testing::SwitchOnTheControllerInsideTheProgram(); }

  CVRKDocEntity* Active() const { return kv::testing::ActiveProject(program.Frame()); }

  // Types the rows into the list, each on the row above END; true when
  // every row went in and the list has the keys again.
  bool TypeRows(const QStringList& rows) {
    if (QApplication::focusWidget() != program.ListEditor() && !kv::testing::ClickBackIntoList(program)) {
      ADD_FAILURE() << "the list takes the keys";
      return false;
    }
    for (const QString& row : rows) {
      program.Key(Qt::Key_Return);
      if (!WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; })) {
        ADD_FAILURE() << "Enter opens the row's cell editor for " << row.toStdString();
        return false;
      }
      program.Type(row);
      program.Key(Qt::Key_Return);
      if (!WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); })) {
        ADD_FAILURE() << "the list takes the keys again after " << row.toStdString();
        return false;
      }
    }
    return true;
  }

  // Saves the active project (under `path` when it asks for a name),
  // closes it and opens the file again by Ctrl+O, `rounds` times (the later
  // rounds save under a new name, Save As): every time the file opens with
  // no message, unmodified, showing the list and the ladder that were saved.
  void SaveCloseOpen(const QString& path, int rounds, const char* what) {
    CVRKDocEntity* project = Active();
    ASSERT_NE(project, nullptr) << what;
    const QStringList list = kv::testing::InstructionListOf(project);
    const QStringList ladder = Drawn(project);
    QString file = path;
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE(QStringLiteral("%1, round %2").arg(QLatin1String(what)).arg(round + 1).toStdString());
      if (round > 0) file = path.left(path.size() - 4) + QStringLiteral("_%1.kvp").arg(round);
      if (round == 0 && !Active()->GetProjectPath().isEmpty()) {
        // Saved where it was opened from.
        file = Active()->GetProjectPath();
        ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject));
      } else {
        DialogDriver dialogs;
        dialogs.Queue(kv::testing::ChooseFile(file));
        ASSERT_TRUE(kv::testing::Trigger(
            program, round == 0 ? CVRKProjectCommands::kSaveProject : CVRKProjectCommands::kSaveProjectAs));
        ASSERT_TRUE(dialogs.WaitUntilAnswered());
      }
      ASSERT_EQ(Active()->IsModified(), 0) << "saved";
      const std::size_t before = boxes.shown().size();
      ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
      ASSERT_TRUE(WaitFor([&] { return Active() == nullptr; })) << "closed";
      ASSERT_TRUE(kv::testing::OpenByKey(program, file));
      ASSERT_TRUE(WaitFor([&] { return program.ProgramWindow() != nullptr; }));
      EXPECT_EQ(boxes.shown().size(), before) << boxes.shown().back().text.toStdString();
      EXPECT_EQ(Active()->ProgramPartsDisagreed(), 0);
      EXPECT_EQ(Active()->IsModified(), 0);
      EXPECT_EQ(TextOf(kv::testing::InstructionListOf(Active())), TextOf(list));
      EXPECT_EQ(TextOf(Drawn(Active())), TextOf(ladder));
    }
  }

  // Writes the active project's program to the controller inside the
  // program and leaves the connection up.
  void Download(const char* what) {
    const auto output = [this] { return TextOf(kv::testing::OutputLines(program.Frame())); };
    ASSERT_TRUE(kv::testing::ConnectByKey(program)) << what << ": connect (F11)\n" << output();
    kv::testing::ClearOutputForTest(program.Frame());
    ASSERT_TRUE(kv::testing::Trigger(program, kv::transfer_command::kDownload)) << what << ": Download offered";
    ASSERT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("The download has been completed.")))
        << what << ": write the program\n"
        << output();
  }

  // Reads the program from the controller into the open project (Upload,
  // answering that it goes into the open project).
  void Upload() {
    const int typed = Active()->GetProjectID();
    boxes.answer(kv::Answer::Yes);  // "[Yes] Open Current Project."
    ASSERT_TRUE(kv::testing::Trigger(program, kv::transfer_command::kUpload)) << "Upload offered";
    ASSERT_TRUE(WaitFor(
        [&] {
          const CVRKDocEntity* active = Active();
          return !boxes.shown().empty() && active != nullptr && active->GetProjectID() == typed &&
                 program.ProgramWindow() != nullptr;
        },
        30000))
        << "the program read into the open project";
    boxes->shown.clear();
  }

  void Disconnect() {
    ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
    program.UpdateCommandStates();
    program.Key(Qt::Key_F12);
    ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; })) << "disconnect (F12)";
  }

  ProgramDriver program;
  kv::testing::ScopedMessageBoxes boxes;
  QTemporaryDir dir;
};

// The cases are suites of their own, so that they run side by side.
class TypedListRoundTrip : public ListRoundTrip {};
class ReadListRoundTrip : public ListRoundTrip {};
class GrammarListRoundTrip : public ListRoundTrip {};

// Each form typed into a new program, and lists that are no whole program:
// after every row the ladder is what the whole list draws (no lines left
// over from an unfinished rung, no hanging links), and the program saves
// and opens again as it was.
TEST_F(TypedListRoundTrip, TypedListsAreDrawnAsTheListRebuildsThemAndOpenAsSaved) {
  int n = 0;
  std::vector<QStringList> forms = ListForms();
  for (QStringList& form : UnfinishedForms()) forms.push_back(std::move(form));
  for (const QStringList& form : forms) {
    SCOPED_TRACE(form.join(QStringLiteral(", ")).toStdString());
    ASSERT_TRUE(program.NewProject());
    for (const QString& row : form) {
      ASSERT_TRUE(TypeRows({row}));
      ASSERT_EQ(TextOf(Drawn(Active())), TextOf(RebuiltLines(Active()))) << "after " << row.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(dir.filePath(QStringLiteral("typed%1.kvp").arg(++n)), 2, "typed"));
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
    ASSERT_TRUE(WaitFor([&] { return Active() == nullptr; })) << "closed";
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
}

// Rungs typed in front of others and rows deleted from the first rung move
// the later rungs' lines: the program still opens as it was saved, each
// instruction on its own cells.
TEST_F(TypedListRoundTrip, RungsTypedInFrontOfOthersOpenAsSaved) {
  const std::vector<QStringList> forms = ListForms();
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(TypeRows(forms[6]));  // the MPUSH rung
  ASSERT_TRUE(TypeRows(forms[4]));
  // The cursor to the first row, and rungs typed there, in front.
  program.Key(Qt::Key_Home);
  ASSERT_TRUE(WaitFor([&] { return program.ListEditor()->GetCursorRow() == 0; }));
  ASSERT_TRUE(TypeRows(forms[7]));
  ASSERT_TRUE(TypeRows(forms[0]));
  ASSERT_EQ(TextOf(Drawn(Active())), TextOf(RebuiltLines(Active())));
  ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(dir.filePath(QStringLiteral("in_front.kvp")), 2, "typed in front"));

  // The first row deleted: every later rung moves up.
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  program.Key(Qt::Key_Home);
  program.Key(Qt::Key_Delete);
  ASSERT_EQ(TextOf(Drawn(Active())), TextOf(RebuiltLines(Active())));
  ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(dir.filePath(QStringLiteral("deleted.kvp")), 1, "a row deleted"));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
}

// The forms typed as the rungs of one program, written to the controller
// and read back, by Upload into the open project and by Open from PLC into
// a new one: the program read is the one written, drawn as its list
// rebuilds it, and it saves and opens again as it was.
TEST_F(ReadListRoundTrip, ListsReadFromTheControllerOpenAsSaved) {
  ASSERT_TRUE(program.NewProject());
  for (const QStringList& form : ListForms()) ASSERT_TRUE(TypeRows(form));
  const QStringList written = program.InstructionList();
  ASSERT_NO_FATAL_FAILURE(Download("typed"));

  // Upload, into the open project.
  ASSERT_NO_FATAL_FAILURE(Upload());
  EXPECT_EQ(TextOf(kv::testing::InstructionListOf(Active())), TextOf(written)) << "uploaded";
  EXPECT_EQ(TextOf(Drawn(Active())), TextOf(RebuiltLines(Active()))) << "uploaded";
  ASSERT_NO_FATAL_FAILURE(Disconnect());
  ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(dir.filePath(QStringLiteral("uploaded.kvp")), 2, "uploaded"));

  // Open from PLC, into a new project.
  Active()->SetModified(0);
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kOpenFromPlc)) << "Open from PLC offered";
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetTransfer().GetOpenFromPlcManager() == nullptr; }, 30000))
      << "the reading ends";
  ASSERT_TRUE(WaitFor([&] { return program.ProgramWindow() != nullptr && Active() != nullptr; }));
  EXPECT_EQ(TextOf(kv::testing::InstructionListOf(Active())), TextOf(written)) << "opened from the controller";
  EXPECT_EQ(TextOf(Drawn(Active())), TextOf(RebuiltLines(Active()))) << "opened from the controller";
  ASSERT_NO_FATAL_FAILURE(
      SaveCloseOpen(dir.filePath(QStringLiteral("read.kvp")), 2, "opened from the controller"));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
}

// Rungs once drawn as broken rungs or judged wrong, typed into one
// program: a comparison contact in parallel under a one-cell contact; boxes
// after a join inside a branch; a counter whose reset input is joined; a
// long list of joined blocks with comparison contacts. Each is drawn as a
// good rung (no red bar), the program check before the download passes,
// and the program read back by Upload is drawn as good rungs again and
// saves and opens as it was (Open from PLC reads programs as Upload does:
// ReadListRoundTrip).
TEST_F(GrammarListRoundTrip, RungsOnceDrawnOrJudgedWrongAreGoodWhenTypedReadAndOpened) {
  const std::vector<QStringList> rungs = {
      {"LOAD X0", "OR>= D0 5", "OUT Y0"},
      {"LOAD X0", "MPUSH", "LOAD X1", "OR X2", "ANDL", "MOV D0 D1", "MPOP", "OUT Y1"},
      {"LOAD X0", "MPUSH", "LOAD X1", "OR X2", "ANDL", "TON T0 100", "MPOP", "MOV D4 D5"},
      {"LOAD X5", "LOAD X6", "LOAD X2", "ORL", "AND X3", "CTU C1 1"},
      {"LOAD X0", "LOAD X4", "LOAD X2", "LOADN X1", "ANDL", "ANDL", "LOAD X5", "ORL", "LOADN X4", "LOAD X2", "ANDL",
       "ANDL", "ANDL", "MPUSH", "OUT Y3", "MPOP", "LOAD X6", "LOAD= D0 D2", "ORL", "LOADN X1", "AND= D0 D2", "ORL",
       "ANDL", "MPUSH", "OUT Y4", "MPOP", "OUT Y5"},
  };
  ASSERT_TRUE(program.NewProject());
  for (const QStringList& rung : rungs) {
    SCOPED_TRACE(rung.join(QStringLiteral(", ")).toStdString());
    ASSERT_TRUE(TypeRows(rung));
    ASSERT_EQ(RungInError(Active()).toStdString(), "") << "typed";
    ASSERT_EQ(TextOf(Drawn(Active())), TextOf(RebuiltLines(Active()))) << "typed";
  }
  const QStringList written = program.InstructionList();
  ASSERT_NO_FATAL_FAILURE(Download("typed"));

  // Upload, into the open project.
  ASSERT_NO_FATAL_FAILURE(Upload());
  EXPECT_EQ(TextOf(kv::testing::InstructionListOf(Active())), TextOf(written)) << "uploaded";
  EXPECT_EQ(RungInError(Active()).toStdString(), "") << "uploaded";
  ASSERT_NO_FATAL_FAILURE(Disconnect());
  ASSERT_NO_FATAL_FAILURE(SaveCloseOpen(dir.filePath(QStringLiteral("grammar.kvp")), 1, "uploaded"));
  EXPECT_EQ(RungInError(Active()).toStdString(), "") << "opened from its file";
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
}

}  // namespace

