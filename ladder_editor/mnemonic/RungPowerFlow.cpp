#include "ladder_editor/mnemonic/RungPowerFlow.h"

#include <QStringList>

#include <algorithm>
#include <deque>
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

}  // namespace

RungPowerFlow::RungPowerFlow(const CVRKLadderCmtManager& grid, int first, int last) { Read(grid, first, last); }

int RungPowerFlow::Leaf(CDiagramEntity* cell, int line, int col) {
  Term t;
  t.cell = cell;
  t.line = line;
  t.col = col;
  m_terms.push_back(t);
  return static_cast<int>(m_terms.size()) - 1;
}

int RungPowerFlow::Join(Term::Kind kind, int a, int b) const {
  Term t;
  t.kind = kind;
  t.parts = {a, b};
  m_terms.push_back(t);
  return static_cast<int>(m_terms.size()) - 1;
}

int RungPowerFlow::Invert(int a) const {
  Term t;
  t.kind = Term::kNot;
  t.parts = {a};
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
  const Term& t = m_terms[static_cast<std::size_t>(term)];
  if (t.kind != kind) {
    out.push_back(term);
    return;
  }
  for (const int p : t.parts) Flatten(p, kind, out);
}

QString RungPowerFlow::Canon(int term) const {
  const Term& t = m_terms[static_cast<std::size_t>(term)];
  if (t.kind == Term::kCell) return QString::number(t.line) + QLatin1Char('.') + QString::number(t.col);
  if (t.kind == Term::kNot) return QStringLiteral("!(") + Canon(t.parts.front()) + QLatin1Char(')');
  std::vector<int> parts;
  Flatten(term, t.kind, parts);
  QStringList texts;
  for (const int p : parts) texts.append(Canon(p));
  texts.sort();
  return (t.kind == Term::kAnd ? QStringLiteral("&(") : QStringLiteral("|(")) + texts.join(QLatin1Char(',')) +
         QLatin1Char(')');
}

std::pair<int, int> RungPowerFlow::Place(int term) const {
  const Term& t = m_terms[static_cast<std::size_t>(term)];
  if (t.kind == Term::kCell) return {t.line, t.col};
  std::pair<int, int> best = Place(t.parts.front());
  for (const int p : t.parts) best = std::min(best, Place(p));
  return best;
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
        m_outputs.push_back({cell, l, c, node(l, c - 1)});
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
  for (const Output& o : m_outputs) terminal[static_cast<std::size_t>(o.node)] = true;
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
  for (Output& o : m_outputs) {
    o.node = wires.Find(o.node);
    if (o.node == wires.Find(0)) {
      m_shape = Shape::kShorted;
      return;
    }
  }
  const int rail = wires.Find(0);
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
  for (Output& o : m_outputs)
    if (o.node == rail) o.node = 0;

  m_shape = Shape::kTangled;
  Fold();
  if (m_shape == Shape::kTangled) return;
  if (stub) m_shape = Shape::kStub;
}

