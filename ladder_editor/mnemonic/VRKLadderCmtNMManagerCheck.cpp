// The program check before download: one pass over the whole instruction
// list that decides whether the program may go to the controller, and on the
// way rebuilds the project's label table, the reference numbers of jumps,
// calls, labels, FOR and MCS, and the MCS download forms of contacts.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/mnemonic/NmemonicRecordKinds.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/message_traits.h"
#include "platform/settings.h"

using kv::nmemonic_records::OperandCount;

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

// The ladder code of a link cell. The grid scan reports such a cell when both its vertical and
// horizontal flags are clear, and the MCS contact test accepts it as plain wire when its vertical
// flag is clear.
constexpr int kLadderLink = 32;
// The limit is also written out as 16 in the message text of the block pass, so both must change
// together.
constexpr int kMaxRungCommentRun = 16;
constexpr int kEndInstructionId = 0xFFFF;
constexpr int kMaxLabels = CVRKLadderLabelManager::kMaxLabels;

// Three of these name a target and three define one: JMP resolves to LABEL, CALL to SUBRT and
// FCALL to FUNC. A name that exists under the wrong kind does not count as found.
enum : int {
  kIdJmp = 0x900,
  kIdLabel = 0x901,
  kIdCall = 0x902,
  kIdSubrt = 0x903,
  kIdFcall = 0x904,
  kIdFunc = 0x905,
  kIdRet = 0x906,
  kIdFor = 0x920,
  kIdNext = 0x921,
  kIdMcs = 0x940,
  kIdMcr = 0x941,
  kIdTint = 0x966,
  kIdEint = 0x967,
  kIdIret = 0x968,
};

bool IsCoil(int id) {
  return (id >= 0x40 && id <= 0x42) || (id >= 0x800 && id <= 0x803) || (id >= 0x880 && id <= 0x886);
}

// Contacts that have an MCS download form.
bool IsMcsContact(int id) {
  if ((id >= 0x10 && id <= 0x13) || (id >= 0x30 && id <= 0x33)) return true;
  // Clearing the low four bits lets one comparison cover sixteen ids: 0x1034 becomes 0x1030 and
  // matches, while 0x1050 stays 0x1050 and does not.
  const int group = id & ~0xF;
  return group == 0x1030 || group == 0x1040 || group == 0x1230 || group == 0x1240;
}

// Routine-state texts, by instruction; state 1 (subroutine or function)
// and state 2 (interrupt routine).
struct RoutineTexts {
  int id;
  const char* inRoutine;
  const char* inInterrupt;
};

// Each instruction listed here is an error inside an open routine, but only SUBRT, FUNC, TINT and
// EINT go on to open one. CALL and FCALL are in the table just for the two texts. Both texts need
// a "%d", which WithStep replaces.
constexpr RoutineTexts kOpeners[] = {
    {kIdCall, "(Error):The CALL instruction has been duplicated in  %d step without RET.",
     "(Error):The CALL instruction has been used in  %d step without IRET."},
    {kIdFcall, "(Error):The FCALL instruction has been duplicated in  %d step without RET.",
     "(Error):The FCALL instruction has been used in  %d step without IRET."},
    {kIdSubrt, "(Error):The SUBRT instruction has been duplicated in  %d step without RET.",
     "(Error):The SUBRT instruction has been used in  %d step without IRET."},
    {kIdFunc, "(Error):The FUNC instruction has been duplicated in  %d step without RET.",
     "(Error):The FUNC instruction has been used in  %d step without IRET."},
    {kIdTint, "(Error):The TINT instruction has been duplicated in  %d step without RET.",
     "(Error):The TINT instruction has been used in  %d step without IRET."},
    {kIdEint, "(Error):The EINT instruction has been duplicated in  %d step without RET.",
     "(Error):The EINT instruction has been used in  %d step without IRET."},
};

// The text with its "%d" filled with the step.
QString WithStep(const char* text, int step) {
  return QString::fromLatin1(text).replace(QLatin1String("%d"), QString::number(step));
}

// The working state of one run.
class ProgramCheck {
 public:
  explicit ProgramCheck(int radix) : radix_(radix) {}

