/*
 * Makes random ladder rungs, as drawings or as instruction lists, and judges whether a drawing and
 * a list pass power to the same coils. The generators build a series-parallel Expr, which Layout
 * and Render turn into lines of tokens and EmitBlock with its helpers into instructions. For
 * judging, DrawnCircuit reads grid cells into a graph whose nodes are joined by wires, and
 * ListProgram runs a list on a stack of booleans. ListDifference and ListsDiffer try each input
 * mask on both sides; bit i of a mask is device i of the device list, so both sides must be given
 * the same list.
 */
#include "ladder_editor/testing/rung_power_flow.h"

#include <QStringList>

#include <algorithm>
#include <deque>
#include <memory>
#include <numeric>
#include <set>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/rung_flow_parts.h"

namespace kv::testing {

namespace flow {

bool IsLeaf(const Expr& e) { return e.kind == Expr::kContact || e.kind == Expr::kCompare; }

Expr NotPiece() {
  Expr e;
  e.kind = Expr::kNot;
  return e;
}

// The depth counts parallel groups alone; a series hands it on unchanged. The budget is shared by
// the whole recursion and spent one per leaf, so a call that starts with a positive budget makes
// at most that many leaves.
Expr RandomExpr(const Pick& pick, int depth, int maxDepth, int& budget, const ExprLeaf& leaf) {
  if (depth >= maxDepth || budget <= 1 || pick(3) == 0) {
    --budget;
    return leaf();
  }
  Expr e;
  e.kind = pick(2) == 0 ? Expr::kSeries : Expr::kParallel;
  if (e.kind == Expr::kParallel && pick(4) == 0) e.extra = 1;
  const int n = 2 + pick(2);
  for (int i = 0; i < n && budget > 0; ++i) {
    Expr part = RandomExpr(pick, depth + (e.kind == Expr::kParallel ? 1 : 0), maxDepth, budget, leaf);
    // Series in series and parallel in parallel are one level.
    if (part.kind == e.kind) {
      // Splicing the parts in keeps a group's kind different from that of its parts, which the
      // code that adds NOTs and writes joins can then walk as one flat level.
      for (Expr& p : part.parts) e.parts.push_back(std::move(p));
    } else {
      e.parts.push_back(std::move(part));
    }
  }
  // The first part may use up the budget, say both leaves of a budget of 2. A group of one is then
  // replaced by its part, so that a series or parallel made here has two parts or more.
  if (e.parts.size() == 1) return std::move(e.parts.front());
  return e;
}

// A NOT can stand only in a series, so anything else is wrapped in one first. Behind a parallel
// group the NOT then inverts the joined result, not its last branch.
Expr ThenNot(Expr e) {
  if (e.kind != Expr::kSeries) {
    Expr s;
    s.kind = Expr::kSeries;
    s.parts.push_back(std::move(e));
    e = std::move(s);
  }
  e.parts.push_back(NotPiece());
  return e;
}

// The parts are visited before this level changes, so NOTs added here are not walked again.
void AddNots(Expr& e, const Pick& pick) {
  for (Expr& p : e.parts) AddNots(p, pick);
  if (e.kind == Expr::kSeries) {
    std::vector<Expr> parts;
    for (Expr& p : e.parts) {
      parts.push_back(std::move(p));
      if (pick(5) == 0) parts.push_back(NotPiece());
    }
    e.parts = std::move(parts);
  } else if (e.kind == Expr::kParallel) {
    // A branch that is a series had its chance of NOTs when it was visited itself; here bare
    // contacts get one.
    for (Expr& b : e.parts)
      if (b.kind != Expr::kSeries && pick(6) == 0) b = ThenNot(std::move(b));
  }
}

// A series adds widths and takes the greatest height; a parallel group does the reverse. A contact
// and a comparison measure 4 by 1 in series and 3 by 2 in parallel, before any extra width.
Size Measure(const Expr& e) {
  if (e.kind == Expr::kCompare) return {3, 1};
  if (e.kind == Expr::kContact || e.kind == Expr::kNot) return {1, 1};
  Size s;
  for (const Expr& p : e.parts) {
    const Size ps = Measure(p);
    if (e.kind == Expr::kSeries) {
      s.w += ps.w;
      s.h = std::max(s.h, ps.h);
    } else {
      s.w = std::max(s.w, ps.w);
      s.h += ps.h;
    }
  }
  if (e.kind == Expr::kParallel) s.w += e.extra;
  return s;
}

// A NOT has no parts and so counts as nothing, while a comparison counts as one.
int CountContacts(const Expr& e) {
  if (IsLeaf(e)) return 1;
  int n = 0;
  for (const Expr& p : e.parts) n += CountContacts(p);
  return n;
}

QString ContactText(const char* op, const Expr& e) {
  if (e.kind == Expr::kCompare) return (e.wide ? QStringLiteral("D") : QString()) + QString::fromLatin1(op) + e.device;
  // The N takes the place of the edge letter, so a contact with both set is written as negated.
  return QString::fromLatin1(op) + (e.negated ? QStringLiteral("N") : e.edge) + QLatin1Char(' ') + e.device;
}

namespace {

// Both ends are included, and an end beyond the last part is cut off.
bool HasNot(const std::vector<Expr>& parts, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i <= to && i < parts.size(); ++i)
    if (parts[i].kind == Expr::kNot) return true;
  return false;
}

}  // namespace

// A NOT acts on the block at the top of the stack, which holds the series so far, and so needs no
// join. A leaf may be written as AND or as LOAD with ANDL; both give the same result.
void EmitSeriesPiece(const Expr& p, const Pick& pick, QStringList& out) {
  if (p.kind == Expr::kNot) {
    out << QStringLiteral("NOT");
  } else if (IsLeaf(p) && pick(4) != 0) {
    out << ContactText("AND", p);
  } else {
    EmitBlock(p, pick, out);
    out << QStringLiteral("ANDL");
  }
}

// Adds exactly one block to the stack, whatever the shape of the expression. It descends through
// first parts until it meets a leaf to LOAD, so neither the expression nor the first piece of any
// group in it may be a NOT: that has no first part to descend into.
void EmitBlock(const Expr& e, const Pick& pick, QStringList& out) {
  if (IsLeaf(e)) {
    out << ContactText("LOAD", e);
    return;
  }
  EmitBlock(e.parts.front(), pick, out);
  const bool series = e.kind == Expr::kSeries;
  for (std::size_t i = 1; i < e.parts.size();) {
    // Now and then the following pieces are loaded first and joined at the
    // end; a NOT among them would invert only its own block.
    const std::size_t last = std::min(e.parts.size() - 1, i + 1 + static_cast<std::size_t>(pick(2)));
    // With last equal to i, only one piece is left and there is nothing to gather. In a parallel
    // group a NOT sits inside a branch and stays in that branch's block, so the check concerns
    // series alone.
    if (last > i && pick(5) == 0 && !(series && HasNot(e.parts, i, last))) {
      for (std::size_t k = i; k <= last; ++k) EmitBlock(e.parts[k], pick, out);
      // One join is written per gathered block, the final one tying the run to what stood before
      // it. With a on the stack and pieces b and c: LOAD b, LOAD c, ANDL makes b and c, and the
      // second ANDL joins that to a.
      for (std::size_t k = i; k <= last; ++k) out << (series ? QStringLiteral("ANDL") : QStringLiteral("ORL"));
      i = last + 1;
      continue;
    }
    const Expr& p = e.parts[i];
    if (series) {
      EmitSeriesPiece(p, pick, out);
    } else if (IsLeaf(p) && pick(4) != 0) {
      out << ContactText("OR", p);
    } else {
      EmitBlock(p, pick, out);
      out << QStringLiteral("ORL");
    }
    ++i;
  }
}

// A series is written piece by piece instead of as a block, so a NOT at its front inverts the
// power the rung has so far. Unlike EmitBlock, this therefore takes a branch beginning with a NOT.
void EmitTail(const Expr& own, const Pick& pick, QStringList& out) {
  if (own.kind == Expr::kSeries) {
    for (const Expr& p : own.parts) EmitSeriesPiece(p, pick, out);
  } else {
    EmitSeriesPiece(own, pick, out);
  }
}

}  // namespace flow

