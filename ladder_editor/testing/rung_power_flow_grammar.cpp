// The generators and judges of rung_power_flow.h over the whole instruction
// grammar: contacts of every kind, comparison contacts, NOT, block joins,
// nested branches, coils, boxes and counters of several inputs.

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/rung_flow_parts.h"
#include "ladder_editor/testing/rung_power_flow.h"

namespace kv::testing {

namespace {

// ---- keys ----

const QRegularExpression& ContactOp() {
  // Capture 1 is the role and capture 2 the suffix: N for a closed contact, P and F for the edge
  // contacts. The anchors keep comparison names such as LOAD>= out of this pattern.
  static const QRegularExpression re(QStringLiteral("^(LOAD|AND|OR)(N|P|F)?$"));
  return re;
}

const QRegularExpression& ComparisonOp() {
  // Capture 1 is the double-word mark, 2 the role and 3 the comparison. The end anchor makes the
  // alternatives safe in this order: for ">=" the match cannot stop at ">" or "=".
  static const QRegularExpression re(QStringLiteral("^(D?)(LOAD|AND|OR)(=|<>|>=|<=|>|<)$"));
  return re;
}

// An operand as judges compare it: a constant by its value ("#5"), a
// device without the leading zeros of its address.
QString GOperand(const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^H([0-9A-Fa-f]+)$"));
  static const QRegularExpression dec(QStringLiteral("^-?[0-9]+$"));
  static const QRegularExpression device(QStringLiteral("^([A-Za-z]+)([0-9A-Fa-f]+)$"));
  // The constant must be tried before the device pattern: H000A would also read as a device H with
  // the address 000A and give "HA" in place of "#10". Hexadecimal and decimal spellings meet here,
  // so H0005 and 5 both give "#5".
  if (const auto m = hex.match(text); m.hasMatch()) return QStringLiteral("#%1").arg(m.captured(1).toLongLong(nullptr, 16));
  if (dec.match(text).hasMatch()) return QStringLiteral("#%1").arg(text.toLongLong());
  if (const auto m = device.match(text); m.hasMatch()) {
    // At least one digit stays, so M0000 becomes "M0" and not a bare letter; X0010 becomes "X10".
    // Letter and address are both put in upper case, so the spelling in a cell or a list does not
    // matter.
    QString address = m.captured(2).toUpper();
    while (address.size() > 1 && address.front() == QLatin1Char('0')) address.remove(0, 1);
    return m.captured(1).toUpper() + address;
  }
  return text.toUpper();
}

// Starts at 1 because parts[0] is the instruction itself. The operands keep their order, as "MOV
// D0 D1" and "MOV D1 D0" are different outputs.
QString GOperands(const QStringList& parts) {
  QStringList out;
  for (int i = 1; i < parts.size(); ++i) out << GOperand(parts[i]);
  return out.join(QLatin1Char(' '));
}

// The inputs of an output instruction.
int GInputsOf(const QString& op) {
  // These counts decide how many blocks RunSteps takes off its stack, and they must agree with the
  // number of blocks EmitCounter writes for the same counter.
  if (op == QLatin1String("CTU") || op == QLatin1String("CTD") || op == QLatin1String("CTR")) return 2;
  if (op == QLatin1String("CTUD")) return 3;
  return 1;
}

// One instruction of a list as the judge runs it.
struct GStep {
  enum Op { kNone, kLoad, kAnd, kOr, kAndBlocks, kOrBlocks, kPush, kRead, kPop, kNot, kOut } op = kNone;
  // Kept apart from the key, so that an open and a closed contact of one device read the same
  // variable and only the value is inverted.
  bool negated = false;
  QString key;  // what a contact reads, what an output writes
  // The number of the key in Variables. ParseStep leaves it at -1; ParseList fills it in for LOAD,
  // AND and OR steps, and RunSteps needs it there.
  int var = -1;
  int inputs = 1;
  QString line;
};

// Tries the fixed words, then contacts, then comparisons; whatever matches none of them is taken
// as an output. An instruction unknown to this code is therefore not an error but an output whose
// text has to agree on both sides. The drawing's boxes and comparison contacts go through here
// too, which gives them the same keys as list lines.
GStep ParseStep(const QString& line) {
  GStep s;
  s.line = line;
  const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString op = parts.value(0).toUpper();
  static const std::map<QString, GStep::Op> plain = {
      {QStringLiteral("ANDL"), GStep::kAndBlocks}, {QStringLiteral("ORL"), GStep::kOrBlocks},
      {QStringLiteral("MPUSH"), GStep::kPush},     {QStringLiteral("MLOAD"), GStep::kRead},
      {QStringLiteral("MPOP"), GStep::kPop},       {QStringLiteral("NOT"), GStep::kNot},
      {QStringLiteral("NOP"), GStep::kNone},       {QStringLiteral("END"), GStep::kNone}};
  if (const auto it = plain.find(op); it != plain.end()) {
    s.op = it->second;
    return s;
  }
  // The last case needs no test: both patterns admit only LOAD, AND and OR as the role.
  const auto role = [](const QString& head) {
    return head == QLatin1String("LOAD") ? GStep::kLoad : head == QLatin1String("AND") ? GStep::kAnd : GStep::kOr;
  };
  if (const auto m = ContactOp().match(op); m.hasMatch() && parts.size() == 2) {
    s.op = role(m.captured(1));
    const QString suffix = m.captured(2);
    // The N goes into the flag only, while P and F go into the key. "ANDN X0001" thus has the key
    // "X1", and "ANDP X0001" has "P X1", a variable independent of the contact's level.
    s.negated = suffix == QLatin1String("N");
    s.key = (suffix == QLatin1String("P") || suffix == QLatin1String("F") ? suffix + QLatin1Char(' ') : QString()) +
            GOperand(parts[1]);
    return s;
  }
  if (const auto m = ComparisonOp().match(op); m.hasMatch()) {
    s.op = role(m.captured(2));
    // The role is left out, so "LOAD>= D0000 H0005" and "AND>= D0000 H0005" share the variable ">=
    // D0 #5". Two different comparisons of the same operands are independent variables, so the
    // judge also tries combinations that real register values could not produce.
    s.key = m.captured(1) + m.captured(3) + QLatin1Char(' ') + GOperands(parts);
    return s;
  }
  s.op = GStep::kOut;
  s.inputs = GInputsOf(op);
  s.key = op + QLatin1Char(' ') + GOperands(parts);
  return s;
}

using Words = std::vector<std::uint64_t>;

// The values of the variables for the assignments judged, 64 a word: every
// assignment of up to kFullVariables variables, else a fixed sample.
class Assignments {
 public:
  // Fourteen variables make 16384 assignments, that is 256 words for each value; one more variable
  // would double that, so beyond this limit the fixed sample takes over.
  static constexpr int kFullVariables = 14;
  // 64 words of 64 bits: 4096 sampled assignments. Agreement on a sample does not prove two lists
  // equal, while a difference found there is a real one.
  static constexpr std::size_t kSampleWords = 64;

