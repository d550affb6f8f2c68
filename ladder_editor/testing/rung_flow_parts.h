#pragma once
// The parts the generators and judges of rung_power_flow.h share between
// their two sources: series-parallel expressions of contacts and how a list
// writes them, and a drawing read as a network of nodes.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "ladder_editor/testing/rung_power_flow.h"

namespace kv::testing::flow {

// A series-parallel expression of contacts and comparison contacts; NOT is
// a piece of a series.
struct Expr {
  enum Kind { kContact, kSeries, kParallel, kNot, kCompare } kind = kContact;
  bool negated = false;
  QString edge;    // a contact: "P" or "F" for the edge contacts
  QString device;  // a contact's device; a comparison's comparison and operands (">= D0000 H0005")
  bool wide = false;  // a comparison of double words (DLOAD, DAND, DOR)
  std::vector<Expr> parts;
  int extra = 0;  // a parallel group drawn this much wider than its widest branch
};

bool IsLeaf(const Expr& e);
Expr NotPiece();
// A series of the expression followed by a NOT.
Expr ThenNot(Expr e);
// NOTs after pieces of the series (never before the first piece of one),
// and after whole branches.
void AddNots(Expr& e, const Pick& pick);

// The leaves of a random expression.
using ExprLeaf = std::function<Expr()>;
// A random expression of up to `budget` leaves (spent as they are made),
// parallel groups nested up to maxDepth.
Expr RandomExpr(const Pick& pick, int depth, int maxDepth, int& budget, const ExprLeaf& leaf);

struct Size {
  int w = 0;
  int h = 0;
};
// The columns and lines the expression is drawn on.
Size Measure(const Expr& e);
int CountContacts(const Expr& e);

// "LOAD X0001", "ORN X0002", "ANDP X0003", "OR>= D0000 H0005", "DAND> D0004 D0006".
QString ContactText(const char* op, const Expr& e);
// The expression as one block of its own (it starts with a LOAD), its
// joins written at once or gathered at the end.
void EmitBlock(const Expr& e, const Pick& pick, QStringList& out);
// A piece of a series behind what the block holds so far.
void EmitSeriesPiece(const Expr& p, const Pick& pick, QStringList& out);
// The pieces of a branch's own series behind what the rung holds so far.
void EmitTail(const Expr& own, const Pick& pick, QStringList& out);

// The nodes of a drawing (the right edge of each cell, the rail), joined
// by wires and numbered once joined, in the order they are first asked for.
struct WiredNodes {
  explicit WiredNodes(int n) : up(static_cast<std::size_t>(n)), id(static_cast<std::size_t>(n), -1) {
    for (int i = 0; i < n; ++i) up[static_cast<std::size_t>(i)] = i;
  }
  int Find(int a) {
    while (up[static_cast<std::size_t>(a)] != a)
      a = up[static_cast<std::size_t>(a)] = up[static_cast<std::size_t>(up[static_cast<std::size_t>(a)])];
    return a;
  }
  void Join(int a, int b) { up[static_cast<std::size_t>(Find(a))] = Find(b); }
  int Number(int n) {
    int& i = id[static_cast<std::size_t>(Find(n))];
    if (i < 0) i = count++;
    return i;
  }
  std::vector<int> up;
  std::vector<int> id;
  int count = 0;
};

// A drawing as a network: edges lead from the node on a contact's (or
// NOT's) left to the node on its right; a NOT inverts what its branch
// passes up to it, the branch beginning where the innermost parallel group
// around the NOT opens (the rail when there is none; the branches of
// outputs do not count as a group, as they never close again).
struct FlowGraph {
  struct Edge {
    int from = -1;
    int to = -1;
    int input = -1;  // a contact: the variable it reads; -1 for a NOT
    bool negated = false;
    int start = -1;  // a NOT: the node its branch begins at
    bool IsNot() const { return input < 0; }
  };
  QString error;
  int rail = 0;
  std::vector<Edge> edges;
  std::vector<std::vector<int>> into;  // edges into each node
  std::vector<std::vector<int>> out;   // edges out of each node
  std::vector<int> order;              // the nodes, every edge leading forward
  std::vector<int> rank;               // each node's place in the order

  // Orders the nodes (an error when contacts make a loop), then finds each
  // NOT's branch start.
  void Order(int nodes);
  // The nodes reached from `from` along the edges, never entering `avoid`.
  std::vector<int> Reach(int from, int avoid) const;
  void FindBranchStarts(int nodes);
};

}  // namespace kv::testing::flow
