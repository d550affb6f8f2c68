// The settings library as its callers use it: loaded by file name, one
// entry point run, unloaded; and what its OK leaves is what the connection
// reads.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <vector>

#include "VRKUserDialog.h"
#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/testing/kvsim_process.h"
#include "dialogs/user_dialog/tests/settings_fixture.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "platform/message_traits.h"
#include "platform/plugin_library.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

using namespace user_dialog_test;

// A missing control is reported as a test failure by child, and the null check then skips the
// click instead of crashing inside the open dialog. QAbstractButton takes in push buttons, check
// boxes and radio buttons, so one helper serves them all.
void click(QWidget* dialog, const char* id) {
  if (auto* b = child<QAbstractButton>(dialog, id)) b->click();
}

using Module = SetupTest;

// Looks the functions up by their exported names, as a caller that never links the library would,
// then runs the two that need no settings prepared.
TEST_F(Module, ExportsTheFiveEntryPoints) {
  kv::PluginLibrary library(QString::fromLatin1(kUserDialogLibrary));
  ASSERT_TRUE(library.isLoaded()) << library.errorString().toStdString();
  for (const char* name : {"UserDLG_ComportSetup", "UserDLG_ExamOptionSetup", "UserDLG_ColorSetup",
                           "UserDLG_RegistProgram", "UserDLG_ChangePLC"}) {
    EXPECT_NE(library.resolve(name), nullptr) << name;
  }
  // No options to edit: nothing shown, 0.
  EXPECT_EQ(library.entryPoint<UserDLG_ColorSetupFn>("UserDLG_ColorSetup")(nullptr), 0);
  // Change PLC runs its dialog; its Cancel gives 0.
  QString caption;
  // The step has to be registered before the entry point is called, because that call returns only
  // once the dialog has closed. For the same reason the lambda can capture locals by reference.
  kv::testing::onNextModal([&](QWidget* dialog) {
    caption = dialog->windowTitle();
    click(dialog, "2");
  });
  EXPECT_EQ(library.entryPoint<UserDLG_ChangePLCFn>("UserDLG_ChangePLC")(0x12345678u), 0);
  EXPECT_EQ(caption, QStringLiteral("Change PLC type"));
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}

TEST_F(Module, ExamOptionAndExternalProgramsRunModally) {
  const kv::Profile app = kv::Profile::application();
  const kv::Profile exe = kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI"));
  // A stored 0 gives both runs a known start. Cancel has to run first: it must leave the 0, while
  // the OK run leaves a 1 that a later Cancel run would read back.
  app.writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
  exe.writeString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_1"), QStringLiteral("/bin/one"));
  kv::PluginLibrary library(QString::fromLatin1(kUserDialogLibrary));
  ASSERT_TRUE(library.isLoaded());
  auto exam = library.entryPoint<UserDLG_ExamOptionSetupFn>("UserDLG_ExamOptionSetup");
  auto regist = library.entryPoint<UserDLG_RegistProgramFn>("UserDLG_RegistProgram");
  ASSERT_NE(exam, nullptr);
  ASSERT_NE(regist, nullptr);

  // Check and OK: 1 and the option set; check and Cancel: 0, nothing written.
  const struct {
    const char* button;
    int result;
    int stored;
  } examRuns[] = {{"2", 0, 0}, {"1", 1, 1}};
  for (const auto& r : examRuns) {
    QString caption;
    kv::testing::onNextModal([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      if (auto* box = child<QAbstractButton>(dialog, "17077")) box->setChecked(true);
      click(dialog, r.button);
    });
    EXPECT_EQ(exam(), r.result) << r.button;
    EXPECT_EQ(caption, QStringLiteral("Checking Program Options"));
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(app.readInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), -1), r.stored) << r.button;
  }

  // A path typed by hand is stored, but the result is 0.
  kv::testing::onNextModal([&](QWidget* dialog) {
    if (auto* edit = child<QLineEdit>(dialog, "17063")) {
      EXPECT_EQ(edit->text(), QStringLiteral("/bin/one"));
      // The space and the semicolon check that the path comes back whole from the INI file, where
      // a semicolon can otherwise begin a comment.
      edit->setText(QStringLiteral("/tmp/a b;c/run.sh"));
    }
    click(dialog, "1");
  });
  EXPECT_EQ(regist(), 0);
  EXPECT_EQ(exe.readString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_1")),
            QStringLiteral("/tmp/a b;c/run.sh"));

  // Colours: Apply gives 1 and the options hold the working colours.
  CVRKToolOption colours;
  colours.SetColorBackground(0x123456);
  auto colourSetup = library.entryPoint<UserDLG_ColorSetupFn>("UserDLG_ColorSetup");
  ASSERT_NE(colourSetup, nullptr);
  // Both runs share one options object, so Cancel comes first again: it must leave 0x123456 in
  // place, and only the second run turns the background into 0xFFFFFF.
  for (const char* button : {"2", "1"}) {
    kv::testing::onNextModal([&](QWidget* dialog) {
      // This click changes the colours inside the dialog only; the Cancel run proves that the
      // options stay as they were until the dialog is accepted.
      click(dialog, "17076");
      click(dialog, button);
    });
    EXPECT_EQ(colourSetup(&colours), QByteArray(button) == "1" ? 1 : 0);
    EXPECT_EQ(colours.GetColorBackground(), QByteArray(button) == "1" ? 0xFFFFFFu : 0x123456u);
  }
  // Events are processed after the unload on purpose: anything the library had left in the queue
  // would now run without its code and show up here.
  library.unload();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}

