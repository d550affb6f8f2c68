#pragma once
// The two diagnostic list windows of the program: the conversion-array
// window (dialog 9071 "Ladder array in memory", modal) and the real-time
// instruction window (dialog 9051 "Real-time mnenomic demo window",
// modeless, topmost). The instruction-list managers show them through two
// hooks, which RegisterDiagnosticWindows installs; without it they show
// nothing.
//
// GUI thread only.

#include <QDialog>
#include <QStringList>

#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"

class QListWidget;

// Dialog 9071: the strings of an array, in order, in list 9072.
class CVRKLadderArrayDlg : public QDialog {
 public:
  explicit CVRKLadderArrayDlg(QWidget* parent = nullptr);

  // The strings shown when the dialog starts (not owned; read then).
  void SetStringArray(const QStringList* strings) { m_pStrings = strings; }
  QListWidget* GetList() const { return m_list; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QListWidget* m_list = nullptr;
  const QStringList* m_pStrings = nullptr;
  bool m_filled = false;
};

// Dialog 9051 with list 9061. Its owning manager holds it until it closes:
// closing it tells the owner (NmemonicListDialogClose) and the window then
// deletes itself; a manager destroyed first deletes the open window.
class CVRKNmemonicListWindow : public QDialog, public CVRKNmemonicListDialog {
 public:
  explicit CVRKNmemonicListWindow(QWidget* parent = nullptr);
  ~CVRKNmemonicListWindow() override;

  void ResetContent() override;
  void SetOwner(CVRKLadderCmtNMManager* owner) { m_pOwner = owner; }
  CVRKLadderCmtNMManager* GetOwner() const { return m_pOwner; }
  QListWidget* GetList() const { return m_list; }

  // OK, Cancel, Escape and the close button all end here.
  void done(int result) override;

 private:
  QListWidget* m_list = nullptr;
  CVRKLadderCmtNMManager* m_pOwner = nullptr;
};

namespace kv {

// Installs (true) or removes (false) the two windows as the managers'
// conversion-array window and real-time instruction window.
void RegisterDiagnosticWindows(bool install = true);

}  // namespace kv
