// The project's parameters through the real parameter library: the module
// is loaded by the name the controller description gives, for each use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "file_manager/core/VRKFileManagerCore.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/parameter_library.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_parameter_plugin.h"
#include "platform/testing/test_support.h"

namespace {

using project_test::SharedToolOption;

using ScopedLibraryPlugin = kv::testing::ScopedLibraryParameterPlugin;

// Looks at the whole buffer, not just the length at its start, so that bytes left behind by a
// failed call are noticed too.
bool LibraryBuffersZero(const unsigned char* buffer) {
  return std::all_of(buffer, buffer + CVRKDocEntity::kParamBufferSize, [](unsigned char c) { return c == 0; });
}

// The image begins with its own length in four bytes. They are copied out because a byte buffer
// need not be aligned for a 32-bit read.
qint32 LibraryImageLength(const unsigned char* buffer) {
  qint32 length = 0;
  std::memcpy(&length, buffer, sizeof length);
  return length;
}

TEST(ParameterLibrary, ANewShippedProjectHoldsTheDefaultImage) {
  SharedToolOption tools;
  ScopedLibraryPlugin plugin;
  kv::testing::ScopedMainWindow main;
  auto info = std::make_unique<CVRKProjectInfo>();
  // Fills the information for series 130, type A, without a file path, so that building it asks
  // the library for default parameters.
  ASSERT_EQ(FileMGR_ProjectCreate(info.get(), 130, 'A'), 1);
  CVRKDocEntity project(nullptr, 3);
  ASSERT_EQ(project.BuildProject(std::move(info)), 1);
  // The length is read from the image itself; a buffer the library had not filled would give 0.
  EXPECT_EQ(LibraryImageLength(project.GetParamBuffer()), 5300);
  EXPECT_EQ(project.GetDeviceContainer()->m_nTypeCode, 'A');
}

// The first name cannot be loaded at all; the second is a module that loads but lacks the entry
// point. The user sees the same message for both, and the project is still built, with its
// parameters left at zero.
TEST(ParameterLibrary, AMissingLibraryOrEntryPointGives9143AndZeroBuffers) {
  for (const QString& name : {QStringLiteral("NoSuchParameterLibrary.dll"), QStringLiteral("kvtestplugin")}) {
    SharedToolOption tools;
    ScopedLibraryPlugin plugin;
    kv::testing::ScopedMessageBoxes boxes;
    auto info = kv::testing::HandMadeProjectInfo(QStringLiteral("line1.kvp"));
    // Changed before the information is moved into the project, which looks up the library by this
    // name while it is built.
    info->deviceConfig->parameterDll = name;
    CVRKDocEntity project(nullptr, 4);
    ASSERT_EQ(project.BuildProject(std::move(info)), 1) << name.toStdString();
    ASSERT_EQ(boxes.shown().size(), 1u) << name.toStdString();
    EXPECT_EQ(boxes.shown()[0].text, project_test::MessageText(VRKKelvarionMessages::kParamLibraryNotLoaded));
    EXPECT_TRUE(LibraryBuffersZero(project.GetParamBuffer()));
  }
}

// The slots of a new shipped project as the library's data gives them: the
// main unit (module 0x40, first version 0x00D2) in slot 0. Init clears the
// flag it is given.
TEST(ParameterLibrary, ReadsTheSlotsOfTheProjectsParameters) {
  SharedToolOption tools;
  ScopedLibraryPlugin plugin;
  kv::testing::ScopedMainWindow main;
  auto info = std::make_unique<CVRKProjectInfo>();
  ASSERT_EQ(FileMGR_ProjectCreate(info.get(), 130, 'A'), 1);
  CVRKDocEntity project(nullptr, 3);
  ASSERT_EQ(project.BuildProject(std::move(info)), 1);
  kv::ParameterSlots found;
  // Count and flag start with wrong values, so the 1 and the 0 found afterwards must have been
  // written by the call.
  found.count = 99;
  int modified = 1;
  ASSERT_EQ(kv::parameterPlugin()->readSlots(project.GetParamLibraryName(), project.GetParamBuffer(),
                                             project.GetDeviceContainer(), 130, 'A', &modified, found),
            kv::ParameterCall::Done);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(found.count, 1);
  EXPECT_TRUE(found.user[0].exists);
  EXPECT_EQ(found.user[0].slotNo, 0);
  EXPECT_EQ(found.user[0].moduleCode, 0x40);
  EXPECT_EQ(found.user[0].version, 0xD2);
  for (int i = 1; i < kv::ParameterSlots::kUserSlots; ++i) EXPECT_FALSE(found.user[static_cast<std::size_t>(i)].exists) << i;
  EXPECT_EQ(found.moduleVersions[0x40], 0xD2);
  EXPECT_EQ(found.moduleVersions[0x01], 0x64);  // the first of two versions
  EXPECT_EQ(found.moduleVersions[0x05], 0);     // not in the description

  // The version text is hexadecimal and the name shows its decimal value in hundredths: 00D2 is
  // 210, so V2.10, and 0065 is 101, so V1.01. For 0011 there is no entry; the call itself is still
  // Done, but the result is 0 and the name is emptied.
  const struct {
    const char* version;
    int result;
    const char* name;
  } names[] = {{"00D2", 1, "V2.10"}, {"0065", 1, "V1.01"}, {"0011", 0, ""}};
  for (const auto& n : names) {
    // Neither "old" nor -1 is a possible outcome here, so both outputs are seen to be written on
    // every pass, also for the unknown version.
    QString name = QStringLiteral("old");
    int result = -1;
    EXPECT_EQ(kv::parameterPlugin()->extModuleTypeName(project.GetParamLibraryName(), project.GetDeviceContainer(),
                                                       130, 'A', 0x400000, QLatin1String(n.version), &name, &result),
              kv::ParameterCall::Done);
    EXPECT_EQ(result, n.result) << n.version;
    EXPECT_EQ(name, QLatin1String(n.name)) << n.version;
  }
}

TEST(ParameterLibrary, SlotsAndModuleNamesNeedTheLibraryAndItsEntryPoints) {
  ScopedLibraryPlugin plugin;
  const struct {
    const char* library;
    kv::ParameterCall call;
  } cases[] = {{"NoSuchParameterLibrary.dll", kv::ParameterCall::NotLoaded},
               {"kvtestplugin", kv::ParameterCall::NoEntryPoint}};
  // Both failures leave the outputs in the same state, and only the returned value tells a missing
  // module from a missing entry point.
  for (const auto& c : cases) {
    std::vector<unsigned char> buffer(CVRKDocEntity::kParamBufferSize, 0);
    kv::ParameterSlots found;
    found.count = 5;
    int modified = 1;
    EXPECT_EQ(kv::parameterPlugin()->readSlots(QLatin1String(c.library), buffer.data(), nullptr, 130, 'A', &modified,
                                               found),
              c.call)
        << c.library;
    // The count is reset even on failure, so a caller does not read slots of an earlier call; the
    // modified flag keeps the caller's value.
    EXPECT_EQ(found.count, 0) << c.library;
    EXPECT_EQ(modified, 1) << c.library;
    QString name = QStringLiteral("old");
    int result = -1;
    EXPECT_EQ(kv::parameterPlugin()->extModuleTypeName(QLatin1String(c.library), nullptr, 130, 'A', 0,
                                                       QStringLiteral("00D2"), &name, &result),
              c.call)
        << c.library;
    EXPECT_EQ(result, 0) << c.library;
    // The name keeps its old text when the library cannot be used, unlike the case of an unknown
    // version, where it comes back empty. A caller has to look at the result before using it.
    EXPECT_EQ(name, QStringLiteral("old")) << c.library;
  }
}

}  // namespace