// Loads and unloads the library once per row. The third row repeats the first to show that a fresh
// load still works after an OK and a Cancel.
TEST_F(Module, ComportSetupRunsModallyAndLeavesNothingBehind) {
  const struct {
    const char* button;
    int result;
    Keys after;
  } runs[] = {
      {"17084", 1, {{"COMM_KIND", "SERIAL"}}},
      {"17085", 0, {}},
      {"17084", 1, {{"COMM_KIND", "SERIAL"}}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.button);
    // Without this, the COMM_KIND stored by the first row would still be there in the Cancel row,
    // which expects an empty section.
    clearSetup();
    kv::PluginLibrary library(QString::fromLatin1(kUserDialogLibrary));
    ASSERT_TRUE(library.isLoaded());
    auto setup = library.entryPoint<UserDLG_ComportSetupFn>("UserDLG_ComportSetup");
    ASSERT_NE(setup, nullptr);
    QString caption;
    // A non-null marker that is never dereferenced. Finding nullptr afterwards proves that the
    // step ran and that the dialog really had no parent.
    QWidget* parentSeen = reinterpret_cast<QWidget*>(1);
    kv::testing::onNextModal([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      parentSeen = dialog->parentWidget();
      // No kind stored: one is chosen before OK stores it.
      auto* serial = child<QRadioButton>(dialog, "20021");
      // The click lands near the left edge, on the round indicator, because the middle of a wide
      // radio button can lie outside the area that reacts to the mouse.
      QTest::mouseClick(serial, Qt::LeftButton, {}, QPoint(8, serial->height() / 2));
      click(dialog, r.button);
    });
    EXPECT_EQ(setup(0), r.result);
    EXPECT_EQ(caption, QStringLiteral("Communication Options"));
    EXPECT_EQ(parentSeen, nullptr);
    // The whole section is compared, so a key written in addition to COMM_KIND would fail the row
    // too.
    EXPECT_EQ(setupKeys(), r.after);
    library.unload();  // at once: nothing of the library may still be queued
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
  }
}

// Takes the chains the connection delivers.
class ReplyWindow : public QObject {
 public:
  // Handles the connection's message events and passes other events to QObject. The chain in
  // lParam belongs to this window from here on, so it goes straight into a unique_ptr; a null one
  // is dropped, and the event still counts as handled.
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    if (CVRKMakeCommEx* chain = kv::argsOf<kv::ChainReply>(*m).lParam) chains.emplace_back(chain);

    m->accept();
    return true;
  }
  std::vector<std::unique_ptr<CVRKMakeCommEx>> chains;
};

// Parses the received bytes of the chain's first entry. With no chain or no entry the result stays
// a default-constructed object, so the caller's expectations fail instead of the test crashing.
CVRKCommAnal analOf(CVRKMakeCommEx* chain) {
  CVRKCommAnal anal;
  const CVRKCommData* data = chain != nullptr ? chain->GetCommData(0) : nullptr;
  if (data != nullptr) anal.Anal(&data->GetRecvDataArray());
  return anal;
}

