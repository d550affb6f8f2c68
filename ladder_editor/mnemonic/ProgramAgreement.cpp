#include "ladder_editor/mnemonic/ProgramAgreement.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTempRungManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

// Operand types whose identity is their text: strings and labels.
constexpr int kStringOperand = 40;
constexpr int kLabelOperand = 41;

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
  // Every instruction but NOP.
  std::vector<const Instr*> Program() const {
    std::vector<const Instr*> out;
    out.reserve(static_cast<std::size_t>(m_records.GetSize()));
    for (CObject* object : m_records) {
      if (const auto* data = dynamic_cast<const Instr*>(object); data != nullptr && data->IsNop() == 0)
        out.push_back(data);
    }
    return out;
  }

 private:
  CObArray m_records;
};

// ---- What a rung's instructions compute ----
//
// Two lists of one rung are the same program when they give every output
// instruction (anything but a contact, a block join, NOT and the stack
// instructions) in the same order, with the same operands and given the
// same stack of conditions. A condition is a term over the rung's
// contacts: the contacts are its variables (the same contact kind on the
// same operands is the same variable, whichever of LOAD, AND or OR reads
// it; a closed contact is its open one inverted), joined by AND, OR and
// NOT. Terms are kept in one canonical form (joins flattened, their parts
// sorted and each part once, a double NOT undone), so that "LOAD X0, OR X1"
// and "LOAD X0, LOAD X1, ORL" give the one term; terms of other forms are
// compared by their truth tables when they read few enough contacts.

// The contacts a load, AND or OR of a bit device reads (the low digit of
// their ids): open, closed, rising and falling edge.
constexpr int kOpenContact = 0;
constexpr int kClosedContact = 1;

// What an instruction does to the condition stack.
enum class ListRole { kNone, kLoad, kAnd, kOr, kAndBlocks, kOrBlocks, kNot, kPush, kRead, kPop, kOutput };

// The leading digits of the ids of one kind of contact read as a load, its
// MCS form, an AND, an OR and the OR's MCS form.
struct ContactWords {
  int load;
  int mcsLoad;
  int andWord;
  int orWord;
  int mcsOr;
};

// The role of a contact instruction by its id's leading digits; kOutput for
// digits that name none of the five.
ListRole ContactRole(int word, const ContactWords& words) {
  if (word == words.load || word == words.mcsLoad) return ListRole::kLoad;
  if (word == words.andWord) return ListRole::kAnd;
  if (word == words.orWord || word == words.mcsOr) return ListRole::kOr;
  return ListRole::kOutput;
}

// The role of an instruction by its id; `contact` is the kind of contact a
// load, AND or OR reads (the same for all three, and for the MCS forms).
ListRole RoleOf(int id, int& contact) {
  contact = -1;
  switch (id) {
    case Instr::kIdNop: return ListRole::kNone;
    case 0x24: return ListRole::kAndBlocks;
    case 0x34: return ListRole::kOrBlocks;
    case 0xA06: return ListRole::kNot;
    case Instr::kIdMPush: return ListRole::kPush;
    case Instr::kIdMLoad: return ListRole::kRead;
    case Instr::kIdMPop: return ListRole::kPop;
    default: break;
  }
  if (id >= 0 && id <= 0xFF && (id & 0x0F) <= 0x03) {
    // LOAD 1x (MCS form 9x), AND 2x, OR 3x (MCS form Bx); x the contact.
    const ListRole role = ContactRole(id >> 4, {0x1, 0x9, 0x2, 0x3, 0xB});
    contact = role == ListRole::kOutput ? -1 : id & 0x0F;
    return role;
  }
  const int comparison = id & 0xFF;
  if ((id >> 8) >= 0x10 && (id >> 8) <= 0x16 &&
      ((comparison >= 0x30 && comparison <= 0x35) || (comparison >= 0x40 && comparison <= 0x45))) {
    // Comparison contacts: LOAD 10xx (MCS form 14xx), AND 11xx, OR 12xx
    // (MCS form 16xx); xx the comparison and its width.
    const ListRole role = ContactRole(id >> 8, {0x10, 0x14, 0x11, 0x12, 0x16});
    if (role != ListRole::kOutput) contact = 0x100 | comparison;
    return role;
  }
  return ListRole::kOutput;
}