namespace {

using flow::AddNots;
using flow::CountContacts;
using flow::EmitBlock;
using flow::EmitSeriesPiece;
using flow::EmitTail;
using flow::Expr;
using flow::Measure;
using flow::NotPiece;
using flow::Size;
using flow::ThenNot;

// The cells of one line, both when a rung is rendered and when a grid is read; the generated
// drawings put their coils in the last, column 39.
constexpr int kColumns = 40;

// A contact of the rungs of the first generators.
Expr RandomContact(const Pick& pick) {
  Expr e;
  e.negated = pick(3) == 0;
  e.device = RungInputDevices()[pick(static_cast<int>(RungInputDevices().size()))];
  return e;
}

Expr RandomExpr(const Pick& pick, int depth, int maxDepth, int& budget) {
  return flow::RandomExpr(pick, depth, maxDepth, budget, [&pick] { return RandomContact(pick); });
}

// One cell as text: C a contact, N a negated one, ! a NOT, O a coil, - a wire, | a vertical link
// alone. The flag v marks a link up to the line above and is written as ^, so a linked contact of
// X0001 reads C:X0001^.
struct SheetToken {
  QString kind;
  QString name;
  bool v = false;
  QString Text() const {
    return kind + (name.isEmpty() ? QString() : QLatin1Char(':') + name) + (v ? QStringLiteral("^") : QString());
  }
};

// The drawing being laid out: tokens by line and column.
struct Sheet {
  std::map<std::pair<int, int>, SheetToken> cells;
  SheetToken* At(int line, int col) {
    const auto it = cells.find({line, col});
    return it == cells.end() ? nullptr : &it->second;
  }
  // Replaces the whole token, its upward link included, so a cell's content has to be put before
  // Up marks the link.
  void Put(int line, int col, SheetToken t) { cells[{line, col}] = std::move(t); }
  void Wire(int line, int from, int to) {
    for (int c = from; c <= to; ++c) Put(line, c, SheetToken{QStringLiteral("-"), {}, false});
  }
  // A vertical link at the right edge of (line, col) up to the line above.
  void Up(int line, int col) {
    if (col < 0) return;  // the left rail joins every line
    // A cell that already holds something keeps its kind and gains the link; only an empty one
    // becomes a bare vertical.
    if (SheetToken* t = At(line, col)) {
      t->v = true;
    } else {
      Put(line, col, SheetToken{QStringLiteral("|"), {}, true});
    }
  }
  // Whether a run of links at column col from line `from` down to `to`
  // passes only empty cells and cells already joined to the line above.
  bool FreeRun(int col, int from, int to) {
    // A run whose end lies before its start has no cells to cross and counts as free, as for a
    // branch directly below a one-line branch.
    for (int l = from; l <= to; ++l) {
      const SheetToken* t = At(l, col);
      if (t != nullptr && !t->v) return false;
    }
    return true;
  }
};

// A number in [lo, hi], often one of the ends.
int Between(const Pick& pick, int lo, int hi, int usual) {
  // Bounds that meet or cross give lo, so callers need not check them; clamp below also requires
  // lo not to exceed hi.
  if (hi <= lo) return lo;
  return pick(2) == 0 ? lo + pick(hi - lo + 1) : std::clamp(usual, lo, hi);
}

// Lays the expression out with its input at the left edge of (line, col)
// and its output at the right edge of (line, col + width - 1). A parallel
// group may be drawn wider than its widest branch; a shorter branch may
// stand anywhere in it, and may open from and close onto the wire of the
// branch above it anywhere that wire runs.
Size Layout(Sheet& sheet, const Expr& e, int line, int col, const Pick& pick) {
  if (e.kind == Expr::kContact) {
    sheet.Put(line, col, SheetToken{e.negated ? QStringLiteral("N") : QStringLiteral("C"), e.device, false});
    return {1, 1};
  }
  if (e.kind == Expr::kNot) {
    sheet.Put(line, col, SheetToken{QStringLiteral("!"), {}, false});
    return {1, 1};
  }
  if (e.kind == Expr::kSeries) {
    Size s;
    for (const Expr& p : e.parts) {
      const Size ps = Layout(sheet, p, line, col + s.w, pick);
      s.w += ps.w;
      s.h = std::max(s.h, ps.h);
    }
    return s;
  }
  const int width = Measure(e).w;
  const int end = col + width - 1;
  // The widest branch still to come below each branch.
  std::vector<int> widths;
  for (const Expr& p : e.parts) widths.push_back(Measure(p).w);
  std::vector<int> below(widths.size() + 1, 0);
  // Each entry is the widest branch from that one down, with 0 after the last: widths 2, 3, 1 give
  // 3, 3, 1, 0. Reading entry k + 1 therefore tells how much room the branches after k need.
  for (std::size_t k = widths.size(); k-- > 0;) below[k] = std::max(below[k + 1], widths[k]);
  int row = 0;
  int top = 0;  // the line of the branch above
  // From open to close runs the whole line of the branch above, wires included; from start to stop
  // stand its pieces. The next branch may join only on the wire outside those pieces.
  int open = col;
  int close = end;
  int start = col;
  int stop = end;
  for (std::size_t k = 0; k < e.parts.size(); ++k) {
    const int w = widths[k];
    const int need = below[k + 1];
    // Where the branch's pieces stand: inside the wire of the branch above.
    const int lo = k == 0 ? col : std::max(col, open);
    // The last start that still ends within the group and, for later branches, within the branch
    // above: a line over columns 0 to 4 lets a branch of width 2 start at 0 to 3.
    const int hi = k == 0 ? end - w + 1 : std::min(end - w + 1, close - w + 1);
    const int at = pick(3) == 0 ? Between(pick, lo, hi, lo) : lo;
    int myOpen = col;
    int myClose = end;
    if (k > 0) {
      // It opens from the branch above before that one's pieces begin and
      // closes onto it after they end, leaving room for the branches below.
      myOpen = Between(pick, open, std::min({at, start, close - need + 1}), open);
      // The closing link must lie past the pieces of both branches and leave room for the widest
      // one below. If the branch above spans columns 0 to 3 with its contact at 0, and this one is
      // 2 wide at 0 with only a 1-wide branch to come, it may close at 1, 2 or 3.
      myClose = Between(pick, std::max({at + w - 1, stop, myOpen + need - 1}), close, close);
      // When the branch above is several lines tall, the links pass its lower lines. Crossing a
      // cell that is not linked upward would tie that cell into the group at the wrong place, so
      // the link falls back to the column used by the branch above. The opening link sits on the
      // right edge of the column before the branch.
      if (!sheet.FreeRun(myOpen - 1, line + top + 1, line + row - 1)) myOpen = open;
      if (!sheet.FreeRun(myClose, line + top + 1, line + row - 1)) myClose = close;
    }
    if (at > myOpen) sheet.Wire(line + row, myOpen, at - 1);
    const Size ps = Layout(sheet, e.parts[k], line + row, at, pick);
    if (at + ps.w <= myClose) sheet.Wire(line + row, at + ps.w, myClose);
    if (k > 0) {
      // Links go in after the wires and pieces, since Put would erase them. Each line between the
      // two branches gets one, or the connection would break under a tall branch.
      for (int l = line + top + 1; l <= line + row; ++l) {
        sheet.Up(l, myOpen - 1);
        sheet.Up(l, myClose);
      }
    }
    top = row;
    open = myOpen;
    close = myClose;
    start = at;
    stop = at + ps.w - 1;
    row += ps.h;
  }
  return {width, row};
}

std::vector<QString> Render(Sheet& sheet) {
  int lines = 0;
  // Lines are counted up to the last one holding a cell; a line without cells in between comes out
  // as an empty string.
  for (const auto& [at, t] : sheet.cells) lines = std::max(lines, at.first + 1);
  std::vector<QString> out;
  for (int l = 0; l < lines; ++l) {
    QStringList tokens;
    for (int c = 0; c < kColumns; ++c) {
      const SheetToken* t = sheet.At(l, c);
      // The dot keeps later tokens in their column, because Parse takes a token's position as its
      // column.
      tokens.append(t != nullptr ? t->Text() : QStringLiteral("."));
    }
    while (!tokens.isEmpty() && tokens.last() == QLatin1String(".")) tokens.removeLast();
    out.push_back(tokens.join(QLatin1Char(' ')));
  }
  return out;
}

// Parses a rendered line back into tokens (for the stray links).
Sheet Parse(const std::vector<QString>& lines) {
  Sheet sheet;
  for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
    const QStringList tokens = lines[static_cast<std::size_t>(l)].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int c = 0; c < tokens.size(); ++c) {
      QString text = tokens[c];
      if (text == QLatin1String(".")) continue;
      SheetToken t;
      // The link mark is taken off before the split at the colon, or it would end up in the device
      // name: C:X0001^ becomes kind C, name X0001, with v set.
      if (text.endsWith(QLatin1Char('^'))) {
        t.v = true;
        text.chop(1);
      }
      const qsizetype colon = text.indexOf(QLatin1Char(':'));
      t.kind = colon >= 0 ? text.left(colon) : text;
      if (colon >= 0) t.name = text.mid(colon + 1);
      sheet.Put(l, c, t);
    }
  }
  return sheet;
}

