#pragma once
// Random series-parallel rungs and instruction lists, and two independent
// judges of what a rung computes: the drawing's power flow (flooded through
// the grid's wires and closed contacts, NOT cells inverting what reaches
// them from where their branch begins) and a small stack machine that runs
// an instruction list. Shared by the converter's and the rebuilder's tests
// and their fuzz targets.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDiagramEntity;
class CVRKDeviceContainer;
class CVRKLadderCmtManager;

namespace kv::testing {

// Picks a number in [0, n); the generator asks it for every choice.
using Pick = std::function<int(int n)>;

// The devices the generator gives its contacts, and its coils' devices.
const QStringList& RungInputDevices();

struct RandomRung {
  std::vector<QString> lines;  // in the form of DrawLadder
  QStringList coils;           // the coils' devices, top to bottom
};

// A rung whose condition is a random series-parallel network of contacts
// and negated contacts (parallel groups nested up to the given depth, NOT
// anywhere in a series after its first piece), followed by one to three
// coils, each on its own branch with optional contacts of its own. A
// shorter branch of a group may be drawn wired up to its neighbour's wire
// at any column of it, so branches of one group open and close at
// different columns. The drawing is a plain series-parallel network.
// The condition reads about `contacts` contacts in at most `width` columns
// (long rungs: up to 36 contacts in 32 columns, the coils' branches in the
// columns left over).
RandomRung MakeRandomRung(const Pick& pick, int depth = 4, int contacts = 12, int width = 20);

// Puts a horizontal link (perhaps with a vertical link) into an empty cell
// of the rung's area: the result may short a device or leave a stub.
void AddStrayLink(RandomRung& rung, const Pick& pick);

// A random well-formed instruction list of one rung, as the controller may
// hand it back: a series-parallel condition written with LOAD, AND, OR,
// NOT, ANDL and ORL (joins at once or gathered at the end), then one to
// three coils: behind one another with MPUSH, MLOAD and MPOP, stacked
// ("OUT Y0000", "OUT Y0001") or continued after an output ("AND X0001",
// "OUT Y0001"). Instructions in their list form ("LOAD X0001", "ANDL").
QStringList MakeRandomList(const Pick& pick, int depth = 3);

// Input values by device.
using Inputs = std::map<QString, bool>;

// The device a cell of a drawing stands for: its name when the drawing
// named it (X0001, M0000, ...), else its operand's device text.
QString CellDevice(CDiagramEntity* cell);

// What the rung drawn at lines first..last computes, read once from the
// grid. Wires join nodes; a contact or NOT leads from the node on its left
// to the node on its right. A NOT inverts what the part of its branch
// before it passes: the branch begins where the innermost parallel group
// around the NOT opens (the left rail when there is none; the branches of
// outputs do not count as a group, as they never close again).
class DrawnCircuit {
 public:
  // Contacts are of the given input devices (bit i of a mask: device i).
  DrawnCircuit(const CVRKLadderCmtManager& grid, int first, int last,
               const QStringList& devices = RungInputDevices());
  ~DrawnCircuit();
  DrawnCircuit(const DrawnCircuit&) = delete;
  DrawnCircuit& operator=(const DrawnCircuit&) = delete;

