#include "ladder_editor/mnemonic/RungPowerFlow.h"

#include <algorithm>
#include <deque>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace kv::ladder {

namespace {

// Nodes joined by wires.
struct WireNodes {
  explicit WireNodes(int n) : up(static_cast<std::size_t>(n)) { std::iota(up.begin(), up.end(), 0); }
  int Find(int a) {
    while (up[static_cast<std::size_t>(a)] != a) {
      up[static_cast<std::size_t>(a)] = up[static_cast<std::size_t>(up[static_cast<std::size_t>(a)])];
      a = up[static_cast<std::size_t>(a)];
    }
    return a;
  }
  void Join(int a, int b) { up[static_cast<std::size_t>(Find(a))] = Find(b); }
  std::vector<int> up;
};

// The letters a contact adds to LOAD, AND and OR.
const char* ContactSuffix(int code) {
  switch (code) {
    case kLadderOpen: return "";
    case kLadderNotOpen: return "N";
    case kLadderUpPulse: return "P";
    case kLadderDownPulse: return "F";
    default: return nullptr;
  }
}

bool IsOneCellOutput(int code) {
  switch (code) {
    case kLadderCoil:
    case kLadderCoilP:
    case kLadderCoilF:
    case kLadderSet:
    case kLadderReset: return true;
    default: return false;
  }
}

bool IsBoxCell(int code) {
  return code == kLadderAppCmd || code == kLadderAppCmdInput || code == kLadderAppCmdLabel ||
         code == kLadderUserFunction;
}

// What an instruction does to the list's stack, by its id (the MCS forms
// of LOAD and OR included); kOther for outputs.
enum class ListOp { kOther, kLoad, kAnd, kOr, kAndBlocks, kOrBlocks, kNot, kPush, kRead, kPop };

ListOp OpOf(int id) {
  switch (id) {
    case 0x24: return ListOp::kAndBlocks;
    case 0x34: return ListOp::kOrBlocks;
    case 0xA06: return ListOp::kNot;
    case CVRKRealNmemonicData::kIdMPush: return ListOp::kPush;
    case CVRKRealNmemonicData::kIdMLoad: return ListOp::kRead;
    case CVRKRealNmemonicData::kIdMPop: return ListOp::kPop;
    default: break;
  }
  // Contacts: LOAD 1x (MCS form 9x), AND 2x, OR 3x (MCS form Bx).
  if (id >= 0 && id <= 0xFF && (id & 0x0F) <= 3) {
    switch (id >> 4) {
      case 0x1:
      case 0x9: return ListOp::kLoad;
      case 0x2: return ListOp::kAnd;
      case 0x3:
      case 0xB: return ListOp::kOr;
      default: return ListOp::kOther;
    }
  }
  // Comparison contacts: LOAD 10xx (MCS form 14xx), AND 11xx, OR 12xx (MCS
  // form 16xx).
  const int low = id & 0xFF;
  if ((low >= 0x30 && low <= 0x35) || (low >= 0x40 && low <= 0x45)) {
    switch (id >> 8) {
      case 0x10:
      case 0x14: return ListOp::kLoad;
      case 0x11: return ListOp::kAnd;
      case 0x12:
      case 0x16: return ListOp::kOr;
      default: return ListOp::kOther;
    }
  }
  return ListOp::kOther;
}

// The low digit of the ids that read a contact of the cell's kind.
int ContactDigit(int code) {
  switch (code) {
    case kLadderOpen: return 0;
    case kLadderNotOpen: return 1;
    case kLadderUpPulse: return 2;
    case kLadderDownPulse: return 3;
    default: return -1;
  }
}

bool IsComparisonId(int id) {
  const int low = id & 0xFF;
  const int high = id >> 8;
  return high >= 0x10 && high <= 0x16 && ((low >= 0x30 && low <= 0x35) || (low >= 0x40 && low <= 0x45));
}

}  // namespace

RungPowerFlow::RungPowerFlow(const CVRKLadderCmtManager& grid, int first, int last) { Read(grid, first, last); }

