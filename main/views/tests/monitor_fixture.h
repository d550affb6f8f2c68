#pragma once
// Shared pieces of the system-device monitor's tests: the shipped 8241
// device map and device kinds made by hand where a size or symbol matters.

#include <gtest/gtest.h>

#include <QString>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "param_form/testing/shipped_device_map.h"

namespace monitor_test {

// Series 130 (0x82), type 'A' (0x41): the 8241.
inline constexpr int kSeries = 0x82;
inline constexpr int kType = 0x41;

// Adds a word kind (or a bit-only kind with `bitsOnly`) whose words run from
// 0 to `lastWord` and sit in the value image from `directWord` on.
inline CVRKDeviceGroup* AddKind(CVRKDeviceContainer& map, const QString& symbol, int lastWord, int directWord,
                                int code, bool bitsOnly = false) {
  const int index = map.GetGroupCount();
  const QString name = symbol + QStringLiteral(" kind");
  if (bitsOnly) {
    map.Create(0, -1, QString(), 1, code, symbol, 0, 0, 1, 1, name, name, 4, 10, 1, 16, QString(),
               QStringLiteral("00000"), QStringLiteral("%1F").arg(lastWord, 4, 10, QLatin1Char('0')), 0, 0, 0, 0,
               directWord, directWord, 0, 0);
  } else {
    map.Create(1, code, symbol, 0, -1, QString(), 0, 0, 1, 1, name, name, 5, 10, 0, 10, QString(),
               QStringLiteral("00000"), QStringLiteral("%1").arg(lastWord, 5, 10, QLatin1Char('0')), 0, 0, 0, 0,
               directWord, directWord, 0, 0);
  }
  return map.GetGroupByIndex(index);
}

}  // namespace monitor_test
