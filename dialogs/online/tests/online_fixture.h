#pragma once
// Shared pieces of the online library's tests: the shipped 8241 device map,
// dialog controls by their numbers, the numbered messages shown, and a
// connection to the in-process simulated controller.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "comm/VRKCommManager.h"
#include "comm/sim_controller.h"
#include "comm/testing/recording_comm_manager.h"
#include "comm/testing/reply_forwarder.h"
#include "comm/testing/sim_connection.h"
#include "dialogs/online/core/VRKOnlineMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/testing/dialog_control.h"
#include "platform/testing/test_support.h"

namespace online_test {

inline constexpr int kSeries = 0x82;
inline constexpr int kType = 0x41;
inline constexpr int kWaitMs = 30000;

template <typename T>
T* control(QWidget* dialog, const char* id) {
  return kv::testing::DialogControl<T>(dialog, id);
}

inline void click(QWidget* dialog, const char* id) {
  if (auto* b = control<QAbstractButton>(dialog, id)) b->click();
}

inline QString text(QWidget* dialog, const char* id) {
  auto* label = control<QLabel>(dialog, id);
  return label != nullptr ? label->text() : QString();
}

inline std::vector<QStringList> rows(QWidget* dialog, const char* id) {
  std::vector<QStringList> out;
  auto* tree = control<QTreeWidget>(dialog, id);
  if (tree == nullptr) return out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QStringList texts;
    for (int c = 0; c < tree->columnCount(); ++c) texts << tree->topLevelItem(i)->text(c);
    out.push_back(texts);
  }
  return out;
}

// The numbers of the online messages shown, in order (0 for any other text).
inline std::vector<int> shownMessages(const kv::testing::ScopedMessageBoxes& boxes) {
  std::vector<int> ids;
  CVRKMessageStr catalogue;
  for (const kv::testing::ShownBox& box : boxes.shown()) {
    int found = 0;
    for (int id : VRKOnlineMessages::kAll) {
      QString t;
      if (catalogue.VRKGetMessage(t, id) && t == box.text) found = id;
    }
    ids.push_back(found);
  }
  return ids;
}

inline const QString kMismatch = QString::fromUtf8("암호가 틀렸습니다!");

class ShippedMap : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(devices.Loaded()); }
  kv::testing::ShippedDeviceMap devices{kSeries, kType};
};

// A connection to the in-process simulated controller, with a frame that
// forwards replies to their dialogs.
class InProcess : public ShippedMap {
 protected:
  void SetUp() override {
    ShippedMap::SetUp();
    sim->setMode(32);
    ASSERT_TRUE(connection.connect());
  }

  bool waitForwarded(std::size_t count) { return connection.waitForwarded(count, kWaitMs); }

  kv::testing::SimConnection connection{&devices.map};
  std::shared_ptr<kv::comm::SimController>& sim = connection.sim;
  kv::testing::ReplyForwarder& frame = connection.frame;
  CVRKCommManager& manager = connection.manager;
};

}  // namespace online_test
