#pragma once
// The register pages of the I/O contact setting dialog: 16-key matrix input
// (2016), 7-segment output (2017) and synchronous serial output (2018).
//
// The 7-segment page ties its SEG list (2041) to its COM list (2125): SEG
// offers only the entries whose ports do not overlap the selected COM
// entry's (every entry with no COM selected). Choosing a COM entry stores
// it, refills SEG, selects its first entry and stores that entry's code.

#include "param_form/forms/ParamIOPage.h"

class CParamIOMatrix : public CParamIORegisterPage {
  Q_OBJECT

 public:
  static constexpr int kIdd = 2016;
  static constexpr int kInputRegister = 2040;
  static constexpr int kDeviceExtensions = 2128;
  static constexpr int kDeviceEdit = 2129;

  explicit CParamIOMatrix(QWidget* parent = nullptr);

  bool CheckValid() override;
};

class CParamIO7Seg : public CParamIORegisterPage {
  Q_OBJECT

 public:
  static constexpr int kIdd = 2017;
  static constexpr int kComRegister = 2125;
  static constexpr int kDeviceExtensions = 2130;
  static constexpr int kDeviceEdit = 2131;

  explicit CParamIO7Seg(QWidget* parent = nullptr);

  bool CheckValid() override;

 protected:
  void FillRegister(const RegisterSpec& reg, QComboBox* box) override;
  void OnRegisterChosen(const RegisterSpec& reg, QComboBox* box, int index) override;

 private:
  // Refills SEG under the selected COM entry and selects `code` (or, with
  // `first`, the first entry).
  void FillSeg(int code, bool first);
};

class CParamIOSyncSIO : public CParamIORegisterPage {
  Q_OBJECT

 public:
  static constexpr int kIdd = 2018;
  static constexpr int kDataBit = 2042;
  static constexpr int kDataCount = 2043;
  static constexpr int kDeviceEdit = 2044;
  static constexpr int kDeviceExtensions = 2132;

  explicit CParamIOSyncSIO(QWidget* parent = nullptr);

  bool CheckValid() override;
};
