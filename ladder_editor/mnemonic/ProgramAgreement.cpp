#include "ProgramAgreement.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "DiagramEntity.h"
#include "ObArray.h"
#include "VRKBlockNmemonicData.h"
#include "VRKDeviceEntity.h"
#include "VRKLadderCmtLine.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderCmtNMManager.h"
#include "VRKRealNmemonicData.h"
#include "VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

// Operand types whose identity is their text: strings and labels.
constexpr int kStringOperand = 40;
constexpr int kLabelOperand = 41;

// The instructions both sides compare: NOP and the stack instructions
// aside (see the header).
bool Compared(const Instr* data) {
  return data != nullptr && data->IsNop() == 0 && data->IsMPush() == 0 && data->IsMLoad() == 0 &&
         data->IsMPop() == 0;
}

bool SameOperand(const CVRKUsedDeviceEntity* a, const CVRKUsedDeviceEntity* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->GetDeviceCode() != b->GetDeviceCode() || a->GetDeviceAddr() != b->GetDeviceAddr() ||
      a->GetPointerDevice() != b->GetPointerDevice() || a->GetIndexDeviceCode() != b->GetIndexDeviceCode() ||
      a->GetIndexDeviceAddr() != b->GetIndexDeviceAddr())
    return false;
  if (a->GetDeviceCode() >= 0) return true;
  if (a->GetType() == kStringOperand || a->GetType() == kLabelOperand || b->GetType() == kStringOperand ||
      b->GetType() == kLabelOperand)
    return a->GetValueText() == b->GetValueText();
  return a->GetValue() == b->GetValue();
}

bool SameInstruction(const Instr* a, const Instr* b) {
  if (a->GetCommandID() != b->GetCommandID() || a->GetStepCount() != b->GetStepCount()) return false;
  const int operands = a->GetUsedDeviceEntityCount();
  if (operands != b->GetUsedDeviceEntityCount()) return false;
  for (int i = 0; i < operands; ++i) {
    if (!SameOperand(a->GetUsedDeviceEntity(i), b->GetUsedDeviceEntity(i))) return false;
  }
  return true;
}

// The converter's records of the rung on lines [first, last]; deleted with
// the object. The texts the converter writes into the cells it takes (the
// instruction text, id and name a cell stores) are put back: a check
// changes nothing that a save would write.
class ConvertedRung {
 public:
  ConvertedRung(CVRKLadderCmtNMManager& list, int first, int last) {
    CVRKLadderCmtManager* grid = list.GetVRKLadderCmtManager();
    struct Kept {
      CDiagramEntity* cell;
      QString text;
      int id;
      QString name;
    };
    std::vector<Kept> kept;
    for (int line = first; line <= last; ++line) {
      const CVRKLadderCmtLine* cells = grid->GetCmtLine(line);
      for (int c = 0; cells != nullptr && c < cells->GetSize(); ++c) {
        if (CDiagramEntity* cell = cells->GetCell(c))
          kept.push_back({cell, cell->GetCmdString(), cell->GetCommandID(), cell->GetCommandName()});
      }
    }
    CVRKLadderNmemonicCvtTool tool(grid, &list);
    QStringList texts;
    tool.GetTovicArrayNmemonicData(texts, m_records, 0, 1, -1, first, 0, -1);
    for (const Kept& k : kept) {
      k.cell->SetCmdString(k.text);
      k.cell->SetCommandID(k.id);
      k.cell->SetCommandName(k.name);
    }
  }
  ~ConvertedRung() {
    for (CObject* object : m_records) delete object;
  }
  ConvertedRung(const ConvertedRung&) = delete;
  ConvertedRung& operator=(const ConvertedRung&) = delete;

  // Whether the converter found the rung well formed.
  bool Ok() const {
    for (CObject* object : m_records) {
      if (const auto* data = dynamic_cast<const Instr*>(object); data != nullptr && data->GetRungOK() == 0)
        return false;
    }
    return m_records.GetSize() > 0;
  }
  std::vector<const Instr*> Compared() const {
    std::vector<const Instr*> out;
    out.reserve(static_cast<std::size_t>(m_records.GetSize()));
    for (CObject* object : m_records) {
      if (const auto* data = dynamic_cast<const Instr*>(object); ::Compared(data)) out.push_back(data);
    }
    return out;
  }

 private:
  CObArray m_records;
};

// The list's rung and rung-comment blocks in line order.
std::vector<const Block*> BlocksByLine(CVRKLadderCmtNMManager& list) {
  std::vector<const Block*> blocks;
  blocks.reserve(static_cast<std::size_t>(list.GetBlockCount()));
  for (int i = 0; i < list.GetBlockCount(); ++i) {
    const Block* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->GetBlockKind() == Block::kKindPlain) continue;
    blocks.push_back(block);
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const Block* a, const Block* b) {
    return a->GetBlockStartLineNo() < b->GetBlockStartLineNo();
  });
  return blocks;
}

// One instruction of a plain series line, as the converter makes it.
struct SeriesInstruction {
  int id = 0;
  int steps = 1;
  const CDiagramEntity* cell = nullptr;  // carries the operand; null for NOT and END
};

