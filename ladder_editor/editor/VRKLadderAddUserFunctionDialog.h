#pragma once
// Dialog 9031 "Register User Defined Function": registers the cells selected
// in the ladder editor as a user function in its library file. The devices
// chosen as operands become D1 ... Dn, every other device an internal
// virtual word; the program itself is not changed. The decisions are
// kv::userfunc::Registration's. A run ends with 1 (IDOK) only after the
// file was written, otherwise with 2.

#include <QDialog>

#include <array>
#include <vector>

#include "ladder_editor/editor/UserFunctionForms.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CObArray;
class CVRKDeviceContainer;
class CVRKUsedDeviceEntity;

class CVRKLadderAddUserFunctionDialog : public QDialog {
 public:
  static constexpr int kTemplateId = 9031;
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;
  static constexpr int kMaxInfo = 255;
  // The operand combo boxes D1 to D16.
  static constexpr std::array<int, 16> kComboIds{9120, 9380, 9390, 9400, 9410, 9420, 9430, 9440,
                                                 9450, 9121, 9381, 9391, 9401, 9411, 9122, 9382};

  explicit CVRKLadderAddUserFunctionDialog(QWidget* parent = nullptr);
  ~CVRKLadderAddUserFunctionDialog() override;

  // The device map, a second array (kept, not used) and the selected cells
  // (the caller's).
  void SetUp(CVRKDeviceContainer* deviceMap, CObArray* second, CObArray* selected);
  // Sets the dialog up (OnInitDialog) and runs it: 1 or 2.
  int DoModal();
  void OnInitDialog();
  void OnChangeCount();
  void OnOK();
  void reject() override { done(kIdCancel); }

  const kv::userfunc::Registration& GetRegistration() const { return m_registration; }

 private:
  void ShowCount(int count);

  kv::userfunc::Registration m_registration;
  CVRKDeviceContainer* m_pDeviceMap = nullptr;
  CObArray* m_pSecond = nullptr;
  CObArray* m_pSelected = nullptr;
  std::vector<CVRKUsedDeviceEntity*> m_devices;  // the combos' entries
  QString m_strLastCount;
  bool m_bRestoring = false;

  QLineEdit* m_pName;
  QLineEdit* m_pCount;
  QLineEdit* m_pFormat;
  std::array<QComboBox*, 16> m_pCombos{};
  QPlainTextEdit* m_pInfo;
  QPushButton* m_pHelp;
  QPushButton* m_pOk;
  QPushButton* m_pCancel;
};
