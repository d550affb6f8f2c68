#pragma once
// Shared pieces of the debugging library's tests: the shipped 8241 device
// map, break records, and access to dialog controls by their numbers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <initializer_list>
#include <memory>
#include <vector>

#include "comm/VRKCommData.h"
#include "comm/payload.h"
#include "comm/testing/recording_comm_manager.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/testing/dialog_control.h"

namespace debug_test {

// Series 130 (0x82), type 'A' (0x41).
inline constexpr int kSeries = 0x82;
inline constexpr int kType = 0x41;

// Ceiling for waits on the simulator (the machine may be loaded).
inline constexpr int kWaitMs = 30000;

template <typename T>
T* control(QWidget* dialog, const char* id) {
  return kv::testing::DialogControl<T>(dialog, id);
}

inline void click(QWidget* dialog, const char* id) {
  if (auto* b = control<QAbstractButton>(dialog, id)) b->click();
}

// The names of the devices, in order.
inline QStringList deviceNames(const std::vector<CVRKDeviceEntity*>& devices) {
  QStringList out;
  for (const CVRKDeviceEntity* d : devices) out << d->GetName();
  return out;
}

// Selects exactly the given rows of the list control.
inline void selectRows(QWidget* dialog, std::initializer_list<int> rows) {
  auto* tree = control<QTreeWidget>(dialog, "19014");
  tree->clearSelection();
  for (int r : rows) tree->topLevelItem(r)->setSelected(true);
}

// The texts of the list control's rows.
inline std::vector<QStringList> shownRows(QWidget* dialog) {
  std::vector<QStringList> rows;
  auto* tree = control<QTreeWidget>(dialog, "19014");
  if (tree == nullptr) return rows;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QStringList texts;
    for (int c = 0; c < tree->columnCount(); ++c) texts << tree->topLevelItem(i)->text(c);
    rows.push_back(texts);
  }
  return rows;
}

// A break record of the project that counts the live ones.
struct CountedRecord : CVRKBreakPointInfo {
  explicit CountedRecord(CVRKDeviceContainer* map) : CVRKBreakPointInfo(map) { ++alive; }
  ~CountedRecord() override { --alive; }
  CountedRecord(const CountedRecord&) = delete;
  CountedRecord& operator=(const CountedRecord&) = delete;
  static inline int alive = 0;
};

// A project's break list: it owns the records in it, as the project does.
struct ProjectBreaks {
  ~ProjectBreaks() {
    for (CObject* o : list) delete o;
  }
  CVRKBreakPointInfo* addBit(CVRKDeviceContainer& map, const char* name, int condition) {
    auto* r = new CountedRecord(&map);
    r->SetBitBreak(map.GetDeviceEntity(QString::fromLatin1(name), 1), condition);
    list.Add(r);
    return r;
  }
  CVRKBreakPointInfo* addWord(CVRKDeviceContainer& map, const char* name, quint32 value) {
    auto* r = new CountedRecord(&map);
    r->SetWordBreak(map.GetDeviceEntity(QString::fromLatin1(name), 0), value);
    list.Add(r);
    return r;
  }
  // The device names and values of the list, e.g. "X00001=1".
  QStringList describe() const {
    QStringList out;
    for (CObject* o : list) {
      const auto* r = dynamic_cast<const CVRKBreakPointInfo*>(o);
      out << (r && r->GetDeviceEntity() ? r->GetDeviceEntity()->GetName() : QStringLiteral("?")) + QLatin1Char('=') +
                 QString::number(r ? r->GetOptionValue() : 0);
    }
    return out;
  }
  CObArray list;
};

// The controller's answer to a list read (request 82 bits, 83 words).
struct ListEntry {
  int code;
  quint32 address;
  quint32 value;
};
inline QString listAnswer(bool word, const std::vector<ListEntry>& entries) {
  std::vector<kv::comm::payload::DeviceBreak> items;
  for (const ListEntry& e : entries) items.push_back({e.code, e.address, 0, 0, e.value});
  return kv::comm::testing::RecordingCommManager::dataFrame(
      word ? 83 : 82, QString::fromLatin1(kv::comm::payload::deviceBreaks(items, word)));
}

// A finished list-read chain with the given answers.
inline std::unique_ptr<CVRKMakeCommEx> readReply(bool word, const QStringList& answers, int sended = 1) {
  auto chain = std::make_unique<CVRKMakeCommEx>(nullptr);
  chain->Add(std::make_unique<CVRKCommData>(word ? 83 : 82, word ? 1137 : 1136, QByteArray(), QString()));
  chain->GetCommData(0)->setRecvDataArray(answers);
  chain->SetSendedPackitOK(sended);
  return chain;
}

class ShippedMap : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(devices.Loaded()); }
  CVRKDeviceEntity* bit(const char* name) { return devices.map.GetDeviceEntity(QString::fromLatin1(name), 1); }
  CVRKDeviceEntity* word(const char* name) { return devices.map.GetDeviceEntity(QString::fromLatin1(name), 0); }

  kv::testing::ShippedDeviceMap devices{kSeries, kType};
};

}  // namespace debug_test

#include "dialogs/debug/core/VRKDebugMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/testing/test_support.h"

namespace debug_test {

// The numbers of the debugging messages shown, in order (0 for any other text).
inline std::vector<int> shownMessages(const kv::testing::ScopedMessageBoxes& boxes) {
  std::vector<int> ids;
  CVRKMessageStr catalogue;
  for (const kv::testing::ShownBox& box : boxes.shown()) {
    int found = 0;
    for (int id : VRKDebugMessages::kAll) {
      QString text;
      if (catalogue.VRKGetMessage(text, id) && text == box.text) found = id;
    }
    ids.push_back(found);
  }
  return ids;
}

}  // namespace debug_test
