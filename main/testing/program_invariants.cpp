/*
 * Reads an open project and returns the first broken rule between its ladder grid and its
 * instruction list as text, or an empty string. ProgramFault takes both managers from the
 * project's container and runs the checks from form to meaning: END and what follows it, the cell
 * an instruction names, the agreement of the two sides, then what the rungs compute. A later check
 * runs only when the earlier ones come back empty. ProgramRungs prints the list for whoever reads
 * a fault, through the same TextsOf the checks use.
 */
#include "main/testing/program_invariants.h"

#include <set>

#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "main/project/VRKDocEntity.h"

namespace kv::testing {

namespace {

CVRKLadderEntityContainer* ContainerOf(const CVRKDocEntity* project) {
  return project != nullptr ? project->GetProgramContainer() : nullptr;
}

// The instruction texts of a block, NOP rows left out.
QStringList TextsOf(const CVRKBlockNmemonicData& block) {
  QStringList texts;
  for (int k = 0; k < block.GetDataCount(); ++k) {
    const CVRKRealNmemonicData* data = block.GetAtData(k);
    if (data == nullptr) {
      // A missing entry keeps its place as the text "null". RunnableList does not know that word,
      // so such a rung is never run, and beside END it counts as a second instruction.
      texts << QStringLiteral("null");
      continue;
    }
    // Runs of blanks shrink to one and the ends are trimmed, which the exact comparisons with
    // "NOP" and "END" and the cut at the first space in RunnableList rely on.
    const QString text = data->GetNmemonicCode().simplified();
    if (text != QLatin1String("NOP")) texts << text;
  }
  return texts;
}

// Whether the stack machine of rung_power_flow.h reads every instruction.
bool RunnableList(const QStringList& texts) {
  static const std::set<QString> known = {
      QStringLiteral("LOAD"),  QStringLiteral("LOADN"), QStringLiteral("AND"),   QStringLiteral("ANDN"),
      QStringLiteral("OR"),    QStringLiteral("ORN"),   QStringLiteral("ANDL"),  QStringLiteral("ORL"),
      QStringLiteral("MPUSH"), QStringLiteral("MLOAD"), QStringLiteral("MPOP"),  QStringLiteral("NOT"),
      QStringLiteral("OUT")};
  for (const QString& text : texts) {
    // Only the word before the first space counts: "LOAD X00000" is looked up as "LOAD". One
    // unknown word rules out the whole rung.
    if (known.count(text.section(QLatin1Char(' '), 0, 0)) == 0) return false;
  }
  // A rung with nothing but NOP rows has no texts left and counts as not runnable.
  return !texts.isEmpty();
}

// Checks the grid first, then the list, and returns at the first fault. The list is walked block
// by block, with `afterEnd` set once the block holding END is finished.
QString StructureFault(CVRKLadderCmtManager& grid, CVRKLadderCmtNMManager& list) {
  // The ladder: one END, nothing below it.
  const int end = grid.GetEndLadderLineNo();
  if (end < 0) return QStringLiteral("the ladder has no END");
  for (int line = 0; line < grid.GetSize(); ++line) {
    if (line != end && grid.IsEndLine(line) != 0) return QStringLiteral("a second END at line %1").arg(line);
    if (line <= end) continue;
    if (grid.IsRungComment(line) != 0) return QStringLiteral("a rung comment at line %1, below END").arg(line);
    if (grid.GetStartBlockLineNoForAnything(line) != -1)
      return QStringLiteral("a cell at line %1, below END at %2").arg(line).arg(end);
  }
  // The list: END its last instruction and its only one.
  int ends = 0;
  bool afterEnd = false;
  for (int i = 0; i < list.GetBlockCount(); ++i) {
    const CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) return QStringLiteral("block %1 of the list is missing").arg(i);
    if (block->GetBlockKind() == CVRKBlockNmemonicData::kKindPlain) continue;
    // Tested before the texts are read, so a rung comment after END is a fault too, as is a rung
    // of NOP rows alone. Only plain blocks, skipped above, may follow END.
    if (afterEnd) {
      return QStringLiteral("the list holds %1 after END (lines %2-%3)")
          .arg(block->IsRungCommentBlock() != 0 ? QStringLiteral("a rung comment") : TextsOf(*block).join(QLatin1String(", ")))
          .arg(block->GetBlockStartLineNo())
          .arg(block->GetBlockEndLineNo());
    }
    const QStringList texts = TextsOf(*block);
    // The END line holds the END box alone: nothing drawn on it runs.
    if (texts.contains(QLatin1String("END")) && texts.size() > 1)
      return QStringLiteral("the END line's rung holds %1").arg(texts.join(QLatin1String(", ")));
    for (int k = 0; k < texts.size(); ++k) {
      if (texts[k] != QLatin1String("END")) {
        if (ends > 0) return QStringLiteral("the list holds %1 after END").arg(texts[k]);
        continue;
      }
      ++ends;
    }
    if (ends > 0) afterEnd = true;
  }
  // A list without END passes the whole loop and is caught here with a count of 0.
  if (ends != 1) return QStringLiteral("the list holds %1 END instructions").arg(ends);
  return {};
}

// Every instruction made from cells names the place of its first cell:
// what a save writes, and where the open binds it again.
QString PlaceFault(CVRKLadderCmtManager& grid, CVRKLadderCmtNMManager& list) {
  // These join or stack partial results. They are exempt from the place check even when they carry
  // cells.
  static const std::set<QString> unplaced = {QStringLiteral("MPUSH"), QStringLiteral("MLOAD"), QStringLiteral("MPOP"),
                                             QStringLiteral("ANDL"), QStringLiteral("ORL")};
  for (int i = 0; i < list.GetBlockCount(); ++i) {
    const CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->GetBlockKind() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      if (data == nullptr || data->GetSizeOfDiagramEntity() == 0 || unplaced.count(data->GetCommandName()) != 0)
        continue;
      const CDiagramEntity* first = data->GetAtDiagramEntity(0);
      if (first == nullptr) continue;
      // Compares pointers, so the grid must hold the very same cell object at the named place; an
      // equal-looking cell there still counts as a fault.
      if (grid.GetEntity(data->GetLineNo(), data->GetColNo()) != first) {
        return QStringLiteral("%1 of the rung at lines %2-%3 names line %4 column %5, where its cell is not")
            .arg(data->GetNmemonicCode().simplified())
            .arg(block->GetBlockStartLineNo())
            .arg(block->GetBlockEndLineNo())
            .arg(data->GetLineNo())
            .arg(data->GetColNo());
      }
    }
  }
  return {};
}

