/*
 * Sets up a connection manager against a simulated controller and answers the messages its jobs
 * send to their window. Project builds the command catalogue from a newly created project and the
 * device map, then binds the window and connects. A test fills the window's public fields, starts
 * a job and calls settle; the manager asks the window for data, and the window copies its fields
 * into the job object or the message. Chains, codes and output lines that come back are recorded
 * in the window. The result can then be read from the controller's memory by device name.
 */
#pragma once
// A project of a shipped controller type (device map and catalogue) with a
// connection, and a window that plays the main frame's part in the jobs.

#include <QCoreApplication>

#include "comm/tests/comm_fixture.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "param_form/testing/shipped_device_map.h"

namespace comm_test {

using kv::comm::SimController;



// Two digits for each byte, in upper case: "A1" becomes "4131".
inline QString hexOf(const char* text) { return QString::fromLatin1(QByteArray(text).toHex().toUpper()); }

// The main frame's side of a job: data on request, the slot answer, the
// lines and every chain delivered.
class JobWindow : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    // Recorded before the switch, so the list also shows messages that have no case below, in
    // order of arrival.
    messages.push_back(m->message());
    switch (m->message()) {
      case kv::UM_COMM_REPLY:
      case kv::UM_COMM_ERROR:
        // Both messages are unpacked with the reply's argument types. A code that comes without a
        // chain goes to idleErrors, so entries in got have a chain.
        if (const auto [code, chain] = kv::argsOf<kv::wm::UM_COMM_REPLY>(*m); chain != nullptr) {
          Delivered d;
          d.message = m->message();
          d.wParam = code;
          // Takes ownership: the window that accepts the message has to free the chain.
          d.chain.reset(chain);
          got.push_back(std::move(d));
        } else {
          idleErrors.push_back(code);
        }
        break;
      case kv::UM_COMM_DOWNLOAD_DATA: {
        // Notes how much had already been sent when the job asked for its data, so a test can
        // check what came before the request.
        logAtData = sim ? sim->log().size() : 0;
        dataProject = kv::argsOf<kv::wm::UM_COMM_DOWNLOAD_DATA>(*m).wParam;
        CVRKCommDownload* d = manager->GetClassDownload();
        d->SetNmemonicData(program);
        d->SetRungCommentData(rungs);
        d->SetLineCommentData(lines);
        d->SetVariableData(variables);
        d->SetLabelData(labels);
        d->SetParameterData(params);
        d->SetProjectID(dataProject);
        break;
      }
      case kv::UM_COMM_COMPARE_DATA: {
        CVRKCommCompare* c = manager->GetClassCompare();
        c->SetNmemonicData(program);
        c->SetParameterData(params);
        break;
      }
      case kv::UM_CHECK_EXT_SLOTS: m->setResult(kv::answerOf<kv::wm::UM_CHECK_EXT_SLOTS>(slotAnswer)); break;
      case kv::UM_OUTPUT_TEXT: output << *kv::argsOf<kv::wm::UM_OUTPUT_TEXT>(*m).lParam; break;
      case kv::UM_MONITOR_MAY_POLL: m->setResult(kv::answerOf<kv::wm::UM_MONITOR_MAY_POLL>(mayPoll)); break;
      case kv::UM_MONITOR_ADDRESSES:
        // The callback may disconnect, which is why the connection is checked after it. It must
        // not destroy the manager, because the raw pointer is used on the next line.
        if (onAddresses) onAddresses();
        if (manager->IsConnected()) {
          for (quint32 a : addresses) kv::argsOf<kv::wm::UM_MONITOR_ADDRESSES>(*m).lParam->push_back(a);
        }
        m->setResult(1);
        break;
      case kv::UM_MONITOR_VALUES: valuesProject.push_back(kv::argsOf<kv::wm::UM_MONITOR_VALUES>(*m).wParam); break;

      default: break;
    }
    m->accept();
    return true;
  }

  CVRKCommManager* manager = nullptr;
  std::shared_ptr<SimController> sim;
  QStringList program, rungs, lines, variables, labels, params;
  qintptr slotAnswer = 1;
  qintptr mayPoll = 0;
  std::vector<quint32> addresses;
  std::function<void()> onAddresses;
  std::vector<int> messages;
  std::vector<Delivered> got;
  std::vector<qintptr> idleErrors;
  std::vector<int> valuesProject;
  QStringList output;
  std::size_t logAtData = 0;
  // -1 until a download has asked for data.
  int dataProject = -1;
};

