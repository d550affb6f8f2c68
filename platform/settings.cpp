/*
 * Maps section and key pairs onto INI files in one settings folder. The folder is process-wide
 * state behind a mutex, while a Profile holds just the file path worked out when it was made, so
 * changing the folder later doesn't move existing profiles. Each read or write opens its own
 * QSettings on that path; writes go through store(), which reports whether the data reached the
 * file.
 */
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>

namespace kv {

namespace {

QMutex& directoryMutex() {
  static QMutex mutex;
  return mutex;
}

QString& directorySlot() {
  static QString directory;
  return directory;
}

QString keyPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

// Parses the number at the start of the text and ignores what follows: " -12abc" gives -12 and
// "abc" gives 0.
int leadingInt(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  qint64 value = 0;
  while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
    value = value * 10 + (text[i].unicode() - u'0');
    // Pins the value one above the largest int, so further digits can't overflow the 64-bit sum.
    // That one extra is needed for the negative end: "-2147483648" comes out exact, while
    // "2147483648" is clamped to 2147483647.
    if (value > 0x7FFFFFFFLL) value = 0x80000000LL;
    ++i;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<qint64>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void setSettingsDirectory(const QString& directory) {
  QMutexLocker lock(&directoryMutex());
  directorySlot() = directory;
}

QString settingsDirectory() {
  QMutexLocker lock(&directoryMutex());
  // The default is worked out on first use and then kept. Setting an empty directory therefore
  // brings the default back at the next call.
  if (directorySlot().isEmpty()) {
    directorySlot() = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
                      QLatin1String(kProfileKey);
  }
  // The returned copy is made while the lock is still held, so a concurrent setSettingsDirectory()
  // can't change the string during the copy.
  return directorySlot();
}

Profile Profile::application() { return Profile(settingsDirectory() + QStringLiteral("/Kelvarion.ini")); }

Profile Profile::windows() { return Profile(settingsDirectory() + QStringLiteral("/win.ini")); }

Profile Profile::iniFile(const QString& fileName) {
  // Only the bare name counts: an INI file always lives in the settings folder.
  const QString name = fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
  return Profile(settingsDirectory() + QLatin1Char('/') + name);
}

QString Profile::readString(const QString& section, const QString& key, const QString& fallback) const {
  QSettings s(path_, QSettings::IniFormat);
  const QVariant v = s.value(keyPath(section, key));
  // Only an absent key yields the fallback; a key stored with an empty value returns that empty
  // text.
  return v.isValid() ? v.toString() : fallback;
}

int Profile::readInt(const QString& section, const QString& key, int fallback) const {
  QSettings s(path_, QSettings::IniFormat);
  const QVariant v = s.value(keyPath(section, key));
  return v.isValid() ? leadingInt(v.toString()) : fallback;
}

QByteArray Profile::readBinary(const QString& section, const QString& key) const {
  QSettings s(path_, QSettings::IniFormat);
  return s.value(keyPath(section, key)).toByteArray();
}

bool Profile::contains(const QString& section, const QString& key) const {
  QSettings s(path_, QSettings::IniFormat);
  return s.contains(keyPath(section, key));
}

namespace {
bool store(const QString& path, const QString& key, const QVariant& value) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSettings s(path, QSettings::IniFormat);
  s.setValue(key, value);
  // Without sync() the write would wait until the QSettings object goes away, and status() on the
  // next line couldn't report its failure.
  s.sync();
  return s.status() == QSettings::NoError;
}
}  // namespace

bool Profile::writeString(const QString& section, const QString& key, const QString& value) const {
  return store(path_, keyPath(section, key), value);
}

bool Profile::writeInt(const QString& section, const QString& key, int value) const {
  // Stored as decimal text, the form that readInt() parses.
  return store(path_, keyPath(section, key), QString::number(value));
}

bool Profile::writeBinary(const QString& section, const QString& key, const QByteArray& value) const {
  return store(path_, keyPath(section, key), value);
}

}  // namespace kv
