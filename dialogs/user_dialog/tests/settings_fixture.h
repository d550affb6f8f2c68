#pragma once
// A fresh COMMUNICATION_SETUP for each test, and the section as a map.

#include <gtest/gtest.h>

#include <QMap>
#include <QSettings>
#include <QWidget>

#include "platform/settings.h"
#include "platform/testing/dialog_control.h"

namespace user_dialog_test {

using Keys = QMap<QString, QString>;

inline const QString kSection = QStringLiteral("COMMUNICATION_SETUP");

inline void clearSetup() {
  QSettings s(kv::Profile::application().filePath(), QSettings::IniFormat);
  s.remove(kSection);
  s.remove(QStringLiteral("COMPORT_MAP"));
  s.sync();
}

inline void setKey(const char* key, const QString& value) {
  kv::Profile::application().writeString(kSection, QString::fromLatin1(key), value);
}

inline QMap<QString, QString> setupKeys() {
  QSettings s(kv::Profile::application().filePath(), QSettings::IniFormat);
  s.beginGroup(kSection);
  QMap<QString, QString> keys;
  const QStringList names = s.childKeys();
  for (const QString& k : names) keys.insert(k, s.value(k).toString());
  return keys;
}

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override { clearSetup(); }
  void TearDown() override { clearSetup(); }
};

// The dialog's control with the given id (a failure when there is none).
template <typename T>
T* child(QWidget* parent, const char* id) {
  return kv::testing::DialogControl<T>(parent, id);
}

}  // namespace user_dialog_test
