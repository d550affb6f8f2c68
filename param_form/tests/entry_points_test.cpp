// The plug-in as the program loads it: the built module by its file name and
// its entry points by name.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VRKTovicPlcParamForm.h"
#include "file_manager/core/VRKFileManagerMessages.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/message_traits.h"
#include "platform/plugin_library.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;
using kv::testing::ShippedDeviceMap;

// Well above the longest image length checked below, 5300 bytes.
constexpr int kBufferSize = 16384;

class EntryPoints : public ::testing::Test {
 protected:
  // The loader's own error text goes into the failure message, so a module that was not found or
  // could not be loaded can be told from a wrong result.
  void SetUp() override { ASSERT_TRUE(library.isLoaded()) << library.errorString().toStdString(); }
  template <typename F>
  F fn(const char* name) {
    // The lookup goes by name, so F has to match the signature of the exported function; a wrong
    // type would not be noticed here.
    auto f = library.entryPoint<F>(name);
    // EXPECT_ and not ASSERT_, because a function that returns a value can't use ASSERT_.
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Data returned from here goes back through remove, so that the library which made it also
  // deletes it.
  CVRKParamData* init(char* buffer, char* buffer2, CVRKDeviceContainer* map, int series, int type, int* modified) {
    return fn<ParamInitFn>("Init")(buffer, buffer2, map, series, type, modified);
  }
  void remove(CVRKParamData* data) { fn<ParamDeleteDataFn>("DeleteParamData")(data); }
  // The tab count and names as the program reads them.
  std::vector<QString> tabs() {
    std::vector<QString> names;
    const int count = fn<ParamGetTabCountFn>("GetParamTabCount")();
    // Every index below the count must give a name and a factory, both with result 0. A null name
    // is stored as an empty string, so the comparison in the test fails instead of the test
    // crashing.
    for (int i = 0; i < count; ++i) {
      const char* name = nullptr;
      EXPECT_EQ(fn<ParamGetNameFn>("GetParamName")(i, &name), 0) << i;
      ParamFormFactory factory = nullptr;
      EXPECT_EQ(fn<ParamGetRunTimeClassFn>("GetRunTimeClass")(i, &factory), 0) << i;
      EXPECT_NE(factory, nullptr) << i;
      names.push_back(name != nullptr ? QString::fromLatin1(name) : QString());
    }
    return names;
  }
  void expectOutside(int index) {
    // Both outputs start out non-null, so the null checks prove that the library itself clears
    // them for an index it refuses.
    const char* name = "x";
    EXPECT_EQ(fn<ParamGetNameFn>("GetParamName")(index, &name), 1) << index;
    EXPECT_EQ(name, nullptr) << index;
    // Just a non-null marker; it is not called.
    ParamFormFactory factory = reinterpret_cast<ParamFormFactory>(1);
    EXPECT_EQ(fn<ParamGetRunTimeClassFn>("GetRunTimeClass")(index, &factory), 1) << index;
    EXPECT_EQ(factory, nullptr) << index;
  }

  // The tabs a freshly loaded library shows, read in the death-test child.
  bool freshTabsAreTwo() {
    const std::vector<QString> two{"COMMON", "EXTENSION"};
    const bool shown = tabs() == two;
    // 2 is the first index after the two tabs, and -1 lies below the range.
    expectOutside(2);
    expectOutside(-1);
    // Failures recorded in the child process don't reach the parent, so they are folded into the
    // result, which becomes the exit code.
    return shown && !HasFailure();
  }

  // Loaded for each test; what the library keeps may outlive the unload.
  kv::PluginLibrary library{QStringLiteral("VRKTovicPlcParamForm.dll")};
};

// The library keeps the type of the last Init for as long as the process
// lives (unloading need not drop it), so its first state is read in a
// process of its own.
TEST_F(EntryPoints, BeforeAnyInitTwoTabsAreShown) {
  // This style starts the test program anew for the child. A plain fork would inherit whatever
  // type an earlier test had left in the library.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit ends the child at once, without destructors or exit handlers, so the exit code depends
  // on the tabs alone.
  EXPECT_EXIT(std::_Exit(freshTabsAreTwo() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(EntryPoints, TabsFollowTheTypeOfTheLastInit) {
  const std::vector<QString> two{"COMMON", "EXTENSION"};
  const std::vector<QString> three{"COMMON", "EXTENSION", "MOTION"};

  ScopedMainWindow main;
  ShippedDeviceMap devices(130, 'A');
  struct Case {
    int series;
    int type;
    const std::vector<QString>* names;
  };
  // The types switch between three tabs and two and back, so a type kept from an earlier Init
  // would show. Series 130 and 138 both occur with either count: the type decides, not the series.
  for (const Case& c : {Case{130, 'C', &three}, Case{130, 'E', &two}, Case{138, 'a', &three},
                        Case{130, 'b', &three}, Case{138, 'E', &two}}) {
    std::vector<char> buffer(kBufferSize, 0);
    int modified = 1;
    ScopedMessageBoxes boxes;  // types without a description are allowed to say so
    CVRKParamData* data = init(buffer.data(), nullptr, &devices.map, c.series, c.type, &modified);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(tabs(), *c.names) << c.series << ' ' << char(c.type);
    // The number of names is the first index past the end.
    expectOutside(static_cast<int>(c.names->size()));
    remove(data);
  }
}

TEST_F(EntryPoints, InitLeavesACompleteImageAndClearsTheFlag) {
  struct Case {
    int type;
    qint32 length;
  };
  for (const Case& c : {Case{'A', 5300}, Case{'E', 5120}}) {
    ScopedMainWindow main;
    ShippedDeviceMap devices(130, c.type);
    ASSERT_TRUE(devices.Loaded());
    // Cleared beforehand, so the comparison below proves that Init filled in the type code.
    devices.map.m_nTypeCode = 0;
    std::vector<char> buffer(kBufferSize, 0);
    // A fill pattern makes a write to the second buffer visible; Init is expected to leave it
    // alone.
    std::vector<char> buffer2(kBufferSize, 0x5A);
    const std::vector<char> untouched = buffer2;
    int modified = 1;
    CVRKParamData* data = init(buffer.data(), buffer2.data(), &devices.map, 130, c.type, &modified);
    ASSERT_NE(data, nullptr);
    qint32 length = 0;
    // The image starts with its own length in four bytes. They are copied out because a char
    // buffer is not a qint32 to be read in place.
    std::memcpy(&length, buffer.data(), sizeof length);
    EXPECT_EQ(length, c.length) << char(c.type);
    EXPECT_EQ(modified, 0);
    // The main window is new for each type, so exactly one message belongs to this Init. The check
    // also has to come before back(), which needs a non-empty list.
    ASSERT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 1);
    EXPECT_EQ(main.receiver.received.back().wParam, 0u);
    EXPECT_EQ(main.receiver.received.back().lParam, 0);
    EXPECT_EQ(devices.map.m_nSeriesCode, 130);
    EXPECT_EQ(devices.map.m_nTypeCode, c.type);
    EXPECT_EQ(buffer2, untouched);
    remove(data);

    // Reading and writing again gives the same bytes.
    const std::vector<char> first = buffer;
    modified = 1;
    // The second Init reads the image the first one left, and the whole buffer is compared,
    // including the part behind the image.
    data = init(buffer.data(), nullptr, &devices.map, 130, c.type, &modified);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(buffer, first);
    remove(data);
  }
}

TEST_F(EntryPoints, InitGuardsItsBuffersAndGoesOnWithoutADescription) {
  ScopedMainWindow main;
  std::vector<char> buffer(kBufferSize, 0);
  int modified = 1;
  // A missing first buffer or a missing flag stops Init before it reports a change. The null map
  // is not the cause, as the call with type Z further down also passes none and still gets data.
  EXPECT_EQ(init(nullptr, buffer.data(), nullptr, 130, 'A', &modified), nullptr);
  EXPECT_EQ(init(buffer.data(), nullptr, nullptr, 130, 'A', nullptr), nullptr);
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 0);

  ScopedMessageBoxes boxes;
  // A type without a description costs one message box, but Init goes on, clears the flag and
  // leaves an image with a length.
  CVRKParamData* data = init(buffer.data(), nullptr, nullptr, 130, 'Z', &modified);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(modified, 0);
  qint32 length = 0;
  std::memcpy(&length, buffer.data(), sizeof length);
  EXPECT_GT(length, 0);
  remove(data);
}

TEST_F(EntryPoints, PrintReleaseAndDelete) {
  QStringList lines{"a", "b", "c"};
  // Without data the list is left as it is, and the result is its present size, not the number of
  // lines added.
  EXPECT_EQ(fn<ParamGetPrintDataFn>("GetPrintData")(nullptr, &lines), 3);
  EXPECT_EQ(lines.size(), 3);
  EXPECT_EQ(fn<ParamGetPrintDataFn>("GetPrintData")(nullptr, nullptr), 0);

  ScopedMainWindow main;
  ShippedDeviceMap devices(130, 'A');
  std::vector<char> buffer(kBufferSize, 0);
  int modified = 0;
  CVRKParamData* data = init(buffer.data(), nullptr, &devices.map, 130, 'A', &modified);
  ASSERT_NE(data, nullptr);
  QStringList printed;
  const int count = fn<ParamGetPrintDataFn>("GetPrintData")(data, &printed);
  // The list started empty, so its size and the returned count have to agree.
  EXPECT_EQ(count, printed.size());
  ASSERT_FALSE(printed.isEmpty());
  EXPECT_EQ(printed.front(), QStringLiteral("1. Parameter : Common Items"));
  // The data is deleted after this call and separately from it. Deleting a null pointer also
  // reports success.
  EXPECT_EQ(fn<ParamReleaseDataFn>("ReleaseParamData")(), 1);
  EXPECT_EQ(fn<ParamDeleteDataFn>("DeleteParamData")(data), 1);
  EXPECT_EQ(fn<ParamDeleteDataFn>("DeleteParamData")(nullptr), 1);
}

TEST_F(EntryPoints, ExtModuleTypeNameSearchesEveryModule) {
  ShippedDeviceMap devices(130, 'A');
  const auto name = fn<ParamGetExtModuleTypeNameFn>("GetExtModuleTypeName");
  struct Case {
    int type;
    int module;
    QString version;
    int result;
    QString name;
  };
  // A version is found with or without leading zeros, as "64" shows. An unknown one gives 0 and an
  // empty name.
  const std::vector<Case> cases{
      {'A', 1, "0065", 1, "V1.01"},
      {'A', 0x7F, "0065", 1, "V1.01"},  // the module does not narrow the search
      {'A', 2, "64", 1, "V1.00"},
      {'A', 1, "FFFF", 0, ""},
  };
  for (const Case& c : cases) {
    // Starts non-empty, so the FFFF case proves that a failed search clears the name.
    QString out = "x";
    EXPECT_EQ(name(&devices.map, 130, c.type, c.module, &c.version, &out), c.result) << c.version.toStdString();
    EXPECT_EQ(out, c.name) << c.version.toStdString();
  }
  ScopedMessageBoxes boxes;
  QString out = "x";
  const QString version = "0064";
  // A type without a description ends earlier than an unknown version does: the message appears
  // and the name is not touched, so it still holds "x".
  EXPECT_EQ(name(&devices.map, 130, 'Z', 1, &version, &out), 0);
  EXPECT_EQ(out, QStringLiteral("x"));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(EntryPoints, MotionDataOfAnEmptyListBuilds) {
  ScopedMainWindow main;
  ShippedDeviceMap devices(130, 'A');
  std::vector<char> buffer(kBufferSize, 0);
  int modified = 0;
  CVRKParamData* data = init(buffer.data(), nullptr, &devices.map, 130, 'A', &modified);
  ASSERT_NE(data, nullptr);
  const auto make = fn<ParamCheckAndMakeMotionDataFn>("CheckAndMakeMotionData");
  // Data read from an all-zero buffer has no motion entries, and building from that counts as
  // success; null data gives 0.
  EXPECT_EQ(make(data), 1);
  EXPECT_EQ(make(nullptr), 0);
  remove(data);
}

TEST_F(EntryPoints, MailboxIsBounded) {
  const auto set = fn<ParamSetMailboxFn>("SetParamData");
  const auto get = fn<ParamGetMailboxFn>("GetParamData");
  EXPECT_EQ(fn<ParamGetMailboxSizeFn>("GetParamDataSize")(), kParamMailboxSize);
  std::array<unsigned char, 100> source{};
  // The values run from 1 to 100, so no byte that was set can be mistaken for the zeros expected
  // after them.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i + 1);
  EXPECT_EQ(set(source.data(), 100), 100);

  std::vector<unsigned char> big(kParamMailboxSize + 1, 0xEE);
  // One byte too many, a negative length and a null source are refused with 0. The read further
  // down still finds the first 100 bytes, so a refused call changes nothing.
  EXPECT_EQ(set(big.data(), kParamMailboxSize + 1), 0);
  EXPECT_EQ(set(big.data(), -1), 0);
  EXPECT_EQ(set(nullptr, 10), 0);
  EXPECT_EQ(get(nullptr), 0);

  // Filled with another value first, so the zeros behind byte 100 must come from the mailbox.
  // Reading copies its full size, however little was set, and the target must have room for that.
  std::vector<unsigned char> out(kParamMailboxSize, 0xCC);
  EXPECT_EQ(get(out.data()), kParamMailboxSize);
  EXPECT_TRUE(std::equal(source.begin(), source.end(), out.begin()));
  EXPECT_TRUE(std::all_of(out.begin() + 100, out.end(), [](unsigned char b) { return b == 0; }));

  // Exactly the full size is still accepted; checking the last byte shows that nothing was cut
  // off.
  EXPECT_EQ(set(big.data(), kParamMailboxSize), kParamMailboxSize);
  EXPECT_EQ(get(out.data()), kParamMailboxSize);
  EXPECT_EQ(out[kParamMailboxSize - 1], 0xEE);
}

}  // namespace