// An operand as SameOperand tells operands apart.
struct OperandKey {
  int code = -1;
  int address = -1;
  int pointer = 0;
  int indexCode = -1;
  int indexAddress = -1;
  qint64 value = 0;
  QString text;
  auto Tie() const { return std::tie(code, address, pointer, indexCode, indexAddress, value, text); }
  bool operator<(const OperandKey& o) const { return Tie() < o.Tie(); }
};

OperandKey KeyOf(const CVRKUsedDeviceEntity* a) {
  OperandKey key;
  if (a == nullptr) {
    key.code = std::numeric_limits<int>::min();
    return key;
  }
  key.code = a->GetDeviceCode();
  key.address = a->GetDeviceAddr();
  key.pointer = a->GetPointerDevice();
  key.indexCode = a->GetIndexDeviceCode();
  key.indexAddress = a->GetIndexDeviceAddr();
  if (key.code >= 0) return key;
  if (a->GetType() == kStringOperand || a->GetType() == kLabelOperand)
    key.text = a->GetValueText();
  else
    key.value = a->GetValue();
  return key;
}

class RungComputation {
 public:
  // An output instruction and the conditions it is given, bottom first.
  struct Output {
    const Instr* data = nullptr;
    std::vector<int> stack;
  };

  // Runs the list; false when it does not run (a stack runs dry or keeps
  // a pushed branch) or its terms grow past what a check at open may spend
  // on one rung.
  bool Run(const std::vector<const Instr*>& list, std::vector<Output>& outputs) {
    std::vector<int> stack;
    std::vector<int> memory;
    for (const Instr* data : list) {
      if (m_work > kMaxWork) return false;
      int contact = -1;
      switch (RoleOf(data->GetCommandID(), contact)) {
        case ListRole::kNone: break;
        case ListRole::kLoad: stack.push_back(Leaf(data, contact)); break;
        case ListRole::kAnd:
          if (stack.empty()) return false;
          stack.back() = Join(kAnd, stack.back(), Leaf(data, contact));
          break;
        case ListRole::kOr:
          if (stack.empty()) return false;
          stack.back() = Join(kOr, stack.back(), Leaf(data, contact));
          break;
        case ListRole::kAndBlocks:
        case ListRole::kOrBlocks: {
          if (stack.size() < 2) return false;
          const int b = stack.back();
          stack.pop_back();
          stack.back() = Join(data->GetCommandID() == 0x24 ? kAnd : kOr, stack.back(), b);
          break;
        }
        case ListRole::kNot:
          if (stack.empty()) return false;
          stack.back() = Invert(stack.back());
          break;
        case ListRole::kPush:
          if (stack.empty()) return false;
          memory.push_back(stack.back());
          break;
        case ListRole::kRead:
        case ListRole::kPop:
          if (stack.empty() || memory.empty()) return false;
          stack.back() = memory.back();
          if (data->IsMPop() != 0) memory.pop_back();
          break;
        case ListRole::kOutput:
          m_work += stack.size();
          outputs.push_back({data, stack});
          break;
      }
    }
    // A branch pushed and never taken back leaves the controller's stack
    // as no rung of the ladder leaves it.
    return memory.empty();
  }

  // Whether the two terms compute the same: the same canonical term, or
  // the same truth table over few enough contacts (terms nested deeper than
  // any drawing nests them only when they are the same term).
  bool Same(int a, int b) {
    if (a == b) return true;
    if (m_terms[static_cast<std::size_t>(a)].depth > kMaxTableDepth ||
        m_terms[static_cast<std::size_t>(b)].depth > kMaxTableDepth)
      return false;
    std::vector<int> leaves;
    std::vector<char> seen(m_terms.size(), 0);
    if (!CollectLeaves(a, leaves, seen) || !CollectLeaves(b, leaves, seen)) return false;
    std::sort(leaves.begin(), leaves.end());
    std::map<int, std::vector<std::uint64_t>> tables;
    return Table(a, leaves, tables) == Table(b, leaves, tables);
  }