int RungPowerFlow::Leaf(CDiagramEntity* cell, int line, int col) {
  Term t;
  t.cell = cell;
  t.line = line;
  t.col = col;
  t.place = {line, col};
  m_terms.push_back(t);
  return static_cast<int>(m_terms.size()) - 1;
}

int RungPowerFlow::Join(Term::Kind kind, int a, int b) const {
  Term t;
  t.kind = kind;
  t.parts = {a, b};
  t.place = std::min(Place(a), Place(b));
  m_terms.push_back(t);
  return static_cast<int>(m_terms.size()) - 1;
}

int RungPowerFlow::Invert(int a) const {
  Term t;
  t.kind = Term::kNot;
  t.parts = {a};
  t.place = Place(a);
  m_terms.push_back(t);
  return static_cast<int>(m_terms.size()) - 1;
}

bool RungPowerFlow::IsNotCell(int term) const {
  const Term& t = m_terms[static_cast<std::size_t>(term)];
  return t.kind == Term::kCell && t.cell != nullptr && t.cell->GetLadderCode() == kLadderReverse;
}

int RungPowerFlow::Normal(int term) const {
  const Term::Kind kind = m_terms[static_cast<std::size_t>(term)].kind;
  if (kind == Term::kCell) return IsNotCell(term) ? -1 : term;
  if (kind == Term::kNot) return term;
  std::vector<int> parts;
  Flatten(term, kind, parts);
  int done = -1;
  for (const int p : parts) {
    if (kind == Term::kAnd && IsNotCell(p)) {
      if (done < 0) return -1;
      done = Invert(done);
      continue;
    }
    const int n = Normal(p);
    if (n < 0) return -1;
    done = done < 0 ? n : Join(kind, done, n);
  }
  return done;
}

void RungPowerFlow::Flatten(int term, Term::Kind kind, std::vector<int>& out) const {
  // Without recursion: a series of many contacts nests as deep as it is long.
  std::vector<int> open = {term};
  while (!open.empty()) {
    const int t = open.back();
    open.pop_back();
    const Term& at = m_terms[static_cast<std::size_t>(t)];
    if (at.kind != kind) {
      out.push_back(t);
      continue;
    }
    for (auto it = at.parts.rbegin(); it != at.parts.rend(); ++it) open.push_back(*it);
  }
}

int RungPowerFlow::Canon(int term, CanonTable& table) const {
  if (table.memo.size() < m_terms.size()) table.memo.resize(m_terms.size(), -1);
  int& memo = table.memo[static_cast<std::size_t>(term)];
  if (memo >= 0) return memo;
  const Term& t = m_terms[static_cast<std::size_t>(term)];
  std::vector<int> key;
  if (t.kind == Term::kCell) {
    key = {t.line, t.col};
  } else if (t.kind == Term::kNot) {
    key = {Canon(t.parts.front(), table)};
  } else {
    std::vector<int> parts;
    Flatten(term, t.kind, parts);
    for (const int p : parts) key.push_back(Canon(p, table));
    std::sort(key.begin(), key.end());
  }
  const auto [it, fresh] =
      table.ids.emplace(std::make_pair(static_cast<int>(t.kind), std::move(key)), static_cast<int>(table.ids.size()));
  // The memo may have moved while the parts were made canonical.
  table.memo[static_cast<std::size_t>(term)] = it->second;
  return it->second;
}