// A random expression of at most `maxWidth` columns (a contact of the
// given device when none comes out narrow enough), with NOTs when asked.
Expr NarrowExpr(const Pick& pick, int depth, int budget, int maxWidth, bool nots, const QString& fallback) {
  // Draws up to ten expressions and takes the first that fits. The width is measured after the
  // NOTs are added, so they count towards it.
  Expr e;
  for (int tries = 0;; ++tries) {
    // RandomExpr spends the budget it is given, so each try gets a fresh copy.
    int left = budget;
    e = RandomExpr(pick, 0, depth, left);
    if (nots) {
      AddNots(e, pick);
      if (e.kind != Expr::kSeries && pick(6) == 0) e = ThenNot(std::move(e));
    }
    if (Measure(e).w <= maxWidth || tries > 8) break;
  }
  // A default Expr is a plain contact one column wide with no device; the next line gives it the
  // fallback.
  if (Measure(e).w > maxWidth) e = Expr{};
  if (e.kind == Expr::kContact && e.device.isEmpty()) e.device = fallback;
  return e;
}

// ---- the list forms ----

// A coil's own branch, perhaps beginning with a NOT (the rung's series
// goes on through it).
Expr OwnBranch(const Pick& pick, bool nots) {
  // At most 8 columns wide, or 9 once a leading NOT is put in front. That NOT is allowed here
  // because the condition always stands before the branch, giving it something to invert.
  Expr own = NarrowExpr(pick, 2, 4, 8, nots, RungInputDevices().back());
  if (nots && pick(5) == 0) {
    if (own.kind != Expr::kSeries) {
      Expr s;
      s.kind = Expr::kSeries;
      s.parts.push_back(std::move(own));
      own = std::move(s);
    }
    own.parts.insert(own.parts.begin(), NotPiece());
  }
  return own;
}

