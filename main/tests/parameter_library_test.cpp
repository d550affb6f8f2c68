// The project's parameters through the real parameter library: the module
// is loaded by the name the controller description gives, for each use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "VRKFileManager.h"
#include "VRKKelvarionMessages.h"
#include "main/project/parameter_library.h"
#include "platform/testing/test_support.h"
#include "project_test_support.h"

namespace {

using project_test::SharedToolOption;

// Installs the real library plug-in for the lifetime of the object.
class ScopedLibraryPlugin {
 public:
  // The setter hands back the plug-in it replaces, and this object owns that one until the
  // destructor reinstalls it.
  ScopedLibraryPlugin() : previous_(kv::setParameterPlugin(std::make_unique<kv::LibraryParameterPlugin>())) {}
  ~ScopedLibraryPlugin() { kv::setParameterPlugin(std::move(previous_)); }
  ScopedLibraryPlugin(const ScopedLibraryPlugin&) = delete;
  ScopedLibraryPlugin& operator=(const ScopedLibraryPlugin&) = delete;

 private:
  std::unique_ptr<kv::ParameterPlugin> previous_;
};

// Reads kParamBufferSize bytes from the pointer, so the buffer must be at least that long; one
// nonzero byte makes the result false.
bool LibraryBuffersZero(const unsigned char* buffer) {
  return std::all_of(buffer, buffer + CVRKDocEntity::kParamBufferSize, [](unsigned char c) { return c == 0; });
}

// The image's first four bytes are taken as its length in the machine's byte order: B4 14 00 00
// gives 5300 on a little-endian machine. Copying them out avoids reading an integer through a
// possibly misaligned pointer.
qint32 LibraryImageLength(const unsigned char* buffer) {
  qint32 length = 0;
  std::memcpy(&length, buffer, sizeof length);
  return length;
}

TEST(ParameterLibrary, ANewShippedProjectHoldsTheDefaultImage) {
  SharedToolOption tools;
  // Installed before the project is built and declared ahead of it, so the project is destroyed
  // while the real plug-in is still in place.
  ScopedLibraryPlugin plugin;
  kv::testing::ScopedMainWindow main;
  auto info = std::make_unique<CVRKProjectInfo>();
  ASSERT_EQ(FileMGR_ProjectCreate(info.get(), 130, 'A'), 1);
  CVRKDocEntity project(nullptr, 3);
  ASSERT_EQ(project.BuildProject(std::move(info)), 1);
  EXPECT_EQ(LibraryImageLength(project.GetParamBuffer()), 5300);
  EXPECT_EQ(project.GetDeviceContainer()->m_nTypeCode, 'A');
}

// A failed load does not fail the build: BuildProject still returns 1, and the failure shows as
// one message and zeroed parameters.
TEST(ParameterLibrary, AMissingLibraryOrEntryPointGives9143AndZeroBuffers) {
  for (const QString& name : {QStringLiteral("NoSuchParameterLibrary.dll"), QStringLiteral("kvtestplugin")}) {
    SharedToolOption tools;
    ScopedLibraryPlugin plugin;
    // Made anew for each name, so the count of one below covers this build alone.
    kv::testing::ScopedMessageBoxes boxes;
    auto info = kv::testing::HandMadeProjectInfo(QStringLiteral("line1.kvp"));
    info->deviceConfig->parameterDll = name;
    CVRKDocEntity project(nullptr, 4);
    ASSERT_EQ(project.BuildProject(std::move(info)), 1) << name.toStdString();
    ASSERT_EQ(boxes.shown().size(), 1u) << name.toStdString();
    EXPECT_EQ(boxes.shown()[0].text, project_test::MessageText(VRKKelvarionMessages::kParamLibraryNotLoaded));
    EXPECT_TRUE(LibraryBuffersZero(project.GetParamBuffer()));
  }
}

}  // namespace