  QStringList messages;
  // Goes from 0 to 1 and is not cleared during a run. Some places set it directly because their
  // message has already been added or is added elsewhere; warnings go into messages without
  // touching it.
  int failed = 0;
  // 0 outside any routine, 1 after SUBRT or FUNC, 2 after TINT or EINT. There is no nesting: a new
  // opener replaces the state even when it was itself reported.
  int routineState = 0;
  // Start step of the block that opened the current routine, used to name it when the program ends
  // without RET or IRET. It has meaning only while routineState is not 0.
  int openingStep = -1;
  int mcsPresent = 0;
  // Pointers into the blocks of the instruction list, not owned, in program order. The duplicate,
  // pairing and nesting checks rely on that order, so instructions must be classified in the order
  // they appear.
  std::vector<Instr*> coils, jumps, calls, fcalls, labels, structure, mcs, tints, eints;

  void Error(const QString& line) {
    messages.append(line);
    failed = 1;
  }

  // The number of a TINT, EINT, MCS or MCR: its operand text in the radix
  // the program is shown in.
  int Number(const Instr* data) const {
    const CVRKHexaConv conv;
    const QString text = data->GetLabelName();
    // The same text gives different numbers by radix: "10" is 16 in a hexadecimal view and 10
    // otherwise. Pairing and ordering therefore compare these values and not the texts.
    return radix_ == 16 ? static_cast<int>(conv.HexaAsciiToWord(text)) : conv.AsciiToInt32(text);
  }

  // Sorts the instruction into the working lists and applies the routine
  // state rules; blockStep is the start step of the block that holds it.
  void Classify(Instr* data, int blockStep) {
    const int id = data->GetCommandID();
    if (IsCoil(id)) coils.push_back(data);
    switch (id) {
      case kIdJmp: jumps.push_back(data); break;
      case kIdLabel: labels.push_back(data); break;
      case kIdCall: calls.push_back(data); break;
      case kIdSubrt:
      // SUBRT and FUNC share the list with LABEL, so all three draw on one set of names and one
      // run of reference numbers. A LABEL and a SUBRT of the same name are reported as duplicates.
      case kIdFunc: labels.push_back(data); break;
      case kIdFcall: fcalls.push_back(data); break;
      case kIdFor:
      case kIdNext: structure.push_back(data); break;
      case kIdMcs:
        mcsPresent = 1;
        // MCS and MCR go into two lists: structure, where they are paired by number, and mcs,
        // which holds nothing else and is used for the nesting order.
        structure.push_back(data);
        mcs.push_back(data);
        break;
      case kIdMcr:
        structure.push_back(data);
        mcs.push_back(data);
        break;
      case kIdTint: tints.push_back(data); break;
      case kIdEint: eints.push_back(data); break;
      default: break;
    }
    Routine(id, blockStep);
  }

 private:
  void Routine(int id, int blockStep) {
    for (const RoutineTexts& t : kOpeners) {
      if (t.id != id) continue;
      if (routineState == 1) Error(WithStep(t.inRoutine, blockStep));
      if (routineState == 2) Error(WithStep(t.inInterrupt, blockStep));
      // The new routine takes over even after an error. With TINT, SUBRT, RET and no IRET between,
      // SUBRT is reported once, the state becomes 1, and the RET then closes it without a further
      // line.
      if (id == kIdSubrt || id == kIdFunc) Open(1, blockStep);
      if (id == kIdTint || id == kIdEint) Open(2, blockStep);
      return;
    }
    if (id == kIdRet) {
      // RET closes only state 1. In state 0 or 2 it is reported and the state stays as it was, so
      // an interrupt routine remains open until its IRET.
      if (routineState == 0) {
        Error(QString::asprintf("(Error):The unknown RET instruction has been duplicated in  %d step.", blockStep));
      } else if (routineState == 2) {
        Error(QString::asprintf("(Error):The RET instruction should be used in %d step.", blockStep));
      } else {
        routineState = 0;
      }
    } else if (id == kIdIret) {
      if (routineState == 0) {
        Error(QString::asprintf("(Error):The unknown IRET instruction has been used in  %d step.", blockStep));
      } else if (routineState == 1) {
        Error(QString::asprintf("(Error):The RET instruction should be used in %d step.", blockStep));
      } else {
        routineState = 0;
      }
    }
  }

  void Open(int state, int blockStep) {
    routineState = state;
    openingStep = blockStep;
  }

  int radix_;
};