// Zero-padded to four decimal digits: 3 gives Y0003.
QString CoilDevice(int k) { return QStringLiteral("Y%1").arg(k, 4, 10, QLatin1Char('0')); }

bool IsLinkCell(int code) { return code == kLadderVHLine || code == kLadderHLine || code == kLadderVLine; }

}  // namespace

// The order fixes the meaning of input masks: X0000 is bit 0, X0007 bit 6 and M0000 bit 7. Each
// device added doubles the masks that an exhaustive comparison goes through.
const QStringList& RungInputDevices() {
  static const QStringList devices = {QStringLiteral("X0000"), QStringLiteral("X0001"), QStringLiteral("X0002"),
                                      QStringLiteral("X0003"), QStringLiteral("X0004"), QStringLiteral("X0005"),
                                      QStringLiteral("X0007"), QStringLiteral("M0000")};
  return devices;
}

// Lays the condition out from the top left, then stacks one to three coils to its right, each
// perhaps behind a branch of its own, and finally joins their lines at the condition's output. The
// coils are named in the order of their lines.
RandomRung MakeRandomRung(const Pick& pick, int depth, int contacts, int conditionWidth) {
  Sheet sheet;
  const bool nots = pick(2) == 0;
  // The condition, kept narrow enough for the coils' branches; a long one
  // is a series of such pieces.
  Expr condition = NarrowExpr(pick, depth, std::min(contacts, 12), conditionWidth, nots, RungInputDevices().front());
  // Beyond 12 contacts, further pieces are appended until the wanted number is read or the width
  // is used up, so the rung may end with fewer contacts than asked for. Each piece adds at least
  // one, which ends the loop.
  for (int read = CountContacts(condition); contacts > 12 && read < contacts;) {
    const int left = conditionWidth - Measure(condition).w;
    if (left < 1) break;
    Expr piece = NarrowExpr(pick, depth, std::min(contacts - read, 12), left, nots, RungInputDevices().front());
    if (Measure(piece).w > left) break;
    read += CountContacts(piece);
    if (condition.kind != Expr::kSeries) {
      Expr s;
      s.kind = Expr::kSeries;
      s.parts.push_back(std::move(condition));
      condition = std::move(s);
    }
    // A series piece is dissolved into the condition, keeping it one flat series as RandomExpr
    // does.
    if (piece.kind == Expr::kSeries) {
      for (Expr& p : piece.parts) condition.parts.push_back(std::move(p));
    } else {
      condition.parts.push_back(std::move(piece));
    }
  }
  const Size cs = Layout(sheet, condition, 0, 0, pick);

  RandomRung rung;
  const int coils = 1 + pick(3);
  int row = 0;
  int lastTop = 0;
  for (int k = 0; k < coils; ++k) {
    int width = 0;
    int height = 1;
    // The test leaves room for the widest own branch. It lets a condition of up to 30 columns
    // through; a 9-column branch then fills columns 30 to 38 and the coil still has column 39.
    if (pick(2) == 0 && cs.w + 8 < kColumns - 1) {
      const Size os = Layout(sheet, OwnBranch(pick, nots), row, cs.w, pick);
      width = os.w;
      height = os.h;
    }
    for (int c = cs.w + width; c < kColumns - 1; ++c) sheet.Put(row, c, SheetToken{QStringLiteral("-"), {}, false});
    const QString coil = CoilDevice(k);
    sheet.Put(row, kColumns - 1, SheetToken{QStringLiteral("O"), coil, false});
    rung.coils.append(coil);
    lastTop = row;
    row += height;
  }
  // Links the right edge of the condition down to the line of the last coil, which feeds the coils
  // in parallel. It stops there and not at the last row, as any lines below belong to the last
  // coil's own branch.
  for (int r = 1; r <= lastTop; ++r) sheet.Up(r, cs.w - 1);
  rung.lines = Render(sheet);
  return rung;
}

void AddStrayLink(RandomRung& rung, const Pick& pick) {
  Sheet sheet = Parse(rung.lines);
  // One line more than drawn, so that the stray wire may also start a new line underneath.
  const int lines = static_cast<int>(rung.lines.size()) + 1;
  for (int tries = 0; tries < 50; ++tries) {
    const int l = pick(lines);
    const int c = pick(kColumns - 1);
    // Occupied cells are passed over, and after 50 tries without an empty one the rung stays as it
    // was. The coil column is never picked.
    if (sheet.At(l, c) != nullptr) continue;
    sheet.Put(l, c, SheetToken{QStringLiteral("-"), {}, l > 0 && pick(2) == 0});
    break;
  }
  rung.lines = Render(sheet);
}

// Contacts continuing the rung after an output, perhaps with NOTs after them.
void EmitContinuation(const Pick& pick, bool nots, QStringList& out) {
  // The contacts are written as AND, so they narrow the block already on the stack and leave the
  // number of blocks unchanged.
  const int contacts = 1 + pick(2);
  for (int i = 0; i < contacts; ++i) {
    Expr c;
    c.negated = pick(3) == 0;
    c.device = RungInputDevices()[pick(static_cast<int>(RungInputDevices().size()))];
    out << flow::ContactText("AND", c);
    if (nots && pick(3) == 0) out << QStringLiteral("NOT");
  }
}