  explicit Assignments(int variables) : m_variables(variables) {
    if (variables <= kFullVariables) {
      const std::uint64_t total = std::uint64_t{1} << variables;
      // Below six variables the assignments do not fill a word, hence the minimum of one. Three
      // variables give 8 assignments, one word and the mask 0xFF in m_last; from six variables on
      // the total is a multiple of 64 and the last word counts in full.
      m_words = static_cast<std::size_t>(std::max<std::uint64_t>(total / 64, 1));
      m_last = total >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << total) - 1;
    } else {
      m_words = kSampleWords;
      m_last = ~std::uint64_t{0};
    }
  }
  std::size_t words() const { return m_words; }
  // Bit b of word w stands for assignment 64 * w + b, and a variable's value there is the matching
  // bit of that number. Each variable gets the same words on every call, which lets two runs be
  // compared word by word.
  Words Of(int variable) const {
    Words out(m_words);
    static constexpr std::uint64_t kPattern[6] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL, 0xF0F0F0F0F0F0F0F0ULL,
                                                  0xFF00FF00FF00FF00ULL, 0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};
    for (std::size_t w = 0; w < m_words; ++w) {
      if (m_variables > kFullVariables) {
        // splitmix64 of (variable, word): a fixed sample.
        std::uint64_t z = (static_cast<std::uint64_t>(variable) << 32) + w + 0x9E3779B97F4A7C15ULL;
        // The mixing depends on nothing but the variable and the word, so both sides of a
        // comparison see the same inputs and a failure can be repeated.
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        out[w] = z ^ (z >> 31);
      } else if (variable < 6) {
        // Variables 0 to 5 change within a word: variable 0 alternates with every bit, variable 1
        // with every two, variable 5 with every 32. The same pattern serves every word.
        out[w] = kPattern[variable];
      } else {
        // From variable 6 on the value is constant within a word and follows bit (variable - 6) of
        // the word's number: variable 7 is on in words 2 and 3, off in words 0 and 1.
        out[w] = ((w >> (variable - 6)) & 1U) != 0 ? ~std::uint64_t{0} : 0;
      }
    }
    return out;
  }
  // Whether two values agree on every assignment judged.
  bool Same(const Words& a, const Words& b) const {
    // Only the last word may be partly used. Its bits outside m_last are no assignments to be
    // judged, so they are masked off before the values are compared.
    for (std::size_t w = 0; w < m_words; ++w) {
      const std::uint64_t mask = w + 1 == m_words ? m_last : ~std::uint64_t{0};
      if (((a[w] ^ b[w]) & mask) != 0) return false;
    }
    return true;
  }

 private:
  int m_variables;
  std::size_t m_words = 1;
  std::uint64_t m_last = ~std::uint64_t{0};
};

// The left value is taken as a copy and changed in place, so the caller's value stays as it was.
// Both sides must have the same number of words, which holds when they come from one Assignments.
Words And(Words a, const Words& b) {
  for (std::size_t w = 0; w < a.size(); ++w) a[w] &= b[w];
  return a;
}
Words Or(Words a, const Words& b) {
  for (std::size_t w = 0; w < a.size(); ++w) a[w] |= b[w];
  return a;
}
Words Not(Words a) {
  for (std::uint64_t& w : a) w = ~w;
  return a;
}

// The outputs a list or a drawing writes, in order: the output's key (with
// "#i" for input i of a box of several inputs) and its value.
using Written = std::vector<std::pair<QString, Words>>;

// The variables of a judgement, numbered as first met.
struct Variables {
  std::map<QString, int> index;
  int Of(const QString& key) {
    // emplace leaves a known key alone and returns its old number. The size before the insertion
    // is the next free number: X1, M0, X1 give 0, 1, 0.
    const auto [it, fresh] = index.emplace(key, static_cast<int>(index.size()));
    return it->second;
  }
};

// Whatever is to be compared must be parsed with the same vars, or one device would get two
// unrelated numbers. All parsing has to be done before Assignments is built, since that needs the
// final count of variables.
std::vector<GStep> ParseList(const QStringList& list, Variables& vars) {
  std::vector<GStep> steps;
  for (const QString& line : list) {
    GStep s = ParseStep(line);
    if (s.op == GStep::kLoad || s.op == GStep::kAnd || s.op == GStep::kOr) s.var = vars.Of(s.key);
    steps.push_back(s);
  }
  return steps;
}

