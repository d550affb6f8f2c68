// The plain checks of the debugging dialogs: number edits, the devices a
// registration picks, scan counts and step numbers.

#include <QLineEdit>

#include "dialogs/debug/core/DebugChecks.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "dialogs/debug/tests/debug_fixture.h"

namespace {

using namespace kv::debug;

using debug_test::deviceNames;

// The inherited SetUp asserts that the shipped map has loaded, so a missing map fails there before
// a pick is judged.
class PickTest : public debug_test::ShippedMap {};

// Rows hold the typed name and count, the kind (1 bit, 0 word), the expected message and the
// expected devices. X names count on in hexadecimal, so x000f with count 2 gives X0000F and
// X00010. A run that passes the last device is cut short without a message: D9998 with count 3
// gives two devices.
TEST_F(PickTest, DevicesAndRefusals) {
  const struct {
    const char* name;
    const char* count;
    int isBit;
    int message;
    QStringList chosen;
  } picks[] = {
      {"", "1", 1, VRKDebugMessages::kNoDeviceName, {}},
      {"X0000", "0", 1, VRKDebugMessages::kDeviceCount, {}},
      {"X0000", "33", 1, VRKDebugMessages::kDeviceCount, {}},
      {"X0000", "", 1, VRKDebugMessages::kDeviceCount, {}},
      {"X0000", "-1", 1, VRKDebugMessages::kDeviceCount, {}},
      {"X0000", "99999999999999999999", 1, VRKDebugMessages::kDeviceCount, {}},
      {"Q1", "1", 1, VRKDebugMessages::kUnknownDevice, {}},
      {"D0000", "1", 1, VRKDebugMessages::kUnknownDevice, {}},  // D has no bit devices
      {"X0000", "3", 1, 0, {"X00000", "X00001", "X00002"}},
      {"x000f", "2", 1, 0, {"X0000F", "X00010"}},
      {"X0063F", "3", 1, 0, {"X0063F"}},
      {"D9998", "3", 0, 0, {"D9998", "D9999"}},
      {"D0010", "32", 0, 0, {}},  // 32 devices, checked below
  };
  for (const auto& p : picks) {
    const BreakDevicePick pick =
        PickBreakDevices(&devices.map, QString::fromLatin1(p.name), QString::fromLatin1(p.count), p.isBit);
    EXPECT_EQ(pick.message, p.message) << p.name << " " << p.count;
    // A refused pick must hold no devices, and the checks below are skipped for it because front()
    // must not be called on an empty vector.
    if (p.message != 0) {
      EXPECT_TRUE(pick.chosen.empty()) << p.name;
      continue;
    }
    ASSERT_NE(pick.device, nullptr) << p.name;
    EXPECT_EQ(pick.device, pick.chosen.front()) << p.name;
    // An empty expected list in an accepted row means that its devices are compared after the
    // loop, not that none are expected.
    if (!p.chosen.isEmpty()) {
      EXPECT_EQ(deviceNames(pick.chosen), p.chosen) << p.name;
    }
  }
  // D numbers are decimal, so 32 devices from D0010 end at 10 + 31, which is D0041.
  const BreakDevicePick many = PickBreakDevices(&devices.map, "D0010", "32", 0);
  ASSERT_EQ(many.chosen.size(), 32u);
  EXPECT_EQ(many.chosen.back()->GetName(), "D0041");
  EXPECT_EQ(PickBreakDevices(nullptr, "X0000", "1", 1).message, VRKDebugMessages::kUnknownDevice);
}

// One text goes through both checks because their upper limits differ: 99999999 for a scan count,
// 99999 for a step number. So 100000 is a valid count but a refused step. Empty text is accepted
// and reads as 0.
TEST(RunChecks, ScanCountsAndStepNumbers) {
  const struct {
    const char* text;
    int scanMessage;
    int stepMessage;
    int value;
  } cases[] = {
      {"0", 0, 0, 0},
      {"", 0, 0, 0},
      {"1", 0, 0, 1},
      {"99999", 0, 0, 99999},
      {"100000", 0, VRKDebugMessages::kStepNumber, 100000},
      {"99999999", 0, VRKDebugMessages::kStepNumber, 99999999},
      {"100000000", VRKDebugMessages::kScanCount, VRKDebugMessages::kStepNumber, 0},
      {"-1", VRKDebugMessages::kScanCount, VRKDebugMessages::kStepNumber, 0},        // taken without sign
      {"-2147483648", VRKDebugMessages::kScanCount, VRKDebugMessages::kStepNumber, 0},
      {"4294967295", VRKDebugMessages::kScanCount, VRKDebugMessages::kStepNumber, 0},  // beyond 32 bits
      {"99999999999", VRKDebugMessages::kScanCount, VRKDebugMessages::kStepNumber, 0},
      {"99999999999999999999999", VRKDebugMessages::kScanCount, VRKDebugMessages::kStepNumber, 0},
      {"12a", VRKDebugMessages::kScanCount, VRKDebugMessages::kStepNumber, 0},
      {"-", VRKDebugMessages::kScanCount, VRKDebugMessages::kStepNumber, 0},
  };
  for (const auto& c : cases) {
    // No accepted row yields -7, so finding it afterwards proves that a refused text left the
    // caller's number untouched.
    int count = -7;
    int step = -7;
    EXPECT_EQ(CheckScanCount(QString::fromLatin1(c.text), &count), c.scanMessage) << c.text;
    EXPECT_EQ(CheckStepNumber(QString::fromLatin1(c.text), &step), c.stepMessage) << c.text;
    EXPECT_EQ(count, c.scanMessage == 0 ? c.value : -7) << c.text;
    EXPECT_EQ(step, c.stepMessage == 0 ? c.value : -7) << c.text;
  }
}

TEST(NumberEdits, TakeAMinusSignAndDigits) {
  QLineEdit edit;
  edit.setValidator(new NumberValidator(&edit, -2147483648LL, 2147483647LL));
  const struct {
    const char* typed;
    const char* shown;
  } typing[] = {{"12", "12"}, {"-5", "-5"}, {"1a2", "12"}, {"+3", "3"}, {"1-2", "12"}, {"2147483648", "214748364"}};
  for (const auto& t : typing) {
    edit.clear();
    // Typing is imitated one character at a time, because the validator refuses an insertion as a
    // whole. The last digit of 2147483648 would pass the upper limit, so the edit stays at
    // 214748364.
    for (const char* c = t.typed; *c != 0; ++c) edit.insert(QString(QLatin1Char(*c)));
    EXPECT_EQ(edit.text(), QString::fromLatin1(t.shown)) << t.typed;
  }

  const struct {
    const char* text;
    bool ok;
    quint32 value;
  } values[] = {{"", true, 0},          {"100", true, 100},  {"-1", true, 0xFFFFFFFF}, {"2147483647", true, 0x7FFFFFFF},
                {"2147483648", false, 0}, {"-", false, 0},  {"1.5", false, 0}};
  // Values are read as signed 32-bit numbers and stored unsigned: -1 becomes 0xFFFFFFFF, while
  // 2147483648 is refused although a quint32 could hold it. A refused text leaves the starting 7
  // in place.
  for (const auto& v : values) {
    quint32 value = 7;
    EXPECT_EQ(ReadBreakValue(QString::fromLatin1(v.text), &value), v.ok) << v.text;
    EXPECT_EQ(value, v.ok ? v.value : 7u) << v.text;
  }
}

}  // namespace