QStringList MakeRandomList(const Pick& pick, int depth) {
  const bool nots = pick(2) == 0;
  const Expr condition = NarrowExpr(pick, depth, 10, 18, nots, RungInputDevices().front());
  QStringList out;
  EmitBlock(condition, pick, out);
  const int branches = 1 + pick(3);
  // Form 0 gives each branch the condition again through the stack instructions, form 1 writes the
  // outputs directly after one another, and form 2 puts contacts between them. A single branch
  // needs none of this and takes form 0.
  const int form = branches == 1 ? 0 : pick(3);
  int coil = 0;
  for (int k = 0; k < branches; ++k) {
    if (form == 0) {
      // Behind one another with the stack instructions.
      if (branches > 1) {
        // The first branch saves the condition, middle ones read it back and the last one reads
        // and drops it, so three branches use MPUSH, MLOAD, MPOP and leave nothing saved.
        out << (k == 0              ? QStringLiteral("MPUSH")
                : k + 1 == branches ? QStringLiteral("MPOP")
                                    : QStringLiteral("MLOAD"));
      }
      if (pick(2) == 0) EmitTail(OwnBranch(pick, nots), pick, out);
    } else if (form == 2 && k > 0) {
      EmitContinuation(pick, nots, out);
    }
    // OUT leaves its block on the stack, which is why another output or a continuation can follow
    // it. The coil number runs on across branches, so no device is output twice.
    out << QStringLiteral("OUT ") + CoilDevice(coil++);
    // Now and then a branch's output has another stacked under it, or
    // one continued after it.
    if (form == 0 && pick(5) == 0) {
      if (pick(2) == 0) EmitContinuation(pick, nots, out);
      out << QStringLiteral("OUT ") + CoilDevice(coil++);
    }
  }
  return out;
}

// A name that begins with a letter wins; otherwise the text of the bound device is used. The
// result is empty when the cell has neither.
QString CellDevice(CDiagramEntity* cell) {
  if (cell == nullptr) return {};
  const QString name = cell->GetName();
  if (!name.isEmpty() && name.front().isLetter()) return name;
  CVRKUsedDeviceEntity* used = cell->GetUsedDeviceEntity();
  return used != nullptr && used->GetDeviceEntity() != nullptr ? used->GetTextDevice() : QString();
}

// ---- the drawing read as a circuit ----

struct DrawnCircuit::Impl : flow::FlowGraph {
  QStringList devices;  // the input devices, bit i of a mask for device i (an edge's input)
  // Each coil's device with the node on its left, whose power decides the coil.
  std::vector<std::pair<QString, int>> coils;

  void Read(const CVRKLadderCmtManager& grid, int first, int last);
  // The power at every node with only `source` fed, for the inputs of the
  // mask; memo keeps each source's once made.
  const std::vector<char>& PowerFrom(int source, std::uint32_t in, std::vector<std::vector<char>>& memo) const;
};

void DrawnCircuit::Impl::Read(const CVRKLadderCmtManager& grid, int first, int last) {
  const int lines = last - first + 1;
  // Node (l, c) is the right edge of column c on line l; column -1 is the
  // rail, one node for every line.
  const auto node = [&](int l, int c) { return c < 0 ? 0 : 1 + (l - first) * kColumns + c; };
  // Node 0 is the rail, so the first line's cells are nodes 1 to 40 and the second line starts at
  // 41.
  const int all = 1 + lines * kColumns;
  flow::WiredNodes wires(all);
  struct Piece {
    int a;
    int b;
    CDiagramEntity* cell;
  };
  // Contacts, NOTs and coils wait here until the whole drawing is read, since a link on a later
  // line can still join nodes on an earlier one.
  std::vector<Piece> pieces;
  std::vector<std::pair<CDiagramEntity*, int>> outputs;
  for (int l = first; l <= last; ++l) {
    for (int c = 0; c < kColumns; ++c) {
      CDiagramEntity* cell = grid.GetEntity(l, c);
      if (cell == nullptr) continue;
      // A link on the first line would lead out of the rung and is passed over.
      if (cell->GetVLadderFlag() == 1 && l > first) wires.Join(node(l, c), node(l - 1, c));
      const int code = cell->GetLadderCode();
      if (IsLinkCell(code)) {
        // A link cell joins its left and right sides only when it has a horizontal wire; a bare
        // vertical leaves them apart.
        if (cell->GetHLadderFlag() == 1) wires.Join(node(l, c - 1), node(l, c));
      } else if (code == kLadderOpen || code == kLadderNotOpen || code == kLadderReverse) {
        pieces.push_back({node(l, c - 1), node(l, c), cell});
      } else if (code == kLadderCoil) {
        outputs.emplace_back(cell, node(l, c - 1));
      } else {
        error = QStringLiteral("a cell of code %1 at %2,%3").arg(code).arg(l).arg(c);
        return;
      }
    }
  }
  // The nodes that wires join are one.
  rail = wires.Number(0);
  // Nodes are numbered only now that the joining is finished. A number is stored at the root of a
  // joined set, and a later join could change the root and lose it.
  for (const Piece& p : pieces) {
    Edge e;
    e.from = wires.Number(p.a);
    e.to = wires.Number(p.b);
    if (p.cell->GetLadderCode() != kLadderReverse) {
      const QString device = CellDevice(p.cell);
      e.input = static_cast<int>(devices.indexOf(device));
      e.negated = p.cell->GetLadderCode() == kLadderNotOpen;
      // An unknown device has to be refused: its index of -1 is the value that marks an edge as a
      // NOT.
      if (e.input < 0) {
        error = QStringLiteral("a contact of no known device: '%1'").arg(device);
        return;
      }
      // A contact shorted by a wire changes nothing.
      if (e.from == e.to) continue;
    } else if (e.from == e.to) {
      error = QStringLiteral("a NOT shorted by a wire");
      return;
    }
    edges.push_back(e);
  }
  // A coil that nothing leads to still gets a node, one without incoming edges, and so reads as
  // off. This has to come before Order, which needs the final count of nodes.
  for (const auto& [cell, at] : outputs) coils.emplace_back(CellDevice(cell), wires.Number(at));
  Order(wires.count);
  if (error.isEmpty()) FindBranchStarts(wires.count);
}

