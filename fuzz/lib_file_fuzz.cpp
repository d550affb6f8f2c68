// A user-function library file (.LIB) from arbitrary bytes, read by both
// readers against a small device map. A refused file leaves the arrays
// empty; an accepted one holds one device per record.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "foundation/device_map/testing/operand_fixture.h"
#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  static QTemporaryDir dir;
  static devmap_test::OperandController controller;
  const QString path = dir.filePath(QStringLiteral("FUZZ.LIB"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }

  CVRKLadderLib usage;
  const int operands = usage.LoadUserFunctionUsage(path);
  if (operands < 0 || operands > CVRKLadderLib::kMaxOperands) __builtin_trap();

  CObArray cells;
  CObArray devices;
  CVRKLadderLib lib;
  lib.SetData(&cells, &devices);
  const int loaded = lib.Load(path, &controller.map);
  if (loaded == 0 && (cells.GetSize() != 0 || devices.GetSize() != 0)) __builtin_trap();
  if (loaded == 1) {
    if (size < 298 || lib.GetOperandCount() != operands) __builtin_trap();
    const int records = qFromLittleEndian<qint32>(data + 294);
    if (devices.GetSize() != records) __builtin_trap();
  }
  for (CObject* cell : cells) delete cell;
  return 0;
}
