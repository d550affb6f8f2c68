#pragma once
// The entry points of the online library (plug-in "VRKOnline"), looked up
// by name after the library is loaded. Each runs one modal dialog. The
// connection manager belongs to the main frame; a null one makes an entry
// point return 0 without showing anything.

#include <QString>
#include <QtGlobal>

class CVRKCommManager;

#define VRKONLINE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Controller information: 1.
VRKONLINE_EXPORT int VRKOnline_PLCInfo(CVRKCommManager* connection);
// Password: 1 when the controller accepted a new password, else 0.
VRKONLINE_EXPORT int VRKOnline_Password(CVRKCommManager* connection);
// Compare: on OK the connection's compare starts; 1 (0 on Cancel).
VRKONLINE_EXPORT int VRKOnline_Compare(CVRKCommManager* connection);
// Deletion of device areas, and of program and parameters: 1.
VRKONLINE_EXPORT int VRKOnline_DelData(CVRKCommManager* connection);
VRKONLINE_EXPORT int VRKOnline_DelParam(CVRKCommManager* connection);
// Firmware download, with the firmware information address text and
// offset of the controller description: 1.
VRKONLINE_EXPORT int VRKOnline_FirmwareDownload(QString addressText, qint32 offset);
// The serial-port choice: 1.
VRKONLINE_EXPORT int VRKOnline_CommOption();

}  // extern "C"

using VRKOnlineConnectionFn = int (*)(CVRKCommManager*);
using VRKOnlineFirmwareDownloadFn = int (*)(QString, qint32);
using VRKOnlineCommOptionFn = int (*)();
