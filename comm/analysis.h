#pragma once
// What the library tells the controller about an instruction text besides
// the text: its steps, the instruction as the catalogue analysed it (so
// that the controller runs it without device descriptions), and where its
// step-relay fields lie. GUI thread (the catalogue keeps state).

#include <QByteArray>

#include "comm/payload.h"

class CVRKAppCommand;
class CVRKDeviceContainer;

namespace kv::comm {

// Fills steps, form and the relay fields of the entry from its text. False
// when a catalogue is given and cannot read the text (steps 0); without a
// catalogue the entry keeps one step and no form.
bool analyseInstruction(CVRKAppCommand* catalogue, CVRKDeviceContainer* map, payload::ProgramEntry& e);

}  // namespace kv::comm
