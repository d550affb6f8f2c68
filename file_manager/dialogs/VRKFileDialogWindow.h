#pragma once
// The window of the project-file dialog: a Qt file dialog (not the
// desktop's own) over a CVRKFileDialog of the widget-free core, which holds
// what the window shows (open or save, the filter, the initial name) and
// receives the confirmed name. Every name the user confirms goes through
// the core's check (CVRKFileDialog::OnFileNameOK) first.

class CVRKFileDialog;

class CVRKFileDialogWindow {
 public:
  explicit CVRKFileDialogWindow(CVRKFileDialog& file) : file_(file) {}

  // Shows the window over the file's parent; CVRKFileDialog::kOk when a
  // name was confirmed (the file's fileName and pathName then hold it),
  // CVRKFileDialog::kCancel.
  int DoModal();

 private:
  CVRKFileDialog& file_;
};
