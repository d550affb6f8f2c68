#pragma once
// What a rung of contacts, comparison contacts, NOT cells, links and
// outputs computes, read from the drawing itself: the wires are joined into
// nodes, the contacts (a comparison contact across its box), and NOTs
// become terms between them, and series and parallel terms are folded
// until each output hangs from the left rail by one term over the rung's
// cells (a box of several inputs, the counters, by one term an input). A
// NOT inverts the pieces of its series before it: the series from where
// its branch of a parallel group opens, or from the left rail (an output's
// branch goes on with the series before it), as the list's NOT inverts
// what its block holds.
//
// The converter uses it to judge its own list: a list whose value at an
// output is not that output's term computes something the engineer did not
// draw. For a plain series-parallel rung it also gives the list of the
// drawing in the converter's usual forms.
//
// Reading, folding and judging take time linear in the rung's cells, up to
// the logarithm of the maps that keep nodes and terms.

#include <map>
#include <utility>
#include <vector>

class CDiagramEntity;
class CObArray;
class CVRKLadderCmtManager;

namespace kv::ladder {

class RungPowerFlow {
 public:
  enum class Shape {
    kOther,     // cells this reading does not cover (labels, boxes without input, ...)
    kShorted,   // a link shorts a device, or an output has nothing before it
    kTangled,   // not a series-parallel network fed from the left rail, or a
                // NOT with nothing before it in its series
    kStub,      // a series-parallel network with pieces leading nowhere
    kPlain,     // a series-parallel network, every piece on a way to an output
  };

  // One instruction of the drawing's list: a cell (a box's first) with its
  // position mode (0 start, 1 parallel, 2 series; a NOT's is 2), or,
  // without cell, a block or stack instruction (1 ORL, 2 ANDL, 10 MPUSH,
  // 11 MLOAD, 12 MPOP).
  struct Step {
    CDiagramEntity* cell = nullptr;
    int line = -1;
    int col = -1;
    int mode = 0;
  };

  RungPowerFlow(const CVRKLadderCmtManager& grid, int first, int last);

  Shape GetShape() const { return m_shape; }
  // Whether the instruction records from `from` on compute, at every output
  // of the rung, that output's term (kStub and kPlain only; else false).
  bool Computes(const CObArray& records, int from) const;
  // The drawing's list (kPlain only; else empty).
  std::vector<Step> Steps() const;

 private:
  struct Term {
    enum Kind { kCell, kAnd, kOr, kNot } kind = kCell;
    CDiagramEntity* cell = nullptr;
    int line = -1;
    int col = -1;
    std::vector<int> parts;
    // The first place of its cells (line, then column): where it is drawn.
    std::pair<int, int> place{-1, -1};
  };
  struct Edge {
    int from = -1;
    int to = -1;
    int term = -1;
    bool live = true;
  };

  int Leaf(CDiagramEntity* cell, int line, int col);
  // A new term over two others; Computes adds the list's terms for a while.
  int Join(Term::Kind kind, int a, int b) const;
  // A new term inverting another.
  int Invert(int a) const;
  // The term with the NOT cells of its series turned into inversions of
  // what comes before them; -1 when a NOT has nothing before it.
  int Normal(int term) const;
  bool IsNotCell(int term) const;
  // Canonical numbers of terms: the same number for the same term over the
  // same cells, whatever the order of its parallel or series parts.
  struct CanonTable {
    std::map<std::pair<int, std::vector<int>>, int> ids;
    std::vector<int> memo;
  };
  int Canon(int term, CanonTable& table) const;
  void Flatten(int term, Term::Kind kind, std::vector<int>& out) const;
  std::pair<int, int> Place(int term) const { return m_terms[static_cast<std::size_t>(term)].place; }
  void Read(const CVRKLadderCmtManager& grid, int first, int last);
  // Whether the box whose first cell stands at (line, col) has all its
  // cells in place, on lines first..last; its inputs' lines (offsets) in
  // `inputs` for a box of outputs.
  bool WholeBox(const CVRKLadderCmtManager& grid, int first, int last, int line, int col,
                std::vector<int>* inputs) const;
  void Fold();
  void EmitStart(int term, std::vector<Step>& out) const;
  void EmitSeries(int term, std::vector<Step>& out) const;
  void EmitFrom(int node, const std::map<int, std::vector<const Edge*>>& leaving, std::vector<Step>& out) const;

  Shape m_shape = Shape::kOther;
  bool m_hasNot = false;
  mutable std::vector<Term> m_terms;
  std::vector<Edge> m_edges;
  // Outputs: the cell (a box's first), its place and the nodes feeding
  // its inputs (one but for the counters).
  struct Output {
    CDiagramEntity* cell = nullptr;
    int line = -1;
    int col = -1;
    std::vector<int> nodes;
  };
  std::vector<Output> m_outputs;
  // The terms from the rail to each output's inputs, once folded: as the
  // list computes them, and as drawn (NOT cells in their series).
  std::map<const CDiagramEntity*, std::vector<int>> m_outputTerm;
  std::map<const CDiagramEntity*, std::vector<int>> m_drawnTerm;
  std::map<const CDiagramEntity*, int> m_cellTerm;
};

}  // namespace kv::ladder
