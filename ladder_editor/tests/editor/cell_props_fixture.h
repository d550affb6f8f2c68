#pragma once
// A project of a shipped controller type for the cell property dialogs: its
// device map and instruction catalogue (with a frequently-used file of its
// own), a program container in front of a recording instruction list, and
// the message boxes and the main window of the test.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "file_manager/testing/project_device_map.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "platform/testing/test_support.h"

namespace cellprops_test {

// The dialog's control with the given id (a failure when there is none).
template <typename W>
W* Child(QWidget* dialog, const char* id) {
  W* found = dialog->findChild<W*>(QString::fromLatin1(id));
  EXPECT_NE(found, nullptr) << id;
  return found;
}

class Project {
 public:
  Project() {
    CVRKDeviceContainer::SetErrorTextLanguage(0);
    info = std::make_unique<CVRKProjectInfo>();
    loaded = FileMGR_ProjectCreate(info.get(), 130, 0x41) == 1;
    built = std::make_unique<kv::testing::ProjectDeviceMap>(*info->deviceConfig, 130, 0x41);
    built->map.SetProjectID(0x1234567);
    CWordArray ids;
    for (quint16 id : info->appCommands) ids.Add(id);
    catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &built->map);
    built->map.m_pAppCommand = &catalogue;
    auto fake = std::make_unique<kv::testing::FakeLadderCmtNMManager>();
    list = fake.get();
    box.SetLadderCmtNMManager(std::move(fake));
    box.SetDeviceContainer(&built->map);
    box.SetAppCommand(&catalogue);
    built->map.m_pProgramContainer = &box;
    list->calls.clear();
    main.receiver.received.clear();
  }
  ~Project() { CVRKDeviceContainer::SetErrorTextLanguage(-1); }
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  CVRKDeviceContainer& map() { return built->map; }
  CVRKDeviceEntity* device(const char* name) { return map().GetDeviceEntity(QString::fromLatin1(name), 1); }

  // A cell of the kind for the ladder code in this program, holding the
  // device (none for a new cell).
  template <typename Kind>
  std::unique_ptr<Kind> Cell(CVRKDeviceEntity* on = nullptr) {
    auto cell = std::make_unique<Kind>();
    cell->SetParent(&box);
    if (on != nullptr) cell->GetUsedDeviceEntity()->SetDeviceEntity(on);
    return cell;
  }

  // The calls the online edit sent, without the others.
  std::vector<QString> OnlineCalls() const {
    std::vector<QString> out;
    for (const QString& call : list->calls)
      if (call.startsWith(QStringLiteral("OnlineEdit_"))) out.push_back(call);
    return out;
  }

  kv::testing::ScopedMainWindow main;
  QTemporaryDir dir;
  std::unique_ptr<CVRKProjectInfo> info;
  bool loaded = false;
  std::unique_ptr<kv::testing::ProjectDeviceMap> built;
  CVRKAppCommand catalogue;
  CVRKLadderEntityContainer box;
  kv::testing::FakeLadderCmtNMManager* list = nullptr;
};

// Deletes the cells of an output array with the array.
struct OwnedCells {
  CObArray cells;
  ~OwnedCells() {
    for (CObject* c : cells) delete c;
  }
};

}  // namespace cellprops_test