bool RungPowerFlow::WholeBox(const CVRKLadderCmtManager& grid, int first, int last, int line, int col,
                             std::vector<int>* inputs) const {
  const CDiagramEntity* head = grid.GetEntity(line, col);
  if (head == nullptr) return false;
  const int height = std::max(head->GetLineCnt(), 1);
  const int width = std::max(head->GetColCnt(), 1);
  if (line < first || line + height - 1 > last || col + width > grid.GetColumnCount()) return false;
  const bool comparison = head->GetLadderCode() == kLadderAppCmdInput;
  for (int r = 0; r < height; ++r) {
    for (int k = 0; k < width; ++k) {
      const CDiagramEntity* cell = grid.GetEntity(line + r, col + k);
      if (cell == nullptr || cell->GetLadderCode() != head->GetLadderCode() || cell->GetLineOffsetNo() != r ||
          cell->GetColOffsetNo() != k || std::max(cell->GetLineCnt(), 1) != height ||
          std::max(cell->GetColCnt(), 1) != width || cell->GetStartPosFlag() != head->GetStartPosFlag())
        return false;
      // A link may leave a comparison contact at its right edge only, an
      // output box nowhere.
      if (cell->GetVLadderFlag() == 1 && !(comparison && k == width - 1)) return false;
      if (inputs != nullptr && k == 0 && cell->GetInputFlag() != 0) inputs->push_back(r);
    }
  }
  return true;
}