// Takes nodes whose incoming edges have all been used, one after another. For edges rail to 1, 1
// to 2 and rail to 2 the pending counts are 0, 1 and 2, and the order is rail, 1, 2. Nodes on a
// loop never come down to zero, so a short order reveals one. PowerFrom and the dominator search
// both rely on edges leading forward.
void flow::FlowGraph::Order(int nodes) {
  into.assign(static_cast<std::size_t>(nodes), {});
  out.assign(static_cast<std::size_t>(nodes), {});
  std::vector<int> pending(static_cast<std::size_t>(nodes), 0);
  for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
    const Edge& e = edges[static_cast<std::size_t>(i)];
    into[static_cast<std::size_t>(e.to)].push_back(i);
    out[static_cast<std::size_t>(e.from)].push_back(i);
    ++pending[static_cast<std::size_t>(e.to)];
  }
  std::deque<int> ready;
  for (int n = 0; n < nodes; ++n)
    if (pending[static_cast<std::size_t>(n)] == 0) ready.push_back(n);
  while (!ready.empty()) {
    const int n = ready.front();
    ready.pop_front();
    order.push_back(n);
    for (const int i : out[static_cast<std::size_t>(n)])
      if (--pending[static_cast<std::size_t>(edges[static_cast<std::size_t>(i)].to)] == 0)
        ready.push_back(edges[static_cast<std::size_t>(i)].to);
  }
  if (static_cast<int>(order.size()) != nodes) {
    error = QStringLiteral("contacts in a loop");
    return;
  }
  rank.assign(static_cast<std::size_t>(nodes), 0);
  for (int i = 0; i < nodes; ++i) rank[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
}

// The nodes reached from `from` along the contacts, never entering `avoid`.
std::vector<int> flow::FlowGraph::Reach(int from, int avoid) const {
  // An avoid of -1 matches no node and so bars nothing. The starting node itself counts as
  // reached.
  std::vector<int> seen(out.size(), 0);
  std::deque<int> open = {from};
  seen[static_cast<std::size_t>(from)] = 1;
  while (!open.empty()) {
    const int n = open.front();
    open.pop_front();
    for (const int i : out[static_cast<std::size_t>(n)]) {
      const int to = edges[static_cast<std::size_t>(i)].to;
      if (to == avoid || seen[static_cast<std::size_t>(to)] != 0) continue;
      seen[static_cast<std::size_t>(to)] = 1;
      open.push_back(to);
    }
  }
  return seen;
}

// A NOT's branch begins at the nearest node before it that every way from
// the rail to the NOT passes (a dominator) and from which another way,
// around the NOT, leads on to where the NOT leads: the opening of the
// innermost group around it. Without one, at the rail.
void flow::FlowGraph::FindBranchStarts(int nodes) {
  bool any = false;
  for (const Edge& e : edges) any = any || e.IsNot();
  if (!any) return;
  const std::vector<int> fromRail = Reach(rail, -1);
  // Holds each node's nearest dominator, with -1 for nodes the rail does not reach. The rail is
  // its own, which ends each climb towards it. As nodes are taken in order, those before a node
  // are settled already and one pass is enough.
  std::vector<int> idom(static_cast<std::size_t>(nodes), -1);
  idom[static_cast<std::size_t>(rail)] = rail;
  for (const int n : order) {
    if (n == rail || fromRail[static_cast<std::size_t>(n)] == 0) continue;
    int d = -1;
    for (const int i : into[static_cast<std::size_t>(n)]) {
      int p = edges[static_cast<std::size_t>(i)].from;
      // An edge from a node the rail never reaches is no way from the rail and must not affect the
      // dominator.
      if (idom[static_cast<std::size_t>(p)] < 0) continue;
      if (d < 0) {
        d = p;
        continue;
      }
      // Climbs from whichever node lies later in the order until both meet. If the ways into a
      // node come from a and b, each fed straight from the rail, both climb to the rail and it
      // becomes the dominator.
      while (d != p) {
        while (rank[static_cast<std::size_t>(d)] > rank[static_cast<std::size_t>(p)]) d = idom[static_cast<std::size_t>(d)];
        while (rank[static_cast<std::size_t>(p)] > rank[static_cast<std::size_t>(d)]) p = idom[static_cast<std::size_t>(p)];
      }
    }
    idom[static_cast<std::size_t>(n)] = d;
  }
  for (Edge& e : edges) {
    if (!e.IsNot()) continue;
    // Stays at the rail when the NOT is not reached from it, when it sits directly on it, or when
    // no group is found around it.
    e.start = rail;
    if (fromRail[static_cast<std::size_t>(e.from)] == 0 || e.from == rail) continue;
    const std::vector<int> after = Reach(e.to, -1);
    // The climb begins above the NOT's left node, because ways around the NOT are those that avoid
    // that node.
    for (int d = idom[static_cast<std::size_t>(e.from)];; d = idom[static_cast<std::size_t>(d)]) {
      // Take contact a from the rail to node 1, then b to node 2 and a NOT to node 3, with c from
      // 1 to 3. The dominator of 2 is 1; avoiding 2, node 1 still reaches 3, which is also where
      // the NOT leads. The branch therefore starts at 1 and the NOT inverts b, not a and b.
      const std::vector<int> around = Reach(d, e.from);
      bool meets = false;
      for (std::size_t n = 0; n < around.size() && !meets; ++n) meets = around[n] != 0 && after[n] != 0;
      if (meets) {
        e.start = d;
        break;
      }
      if (d == rail) break;
    }
  }
}

// Goes through the nodes in order, so the left side of each edge is settled before it is read.
// Nodes that come before the source stay off. A NOT whose branch starts elsewhere asks for the
// power from that start by recursion.
const std::vector<char>& DrawnCircuit::Impl::PowerFrom(int source, std::uint32_t in,
                                                      std::vector<std::vector<char>>& memo) const {
  // An empty entry means not made yet. The memo holds for a single mask and needs one entry per
  // node; its size stays fixed, so references into it remain valid during the recursion.
  if (!memo[static_cast<std::size_t>(source)].empty()) return memo[static_cast<std::size_t>(source)];
  std::vector<char> power(order.size(), 0);
  power[static_cast<std::size_t>(source)] = 1;
  for (std::size_t k = static_cast<std::size_t>(rank[static_cast<std::size_t>(source)]) + 1; k < order.size(); ++k) {
    const int n = order[k];
    bool on = false;
    for (const int i : into[static_cast<std::size_t>(n)]) {
      const Edge& e = edges[static_cast<std::size_t>(i)];
      if (!e.IsNot()) {
        // A contact passes when its input bit differs from its negation: on for a plain one, off
        // for a negated one.
        on = on || (power[static_cast<std::size_t>(e.from)] != 0 && (((in >> e.input) & 1U) != 0) != e.negated);
      } else if (power[static_cast<std::size_t>(e.start)] != 0) {
        // What the branch passes up to the NOT, with the branch's start fed.
        const bool passes = e.start == source ? power[static_cast<std::size_t>(e.from)] != 0
                                              : PowerFrom(e.start, in, memo)[static_cast<std::size_t>(e.from)] != 0;
        // A NOT conducts only while its branch start has power, and then when the branch up to it
        // passes nothing. If the start is the source, the values being built are read directly;
        // asking PowerFrom would begin the same unfinished work again. Any other start lies later
        // in the order than the source, so the recursion ends.
        on = on || !passes;
      }
    }
    power[static_cast<std::size_t>(n)] = on ? 1 : 0;
  }
  memo[static_cast<std::size_t>(source)] = std::move(power);
  return memo[static_cast<std::size_t>(source)];
}

