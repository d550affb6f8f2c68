// A program typed into the instruction list, written to the controller
// inside the program and read back (Project > Open from PLC), through the
// assembled program as a user drives it: each rung is drawn, when typed and
// when read back, as a ladder that computes what its instructions compute,
// and the drawn rung converts back into a good rung computing the same.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStringList>

#include "comm/VRKCommManager.h"
#include "comm/sim_controller.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "ladder_editor/testing/rung_read_back.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

std::string Lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// The input devices of the rungs below, as the list names them.
const QStringList& Inputs() {
  static const QStringList devices = {QStringLiteral("X00000"), QStringLiteral("X00001"), QStringLiteral("X00002"),
                                      QStringLiteral("X00003"), QStringLiteral("X00004"), QStringLiteral("X00005")};
  return devices;
}

// Empty when every rung of the project is drawn as a ladder computing its
// instructions and converts back into a good rung computing the same; else
// the first fault, with the rung's lines.
QString RungFaults(CVRKDocEntity* project) {
  CVRKLadderEntityContainer* container = project != nullptr ? project->GetProgramContainer() : nullptr;
  if (container == nullptr) return QStringLiteral("no program");
  CVRKLadderCmtNMManager& nm = *container->GetLadderCmtNMManager();
  CVRKLadderCmtManager& grid = *container->GetLadderCmtManager();
  int rungs = 0;
  for (int b = 0; b < nm.GetBlockCount(); ++b) {
    const CVRKBlockNmemonicData* block = nm.GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->GetBlockKind() != CVRKBlockNmemonicData::kKindRung) continue;
    QStringList list;
    for (int i = 0; i < block->GetDataCount(); ++i) list << block->GetAtData(i)->GetNmemonicCode();
    if (list == QStringList{QStringLiteral("END")}) continue;
    ++rungs;
    const int first = block->GetBlockStartLineNo();
    const int last = block->GetBlockEndLineNo();
    const QString where = QStringLiteral("\n  ") + kv::testing::DrawnLines(grid, first, last);
    const QString drawn = kv::testing::ListDifference(grid, first, last, list, Inputs());
    if (!drawn.isEmpty()) return QStringLiteral("the drawing: ") + drawn + where;
    const kv::testing::ConvertedRung back = kv::testing::ConvertRungAt(grid, nm, first);
    if (back.verdict != 1) return QStringLiteral("converted back with rung-OK %1: ").arg(back.verdict) + back.list.join(',') + where;
    const QString same = kv::testing::ListsDiffer(list, back.list, Inputs());
    if (!same.isEmpty()) return QStringLiteral("converted back: ") + same + where;
  }
  return rungs == 2 ? QString() : QStringLiteral("%1 rungs").arg(rungs);
}

class ProgramReadBack : public ::testing::Test {
 protected:
  ProgramReadBack() { kv::testing::SwitchOnTheControllerInsideTheProgram(); }

  // Types the rows into the list, each on the row above END; true when
  // every row went in and the list has the keys again.
  template <std::size_t N>
  bool TypeRows(const char* const (&rows)[N]) {
    if (!kv::testing::ClickBackIntoList(program)) return false;
    for (const char* row : rows) {
      program.Key(Qt::Key_Return);
      if (!WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; })) {
        ADD_FAILURE() << "Enter opens the row's cell editor for " << row;
        return false;
      }
      program.Type(QLatin1String(row));
      program.Key(Qt::Key_Return);
      if (!WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); })) {
        ADD_FAILURE() << "the list takes the keys again after " << row;
        return false;
      }
    }
    return true;
  }

  ProgramDriver program;
  kv::testing::ScopedMessageBoxes boxes;
};

// The rung X0 AND ((X1 AND X2 AND (X3 OR X4)) OR X5), once drawn with X5's
// branch cut off from X0, and a rung with a NOT inside a group and on a
// coil's branch, typed row by row into the list.
TEST_F(ProgramReadBack, TypedWrittenAndReadBackRungsAreDrawnAsTheyCompute) {
  const char* rows[] = {"LOAD X0", "LOAD X1", "AND X2", "LOAD X3", "OR X4", "ANDL", "OR X5", "ANDL", "OUT Y0",
                        "LOAD X0", "LOAD X1", "NOT", "OR X2", "ANDL", "MPUSH", "OUT Y1", "MPOP", "AND X3", "NOT",
                        "OUT Y2"};
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(TypeRows(rows));
  const QStringList typed = program.InstructionList();
  ASSERT_EQ(typed.size(), static_cast<qsizetype>(std::size(rows)) + 1) << Lines(typed);
  EXPECT_EQ(RungFaults(program.Project()).toStdString(), "") << "as typed";

  // Written to the controller.
  const auto output = [this] { return Lines(kv::testing::OutputLines(program.Frame())); };
  ASSERT_TRUE(kv::testing::ConnectByKey(program)) << "connect (F11)\n" << output();
  ASSERT_TRUE(kv::testing::Trigger(program, kv::transfer_command::kDownload)) << "Download offered";
  ASSERT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("The download has been completed.")))
      << "write the program\n" << output();
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  program.UpdateCommandStates();  // the disconnect key's state is kept by the frame's timer
  program.Key(Qt::Key_F12);
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; })) << "disconnect (F12)";

  // Read back into a new project.
  program.Project()->SetModified(0);
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kOpenFromPlc)) << "Open from PLC offered";
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetTransfer().GetOpenFromPlcManager() == nullptr; }, 30000))
      << "the reading ends\n" << output();
  CVRKDocEntity* read = kv::testing::ActiveProject(program.Frame());
  ASSERT_NE(read, nullptr) << "the program read back\n" << output();
  EXPECT_EQ(kv::testing::InstructionListOf(read), typed) << "the list read back is the one written";
  EXPECT_EQ(RungFaults(read).toStdString(), "") << "as read back";
  read->SetModified(0);
}

