#pragma once
// The numbered messages that the main program shows. Every number must be
// present in the installed catalogue "VRKMSG_ENG.XML"; the caption of every
// box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKKelvarionMessages {

// Projects.
inline constexpr int kParamLibraryNotLoaded =
    9143;  // the parameter library cannot be loaded or lacks an entry point

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kParamLibraryNotLoaded};

}  // namespace VRKKelvarionMessages