// One failed rung: the branch balance of its instructions, classifying the
// others on the way. Adds the rung's error line.
void AnalyseFailedRung(ProgramCheck& check, Block* block) {
  const int blockStep = block->GetBlockStartStepNo();
  const QString stackLine =
      QString::asprintf("(Error):The MPUSH, MPOP and MLOAD syntax errors have been found in %d step rung.", blockStep);
  int depth = 0;
  for (int k = 0; k < block->GetDataCount(); ++k) {
    Instr* data = block->GetAtData(k);
    if (data == nullptr) continue;
    if (data->IsMPush() != 0) {
      ++depth;
    } else if ((data->IsMLoad() != 0 || data->IsMPop() != 0) && depth == 0) {
      check.Error(stackLine);
      break;
    } else if (data->IsMPop() != 0) {
      --depth;
    } else {
      // Instructions of a failed rung still enter the working lists, so a label or SUBRT defined
      // here can be found by its callers and does not cause follow-on errors.
      check.Classify(data, blockStep);
    }
  }
  if (depth != 0) {
    check.Error(stackLine);
  } else {
    // Balanced branches do not clear the rung: the caller comes here only when IsRungOK returned
    // 0, so a general syntax error is reported instead.
    check.Error(QString::asprintf("(Error):The program syntax error has been found in %d step rung.", blockStep));
  }
}

// The new label table from the label-defining instructions, in program
// order; sets their reference numbers.
void BuildLabelTable(ProgramCheck& check, CVRKLadderLabelManager& table) {
  // Advances only when a label is stored, so the numbers have no gaps. Labels A, B, A, C give A 0,
  // B 1 and C 2; the second A is reported and gets no number here.
  int next = 0;
  for (Instr* data : check.labels) {
    // Taken before the name lookup so that duplicates beyond the limit are still reported by name.
    // No line is added for the overflow itself, because the caller has already reported the total
    // count.
    const bool full = table.GetLabelCount() >= kMaxLabels;
    if (full) check.failed = 1;
    const QString name = data->GetLabelName();
    if (const CVRKLadderLabelData* first = table.GetEntity(name)) {
      check.Error(QString::asprintf("Error):The %s label, which is identical with %d step, has been  found in %d step.",
                                    qUtf8Printable(name), first->stepNo, data->GetRealStepNo()));
      continue;
    }
    if (full) continue;
    data->SetReferenceNo(next);
    auto label = std::make_unique<CVRKLadderLabelData>();
    const int operands = OperandCount(data);
    label->name = name;
    label->stepNo = data->GetRealStepNo();
    label->typeCode = CVRKLadderLabelData::kTypeLabel;
    // The first operand is left out of the count, and the loop below starts at 1 to match. A FUNC
    // with three operands is stored with 2 and records operands 1 and 2.
    label->operandCount = operands - 1;
    label->commandId = data->GetCommandID();
    if (data->GetCommandID() == kIdFunc || data->GetCommandID() == kIdFcall) {
      label->typeCode = CVRKLadderLabelData::kTypeUserFunc;
      label->userFunc = 1;
      for (int k = 1; k < operands; ++k) {
        const CVRKUsedDeviceEntity* operand = data->GetUsedDeviceEntity(k);
        CVRKDeviceEntity* device = operand != nullptr ? operand->GetDeviceEntity() : nullptr;
        // A missing device is added as null, with kind 0, so that operandDevices and operandKinds
        // stay the same length and one index fits both. Kind 1 marks a device that is not a bit
        // device.
        label->operandDevices.Add(device);
        label->operandKinds.Add(device != nullptr && device->IsBitDevice() == 0 ? 1 : 0);
      }
    }
    table.AddLabel(next, std::move(label));
    ++next;
  }
}

// Whether the project's table differs from the new one.
bool LabelTableDiffers(const CVRKLadderLabelManager& project, const CVRKLadderLabelManager& fresh, int definitions) {
  if (project.GetLabelCount() != definitions) return true;
  for (int k = 0; k < definitions; ++k) {
    const CVRKLadderLabelData* a = fresh.GetEntity(k);
    const CVRKLadderLabelData* b = project.GetEntity(k);
    if (a == nullptr || b == nullptr) return true;
    if (a->name != b->name || a->userFunc != b->userFunc || a->operandCount != b->operandCount ||
        a->commandId != b->commandId) {
      return true;
    }
  }
  return false;
}

