#pragma once
// "External Program Connection" (17011): the paths of three external
// programs, kept in EXE_FILES/PROGRAM_1..3 of DARUZIDU.INI. A stored path is
// a program path, started with no arguments and no shell.

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QLineEdit;

namespace kv::userdlg {

// Asks for a program file: the dialog's owner, the initial file name and the
// filter. Returns the chosen path, or an empty string when cancelled.
using OpenFileChooser = std::function<QString(QWidget* owner, const QString& initial, const QString& filter)>;

// The system's file-open dialog with the read-only box hidden.
OpenFileChooser systemOpenFileChooser();

}  // namespace kv::userdlg

class CVRKLinkProgramDialog : public QDialog {
 public:
  explicit CVRKLinkProgramDialog(kv::userdlg::OpenFileChooser chooser = kv::userdlg::systemOpenFileChooser(),
                                 QWidget* parent = nullptr);

  // Set when a browse button put a different path into an edit.
  bool changed() const { return changed_; }

  void accept() override;

  static QString programKey(int index);  // "PROGRAM_1" .. "PROGRAM_3"

 private:
  void browse(int index);

  kv::userdlg::OpenFileChooser chooser_;
  std::array<QLineEdit*, 3> edits_{};
  bool changed_ = false;
};
