#pragma once
// The numbered messages that the debugging library shows. Every number must
// be present in the installed catalogue "VRKMSG_ENG.XML"; the caption of
// every box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKDebugMessages {

// Break-point device dialog.
inline constexpr int kNoDeviceName = 4000;   // the device name is empty
inline constexpr int kDeviceCount = 4001;    // the count is outside 1 to 32
inline constexpr int kUnknownDevice = 4002;  // the name names no device of the PLC type

// Bit break-point list.
inline constexpr int kBitListFull = 4060;       // Register with 32 rows
inline constexpr int kBitListFilled = 4061;     // the list filled up while registering
inline constexpr int kBitDeleteAll = 4062;      // Delete All question (Yes/No/Cancel)
inline constexpr int kListNotRead = 4063;       // the PLC's list could not be read

// Run dialogs.
inline constexpr int kScanCount = 4070;   // the scan count is outside 0 to 99999999
inline constexpr int kStepNumber = 4080;  // the step number is outside 0 to 99999

// Word break-point list.
inline constexpr int kWordListFull = 4090;
inline constexpr int kWordListFilled = 4091;
inline constexpr int kWordDeleteAll = 4092;

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kNoDeviceName, kDeviceCount,  kUnknownDevice, kBitListFull,  kBitListFilled,
                                 kBitDeleteAll, kListNotRead,  kScanCount,     kStepNumber,   kWordListFull,
                                 kWordListFilled, kWordDeleteAll};

}  // namespace VRKDebugMessages
