#pragma once
// For tests of the main window's Online commands: the main window with the
// stand-in debugging and online libraries, its connections (and those of
// Open from PLC) talking to a simulated controller in this process, a
// project of the shipped 8241 description, the output lines and the
// message boxes shown.
//
//   class Transfer : public kv::testing::ConnectedFrameTest {};
//   TEST_F(Transfer, Download) {
//     CVRKDocEntity* project = AddShippedProject();
//     ASSERT_TRUE(Connect());
//     frame->OnCommand(32947);
//     ASSERT_TRUE(WaitForOutput(QStringLiteral("The download has been completed.")));
//   }
//
// UseProfileSetup() lets the managers reach what the communication setup
// names instead (kvsim, with kv::testing::KvsimProcess).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "comm/VRKCommManager.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/shared_tool_option.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace kv::testing {

class ConnectedFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearProfiles();
    unsetenv("KV_DIALOG_STANDIN_LOG");
    unsetenv("KV_DIALOG_STANDIN_ERROR");
    frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
    connection().SetConnectDelay(0);
    connection().SetLibraryNames(QStringLiteral("kvonlinestandin"), QStringLiteral("kvdebugstandin"));
    UseSimulator();
  }
  void TearDown() override {
    frame.reset();
    ClearProfiles();
  }

  // The test profiles are removed before and after each case.
  static void ClearProfiles() {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
  }

  CVRKConnection& connection() { return frame->GetConnection(); }
  CVRKTransfer& transfer() { return frame->GetTransfer(); }

  // The connection's managers and those of Open from PLC talk to `sim`,
  // waiting at most 2 s for each reply.
  void UseSimulator() {
    std::shared_ptr<kv::comm::SimController> controller = sim;
    connection().SetManagerFactory(
        [controller](int id, CVRKDocEntity* p, CVRKDeviceContainer* d, CVRKAppCommand* c) {
          auto manager = std::make_unique<CVRKCommManager>(id, p, d, c);
          manager->SetReplyTimeout(2000);
          manager->SetLink(std::make_unique<kv::comm::InProcessLink>(controller));
          return manager;
        });
    transfer().SetManagerFactory([controller] {
      auto manager = std::make_unique<CVRKCommManager>(0, nullptr, nullptr, nullptr);
      manager->SetReplyTimeout(2000);
      manager->SetLink(std::make_unique<kv::comm::InProcessLink>(controller));
      return manager;
    });
  }
  // The managers reach what the profile's communication setup names.
  void UseProfileSetup() {
    connection().SetManagerFactory({});
    transfer().SetManagerFactory({});
  }

  // A new, unmodified project of the shipped 8241 (series 130, type 'A'),
  // in the tree and active.
  CVRKDocEntity* AddShippedProject(const QString& fileName = QStringLiteral("line1")) {
    return kv::testing::AddActiveProject(*frame, project_fixture::ShippedInfo(fileName));
  }
  // The same with every section filled (project_fixture::FillEverySection).
  CVRKDocEntity* AddFilledProject(const QString& fileName = QStringLiteral("line1")) {
    CVRKDocEntity* project = frame->GetDocManager().AddNewProject(project_fixture::ShippedInfo(fileName));
    if (project == nullptr) return nullptr;
    project_fixture::FillEverySection(*project);
    kv::testing::MakeActive(*frame, *project);
    return project;
  }

  // The output window's lines.
  QStringList Output() const {
    QStringList lines;
    QListWidget* list = frame->GetOutputBar()->GetMessageList();
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  void ClearOutput() { frame->GetOutputBar()->GetMessageList()->clear(); }
  bool WaitForOutput(const QString& line) {
    return QTest::qWaitFor([&] { return Output().contains(line); }, 30000);
  }
  // Waits until the connection has nothing queued or being sent, then runs
  // what its worker posted: everything a command sent has been answered
  // and handled (without a connection there is nothing to wait for).
  bool Quiet() {
    const bool idle = QTest::qWaitFor(
        [&] { return frame->GetCommManager() == nullptr || frame->GetCommManager()->IsWriteCommThread() == 0; }, 30000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return idle;
  }
  bool WaitConfirmed() {
    return QTest::qWaitFor([&] { return connection().IsConfirmed() == 1; }, 30000);
  }
  // Connect (32946) until the connection is confirmed.
  bool Connect() {
    frame->OnCommand(kv::online_command::kConnect);
    return WaitConfirmed();
  }
  bool Enabled(int id) {
    frame->UpdateCommandStates();
    return frame->GetCommandAction(id)->isEnabled();
  }

  SharedToolOption tools;
  std::shared_ptr<kv::comm::SimController> sim = std::make_shared<kv::comm::SimController>();
  std::unique_ptr<CMainFrame> frame;
  kv::testing::ScopedMessageBoxes boxes;
};

}  // namespace kv::testing