// A failure leaves a usable object with its reason in Error(); Flow then returns an empty map, so
// Error() has to be looked at before an empty result is taken as a rung without coils.
DrawnCircuit::DrawnCircuit(const CVRKLadderCmtManager& grid, int first, int last, const QStringList& devices)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->devices = devices;
  if (first < 0 || last < first) {
    m_impl->error = QStringLiteral("no lines");
    return;
  }
  m_impl->Read(grid, first, last);
}

// Stands where Impl is a complete type, which deleting it requires.
DrawnCircuit::~DrawnCircuit() = default;

const QString& DrawnCircuit::Error() const { return m_impl->error; }

std::map<QString, bool> DrawnCircuit::Flow(const Inputs& in) const {
  std::uint32_t mask = 0;
  const QStringList& devices = m_impl->devices;
  for (int i = 0; i < devices.size(); ++i) {
    const auto it = in.find(devices[i]);
    // A device the assignment leaves out counts as off, and names the circuit does not know are
    // ignored. The mask has 32 bits, which limits the number of devices.
    if (it != in.end() && it->second) mask |= 1U << i;
  }
  return Flow(mask);
}

std::map<QString, bool> DrawnCircuit::Flow(std::uint32_t mask) const {
  std::map<QString, bool> out;
  if (!m_impl->error.isEmpty()) return out;
  // Made anew for each call, because the stored powers belong to this mask.
  std::vector<std::vector<char>> memo(m_impl->order.size());
  const std::vector<char>& power = m_impl->PowerFrom(m_impl->rail, mask, memo);
  // When two coils share a device, the one read last, further down or further right, decides its
  // value, as the last OUT does in a list.
  for (const auto& [device, at] : m_impl->coils) out[device] = power[static_cast<std::size_t>(at)] != 0;
  return out;
}

std::map<QString, bool> DrawingPowerFlow(const CVRKLadderCmtManager& grid, int first, int last, const Inputs& in) {
  return DrawnCircuit(grid, first, last).Flow(in);
}

namespace {

// A list read once, run for many inputs.
struct ListProgram {
  enum Op { kLoad, kAnd, kOr, kAndBlocks, kOrBlocks, kPush, kLoadPushed, kPop, kNot, kOut };
  struct Step {
    Op op = kLoad;
    bool negated = false;
    int input = -1;  // a contact's device among the input devices
    QString device;
    QString line;
  };
  std::vector<Step> steps;
  QString error;
  QString text;

  // Parses the list once and notes the first line it cannot use. Steps are still collected after
  // an error, but Run refuses to start, so an input of -1 is never used as a shift.
  ListProgram(const QStringList& list, const QStringList& devices) : text(list.join(QLatin1Char(','))) {
    for (const QString& line : list) {
      // The first word is the instruction and the second its device; further words are not looked
      // at.
      const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      const QString op = parts.value(0);
      Step step;
      step.device = parts.value(1);
      step.line = line;
      const auto contact = [&](Op kind, const char* name) {
        const QString plain = QString::fromLatin1(name);
        // Only the bare name or the name with an N matches, so ANDL and ORL fall through to the
        // table of plain instructions. Edge contacts and comparisons match neither and are
        // reported as unknown.
        if (op != plain && op != plain + QLatin1Char('N')) return false;
        step.op = kind;
        step.negated = op.size() > plain.size();
        return true;
      };
      if (contact(kLoad, "LOAD") || contact(kAnd, "AND") || contact(kOr, "OR")) {
        step.input = static_cast<int>(devices.indexOf(step.device));
        if (step.input < 0) Fail("unknown device", line);
      } else if (const auto it = Plain().find(op); it != Plain().end()) {
        step.op = it->second;
        if (step.op == kOut && step.device.isEmpty()) Fail("no device", line);
      } else {
        Fail("unknown instruction", line);
      }
      steps.push_back(step);
    }
  }
  // The instructions that are not contacts, by name.
  static const std::map<QString, Op>& Plain() {
    static const std::map<QString, Op> ops = {
        {QStringLiteral("ANDL"), kAndBlocks}, {QStringLiteral("ORL"), kOrBlocks},  {QStringLiteral("MPUSH"), kPush},
        {QStringLiteral("MLOAD"), kLoadPushed}, {QStringLiteral("MPOP"), kPop}, {QStringLiteral("NOT"), kNot},
        {QStringLiteral("OUT"), kOut}};
    return ops;
  }
  bool Fail(const char* why, const QString& line) {
    // The first error is the one kept, as later ones may merely follow from it.
    if (error.isEmpty()) error = QStringLiteral("%1 at '%2' in %3").arg(QLatin1String(why), line, text);
    return false;
  }
  // Runs the list for the input devices set in the mask (bit i: device i).
  bool Run(std::uint32_t in, std::map<QString, bool>& outputs, QString& why) {
    // An error met while running is kept in the program, so later runs fail at once. That is sound
    // because the depth of both stacks depends on the instructions alone, not on the inputs.
    const auto fail = [&](const char* reason, const Step& step) {
      Fail(reason, step.line);
      why = error;
      return false;
    };
    if (!error.isEmpty()) {
      why = error;
      return false;
    }
    // The stack holds the open blocks with the newest last; memory holds the values saved by
    // MPUSH. Take LOAD X0000, MPUSH, AND X0001, OUT Y0000, MPOP, OUT Y0001 with only X0000 on: the
    // block goes on, then off, so Y0000 is off; MPOP turns it on again and Y0001 is on.
    std::vector<bool> stack;
    std::vector<bool> memory;
    for (const Step& step : steps) {
      switch (step.op) {
        case kLoad:
        case kAnd:
        case kOr: {
          const bool v = (((in >> step.input) & 1U) != 0) != step.negated;
          if (step.op == kLoad) {
            stack.push_back(v);
            break;
          }
          if (stack.empty()) return fail("nothing loaded", step);
          stack.back() = step.op == kAnd ? stack.back() && v : stack.back() || v;
          break;
        }
        case kAndBlocks:
        case kOrBlocks: {
          if (stack.size() < 2) return fail("fewer than two blocks", step);
          const bool b = stack.back();
          stack.pop_back();
          stack.back() = step.op == kAndBlocks ? stack.back() && b : stack.back() || b;
          break;
        }
        case kPush:
          if (stack.empty()) return fail("nothing to push", step);
          memory.push_back(stack.back());
          break;
        case kLoadPushed:
        case kPop:
          if (stack.empty() || memory.empty()) return fail("nothing pushed", step);
          // The saved value replaces the top block instead of adding one, dropping what the
          // previous branch made of it. The next OUT therefore again finds a single block.
          stack.back() = memory.back();
          if (step.op == kPop) memory.pop_back();
          break;
        case kNot:
          if (stack.empty()) return fail("nothing loaded", step);
          stack.back() = !stack.back();
          break;
        case kOut:
          // An output takes the one block left; blocks not joined are lost.
          if (stack.size() != 1) return fail("blocks not joined", step);
          // The block stays on the stack for whatever follows, and a second OUT to the same device
          // overwrites the first.
          outputs[step.device] = stack.back();
          break;
      }
    }
    return true;
  }
};

}  // namespace