// Jump and call targets by name.
void ResolveTargets(ProgramCheck& check, const std::vector<Instr*>& list, CVRKLadderLabelManager& table, int wantedId,
                    const char* kind) {
  for (Instr* data : list) {
    const QString name = data->GetLabelName();
    CVRKLadderLabelData* label = table.GetEntity(name);
    // The kind must match as well as the name: a CALL whose name belongs to a LABEL is reported as
    // not found. An unresolved instruction keeps the reference number it had.
    if (label != nullptr && label->commandId == wantedId) {
      data->SetReferenceNo(label->labelNo);
      if (wantedId == kIdLabel) {
        // The mark is set on the entry of the table passed in, so the caller has to pass the table
        // that will be kept, after any replacement.
        label->jumpedMark = 1;
      } else {
        label->calledMark = 1;
      }
      continue;
    }
    check.Error(QString::asprintf("(Error): The system has not found the calling %s%s in  %d step.", kind,
                                  qUtf8Printable(name), data->GetRealStepNo()));
  }
}

// FOR/NEXT pairs and MCS/MCR pairs; 1 while the MCS structure is sound.
int CheckStructure(ProgramCheck& check) {
  int forDepth = 0;
  int mcsOk = 1;
  const std::vector<Instr*>& list = check.structure;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Instr* data = list[i];
    const int id = data->GetCommandID();
    if (id == kIdFor) {
      data->SetReferenceNo(-1);
      ++forDepth;
      // Scans forward for the NEXT that brings nesting back to 0. With FOR at 10, FOR at 20, NEXT
      // at 30 and NEXT at 40, the outer FOR counts 1, 2, 1, 0 and gets 30, and the inner one gets
      // 10.
      int nesting = 1;
      bool matched = false;
      for (std::size_t j = i + 1; j < list.size() && !matched; ++j) {
        const int other = list[j]->GetCommandID();
        if (other == kIdFor) ++nesting;
        if (other == kIdNext && --nesting == 0) {
          data->SetReferenceNo(list[j]->GetRealStepNo() - data->GetRealStepNo());
          matched = true;
        }
      }
      if (!matched) {
        check.Error(QString::asprintf("(Error): The system has not found the FOR syntax connected to the NEXT of %d step.",
                                      data->GetRealStepNo()));
        // Only this FOR is dropped by the reset. Any FOR still open around it would lack its NEXT
        // too and was dropped earlier, so forDepth counts just the open FORs that have a partner.
        forDepth = 0;
      }
    } else if (id == kIdNext) {
      if (forDepth > 0) {
        --forDepth;
      } else {
        check.Error(QString::asprintf("(Error): The system has not found the FOR syntax connected to the NEXT of %d step.",
                                      data->GetRealStepNo()));
        forDepth = 0;
      }
    } else if (id == kIdMcs) {
      data->SetReferenceNo(-1);
      const int number = check.Number(data);
      bool matched = false;
      // The first later MCR with the same number is the partner; MCRs with other numbers are
      // passed over, as nested pairs need.
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        if (list[j]->GetCommandID() == kIdMcr && check.Number(list[j]) == number) {
          data->SetReferenceNo(list[j]->GetRealStepNo() - data->GetRealStepNo());
          matched = true;
          break;
        }
      }
      if (!matched) {
        check.Error(QString::asprintf("(Error): The system has not found the MCR syntax connected to the MCS of %d step.",
                                      data->GetRealStepNo()));
        mcsOk = 0;
      }
    } else if (id == kIdMcr) {
      const int number = check.Number(data);
      bool matched = false;
      // Runs from i - 1 down to 0. The test comes before the decrement, so the unsigned index does
      // not wrap inside the body, and i = 0 gives no pass at all.
      for (std::size_t j = i; j-- > 0;) {
        if (list[j]->GetCommandID() == kIdMcs && check.Number(list[j]) == number) {
          matched = true;
          break;
        }
      }
      if (!matched) {
        check.Error(QString::asprintf(
            "(Error):   There is not a possibility of searching the MCS which is connected with the MCR of %d step.",
            data->GetRealStepNo()));
        mcsOk = 0;
      }
    }
  }
  return mcsOk;
}