TEST_F(Module, EthernetSettingsReachKvsim) {
  kv::testing::KvsimProcess sim(
      {QStringLiteral("--series"), QStringLiteral("138"), QStringLiteral("--type"), QStringLiteral("B")});
  ASSERT_TRUE(sim.started());
  // The dialog, not the test helper, must point the connection at kvsim.
  setKey("COMM_KIND", QStringLiteral("USB"));
  setKey("ETHERNET", QStringLiteral("0.0.0.0"));
  setKey("ETHERNET_PORT", QStringLiteral("1"));
  // The real listener may find UDP 9000 taken on this machine; it says so in a box.
  kv::testing::ScopedMessageBoxes boxes;
  {
    // The library object lives only in this block. The connection is made after it is gone, so the
    // address can reach it only through the stored settings.
    kv::PluginLibrary library(QString::fromLatin1(kUserDialogLibrary));
    ASSERT_TRUE(library.isLoaded());
    kv::testing::onNextModal([&](QWidget* dialog) {
      auto* ethernet = child<QRadioButton>(dialog, "20019");
      QTest::mouseClick(ethernet, Qt::LeftButton, {}, QPoint(8, ethernet->height() / 2));
      child<QLineEdit>(dialog, "17096")->setText(QStringLiteral("127.0.0.1"));
      child<QLineEdit>(dialog, "17097")->setText(QString::number(sim.port()));
      click(dialog, "17084");
    });
    EXPECT_EQ(library.entryPoint<UserDLG_ComportSetupFn>("UserDLG_ComportSetup")(138), 1);
  }
  EXPECT_EQ(setupKeys().value(QStringLiteral("COMM_KIND")), QStringLiteral("ETHERNET"));
  EXPECT_EQ(setupKeys().value(QStringLiteral("ETHERNET")), QStringLiteral("127.0.0.1"));

  // Declared before the manager, so it is destroyed after it and the pointer handed to Create
  // stays valid for the manager's whole life.
  ReplyWindow window;
  CVRKCommManager manager(1, nullptr, nullptr, nullptr);
  ASSERT_EQ(manager.Create(&window), 1);
  ASSERT_EQ(manager.Connect(), 1);
  CVRKOnline* online = manager.GetClassOnline();
  // ReadVersion builds the request and WriteComm sends it. The 1 says nothing about the answer,
  // which arrives later as an event to the window.
  ASSERT_EQ(online->WriteComm(online->ReadVersion(nullptr, &window, 1, 1084), 1), 1);
  // qWaitFor keeps the event loop running, without which the reply could not be delivered; it
  // gives up after 30 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.chains.empty(); }, 30000));
  int series = 0, type = 0;
  analOf(window.chains[0].get()).GetModelCode(series, type);
  EXPECT_EQ(series, 138);  // kvsim answered, not the in-process controller
  EXPECT_EQ(type, 'B');
  manager.DisConnect();
}

TEST_F(Module, SerialSettingsReachKvsimOverItsPseudoTerminal) {
  kv::testing::KvsimProcess sim({QStringLiteral("--serial-pty")});
  ASSERT_TRUE(sim.started());
  const QString pty = sim.waitForLine("kvsim serial port ");
  ASSERT_FALSE(pty.isEmpty());
  // The dialog stores only the name COM3. This entry ties that name to the pseudo terminal kvsim
  // opened, so it must be in place before the connection is made.
  kv::Profile::application().writeString(QStringLiteral("COMPORT_MAP"), QStringLiteral("COM3"), pty);
  setKey("COMM_KIND", QStringLiteral("USB"));
  {
    kv::PluginLibrary library(QString::fromLatin1(kUserDialogLibrary));
    ASSERT_TRUE(library.isLoaded());
    kv::testing::onNextModal([&](QWidget* dialog) {
      auto* serial = child<QRadioButton>(dialog, "20021");
      QTest::mouseClick(serial, Qt::LeftButton, {}, QPoint(8, serial->height() / 2));
      auto* port = child<QComboBox>(dialog, "17065");
      // If COM3 is not in the list, findText gives -1 and the selection is cleared, which the
      // COMPORT check further down would catch.
      port->setCurrentIndex(port->findText(QStringLiteral("COM3")));
      click(dialog, "17084");
    });
    EXPECT_EQ(library.entryPoint<UserDLG_ComportSetupFn>("UserDLG_ComportSetup")(130), 1);
  }
  EXPECT_EQ(setupKeys().value(QStringLiteral("COMM_KIND")), QStringLiteral("SERIAL"));
  EXPECT_EQ(setupKeys().value(QStringLiteral("COMPORT")), QStringLiteral("COM3"));

  ReplyWindow window;
  CVRKCommManager manager(1, nullptr, nullptr, nullptr);
  ASSERT_EQ(manager.Create(&window), 1);
  ASSERT_EQ(manager.Connect(), 1);
  CVRKOnline* online = manager.GetClassOnline();
  ASSERT_EQ(online->WriteComm(online->ModeRead(nullptr, &window, 1084), 1), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.chains.empty(); }, 30000));
  // Checked before the data is parsed, so a failed exchange stops here and is not mistaken for a
  // wrong mode.
  ASSERT_EQ(window.chains[0]->IsSendedPackitOK(), 1);
  EXPECT_EQ(analOf(window.chains[0].get()).GetPLCMode(), 32);
  manager.DisConnect();
}

}  // namespace