 private:
  enum Kind { kLeaf, kAnd, kOr, kNot };
  struct Term {
    Kind kind = kLeaf;
    std::vector<int> parts;  // sorted, each once; the leaf's number for kLeaf
    int depth = 1;           // of the deepest leaf under it
  };
  struct LeafKey {
    int contact = 0;
    int steps = 0;
    std::vector<OperandKey> operands;
    auto Tie() const { return std::tie(contact, steps, operands); }
    bool operator<(const LeafKey& o) const { return Tie() < o.Tie(); }
  };
  // Truth tables are 2^n bits: up to 16 contacts, 1024 words a term.
  static constexpr std::size_t kMaxTableLeaves = 16;
  static constexpr int kMaxTableDepth = 256;
  // Parts of terms made for one rung at most (a list read from a file may
  // hold anything).
  static constexpr std::size_t kMaxWork = std::size_t{1} << 20;

  int Intern(Kind kind, std::vector<int> parts) {
    m_work += parts.size();
    auto key = std::make_pair(static_cast<int>(kind), std::move(parts));
    const auto found = m_interned.find(key);
    if (found != m_interned.end()) return found->second;
    const int id = static_cast<int>(m_terms.size());
    int depth = 0;
    if (kind != kLeaf) {
      for (const int p : key.second) depth = std::max(depth, m_terms[static_cast<std::size_t>(p)].depth);
    }
    m_terms.push_back({kind, key.second, depth + 1});
    m_interned.emplace(std::move(key), id);
    return id;
  }

  int Leaf(const Instr* data, int contact) {
    // A closed contact (LOADN, ANDN, ORN) is the open one inverted.
    if (contact == kClosedContact) return Invert(Leaf(data, kOpenContact));
    LeafKey key;
    key.contact = contact;
    key.steps = data->GetStepCount();
    for (int i = 0; i < data->GetUsedDeviceEntityCount(); ++i)
      key.operands.push_back(KeyOf(data->GetUsedDeviceEntity(i)));
    const auto [it, fresh] = m_leaves.emplace(std::move(key), static_cast<int>(m_leaves.size()));
    return Intern(kLeaf, {it->second});
  }

  int Join(Kind kind, int a, int b) {
    std::vector<int> parts;
    for (const int t : {a, b}) {
      const Term& term = m_terms[static_cast<std::size_t>(t)];
      if (term.kind == kind)
        parts.insert(parts.end(), term.parts.begin(), term.parts.end());
      else
        parts.push_back(t);
    }
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    if (parts.size() == 1) return parts.front();
    return Intern(kind, std::move(parts));
  }

  int Invert(int a) {
    const Term& term = m_terms[static_cast<std::size_t>(a)];
    if (term.kind == kNot) return term.parts.front();
    return Intern(kNot, {a});
  }

  // Adds the leaves under the term not seen yet; false past the most a
  // truth table takes.
  bool CollectLeaves(int t, std::vector<int>& leaves, std::vector<char>& seen) const {
    if (seen[static_cast<std::size_t>(t)] != 0) return true;
    seen[static_cast<std::size_t>(t)] = 1;
    const Term& term = m_terms[static_cast<std::size_t>(t)];
    if (term.kind == kLeaf) {
      leaves.push_back(term.parts.front());
      return leaves.size() <= kMaxTableLeaves;
    }
    for (const int p : term.parts) {
      if (!CollectLeaves(p, leaves, seen)) return false;
    }
    return true;
  }

