// A stand-in for the settings library, loaded by the main window's tests
// under its own name. Its entry points run no dialog. The window loads and
// frees the library for each command, so the stand-in keeps nothing of its
// own: it answers with the result in KV_USERDIALOG_STANDIN_RESULT and
// records in the environment how often it was called
// (KV_USERDIALOG_STANDIN_CALLS) and the tool options it was given
// (KV_USERDIALOG_STANDIN_OPTIONS, the address in hex).

#include <cstdio>
#include <cstdlib>

class CVRKToolOption;

namespace {

int Called() {
  const char* calls = std::getenv("KV_USERDIALOG_STANDIN_CALLS");
  char text[16];
  std::snprintf(text, sizeof text, "%d", (calls != nullptr ? std::atoi(calls) : 0) + 1);
  setenv("KV_USERDIALOG_STANDIN_CALLS", text, 1);
  const char* result = std::getenv("KV_USERDIALOG_STANDIN_RESULT");
  return result != nullptr ? std::atoi(result) : 0;
}

}  // namespace

extern "C" int UserDLG_ColorSetup(CVRKToolOption* toolOption) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", static_cast<void*>(toolOption));
  setenv("KV_USERDIALOG_STANDIN_OPTIONS", text, 1);
  return Called();
}
extern "C" int UserDLG_ExamOptionSetup() { return Called(); }
extern "C" int UserDLG_RegistProgram() { return Called(); }
// The series code it was given goes to KV_USERDIALOG_STANDIN_SERIES.
extern "C" int UserDLG_ComportSetup(int seriesCode) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", seriesCode);
  setenv("KV_USERDIALOG_STANDIN_SERIES", text, 1);
  return Called();
}