// Runs the list; false with `error` set when a stack runs dry. An output
// takes the top of the stack (a box of several inputs as many blocks);
// blocks under them belong to rungs before.
bool RunSteps(const std::vector<GStep>& steps, const Assignments& as, Written& out, QString& error) {
  std::vector<Words> values;
  // Fills the values up to the variable asked for, so each is computed once per run however many
  // contacts read it.
  const auto value = [&](const GStep& s) {
    while (static_cast<int>(values.size()) <= s.var) values.push_back(as.Of(static_cast<int>(values.size())));
    return s.negated ? Not(values[static_cast<std::size_t>(s.var)]) : values[static_cast<std::size_t>(s.var)];
  };
  // The stack holds the blocks not yet joined; memory holds the branch points set by MPUSH. They
  // are separate, so ANDL and ORL cannot consume a branch point.
  std::vector<Words> stack;
  std::vector<Words> memory;
  const auto fail = [&](const char* why, const GStep& s) {
    error = QStringLiteral("%1 at '%2'").arg(QLatin1String(why), s.line);
    return false;
  };
  for (const GStep& s : steps) {
    switch (s.op) {
      case GStep::kNone: break;
      case GStep::kLoad: stack.push_back(value(s)); break;
      case GStep::kAnd:
      case GStep::kOr:
        if (stack.empty()) return fail("nothing loaded", s);
        stack.back() = s.op == GStep::kAnd ? And(stack.back(), value(s)) : Or(stack.back(), value(s));
        break;
      case GStep::kAndBlocks:
      case GStep::kOrBlocks: {
        // The upper block is taken off and joined into the one beneath, so a join shortens the
        // stack by one. With a single block there would be nothing to join it to.
        if (stack.size() < 2) return fail("fewer than two blocks", s);
        Words b = std::move(stack.back());
        stack.pop_back();
        stack.back() = s.op == GStep::kAndBlocks ? And(stack.back(), b) : Or(stack.back(), b);
        break;
      }
      case GStep::kNot:
        if (stack.empty()) return fail("nothing loaded", s);
        stack.back() = Not(stack.back());
        break;
      case GStep::kPush:
        if (stack.empty()) return fail("nothing to push", s);
        // Copies the top and leaves it in place: the conditions of the first branch go on from it
        // without another load.
        memory.push_back(stack.back());
        break;
      case GStep::kRead:
      case GStep::kPop:
        if (stack.empty() || memory.empty()) return fail("nothing pushed", s);
        // Replaces the top and does not push: what the previous branch made of the value is
        // dropped, and the stack keeps its depth. MLOAD keeps the branch point for the next
        // branch, while MPOP gives it up.
        stack.back() = memory.back();
        if (s.op == GStep::kPop) memory.pop_back();
        break;
      case GStep::kOut: {
        const auto k = static_cast<std::size_t>(s.inputs);
        if (stack.size() < k) return fail("too few blocks for the output", s);
        if (k == 1) {
          // The value stays on the stack, so a following output can be stacked on it or continued
          // from it: LOAD X1, OUT Y0, AND X2, OUT Y1 writes X1 to Y0 and X1 AND X2 to Y1.
          out.emplace_back(s.key, stack.back());
          break;
        }
        // The inputs are numbered in the order their blocks were loaded. For a CTU on a stack of
        // two, the lower block is input #0 and the top is #1.
        for (std::size_t i = 0; i < k; ++i)
          out.emplace_back(s.key + QStringLiteral("#%1").arg(i), stack[stack.size() - k + i]);
        // The counter's inputs are taken: its rung ends with it.
        stack.resize(stack.size() - k);
        break;
      }
    }
  }
  // Each MPUSH needs its MPOP before the list ends. Blocks remaining on the value stack are no
  // error, because an output of one input leaves its block there.
  if (!memory.empty()) {
    error = QStringLiteral("branches left open");
    return false;
  }
  return true;
}

QString GDescribe(const Written& written, std::size_t i) {
  return i < written.size() ? written[i].first : QStringLiteral("(nothing)");
}

// The first difference of two runs.
QString GCompare(const Written& a, const Written& b, const Assignments& as, const QString& nameA,
                const QString& nameB) {
  // Runs over the longer of the two, so a missing or surplus output is reported too. Outputs are
  // matched by position: the same outputs written in another order count as a difference.
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Keys are compared before values, as comparing the values of two different outputs would say
    // nothing.
    if (i >= a.size() || i >= b.size() || a[i].first != b[i].first)
      return QStringLiteral("output %1: %2 writes %3, %4 writes %5")
          .arg(i)
          .arg(nameA, GDescribe(a, i), nameB, GDescribe(b, i));
    if (!as.Same(a[i].second, b[i].second))
      return QStringLiteral("output %1 (%2) computes something else").arg(i).arg(a[i].first);
  }
  return {};
}

// ---- the drawing read over the grammar ----

bool GIsLink(int code) { return code == kLadderVHLine || code == kLadderHLine || code == kLadderVLine; }

// The names are those of the list's instructions, so that a drawn coil and a listed one get equal
// keys. Read also uses the empty result as its test that a cell is no coil.
QString CoilOp(int code) {
  switch (code) {
    case kLadderCoil: return QStringLiteral("OUT");
    case kLadderCoilP: return QStringLiteral("OUTP");
    case kLadderCoilF: return QStringLiteral("OUTF");
    case kLadderSet: return QStringLiteral("SET");
    case kLadderReset: return QStringLiteral("RST");
    default: return {};
  }
}

