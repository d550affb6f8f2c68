// Building a project from its information: the device map, the catalogue,
// the program container and their links, the new project's END and
// parameters, and the getters of the information.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "file_manager/core/VRKFileManagerCore.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_parameter_plugin.h"
#include "platform/testing/test_support.h"

namespace {

using project_test::Built;
using project_test::Codes;
using project_test::SharedToolOption;

// The order of the groups is that of the definitions, so an index into the map can be matched with
// the configuration. The general-purpose definition is taken out of that numbering and reached
// through a getter of its own.
TEST(ProjectBuild, DeviceKindsComeInDefinitionOrderWithTheRangesAndSymbols) {
  Built b;
  ASSERT_EQ(b.built, 1);
  CVRKDeviceContainer& map = b.map();
  // The general-purpose UW/UB definition becomes the map's own group.
  ASSERT_EQ(map.GetGroupCount(), 3);
  EXPECT_EQ(map.GetGroupByIndex(0)->GetWordSymbol(), QStringLiteral("P"));
  EXPECT_EQ(map.GetGroupByIndex(1)->GetWordSymbol(), QStringLiteral("D"));
  EXPECT_EQ(map.GetGroupByIndex(2)->GetWordSymbol(), QStringLiteral("T"));
  ASSERT_NE(map.GetGpDeviceGroup(), nullptr);
  EXPECT_EQ(map.GetGpDeviceGroup()->GetWordSymbol(), QStringLiteral("UW"));
  EXPECT_EQ(map.m_nSeriesCode, 130);

  // The UB/UW ranges: UW1005 stands for a D device, UW0005 for a P device.
  const struct {
    int uw;
    int code;
  } ranges[] = {{1005, Codes::kWordD}, {5, 0x82}};
  for (const auto& r : ranges) {
    // A UW number is only another name for a real device. The map looks up which range it falls in
    // and returns the device behind it, a D word for 1005 and a P word for 5.
    CVRKDeviceEntity* real = map.GetRealDeviceEntity(r.uw, 0, 0, 0);
    ASSERT_NE(real, nullptr) << r.uw;
    EXPECT_EQ(real->GetCode(), r.code) << r.uw;
  }

  const CVRKDeviceConfig& config = *b.project.GetProjectInfo()->deviceConfig;
  ASSERT_EQ(map.GetSymbolCount(), 1);
  // Compares addresses, not contents: the map refers to the configuration's own symbol objects, so
  // the configuration has to stay alive as long as the map uses them.
  EXPECT_EQ(map.GetSymbol(0), config.deviceSymbols[0].get());
}

TEST(ProjectBuild, TheNineSpecialCodesAreTheConfigurations) {
  Built b;
  const CVRKDeviceContainer& map = b.map();
  const struct {
    const char* name;
    int got;
    int expected;
  } cases[] = {
      {"virtual bit", map.GetVirtualBitDeviceID(), Codes::kVirtualBit},
      {"virtual word", map.GetVirtualWordDeviceID(), Codes::kVirtualWord},
      {"unknown bit", map.GetUnknownBitDeviceID(), Codes::kUnknownBit},
      {"unknown word", map.GetUnknownWordDeviceID(), Codes::kUnknownWord},
      {"index register", map.GetIndexRegisterDeviceID(), Codes::kIndexRegister},
      {"special flag bit", map.GetSpecialFlagBitDeviceID(), Codes::kSpecialFlagBit},
      {"special flag word", map.GetSpecialFlagWordDeviceID(), Codes::kSpecialFlagWord},
      {"GP UB", map.GetGpUBDeviceID(), Codes::kGpUB},
      {"GP UW", map.GetGpUWDeviceID(), Codes::kGpUW},
  };
  // The codes are compared one by one with a name attached, so one wrong code neither hides the
  // others nor leaves open which getter gave it.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(ProjectBuild, SpecialDevicesOfTheMapAreMarkedAndTheOthersSkipped) {
  Built b;
  CVRKDeviceContainer& map = b.map();
  // Only entries that lead to a device in the map are counted; the entry with code -1 is passed
  // over without failing the build.
  ASSERT_EQ(map.GetSpecialDeviceSize(), 2);
  const struct {
    CVRKDeviceEntity* device;
    const char* variable;
    const char* comment;
  } marked[] = {{b.D(10), "SP_DATA", "special data word"}, {b.P(5), "SP_FLAG", "special flag bit"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(marked[i].device, nullptr);
    // The map lists the same device objects that a normal lookup returns, so the mark, variable
    // and comment are seen whichever way a device is reached.
    EXPECT_EQ(map.GetSpecialDevice(i), marked[i].device);
    EXPECT_EQ(marked[i].device->GetSpecialDeviceEntity(), 1);
    EXPECT_EQ(marked[i].device->GetVariable(), QString::fromUtf8(marked[i].variable));
    EXPECT_EQ(marked[i].device->GetComment(), QString::fromUtf8(marked[i].comment));
  }
  // The entry with code -1 named D0011; it is never looked up.
  CVRKDeviceEntity* d11 = b.D(11);
  ASSERT_NE(d11, nullptr);
  EXPECT_EQ(d11->GetSpecialDeviceEntity(), 0);
  EXPECT_TRUE(d11->GetVariable().isEmpty());
  // Special devices do not become variables.
  EXPECT_EQ(b.project.GetVariableList()->GetSize(), 0);
}

TEST(ProjectBuild, AnEmptyDefinitionListGivesAnEmptyMap) {
  SharedToolOption tools;
  auto info = kv::testing::HandMadeProjectInfo(QStringLiteral("empty.kvp"));
  // Cleared before the build, because the map is made from this list during BuildProject. An empty
  // list is no error: the build gives 1, and a lookup with an otherwise known code gives null.
  info->deviceConfig->deviceDefinitions.clear();
  CVRKDocEntity project(nullptr, 3);
  ASSERT_EQ(project.BuildProject(std::move(info)), 1);
  CVRKDeviceContainer& map = *project.GetDeviceContainer();
  EXPECT_EQ(map.GetGroupCount(), 0);
  EXPECT_EQ(map.GetGpDeviceGroup(), nullptr);
  EXPECT_EQ(map.GetSpecialDeviceSize(), 0);
  EXPECT_EQ(map.GetDeviceEntity(Codes::kWordD, 10), nullptr);
}

// The parts of a project find each other through plain pointers set while it is built. Map,
// catalogue and program container must all point to the same variable list, label manager and tool
// options, or an edit made through one would not be seen through another.
TEST(ProjectBuild, MapCatalogueContainerAndLabelsAreLinked) {
  Built b;
  CVRKDocEntity& p = b.project;
  CVRKDeviceContainer& map = b.map();
  CVRKLadderEntityContainer& program = b.program();

  EXPECT_EQ(map.GetArrayVariable(), p.GetVariableList());
  EXPECT_EQ(map.GetArrayEffectIODevice(), p.GetForcedIoList());
  EXPECT_EQ(map.m_pAppCommand, p.GetAppCommand());
  EXPECT_EQ(map.m_pProgramContainer, &program);
  // No connection exists when a project is built, so the map, like the program container below,
  // starts without a connection manager.
  EXPECT_EQ(map.m_pCommManager, nullptr);

  ASSERT_NE(p.GetAppCommand(), nullptr);
  EXPECT_EQ(p.GetAppCommand()->GetOrvane(), &map);
  EXPECT_EQ(p.GetAppCommand()->GetLabelManager(), p.GetLabelManager());
  EXPECT_GT(p.GetAppCommand()->GetAppCommandEntityCount(), 0);

  EXPECT_EQ(program.GetMaxSteps(), Codes::kProgramSteps);
  EXPECT_EQ(program.GetDeviceContainer(), &map);
  EXPECT_EQ(program.GetAppCommand(), p.GetAppCommand());
  EXPECT_EQ(program.GetLadderLabelManager(), p.GetLabelManager());
  EXPECT_EQ(program.GetToolOption(), &b.tools.options);
  EXPECT_EQ(p.GetToolOption(), &b.tools.options);
  EXPECT_EQ(program.GetCommManager(), nullptr);
  ASSERT_NE(program.GetLadderCmtNMManager(), nullptr);
  // The instruction list needs this hook from the project; it must be in place as soon as the
  // build is done.
  EXPECT_NE(program.GetLadderCmtNMManager()->GetUserFunctionCallHook(), nullptr);
  EXPECT_EQ(program.GetMinWorkAreaWidth(), CVRKDocEntity::kDefaultLadderColumns);

  const std::vector<const CObArray*> lists = {
      p.GetVariableList(), p.GetMonitorList(),     p.GetSystemMonitorList(), p.GetTimeChartList(),
      p.GetTriggerList(),  p.GetStepBreakList(),   p.GetBitBreakList(),      p.GetWordBreakList(),
      p.GetForcedIoList(), p.GetRungCommentList(), p.GetLineCommentList()};
  for (std::size_t i = 0; i < lists.size(); ++i) {
    ASSERT_NE(lists[i], nullptr) << i;
    EXPECT_EQ(lists[i]->GetSize(), 0) << i;
    // Eleven distinct lists.
    EXPECT_EQ(std::count(lists.begin(), lists.end(), lists[i]), 1) << i;
  }
}

TEST(ProjectBuild, NameIdAndPathComeFromThePropertyAndTheOwner) {
  Built b(QStringLiteral("line1.kvp"), 7);
  CVRKDocEntity& p = b.project;
  EXPECT_EQ(p.GetProjectName(), QStringLiteral("line1.kvp"));
  EXPECT_TRUE(p.GetProjectPath().isEmpty());
  EXPECT_EQ(p.GetProjectID(), 7);
  EXPECT_EQ(b.map().GetProjectID(), 7);
  // Changing the id later has to reach the device map as well, which keeps an id of its own; the
  // two must not drift apart.
  p.SetProjectID(1234567);
  EXPECT_EQ(p.GetProjectID(), 1234567);
  EXPECT_EQ(b.map().GetProjectID(), 1234567);
}

TEST(ProjectBuild, GettersReadThePropertyAndTheConfiguration) {
  Built b;
  CVRKDocEntity& p = b.project;
  EXPECT_EQ(p.GetSeriesCode(), 130);
  EXPECT_EQ(p.GetTypeCode(), 'A');
  EXPECT_EQ(p.GetModelName(), QStringLiteral("VT130-A"));
  EXPECT_EQ(p.GetParamLibraryName(), QStringLiteral("VRKParam8241.dll"));
  EXPECT_EQ(p.GetFirmwareAddressValue(), QStringLiteral("H0800"));
  EXPECT_EQ(p.GetFirmwareOffset(), 16);
  ASSERT_NE(p.GetUsedDeviceViewInfo(), nullptr);
  ASSERT_EQ(p.GetUsedDeviceViewInfo()->size(), 1u);
  EXPECT_EQ(p.GetUsedDeviceViewInfo()->front()->name, QStringLiteral("P"));
  EXPECT_EQ(p.IsNewProject(), 1);
  EXPECT_EQ(p.IsLadderLanguage(), 1);
  // The property is changed in place after the build, and the getter follows at once, so it reads
  // the information and holds no copy of the language.
  p.GetProjectInfo()->property->language = 1;
  EXPECT_EQ(p.IsLadderLanguage(), 0);
}

TEST(ProjectBuild, ANewProjectHoldsExactlyEnd) {
  Built b;
  CVRKLadderCmtManager* grid = b.program().GetDataCmt();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->IsEndLine(0), 1);
  EXPECT_EQ(grid->GetEndLadderLineNo(), 0);

  // The instruction list follows the grid's END rung once it is kept in
  // step: at most that one block, holding END alone.
  CVRKLadderCmtNMManager* list = b.program().GetLadderCmtNMManager();
  CObArray blocks;
  // The list may still be empty at this point, so no block is demanded; if there is one, it must
  // hold a single instruction whose command id is 0xFFFF, the END.
  list->GetBlockArrayAll(blocks);
  EXPECT_LE(blocks.GetSize(), 1);
  for (CObject* object : blocks) {
    auto* block = static_cast<CVRKBlockNmemonicData*>(object);
    ASSERT_EQ(block->GetiItemCount(), 1);
    EXPECT_EQ(block->GetAtData(0)->GetCommandID(), 0xFFFF);
  }
  // Only the END line holds cells.
  EXPECT_EQ(grid->GetLastCmtIndex(), 0);
}

// A path in the information turns the build into opening a file. The containers are made first and
// the file is read afterwards, so a failed read gives 0 but leaves a project whose parts can still
// be asked.
TEST(ProjectBuild, AProjectWithAPathReadsItsFileAndGetsNoEndOrParameters) {
  SharedToolOption tools;
  kv::testing::ScopedParameterPlugin plugin;
  kv::testing::ScopedMessageBoxes boxes;
  CVRKDocEntity project(nullptr, 5);
  // The file is missing: 9010, and the caller drops the project.
  EXPECT_EQ(project.BuildProject(
                kv::testing::HandMadeProjectInfo(QStringLiteral("old.kvp"), QStringLiteral("/projects/old.kvp"))),
            0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, project_test::MessageText(VRKKelvarionMessages::kProjectFileOpenFailed));
  EXPECT_EQ(project.GetProjectPath(), QStringLiteral("/projects/old.kvp"));
  // -1 means no END line: the program was not filled, as the END of a new project is not added
  // when a path is given.
  EXPECT_EQ(project.GetProgramContainer()->GetDataCmt()->GetEndLadderLineNo(), -1);
  // Default parameters are not requested either, even though the read failed; an opened project
  // takes its parameters from its file.
  EXPECT_TRUE(plugin->calls.empty());
}

TEST(ProjectBuild, BuildsOnceAndNeedsInformation) {
  Built b;
  // A second build is refused and leaves the first as it was, as the unchanged name shows.
  // Building again would replace parts that others already point to.
  EXPECT_EQ(b.project.BuildProject(kv::testing::HandMadeProjectInfo()), 0);
  EXPECT_EQ(b.project.GetProjectName(), QStringLiteral("line1.kvp"));

  CVRKDocEntity empty(nullptr, 2);
  EXPECT_EQ(empty.BuildProject(nullptr), 0);
  EXPECT_EQ(empty.GetProgramContainer(), nullptr);
  // Without information there is no program container, so IsModified has to give an answer without
  // one.
  EXPECT_EQ(empty.IsModified(), 0);
}

TEST(ProjectBuild, AShippedControllerDescriptionBuildsANewProject) {
  SharedToolOption tools;
  auto info = std::make_unique<CVRKProjectInfo>();
  ASSERT_EQ(FileMGR_ProjectCreate(info.get(), 130, 'A'), 1);
  // Number and library name are noted before the build, because moving the information into the
  // project leaves this pointer empty.
  const int groups = static_cast<int>(info->deviceConfig->deviceDefinitions.size());
  const QString library = info->deviceConfig->parameterDll;
  CVRKDocEntity project(nullptr, 11);
  ASSERT_EQ(project.BuildProject(std::move(info)), 1);
  EXPECT_GT(groups, 0);
  // The map may show fewer groups than there are definitions, since a general-purpose definition
  // is not counted among them.
  EXPECT_LE(project.GetDeviceContainer()->GetGroupCount(), groups);
  EXPECT_GT(project.GetDeviceContainer()->GetGroupCount(), 0);
  EXPECT_EQ(project.GetParamLibraryName(), library);
  EXPECT_EQ(project.GetProgramContainer()->GetDataCmt()->GetEndLadderLineNo(), 0);
}

// ---------------------------------------------------------------------------
// Parameters of a new project

bool AllZero(const unsigned char* buffer) {
  return std::all_of(buffer, buffer + CVRKDocEntity::kParamBufferSize, [](unsigned char c) { return c == 0; });
}

TEST(ProjectParameters, ThePlugInFillsBothBuffersOfANewProject) {
  kv::testing::ScopedParameterPlugin plugin;
  // Has to be set before the project is created below, because the constructor of Built runs the
  // build and with it the one call of the plug-in.
  plugin->write = [](const kv::testing::RecordingParameterPlugin::Call& call) {
    // The first four bytes are the length, 8 in little-endian order, and it counts itself. That
    // leaves four bytes of data, which the hex text below shows as ABCDEF01.
    const unsigned char image[] = {8, 0, 0, 0, 0xAB, 0xCD, 0xEF, 0x01};
    std::copy(std::begin(image), std::end(image), call.buffer);
    call.buffer2[0] = 0x55;
    *call.modified = 1;
  };
  Built b;
  ASSERT_EQ(plugin->calls.size(), 1u);
  const auto& call = plugin->calls[0];
  EXPECT_EQ(call.libraryName, QStringLiteral("VRKParam8241.dll"));
  // The plug-in writes straight into the project's buffer; no copy is made afterwards. The second
  // buffer must be a separate one, or its 0x55 would overwrite the image.
  EXPECT_EQ(call.buffer, b.project.GetParamBuffer());
  ASSERT_NE(call.buffer2, nullptr);
  EXPECT_NE(call.buffer2, call.buffer);
  EXPECT_EQ(call.deviceMap, b.project.GetDeviceContainer());
  EXPECT_EQ(call.series, 130);
  EXPECT_EQ(call.type, 'A');

  EXPECT_EQ(b.project.GetParamBuffer()[4], 0xAB);
  EXPECT_EQ(call.buffer2[0], 0x55);
  // The plug-in's modified flag is the project's own.
  EXPECT_EQ(b.project.IsModified(), 1);
  QStringList texts;
  b.project.GetParamHexTexts(texts);
  EXPECT_EQ(texts, QStringList{QStringLiteral("ABCDEF01")});
}

TEST(ProjectParameters, AFailedPlugInShowsOneBoxAndLeavesBothBuffersZero) {
  kv::testing::ScopedParameterPlugin plugin;
  plugin->result = false;
  // Writes into both buffers and then fails, so the zeros found below are not just the initial
  // state: the project has to clear what a failed call left behind.
  plugin->write = [](const kv::testing::RecordingParameterPlugin::Call& call) {
    std::fill(call.buffer, call.buffer + 64, 0x7F);
    std::fill(call.buffer2, call.buffer2 + 64, 0x7F);
  };
  kv::testing::ScopedMessageBoxes boxes;
  Built b;
  // Missing parameters do not stop the build; the user is told in one box and gets a project with
  // zeroed parameters.
  ASSERT_EQ(b.built, 1);
  ASSERT_EQ(plugin->calls.size(), 1u);
  EXPECT_TRUE(AllZero(plugin->calls[0].buffer));
  EXPECT_TRUE(AllZero(plugin->calls[0].buffer2));

  ASSERT_EQ(boxes.shown().size(), 1u);
  QString text;
  QString caption;
  ASSERT_EQ(CVRKMessageStr().VRKGetMessage(text, VRKKelvarionMessages::kParamLibraryNotLoaded), 1);
  ASSERT_EQ(CVRKMessageStr().VRKGetMessage(caption, VRKMessageMessages::kCaption), 1);
  EXPECT_EQ(boxes.shown()[0].text, text);
  EXPECT_EQ(boxes.shown()[0].caption, caption);
}

TEST(ProjectParameters, WithoutAPlugInBothBuffersStayZeroAndNothingIsShown) {
  // The test main fails any test that shows a box it did not ask for.
  Built b;
  ASSERT_EQ(b.built, 1);
  EXPECT_TRUE(AllZero(b.project.GetParamBuffer()));
  // Starts with an entry so that the empty list below shows it being cleared. A zeroed buffer has
  // length 0 and therefore gives no text.
  QStringList texts{QStringLiteral("old")};
  b.project.GetParamHexTexts(texts);
  EXPECT_TRUE(texts.isEmpty());
  EXPECT_EQ(b.project.IsModified(), 0);
}

}  // namespace