void RungPowerFlow::Fold() {
  std::set<int> terminals = {0};
  for (const Output& o : m_outputs) terminals.insert(o.node);
  for (bool changed = true; changed;) {
    changed = false;
    // Parallel terms between the same two nodes.
    std::map<std::pair<int, int>, std::size_t> between;
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
      Edge& e = m_edges[i];
      if (!e.live) continue;
      if (e.from == e.to || between.count({e.to, e.from}) != 0) return;  // a loop or a backward piece
      const auto [it, fresh] = between.emplace(std::make_pair(e.from, e.to), i);
      if (fresh) continue;
      Edge& kept = m_edges[it->second];
      const bool keptFirst = Place(kept.term) <= Place(e.term);
      kept.term = Join(Term::kOr, keptFirst ? kept.term : e.term, keptFirst ? e.term : kept.term);
      e.live = false;
      changed = true;
    }
    // Series terms through a node nothing else touches.
    std::map<int, std::vector<std::size_t>> in;
    std::map<int, std::vector<std::size_t>> out;
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
      if (!m_edges[i].live) continue;
      out[m_edges[i].from].push_back(i);
      in[m_edges[i].to].push_back(i);
    }
    std::set<std::size_t> touched;
    for (const auto& [n, ins] : in) {
      if (terminals.count(n) != 0 || ins.size() != 1) continue;
      const auto o = out.find(n);
      if (o == out.end() || o->second.size() != 1) continue;
      const std::size_t a = ins.front();
      const std::size_t b = o->second.front();
      if (a == b || touched.count(a) != 0 || touched.count(b) != 0) continue;
      touched.insert(a);
      touched.insert(b);
      m_edges[a].to = m_edges[b].to;
      m_edges[a].term = Join(Term::kAnd, m_edges[a].term, m_edges[b].term);
      m_edges[b].live = false;
      changed = true;
    }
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
    for (const Edge& e : m_edges) {
      if (!e.live || e.from != n) continue;
      const int before = termTo[n];
      termTo[e.to] = before < 0 ? e.term : Join(Term::kAnd, before, e.term);
      open.push_back(e.to);
    }
  }
  for (const Edge& e : m_edges)
    if (e.live && termTo.count(e.to) == 0) return;
  for (const Output& o : m_outputs) {
    const auto it = termTo.find(o.node);
    if (it == termTo.end() || it->second < 0) return;
    // Without NOT cells the term is what the list computes as it stands.
    const int computed = m_hasNot ? Normal(it->second) : it->second;
    if (computed < 0) return;
    m_outputTerm[o.cell] = computed;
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
  std::map<const CDiagramEntity*, int> written;
  for (int i = std::max(from, 0); i < records.GetSize(); ++i) {
    const auto* record = dynamic_cast<const CVRKRealNmemonicData*>(records.GetAt(i));
    if (record == nullptr) return false;
    // The instruction: the name up to its first blank.
    const QString name = record->GetNMemonicName();
    QStringView op(name);
    if (const qsizetype blank = op.indexOf(QLatin1Char(' ')); blank >= 0) op = op.left(blank);
    const CDiagramEntity* cell = record->GetAtDiagramEntity(0);
    if (op == QLatin1String("ANDL") || op == QLatin1String("ORL")) {
      if (stack.size() < 2) return false;
      const int b = stack.back();
      stack.pop_back();
      stack.back() = Join(op == QLatin1String("ANDL") ? Term::kAnd : Term::kOr, stack.back(), b);
    } else if (op == QLatin1String("NOT")) {
      if (stack.empty()) return false;
      stack.back() = Invert(stack.back());
    } else if (op == QLatin1String("MPUSH")) {
      if (stack.empty()) return false;
      memory.push_back(stack.back());
    } else if (op == QLatin1String("MLOAD") || op == QLatin1String("MPOP")) {
      if (stack.empty() || memory.empty()) return false;
      stack.back() = memory.back();
      if (op == QLatin1String("MPOP")) memory.pop_back();
    } else if (const auto leaf = m_cellTerm.find(cell); leaf != m_cellTerm.end()) {
      const QLatin1StringView suffix(ContactSuffix(cell->GetLadderCode()));
      // The op is the head followed by the contact's suffix.
      const auto is = [&](QLatin1StringView head) {
        return op.size() == head.size() + suffix.size() && op.startsWith(head) && op.sliced(head.size()) == suffix;
      };
      if (is(QLatin1StringView("LOAD"))) {
        stack.push_back(leaf->second);
      } else if (is(QLatin1StringView("AND")) || is(QLatin1StringView("OR"))) {
        if (stack.empty()) return false;
        stack.back() = Join(op.startsWith(QLatin1String("AND")) ? Term::kAnd : Term::kOr, stack.back(),
                                 leaf->second);
      } else {
        return false;
      }
    } else if (m_outputTerm.count(cell) != 0) {
      if (stack.size() != 1 || written.count(cell) != 0) return false;
      written[cell] = stack.back();
    } else {
      return false;
    }
  }
  if (written.size() != m_outputTerm.size()) return false;
  for (const auto& [cell, term] : m_outputTerm)
    if (Canon(written.at(cell)) != Canon(term)) return false;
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

void RungPowerFlow::EmitFrom(int node, std::vector<Step>& out) const {
  // What leaves the node, top line first: branches and outputs.
  struct Item {
    std::pair<int, int> place;
    const Edge* edge;
    const Output* output;
  };
  std::vector<Item> items;
  for (const Edge& e : m_edges)
    if (e.live && e.from == node) items.push_back({Place(e.term), &e, nullptr});
  for (const Output& o : m_outputs)
    if (o.node == node) items.push_back({{o.line, o.col}, nullptr, &o});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.place < b.place; });
  const std::size_t k = items.size();
  for (std::size_t i = 0; i < k; ++i) {
    if (k > 1) out.push_back({nullptr, -1, -1, i == 0 ? 10 : i + 1 == k ? 12 : 11});
    if (items[i].output != nullptr) {
      out.push_back({items[i].output->cell, items[i].output->line, items[i].output->col, 0});
    } else {
      EmitSeries(items[i].edge->term, out);
      EmitFrom(items[i].edge->to, out);
    }
  }
}

std::vector<RungPowerFlow::Step> RungPowerFlow::Steps() const {
  std::vector<Step> out;
  if (m_shape != Shape::kPlain) return out;
  const Edge* root = nullptr;
  for (const Edge& e : m_edges) {
    if (!e.live || e.from != 0) continue;
    if (root != nullptr) return {};  // two rungs sharing the rail
    root = &e;
  }
  if (root == nullptr) return out;
  EmitStart(root->term, out);
  EmitFrom(root->to, out);
  return out;
}

}  // namespace kv::ladder
