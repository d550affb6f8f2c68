#pragma once
// A separated id and a name, with a 36-unit UTF-16 form:
//   units 0-1  the id, 32-bit little-endian (low unit first)
//   units 2-3  unused, written as zero and ignored when read
//   units 4-35 the name, zero-terminated when shorter than 32 units, cut
//              after 32 units otherwise

#include <QString>

#include <span>

class CVRKTabData {
 public:
  static constexpr int kUnits = 36;
  static constexpr int kNameUnits = 32;

  CVRKTabData(int id, const QString& name) : separatedId_(id), name_(name) {}
  ~CVRKTabData() = default;

  int GetSperatedID() const { return separatedId_; }
  void SetSperatedID(int id) { separatedId_ = id; }
  QString GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }

  // Writes the 36 units into the buffer and returns 36; a buffer of fewer
  // units is left alone and the result is 0.
  int MakeDataToBin(std::span<char16_t> buffer) const;
  // Reads the 36 units and returns 36; fewer units are refused: 0, and
  // nothing changes.
  int ParsingBinToData(std::span<const char16_t> buffer);

 private:
  int separatedId_;
  QString name_;
};