// The instruction of a contact: id of its load form + 0x10 for the AND form.
int ContactId(int code) {
  switch (code) {
    case kLadderOpen: return 0x10;
    case kLadderNotOpen: return 0x11;
    case kLadderUpPulse: return 0x12;
    case kLadderDownPulse: return 0x13;
    default: return -1;
  }
}

int CoilId(int code) {
  switch (code) {
    case kLadderCoil: return 0x40;
    case kLadderCoilP: return 0x41;
    case kLadderCoilF: return 0x42;
    case kLadderSet: return 0x43;
    case kLadderReset: return 0x44;
    default: return -1;
  }
}

bool PlainCell(const CDiagramEntity* cell) {
  return cell->GetVLadderFlag() == 0 && cell->GetLineCnt() <= 1 && cell->GetColCnt() <= 1 &&
         cell->GetLineOffsetNo() == 0 && cell->GetColOffsetNo() == 0;
}

// The most common rung, read without the converter: one line, from column
// 0 contacts (and NOT after the first) joined by horizontal links only, and
// a coil, SET, RST or END in the line's last slot; no vertical link, no
// empty slot, no box. Fills `out` with the instructions the converter makes
// of it and answers true; false for any other line (the converter decides
// those).
bool SeriesLine(const CVRKLadderCmtLine& cells, std::vector<SeriesInstruction>& out) {
  out.clear();
  const int columns = cells.GetSize();
  if (columns < 1) return false;
  for (int c = 0; c < columns; ++c) {
    const CDiagramEntity* cell = cells.GetCell(c);
    if (cell == nullptr || !PlainCell(cell)) return false;
    const int code = cell->GetLadderCode();
    if (code == kLadderVHLine) {
      if (cell->GetHLadderFlag() != 1 || c == columns - 1) return false;
      continue;
    }
    if (c == columns - 1) {
      if (CoilId(code) >= 0) {
        if (out.empty()) return false;  // an output needs something in front of it
        const CVRKDeviceEntity* device = cell->GetUsedDeviceEntity()->GetDeviceEntity();
        if (device == nullptr) return false;
        // Step relays take two steps.
        out.push_back({CoilId(code), device->GetName().startsWith(QLatin1Char('S')) ? 2 : 1, cell});
        return true;
      }
      if (code == kLadderAppCmd && cell->GetCmdString() == QLatin1String("END") && out.empty()) {
        out.push_back({Instr::kIdEnd, 1, nullptr});
        return true;
      }
      return false;
    }
    if (cell->GetStartPosFlag() != 0) return false;
    if (code == kLadderReverse) {
      if (out.empty()) return false;
      out.push_back({0xA06, 1, nullptr});
      continue;
    }
    const int load = ContactId(code);
    if (load < 0) return false;
    if (cell->GetUsedDeviceEntity()->GetDeviceEntity() == nullptr) return false;
    const int id = out.empty() ? load : load + 0x10;
    // Pulse contacts take two steps.
    out.push_back({id, code == kLadderUpPulse || code == kLadderDownPulse ? 2 : 1, cell});
  }
  return false;
}

// Whether a cell of the line joins it to the line above: a vertical link,
// or the lower part of a box.
bool LinksUp(const CVRKLadderCmtLine* cells) {
  for (int c = 0; cells != nullptr && c < cells->GetSize(); ++c) {
    const CDiagramEntity* cell = cells->GetCell(c);
    if (cell != nullptr && (cell->GetVLadderFlag() != 0 || cell->GetLineOffsetNo() != 0)) return true;
  }
  return false;
}

bool SameAsSeries(const std::vector<SeriesInstruction>& series, const std::vector<const Instr*>& held) {
  if (series.size() != held.size()) return false;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const SeriesInstruction& want = series[i];
    const Instr* data = held[i];
    if (data->GetCommandID() != want.id || data->GetStepCount() != want.steps) return false;
    const int operands = want.cell != nullptr ? 1 : 0;
    if (data->GetUsedDeviceEntityCount() != operands) return false;
    if (operands == 1 &&
        !SameOperand(want.cell->GetUsedDeviceEntity(), data->GetUsedDeviceEntity(0)))
      return false;
  }
  return true;
}

// Whether the rung on lines [first, last] is what the list holds for it:
// `next` walks the list's blocks and is left on the first block after the
// rung.
// `series` holds the rung's instructions when it is a plain series line.
bool RungAgrees(CVRKLadderCmtNMManager& list, const std::vector<const Block*>& blocks, std::size_t& next,
                int first, int last, const std::vector<SeriesInstruction>* series) {
  std::vector<const Instr*> held;
  bool listOk = true;
  bool any = false;
  for (; next < blocks.size() && blocks[next]->GetBlockStartLineNo() <= last; ++next) {
    const Block* block = blocks[next];
    // A block in front of the rung stands on lines the ladder leaves empty;
    // a rung comment inside it on a line that is no comment line.
    if (block->GetBlockStartLineNo() < first || block->IsRungCommentBlock() != 0) return false;
    any = true;
    if (block->IsRungOK() == 0) listOk = false;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      if (const Instr* data = block->GetAtData(k); Compared(data)) held.push_back(data);
    }
  }
  // A rung the list holds as not convertible cannot be compared further.
  if (any && !listOk) return true;
  if (any && series != nullptr && SameAsSeries(*series, held)) return true;
  const ConvertedRung converted(list, first, last);
  // Cells that make no instruction (a rung of links alone) have no block.
  if (!any) return converted.Compared().empty();
  if (!converted.Ok()) return false;
  const std::vector<const Instr*> drawn = converted.Compared();
  if (drawn.size() != held.size()) return false;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (!SameInstruction(drawn[i], held[i])) return false;
  }
  return true;
}

}  // namespace

