#pragma once
// One frequently used instruction: its instruction id and name. Its 34-byte
// record in "MNUSECMD.BIN" (little-endian):
//    0  command id, int32
//    4  name, 30 bytes of Korean multibyte text, zero-filled; a name of 30
//       bytes has no terminator

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class CVRKManyUseCommand {
 public:
  static constexpr int kRecordSize = 34;
  static constexpr int kNameWidth = 30;

  CVRKManyUseCommand() = default;
  CVRKManyUseCommand(int id, const QString& name) : commandId_(id), name_(name) {}
  ~CVRKManyUseCommand() = default;

  int GetCommandID() const { return commandId_; }
  void SetCommandID(int id) { commandId_ = id; }
  QString GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }

  // Replaces the buffer's contents with the 34-byte record; returns 34.
  int MakeDataToBin(QByteArray& buffer) const;
  // Reads a record from the start of the buffer and returns 34. A buffer
  // shorter than a record is refused: 0, and nothing changes.
  int ParsingBinToData(QByteArrayView buffer);

 private:
  int commandId_ = -1;
  QString name_;
};
