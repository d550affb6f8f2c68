#pragma once
// What the project tests share: the application's tool options and a
// project built from the hand-made information.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/testing/project_fixture.h"
#include "main/testing/shared_tool_option.h"

namespace project_test {

// The whole file; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The catalogue's text of a numbered message.
inline QString MessageText(int number) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, number);
  return text;
}

using Codes = kv::testing::HandMadeCodes;

// The application's tool options while it lives.
using SharedToolOption = kv::testing::SharedToolOption;

// A new project (no path) of the hand-made controller, id 7.
struct Built {
  explicit Built(const QString& fileName = QStringLiteral("line1.kvp"), int id = 7) : project(nullptr, id) {
    built = project.BuildProject(kv::testing::HandMadeProjectInfo(fileName));
  }

  CVRKDeviceContainer& map() { return *project.GetDeviceContainer(); }
  CVRKLadderEntityContainer& program() { return *project.GetProgramContainer(); }
  // D<address> and P<address> of the map.
  CVRKDeviceEntity* D(int address) { return map().GetDeviceEntity(Codes::kWordD, address); }
  CVRKDeviceEntity* P(int address) { return map().GetDeviceEntity(Codes::kBitP, address); }

  SharedToolOption tools;
  CVRKDocEntity project;
  int built = 0;
};

}  // namespace project_test
