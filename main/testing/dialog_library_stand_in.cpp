// Stand-ins for the debugging and online dialog libraries, loaded by the
// main window's tests under their own names. Their entry points run no
// dialog. The window loads and frees the libraries itself, so a stand-in
// keeps nothing of its own: it records in the environment variable
// KV_DIALOG_STANDIN_LOG (entries separated by ';') its loading
// ("<name>:load"), its unloading ("<name>:unload") and each entry point
// called, and answers with KV_DIALOG_STANDIN_RESULT (1 when unset).
//
// While KV_DIALOG_STANDIN_ERROR holds an error code, an entry point given a
// connection sends the main window that error (UM_COMM_ERROR without a
// request) during its call and then reads the connection again, as a
// dialog would; it records "<entry>:confirmed=<0|1>".
//
// With KV_DIALOG_STANDIN_ARGS set, an entry point also records the
// arguments it got ("<entry>(<arguments>)", pointers as %p prints them), and
// the scan and step runs write the two numbers of KV_DIALOG_STANDIN_RUN
// ("count,step" or "start,end") to their outputs when it is set.
//
// With KV_DIALOG_STANDIN_FORCE holding a forced-I/O text, the entry point
// for forced I/O of devices sends that text (SetEffectIO, reply id 1064, no
// window) through the connection it got, as its dialog does on Apply.
//
// Built three times: KV_STANDIN_ONLINE (the online library),
// KV_STANDIN_DEBUG (the debugging library) and KV_STANDIN_DEBUG with
// KV_STANDIN_NO_TIMECHART (a debugging library lacking VRKDebug_TimeChart).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "platform/message_traits.h"

#ifdef KV_STANDIN_ONLINE
#include "VRKOnlineEntries.h"
#define KV_STANDIN_NAME "online"
#else
#include "VRKDebug.h"
#include "comm/VRKOnline.h"
#define KV_STANDIN_NAME "debug"
#endif

namespace {

void Record(const std::string& entry) {
  const char* log = std::getenv("KV_DIALOG_STANDIN_LOG");
  std::string text = log != nullptr ? log : "";
  text += entry + ";";
  setenv("KV_DIALOG_STANDIN_LOG", text.c_str(), 1);
}

int Result() {
  const char* result = std::getenv("KV_DIALOG_STANDIN_RESULT");
  return result != nullptr ? std::atoi(result) : 1;
}

int Called(const char* entry, CVRKCommManager* connection = nullptr) {
  Record(entry);
  const char* error = std::getenv("KV_DIALOG_STANDIN_ERROR");
  if (connection != nullptr && error != nullptr) {
    kv::sendToMain<kv::wm::UM_COMM_ERROR>(std::atoi(error), nullptr);
    Record(std::string(entry) + ":confirmed=" + std::to_string(connection->IsConnectionOK()));
  }
  return Result();
}

#ifndef KV_STANDIN_ONLINE
std::string Pointers(const void* a, const void* b) {
  char text[96];
  std::snprintf(text, sizeof text, "%p,%p", a, b);
  return text;
}

std::string Pointers(const void* a, const void* b, const void* c) {
  char text[128];
  std::snprintf(text, sizeof text, "%p,%p,%p", a, b, c);
  return text;
}

void Arguments(const char* entry, const std::string& arguments) {
  if (std::getenv("KV_DIALOG_STANDIN_ARGS") != nullptr) Record(std::string(entry) + "(" + arguments + ")");
}

// Records the run's arguments and writes the scripted outputs.
void Run(const char* entry, int* first, int* second) {
  Arguments(entry, std::to_string(first != nullptr ? *first : -99) + "," +
                       std::to_string(second != nullptr ? *second : -99));
  const char* run = std::getenv("KV_DIALOG_STANDIN_RUN");
  int a = 0;
  int b = 0;
  if (run != nullptr && std::sscanf(run, "%d,%d", &a, &b) == 2 && first != nullptr && second != nullptr) {
    *first = a;
    *second = b;
  }
}
#endif

__attribute__((constructor)) void Loaded() { Record(KV_STANDIN_NAME ":load"); }
__attribute__((destructor)) void Unloaded() { Record(KV_STANDIN_NAME ":unload"); }

}  // namespace

