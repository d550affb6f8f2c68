// The shipped module descriptions and I/O option files read by the parameter
// plug-in's own readers, for every listed controller type. Any message box
// fails these tests.

#include <gtest/gtest.h>

#include <array>

#include "VRKParamData.h"
#include "data/tests/shipped_files.h"
#include "foundation/device_map/ObjArray.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "param_form/model/VRKXMLParamCommon.h"
#include "param_form/model/VRKXMLParamIO.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/codepage.h"

namespace {

using shipped::ControllerType;
using shipped::ListedTypes;

// The option lists each capability bit needs.
struct Function {
  int bit;
  std::vector<int> lists;
};
// The five bits together make 0x1F, the union the test below expects of each type's modules. A new
// capability needs a row here as well as a wider mask there.
const Function kFunctions[] = {
    {0x01, {CVRKXMLParamIO::kFilterTagName, CVRKXMLParamIO::kFilterOptions}},
    {0x02, {CVRKXMLParamIO::kInterruptTagName, CVRKXMLParamIO::kInterruptOptions}},
    {0x04, {CVRKXMLParamIO::kMatrixInReg, CVRKXMLParamIO::kMatrixOutReg}},
    {0x08, {CVRKXMLParamIO::kSevenSegOutCom, CVRKXMLParamIO::kSevenSegOutSeg}},
    {0x10, {CVRKXMLParamIO::kSioOutReg, CVRKXMLParamIO::kSioDataBit, CVRKXMLParamIO::kSioDataCount}},
};

TEST(ShippedModules, EveryTypesModuleDescriptionAndOptionFilesLoad) {
  const std::vector<ControllerType> types = ListedTypes();
  // The count is fixed, so a type added to the controller list fails here until the number is
  // raised with it.
  ASSERT_EQ(types.size(), 12u);
  for (const ControllerType& type : types) {
    SCOPED_TRACE(type.folder().toStdString());
    CVRKParamData model;
    CVRKXMLParamCommon reader(type.series, type.type);
    reader.SetParamData(&model);
    ASSERT_EQ(reader.LoadXMLData(), 1);

    // -1 stands for no module with a version. The codes are walked upwards, so the last one stored
    // is the highest.
    int highestWithVersion = -1;
    int modulesWithVersions = 0;
    int capabilities = 0;
    for (int code = 0; code < CVRKParamData::kModuleCodeCount; ++code) {
      const CVRKModuleInfo* module = model.GetModule(code);
      if (module == nullptr) continue;
      SCOPED_TRACE(module->GetName().toStdString());
      // The limit is 16 bytes after conversion to the code page, not 16 characters. The round trip
      // after it fails for a name with a character the code page cannot hold.
      EXPECT_LE(MultiByteFromWide(module->GetName()).size(), 16);
      EXPECT_EQ(WideFromMultiByte(MultiByteFromWide(module->GetName())), module->GetName());
      if (module->GetSize() > 0) {
        highestWithVersion = code;
        ++modulesWithVersions;
      }
      for (int i = 0; i < module->GetSize(); ++i) {
        const CVRKVersionInfo* version = module->GetVersion(i);
        SCOPED_TRACE(version->GetName().toStdString());
        // The minor version is padded to two digits: major 1 and minor 5 must be named V1.05.
        EXPECT_EQ(version->GetName(),
                  QString::asprintf("V%d.%02d", version->GetMajorVersion(), version->GetMinorVersion()));
        capabilities |= version->GetCapability();
        // Fresh lists and a fresh reader for each version keep one option file's entries from
        // satisfying the checks of the next. The reader gets a bare pointer, so the array is
        // declared first and outlives it.
        std::array<CObjArray, CVRKXMLParamIO::kListCount> lists;
        CVRKXMLParamIO options;
        options.SetIOFile(version->GetIOFile());
        options.SetTargetLists(lists.data());
        ASSERT_EQ(options.LoadXMLData(), 1);
        // Only the lists behind bits the version has must be filled: capability 0x05 asks for the
        // two filter and the two matrix lists.
        for (const Function& function : kFunctions) {
          if (!(version->GetCapability() & function.bit)) continue;
          for (int list : function.lists)
            EXPECT_GT(lists[static_cast<std::size_t>(list)].GetSize(), 0) << CVRKXMLParamIO::MarkerOf(list);
        }
        EXPECT_LE(lists[CVRKXMLParamIO::kFilterTagName].GetSize(), 8);
        EXPECT_LE(lists[CVRKXMLParamIO::kInterruptTagName].GetSize(), 32);
      }
    }
    // A new project's slot 0 takes the highest-coded module with a version.
    EXPECT_GE(highestWithVersion, 0);
    EXPECT_GE(modulesWithVersions, 3);
    // No single version needs all five bits, only their union. Equality also fails on a bit above
    // 0x10, for which kFunctions has no row.
    EXPECT_EQ(capabilities, 0x1F);

    // Latch tags: word kinds of the type's device map, ranges inside them.
    const kv::testing::ShippedDeviceMap shippedMap(type.series, type.type);
    ASSERT_TRUE(shippedMap.Loaded());
    const int latches = model.GetTagSize(CVRKParamData::kLatchTags);
    EXPECT_TRUE(latches >= 1 && latches <= 16) << latches;
    for (int i = 0; i < latches; ++i) {
      const CVRKTagInfo* tag = model.GetTag(CVRKParamData::kLatchTags, i);
      SCOPED_TRACE(tag->GetName().toStdString());
      const CVRKDeviceGroup* group = shippedMap.map.GetGroupByWordDeviceCode(tag->GetCode());
      // Null means that no group of the map has the tag's word code. The range checks below need
      // the pointer, so the test stops here.
      ASSERT_NE(group, nullptr);
      EXPECT_GE(tag->GetStartAddr(), group->GetStartWordAddr());
      EXPECT_LE(tag->GetStartAddr(), tag->GetEndAddr());
      EXPECT_LE(tag->GetEndAddr(), group->GetEndWordAddr());
    }
    const int filters = model.GetTagSize(CVRKParamData::kFilterTags);
    EXPECT_TRUE(filters >= 2 && filters <= 4) << filters;
  }
}

}  // namespace