// MCS nesting: an MCS numbered below the innermost open MCS is out of order.
void CheckMcsOrder(ProgramCheck& check) {
  std::vector<Instr*> open;
  for (Instr* data : check.mcs) {
    if (data->GetCommandID() == kIdMcr) {
      // The stack can be empty here: two MCRs with the same number may both find the one earlier
      // MCS in CheckStructure, and the second then has nothing left to close.
      if (!open.empty()) open.pop_back();
      continue;
    }
    const int number = check.Number(data);
    if (!open.empty()) {
      const Instr* inner = open.back();
      const int innerNumber = check.Number(inner);
      // Numbers must not fall going inward: MCS 0 holding MCS 1 passes, MCS 1 holding MCS 0 is
      // reported, and equal numbers pass.
      if (number < innerNumber) {
        check.Error(QString::asprintf("(Error):The order of priority between MCS%d instruction of %d step and MCS%d "
                                      "instrcution of %d step has been misused.",
                                      number, data->GetRealStepNo(), innerNumber, inner->GetRealStepNo()));
      }
    }
    // An MCS that was reported is pushed as well, since its own MCR will pop an entry later.
    open.push_back(data);
  }
}

// Calls MakeDownloadCode only where the change flag is set; other instructions are left alone. It
// undoes the form given by an earlier run when the contact no longer qualifies.
void RestoreDownloadCode(Instr* data) {
  if (data->GetChangeMCRCode() != 0) data->MakeDownloadCode();
}

void CheckDualCoils(ProgramCheck& check, int dualCoilIsError) {
  std::vector<Instr*>& list = check.coils;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const CVRKUsedDeviceEntity* operand = list[i]->GetUsedDeviceEntity(0);
    const CVRKDeviceEntity* device = operand != nullptr ? operand->GetDeviceEntity() : nullptr;
    if (device == nullptr) continue;
    for (std::size_t j = i + 1; j < list.size();) {
      const CVRKUsedDeviceEntity* other = list[j]->GetUsedDeviceEntity(0);
      // Devices are compared by pointer, so two coils count as the same only when they share one
      // device entity.
      if (other == nullptr || other->GetDeviceEntity() != device) {
        ++j;
        continue;
      }
      const QString line = QString::asprintf(
          dualCoilIsError != 0 ? "(Error) Dual-coil: %d step %s devices" : "(Warning) Dual-coil: %d step %s devices",
          list[j]->GetRealStepNo(), qUtf8Printable(device->GetName()));
      if (dualCoilIsError != 0) {
        check.Error(line);
      } else {
        check.messages.append(line);
      }
      // Removing the reported coil keeps it from being compared again. Coils on one device at
      // steps 5, 9 and 14 give lines for 9 and 14, and 14 is not reported a second time against 9.
      // The index stays, as the next coil has moved into its place.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
    }
  }
}

}  // namespace