void RungPowerFlow::Read(const CVRKLadderCmtManager& grid, int first, int last) {
  const int columns = grid.GetColumnCount();
  if (first < 0 || last < first || columns <= 0) return;
  const int lines = last - first + 1;
  // Node of the right edge of column c on line l; the left rail (c = -1)
  // is one node for every line.
  const auto node = [&](int l, int c) { return c < 0 ? 0 : 1 + (l - first) * columns + c; };
  struct Piece {
    int a;
    int b;
    int term;  // -1: a wire
  };
  std::vector<Piece> pieces;
  pieces.reserve(static_cast<std::size_t>(lines) * static_cast<std::size_t>(columns) * 2);
  bool stub = false;
  for (int l = first; l <= last; ++l) {
    for (int c = 0; c < columns; ++c) {
      CDiagramEntity* cell = grid.GetEntity(l, c);
      if (cell == nullptr) continue;
      const int code = cell->GetLadderCode();
      const bool up = cell->GetVLadderFlag() == 1;
      // A link up from the rung's first line leaves the rung.
      if (up && l == first) return;
      if (IsBoxCell(code)) {
        const bool head = cell->GetLineOffsetNo() == 0 && cell->GetColOffsetNo() == 0;
        if (code == kLadderAppCmdInput && cell->GetStartPosFlag() == 0 && cell->GetLineCnt() <= 1) {
          // A comparison contact: from the left of its first column to the
          // right of its last.
          if (head) {
            if (!WholeBox(grid, first, last, l, c, nullptr)) return;
            const int leaf = Leaf(cell, l, c);
            m_cellTerm[cell] = leaf;
            pieces.push_back({node(l, c - 1), node(l, c + std::max(cell->GetColCnt(), 1) - 1), leaf});
          }
          if (up) pieces.push_back({node(l, c), node(l - 1, c), -1});
          continue;
        }
        if (code == kLadderAppCmd && cell->GetStartPosFlag() == 2 && cell->GetNotInputFlag() == 0) {
          // A box of outputs: an input on each line its first column takes
          // one on.
          if (!head) continue;
          std::vector<int> inputs;
          if (!WholeBox(grid, first, last, l, c, &inputs) || inputs.empty()) return;
          Output o{cell, l, c, {}};
          for (const int r : inputs) o.nodes.push_back(node(l + r, c - 1));
          m_outputs.push_back(std::move(o));
          continue;
        }
        return;
      }
      if (up) pieces.push_back({node(l, c), node(l - 1, c), -1});
      if (code == kLadderVHLine) {
        if (cell->GetHLadderFlag() == 1)
          pieces.push_back({node(l, c - 1), node(l, c), -1});
        else if (!up)
          stub = true;
      } else if (ContactSuffix(code) != nullptr) {
        const int leaf = Leaf(cell, l, c);
        m_cellTerm[cell] = leaf;
        pieces.push_back({node(l, c - 1), node(l, c), leaf});
      } else if (code == kLadderReverse) {
        m_hasNot = true;
        pieces.push_back({node(l, c - 1), node(l, c), Leaf(cell, l, c)});
      } else if (IsOneCellOutput(code) && cell->GetStartPosFlag() == 2 && !up) {
        m_outputs.push_back({cell, l, c, {node(l, c - 1)}});
      } else {
        return;
      }
    }
  }
  if (m_outputs.empty()) return;

  // Pieces leading nowhere: a node other than the rail and the outputs'
  // nodes that only one piece touches. Dropped, one after the other.
  const int nodeCount = 1 + lines * columns;
  std::vector<int> degree(static_cast<std::size_t>(nodeCount), 0);
  std::vector<bool> terminal(static_cast<std::size_t>(nodeCount), false);
  terminal[0] = true;
  for (const Output& o : m_outputs)
    for (const int n : o.nodes) terminal[static_cast<std::size_t>(n)] = true;
  for (const Piece& p : pieces) {
    ++degree[static_cast<std::size_t>(p.a)];
    ++degree[static_cast<std::size_t>(p.b)];
  }
  // The pieces touching each node, in piece order: node n's are
  // touching[from[n]] up to touching[from[n + 1]].
  std::vector<int> from(static_cast<std::size_t>(nodeCount) + 1, 0);
  for (int n = 0; n < nodeCount; ++n)
    from[static_cast<std::size_t>(n) + 1] = from[static_cast<std::size_t>(n)] + degree[static_cast<std::size_t>(n)];
  std::vector<int> touching(pieces.size() * 2);
  {
    std::vector<int> fill(from.begin(), from.end() - 1);
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
      for (const int n : {pieces[static_cast<std::size_t>(i)].a, pieces[static_cast<std::size_t>(i)].b})
        touching[static_cast<std::size_t>(fill[static_cast<std::size_t>(n)]++)] = i;
    }
  }
  std::vector<bool> dropped(pieces.size(), false);
  // First in, first out.
  std::vector<int> loose;
  for (int n = 0; n < nodeCount; ++n)
    if (degree[static_cast<std::size_t>(n)] == 1 && !terminal[static_cast<std::size_t>(n)]) loose.push_back(n);
  for (std::size_t next = 0; next < loose.size(); ++next) {
    const int n = loose[next];
    if (degree[static_cast<std::size_t>(n)] != 1) continue;
    for (int k = from[static_cast<std::size_t>(n)]; k < from[static_cast<std::size_t>(n) + 1]; ++k) {
      const int i = touching[static_cast<std::size_t>(k)];
      if (dropped[static_cast<std::size_t>(i)]) continue;
      dropped[static_cast<std::size_t>(i)] = true;
      stub = true;
      for (const int m : {pieces[static_cast<std::size_t>(i)].a, pieces[static_cast<std::size_t>(i)].b}) {
        --degree[static_cast<std::size_t>(m)];
        if (degree[static_cast<std::size_t>(m)] == 1 && !terminal[static_cast<std::size_t>(m)]) loose.push_back(m);
      }
    }
  }

  // Wires join nodes; a device whose two sides are one node is shorted.
  WireNodes wires(nodeCount);
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!dropped[i] && pieces[i].term < 0) wires.Join(pieces[i].a, pieces[i].b);
  const int rail = wires.Find(0);
  for (Output& o : m_outputs) {
    for (int& n : o.nodes) {
      n = wires.Find(n);
      if (n == rail) {
        m_shape = Shape::kShorted;
        return;
      }
    }
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (dropped[i] || pieces[i].term < 0) continue;
    const int a = wires.Find(pieces[i].a);
    const int b = wires.Find(pieces[i].b);
    if (a == b) {
      m_shape = Shape::kShorted;
      return;
    }
    m_edges.push_back({a == rail ? 0 : a, b == rail ? 0 : b, pieces[i].term, true});
  }

  m_shape = Shape::kTangled;
  Fold();
  if (m_shape == Shape::kTangled) return;
  if (stub && m_shape == Shape::kPlain) m_shape = Shape::kStub;
}