  // The term's value for every assignment of the leaves: bit j of the table
  // is its value when leaf i is on exactly where bit i of j is set.
  const std::vector<std::uint64_t>& Table(int t, const std::vector<int>& leaves,
                                          std::map<int, std::vector<std::uint64_t>>& tables) const {
    if (const auto done = tables.find(t); done != tables.end()) return done->second;
    const std::size_t words = leaves.size() <= 6 ? 1 : std::size_t{1} << (leaves.size() - 6);
    std::vector<std::uint64_t> out(words, 0);
    const Term& term = m_terms[static_cast<std::size_t>(t)];
    if (term.kind == kLeaf) {
      const auto i = static_cast<std::size_t>(std::lower_bound(leaves.begin(), leaves.end(), term.parts.front()) -
                                              leaves.begin());
      static constexpr std::uint64_t kPattern[6] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL,
                                                    0xF0F0F0F0F0F0F0F0ULL, 0xFF00FF00FF00FF00ULL,
                                                    0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};
      for (std::size_t w = 0; w < words; ++w)
        out[w] = i < 6 ? kPattern[i] : (((w >> (i - 6)) & 1U) != 0 ? ~std::uint64_t{0} : 0);
    } else if (term.kind == kNot) {
      const std::vector<std::uint64_t>& inner = Table(term.parts.front(), leaves, tables);
      for (std::size_t w = 0; w < words; ++w) out[w] = ~inner[w];
    } else {
      if (term.kind == kAnd) std::fill(out.begin(), out.end(), ~std::uint64_t{0});
      for (const int p : term.parts) {
        const std::vector<std::uint64_t>& part = Table(p, leaves, tables);
        for (std::size_t w = 0; w < words; ++w)
          out[w] = term.kind == kAnd ? (out[w] & part[w]) : (out[w] | part[w]);
      }
    }
    return tables.emplace(t, std::move(out)).first->second;
  }

  std::vector<Term> m_terms;
  std::map<std::pair<int, std::vector<int>>, int> m_interned;
  std::map<LeafKey, int> m_leaves;
  std::size_t m_work = 0;
};

// Whether the two lists of one rung compute the same at every output.
bool SameComputation(const std::vector<const Instr*>& a, const std::vector<const Instr*>& b) {
  RungComputation machine;
  std::vector<RungComputation::Output> outA;
  std::vector<RungComputation::Output> outB;
  if (!machine.Run(a, outA) || !machine.Run(b, outB) || outA.size() != outB.size()) return false;
  for (std::size_t i = 0; i < outA.size(); ++i) {
    if (!SameInstruction(outA[i].data, outB[i].data) || outA[i].stack.size() != outB[i].stack.size()) return false;
    for (std::size_t k = 0; k < outA[i].stack.size(); ++k) {
      if (!machine.Same(outA[i].stack[k], outB[i].stack[k])) return false;
    }
  }
  return true;
}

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
  int col = -1;                          // of the cell drawing it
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
  // The line's slots read in place: a program is checked when it is opened.
  auto slot = cells.begin();
  for (int c = 0; c < columns; ++c, ++slot) {
    const auto* cell = static_cast<const CDiagramEntity*>(*slot);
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
        out.push_back({CoilId(code), device->GetName().startsWith(QLatin1Char('S')) ? 2 : 1, cell, c});
        return true;
      }
      if (code == kLadderAppCmd && cell->GetCmdString() == QLatin1String("END") && out.empty()) {
        out.push_back({Instr::kIdEnd, 1, nullptr, c});
        return true;
      }
      return false;
    }
    if (cell->GetStartPosFlag() != 0) return false;
    if (code == kLadderReverse) {
      if (out.empty()) return false;
      out.push_back({0xA06, 1, nullptr, c});
      continue;
    }
    const int load = ContactId(code);
    if (load < 0) return false;
    if (cell->GetUsedDeviceEntity()->GetDeviceEntity() == nullptr) return false;
    const int id = out.empty() ? load : load + 0x10;
    // Pulse contacts take two steps.
    out.push_back({id, code == kLadderUpPulse || code == kLadderDownPulse ? 2 : 1, cell, c});
  }
  return false;
}