extern "C" {

#ifdef KV_STANDIN_ONLINE
int VRKOnline_PLCInfo(CVRKCommManager* c) { return Called("VRKOnline_PLCInfo", c); }
int VRKOnline_Password(CVRKCommManager* c) { return Called("VRKOnline_Password", c); }
int VRKOnline_Compare(CVRKCommManager* c) { return Called("VRKOnline_Compare", c); }
int VRKOnline_DelData(CVRKCommManager* c) { return Called("VRKOnline_DelData", c); }
int VRKOnline_DelParam(CVRKCommManager* c) { return Called("VRKOnline_DelParam", c); }
int VRKOnline_FirmwareDownload(QString, qint32) { return Called("VRKOnline_FirmwareDownload"); }
int VRKOnline_CommOption() { return Called("VRKOnline_CommOption"); }
#else
int VRKDebug_BitRun(CVRKDeviceContainer* d, CVRKCommManager* c, CObArray* l) {
  Arguments("VRKDebug_BitRun", Pointers(d, c, l));
  return Called("VRKDebug_BitRun", c);
}
int VRKDebug_WordRun(CVRKDeviceContainer* d, CVRKCommManager* c, CObArray* l) {
  Arguments("VRKDebug_WordRun", Pointers(d, c, l));
  return Called("VRKDebug_WordRun", c);
}
int VRKDebug_ScanRun(int* count, int* step) {
  Run("VRKDebug_ScanRun", count, step);
  return Called("VRKDebug_ScanRun");
}
int VRKDebug_StepRun(int* start, int* end) {
  Run("VRKDebug_StepRun", start, end);
  return Called("VRKDebug_StepRun");
}
int VRKDebug_CurrentValueChange(CVRKDeviceContainer* d, CObArray* l, CVRKCommManager* c) {
  Arguments("VRKDebug_CurrentValueChange", Pointers(d, l, c));
  return Called("VRKDebug_CurrentValueChange", c);
}
int VRKDebug_EffectIOSet(CVRKDeviceContainer* d, CVRKCommManager* c) {
  Arguments("VRKDebug_EffectIOSet", Pointers(d, c));
  return Called("VRKDebug_EffectIOSet", c);
}
int VRKDebug_EffectIOSetEntity(CVRKDeviceContainer* d, CVRKCommManager* c, CObArray* l) {
  Arguments("VRKDebug_EffectIOSetEntity", Pointers(d, c, l));
  const char* force = std::getenv("KV_DIALOG_STANDIN_FORCE");
  if (force != nullptr && c != nullptr) {
    CVRKOnline* online = c->GetClassOnline();
    Record(std::string("SetEffectIO:") +
           std::to_string(online->WriteComm(online->SetEffectIO(nullptr, nullptr, QString::fromLatin1(force), 1064), 1)));
  }
  return Called("VRKDebug_EffectIOSetEntity", c);
}
#ifndef KV_STANDIN_NO_TIMECHART
int VRKDebug_TimeChart(CVRKDeviceContainer* d, CVRKCommManager* c, CVRKDataArray* l) {
  Arguments("VRKDebug_TimeChart", Pointers(d, c, l));
  return Called("VRKDebug_TimeChart", c);
}
#endif
int VRKDebug_Trigger(CVRKDeviceContainer* d, CVRKCommManager* c, CVRKDataArray* l) {
  Arguments("VRKDebug_Trigger", Pointers(d, c, l));
  return Called("VRKDebug_Trigger", c);
}
int VRKDebug_Go(qint32, qint32) { return Called("VRKDebug_Go"); }
int VRKDebug_LineRun(qint32, qint32, qint32) { return Called("VRKDebug_LineRun"); }
int VRKDebug_Stop(qint32) { return Called("VRKDebug_Stop"); }
int VRKDebug_Trace(qint32, qint32, qint32) { return Called("VRKDebug_Trace"); }
#endif

}  // extern "C"