namespace kv {

ProgramAgreement CheckProgramAgreement(CVRKLadderCmtNMManager& list) {
  ProgramAgreement result;
  const CVRKLadderCmtManager* grid = list.GetVRKLadderCmtManager();
  if (grid == nullptr) return result;
  const std::vector<const Block*> blocks = BlocksByLine(list);
  const auto parted = [&result](int line) {
    result.agrees = false;
    result.line = line;
    return result;
  };
  std::size_t next = 0;
  std::vector<SeriesInstruction> series;
  for (int line = 0; line < grid->GetSize(); ++line) {
    const CVRKLadderCmtLine* cells = grid->GetCmtLine(line);
    if (cells == nullptr) continue;
    if (cells->GetLineKind() == 1) {
      if (next >= blocks.size() || blocks[next]->IsRungCommentBlock() == 0 ||
          blocks[next]->GetBlockStartLineNo() != line)
        return parted(line);
      ++next;
      continue;
    }
    if (grid->GetStartBlockLineNoForAnything(line) == -1) continue;
    // A plain series line is a rung of its own when nothing below links up
    // to it (its own cells link nowhere); the rungs of any other shape are
    // found as the converter finds them.
    const CVRKLadderCmtLine* below = grid->GetCmtLine(line + 1);
    if (SeriesLine(*cells, series) && !LinksUp(below)) {
      if (!RungAgrees(list, blocks, next, line, line, &series)) return parted(line);
      continue;
    }
    const int first = std::min(grid->GetStartBlockLineNo(line), line);
    const int last = std::max(grid->GetEndBlockLineNo(line), line);
    if (!RungAgrees(list, blocks, next, first, last, nullptr)) return parted(line);
    line = last;
  }
  if (next < blocks.size()) return parted(blocks[next]->GetBlockStartLineNo());
  return result;
}

int RebuildLadderFromList(CVRKLadderCmtNMManager& list) {
  CVRKLadderCmtManager* grid = list.GetVRKLadderCmtManager();
  if (grid == nullptr) return 0;
  // What the list writes to the controller, read before the list goes.
  constexpr int kAllSteps = std::numeric_limits<int>::max();
  QStringList program;
  QStringList rungComments;
  list.GetDownloadData(0, kAllSteps, &program);
  list.GetDownloadRungComment(0, kAllSteps, &rungComments);
  std::vector<std::pair<int, QString>> lineComments;
  for (int i = 0; i < list.GetBlockCount(); ++i) {
    const Block* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const Instr* data = block->GetAtData(k);
      if (data != nullptr && !data->GetLineComment().isEmpty())
        lineComments.emplace_back(data->GetRealStepNo(), data->GetLineComment());
    }
  }

  const QString codes = program.join(QString());
  if (codes.isEmpty()) {
    list.BuildUploadData(nullptr);
  } else if (list.ParsingProgram(nullptr, codes) == 0) {
    return 0;
  }
  // The built rungs took the first lines; the old ones after them go.
  int used = 0;
  for (int i = 0; i < list.GetBlockCount(); ++i) {
    const Block* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block != nullptr && block->GetBlockKind() != Block::kKindPlain)
      used = std::max(used, block->GetBlockEndLineNo() + 1);
  }
  used = std::min(used, grid->GetSize());
  grid->InsertLine(used, grid->GetSize() - used, nullptr);

  if (!rungComments.isEmpty()) list.ParsingRungComment(nullptr, rungComments.join(QString()));
  for (const auto& [step, text] : lineComments) {
    for (int i = 0; i < list.GetBlockCount(); ++i) {
      const Block* block = list.GetBlockNmemonicDataFromIndex(i);
      if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsInStepNo(step) == 0) continue;
      if (Instr* data = block->GetItemByStepNo(step)) data->SetLineComment(text);
      break;
    }
  }
  // Every cell knows its place.
  for (int line = 0; line < grid->GetSize(); ++line) {
    const CVRKLadderCmtLine* cells = grid->GetCmtLine(line);
    for (int column = 0; cells != nullptr && column < cells->GetSize(); ++column) {
      if (CDiagramEntity* cell = cells->GetCell(column)) {
        cell->SetLineNo(line);
        cell->SetColNo(column);
      }
    }
  }
  list.RebuildDataList();
  return 1;
}

}  // namespace kv