QString DeviceKey(CDiagramEntity* cell) { return GOperand(CellDevice(cell)); }

// The drawing as a network: wires join nodes, contacts and NOTs lead from
// the node on their left to the node on their right, a comparison contact
// across its box; outputs hang from the nodes left of their inputs. A NOT
// inverts what its branch passes up to it (as DrawnCircuit reads it).
class GrammarCircuit : flow::FlowGraph {
 public:
  GrammarCircuit(const CVRKLadderCmtManager& grid, int first, int last, Variables& vars) { Read(grid, first, last, vars); }

  const QString& Error() const { return error; }

  Written Flow(const Assignments& as) const {
    std::vector<Words> values;
    // Contacts refer to values by variable number, so the table is filled without gaps up to the
    // highest one an edge reads. NOT edges carry -1 and add nothing.
    for (const Edge& e : edges) {
      while (e.input >= 0 && static_cast<int>(values.size()) <= e.input)
        values.push_back(as.Of(static_cast<int>(values.size())));
    }
    // One slot for each node, as PowerFrom fills in results by their source. The table is not
    // resized afterwards, which keeps the reference taken from it below valid.
    std::vector<std::vector<Words>> memo(order.size());
    const std::vector<Words>& power = PowerFrom(rail, as, values, memo);
    Written written;
    for (const auto& [key, node] : m_outputs) written.emplace_back(key, power[static_cast<std::size_t>(node)]);
    return written;
  }

 private:
  void Read(const CVRKLadderCmtManager& grid, int first, int last, Variables& vars);
  const std::vector<Words>& PowerFrom(int source, const Assignments& as, const std::vector<Words>& values,
                                      std::vector<std::vector<Words>>& memo) const;

  // Filled at the end of Read in the order top line, column, input. GCompare matches by position,
  // so this order has to be the one in which a list writes its outputs.
  std::vector<std::pair<QString, int>> m_outputs;
};

void GrammarCircuit::Read(const CVRKLadderCmtManager& grid, int first, int last, Variables& vars) {
  const int columns = grid.GetColumnCount();
  const int lines = last - first + 1;
  if (first < 0 || lines < 1) {
    error = QStringLiteral("no lines");
    return;
  }
  // Node 0 is the left rail, shared by all lines; every other node is the point to the right of a
  // cell. With first = 3 and 10 columns, the cell at 4,2 has node 1 + 10 + 2 = 13 on its right and
  // node 12 on its left.
  const auto node = [&](int l, int c) { return c < 0 ? 0 : 1 + (l - first) * columns + c; };
  const int all = 1 + lines * columns;
  flow::WiredNodes wires(all);
  struct Piece {
    int a;
    int b;
    int var;
    bool negated;
  };
  // Collected with raw grid nodes and turned into edges only after the scan, because a link
  // further on may still join two nodes already used here.
  std::vector<Piece> pieces;
  // The outputs by their places (line, column, input), as a list writes
  // them top down: the key and the node left of the input.
  std::map<std::tuple<int, int, int>, std::pair<QString, int>> outputs;
  // The boxes of outputs: their keys and places, and their inputs by line.
  std::map<const CDiagramEntity*, std::map<int, int>> boxInputs;
  std::map<const CDiagramEntity*, std::tuple<QString, int, int>> boxKeys;
  for (int l = first; l <= last; ++l) {
    for (int c = 0; c < columns; ++c) {
      CDiagramEntity* cell = grid.GetEntity(l, c);
      if (cell == nullptr) continue;
      // Done ahead of the look at the cell's code, so a contact can carry a vertical wire as well
      // as a link can. On the first line the flag is passed over, as the line above does not
      // belong to the rung.
      if (cell->GetVLadderFlag() == 1 && l > first) wires.Join(node(l, c), node(l - 1, c));
      const int code = cell->GetLadderCode();
      const QString where = QStringLiteral(" at %1,%2").arg(l).arg(c);
      if (GIsLink(code)) {
        // A link with only a vertical part must not join left and right, or it would feed its own
        // line from the cell before it.
        if (cell->GetHLadderFlag() == 1) wires.Join(node(l, c - 1), node(l, c));
      } else if (code == kLadderOpen || code == kLadderNotOpen || code == kLadderUpPulse ||
                 code == kLadderDownPulse) {
        // The prefixes have to be those ParseStep puts into its keys; otherwise an edge contact in
        // the drawing and in the list would be two variables.
        const QString prefix = code == kLadderUpPulse     ? QStringLiteral("P ")
                               : code == kLadderDownPulse ? QStringLiteral("F ")
                                                          : QString();
        pieces.push_back({node(l, c - 1), node(l, c), vars.Of(prefix + DeviceKey(cell)), code == kLadderNotOpen});
      } else if (code == kLadderReverse) {
        // A NOT reads no device, so its variable stays -1.
        pieces.push_back({node(l, c - 1), node(l, c), -1, false});
      } else if (!CoilOp(code).isEmpty()) {
        outputs[{l, c, 0}] = {CoilOp(code) + QLatin1Char(' ') + DeviceKey(cell), node(l, c - 1)};
      } else if (code == kLadderAppCmdInput) {
        // A comparison contact: one line, from its first column to its last.
        if (cell->GetColOffsetNo() != 0) continue;
        const GStep s = ParseStep(cell->GetCmdString());
        if (s.op != GStep::kLoad && s.op != GStep::kAnd && s.op != GStep::kOr) {
          error = QStringLiteral("an input box '%1'").arg(cell->GetCmdString()) + where;
          return;
        }
        // The contact spans its whole box: three columns starting at column 4 lead from the node
        // right of column 3 to the node right of column 6. A column count below one is taken as
        // one.
        const int end = c + std::max(cell->GetColCnt(), 1) - 1;
        pieces.push_back({node(l, c - 1), node(l, end), vars.Of(s.key), false});
      } else if (code == kLadderAppCmd && cell->GetStartPosFlag() == 2) {
        // A box of outputs: an input on every line where its first column
        // takes one.
        if (cell->GetColOffsetNo() != 0 || cell->GetInputFlag() == 0) continue;
        // The box's first cell serves as its identity: inputs found on different lines are
        // gathered under the same pointer.
        const CDiagramEntity* top = grid.GetEntity(l - cell->GetLineOffsetNo(), c);
        if (top == nullptr) {
          error = QStringLiteral("a box without its first cell") + where;
          return;
        }
        // The place is that of the box's first line, not of the line being read, so the box sorts
        // among the outputs by its top even when its first input sits lower.
        if (boxKeys.count(top) == 0) boxKeys[top] = {ParseStep(top->GetCmdString()).key, l - cell->GetLineOffsetNo(), c};
        // Keyed by the line within the box, so that the inputs come out top down when they are
        // numbered.
        boxInputs[top][cell->GetLineOffsetNo()] = node(l, c - 1);
      } else if (code == kLadderAppCmd || code == kLadderAppCmdLabel || code == kLadderUserFunction) {
        error = QStringLiteral("a box the judge does not read") + where;
        return;
      } else {
        // A cell this reading does not know ends it with an error; passing over it could make a
        // drawing look equal to a list that it does not match.
        error = QStringLiteral("a cell of code %1").arg(code) + where;
        return;
      }
    }
  }
  for (const auto& [top, inputs] : boxInputs) {
    const auto& [key, line, column] = boxKeys[top];
    int i = 0;
    for (const auto& [row, at] : inputs) {
      outputs[{line, column, i}] = {inputs.size() == 1 ? key : key + QStringLiteral("#%1").arg(i), at};
      ++i;
    }
  }
  rail = wires.Number(0);
  for (const Piece& p : pieces) {
    Edge e;
    e.from = wires.Number(p.a);
    e.to = wires.Number(p.b);
    e.input = p.var;
    e.negated = p.negated;
    // Both ends lie on one wired node. For a contact the power is already on both sides, so its
    // edge can be left out; a NOT would have to invert the very node it feeds, which has no
    // answer.
    if (e.from == e.to) {
      if (e.IsNot()) {
        error = QStringLiteral("a NOT shorted by a wire");
        return;
      }
      continue;  // a contact shorted by a wire changes nothing
    }
    edges.push_back(e);
  }
  for (const auto& [place, output] : outputs) m_outputs.emplace_back(output.first, wires.Number(output.second));
  // Needs all edges in place. The branch starts are looked for only when no error is set, as they
  // build on a usable order of the nodes.
  Order(wires.count);
  if (error.isEmpty()) FindBranchStarts(wires.count);
}

