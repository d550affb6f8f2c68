// The exported entry points of the settings library. Each runs its dialog
// on the stack and returns after destroying it, so the caller may unload the
// library at once: nothing of it stays queued or running.

#include <QApplication>

#include "VRKUserDialog.h"
#include "dialogs/user_dialog/core/VRKCOMMKindSetDialog.h"

extern "C" {

int UserDLG_ComportSetup(int seriesCode) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  try {
    CVRKCOMMKindSetDialog dialog(seriesCode, kv::userdlg::SearchEnvironment::program());
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int UserDLG_ExamOptionSetup() { return 0; }

int UserDLG_ColorSetup(CVRKToolOption*) { return 0; }

int UserDLG_RegistProgram() { return 0; }

int UserDLG_ChangePLC(std::uint32_t) { return 0; }

}  // extern "C"
