// The program image of the project file read from arbitrary bytes. An
// accepted image x is written again as y; reading y must be accepted, take
// all of y, and writing it again must give y byte for byte. The download
// texts, the checksum and the widening run over what was read.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView x(data, static_cast<qsizetype>(size));
  CVRKLadderCmtNMManager first;
  const int read = first.ParsingBin(x, nullptr);
  if (read < 0 || read > x.size()) __builtin_trap();
  if (read == 0) {
    if (first.GetBlockCount() != 0) __builtin_trap();
    return 0;
  }

  QByteArray y;
  if (first.MakeBin(y) != y.size()) __builtin_trap();
  CVRKLadderCmtNMManager second;
  if (second.ParsingBin(y, nullptr) != y.size()) __builtin_trap();
  QByteArray z;
  second.MakeBin(z);
  if (z != y) __builtin_trap();
  if (second.GetProgramCRC() != first.GetProgramCRC()) __builtin_trap();

  QStringList texts;
  first.GetDownloadData(0, 65000, &texts);
  first.GetDownloadLineComment(0, 65000, &texts);
  first.GetDownloadRungComment(0, 65000, &texts);
  first.RemakeDownloadCode(0, 65000);
  (void)first.GetProgramCRC();
  return 0;
}
