#pragma once
// The numbered messages that the ladder-editor library shows. Every number
// must be present in the installed catalogue "VRKMSG_ENG.XML"; the caption of
// every box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKTovicLadderEditorMessages {

// Instruction-list editing.
inline constexpr int kRangeNotFound = 7560;  // typed instructions cannot join a rung here; nothing changes

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kRangeNotFound};

}  // namespace VRKTovicLadderEditorMessages