// Computes the power at every node when only `source` is fed, for all assignments at once. Nodes
// are taken in their order, so the power on the left of an edge is known before it is needed. A
// NOT may call this again for the start of its branch, and the memo keeps each source from being
// computed twice.
const std::vector<Words>& GrammarCircuit::PowerFrom(int source, const Assignments& as, const std::vector<Words>& values,
                                                    std::vector<std::vector<Words>>& memo) const {
  std::vector<Words>& done = memo[static_cast<std::size_t>(source)];
  if (!done.empty()) return done;
  const Words none(as.words(), 0);
  std::vector<Words> power(order.size(), none);
  power[static_cast<std::size_t>(source)] = Words(as.words(), ~std::uint64_t{0});
  // Begins right after the source: nodes earlier in the order keep no power, since nothing leads
  // back to them.
  for (std::size_t k = static_cast<std::size_t>(rank[static_cast<std::size_t>(source)]) + 1; k < order.size(); ++k) {
    const int n = order[k];
    Words on = none;
    for (const int i : into[static_cast<std::size_t>(n)]) {
      const Edge& e = edges[static_cast<std::size_t>(i)];
      if (!e.IsNot()) {
        const Words& v = values[static_cast<std::size_t>(e.input)];
        const Words& p = power[static_cast<std::size_t>(e.from)];
        // Parallel edges into a node are joined with OR, and the contact's own value is joined
        // with the power before it with AND.
        for (std::size_t w = 0; w < on.size(); ++w) on[w] |= p[w] & (e.negated ? ~v[w] : v[w]);
      } else {
        // What the branch passes up to the NOT, with the branch's start fed
        // (a start before the source is never fed from it).
        const Words& fed = power[static_cast<std::size_t>(e.start)];
        // Without power at its start the NOT gives none either, so the result is the same. The
        // test also bounds the recursion: a start other than the source that has power lies after
        // it in the order, so each call moves on.
        if (std::all_of(fed.begin(), fed.end(), [](std::uint64_t w) { return w == 0; })) continue;
        // When the branch starts at the source, the row being computed already holds the answer.
        // Asking PowerFrom for it would not end, since the memo for this source is written only
        // after the loop.
        const Words passes = e.start == source ? power[static_cast<std::size_t>(e.from)]
                                               : PowerFrom(e.start, as, values, memo)[static_cast<std::size_t>(e.from)];
        // The NOT gives power where its branch is fed and the part before it does not pass. For X1
        // followed by NOT at the rail, X1 off gives power and X1 on gives none; with an unfed
        // start both give none.
        for (std::size_t w = 0; w < on.size(); ++w) on[w] |= fed[w] & ~passes[w];
      }
    }
    power[static_cast<std::size_t>(n)] = std::move(on);
  }
  memo[static_cast<std::size_t>(source)] = std::move(power);
  return memo[static_cast<std::size_t>(source)];
}