// A project of the shipped type with its catalogue, connected to a private
// controller.
struct Project {
  // viaProfile: no link is injected; Connect reads the profile.
  explicit Project(Mode m, int series = 130, int type = 'A', bool viaProfile = false)
      : mode(m), devices(series, type) {
    CVRKProjectInfo info;
    // EXPECT is used throughout because GoogleTest's ASSERT macros return from the function, which
    // a constructor does not allow.
    EXPECT_EQ(FileMGR_ProjectCreate(&info, series, type), 1);
    for (quint16 id : info.appCommands) ids.Add(id);
    catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &devices.map);
    sim = std::make_shared<SimController>();
    manager = std::make_unique<CVRKCommManager>(7, nullptr, &devices.map, &catalogue);
    manager->SetManualMode(mode == Mode::Manual);
    manager->SetReplyTimeout(300);
    manager->SetMonitorPeriod(20);
    if (!viaProfile) manager->SetLink(std::make_unique<kv::comm::InProcessLink>(sim));
    // The window gets its manager and controller before Create and Connect, so it can already
    // answer messages sent during those calls.
    window.manager = manager.get();
    window.sim = sim;
    EXPECT_EQ(manager->Create(&window), 1);
    connected = manager->Connect() == 1;
    EXPECT_TRUE(connected);
  }

  // Waits for the jobs and chains queued so far and their deliveries.
  void settle() {
    // In manual mode pump does the work on this thread, so there is no worker to wait for.
    if (mode == Mode::Manual) {
      manager->pump();
      return;
    }
    (void)QTest::qWaitFor([&] { return manager->IsWriteCommThread() == 0; }, 30000);
    // What the worker finished last is delivered by an event it posts.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  // Writes the lines (mnemonic) as the project's program and downloads it.
  void download(const std::vector<const char*>& mnemonic) {
    // Drops the lines of an earlier download, which would otherwise be sent again in front of the
    // new ones.
    window.program.clear();
    for (const char* line : mnemonic) {
      EXPECT_EQ(catalogue.AppCommandAnal(QString::fromLatin1(line)), 1) << line;
      // GetDownloadCode takes no line: it belongs to the one analysed just before, so the two
      // calls must stay paired.
      window.program << catalogue.GetDownloadCode();
    }
    EXPECT_EQ(manager->GetClassDownload()->DoDownload(&window, 1), 1);
    settle();
  }

  int direct(const char* name, int isBit, int* bit = nullptr) {
    CVRKDeviceEntity* d = devices.map.GetDeviceEntity(QString::fromLatin1(name), isBit);
    EXPECT_NE(d, nullptr) << name;
    if (d == nullptr) return 0;
    // A word device has no bit offset, so the caller gets 0.
    if (bit != nullptr) *bit = d->IsBitDevice() ? d->GetBitAddr() : 0;
    return d->GetDirectAddr();
  }
  bool bit(const char* name) {
    int b = 0;
    const int w = direct(name, 1, &b);
    // The bit offset may go beyond one word: 21 means the next word (21 / 16 = 1) and bit 5 in it
    // (21 % 16).
    return (sim->memory(w + b / 16) >> (b % 16)) & 1u;
  }
  void setBit(const char* name, bool on) {
    int b = 0;
    const int w = direct(name, 1, &b) + b / 16;
    // Only this bit changes; the other 15 are written back as read. Offset 21 gives the mask
    // 0x0020.
    const auto mask = static_cast<quint16>(1u << (b % 16));
    sim->poke(w, static_cast<quint16>(on ? (sim->memory(w) | mask) : (sim->memory(w) & ~mask)));
  }
  quint16 word(const char* name) { return sim->memory(direct(name, 0)); }

  Mode mode;
  QTemporaryDir dir;
  kv::testing::ShippedDeviceMap devices;
  CWordArray ids;
  CVRKAppCommand catalogue;
  std::shared_ptr<SimController> sim;
  JobWindow window;  // outlives the manager
  // Built with raw pointers to the map, the catalogue and the window. Members are destroyed in
  // reverse order, so it has to be declared after them to go first.
  std::unique_ptr<CVRKCommManager> manager;
  bool connected = false;
};

}  // namespace comm_test