// Compares drawing and list rung by rung, but only for converted rungs whose instructions
// RunnableList knows. The rest are passed over without a fault, so an empty result does not mean
// every rung was run.
QString ComputesFault(CVRKLadderCmtManager& grid, CVRKLadderCmtNMManager& list) {
  for (int i = 0; i < list.GetBlockCount(); ++i) {
    const CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->GetBlockKind() != 0 || block->IsRungOK() == 0) continue;
    const QStringList texts = TextsOf(*block);
    if (!RunnableList(texts)) continue;
    const int first = block->GetBlockStartLineNo();
    const int last = block->GetBlockEndLineNo();
    const int rungFirst = grid.GetStartBlockLineNo(first);
    const int rungLast = grid.GetEndBlockLineNo(last);
    if (rungFirst != first || rungLast != last) {
      return QStringLiteral("the list's rung at lines %1-%2 is the ladder's rung at lines %3-%4")
          .arg(first)
          .arg(last)
          .arg(rungFirst)
          .arg(rungLast);
    }
    // A drawing that yields no circuit gives nothing to compare the list with, so the rung is
    // skipped.
    if (!DrawnCircuit(grid, first, last, JudgedInputDevices()).Error().isEmpty()) continue;
    const QString difference = ListDifference(grid, first, last, texts, JudgedInputDevices());
    if (!difference.isEmpty()) return QStringLiteral("the rung at lines %1-%2: %3").arg(first).arg(last).arg(difference);
  }
  return {};
}

}  // namespace

// Eight on/off devices give 2^8 = 256 input combinations, and each device added doubles that. The
// list is built once and lives until the program ends, so callers may keep the reference.
const QStringList& JudgedInputDevices() {
  // The devices of the random rungs (rung_power_flow.h) as the project
  // writes them.
  static const QStringList devices = {QStringLiteral("X00000"), QStringLiteral("X00001"), QStringLiteral("X00002"),
                                      QStringLiteral("X00003"), QStringLiteral("X00004"), QStringLiteral("X00005"),
                                      QStringLiteral("X00007"), QStringLiteral("M00000")};
  return devices;
}

// A null project, container or manager ends as "no program", so a caller need not test for them
// first.
QString ProgramFault(const CVRKDocEntity* project) {
  CVRKLadderEntityContainer* container = ContainerOf(project);
  CVRKLadderCmtManager* grid = container != nullptr ? container->GetLadderCmtManager() : nullptr;
  CVRKLadderCmtNMManager* list = container != nullptr ? container->GetLadderCmtNMManager() : nullptr;
  if (grid == nullptr || list == nullptr) return QStringLiteral("no program");
  if (QString fault = StructureFault(*grid, *list); !fault.isEmpty()) return fault;
  if (QString fault = PlaceFault(*grid, *list); !fault.isEmpty()) return fault;
  const ProgramAgreement agreement = CheckProgramAgreement(*list);
  if (!agreement.agrees) return QStringLiteral("the ladder and the list part at line %1").arg(agreement.line);
  return ComputesFault(*grid, *list);
}

QStringList ProgramRungs(const CVRKDocEntity* project) {
  QStringList rungs;
  CVRKLadderEntityContainer* container = ContainerOf(project);
  CVRKLadderCmtNMManager* list = container != nullptr ? container->GetLadderCmtNMManager() : nullptr;
  if (list == nullptr) return rungs;
  for (int i = 0; i < list->GetBlockCount(); ++i) {
    const CVRKBlockNmemonicData* block = list->GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->GetBlockKind() == CVRKBlockNmemonicData::kKindPlain) continue;
    if (block->IsRungCommentBlock() != 0) {
      rungs << QStringLiteral("line %1: ; %2").arg(block->GetBlockStartLineNo()).arg(block->GetRungComment());
      continue;
    }
    // The last two values go in through a single arg call, which fills %3 and %4 in one pass; a
    // percent sign inside an instruction text is then not taken for a place marker.
    rungs << QStringLiteral("lines %1-%2: %3%4")
                 .arg(block->GetBlockStartLineNo())
                 .arg(block->GetBlockEndLineNo())
                 .arg(TextsOf(*block).join(QLatin1String(", ")), block->IsRungOK() != 0 ? QString() : QStringLiteral(" !"));
  }
  return rungs;
}

}  // namespace kv::testing