// ---- the generator ----

using flow::Expr;

// The number is decimal and padded to four digits: ("Y", 40) gives Y0040.
QString Four(const char* letter, int n) { return QString::fromLatin1(letter) + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// A contact of every kind, or a comparison contact.
Expr GrammarLeaf(const Pick& pick, const GrammarShape& shape) {
  Expr e;
  if (shape.comparisons && pick(5) == 0) {
    static const char* const kComparisons[] = {">= D0000 H0005", "= D0000 D0002", "<> D0001 H000A",
                                               "< D0003 D0001", "> D0004 D0006", "<= D0002 H0100"};
    e.kind = Expr::kCompare;
    const int k = pick(6);
    e.device = QString::fromLatin1(kComparisons[k]);
    // Only the entry "> D0004 D0006" is marked wide, so the double-word form is generated for that
    // one alone.
    e.wide = k == 4;
    return e;
  }
  const QStringList& devices = RungInputDevices();
  e.device = devices[pick(static_cast<int>(devices.size()))];
  // Out of twelve kinds, 0 to 2 are closed contacts, 3 and 4 rising and falling edges, the rest
  // open contacts. With pulses off, 3 and 4 become open contacts too. A contact is never both
  // negated and an edge.
  const int kind = pick(12);
  e.negated = kind < 3;
  if (shape.pulses && (kind == 3 || kind == 4)) e.edge = kind == 3 ? QStringLiteral("P") : QStringLiteral("F");
  return e;
}

// A condition of about `contacts` contacts at most `maxWidth` columns wide:
// a long one is a series of random pieces.
Expr GCondition(const Pick& pick, const GrammarShape& shape, int contacts, int maxWidth) {
  const flow::ExprLeaf leaf = [&pick, &shape] { return GrammarLeaf(pick, shape); };
  Expr e;
  const int depth = contacts > 16 ? 6 : contacts > 8 ? 5 : 4;
  for (int tries = 0;; ++tries) {
    int budget = std::max(contacts, 1);
    e = flow::RandomExpr(pick, 0, depth, budget, leaf);
    // Goes on until the contacts are used up or the series has reached its width. The last piece
    // may overshoot maxWidth, which is why the width is measured again below.
    while (budget > 0 && flow::Measure(e).w < maxWidth) {
      Expr more = flow::RandomExpr(pick, 1, depth, budget, leaf);
      Expr s;
      s.kind = Expr::kSeries;
      // An existing series is extended, and a new piece that is a series itself is spliced in part
      // by part, so no series becomes a direct part of another here.
      if (e.kind == Expr::kSeries) {
        s = std::move(e);
      } else {
        s.parts.push_back(std::move(e));
      }
      if (more.kind == Expr::kSeries) {
        for (Expr& p : more.parts) s.parts.push_back(std::move(p));
      } else {
        s.parts.push_back(std::move(more));
      }
      e = std::move(s);
    }
    if (shape.nots) {
      // NOTs come in after the contacts and take columns of their own, so the width can only be
      // judged after this step.
      flow::AddNots(e, pick);
      if (e.kind != Expr::kSeries && pick(6) == 0) e = flow::ThenNot(std::move(e));
    }
    if (flow::Measure(e).w <= maxWidth || tries > 12) break;
  }
  // After fourteen attempts that were all too wide, a single contact is used. The result thus
  // keeps to maxWidth whatever pick returns, as long as maxWidth is at least one.
  if (flow::Measure(e).w > maxWidth) {
    e = Expr{};
    e.device = RungInputDevices().front();
  }
  return e;
}

// The outputs a rung may end in, numbered so that no two are alike.
struct GOutputs {
  // Counted up by EmitCounter too. The addresses are derived from it, so each output gets devices
  // of its own and a difference can be told from the key.
  int next = 0;
  // One output of one input and its width.
  std::pair<QString, int> One(const Pick& pick, const GrammarShape& shape) {
    const int n = next++;
    // Without boxes only 0 to 4 can come up, which keeps the cases from 5 on out of reach. Kinds 3
    // and 4, and 2 when pulses are off, end in a plain OUT.
    const int kind = shape.boxes ? pick(12) : pick(5);
    switch (kind) {
      case 0: return {QStringLiteral("SET ") + Four("M", 100 + n), 1};
      case 1: return {QStringLiteral("RST ") + Four("M", 100 + n), 1};
      case 2:
        if (shape.pulses) return {QStringLiteral("OUTP ") + Four("Y", 40 + n), 1};
        break;
      // The second value is the width in columns, one for the instruction and one for each
      // operand. Both operands come from one range, so it steps by two: n = 3 takes D0106 and
      // D0107, n = 4 takes D0108 and D0109.
      case 5: return {QStringLiteral("MOV %1 %2").arg(Four("D", 100 + 2 * n), Four("D", 101 + 2 * n)), 3};
      case 6: return {QStringLiteral("TON %1 H0064").arg(Four("T", n)), 3};
      case 7: return {QStringLiteral("ADD %1 %2 %3").arg(Four("D", 200 + n), Four("D", 300 + n), Four("D", 400 + n)), 4};
      case 8: return {QStringLiteral("INC ") + Four("D", 500 + n), 2};
      case 9: return {QStringLiteral("DMOV %1 %2").arg(Four("D", 600 + 2 * n), Four("D", 700 + 2 * n)), 3};
      case 10: return {QStringLiteral("TOFF %1 H0032").arg(Four("T", 50 + n)), 3};
      case 11:
        return {QStringLiteral("ADDL %1 %2 %3 %4")
                    .arg(Four("D", 800 + n), Four("D", 810 + n), Four("D", 820 + n), Four("D", 830 + n)),
                5};
      default: break;
    }
    return {QStringLiteral("OUT ") + Four("Y", n), 1};
  }
};

constexpr int kWidestOutput = 5;

// A branch's own conditions: a few contacts, perhaps a joined group.
Expr OwnSeries(const Pick& pick, const GrammarShape& shape, int maxWidth) {
  GrammarShape own = shape;
  // One to four contacts. The width is raised to at least one, since GCondition cannot return less
  // than a contact.
  return GCondition(pick, own, 1 + pick(4), std::max(maxWidth, 1));
}

// What follows a condition: outputs, stacked or continued, or branches
// behind MPUSH, MLOAD and MPOP, each with conditions of its own and perhaps
// branches of its own. `room` is the width left for own conditions.
void EmitOutputs(const Pick& pick, const GrammarShape& shape, GOutputs& outputs, int room, int level,
                 QStringList& out) {
  // Branching is an even chance at the top and one in three below. Levels 0 to 2 may branch, so at
  // most three branch points are open inside one another.
  const bool branches = shape.stacks && level < 3 && pick(level == 0 ? 2 : 3) == 0;
  if (!branches) {
    const auto [first, width] = outputs.One(pick, shape);
    out << first;
    (void)width;
    // Stacked under it, or continued after it.
    const int more = pick(4) == 0 ? 1 + pick(2) : 0;
    for (int i = 0; i < more; ++i) {
      // With a condition in between, the next output continues from the first one; without it, it
      // is stacked and gets the same value. No room means stacking only.
      if (pick(2) == 0 && room >= 1) flow::EmitTail(OwnSeries(pick, shape, std::min(room, 4)), pick, out);
      out << outputs.One(pick, shape).first;
    }
    return;
  }
  // Two or three branches. Since n is at least two, the first writes MPUSH and the last MPOP,
  // which closes every branch point opened here, as RunSteps demands.
  const int n = 2 + pick(2);
  for (int k = 0; k < n; ++k) {
    out << (k == 0 ? QStringLiteral("MPUSH") : k + 1 == n ? QStringLiteral("MPOP") : QStringLiteral("MLOAD"));
    // Each branch starts again from the full room, because all of them leave from the same point
    // of the drawing.
    int left = room;
    // A branch of its own, unless it is the last output behind its point.
    if (room >= 1 && pick(3) != 0) {
      const Expr own = OwnSeries(pick, shape, std::min(room, 8));
      // A NOT may not open a branch: it would invert what comes before.
      flow::EmitTail(own, pick, out);
      // Branches nested in this one begin after its own conditions, so only the remaining columns
      // are passed down.
      left -= flow::Measure(own).w;
      EmitOutputs(pick, shape, outputs, left, level + 1, out);
    } else {
      const auto [output, width] = outputs.One(pick, shape);
      out << output;
      (void)width;
    }
  }
}

// The counters: their inputs as blocks of their own, then the box.
void EmitCounter(const Pick& pick, const GrammarShape& shape, GOutputs& outputs, QStringList& out) {
  // Entry 3 is the counter of three inputs, which the next lines rely on; the counts must stay in
  // step with GInputsOf.
  static const char* const kCounters[] = {"CTU", "CTD", "CTR", "CTUD"};
  const int k = pick(4);
  const int inputs = k == 3 ? 3 : 2;
  const int contacts = std::max(shape.contacts / inputs, 1);
  for (int i = 0; i < inputs; ++i) {
    // Each input has a condition of its own, between one contact and its share of the shape's
    // contacts. Three columns are kept free for the box: the instruction, its counter and its
    // value.
    const Expr e = GCondition(pick, shape, 1 + pick(contacts), shape.columns - 3);
    // Every condition is written as a block and none is joined to the one before, so RunSteps
    // finds exactly as many blocks as the counter has inputs.
    flow::EmitBlock(e, pick, out);
  }
  const int n = outputs.next++;
  // The value runs from 1 to 200 and is written in hexadecimal with four digits. The digits come
  // out in lower case, hence toUpper: 200 gives H00C8.
  out << QStringLiteral("%1 %2 H%3")
             .arg(QString::fromLatin1(kCounters[k]), Four("C", n))
             .arg(1 + pick(200), 4, 16, QLatin1Char('0'))
             .toUpper();
}

}  // namespace

