#pragma once
// The entry points of the debugging library (plug-in "VRKDebug"), looked up
// by name after the library is loaded. Each runs one modal dialog (or
// nothing) and returns an int; nothing outlives the call but what the dialog
// put into the caller's lists and the requests it queued on the connection.
//
// "devices" is the connected project's device map, "connection" its
// connection manager. A null pointer argument makes an entry point return 0
// without showing anything.

#include <QtGlobal>

class CObArray;
class CVRKCommManager;
class CVRKDataArray;
class CVRKDeviceContainer;

#define VRKDEBUG_EXPORT __attribute__((visibility("default")))

extern "C" {

// The bit and word break-point lists ("Debug-Bit", "Debug-Word"): the list
// is the project's list of CVRKBreakPointInfo records, which holds the rows
// when the dialog closes. 1 when closed with Close, else 0.
VRKDEBUG_EXPORT int VRKDebug_BitRun(CVRKDeviceContainer* devices, CVRKCommManager* connection, CObArray* breaks);
VRKDEBUG_EXPORT int VRKDebug_WordRun(CVRKDeviceContainer* devices, CVRKCommManager* connection, CObArray* breaks);
// "Debug-Scan": 1 on OK with the typed scan count and the start step (0, or
// the step passed in); 0 on Cancel with both untouched.
VRKDEBUG_EXPORT int VRKDebug_ScanRun(int* scanCount, int* startStep);
// "Debug": 1 on OK with the start step (0, or the step passed in) and the
// typed end step; 0 on Cancel with both untouched.
VRKDEBUG_EXPORT int VRKDebug_StepRun(int* startStep, int* endStep);
VRKDEBUG_EXPORT int VRKDebug_CurrentValueChange(CVRKDeviceContainer* devices, CObArray* selection,
                                                CVRKCommManager* connection);
VRKDEBUG_EXPORT int VRKDebug_EffectIOSet(CVRKDeviceContainer* devices, CVRKCommManager* connection);
VRKDEBUG_EXPORT int VRKDebug_EffectIOSetEntity(CVRKDeviceContainer* devices, CVRKCommManager* connection,
                                               CObArray* device);
VRKDEBUG_EXPORT int VRKDebug_TimeChart(CVRKDeviceContainer* devices, CVRKCommManager* connection,
                                       CVRKDataArray* chartDevices);
VRKDEBUG_EXPORT int VRKDebug_Trigger(CVRKDeviceContainer* devices, CVRKCommManager* connection,
                                     CVRKDataArray* triggerDevices);
// Kept for callers that look them up; they do nothing and return 1.
VRKDEBUG_EXPORT int VRKDebug_Go(qint32 a, qint32 b);
VRKDEBUG_EXPORT int VRKDebug_LineRun(qint32 a, qint32 b, qint32 c);
VRKDEBUG_EXPORT int VRKDebug_Stop(qint32 a);
VRKDEBUG_EXPORT int VRKDebug_Trace(qint32 a, qint32 b, qint32 c);

}  // extern "C"

// The entry points' types, for the program that resolves them.
using VRKDebugBitRunFn = int (*)(CVRKDeviceContainer*, CVRKCommManager*, CObArray*);
using VRKDebugWordRunFn = VRKDebugBitRunFn;
using VRKDebugScanRunFn = int (*)(int*, int*);
using VRKDebugStepRunFn = int (*)(int*, int*);
using VRKDebugCurrentValueChangeFn = int (*)(CVRKDeviceContainer*, CObArray*, CVRKCommManager*);
using VRKDebugEffectIOSetFn = int (*)(CVRKDeviceContainer*, CVRKCommManager*);
using VRKDebugEffectIOSetEntityFn = int (*)(CVRKDeviceContainer*, CVRKCommManager*, CObArray*);
using VRKDebugTimeChartFn = int (*)(CVRKDeviceContainer*, CVRKCommManager*, CVRKDataArray*);
using VRKDebugTriggerFn = VRKDebugTimeChartFn;
using VRKDebugGoFn = int (*)(qint32, qint32);
using VRKDebugLineRunFn = int (*)(qint32, qint32, qint32);
using VRKDebugStopFn = int (*)(qint32);
using VRKDebugTraceFn = int (*)(qint32, qint32, qint32);
