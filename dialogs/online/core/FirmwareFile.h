#pragma once
// Firmware files in Motorola S-record form: the whole-file check, the
// firmware information block inside the file, the 512-byte chunks the
// transfer sends, and the information a controller reports in the same form.

#include <QByteArray>
#include <QString>

#include <vector>

namespace kv::firmware {

// The information of a firmware file or of a controller.
struct FirmwareInfo {
  quint16 code = 0;        // the 16-bit information code
  int cpu = 0;             // bits 15-12: 1 or 2, else 0
  int versionKind = 0;     // bits 11-8: 1 or 2, else 0
  int language = 0;        // bits 7-4: 1 to 4, else 0
  int package = 0;         // bits 3-0: 1 or 2, else 0
  QString version;         // e.g. "V1.05"
  bool hasNumber = false;  // major and minor are decimal numbers
  int major = 0;
  int minor = 0;
  QString model;  // e.g. "8245"
  int series = 0;
  int type = 0;
  QString date = QStringLiteral("XXXX.XX.XX");

  // major x 100 + minor; 0 without numbers.
  int VersionNumber() const { return hasNumber ? major * 100 + minor : 0; }
  // The digits of the date text as a number; 0 for "XXXX.XX.XX".
  qint64 DateNumber() const;
};

// Sets the code and its four fields.
void SetInformationCode(FirmwareInfo& info, quint16 code);
// "KOR", "JAPAN", "CHINA", "ENGLISH" or "TAIWAN".
QString LanguageName(int language);
// Reads the major and minor number of a version text "V" + digit + [.] +
// digits; hasNumber stays false when they are not decimal digits.
void SetVersionNumbers(FirmwareInfo& info);

// Every non-empty line (CR and LF removed) is an S-record: "S", a digit,
// hex pairs, the count equal to the bytes after it, and the checksum the
// ones' complement of the low byte of the sum of count, address and data.
bool RecordsValid(const QByteArray& file);

// Reads the information block: `address` is the text the block's first
// line begins with, `offset` the block's place counted in hex characters
// from the start of that record. False when the file has no valid block.
bool ReadInformation(const QByteArray& file, const QByteArray& address, int offset, FirmwareInfo& info);

// Both checks: the file a download may send.
bool CheckFirmwareFile(const QByteArray& file, const QByteArray& address, int offset, FirmwareInfo& info);

// The file in 512-byte blocks (a file the check passed holds no zero byte).
std::vector<QByteArray> SplitChunks(const QByteArray& file);

inline constexpr int kChunkSize = 512;

}  // namespace kv::firmware
