// The exported entry points of the settings library. Each runs its dialog
// on the stack and returns after destroying it, so the caller may unload the
// library at once: nothing of it stays queued or running.

#include <QApplication>

#include "VRKUserDialog.h"
#include "dialogs/user_dialog/core/CExamOptionDialog.h"
#include "dialogs/user_dialog/core/CVRKChangePLCDialog.h"
#include "dialogs/user_dialog/core/CVRKColorDialog.h"
#include "dialogs/user_dialog/core/CVRKLinkProgramDialog.h"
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

int UserDLG_ExamOptionSetup() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  try {
    CExamOptionDialog dialog;
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// A null options pointer gives 0 with no dialog.
int UserDLG_ColorSetup(CVRKToolOption* toolOption) {
  if (toolOption == nullptr) return 0;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  try {
    CVRKColorDialog dialog(toolOption);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// 1 only when OK was pressed and a browse button changed a path; paths typed
// by hand are stored all the same.
int UserDLG_RegistProgram() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  try {
    CVRKLinkProgramDialog dialog;
    return dialog.exec() == QDialog::Accepted && dialog.changed() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int UserDLG_ChangePLC(std::uint32_t) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  try {
    CVRKChangePLCDialog dialog;
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