// Whether a cell of the line joins it to the line above: a vertical link,
// or the lower part of a box.
bool LinksUp(const CVRKLadderCmtLine* cells) {
  if (cells == nullptr) return false;
  for (const CObject* object : *cells) {
    const auto* cell = static_cast<const CDiagramEntity*>(object);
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

// Whether the instructions of a plain series line (SameAsSeries) stand at
// the places of their cells on `line` with their one operand on the cell
// (or none), or have no place: binding them as the open does changes
// nothing, as BindsAsHeld finds.
bool PlacedAsSeries(const std::vector<SeriesInstruction>& series, const std::vector<const Instr*>& held,
                    int line) {
  for (std::size_t i = 0; i < series.size(); ++i) {
    const Instr* data = held[i];
    if (data->GetLineNo() == -1 || data->GetColNo() == -1) continue;
    if (data->GetLineNo() != line || data->GetColNo() != series[i].col) return false;
    const CWordArray& indexes = *data->GetOperandCellIndex();
    if (indexes.GetSize() != data->GetUsedDeviceEntityCount()) return false;
    if (indexes.GetSize() == 1 && indexes.GetAt(0) != 0) return false;
  }
  return true;
}

// Whether the instruction, as the open binds it to the cells at its place
// (the rectangle of its first cell there, empty slots left out), takes from
// them the operands it holds: binding then changes nothing. An instruction
// without a place, or without a cell there, stays unbound, and one whose
// operand cell indexes name no cells keeps its operands (see RelinkCells).
bool BindsAsHeld(const CVRKLadderCmtManager& grid, const Instr* data) {
  const int line = data->GetLineNo();
  const int column = data->GetColNo();
  if (line == -1 || column == -1) return true;
  const CDiagramEntity* first = grid.GetEntity(line, column);
  if (first == nullptr) return true;
  const CWordArray& indexes = *data->GetOperandCellIndex();
  if (indexes.GetSize() == 0) return data->GetUsedDeviceEntityCount() == 0;
  // A cell of one slot carrying the one operand: the most common case.
  if (first->GetLineCnt() <= 1 && first->GetColCnt() <= 1 && indexes.GetSize() == 1 && indexes.GetAt(0) == 0)
    return data->GetUsedDeviceEntityCount() == 1 &&
           SameOperand(first->GetUsedDeviceEntity(), data->GetUsedDeviceEntity(0));
  const qint64 lastLine =
      std::min<qint64>(static_cast<qint64>(line) + std::max(first->GetLineCnt(), 1), grid.GetSize());
  const qint64 lastColumn =
      std::min<qint64>(static_cast<qint64>(column) + std::max(first->GetColCnt(), 1), grid.GetColumnCount());
  QVarLengthArray<const CDiagramEntity*, 16> cells;
  for (int l = line; l < lastLine; ++l) {
    for (int c = column; c < lastColumn; ++c) {
      if (const CDiagramEntity* cell = grid.GetEntity(l, c)) cells.push_back(cell);
    }
  }
  for (const quint16 k : indexes) {
    if (k >= cells.size()) return true;
  }
  if (indexes.GetSize() != data->GetUsedDeviceEntityCount()) return false;
  for (int i = 0; i < indexes.GetSize(); ++i) {
    if (!SameOperand(cells[indexes.GetAt(i)]->GetUsedDeviceEntity(), data->GetUsedDeviceEntity(i))) return false;
  }
  return true;
}

// Whether a cell drawn from the list (`a`) is the ladder's (`b`): kind,
// links, place in its box and operand, and for the mark of an instruction
// drawn in error, the instruction it stands for (a ladder of an older file
// has marks that name none).
bool SameCell(const CDiagramEntity* a, const CDiagramEntity* b) {
  if (a == nullptr || b == nullptr) return a == b;
  const int code = a->GetLadderCode();
  if ((code == kLadderVHLine || code == kLadderHLine || code == kLadderVLine) && b->GetCommandID() != -1 &&
      a->GetCommandID() != b->GetCommandID())
    return false;
  return a->GetLadderCode() == b->GetLadderCode() && a->GetHLadderFlag() == b->GetHLadderFlag() &&
         a->GetVLadderFlag() == b->GetVLadderFlag() && a->GetLineCnt() == b->GetLineCnt() &&
         a->GetColCnt() == b->GetColCnt() && a->GetLineOffsetNo() == b->GetLineOffsetNo() &&
         a->GetColOffsetNo() == b->GetColOffsetNo() && a->GetStartPosFlag() == b->GetStartPosFlag() &&
         SameOperand(a->GetUsedDeviceEntity(), b->GetUsedDeviceEntity());
}

// Whether the ladder's line holds vertical links alone, each carried on by
// a link up from the line below, and the line below links up nowhere else:
// Insert Line puts such a line into a rung. It lengthens the rung's links
// and draws nothing of its program.
bool LinksThrough(const CVRKLadderCmtManager& grid, int line) {
  const CVRKLadderCmtLine* cells = grid.GetCmtLine(line);
  const CVRKLadderCmtLine* below = grid.GetCmtLine(line + 1);
  if (cells == nullptr || below == nullptr || cells->GetLineKind() != 0 || below->GetLineKind() != 0) return false;
  bool any = false;
  for (int c = 0; c < grid.GetColumnCount(); ++c) {
    const CDiagramEntity* cell = cells->GetCell(c);
    const CDiagramEntity* under = below->GetCell(c);
    const bool carried = under != nullptr && under->GetVLadderFlag() != 0;
    if (cell == nullptr) {
      if (carried) return false;
      continue;
    }
    if (!carried || cell->GetLadderCode() != kLadderVHLine || cell->GetVLadderFlag() == 0 ||
        cell->GetHLadderFlag() != 0)
      return false;
    any = true;
  }
  return any;
}

// Whether the list's blocks [from, to) draw, as the program draws a list it
// is given, exactly the ladder's lines [first, last], the blocks from
// `before` on drawn first (as a list is drawn in one run: how an
// instruction is drawn depends on the blocks it follows; a join takes two,
// a counter up to three). Lines inside the rung that only carry its links
// through (see LinksThrough) are no part of the drawing when it has none.
bool DrawnFrom(CVRKLadderCmtNMManager& list, const std::vector<const Block*>& blocks, std::size_t before,
               std::size_t from, std::size_t to, int first, int last) {
  const CVRKLadderCmtManager& grid = *list.GetVRKLadderCmtManager();
  QString contextCodes;
  QString codes;
  for (std::size_t b = before; b < to; ++b) {
    const Block* block = blocks[b];
    if (block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const Instr* data = block->GetAtData(k);
      if (data == nullptr || data->IsNop() != 0) continue;
      (b < from ? contextCodes : codes) += data->GetDownloadCode();
    }
  }
  CObArray context;
  CObArray records;
  const auto drop = [](CObArray& made) {
    for (CObject* object : made) delete object;
    made.RemoveAll();
  };
  const bool read = (contextCodes.isEmpty() || list.ReadProgramCodes(nullptr, contextCodes, context, false) != 0) &&
                    list.ReadProgramCodes(nullptr, codes, records, false) != 0;
  CTempRungManager drawn(0);
  drawn.SetLadderCmtManager(list.GetVRKLadderCmtManager());
  drawn.SetLadderCmtNMManager(&list);
  drawn.SetColumnCount(grid.GetColumnCount());
  int index = 0;
  for (CObject* object : context) drawn.AddCommand(index++, static_cast<const Instr*>(object), 1);
  const int contextLines = drawn.GetUsedLineCount();
  for (CObject* object : records) drawn.AddCommand(index++, static_cast<const Instr*>(object), 1);
  drop(context);
  drop(records);
  if (!read) return false;
  const CTempCMT& table = drawn.GetTable();
  const int drawnLines = drawn.GetUsedLineCount() - contextLines;
  const auto drawsLines = [&](bool skipLinksThrough) {
    if (!skipLinksThrough && drawnLines != last - first + 1) return false;
    int row = contextLines;
    for (int l = first; l <= last; ++l) {
      if (skipLinksThrough && l > first && l < last && LinksThrough(grid, l)) continue;
      if (row - contextLines >= drawnLines) return false;
      for (int c = 0; c < grid.GetColumnCount(); ++c) {
        if (!SameCell(table.GetAt(row, c), grid.GetEntity(l, c))) return false;
      }
      ++row;
    }
    return row - contextLines == drawnLines;
  };
  return drawsLines(false) || (drawnLines < last - first + 1 && drawsLines(true));
}

// Whether the list's blocks [from, to) draw exactly the ladder's lines
// [first, last], drawn after the three blocks before them as the list's
// edits draw them. A rung comment stands above a rung of its own, so the
// blocks before one are no part of what follows it: the list's edits draw
// the blocks after a comment without them. Nor are blocks whose lines the
// ladder holds otherwise than they draw (a rung redrawn by a ladder edit):
// the rows after such a rung were drawn before it was, and are held to
// what they draw alone. Where the blocks before draw as held, one of them
// may still have been another row when these were drawn (a row in error
// that a ladder edit made a rung of its own, which draws as held): the
// rows are then held to what they draw after the nearer of them, one at
// least, so that a stack instruction is never judged without what it takes.
bool DrawnAsHeld(CVRKLadderCmtNMManager& list, const std::vector<const Block*>& blocks, std::size_t from,
                 std::size_t to, int first, int last) {
  constexpr int kContextBlocks = 3;
  std::size_t before = from;
  for (int taken = 0; before > 0 && taken < kContextBlocks && blocks[before - 1]->IsRungCommentBlock() == 0; --before)
    ++taken;
  if (DrawnFrom(list, blocks, before, from, to, first, last)) return true;
  if (before == from) return false;
  const int contextFirst = blocks[before]->GetBlockStartLineNo();
  if (contextFirst < 0 || contextFirst >= first ||
      DrawnFrom(list, blocks, before, before, from, contextFirst, first - 1)) {
    for (std::size_t nearer = before + 1; nearer < from; ++nearer) {
      if (DrawnFrom(list, blocks, nearer, from, to, first, last)) return true;
    }
    return false;
  }
  return DrawnFrom(list, blocks, from, from, to, first, last);
}

// Whether the rung on lines [first, last] is what the list holds for it:
// `next` walks the list's blocks and is left on the first block after the
// rung.
// `series` holds the rung's instructions when it is a plain series line.
// `held` is the caller's, so that a program's check makes it once.
bool RungAgrees(CVRKLadderCmtNMManager& list, const std::vector<const Block*>& blocks, std::size_t& next,
                int first, int last, const std::vector<SeriesInstruction>* series, bool compareTexts,
                std::vector<const Instr*>& held) {
  const CVRKLadderCmtManager& grid = *list.GetVRKLadderCmtManager();
  // Every instruction but NOP: the stack instructions are part of the
  // program (an MPOP turned into an MPUSH is another program).
  held.clear();
  bool listOk = true;
  bool drawnInError = false;
  bool any = false;
  const std::size_t firstBlock = next;
  for (; next < blocks.size() && blocks[next]->GetBlockStartLineNo() <= last; ++next) {
    const Block* block = blocks[next];
    // A block in front of the rung stands on lines the ladder leaves empty;
    // a rung comment inside it on a line that is no comment line.
    if (block->GetBlockStartLineNo() < first || block->IsRungCommentBlock() != 0) return false;
    any = true;
    if (block->IsRungOK() == 0) listOk = false;
    if (block->GetBlockError() != 0) drawnInError = true;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const Instr* data = block->GetAtData(k);
      if (data == nullptr) continue;
      // What is sent is what the list shows.
      if (compareTexts && data->StoredDownloadCodeIsMade() == 0) return false;
      if (data->IsNop() == 0) held.push_back(data);
    }
  }
  if (any && series != nullptr && SameAsSeries(*series, held) && PlacedAsSeries(*series, held, first)) return true;
  // Binding the list to the ladder leaves its operands as they are (NOP
  // and the stack instructions have no cells to bind).
  for (const Instr* data : held) {
    if (!BindsAsHeld(grid, data)) return false;
  }
  const ConvertedRung converted(list, first, last);
  const std::vector<const Instr*> drawn = converted.Program();
  // Cells that make no instruction (a rung of links alone) have no block.
  if (!any) return drawn.empty();
  // The list is what the converter writes for the ladder, and holds the
  // rung good only where the converter does (the converter writes the
  // instructions of a broken drawing too). A rung the list was drawn from
  // in error is held to that drawing below: its marks draw no instruction
  // the converter could read.
  if ((converted.Ok() || (!listOk && !drawnInError)) && drawn.size() == held.size() &&
      std::equal(drawn.begin(), drawn.end(), held.begin(),
                 [](const Instr* a, const Instr* b) { return SameInstruction(a, b); }))
    return true;
  // The list may join blocks of one contact with ANDL and ORL where the
  // converter writes AND and OR, spell out the stack or leave it to the
  // branches, or keep other forms of the same program.
  const bool bothOk = listOk && converted.Ok();
  if (bothOk && SameComputation(drawn, held)) return true;
  // A rung one side holds as no program cannot be compared by what it
  // computes: the list must draw this very ladder, as the program draws a
  // list it is given.
  return !bothOk && DrawnAsHeld(list, blocks, firstBlock, next, first, last);
}

}  // namespace