QString GrammarKey(const QString& instruction) { return ParseStep(instruction).key; }

QStringList MakeRandomGrammarList(const Pick& pick, const GrammarShape& shape) {
  QStringList out;
  GOutputs outputs;
  // One rung in six when counters are allowed. It ends with the counter, which takes its blocks
  // off the stack and leaves nothing for further outputs.
  if (shape.counters && pick(6) == 0) {
    EmitCounter(pick, shape, outputs, out);
    return out;
  }
  // Room for the branches' own conditions and the widest output.
  const int ownRoom = shape.stacks ? std::min(8, shape.columns / 4) : 4;
  // The default shape has 40 columns and keeps 8 for the branches, so the condition may take 40 -
  // 1 - 5 - 8 = 26. Narrow grids still give it three.
  const int conditionWidth = std::max(shape.columns - 1 - kWidestOutput - ownRoom, 3);
  const Expr condition = GCondition(pick, shape, shape.contacts, conditionWidth);
  flow::EmitBlock(condition, pick, out);
  // What the condition did not use goes to the branches: a condition of 20 columns in a grid of 40
  // leaves 14. The room may come out as zero or less in a narrow grid; EmitOutputs then adds no
  // conditions.
  EmitOutputs(pick, shape, outputs, shape.columns - 1 - kWidestOutput - flow::Measure(condition).w, 0, out);
  return out;
}

