#pragma once
// Random series-parallel rungs and two independent judges of what a rung
// computes: the drawing's power flow (flooded through the grid's wires and
// closed contacts) and a small stack machine that runs an instruction list.
// Shared by the converter's tests and its fuzz target.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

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
// and negated contacts (parallel groups nested up to the given depth),
// followed by one to three coils, each on its own branch with optional
// contacts of its own. The drawing is a plain series-parallel network.
RandomRung MakeRandomRung(const Pick& pick, int depth = 4);

// Puts a horizontal link (perhaps with a vertical link) into an empty cell
// of the rung's area: the result may short a device or leave a stub.
void AddStrayLink(RandomRung& rung, const Pick& pick);

// Input values by device.
using Inputs = std::map<QString, bool>;

// The power at every coil of the rung drawn at lines first..last: whether
// its left edge is connected to the left rail through wires and closed
// contacts. Keyed by the coil's device text.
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
QString ListDifference(const CVRKLadderCmtManager& grid, int first, int last, const QStringList& list);

}  // namespace kv::testing
