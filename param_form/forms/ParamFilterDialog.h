#pragma once
// The "FILTER" page of the I/O contact setting dialog (2010): the input
// filter of each of eight rows (label 2106 + i, list 2114 + i; row i keeps
// port 'A' + i / 2, half i % 2), as many rows shown as the option file names
// (at most eight), "Using Filter" (1005) and "Using Internal Device" (1006)
// with the device edit 1001 (kind "M").

#include <array>

#include "param_form/forms/ParamIOPage.h"

class QLabel;

class CParamFilterDialog : public CParamIOPage {
  Q_OBJECT

 public:
  static constexpr int kIdd = 2010;
  static constexpr int kUseFilter = 1005;
  static constexpr int kUseDevice = 1006;
  static constexpr int kDeviceEdit = 1001;
  static constexpr int kFirstLabel = 2106;
  static constexpr int kFirstList = 2114;

  explicit CParamFilterDialog(QWidget* parent = nullptr);

  bool CheckValid() override;

 protected:
  void OnInitDialog() override;

 private:
  int ShownRows() const;
  void ApplyUse(bool used);
  void ApplyDeviceUse();

  QCheckBox* use_ = nullptr;
  QCheckBox* useDevice_ = nullptr;
  std::array<QLabel*, kv::io_contact::kFilterRows> labels_{};
  std::array<QComboBox*, kv::io_contact::kFilterRows> lists_{};
};
