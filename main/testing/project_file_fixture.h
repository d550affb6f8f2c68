#pragma once
// A project whose every file section holds something, for the tests of the
// project file and of the open projects.
//
//   project_fixture::FillEverySection(project);   // after BuildProject
//
// The project is of the shipped controller 130/'A' (ShippedInfo), whose
// catalogue converts the rungs. The program (inserted before the END line):
//   line 0  rung comment "첫 번째 rung"
//   line 1  contact M0001, links in columns 1..38, coil M0010 with the line
//           comment "motor on"
//   line 2  closed contact M0002, links, coil M0011
// and then: label 3 "FN1" (a user function, kind code 5) with the operands
// M0001 (kind 0) and D0002 (kind 1); variables D0100 "모터" / "주 모터 속도"
// and M0002 "START" / "start button"; monitor entries D0005 with D0006
// (option 1) and M0003 without a second device (option 0); the time-chart
// device D0007; one break of each option 1..4; a 40-byte parameter image.

#include <QString>

#include <cstring>
#include <memory>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "main/project/VRKDocEntity.h"

namespace project_fixture {

// The information of a project of the shipped controller 130/'A' named
// `fileName`; an empty path makes a new project.
inline std::unique_ptr<CVRKProjectInfo> ShippedInfo(const QString& fileName, const QString& path = QString()) {
  auto info = std::make_unique<CVRKProjectInfo>();
  if (FileMGR_ProjectCreate(info.get(), 130, 'A') != 1) return nullptr;
  info->property->fileName = fileName;
  info->property->pathName = path;
  return info;
}

// A device of the project by its name ("M0001", "D0100").
inline CVRKDeviceEntity* Dev(CVRKDocEntity& p, const QString& name) {
  CVRKDeviceEntity* device = p.GetDeviceContainer()->GetDeviceEntity(name, 1);
  return device != nullptr ? device : p.GetDeviceContainer()->GetDeviceEntity(name, 0);
}
inline CVRKDeviceEntity* M(CVRKDocEntity& p, int n) { return Dev(p, QStringLiteral("M%1").arg(n, 4, 10, QLatin1Char('0'))); }
inline CVRKDeviceEntity* D(CVRKDocEntity& p, int n) { return Dev(p, QStringLiteral("D%1").arg(n, 4, 10, QLatin1Char('0'))); }

// Draws `lines` into the program from `first` on (the lines must exist),
// binding every named cell to the device of its name.
inline kv::testing::LadderDrawing Draw(CVRKDocEntity& p, int first, const std::vector<QString>& lines) {
  CVRKLadderEntityContainer& program = *p.GetProgramContainer();
  kv::testing::LadderDrawing drawn = kv::testing::DrawLadder(*program.GetDataCmt(), first, lines);
  for (const auto& [name, cell] : drawn.cells) {
    if (CVRKDeviceEntity* device = Dev(p, name)) cell->GetUsedDeviceEntity()->SetDeviceEntity(device);
    cell->SetParent(&program);
  }
  return drawn;
}

// Rebuilds the instruction list from the ladder and renumbers it.
inline void Convert(CVRKDocEntity& p) {
  CVRKLadderCmtNMManager& list = *p.GetProgramContainer()->GetLadderCmtNMManager();
  list.AllRefreshRealNmemonic();
  list.RebuildDataList();
}

// Moves the END line of a new project from line 0 to line `count`.
inline void MakeRoom(CVRKDocEntity& p, int count) {
  CVRKLadderCmtManager& grid = *p.GetProgramContainer()->GetDataCmt();
  for (int col = 0; col < grid.GetColumnCount(); ++col) {
    delete grid.GetEntity(0, col);
    grid.SetEntity(nullptr, 0, col);
  }
  grid.AddEndAppCmd(count);
}

inline void FillEverySection(CVRKDocEntity& p) {
  MakeRoom(p, 3);
  CVRKLadderCmtManager& grid = *p.GetProgramContainer()->GetDataCmt();
  grid.AddRungComment(0, QStringLiteral("첫 번째 rung"), 1);
  const kv::testing::LadderDrawing drawn =
      Draw(p, 1, {QStringLiteral("C:M0001 ~ O:M0010"), QStringLiteral("N:M0002 ~ O:M0011")});
  drawn[QStringLiteral("M0010")]->SetLineComment(QStringLiteral("motor on"));
  Convert(p);

  auto label = std::make_unique<CVRKLadderLabelData>();
  label->labelNo = 3;
  label->name = QStringLiteral("FN1");
  label->stepNo = 4;
  label->userFunc = 1;
  label->operandCount = 2;
  label->typeCode = CVRKLadderLabelData::kTypeUserFunc;
  label->operandKinds.Add(0);
  label->operandKinds.Add(1);
  label->operandDevices.Add(M(p, 1));
  label->operandDevices.Add(D(p, 2));
  p.GetLabelManager()->AddLabel(3, std::move(label));

  CVRKDeviceEntity* motor = D(p, 100);
  motor->SetVariable(QStringLiteral("모터"));
  motor->SetComment(QStringLiteral("주 모터 속도"));
  p.AddVariableDevice(motor);
  CVRKDeviceEntity* start = M(p, 2);
  start->SetVariable(QStringLiteral("START"));
  start->SetComment(QStringLiteral("start button"));
  p.AddVariableDevice(start);

  auto withSecond = std::make_unique<CVRKMonitorDeviceEntity>();
  withSecond->firstDevice = D(p, 5);
  withSecond->secondDevice = D(p, 6);
  withSecond->option = 1;
  p.GetMonitorList()->Add(withSecond.release());
  auto alone = std::make_unique<CVRKMonitorDeviceEntity>();
  alone->firstDevice = M(p, 3);
  alone->option = 0;
  p.GetMonitorList()->Add(alone.release());

  p.GetTimeChartList()->Add(D(p, 7));

  CVRKDeviceContainer* map = p.GetDeviceContainer();
  auto step = std::make_unique<CVRKBreakPointInfo>(map);
  step->SetStepNo(4);
  p.GetStepBreakList()->Add(step.release());
  auto bit = std::make_unique<CVRKBreakPointInfo>(map);
  bit->SetBitBreak(M(p, 1), 1);
  p.GetBitBreakList()->Add(bit.release());
  auto word = std::make_unique<CVRKBreakPointInfo>(map);
  word->SetWordBreak(D(p, 5), 1234);
  p.GetWordBreakList()->Add(word.release());
  auto forced = std::make_unique<CVRKBreakPointInfo>(map);
  forced->SetEffectIO(M(p, 2), 1);
  p.GetForcedIoList()->Add(forced.release());

  unsigned char* params = p.GetParamBuffer();
  const qint32 length = 40;
  std::memcpy(params, &length, sizeof length);
  for (int i = 4; i < length; ++i) params[i] = static_cast<unsigned char>(0x30 + i);
}

}  // namespace project_fixture
