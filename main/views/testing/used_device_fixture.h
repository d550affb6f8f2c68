#pragma once
// A program of the shipped 8241 controller for the used-device tests: its
// description, device map and instruction catalogue, and a program given as
// instruction-list lines, converted into the instruction list and the ladder
// grid as a read program is.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <vector>

#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "file_manager/testing/project_device_map.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "main/project/VRKDocEntity.h"

namespace usedev_test {

inline constexpr int kSeries = 130;
inline constexpr int kType = 0x41;

// Converts instruction-list lines into the instruction list and ladder grid
// of a list manager; false when a line is not an instruction of the
// catalogue or the conversion fails.
inline bool ConvertProgram(CVRKAppCommand& catalogue, CVRKLadderCmtNMManager& nm,
                           const std::vector<const char*>& lines) {
  QString codes;
  for (const char* line : lines) {
    const QString code = catalogue.GetNmemonicCode(QString::fromLatin1(line));
    if (code.isEmpty()) {
      ADD_FAILURE() << "not an instruction: " << line;
      return false;
    }
    codes += code;
  }
  const QStringList texts{codes};
  return nm.ParsingUploadData(nullptr, 1, &texts, nullptr) == 1;
}

struct Shipped8241 {
  Shipped8241() {
    loaded = FileMGR_ProjectCreate(&info, kSeries, kType) == 1;
    built = std::make_unique<kv::testing::ProjectDeviceMap>(*info.deviceConfig, kSeries, kType);
    for (quint16 id : info.appCommands) ids.Add(id);
    catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &built->map);
    built->map.m_pAppCommand = &catalogue;
    nm.SetVRKLadderCmtManager(grid.get());
    nm.SetAppCommand(&catalogue);
    nm.SetDeviceContainer(&built->map);
  }
  Shipped8241(const Shipped8241&) = delete;
  Shipped8241& operator=(const Shipped8241&) = delete;

  CVRKDeviceContainer& map() { return built->map; }

  // Converts the lines into the list and the grid; false when a line is not
  // an instruction of the controller or the conversion fails.
  bool Program(std::initializer_list<const char*> lines) { return ProgramOf(std::vector<const char*>(lines)); }
  bool ProgramOf(const std::vector<const char*>& lines) { return ConvertProgram(catalogue, nm, lines); }

  QTemporaryDir dir;
  CVRKProjectInfo info;
  bool loaded = false;
  std::unique_ptr<kv::testing::ProjectDeviceMap> built;
  CWordArray ids;
  CVRKAppCommand catalogue;
  std::unique_ptr<CVRKLadderCmtManager> grid = kv::testing::MakeProgramGrid();
  CVRKLadderCmtNMManager nm;
};

// A whole project of the shipped 8241 (id 7), as the main frame holds one.
struct ShippedProject {
  ShippedProject() : project(nullptr, 7) {
    CVRKDocEntity::SetSharedToolOption(&options);
    auto info = std::make_unique<CVRKProjectInfo>();
    loaded = FileMGR_ProjectCreate(info.get(), kSeries, kType) == 1;
    info->property->fileName = QStringLiteral("usedev.kvp");
    info->property->title = QStringLiteral("Line 4");
    built = project.BuildProject(std::move(info));
  }
  ~ShippedProject() { CVRKDocEntity::SetSharedToolOption(nullptr); }
  ShippedProject(const ShippedProject&) = delete;
  ShippedProject& operator=(const ShippedProject&) = delete;

  bool Program(const std::vector<const char*>& lines) {
    return ConvertProgram(*project.GetAppCommand(), *project.GetProgramContainer()->GetLadderCmtNMManager(), lines);
  }

  CVRKToolOption options;
  CVRKDocEntity project;
  bool loaded = false;
  int built = 0;
};

}  // namespace usedev_test
