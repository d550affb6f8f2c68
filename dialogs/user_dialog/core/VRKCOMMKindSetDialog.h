#pragma once
// "Communication Options" (20011): how the programming tool reaches the
// controller (Ethernet, USB or serial) and, on a page below the choice, that
// kind's settings. OK writes them and COMM_KIND to "COMMUNICATION_SETUP".
//
// One page at a time, a frameless child at (25, 150): made when a kind is
// chosen, destroyed when another is chosen or the dialog ends. Without a
// chosen kind (none stored, or one the dialog does not know) OK does
// nothing.
//
// Beside the radios a note says when the program talks to the controller
// simulated inside it: with no kind stored (or one it does not know) and
// with USB. It follows the radios.

#include <QDialog>

#include <memory>

#include "dialogs/user_dialog/core/CommSetup.h"
#include "dialogs/user_dialog/core/SearchSeams.h"

class QLabel;
class QRadioButton;

class CVRKCOMMKindSetDialog : public QDialog {
 public:
  static constexpr int kPageX = 25;
  static constexpr int kPageY = 150;
  static constexpr int kPageWidth = 370;
  static constexpr int kPageHeight = 290;

  CVRKCOMMKindSetDialog(int seriesCode, kv::userdlg::SearchEnvironment environment, QWidget* parent = nullptr);
  ~CVRKCOMMKindSetDialog() override;

  kv::userdlg::CommKind Kind() const { return kind_; }
  QWidget* Page() const { return page_.get(); }
  // The note beside the radios ("kindNote"); hidden when a kind that
  // reaches another controller is chosen.
  QLabel* Note() const { return note_; }

  // A kind radio chosen: its page replaces the current one.
  void ChooseKind(kv::userdlg::CommKind kind);
  void OnOK();
  void done(int result) override;

 private:
  void openPage(kv::userdlg::CommKind kind);
  void closePage();

  int seriesCode_;
  kv::userdlg::SearchEnvironment environment_;
  void showNote();

  QRadioButton* radios_[3];
  QLabel* note_ = nullptr;
  kv::userdlg::CommKind kind_ = kv::userdlg::CommKind::None;
  kv::userdlg::CommKind pageKind_ = kv::userdlg::CommKind::None;
  std::unique_ptr<QWidget> page_;
};
