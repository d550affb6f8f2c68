#pragma once
// What the parameter plug-in VRKTovicPlcParamForm and the program share: the
// plug-in's exported entry points as function-pointer types, resolved by name
// (kv::PluginLibrary), and the factory by which a form is handed out. A form
// is made under a parent widget; the parameter window owns what it makes.
//
// Every CVRKParamData that Init returns belongs to the caller, who gives it
// back with DeleteParamData (or deletes it through its virtual destructor)
// while the library is still loaded.

#include <QtContainerFwd>

class QWidget;
class CVRKDeviceContainer;
class CVRKParamData;

using ParamFormFactory = QWidget* (*)(QWidget* parent);

// Size of the parameter mailbox (SetParamData, GetParamData).
inline constexpr int kParamMailboxSize = 11392;

// "Init": makes the parameter data over the parameter buffer (rewritten with a
// complete image) for the controller (series, type), writes both codes into
// the device map and clears *modified. Null for a null parameter buffer or
// modified flag; the second buffer may be null.
using ParamInitFn = CVRKParamData* (*)(char* parameter, char* parameter2, CVRKDeviceContainer* deviceMap,
                                       int seriesCode, int typeCode, int* modified);
// "GetParamTabCount": 2 until the first Init, then 2 or 3.
using ParamGetTabCountFn = int (*)();
// "GetParamName": 0 and the tab's caption (Korean code page); 1 and null for
// an index outside the tab count.
using ParamGetNameFn = int (*)(int index, const char** name);
// "GetRunTimeClass": 0 and the form's factory; 1 and null outside the count.
using ParamGetRunTimeClassFn = int (*)(int index, ParamFormFactory* factory);
// "GetPrintData": appends the print-out of the data (nothing for null data)
// and returns the number of lines; 0 for a null array.
using ParamGetPrintDataFn = int (*)(CVRKParamData* data, QStringList* lines);
// "ReleaseParamData": 1.
using ParamReleaseDataFn = int (*)();
// "DeleteParamData": deletes the data (null: nothing); 1.
using ParamDeleteDataFn = int (*)(CVRKParamData* data);
// "GetExtModuleTypeName": 1 and the name of the version whose version word is
// the hexadecimal `version`; else 0 (name emptied when the description was
// read, untouched when not). The module code does not narrow the search.
using ParamGetExtModuleTypeNameFn = int (*)(CVRKDeviceContainer* deviceMap, int seriesCode, int typeCode,
                                            int moduleCode, const QString* version, QString* name);
// "CheckAndMakeMotionData": compiles the motion patterns; 1, 0 on an error.
using ParamCheckAndMakeMotionDataFn = int (*)(CVRKParamData* data);
// "SetParamData" / "GetParamData" / "GetParamDataSize": the mailbox.
using ParamSetMailboxFn = int (*)(const void* source, int length);
using ParamGetMailboxFn = int (*)(void* destination);
using ParamGetMailboxSizeFn = int (*)();
