#pragma once
// "Communication Options" (20011): how the programming tool reaches the
// controller (Ethernet, USB or serial) and, on a page below the choice, that
// kind's settings. OK writes them and COMM_KIND to "COMMUNICATION_SETUP".
//
// One page at a time, a frameless child at (25, 150): made when a kind is
// chosen, destroyed when another is chosen or the dialog ends. Without a
// chosen kind (a stored kind the dialog does not know) OK does nothing.

#include <QDialog>

#include <memory>

#include "dialogs/user_dialog/core/CommSetup.h"
#include "dialogs/user_dialog/core/SearchSeams.h"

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

  // A kind radio chosen: its page replaces the current one.
  void ChooseKind(kv::userdlg::CommKind kind);
  void OnOK();
  void done(int result) override;

 private:
  void openPage(kv::userdlg::CommKind kind);
  void closePage();

  int seriesCode_;
  kv::userdlg::SearchEnvironment environment_;
  QRadioButton* radios_[3];
  kv::userdlg::CommKind kind_ = kv::userdlg::CommKind::None;
  kv::userdlg::CommKind pageKind_ = kv::userdlg::CommKind::None;
  std::unique_ptr<QWidget> page_;
};