// Runs the checks in a fixed order: the block pass fills the working lists, then the label table
// is built, then targets are resolved against it, then pairs and download forms follow. Errors do
// not stop the run, so the user gets them together. Returns 1 when the program may be downloaded
// and 0 otherwise.
int CVRKLadderCmtNMManager::DownloadProgramCheck(int /*unused*/) {
  const int dualCoilIsError =
      kv::Profile::application().readInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
  m_nLabelChanged = 0;
  // An empty list passes at once: no lines are sent and the project's label table is left as it
  // is.
  if (m_list.GetSize() == 0) return 1;

  // Null when the container is of another type. The size limit and the project's label table are
  // then skipped, and the targets are looked up in the table built here.
  auto* program = dynamic_cast<CVRKLadderEntityContainer*>(m_pContainer);
  const int radix = m_pContainer != nullptr ? m_pContainer->GetViewDegitMode() : 16;
  ProgramCheck check(radix);

  // Has to come before the block pass, which takes instruction pointers out of the list and keeps
  // them to the end of the run.
  m_list.RebuildDataList();

  // Program size.
  if (program != nullptr && m_list.GetLastStepCount() > program->GetMaxSteps()) {
    check.Error(QString::asprintf("(Error):Editing it exceeded the maximum %d step possibility of being possible.",
                                  program->GetMaxSteps()));
  }

  // The blocks.
  int lastPlainEndLine = -1;
  bool plainSeen = false;
  int commentRun = 0;
  bool endSeen = false;
  bool afterEndReported = false;
  for (int i = 0; i < m_list.GetSize(); ++i) {
    Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    const int kind = block->GetBlockKind();
    // An instruction after END never runs (a file of an earlier build may
    // hold one): the first is named.
    for (int k = 0; kind != Block::kKindRungComment && kind != Block::kKindPlain && k < block->GetDataCount(); ++k) {
      const Instr* data = block->GetAtData(k);
      if (data == nullptr || data->GetCommandID() == 0) continue;
      if (endSeen && !afterEndReported) {
        check.Error(QString::asprintf("(Error):An instruction has been found after END in %d step. It is never run.",
                                      data->GetRealStepNo()));
        afterEndReported = true;
      }
      // Set after the test above, so the first END passes. A second END is reported like any other
      // instruction that follows one.
      if (data->GetCommandID() == kEndInstructionId) endSeen = true;
    }
    if (kind == Block::kKindPlain) {
      lastPlainEndLine = block->GetBlockEndLineNo();
      plainSeen = true;
    }
    if (kind == Block::kKindRungComment) {
      // Counts neighbouring comment blocks; any other block sets it back to 0. Sixteen in a row
      // pass, and the seventeenth and each one after it get a line.
      if (++commentRun > kMaxRungCommentRun) {
        check.Error(QString::asprintf("(Error):The %d of rung comment has been found in %d step. It is permitted "
                                      "maximum 16 rungs per one step.",
                                      commentRun, block->GetBlockStartStepNo()));
      }
    } else {
      commentRun = 0;
    }
    if (block->IsRungOK() != 0) {
      for (int k = 0; k < block->GetDataCount(); ++k) {
        if (Instr* data = block->GetAtData(k)) check.Classify(data, block->GetBlockStartStepNo());
      }
    } else if (kind != Block::kKindRungComment && kind != Block::kKindPlain) {
      // The drawing of the rung is looked at first. If it holds an unconnected link, that line is
      // the explanation and the instructions are not analysed, so they do not enter the working
      // lists either.
      if (DownloadProgramCheckLadder(block->GetBlockStartLineNo(), block->GetBlockEndLineNo(), &check.messages) != 0) {
        check.failed = 1;
        continue;
      }
      AnalyseFailedRung(check, block);
    }
  }

  // A routine still open at the end.
  if (check.routineState == 1) {
    check.Error(QString::asprintf("(Error):The %d Step on the syntax has not found the RET instruction",
                                  check.openingStep));
  } else if (check.routineState == 2) {
    check.Error(QString::asprintf("(Error):The %d Step on the syntax has not found the IRET instruction",
                                  check.openingStep));
  }

  // Ladder lines after the program.
  if (m_pGrid != nullptr) {
    const int from = plainSeen ? lastPlainEndLine + 2 : 0;
    if (DownloadProgramCheckLadder(from, m_pGrid->GetCmtSize().height(), &check.messages) != 0) check.failed = 1;
  }

  // Interrupt numbers used twice: EINT, then TINT.
  for (const std::vector<Instr*>* list : {&check.eints, &check.tints}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const int number = check.Number((*list)[i]);
      for (std::size_t j = i + 1; j < list->size(); ++j) {
        if (check.Number((*list)[j]) != number) continue;
        check.Error(QString::asprintf("(Error):The idential TINT%d, which is identical with %d step, has been  found in "
                                      "s%d step.",
                                      number, (*list)[j]->GetRealStepNo(), (*list)[i]->GetRealStepNo()));
      }
    }
  }

  // Labels.
  const int definitions = static_cast<int>(check.labels.size());
  if (definitions > kMaxLabels) {
    check.Error(QString::asprintf(
        "(Error): The numbers of %d labels have been found. You can able to use up to %d of labels.", definitions,
        kMaxLabels));
  }
  CVRKLadderLabelManager fresh;
  BuildLabelTable(check, fresh);
  CVRKLadderLabelManager* project = program != nullptr ? program->GetLadderLabelManager() : nullptr;
  if (project != nullptr && LabelTableDiffers(*project, fresh, definitions)) {
    project->DeleteAll();
    // The project receives clones because the new table is local and keeps its own entries until
    // this method returns. The numbers are carried over, so the reference numbers already set on
    // the definitions still fit.
    for (const auto& label : fresh.GetArray()) project->AddLabel(label->labelNo, label->Clone());
    m_nLabelChanged = 1;
    // The project file keeps the label table.
    program->SetModified(1);
  }
  // Without a project table the targets are looked up in the new one.
  CVRKLadderLabelManager& table = project != nullptr ? *project : fresh;
  ResolveTargets(check, check.calls, table, kIdSubrt, "SUBRT");
  ResolveTargets(check, check.fcalls, table, kIdFunc, "FUNC");
  ResolveTargets(check, check.jumps, table, kIdLabel, "LABEL");

  // FOR/NEXT and MCS/MCR.
  if (CheckStructure(check) != 0) CheckMcsOrder(check);

  // MCS download forms, only for a program without errors.
  if (check.failed == 0) {
    int depth = 0;
    // Ladder lines whose first qualifying contact has been handled, so at most one contact per
    // line gets the MCS form.
    std::unordered_set<int> marked;
    for (int i = 0; i < m_list.GetSize(); ++i) {
      Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
      if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
      for (int k = 0; k < block->GetDataCount(); ++k) {
        Instr* data = block->GetAtData(k);
        if (data == nullptr) continue;
        // Without any MCS no contact may keep the MCS form, so each instruction is put back in
        // case an earlier run changed it.
        if (check.mcsPresent == 0) {
          RestoreDownloadCode(data);
          continue;
        }
        const int id = data->GetCommandID();
        if (id == kIdMcs) ++depth;
        if (id == kIdMcr) --depth;
        if (!IsMcsContact(id) || depth <= 0 || data->GetSizeOfDiagramEntity() < 1) {
          RestoreDownloadCode(data);
          continue;
        }
        CDiagramEntity* first = data->GetAtDiagramEntity(0);
        if (first == nullptr) continue;  // keeps its text
        if (marked.insert(first->GetLineNo()).second && IsMCSLoadOrCommand(first) == 1) {
          data->MakeMCSDownloadCode();
        } else {
          RestoreDownloadCode(data);
        }
      }
    }
  }

  CheckDualCoils(check, dualCoilIsError);

  if (check.failed == 0) {
    check.messages.append(QStringLiteral("The program checking has been completed."));
    check.messages.append(QStringLiteral("There is no error detected."));
  }
  auto lines = std::make_unique<QStringList>(std::move(check.messages));
  // The receiver gets a bare pointer and the list is freed straight after the call, so it must not
  // hold on to the pointer.
  kv::sendToMain<kv::wm::UM_OUTPUT_LINES>(check.failed == 0 ? 1 : 0, lines.get());
  lines.reset();
  return check.failed == 0 ? 1 : 0;
}