// A rung of two coils whose second coil's branch begins with a parallel
// group (MPOP, then a LOAD that ANDL joins to what MPOP restored), typed
// into the list, written to the controller inside the program and run: for
// every combination of its inputs set at the controller, each coil is on as
// the list means, at the controller and as monitored.
TEST_F(ProgramReadBack, ACoilBranchBeginningWithAGroupRunsAsItsListMeans) {
  auto controller = kv::comm::SimController::processDefault();
  const char* rows[] = {"LOAD X0", "MPUSH", "AND X3", "OUT Y0", "MPOP", "LOAD X1", "OR X2", "ANDL", "OUT Y1"};
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(TypeRows(rows));
  const QStringList list = program.InstructionList();
  ASSERT_EQ(list, (QStringList{"LOAD X00000", "MPUSH", "AND X00003", "OUT Y00000", "MPOP", "LOAD X00001", "OR X00002",
                               "ANDL", "OUT Y00001", "END"}));

  const auto output = [this] { return Lines(kv::testing::OutputLines(program.Frame())); };
  ASSERT_TRUE(kv::testing::ConnectByKey(program)) << "connect (F11)\n" << output();
  ASSERT_TRUE(kv::testing::Trigger(program, kv::transfer_command::kDownload)) << "Download offered";
  ASSERT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("The download has been completed.")))
      << "write the program\n" << output();
  ASSERT_TRUE(kv::testing::Trigger(program, kv::online_command::kRun)) << "Run offered";
  ASSERT_TRUE(kv::testing::WaitForOutput(program.Frame(), QStringLiteral("It has been switched to the run mode.")))
      << output();
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  program.UpdateCommandStates();
  program.Key(Qt::CTRL | Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] {
    CVRKCommManager* manager = program.Frame().GetCommManager();
    return manager != nullptr && manager->GetMonitorMode() != 0;
  })) << "monitoring (Ctrl+F1)";

  // The list as the machine names the devices: X00000 is its first input.
  QStringList machineList = list;
  machineList.removeLast();  // END
  for (QString& line : machineList) {
    for (int i = 0; i < Inputs().size(); ++i) line.replace(Inputs()[i], kv::testing::RungInputDevices()[i]);
  }
  CVRKDocEntity* project = program.Project();
  const auto device = [project](const QString& name) { return project->GetDeviceContainer()->GetDeviceEntity(name, 1); };
  constexpr int kInputsUsed = 4;  // X0 to X3
  for (std::uint32_t mask = 0; mask < (1U << kInputsUsed); ++mask) {
    kv::testing::Inputs in;
    for (int i = 0; i < kInputsUsed; ++i) {
      const bool on = ((mask >> i) & 1U) != 0;
      in[kv::testing::RungInputDevices()[i]] = on;
      CVRKDeviceEntity* x = device(Inputs()[i]);
      ASSERT_NE(x, nullptr);
      const int word = x->GetDirectAddr() + x->GetBitAddr() / 16;
      const auto bit = static_cast<quint16>(1U << (x->GetBitAddr() % 16));
      controller->poke(word, static_cast<quint16>(on ? (controller->memory(word) | bit) : (controller->memory(word) & ~bit)));
    }
    std::map<QString, bool> expected;
    QString error;
    ASSERT_TRUE(kv::testing::RunInstructionList(machineList, in, expected, error)) << error.toStdString();
    for (const auto& [coil, on] : expected) {
      CVRKDeviceEntity* y = device(coil);
      ASSERT_NE(y, nullptr) << coil.toStdString();
      const auto atController = [&] {
        const int word = y->GetDirectAddr() + y->GetBitAddr() / 16;
        return ((controller->memory(word) >> (y->GetBitAddr() % 16)) & 1U) != 0;
      };
      EXPECT_TRUE(WaitFor([&] { return atController() == on && (y->GetCurrValue() == 1) == on; }, 5000))
          << coil.toStdString() << " for inputs " << mask << " (X0 the lowest bit): the list means " << on
          << ", the controller has " << atController() << ", monitored " << y->GetCurrValue();
    }
  }
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  program.UpdateCommandStates();
  program.Key(Qt::Key_F12);
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetCommManager() == nullptr; })) << "disconnect (F12)";
  program.Project()->SetModified(0);
}

}  // namespace