void RungPowerFlow::Fold() {
  std::set<int> terminals = {0};
  for (const Output& o : m_outputs) terminals.insert(o.nodes.begin(), o.nodes.end());
  // The live edges into and out of each node, and the live edge between two
  // nodes; parallel edges are one edge (an OR of their terms) from the
  // start. Each merge takes one edge out, so the work is linear in the
  // edges, up to the maps' logarithm.
  std::map<int, std::set<std::size_t>> in;
  std::map<int, std::set<std::size_t>> out;
  std::map<std::pair<int, int>, std::size_t> between;
  std::deque<int> work;
  bool backward = false;
  // Puts edge i between its nodes; false when it ran into an edge there,
  // which now holds both (i is gone).
  const auto settle = [&](std::size_t i) {
    Edge& e = m_edges[i];
    if (e.from == e.to || between.count({e.to, e.from}) != 0) backward = true;  // a loop or a backward piece
    const auto [it, fresh] = between.emplace(std::make_pair(e.from, e.to), i);
    if (fresh) {
      out[e.from].insert(i);
      in[e.to].insert(i);
      return true;
    }
    Edge& kept = m_edges[it->second];
    kept.term = Place(kept.term) <= Place(e.term) ? Join(Term::kOr, kept.term, e.term) : Join(Term::kOr, e.term, kept.term);
    e.live = false;
    work.push_back(e.from);
    work.push_back(e.to);
    return false;
  };
  for (std::size_t i = 0; i < m_edges.size(); ++i) settle(i);
  if (backward) return;
  for (const auto& [n, edges] : in) work.push_back(n);
  while (!work.empty()) {
    const int n = work.front();
    work.pop_front();
    if (terminals.count(n) != 0) continue;
    // Series terms through a node nothing else touches.
    const auto i = in.find(n);
    const auto o = out.find(n);
    if (i == in.end() || o == out.end() || i->second.size() != 1 || o->second.size() != 1) continue;
    const std::size_t a = *i->second.begin();
    const std::size_t b = *o->second.begin();
    if (a == b) return;
    Edge& ea = m_edges[a];
    Edge& eb = m_edges[b];
    between.erase({ea.from, ea.to});
    between.erase({eb.from, eb.to});
    out[ea.from].erase(a);
    in.erase(i);
    out.erase(o);
    in[eb.to].erase(b);
    ea.to = eb.to;
    ea.term = Join(Term::kAnd, ea.term, eb.term);
    eb.live = false;
    settle(a);
    if (backward) return;
    work.push_back(ea.from);
    work.push_back(ea.to);
  }

  // What is left must be a tree hanging from the rail: one way to each node.
  std::map<int, int> feeding;  // node -> its one incoming edge
  for (std::size_t i = 0; i < m_edges.size(); ++i) {
    const Edge& e = m_edges[i];
    if (!e.live) continue;
    if (e.to == 0 || !feeding.emplace(e.to, static_cast<int>(i)).second) return;
  }
  std::map<int, int> termTo;  // node -> term from the rail, -1 at the rail
  termTo[0] = -1;
  std::deque<int> open = {0};
  while (!open.empty()) {
    const int n = open.front();
    open.pop_front();
    const auto leaving = out.find(n);
    if (leaving == out.end()) continue;
    for (const std::size_t k : leaving->second) {
      const Edge& e = m_edges[k];
      const int before = termTo[n];
      termTo[e.to] = before < 0 ? e.term : Join(Term::kAnd, before, e.term);
      open.push_back(e.to);
    }
  }
  for (const Edge& e : m_edges)
    if (e.live && termTo.count(e.to) == 0) return;
  for (const Output& o : m_outputs) {
    if (o.nodes.size() > 1) {
      // A box of several inputs takes each input as a block of its own: it
      // is the rung's one output, and no way from the rail feeds two of
      // its inputs.
      if (m_outputs.size() != 1) {
        m_shape = Shape::kOther;
        return;
      }
      std::set<int> passed;
      for (const int n : o.nodes) {
        for (int at = n; at != 0;) {
          if (!passed.insert(at).second) {
            m_shape = Shape::kOther;
            return;
          }
          const auto f = feeding.find(at);
          if (f == feeding.end()) return;
          at = m_edges[static_cast<std::size_t>(f->second)].from;
        }
      }
    }
    std::vector<int>& computed = m_outputTerm[o.cell];
    std::vector<int>& drawn = m_drawnTerm[o.cell];
    for (const int n : o.nodes) {
      const auto it = termTo.find(n);
      if (it == termTo.end() || it->second < 0) return;
      // Without NOT cells the term is what the list computes as it stands.
      const int term = m_hasNot ? Normal(it->second) : it->second;
      if (term < 0) return;
      computed.push_back(term);
      drawn.push_back(it->second);
    }
  }
  m_shape = Shape::kPlain;
}