int CVRKLadderCmtNMManager::DownloadProgramCheckLadder(int firstLine, int endLine, QStringList* messages) {
  if (m_pGrid == nullptr) return 0;
  int found = 0;
  for (int line = std::max(firstLine, 0); line < endLine; ++line) {
    const CVRKLadderCmtLine* cells = m_pGrid->GetCmtLine(line);
    if (cells == nullptr) continue;
    for (int col = 0; col < cells->GetSize(); ++col) {
      const CDiagramEntity* cell = cells->GetCell(col);
      if (cell == nullptr || cell->GetLadderCode() != kLadderLink) continue;
      if (cell->GetVLadderFlag() != 0 || cell->GetHLadderFlag() != 0) continue;
      if (messages != nullptr) {
        messages->append(QString::asprintf("(Error): An error has been found in the %d  ladder line.", line));
      }
      found = 1;
      // One line of output per ladder line is enough, however many loose links it holds.
      break;
    }
  }
  return found;
}

// Returns 1 when nothing but wire lies between the start of the line and this cell. A cell in
// column 3 passes if columns 0 to 2 are links without a vertical connection; a contact in column 1
// or an empty cell there gives 0.
int CVRKLadderCmtNMManager::IsMCSLoadOrCommand(CDiagramEntity* cell) {
  if (cell == nullptr) return 0;
  const int col = cell->GetColNo();
  if (col == 0) return 1;
  auto* program = dynamic_cast<CVRKLadderEntityContainer*>(m_pContainer);
  const CVRKLadderCmtLine* line = nullptr;
  // The container's line is preferred, and the grid serves only when the container is not of the
  // expected type. If neither yields a line the answer is 0, and the contact keeps its ordinary
  // form.
  if (program != nullptr) {
    line = program->GetCmtLine(cell->GetLineNo());
  } else if (m_pGrid != nullptr) {
    line = m_pGrid->GetCmtLine(cell->GetLineNo());
  }
  if (line == nullptr) return 0;
  for (int c = 0; c < col; ++c) {
    const CDiagramEntity* left = line->GetCell(c);
    if (left == nullptr || left->GetVLadderFlag() != 0 || left->GetLadderCode() != kLadderLink) return 0;
  }
  return 1;
}
