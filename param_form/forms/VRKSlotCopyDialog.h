#pragma once
// "Copy uploaded slot information as the user defined slot." (dialog 2024):
// four rows, each a target list of the sixteen user slots and a source list
// of the uploaded slots that have records; "<<" of a row copies the source
// slot into the target slot. The form gets UM_PARAM_REFRESH_SLOTS after a
// copy and the parameters are marked modified.

#include <QDialog>

#include <array>

class CVRKParamData;
class QComboBox;

class CVRKSlotCopyDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kIdd = 2024;
  static constexpr int kRows = 4;
  static constexpr std::array<int, kRows> kCopyButtons{1003, 1004, 1005, 1006};
  static constexpr std::array<int, kRows> kTargets{1007, 1008, 1009, 1010};
  static constexpr std::array<int, kRows> kSources{1011, 1012, 1013, 1014};
  static constexpr int kClose = 2000;

  // The form gets the refresh message; neither is owned.
  CVRKSlotCopyDialog(QWidget* form, CVRKParamData* paramData);
  ~CVRKSlotCopyDialog() override;

  // "<<" of row n (0 to 3).
  void OnCopy(int row);

 private:
  void Fill();

  QWidget* form_;
  CVRKParamData* data_;
  std::array<QComboBox*, kRows> targets_{};
  std::array<QComboBox*, kRows> sources_{};
};
