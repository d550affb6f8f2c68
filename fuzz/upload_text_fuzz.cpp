// The controller's upload texts from arbitrary bytes: the first byte picks
// the kind (program, line comments, rung comments, variables, labels), the
// rest is the text. A small program is loaded first so that the comment
// parsers find rungs. Every result is 0 or 1 and nothing reads past the text.

#include <QString>
#include <QStringList>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ladder::setUp();
  if (size < 1) return 0;
  static appcmd_test::Catalogue catalogue;
  static const QString program = catalogue.cmd.GetNmemonicCode(appcmd_test::L("LOAD X0")) +
                                 catalogue.cmd.GetNmemonicCode(appcmd_test::L("OUT Y0"));
  catalogue.labels.DeleteAll();
  constexpr int kinds[] = {1, 3, 4, 5, 6};
  const int kind = kinds[data[0] % 5];
  const QString text =
      QString::fromLatin1(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

  CVRKLadderCmtManager grid;
  grid.AddLineObArray(199);
  CVRKLadderCmtNMManager manager;
  manager.SetVRKLadderCmtManager(&grid);
  manager.SetAppCommand(&catalogue.cmd);
  manager.SetDeviceContainer(&catalogue.c.map);
  const QStringList base{program};
  if (manager.ParsingUploadData(nullptr, 1, &base, nullptr) != 1) __builtin_trap();
  CVRKDataArray variables;
  const QStringList texts{text};
  const int result = manager.ParsingUploadData(nullptr, kind, &texts, &variables);
  if (result != 0 && result != 1) __builtin_trap();
  return 0;
}
