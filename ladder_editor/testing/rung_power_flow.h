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
RandomRung MakeRandomRung(const Pick& pick, int depth = 4);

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

}  // namespace kv::testing