bool RungPowerFlow::Computes(const CObArray& records, int from) const {
  if (m_shape != Shape::kPlain && m_shape != Shape::kStub) return false;
  // The list's terms join the pool for the check and leave it after.
  struct Restore {
    std::vector<Term>& terms;
    std::size_t size;
    ~Restore() { terms.resize(size); }
  } restore{m_terms, m_terms.size()};

  std::vector<int> stack;
  std::vector<int> memory;
  std::map<const CDiagramEntity*, std::vector<int>> written;
  for (int i = std::max(from, 0); i < records.GetSize(); ++i) {
    const auto* record = dynamic_cast<const CVRKRealNmemonicData*>(records.GetAt(i));
    if (record == nullptr) return false;
    const int id = record->GetCommandID();
    const CDiagramEntity* cell = record->GetAtDiagramEntity(0);
    switch (const ListOp op = OpOf(id)) {
      case ListOp::kAndBlocks:
      case ListOp::kOrBlocks: {
        if (stack.size() < 2) return false;
        const int b = stack.back();
        stack.pop_back();
        stack.back() = Join(op == ListOp::kAndBlocks ? Term::kAnd : Term::kOr, stack.back(), b);
        break;
      }
      case ListOp::kNot:
        if (stack.empty()) return false;
        stack.back() = Invert(stack.back());
        break;
      case ListOp::kPush:
        if (stack.empty()) return false;
        memory.push_back(stack.back());
        break;
      case ListOp::kRead:
      case ListOp::kPop:
        if (stack.empty() || memory.empty()) return false;
        stack.back() = memory.back();
        if (op == ListOp::kPop) memory.pop_back();
        break;
      case ListOp::kLoad:
      case ListOp::kAnd:
      case ListOp::kOr: {
        const auto leaf = m_cellTerm.find(cell);
        if (leaf == m_cellTerm.end()) return false;
        // The instruction reads the contact its cell draws.
        const int digit = ContactDigit(cell->GetLadderCode());
        if (IsComparisonId(id)) {
          if (digit >= 0 || (IsComparisonId(cell->GetCommandID()) && (cell->GetCommandID() & 0xFF) != (id & 0xFF)))
            return false;
        } else if (digit != (id & 0x0F)) {
          return false;
        }
        if (op == ListOp::kLoad) {
          stack.push_back(leaf->second);
        } else {
          if (stack.empty()) return false;
          stack.back() = Join(op == ListOp::kAnd ? Term::kAnd : Term::kOr, stack.back(), leaf->second);
        }
        break;
      }
      case ListOp::kOther: {
        const auto output = m_outputTerm.find(cell);
        if (output == m_outputTerm.end() || written.count(cell) != 0) return false;
        // An output takes the one block the rung holds; a box of several
        // inputs one block an input, which it ends.
        const std::size_t inputs = output->second.size();
        if (stack.size() != inputs) return false;
        written[cell] = stack;
        if (inputs > 1) stack.clear();
        break;
      }
    }
  }
  if (written.size() != m_outputTerm.size()) return false;
  CanonTable table;
  for (const auto& [cell, terms] : m_outputTerm) {
    const std::vector<int>& got = written.at(cell);
    if (got.size() != terms.size()) return false;
    for (std::size_t k = 0; k < terms.size(); ++k)
      if (Canon(got[k], table) != Canon(terms[k], table)) return false;
  }
  return true;
}

