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

// Present value and forced I/O.
inline constexpr int kValueUnknownDevice = 4021;  // the device to change does not exist
inline constexpr int kBadValueText = 4022;        // the value text is no 16-bit number
inline constexpr int kForceUnknownDevice = 4040;  // the device to force does not exist
inline constexpr int kForceCount = 4041;          // the count is below 1 or overfills the list
inline constexpr int kNotForceable = 4042;        // not an input or output bit device
inline constexpr int kForcedListFull = 4050;      // Registration with 63 rows
inline constexpr int kAlreadyForced = 4051;       // follows the device name
inline constexpr int kForcedWritten = 4052;       // the controller acknowledged the table
inline constexpr int kForcedRowInvalid = 4053;    // a row without state or forceable device
inline constexpr int kForcedNotConfirmed = 4054;  // the write was not acknowledged

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kNoDeviceName, kDeviceCount,  kUnknownDevice, kBitListFull,  kBitListFilled,
                                 kBitDeleteAll, kListNotRead,  kScanCount,     kStepNumber,   kWordListFull,
                                 kWordListFilled, kWordDeleteAll,
                                 kValueUnknownDevice, kBadValueText, kForceUnknownDevice, kForceCount,
                                 kNotForceable, kForcedListFull, kAlreadyForced, kForcedWritten,
                                 kForcedRowInvalid, kForcedNotConfirmed};

// Time chart: device selection, the chart's device list.
inline constexpr int kChartNoDeviceName = 4030;  // the device name is empty
inline constexpr int kChartDeviceCount = 4031;   // the count is below 1
inline constexpr int kChartUnknownDevice = 4032; // the name names no device of the PLC type
inline constexpr int kChartListFull = 4100;      // Device with 8 rows
inline constexpr int kChartListFilled = 4101;    // the list filled up while adding

// Trigger: edge descriptions, device checks, run texts, edge found, change question.
inline constexpr int kEdgeRising = 4110;
inline constexpr int kEdgeFalling = 4111;
inline constexpr int kEdgeReversing = 4112;
inline constexpr int kTriggerNoDeviceName = 4114;
inline constexpr int kTriggerUnknownDevice = 4115;
inline constexpr int kWatchRising = 4120;     // follows the device name
inline constexpr int kWatchFalling = 4121;
inline constexpr int kWatchReversing = 4122;
inline constexpr int kFoundRising = 4123;
inline constexpr int kFoundFalling = 4124;
inline constexpr int kFoundReversing = 4125;
inline constexpr int kChangeValue = 4126;     // follows the device name; two values

// The trigger's and time chart's numbers, for checking them against the catalogue.
inline constexpr std::array kTriggerChartAll{
    kChartNoDeviceName, kChartDeviceCount, kChartUnknownDevice, kChartListFull, kChartListFilled,
    kEdgeRising,        kEdgeFalling,      kEdgeReversing,      kTriggerNoDeviceName, kTriggerUnknownDevice,
    kWatchRising,       kWatchFalling,     kWatchReversing,     kFoundRising,   kFoundFalling,
    kFoundReversing,    kChangeValue};

}  // namespace VRKDebugMessages