namespace kv {

ProgramAgreement CheckProgramAgreement(CVRKLadderCmtNMManager& list, bool compareTexts) {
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
  std::vector<const Instr*> held;
  // The line below, read as a series line when the line above was one: a
  // series line has no link up, and the next turn reads it no more.
  std::vector<SeriesInstruction> seriesBelow;
  int readBelow = -1;
  bool belowIsSeries = false;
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
    bool isSeries = false;
    if (readBelow == line) {
      isSeries = belowIsSeries;
      series.swap(seriesBelow);
    } else {
      isSeries = SeriesLine(*cells, series);
    }
    readBelow = -1;
    if (isSeries) {
      const CVRKLadderCmtLine* below = grid->GetCmtLine(line + 1);
      bool linksUp = false;
      if (below != nullptr) {
        belowIsSeries = SeriesLine(*below, seriesBelow);
        readBelow = line + 1;
        linksUp = !belowIsSeries && LinksUp(below);
      }
      if (!linksUp) {
        if (!RungAgrees(list, blocks, next, line, line, &series, compareTexts, held)) return parted(line);
        continue;
      }
    }
    const int first = std::min(grid->GetStartBlockLineNo(line), line);
    const int last = std::max(grid->GetEndBlockLineNo(line), line);
    if (!RungAgrees(list, blocks, next, first, last, nullptr, compareTexts, held)) return parted(line);
    readBelow = -1;
    line = last;
  }
  if (next < blocks.size()) return parted(blocks[next]->GetBlockStartLineNo());
  return result;
}

void MakeDownloadTextsAgain(CVRKLadderCmtNMManager& list) {
  for (int i = 0; i < list.GetBlockCount(); ++i) {
    const Block* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      Instr* data = block->GetAtData(k);
      if (data == nullptr || data->StoredDownloadCodeIsMade() != 0) continue;
      if (data->GetChangeMCRCode() != 0) {
        data->MakeMCSDownloadCode();
      } else {
        data->MakeDownloadCode();
      }
    }
  }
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
    // Texts that read as no program: those the instructions do not make
    // are made again from their ids and operands, as the list shows them.
    MakeDownloadTextsAgain(list);
    program.clear();
    list.GetDownloadData(0, kAllSteps, &program);
    if (list.ParsingProgram(nullptr, program.join(QString())) == 0) return 0;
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
