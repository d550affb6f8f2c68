#pragma once
// A connected program for the tests of the editors' debug keys: a container
// over the small operand controller with the real grid and instruction
// list, a recording connection in debug mode, a main window that keeps the
// output lines and repaints (and answers the stop report as the frame
// does), and the delivery of replies as the frame forwards them.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKOnline.h"
#include "comm/testing/recording_comm_manager.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace debug_test {

using kv::comm::testing::RecordingCommManager;

inline QString L(const char* s) { return QString::fromLatin1(s); }

// The frame sent for a break request listing the steps: the request header
// (kind, "00", code, sequence), the count and the steps in hex, ETX.
inline QString BreakFrame(int code, const std::vector<int>& steps) {
  QString frame = QChar(5) + QString::asprintf("00%04X0%02X", code, static_cast<unsigned>(steps.size()));
  for (int s : steps) frame += QString::asprintf("%04X", static_cast<unsigned>(s));
  return frame + QChar(3);
}

// The controller's report that a debug run stopped at the step.
inline QString StopReport(int step) {
  return RecordingCommManager::dataFrame(90, QString::asprintf("%08X", static_cast<unsigned>(step)));
}

// A program with its connection; the window that receives replies is set
// by the test (an editor).
struct Connected {
  Connected() : comm(0, nullptr, &cat.c.map, &cat.cmd) {
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
    box.SetDeviceContainer(&cat.c.map);
    box.SetAppCommand(&cat.cmd);
    box.SetLadderLabelManager(&cat.labels);
    box.SetMaxSteps(8000);
    box.SetRunBlockFlag(1);
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_OUTPUT_TEXT) output << *m.args<kv::wm::UM_OUTPUT_TEXT>().lParam;
      if (m.message == kv::UM_REPAINT_PROJECT_VIEWS) ++repaints;
      if (m.message == kv::UM_ANALYSE_DEBUG_ANSWER) {
        answers << *m.args<kv::wm::UM_ANALYSE_DEBUG_ANSWER>().lParam;
        // As the frame does: the stop report's step to the focused editor.
        CVRKCommAnal anal;
        if (answerStops && anal.Anal(answers.back()) >= 1 && focused != nullptr) {
          box.SetDebugStepNo(anal.GetStepNo());
          kv::send<kv::wm::UM_DEBUG_STEP_RETURN>(focused, {}, anal.GetStepNo());
        }
      }
      return 0;
    };
  }
  ~Connected() { box.SetCommManager(nullptr); }

  // Debug mode with the controller in mode 34 (the container reads both
  // from the connection).
  void Connect(int debug = 1, int run = 0, int writing = 0) {
    comm.MonitorStart(1);
    comm.SetDebugMode(debug);
    comm.SetPLCMode(debug != 0 ? 34 : 32);
    comm.writing = writing;
    box.SetCommManager(&comm);
    box.Comm_SetDebugPLCRunF5(run);
  }

  // Draws the lines with devices bound by name, an END line after them and
  // converts the program.
  void Draw(const std::vector<QString>& lines) {
    const kv::testing::LadderDrawing d = kv::testing::DrawLadder(*box.GetLadderCmtManager(), 0, lines);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    for (const auto& [name, cell] : d.cells) {
      if (CVRKDeviceEntity* e = kv::testing::DrawnCellDevice(cat.c.map, name))
        cell->GetUsedDeviceEntity()->SetDeviceEntity(e);
      cells[name] = cell;
    }
    box.GetLadderCmtManager()->AddEndAppCmd(static_cast<int>(lines.size()));
    box.AllRefreshRealNmemonic();
  }

  // Every chain written, as "Call(args) reply window flag" per record.
  QStringList Sent() const {
    QStringList out;
    for (std::size_t i = 0; i < comm.records.size(); ++i) {
      const auto& r = comm.records[i];
      QString text = r.calls.join(L("+"));
      if (r.chain != nullptr) {
        text += QStringLiteral(" %1 %2").arg(r.chain->GetFirstReplyID()).arg(
            r.chain->GetReceiveWindow() == receiver ? L("this") : L("other"));
      }
      out << text + QStringLiteral(" flag %1").arg(r.flag);
    }
    return out;
  }

  // Takes record i's chain and sends it to the receive window under its
  // reply id, as the frame forwards it: sent frame (the one the library
  // would send unless given), answers of item 0 and the sent flag.
  qintptr Deliver(int index, const QStringList& replies, int sended = 1, const QString& sentFrame = QString()) {
    auto& record = comm.records.at(static_cast<std::size_t>(index));
    std::unique_ptr<CVRKMakeCommEx> chain = std::move(record.chain);
    if (chain == nullptr) return -1;
    CVRKCommData* item = chain->GetCommData(0);
    if (sended != 0) {
      QString frame = sentFrame;
      if (frame.isEmpty()) {
        frame = QChar(5) + QString::asprintf("00%04X0", static_cast<unsigned>(item->GetRequestCode())) +
                QString::fromLatin1(item->payload()) + QChar(3);
      }
      item->setSent(frame);
    }
    item->setRecvDataArray(replies);
    chain->SetSendedPackitOK(sended);
    const int id = chain->GetFirstReplyID();
    QObject* window = chain->GetReceiveWindow();
    return kv::sendNumbered<kv::ChainReply>(window, id, 0, chain.release());
  }

  kv::testing::ScopedMainWindow main;
  appcmd_test::Catalogue cat;
  CVRKLadderEntityContainer box;
  RecordingCommManager comm;
  std::map<QString, CDiagramEntity*> cells;
  QObject* receiver = nullptr;  // the editor under test
  QObject* focused = nullptr;   // the editor the frame sends 120 to
  bool answerStops = true;
  QStringList output;
  QStringList answers;
  int repaints = 0;
};

// An instruction-list manager whose instructions stand in a table by step,
// each alone in a block that starts at its step and has no cells: for the
// step walks of F7 and F8 and for steps that cannot be shown.
class StepTable : public CVRKLadderCmtNMManager {
 public:
  using CVRKLadderCmtNMManager::GetRealNmemonicData;
  CVRKRealNmemonicData* Put(int step, int id, const char* name, int steps = 1) {
    auto block = std::make_unique<CVRKBlockNmemonicData>();
    block->SetBlockKind(-999);
    block->SetBlockStartStepNo(step);
    auto instr = std::make_unique<CVRKRealNmemonicData>();
    instr->SetCommandID(id);
    instr->SetCommandName(L(name));
    instr->SetStepCount(steps);
    instr->SetStepAZ(0);
    instr->SetParentBlockData(block.get());
    CVRKRealNmemonicData* out = instr.get();
    table_[step] = {std::move(block), std::move(instr)};
    return out;
  }
  CVRKRealNmemonicData* GetFirstRealNmemonicData(int step) override {
    const auto it = table_.find(step);
    return it == table_.end() ? nullptr : it->second.instr.get();
  }
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) override {
    const auto it = table_.find(step);
    if (block != nullptr) *block = it == table_.end() ? nullptr : it->second.block.get();
    return it == table_.end() ? nullptr : it->second.instr.get();
  }

 private:
  struct Entry {
    std::unique_ptr<CVRKBlockNmemonicData> block;
    std::unique_ptr<CVRKRealNmemonicData> instr;
  };
  std::map<int, Entry> table_;
};

}  // namespace debug_test
