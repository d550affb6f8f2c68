#pragma once
// Settings stores: the application profile (kept under the profile key
// "Morvanex HMI"), the user's Windows-style profile and private INI files
// such as "DARUZIDU.INI". All are INI files in one settings folder, read and
// written through QSettings with the section and key names the callers give.

#include <QByteArray>
#include <QString>

namespace kv {

class Profile {
 public:
  // The application profile: communication setup, program-check options,
  // tool options, recent projects, bar layout.
  static Profile application();
  // The user profile shared by programs (sections such as PROJECT, UNDO_INFO).
  static Profile windows();
  // A private INI file named by its bare file name.
  static Profile iniFile(const QString& fileName);

  // The value of the key, or `fallback` when the key is absent.
  QString readString(const QString& section, const QString& key, const QString& fallback = QString()) const;
  // The value read as a decimal integer (leading blanks and sign, stops at the
  // first non-digit, 0 when no digit), or `fallback` when the key is absent.
  int readInt(const QString& section, const QString& key, int fallback) const;
  QByteArray readBinary(const QString& section, const QString& key) const;
  bool contains(const QString& section, const QString& key) const;

  bool writeString(const QString& section, const QString& key, const QString& value) const;
  bool writeInt(const QString& section, const QString& key, int value) const;
  bool writeBinary(const QString& section, const QString& key, const QByteArray& value) const;

  QString filePath() const { return path_; }

 private:
  explicit Profile(QString path) : path_(std::move(path)) {}
  QString path_;
};

// The folder that holds the settings files. Defaults to
// <user config folder>/Morvanex HMI; tests point it at a temporary folder.
void setSettingsDirectory(const QString& directory);
QString settingsDirectory();

// The profile key of the application.
inline constexpr const char* kProfileKey = "Morvanex HMI";

}  // namespace kv
