#include "rung_power_flow.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <numeric>

#include "DiagramEntity.h"
#include "VRKDeviceContainer.h"
#include "VRKLadderCmtManager.h"
#include "VRKUsedDeviceEntity.h"

namespace kv::testing {

namespace {

constexpr int kColumns = 40;

// A series-parallel expression of contacts.
struct Expr {
  enum Kind { kContact, kSeries, kParallel } kind = kContact;
  bool negated = false;
  QString device;
  std::vector<Expr> parts;
  int extra = 0;  // a parallel group drawn this much wider than its widest branch
};

Expr RandomExpr(const Pick& pick, int depth, int maxDepth, int& budget) {
  Expr e;
  if (depth >= maxDepth || budget <= 1 || pick(3) == 0) {
    --budget;
    e.negated = pick(3) == 0;
    e.device = RungInputDevices()[pick(static_cast<int>(RungInputDevices().size()))];
    return e;
  }
  e.kind = pick(2) == 0 ? Expr::kSeries : Expr::kParallel;
  if (e.kind == Expr::kParallel && pick(4) == 0) e.extra = 1;
  const int n = 2 + pick(2);
  for (int i = 0; i < n && budget > 0; ++i) {
    Expr part = RandomExpr(pick, depth + (e.kind == Expr::kParallel ? 1 : 0), maxDepth, budget);
    // Series in series and parallel in parallel are one level.
    if (part.kind == e.kind) {
      for (Expr& p : part.parts) e.parts.push_back(std::move(p));
    } else {
      e.parts.push_back(std::move(part));
    }
  }
  if (e.parts.size() == 1) return std::move(e.parts.front());
  return e;
}

struct SheetToken {
  QString kind;
  QString name;
  bool v = false;
  QString Text() const { return kind + (name.isEmpty() ? QString() : QLatin1Char(':') + name) + (v ? QStringLiteral("^") : QString()); }
};

// The drawing being laid out: tokens by line and column.
struct Sheet {
  std::map<std::pair<int, int>, SheetToken> cells;
  SheetToken* At(int line, int col) {
    const auto it = cells.find({line, col});
    return it == cells.end() ? nullptr : &it->second;
  }
  void Put(int line, int col, SheetToken t) { cells[{line, col}] = std::move(t); }
  // A vertical link at the right edge of (line, col) up to the line above.
  void Up(int line, int col) {
    if (SheetToken* t = At(line, col)) {
      t->v = true;
    } else {
      Put(line, col, SheetToken{QStringLiteral("|"), {}, true});
    }
  }
};

struct Size {
  int w = 0;
  int h = 0;
};

Size Measure(const Expr& e) {
  if (e.kind == Expr::kContact) return {1, 1};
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

// Lays the expression out with its input at the left edge of (line, col)
// and its output at the right edge of (line, col + width - 1). A parallel
// group may be drawn wider than its widest branch, and a shorter branch may
// stand anywhere between links.
Size Layout(Sheet& sheet, const Expr& e, int line, int col, const Pick& pick) {
  if (e.kind == Expr::kContact) {
    sheet.Put(line, col, SheetToken{e.negated ? QStringLiteral("N") : QStringLiteral("C"), e.device, false});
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
  int row = 0;
  int lastTop = 0;
  for (const Expr& p : e.parts) {
    const int spare = width - Measure(p).w;
    const int before = spare > 0 && pick(3) == 0 ? 1 + pick(spare) : 0;
    for (int c = col; c < col + before; ++c) sheet.Put(line + row, c, SheetToken{QStringLiteral("-"), {}, false});
    const Size ps = Layout(sheet, p, line + row, col + before, pick);
    for (int c = col + before + ps.w; c < col + width; ++c)
      sheet.Put(line + row, c, SheetToken{QStringLiteral("-"), {}, false});
    lastTop = row;
    row += ps.h;
  }
  // Joins on both sides, from the last branch's top line up to the first.
  for (int r = 1; r <= lastTop; ++r) {
    if (col > 0) sheet.Up(line + r, col - 1);
    sheet.Up(line + r, col + width - 1);
  }
  return {width, row};
}

std::vector<QString> Render(Sheet& sheet) {
  int lines = 0;
  for (const auto& [at, t] : sheet.cells) lines = std::max(lines, at.first + 1);
  std::vector<QString> out;
  for (int l = 0; l < lines; ++l) {
    QStringList tokens;
    for (int c = 0; c < kColumns; ++c) {
      const SheetToken* t = sheet.At(l, c);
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

// Union-find over the edges between columns.
struct FlowNodes {
  explicit FlowNodes(int n) : up(static_cast<std::size_t>(n)) { std::iota(up.begin(), up.end(), 0); }
  int Find(int a) {
    while (up[static_cast<std::size_t>(a)] != a) a = up[static_cast<std::size_t>(a)] = up[static_cast<std::size_t>(up[static_cast<std::size_t>(a)])];
    return a;
  }
  void Join(int a, int b) { up[static_cast<std::size_t>(Find(a))] = Find(b); }
  std::vector<int> up;
};

}  // namespace

const QStringList& RungInputDevices() {
  static const QStringList devices = {QStringLiteral("X0000"), QStringLiteral("X0001"), QStringLiteral("X0002"),
                                      QStringLiteral("X0003"), QStringLiteral("X0004"), QStringLiteral("X0005"),
                                      QStringLiteral("X0007"), QStringLiteral("M0000")};
  return devices;
}

RandomRung MakeRandomRung(const Pick& pick, int depth) {
  Sheet sheet;
  // The condition, kept narrow enough for the coils' branches.
  Expr condition;
  for (int tries = 0;; ++tries) {
    int budget = 12;
    condition = RandomExpr(pick, 0, depth, budget);
    if (Measure(condition).w <= 20 || tries > 8) break;
  }
  if (Measure(condition).w > 20) condition = Expr{};
  if (condition.device.isEmpty() && condition.kind == Expr::kContact) condition.device = RungInputDevices().front();
  const Size cs = Layout(sheet, condition, 0, 0, pick);

  RandomRung rung;
  const int coils = 1 + pick(3);
  int row = 0;
  int lastTop = 0;
  for (int k = 0; k < coils; ++k) {
    int width = 0;
    int height = 1;
    if (pick(2) == 0) {
      Expr own;
      for (int tries = 0;; ++tries) {
        int budget = 4;
        own = RandomExpr(pick, 0, 2, budget);
        if (Measure(own).w <= 8 || tries > 8) break;
      }
      if (Measure(own).w > 8) own = Expr{};
      if (own.kind == Expr::kContact && own.device.isEmpty()) own.device = RungInputDevices().back();
      const Size os = Layout(sheet, own, row, cs.w, pick);
      width = os.w;
      height = os.h;
    }
    for (int c = cs.w + width; c < kColumns - 1; ++c) sheet.Put(row, c, SheetToken{QStringLiteral("-"), {}, false});
    const QString coil = QStringLiteral("Y%1").arg(k, 4, 10, QLatin1Char('0'));
    sheet.Put(row, kColumns - 1, SheetToken{QStringLiteral("O"), coil, false});
    rung.coils.append(coil);
    lastTop = row;
    row += height;
  }
  for (int r = 1; r <= lastTop; ++r) sheet.Up(r, cs.w - 1);
  rung.lines = Render(sheet);
  return rung;
}

void AddStrayLink(RandomRung& rung, const Pick& pick) {
  Sheet sheet = Parse(rung.lines);
  const int lines = static_cast<int>(rung.lines.size()) + 1;
  for (int tries = 0; tries < 50; ++tries) {
    const int l = pick(lines);
    const int c = pick(kColumns - 1);
    if (sheet.At(l, c) != nullptr) continue;
    sheet.Put(l, c, SheetToken{QStringLiteral("-"), {}, l > 0 && pick(2) == 0});
    break;
  }
  rung.lines = Render(sheet);
}

std::map<QString, bool> DrawingPowerFlow(const CVRKLadderCmtManager& grid, int first, int last, const Inputs& in) {
  // Node (l, c) is the right edge of column c on line l; column -1 is the
  // rail, one node for every line.
  const int lines = last - first + 1;
  const auto node = [&](int l, int c) { return c < 0 ? 0 : 1 + (l - first) * kColumns + c; };
  FlowNodes nodes(1 + lines * kColumns);
  std::vector<std::pair<const CDiagramEntity*, int>> coils;
  for (int l = first; l <= last; ++l) {
    for (int c = 0; c < kColumns; ++c) {
      const CDiagramEntity* cell = grid.GetEntity(l, c);
      if (cell == nullptr) continue;
      if (cell->GetVLadderFlag() == 1 && l > first) nodes.Join(node(l, c), node(l - 1, c));
      bool closed = false;
      switch (cell->GetLadderCode()) {
        case kLadderVHLine: closed = cell->GetHLadderFlag() == 1; break;
        case kLadderOpen: closed = in.at(cell->GetName()); break;
        case kLadderNotOpen: closed = !in.at(cell->GetName()); break;
        case kLadderCoil: coils.emplace_back(cell, node(l, c - 1)); break;
        default: break;
      }
      if (closed) nodes.Join(node(l, c - 1), node(l, c));
    }
  }
  std::map<QString, bool> out;
  for (const auto& [cell, at] : coils) out[cell->GetName()] = nodes.Find(at) == nodes.Find(0);
  return out;
}

bool RunInstructionList(const QStringList& list, const Inputs& in, std::map<QString, bool>& outputs,
                        QString& error) {
  std::vector<bool> stack;
  std::vector<bool> memory;
  for (const QString& line : list) {
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString op = parts.value(0);
    const QString device = parts.value(1);
    const auto fail = [&](const char* why) {
      error = QStringLiteral("%1 at '%2' in %3").arg(QLatin1String(why), line, list.join(QLatin1Char(',')));
      return false;
    };
    bool v = false;
    const bool loads = op == QLatin1String("LOAD") || op == QLatin1String("LOADN");
    const bool series = op == QLatin1String("AND") || op == QLatin1String("ANDN");
    const bool parallel = op == QLatin1String("OR") || op == QLatin1String("ORN");
    if (loads || series || parallel) {
      const auto it = in.find(device);
      if (it == in.end()) return fail("unknown device");
      v = op.endsWith(QLatin1Char('N')) ? !it->second : it->second;
      if (loads) {
        stack.push_back(v);
        continue;
      }
      if (stack.empty()) return fail("nothing loaded");
      stack.back() = series ? stack.back() && v : stack.back() || v;
    } else if (op == QLatin1String("ANDL") || op == QLatin1String("ORL")) {
      if (stack.size() < 2) return fail("fewer than two blocks");
      const bool b = stack.back();
      stack.pop_back();
      stack.back() = op == QLatin1String("ANDL") ? stack.back() && b : stack.back() || b;
    } else if (op == QLatin1String("MPUSH")) {
      if (stack.empty()) return fail("nothing to push");
      memory.push_back(stack.back());
    } else if (op == QLatin1String("MLOAD") || op == QLatin1String("MPOP")) {
      if (stack.empty() || memory.empty()) return fail("nothing pushed");
      stack.back() = memory.back();
      if (op == QLatin1String("MPOP")) memory.pop_back();
    } else if (op == QLatin1String("NOT")) {
      if (stack.empty()) return fail("nothing loaded");
      stack.back() = !stack.back();
    } else if (op == QLatin1String("OUT")) {
      // An output takes the one block left; blocks not joined are lost.
      if (stack.size() != 1) return fail("blocks not joined");
      if (device.isEmpty()) return fail("no device");
      outputs[device] = stack.back();
    } else {
      return fail("unknown instruction");
    }
  }
  return true;
}

Inputs InputsOf(std::uint32_t mask) {
  Inputs in;
  const QStringList& devices = RungInputDevices();
  for (int i = 0; i < devices.size(); ++i) in[devices[i]] = ((mask >> i) & 1U) != 0;
  return in;
}

bool BindNamedCells(CVRKLadderCmtManager& grid, int first, int last, CVRKDeviceContainer& map) {
  for (int l = first; l <= last; ++l) {
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      CDiagramEntity* cell = grid.GetEntity(l, c);
      // Cells the drawing did not name carry a number.
      if (cell == nullptr || cell->GetName().isEmpty() || !cell->GetName().front().isLetter()) continue;
      CVRKDeviceEntity* e = map.GetDeviceEntity(cell->GetName(), 1);
      if (e == nullptr) e = map.GetDeviceEntity(cell->GetName(), 0);
      if (e == nullptr) return false;
      cell->GetUsedDeviceEntity()->SetDeviceEntity(e);
    }
  }
  return true;
}

QString ListDifference(const CVRKLadderCmtManager& grid, int first, int last, const QStringList& list) {
  for (std::uint32_t mask = 0; mask < (1U << RungInputDevices().size()); ++mask) {
    const Inputs in = InputsOf(mask);
    const std::map<QString, bool> drawn = DrawingPowerFlow(grid, first, last, in);
    std::map<QString, bool> run;
    QString error;
    if (!RunInstructionList(list, in, run, error)) return error;
    if (run != drawn) {
      QString why = QStringLiteral("inputs %1:").arg(mask, 0, 2);
      for (const auto& [coil, power] : drawn) {
        const auto listed = run.find(coil);
        why += QStringLiteral(" %1 drawn %2 listed %3")
                   .arg(coil)
                   .arg(power)
                   .arg(listed == run.end() ? QStringLiteral("none") : QString::number(listed->second));
      }
      return why + QStringLiteral(" in ") + list.join(QLatin1Char(','));
    }
  }
  return {};
}

}  // namespace kv::testing
