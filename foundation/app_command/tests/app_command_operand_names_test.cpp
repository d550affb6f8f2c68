// Where a word or a bit may stand, a device name reads as the word unless it
// is the bit's own name as the program writes it; so the normalised text of
// a line names the devices the line named.

#include <gtest/gtest.h>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"

using appcmd_test::Catalogue;
using appcmd_test::L;
using devmap_test::OperandController;

namespace {

TEST(AppCommandOperandNames, WordOrBitPositionReadsTheBitOnlyByItsOwnName) {
  Catalogue t;
  const struct {
    const char* operand;
    int code;
    int word;
    int bit;
  } cases[] = {
      {"Y010", OperandController::Y_W, 10, 0},   // the word's own name
      {"Y10", OperandController::Y_W, 10, 0},    // neither name: the word, as before
      {"Y0010", OperandController::Y_B, 1, 0},   // the bit Y001 bit 0, as written
      {"y001f", OperandController::Y_B, 1, 15},  // any case
      {"M0100", OperandController::M_B, 10, 0},
      {"D0010", OperandController::D_W, 10, 0},  // a word-only kind keeps its spelling
      {"UW0010", OperandController::UW, 10, 0},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.operand);
    const QString line = QStringLiteral("LOAD= %1 D0").arg(L(e.operand));
    ASSERT_EQ(t.cmd.AppCommandAnal(line), 1) << t.cmd.GetLastError().toStdString();
    const CVRKDeviceEntity* device = t.cmd.GetUsedDeviceEntity(0)->GetDeviceEntity();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetCode(), e.code);
    EXPECT_EQ(device->GetWordAddr(), e.word);
    EXPECT_EQ(device->GetBitAddr(), e.bit);
  }
}

TEST(AppCommandOperandNames, NormalisedTextNamesTheSameDevices) {
  for (int series : {100, 138}) {
    SCOPED_TRACE(series);
    Catalogue t(series);
    for (const char* line : {"LOAD= H0 Y1H", "ADD M11H HFF D2", "LOAD= H0 Y0010", "MOV Y0005 D0", "LOAD= D1 M0100"}) {
      SCOPED_TRACE(line);
      ASSERT_EQ(t.cmd.AppCommandAnal(L(line)), 1) << t.cmd.GetLastError().toStdString();
      std::vector<std::pair<int, int>> devices;
      for (int i = 0; i < t.cmd.GetOperandCount(); ++i)
        devices.emplace_back(t.cmd.GetUsedDeviceEntity(i)->GetDeviceCode(), t.cmd.GetUsedDeviceEntity(i)->GetDeviceAddr());
      const QString download = t.cmd.GetDownloadCode();
      const QString normalised = t.cmd.GetNmemonicCode();

      ASSERT_EQ(t.cmd.AppCommandAnal(normalised), 1) << normalised.toStdString();
      EXPECT_EQ(t.cmd.GetDownloadCode(), download) << normalised.toStdString();
      for (int i = 0; i < t.cmd.GetOperandCount(); ++i) {
        EXPECT_EQ(t.cmd.GetUsedDeviceEntity(i)->GetDeviceCode(), devices[i].first);
        EXPECT_EQ(t.cmd.GetUsedDeviceEntity(i)->GetDeviceAddr(), devices[i].second);
      }
    }
  }
}

// An indexed constant is written with its value as the analysis read it:
// "00Z1" becomes "0Z1", which must analyse again to the same operand.
TEST(AppCommandOperandNames, IndexedSingleDigitConstantAnalysesAgain) {
  Catalogue t;
  for (const char* line : {"OR< 00z1 D0", "MOV 7Z2 D1", "MOV 10Z3 D1"}) {
    SCOPED_TRACE(line);
    ASSERT_EQ(t.cmd.AppCommandAnal(L(line)), 1) << t.cmd.GetLastError().toStdString();
    const QString written = t.cmd.GetNmemonicCode();
    const QString download = t.cmd.GetDownloadCode();
    const int index = t.cmd.GetUsedDeviceEntity(0)->GetIndexDeviceAddr();
    ASSERT_EQ(t.cmd.AppCommandAnal(written), 1) << written.toStdString() << ": " << t.cmd.GetLastError().toStdString();
    EXPECT_EQ(t.cmd.GetDownloadCode(), download);
    EXPECT_EQ(t.cmd.GetUsedDeviceEntity(0)->GetIndexDeviceAddr(), index);
  }
  // Device names keep the search from the third character: the index
  // register itself, and a symbol's own letters, are not an index.
  ASSERT_EQ(t.cmd.AppCommandAnal(L("MOV Z1 D1")), 1);
  EXPECT_EQ(t.cmd.GetUsedDeviceEntity(0)->GetIndexDeviceCode(), -1);
}

// Step relays travel in two layouts, both the controller's: the download
// text writes the bit field first, an uploaded program gives the word field
// first. Turning one into the other is the controller's work, so the
// download text of a step relay does not parse back to itself here.
TEST(AppCommandOperandNames, StepRelayDownloadAndUploadLayoutsStayApart) {
  Catalogue t;
  ASSERT_EQ(t.cmd.AppCommandAnal(L("LOAD S005.00")), 1) << t.cmd.GetLastError().toStdString();
  const QByteArray download = t.cmd.GetDownloadCode().toLatin1();
  EXPECT_EQ(download, QByteArray("001020000005"));  // bit 000, word 05
  ASSERT_EQ(t.cmd.ParsingProgram(download.constData()), download.size());
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("LOAD S000.05"));  // read word first

  ASSERT_EQ(t.cmd.AppCommandAnal(L("LOAD S127.99")), 1);
  const QByteArray last = t.cmd.GetDownloadCode().toLatin1();
  EXPECT_EQ(last, QByteArray("00102000637F"));  // bit 063, word 7F
  EXPECT_EQ(t.cmd.ParsingProgram(last.constData()), 0);  // read as S099.127: no such step relay

  // The upload layout of S127.99.
  ASSERT_EQ(t.cmd.ParsingProgram("001020007F63"), 12);
  EXPECT_EQ(t.cmd.GetNmemonicCode(), L("LOAD S127.99"));
}

}  // namespace
