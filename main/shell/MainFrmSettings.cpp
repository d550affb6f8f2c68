// The main window's commands that run a dialog of the settings library:
// colour settings, program checking options and the external programs.

#include <QString>

#include "VRKUserDialog.h"
#include "main/shell/ExternalPrograms.h"
#include "main/shell/MainFrm.h"
#include "platform/message_box.h"
#include "platform/plugin_library.h"

namespace {

constexpr const char* kInitializeError = "VRKUserDialog.dll Initialize Error";

// Loads the library; shows the load error and returns false when it fails.
bool LoadSettingsLibrary(kv::PluginLibrary& library, const QString& name) {
  if (library.load(name)) return true;
  kv::showMessageBox(QLatin1String(kInitializeError));
  return false;
}

}  // namespace

void CMainFrame::SetUserDialogLibrary(const QString& name) {
  userDialogLibrary_ = name.isEmpty() ? QLatin1String(kUserDialogLibrary) : name;
}

void CMainFrame::OnColorSettings() {
  {
    kv::PluginLibrary library;
    if (!LoadSettingsLibrary(library, userDialogLibrary_)) return;
    const auto setup = library.entryPoint<UserDLG_ColorSetupFn>("UserDLG_ColorSetup");
    if (setup == nullptr) {
      kv::showMessageBox(QStringLiteral("Change PLC Type DLL Library Load Error"));
      return;  // the library is freed on the way out
    }
    if (setup(toolOption_) != 0) SaveToolOptions();
  }
  RefreshAllViews();
}

void CMainFrame::OnExamOptionSettings() {
  kv::PluginLibrary library;
  if (!LoadSettingsLibrary(library, userDialogLibrary_)) return;
  const auto setup = library.entryPoint<UserDLG_ExamOptionSetupFn>("UserDLG_ExamOptionSetup");
  if (setup == nullptr) {
    kv::showMessageBox(QStringLiteral("Exam Option Setup DLL Library Load Error"));
    return;
  }
  setup();
}

void CMainFrame::OnExternalProgramSettings() {
  kv::PluginLibrary library;
  if (!LoadSettingsLibrary(library, userDialogLibrary_)) return;
  const auto regist = library.entryPoint<UserDLG_RegistProgramFn>("UserDLG_RegistProgram");
  if (regist == nullptr) {
    kv::showMessageBox(QStringLiteral("Change PLC Type DLL Library Load Error"));
    return;
  }
  // A path typed by hand is stored even when the dialog returns 0, so the
  // buttons are read again whatever it returns.
  regist();
  LoadExternalPrograms();
}