ListChange ChangeRandomInstruction(const QStringList& list, const Pick& pick) {
  ListChange change;
  if (list.isEmpty()) return change;
  const QStringList devices = RungInputDevices();
  // A try fails when the row picked cannot be changed or the change makes no difference. After 40
  // failures the empty change is returned, so callers have to check its list.
  for (int tries = 0; tries < 40; ++tries) {
    const int row = pick(static_cast<int>(list.size()));
    const QString line = list[row];
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString op = parts.value(0);
    QStringList changed = list;
    int at = row;
    int from = -1;
    QString what;
    if (const auto m = ContactOp().match(op); m.hasMatch() && parts.size() == 2) {
      if (pick(2) == 0) {
        QString device = devices[pick(static_cast<int>(devices.size()))];
        changed[row] = op + QLatin1Char(' ') + device;
        what = QStringLiteral("another device");
      } else if (m.captured(1) != QLatin1String("LOAD") && pick(2) == 0) {
        // The suffix is kept, so "ANDN X0001" turns into "ORN X0001". LOAD is left out because it
        // starts a block and has no counterpart.
        changed[row] = (m.captured(1) == QLatin1String("AND") ? QStringLiteral("OR") : QStringLiteral("AND")) +
                       m.captured(2) + QLatin1Char(' ') + parts[1];
        what = QStringLiteral("AND and OR turned");
      } else {
        // Takes an N away or puts one in the suffix's place, so "LOADP X0001" becomes "LOADN
        // X0001", a closed contact and no longer an edge.
        changed[row] = m.captured(1) + (m.captured(2) == QLatin1String("N") ? QString() : QStringLiteral("N")) +
                       QLatin1Char(' ') + parts[1];
        what = QStringLiteral("a contact negated");
      }
    } else if (op == QLatin1String("ANDL") || op == QLatin1String("ORL")) {
      changed[row] = op == QLatin1String("ANDL") ? QStringLiteral("ORL") : QStringLiteral("ANDL");
      what = QStringLiteral("a join turned");
    } else if (op == QLatin1String("MPUSH") || op == QLatin1String("MLOAD") || op == QLatin1String("MPOP")) {
      static const char* const kStack[] = {"MPUSH", "MLOAD", "MPOP", "NOP"};
      if (pick(3) == 0) {
        // Moved to another row.
        const int to = pick(static_cast<int>(list.size()));
        if (to == row) continue;
        // `to` is the row the instruction has after the move, so it is reported as the changed row
        // and the old one as `from`.
        changed.move(row, to);
        at = to;
        from = row;
        what = QStringLiteral("%1 moved").arg(op);
      } else {
        // The pick may hit the same instruction again; the comparison with the old list below then
        // rejects the try.
        changed[row] = QString::fromLatin1(kStack[pick(4)]);
        what = QStringLiteral("%1 turned into %2").arg(op, changed[row]);
      }
    } else if (op == QLatin1String("OUT") || op == QLatin1String("SET") || op == QLatin1String("RST")) {
      // The new device has the other letter, so it differs from the old one whatever its number
      // was.
      changed[row] = op + QLatin1Char(' ') + (parts.value(1).startsWith(QLatin1Char('Y')) ? QStringLiteral("M0007") : QStringLiteral("Y0007"));
      what = QStringLiteral("another output device");
    } else if (op == QLatin1String("NOT")) {
      changed[row] = QStringLiteral("NOP");
      what = QStringLiteral("NOT turned into NOP");
    } else {
      // Comparisons, pulse coils, boxes and counters are left as they are, and another row is
      // picked.
      continue;
    }
    // Only a change that shows in the result counts. One that makes the list fail to run counts
    // too, since the error text is not empty. The list passed in must run itself, or every altered
    // text would be accepted.
    if (changed == list || GrammarListsDiffer(list, changed).isEmpty()) continue;
    change.list = changed;
    change.row = at;
    change.from = from;
    change.what = what;
    return change;
  }
  return change;
}

QString GrammarListsDiffer(const QStringList& a, const QStringList& b) {
  Variables vars;
  const std::vector<GStep> one = ParseList(a, vars);
  const std::vector<GStep> other = ParseList(b, vars);
  // Built once both lists are parsed, so it covers the devices of either. A device read by one
  // list only still varies, and a difference caused by it is found.
  const Assignments as(static_cast<int>(vars.index.size()));
  Written first;
  Written second;
  QString error;
  if (!RunSteps(one, as, first, error)) return QStringLiteral("the first list: ") + error;
  if (!RunSteps(other, as, second, error)) return QStringLiteral("the second list: ") + error;
  return GCompare(first, second, as, QStringLiteral("the first list"), QStringLiteral("the second list"));
}

QString GrammarDrawingDiffers(const CVRKLadderCmtManager& grid, int first, int last, const QStringList& list) {
  Variables vars;
  const std::vector<GStep> steps = ParseList(list, vars);
  // Adds the drawing's contacts to the variables of the list, so that equal keys share a number;
  // the assignments may be built only after this.
  const GrammarCircuit circuit(grid, first, last, vars);
  // Must come before Flow, which relies on a network that was read to its end.
  if (!circuit.Error().isEmpty()) return QStringLiteral("the drawing: ") + circuit.Error();
  const Assignments as(static_cast<int>(vars.index.size()));
  Written listed;
  QString error;
  if (!RunSteps(steps, as, listed, error)) return QStringLiteral("the list: ") + error;
  return GCompare(circuit.Flow(as), listed, as, QStringLiteral("the drawing"), QStringLiteral("the list"));
}

}  // namespace kv::testing
