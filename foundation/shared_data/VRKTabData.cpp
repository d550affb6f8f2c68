/*
 * Stores a tab's id and name in a fixed block of 16-bit units: the id in units 0 and 1, low half
 * first, and the name from unit 4.
 */
#include "foundation/shared_data/VRKTabData.h"

#include <algorithm>

int CVRKTabData::MakeDataToBin(std::span<char16_t> buffer) const {
  if (buffer.size() < static_cast<size_t>(kUnits)) return 0;
  // Clearing first leaves units 2 and 3 zero and ends a short name.
  std::fill(buffer.begin(), buffer.begin() + kUnits, u'\0');
  const auto id = static_cast<quint32>(separatedId_);
  buffer[0] = static_cast<char16_t>(id & 0xFFFF);
  buffer[1] = static_cast<char16_t>(id >> 16);
  const qsizetype units = std::min<qsizetype>(name_.size(), kNameUnits);
  for (qsizetype i = 0; i < units; ++i) buffer[static_cast<size_t>(4 + i)] = name_.at(i).unicode();
  return kUnits;
}

int CVRKTabData::ParsingBinToData(std::span<const char16_t> buffer) {
  if (buffer.size() < static_cast<size_t>(kUnits)) return 0;
  // Units 0x2345 and 0x0001 give 0x00012345.
  separatedId_ = static_cast<int>(static_cast<quint32>(buffer[0]) | (static_cast<quint32>(buffer[1]) << 16));
  QString name;
  for (size_t i = 4; i < static_cast<size_t>(kUnits) && buffer[i] != u'\0'; ++i) name.append(QChar(buffer[i]));
  name_ = name;
  return kUnits;
}
