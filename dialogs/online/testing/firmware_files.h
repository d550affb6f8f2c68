#pragma once
// For tests: firmware files in S-record form with a valid information block
// (the shipped 8245 description: address text "S2240C0000", offset 10).

#include <QByteArray>

namespace kv::testing {

inline constexpr const char* kFirmwareAddress = "S2240C0000";
inline constexpr int kFirmwareOffset = 10;

// One record: "S", kind, count, address, data, checksum, "\n".
inline QByteArray SRecord(char kind, const QByteArray& addressHex, const QByteArray& dataHex) {
  const QByteArray body = addressHex + dataHex;
  const int count = static_cast<int>(body.size() / 2) + 1;
  unsigned sum = static_cast<unsigned>(count);
  for (qsizetype i = 0; i + 1 < body.size(); i += 2) sum += body.mid(i, 2).toUInt(nullptr, 16);
  return QByteArray("S") + kind + QByteArray::number(count, 16).rightJustified(2, '0').toUpper() + body +
         QByteArray::number((~sum) & 0xFF, 16).rightJustified(2, '0').toUpper() + "\n";
}

// The information block: 4 hex digits before the code, the code, the
// version and model texts (4 characters each, hex) and the 8 date
// characters as they are.
inline QByteArray InformationBlock(const QByteArray& code = "1121", const QByteArray& version = "V105",
                                   const QByteArray& model = "8245", const QByteArray& date = "20240115") {
  return "0000" + code + version.toHex().toUpper() + model.toHex().toUpper() + date;
}

// A whole file: a header record, the address record holding the block, a
// few data records and the end record. `dataRecords` grows the file.
inline QByteArray FirmwareFile(const QByteArray& block = InformationBlock(), int dataRecords = 3) {
  QByteArray file = SRecord('0', "0000", "4B56");
  file += SRecord('2', "0C0000", block + QByteArray(32, 'F'));
  for (int i = 0; i < dataRecords; ++i) {
    const QByteArray address = QByteArray::number(0x0C0020 + 16 * i, 16).rightJustified(6, '0').toUpper();
    file += SRecord('2', address, QByteArray::number(0x10000000 + i, 16).toUpper().repeated(4));
  }
  file += SRecord('8', "000000", "");
  return file;
}

}  // namespace kv::testing