  // Empty when the drawing can be read; else why not (a NOT in a loop of
  // wires, a cell the reading does not know).
  const QString& Error() const;
  // The power at every coil, keyed by the coil's device.
  std::map<QString, bool> Flow(const Inputs& in) const;
  // The same for the input devices set in the mask (bit i: device i).
  std::map<QString, bool> Flow(std::uint32_t mask) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The power at every coil of the rung drawn at lines first..last, keyed by
// the coil's device text (DrawnCircuit, read for one assignment).
std::map<QString, bool> DrawingPowerFlow(const CVRKLadderCmtManager& grid, int first, int last,
                                         const Inputs& in);

// Runs the list ("LOAD X0001", "ANDL", "OUT Y0001", ...): the value each
// output instruction writes, by its device. False with `error` set when an
// instruction is unknown or the stacks run dry.
bool RunInstructionList(const QStringList& list, const Inputs& in, std::map<QString, bool>& outputs,
                        QString& error);

// Every assignment of the input devices, as a bit mask (bit i: device i).
Inputs InputsOf(std::uint32_t mask);

// Gives every cell of lines first..last whose name reads as a device
// (X0001, M0000, ...) that device of the map; false when the map lacks one.
bool BindNamedCells(CVRKLadderCmtManager& grid, int first, int last, CVRKDeviceContainer& map);

// Empty when the list, run for every combination of the input devices,
// gives the drawing's power flow at every coil; else the first difference.
QString ListDifference(const CVRKLadderCmtManager& grid, int first, int last, const QStringList& list,
                       const QStringList& devices = RungInputDevices());

// Empty when the two lists, run for every combination of the input
// devices, write the same outputs; else the first difference.
QString ListsDiffer(const QStringList& a, const QStringList& b, const QStringList& devices = RungInputDevices());

// ---- The whole instruction grammar ----
//
// Contacts of every kind (open, closed, rising and falling edge),
// comparison contacts (LOAD>=, AND=, OR<>, and their double-word forms)
// in LOAD, AND and OR position, NOT, ANDL and ORL, branches behind
// MPUSH, MLOAD and MPOP (nested), outputs of one cell (OUT, OUTP, OUTF,
// SET, RST), boxes of the catalogue (MOV, TON, ADD, INC, ...) and the
// counters of several inputs (CTU, CTD, CTR: count and reset; CTUD: up,
// down and reset).

// What a random list of the grammar may hold and how large it grows.
struct GrammarShape {
  int contacts = 10;  // about how many contacts the rung reads (30 and more for long rungs)
  int columns = 40;   // the width of the grid the rung is drawn into
  bool comparisons = true;
  bool boxes = true;     // boxes of the catalogue as outputs
  bool counters = true;  // boxes of several inputs
  bool stacks = true;    // branches behind MPUSH, MLOAD and MPOP, nested
  bool pulses = true;    // rising and falling edge contacts, pulse coils
  bool nots = true;
};

// A random well-formed list of one rung over the whole grammar, each
// instruction in the form the converter writes it (devices of four
// digits, constants in hexadecimal: "LOAD>= D0000 H0005", "TON T0001
// H0064"), that fits a grid of the shape's columns: the conditions are
// series-parallel networks written with LOAD, AND, OR, NOT, ANDL and ORL,
// at once or gathered; the outputs follow one another, are stacked, are
// continued after one another or hang from branches behind MPUSH, MLOAD
// and MPOP whose own conditions may hold joined groups and further
// branches; a counter takes its inputs as blocks of their own.
QStringList MakeRandomGrammarList(const Pick& pick, const GrammarShape& shape = {});

// One instruction of a list changed so that the list computes something
// else (GrammarListsDiffer) or no longer runs: another contact device, a
// contact negated, AND and OR turned, a join turned, a stack instruction
// turned into another or into NOP or moved to another row, NOT turned
// into NOP, an output given another device.
struct ListChange {
  QStringList list;  // the changed list; empty when no change was found
  int row = -1;      // the changed row in the changed list
  int from = -1;     // a moved row's row before (-1: changed in place)
  QString what;
};
ListChange ChangeRandomInstruction(const QStringList& list, const Pick& pick);

// What an instruction of the grammar reads or writes, as a judge compares
// it: a contact its device ("X0001"; "P X0001" and "F X0001" for the edge
// contacts), a comparison contact its comparison with its operands
// ("D>= D0 #5"), an output its instruction with its operands ("MOV D0
// D1"): devices without leading zeros, constants by their value. Empty
// for an instruction that neither reads nor writes (NOT, ANDL, MPUSH,
// ...).
QString GrammarKey(const QString& instruction);

// Empty when the two lists (of the grammar, several rungs in a row
// allowed) give every output instruction the same inputs for every
// combination of what their contacts read (the first 2^14 combinations
// in full; more contacts are sampled); else the first difference.
QString GrammarListsDiffer(const QStringList& a, const QStringList& b);

// Empty when the rung drawn at lines first..last computes, at every
// output, what the list computes there (contacts, comparison contacts,
// NOT, links, coils, boxes and counters read from the cells); else the
// first difference or what the drawing holds that the judge cannot read.
QString GrammarDrawingDiffers(const CVRKLadderCmtManager& grid, int first, int last, const QStringList& list);

}  // namespace kv::testing