void RungPowerFlow::EmitStart(int term, std::vector<Step>& out) const {
  const Term& t = m_terms[static_cast<std::size_t>(term)];
  if (t.kind == Term::kCell) {
    out.push_back({t.cell, t.line, t.col, 0});
    return;
  }
  std::vector<int> parts;
  Flatten(term, t.kind, parts);
  // Parallel pieces top line first, as drawn.
  if (t.kind == Term::kOr)
    std::stable_sort(parts.begin(), parts.end(), [this](int a, int b) { return Place(a) < Place(b); });
  EmitStart(parts.front(), out);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const Term& p = m_terms[static_cast<std::size_t>(parts[i])];
    if (t.kind == Term::kAnd) {
      EmitSeries(parts[i], out);
    } else if (p.kind == Term::kCell) {
      out.push_back({p.cell, p.line, p.col, 1});
    } else {
      EmitStart(parts[i], out);
      out.push_back({nullptr, -1, -1, 1});
    }
  }
}

void RungPowerFlow::EmitSeries(int term, std::vector<Step>& out) const {
  const Term& t = m_terms[static_cast<std::size_t>(term)];
  if (t.kind == Term::kCell) {
    out.push_back({t.cell, t.line, t.col, 2});
  } else if (t.kind == Term::kAnd) {
    std::vector<int> parts;
    Flatten(term, Term::kAnd, parts);
    for (const int p : parts) EmitSeries(p, out);
  } else {
    EmitStart(term, out);
    out.push_back({nullptr, -1, -1, 2});
  }
}

void RungPowerFlow::EmitFrom(int node, const std::map<int, std::vector<const Edge*>>& leaving,
                             std::vector<Step>& out) const {
  // What leaves the node, top line first: branches and outputs.
  struct Item {
    std::pair<int, int> place;
    const Edge* edge;
    const Output* output;
  };
  std::vector<Item> items;
  if (const auto it = leaving.find(node); it != leaving.end())
    for (const Edge* e : it->second) items.push_back({Place(e->term), e, nullptr});
  for (const Output& o : m_outputs)
    if (o.nodes.size() == 1 && o.nodes.front() == node) items.push_back({{o.line, o.col}, nullptr, &o});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.place < b.place; });
  const std::size_t k = items.size();
  for (std::size_t i = 0; i < k; ++i) {
    if (k > 1) out.push_back({nullptr, -1, -1, i == 0 ? 10 : i + 1 == k ? 12 : 11});
    if (items[i].output != nullptr) {
      out.push_back({items[i].output->cell, items[i].output->line, items[i].output->col, 0});
    } else {
      EmitSeries(items[i].edge->term, out);
      EmitFrom(items[i].edge->to, leaving, out);
    }
  }
}

std::vector<RungPowerFlow::Step> RungPowerFlow::Steps() const {
  std::vector<Step> out;
  if (m_shape != Shape::kPlain) return out;
  // A box of several inputs: a block an input, then the box.
  for (const Output& o : m_outputs) {
    if (o.nodes.size() < 2) continue;
    for (const int term : m_drawnTerm.at(o.cell)) EmitStart(term, out);
    out.push_back({o.cell, o.line, o.col, 0});
    return out;
  }
  std::map<int, std::vector<const Edge*>> leaving;
  const Edge* root = nullptr;
  for (const Edge& e : m_edges) {
    if (!e.live) continue;
    leaving[e.from].push_back(&e);
    if (e.from != 0) continue;
    if (root != nullptr) return {};  // two rungs sharing the rail
    root = &e;
  }
  if (root == nullptr) return out;
  EmitStart(root->term, out);
  EmitFrom(root->to, leaving, out);
  return out;
}

}  // namespace kv::ladder
