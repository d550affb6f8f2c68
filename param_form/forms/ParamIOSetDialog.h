#pragma once
// "I/O Contact Setting" (2023): the contact functions of one extension slot,
// one page per function the module version offers, each page writing
// straight into the working slot record.
//
//   CParamIOSetDialog dialog(parent, typeCode);
//   dialog.SetSlotInfo(&working); dialog.SetDeviceMap(map);
//   dialog.SetIOFile(storedPath, capability);
//   dialog.exec();   // OK: every page valid; Cancel: the caller drops the record
//
// Opening reads the option file into the dialog's sixteen lists (a file that
// cannot be read shows the reader's message and leaves them empty) and
// builds a tab and page per capability bit: 0x01 "FILTER", 0x02 "Interrupt",
// 0x04 "MATRIX", 0x08 "7 SEGMENT", 0x10 "SIO", the last three not on types
// 'A' to 'D', 'a', 'b'. OK checks the pages in that order; the first invalid
// page comes to the front with its text in a box and the dialog stays open.
// Enter and Escape never close it (see ParamIOPage.h); the close box cancels.
// Closing deletes the pages, then the option lists' entries.

#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "param_form/forms/IoContactRules.h"
#include "param_form/forms/ParamIOPage.h"

class QPushButton;
class QTabBar;

class CParamIOSetDialog : public QDialog, public CParamIOPageHost {
  Q_OBJECT

 public:
  static constexpr int kIdd = 2023;
  static constexpr int kTab = 2122;
  static constexpr int kPageX = 10;
  static constexpr int kPageY = 30;
  static constexpr int kPageWidth = 490;
  static constexpr int kPageHeight = 335;

  CParamIOSetDialog(QWidget* parent, int typeCode);
  ~CParamIOSetDialog() override;

  // None owned.
  void SetSlotInfo(CVRKSlotInfo* record) { record_ = record; }
  void SetDeviceMap(CVRKDeviceContainer* map) { map_ = map; }
  // The option file in stored form and the version's capability word.
  void SetIOFile(const QString& storedPath, int capability);

  // Reads the lists and builds the pages; runs once, before the first show.
  void OnInitDialog();
  // OK: checks the pages and closes only when all are valid.
  void OnOK();

  int CheckPortConflict(int asking) override;

  // The built pages in tab order, and the page of a kind (null when not
  // built).
  int PageCount() const { return static_cast<int>(pages_.size()); }
  CParamIOPage* Page(int tab) const;
  CParamIOPage* PageOf(kv::io_contact::PageKind kind) const;
  QTabBar* Tabs() const { return tabs_; }
  const IoOptionLists& OptionLists() const { return lists_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowPage(int tab);
  void Release();

  int typeCode_;
  CVRKSlotInfo* record_ = nullptr;
  CVRKDeviceContainer* map_ = nullptr;
  QString ioFile_;
  int capability_ = 0;
  bool initialised_ = false;

  QTabBar* tabs_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  IoOptionLists lists_;
  std::vector<std::unique_ptr<CParamIOPage>> pages_;
  std::array<CParamIOPage*, kv::io_contact::kPageKindCount> slots_{};
};
