#pragma once
// What a rung of contacts, NOT cells, links and outputs computes, read
// from the drawing itself: the wires are joined into nodes, the contacts
// and NOTs become terms between them, and series and parallel terms are
// folded until each output hangs from the left rail by one term over the
// rung's cells. A NOT inverts the pieces of its series before it: the
// series from where its branch of a parallel group opens, or from the left
// rail (an output's branch goes on with the series before it), as the
// list's NOT inverts what its block holds.
//
// The converter uses it to judge its own list: a list whose value at an
// output is not that output's term computes something the engineer did not
// draw. For a plain series-parallel rung it also gives the list of the
// drawing in the converter's usual forms.

#include <QString>

#include <map>
#include <vector>

class CDiagramEntity;
class CObArray;
class CVRKLadderCmtManager;

namespace kv::ladder {

class RungPowerFlow {
 public:
  enum class Shape {
    kOther,     // cells this reading does not cover (boxes, pulse coils, ...)
    kShorted,   // a link shorts a device, or an output has nothing before it
    kTangled,   // not a series-parallel network fed from the left rail, or a
                // NOT with nothing before it in its series
    kStub,      // a series-parallel network with pieces leading nowhere
    kPlain,     // a series-parallel network, every piece on a way to an output
  };

  // One instruction of the drawing's list: a cell with its position mode
  // (0 start, 1 parallel, 2 series; a NOT's is 2), or, without cell, a block or stack
  // instruction (1 ORL, 2 ANDL, 10 MPUSH, 11 MLOAD, 12 MPOP).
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
  QString Canon(int term) const;
  void Flatten(int term, Term::Kind kind, std::vector<int>& out) const;
  std::pair<int, int> Place(int term) const;
  void Read(const CVRKLadderCmtManager& grid, int first, int last);
  void Fold();
  void EmitStart(int term, std::vector<Step>& out) const;
  void EmitSeries(int term, std::vector<Step>& out) const;
  void EmitFrom(int node, std::vector<Step>& out) const;

  Shape m_shape = Shape::kOther;
  bool m_hasNot = false;
  mutable std::vector<Term> m_terms;
  std::vector<Edge> m_edges;
  // Outputs: the cell, its place and the node feeding it.
  struct Output {
    CDiagramEntity* cell = nullptr;
    int line = -1;
    int col = -1;
    int node = -1;
  };
  std::vector<Output> m_outputs;
  // The term from the rail to each output's cell, once folded.
  std::map<const CDiagramEntity*, int> m_outputTerm;
  std::map<const CDiagramEntity*, int> m_cellTerm;
};

}  // namespace kv::ladder