// The map is not cleared first: devices the list does not output keep their earlier entries, and
// after a failure it holds what was output before the failing line. The list is parsed on each
// call, so for many inputs the comparisons below keep one ListProgram instead.
bool RunInstructionList(const QStringList& list, const Inputs& in, std::map<QString, bool>& outputs,
                        QString& error) {
  // Devices the assignment does not name are off, as in the drawing.
  std::uint32_t mask = 0;
  const QStringList& devices = RungInputDevices();
  for (int i = 0; i < devices.size(); ++i) {
    const auto it = in.find(devices[i]);
    if (it != in.end() && it->second) mask |= 1U << i;
  }
  return ListProgram(list, devices).Run(mask, outputs, error);
}

// Each device gets an entry, on or off: a mask of 5 turns on X0000 and X0002.
Inputs InputsOf(std::uint32_t mask) {
  Inputs in;
  const QStringList& devices = RungInputDevices();
  for (int i = 0; i < devices.size(); ++i) in[devices[i]] = ((mask >> i) & 1U) != 0;
  return in;
}

// Ties each named cell to its entity in the device map, so that its device can be read from the
// entity too. Stops with false at the first name the map does not have, leaving the cells before
// it bound.
bool BindNamedCells(CVRKLadderCmtManager& grid, int first, int last, CVRKDeviceContainer& map) {
  for (int l = first; l <= last; ++l) {
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      CDiagramEntity* cell = grid.GetEntity(l, c);
      // Cells the drawing did not name carry a number.
      if (cell == nullptr || cell->GetName().isEmpty() || !cell->GetName().front().isLetter()) continue;
      CVRKDeviceEntity* e = map.GetDeviceEntity(cell->GetName(), 1);
      if (e == nullptr) e = map.GetDeviceEntity(cell->GetName(), 0);
      if (e == nullptr) return false;
      // Relies on a named cell having a used-device entity to receive the binding.
      cell->GetUsedDeviceEntity()->SetDeviceEntity(e);
    }
  }
  return true;
}

namespace {

QString Outputs(const std::map<QString, bool>& values) {
  QStringList texts;
  // The map is sorted by device, so both sides of a message list their coils in the same order,
  // such as Y0000=1 Y0001=0.
  for (const auto& [device, on] : values) texts << QStringLiteral("%1=%2").arg(device).arg(on ? 1 : 0);
  return texts.join(QLatin1Char(' '));
}

}  // namespace

// Returns an empty string when both agree for all inputs, otherwise the first difference or the
// error that prevented the comparison. The drawing and the list are each read once, before the
// loop over the masks.
QString ListDifference(const CVRKLadderCmtManager& grid, int first, int last, const QStringList& list,
                       const QStringList& devices) {
  const DrawnCircuit circuit(grid, first, last, devices);
  if (!circuit.Error().isEmpty()) return QStringLiteral("the drawing: ") + circuit.Error();
  ListProgram program(list, devices);
  // Tries 2 to the power of the number of devices, 256 masks for the eight of RungInputDevices.
  // The shift needs fewer than 32 devices.
  for (std::uint32_t mask = 0; mask < (1U << devices.size()); ++mask) {
    const std::map<QString, bool> drawn = circuit.Flow(mask);
    std::map<QString, bool> run;
    QString error;
    if (!program.Run(mask, run, error)) return error;
    // The maps are compared whole, so a coil that exists on one side only is a difference even
    // when it is off.
    if (run != drawn) {
      // The mask is printed in binary with the first device as the last digit: 101 means devices 0
      // and 2 are on.
      return QStringLiteral("inputs %1: drawn %2, listed %3 in %4")
          .arg(mask, 0, 2)
          .arg(Outputs(drawn), Outputs(run), list.join(QLatin1Char(',')));
    }
  }
  return {};
}

// Works like ListDifference with two lists in place of a drawing and a list, and also returns an
// empty string when they agree.
QString ListsDiffer(const QStringList& a, const QStringList& b, const QStringList& devices) {
  ListProgram one(a, devices);
  ListProgram other(b, devices);
  for (std::uint32_t mask = 0; mask < (1U << devices.size()); ++mask) {
    std::map<QString, bool> first;
    std::map<QString, bool> second;
    QString error;
    // The second list runs only if the first one succeeded, so when both are faulty the error is
    // that of the first.
    if (!one.Run(mask, first, error) || !other.Run(mask, second, error)) return error;
    if (first != second) {
      return QStringLiteral("inputs %1: %2 by %3, %4 by %5")
          .arg(mask, 0, 2)
          .arg(Outputs(first), a.join(QLatin1Char(',')), Outputs(second), b.join(QLatin1Char(',')));
    }
  }
  return {};
}

}  // namespace kv::testing
