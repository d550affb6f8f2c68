// The firmware download dialog and its report: controls, the file choice,
// the port, and whole downloads through the serial port on a
// pseudo-terminal with the simulated firmware loader at the other end.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "VRKOnlineEntries.h"
#include "comm/firmware_receiver.h"
#include "comm/pty_endpoint.h"
#include "comm/testing/kvsim_process.h"
#include "dialogs/online/core/FirmwareFile.h"
#include "dialogs/online/core/VRKFirmwareDownloadDialog.h"
#include "dialogs/online/testing/firmware_files.h"
#include "dialogs/online/tests/online_fixture.h"
#include "platform/plugin_library.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"

namespace {

using kv::comm::FirmwareReceiver;
using kv::firmware::FirmwareInfo;
using online_test::click;
using online_test::control;

// A missing edit reads as empty text.
QString EditText(QWidget* d, const char* id) {
  auto* e = control<QLineEdit>(d, id);
  return e != nullptr ? e->text() : QString();
}

// A missing button counts as disabled, so a wrong id fails the checks for enabled buttons.
bool Enabled(QWidget* d, const char* id) {
  auto* b = control<QPushButton>(d, id);
  return b != nullptr && b->isEnabled();
}

QStringList Texts(const kv::testing::ScopedMessageBoxes& boxes) {
  QStringList out;
  for (const auto& b : boxes.shown()) out << b.text;
  return out;
}

const char* const kAddress = kv::testing::kFirmwareAddress;
const QString kIllegal = QStringLiteral("This file has an illegal format.");

// A settings folder of its own, a folder for firmware files, and the
// simulated loader on a pseudo-terminal named as the profile's port.
class FirmwareDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before it is changed, so TearDown can put it back. The file chooser is static and is
    // cleared too, in case an earlier test left one.
    previousSettings_ = kv::settingsDirectory();
    kv::setSettingsDirectory(settings_.path());
    ASSERT_TRUE(files_.isValid());
    CVRKFirmwareDownloadDialog::SetFileChooser(nullptr);
  }
  // The chooser and the settings library are static and would carry over into the next test. The
  // endpoint stops here, while the loader its handler uses still exists.
  void TearDown() override {
    CVRKFirmwareDownloadDialog::SetFileChooser(nullptr);
    CVRKFirmwareDownloadDialog::SetSettingsLibrary(QString());
    endpoint_.stop();
    kv::setSettingsDirectory(previousSettings_);
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = files_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file closes as f goes out of scope, so the bytes are written out before the caller uses
    // the path.
    return path;
  }

  // Serves the loader on a pseudo-terminal and names it as the port.
  void ServeLoader() {
    ASSERT_TRUE(endpoint_.open()) << endpoint_.errorText().toStdString();
    // Passes each piece of input to the loader and sends back all the writes it yields, joined
    // into one block.
    endpoint_.start([this](const QByteArray& in) {
      QByteArray out;
      for (const FirmwareReceiver::Write& w : loader.receive(in)) out += w.bytes;
      return out;
    });
    // The dialog takes its port from this profile entry, so ServeLoader has to run before Download
    // is clicked.
    kv::Profile::application().writeString(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("COMPORT"),
                                           endpoint_.slavePath());
  }

  // Chooses `path` in the dialog.
  static void Choose(CVRKFirmwareDownloadDialog& d, const QString& path) {
    // The chooser stands for the file dialog during this one call and is removed again, so a later
    // OnFolder cannot pick up an old path.
    CVRKFirmwareDownloadDialog::SetFileChooser([path](QWidget*) { return path; });
    d.OnFolder();
    CVRKFirmwareDownloadDialog::SetFileChooser(nullptr);
  }

  static bool WaitIdle(CVRKFirmwareDownloadDialog& d) {
    // Runs the event loop meanwhile, so the dialog keeps getting its messages. It waits for the
    // port to be released as well, since the next download opens the same one; 30 seconds is just
    // the upper limit.
    return QTest::qWaitFor([&] { return !d.Running() && !d.HasPort(); }, 30000);
  }

  FirmwareReceiver loader;
  kv::testing::ScopedMessageBoxes boxes;

 private:
  kv::testing::ProgramTempDir settings_;
  QTemporaryDir files_;
  QString previousSettings_;
  kv::comm::PtyEndpoint endpoint_;
};

TEST_F(FirmwareDialog, OpensIdleAndChecksTheChosenFile) {
  CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
  EXPECT_EQ(d.objectName(), QStringLiteral("dialog17010"));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Firmware Download"));
  EXPECT_EQ(EditText(&d, "17051"), QStringLiteral("00:00:00"));
  for (const char* id : {"17050", "17053", "17054", "17052"}) EXPECT_TRUE(Enabled(&d, id)) << id;
  EXPECT_FALSE(Enabled(&d, "2"));

  // An illegal file, then a good one: the chooser opens again.
  const QString bad = WriteFile(QStringLiteral("bad.mot"), kv::testing::FirmwareFile().replace("94\n", "95\n"));
  const QString good = WriteFile(QStringLiteral("good.mot"), kv::testing::FirmwareFile());
  QStringList offered{bad, good};
  int asked = 0;
  // Past the end of the list value() gives an empty text, which counts as Cancel, so a dialog that
  // asks once too often still gets out of its loop.
  CVRKFirmwareDownloadDialog::SetFileChooser([&](QWidget*) { return offered.value(asked++); });
  d.OnFolder();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Texts(boxes), QStringList{kIllegal});
  EXPECT_EQ(EditText(&d, "17049"), good);
  // The file holds V105 as text; the dialog shows it with the point put in.
  EXPECT_EQ(EditText(&d, "17048"), QStringLiteral("V1.05"));
  // The model text 8245 starts with 82, which is 130 in hex.
  EXPECT_EQ(d.FileInfo().series, 130);

  // Cancel in the chooser empties path and version.
  CVRKFirmwareDownloadDialog::SetFileChooser([](QWidget*) { return QString(); });
  d.OnFolder();
  EXPECT_TRUE(EditText(&d, "17049").isEmpty());
  EXPECT_TRUE(EditText(&d, "17048").isEmpty());

  // Download without a file.
  click(&d, "17053");
  // Index 1, because the box about the illegal file came first.
  EXPECT_EQ(Texts(boxes).value(1), QStringLiteral("Please select a file and download it."));

  // The port notifications the dialog does not use are ignored.
  kv::sendMessage(&d, 1526, 1, 2);
  kv::sendMessage(&d, 1527, 1, 2);
  // Still the two boxes from before, so neither message led to a new one.
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(FirmwareDialog, PortThatDoesNotOpenLeavesTheDialogReady) {
  const QString file = WriteFile(QStringLiteral("f.mot"), kv::testing::FirmwareFile());
  // A path that does not exist, so opening the port fails.
  kv::Profile::application().writeString(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("COMPORT"),
                                         QStringLiteral("/dev/kv-no-port"));
  CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
  Choose(d, file);
  click(&d, "17053");
  EXPECT_EQ(Texts(boxes),
            QStringList{QStringLiteral("/dev/kv-no-port The system can not open the communication port "
                                       ". Please confirm the communication port.")});
  // After the failure no port may be held and Download must be enabled, because the second attempt
  // below uses the same dialog.
  EXPECT_FALSE(d.HasPort());
  EXPECT_FALSE(d.Running());
  EXPECT_TRUE(Enabled(&d, "17053"));

  // Again, with the loader there: the transfer runs. The file is the
  // controller's own version: the report asks first.
  ServeLoader();
  boxes.answer(kv::Answer::Yes);
  // Registered before the click, since the report opens while the transfer is under way and would
  // otherwise wait for a user.
  kv::testing::onNextModal(QStringLiteral("dialog21001"), [](QDialog* report) { click(report, "1"); });
  click(&d, "17053");
  // The click returns while the transfer is still going on, which lets the test look at the
  // buttons in that state: the four idle ones are off and Cancel is on.
  EXPECT_TRUE(d.Running());
  for (const char* id : {"17050", "17053", "17054", "17052"}) EXPECT_FALSE(Enabled(&d, id)) << id;
  EXPECT_TRUE(Enabled(&d, "2"));
  // Makes one tick by hand, so the clock reads one second without a real wait.
  d.OnTimer();
  EXPECT_EQ(EditText(&d, "17051"), QStringLiteral("00:00:01"));
  ASSERT_TRUE(WaitIdle(d));
  EXPECT_EQ(Texts(boxes).last(), QStringLiteral("The download has been completed."));
  EXPECT_EQ(EditText(&d, "17051"), QStringLiteral("00:00:00"));
  EXPECT_TRUE(Enabled(&d, "17053"));
  EXPECT_FALSE(Enabled(&d, "2"));
}

TEST_F(FirmwareDialog, WholeDownloadsThroughThePort) {
  ServeLoader();
  // Header 15 bytes, block record 77, 60 data records of 45 and end record 13 make 2805 bytes,
  // enough for several blocks of 512.
  const QByteArray bytes = kv::testing::FirmwareFile(kv::testing::InformationBlock(), 60);
  ASSERT_GT(bytes.size(), 2 * 512);
  const QString file = WriteFile(QStringLiteral("f.mot"), bytes);
  const struct {
    const char* name;
    bool raw;
  } cases[] = {{"framed", false}, {"raw", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the loader kept from the previous case; the mode is set after that.
    loader.reset();
    loader.setRaw(c.raw);
    boxes.answer(kv::Answer::Yes);  // the same version again
    // The boxes add up over both cases, so the count is taken relative to this one.
    const std::size_t before = boxes.shown().size();
    CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
    Choose(d, file);
    kv::testing::onNextModal(QStringLiteral("dialog21001"), [](QDialog* report) { click(report, "1"); });
    click(&d, "17053");
    ASSERT_TRUE(WaitIdle(d));
    // Two boxes: the question about the same version and the completion.
    ASSERT_EQ(boxes.shown().size(), before + 2);
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("The download has been completed."));
    // The loader must end up with the file byte for byte, in both modes.
    EXPECT_EQ(loader.firmware(), bytes);
    // One step per block of 512 bytes, with a part block counted as a whole: 2805 bytes give (2805
    // + 511) / 512 = 6.
    EXPECT_EQ(control<QProgressBar>(&d, "17056")->maximum(), static_cast<int>((bytes.size() + 511) / 512));
  }
}

// What the dialog shows behind each box of the worker, taken while the
// box is up: its status line and whether its clock still runs.
class BehindTheBox : public kv::MessageBoxService {
 public:
  explicit BehindTheBox(QWidget* dialog) : dialog_(dialog) {}
  // Runs in place of the box, so it sees the dialog exactly as it is when a box would open. The
  // Yes lets the download go on past the question about the version.
  kv::Answer show(const QString& text, const QString&, kv::Buttons, kv::Icon) override {
    bool clockRuns = false;
    for (QTimer* timer : dialog_->findChildren<QTimer*>()) clockRuns = clockRuns || timer->isActive();
    auto* status = control<QLabel>(dialog_, "21006");
    // The question mark keeps a missing label from passing as an empty status line.
    seen.push_back({text, status != nullptr ? status->text() : QStringLiteral("?"), clockRuns});
    return kv::Answer::Yes;
  }
  struct Seen {
    QString text;
    QString status;
    bool clockRuns;
  };
  std::vector<Seen> seen;

 private:
  QWidget* dialog_;
};

// Once the download has completed, the clock stops and "Please wait ..."
// is gone before the completion box shows.
TEST_F(FirmwareDialog, BehindTheCompletionBoxTheClockStopsAndNobodyIsToldToWait) {
  ServeLoader();
  const QString file = WriteFile(QStringLiteral("f.mot"), kv::testing::FirmwareFile(kv::testing::InformationBlock(), 20));
  CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
  Choose(d, file);
  auto owned = std::make_unique<BehindTheBox>(&d);
  // Ownership goes to the message service two steps below, so this plain pointer is how the test
  // reaches the recorded boxes.
  BehindTheBox* behind = owned.get();
  std::unique_ptr<kv::MessageBoxService> previous = kv::setMessageBoxService(std::move(owned));
  kv::testing::onNextModal(QStringLiteral("dialog21001"), [](QDialog* report) { click(report, "1"); });
  click(&d, "17053");
  // Kept in a variable instead of asserted at once: an ASSERT that returned here would leave the
  // service installed with a pointer to a dialog that is gone.
  const bool idle = WaitIdle(d);
  // Puts the earlier service back and takes this one into owned again, so behind stays valid for
  // the checks below. The cast holds because the service handed back is the one installed above.
  owned.reset(static_cast<BehindTheBox*>(kv::setMessageBoxService(std::move(previous)).release()));
  ASSERT_TRUE(idle);
  ASSERT_FALSE(behind->seen.empty());
  // The last box is the one of interest; the question about the version comes earlier, when the
  // clock may still run.
  const BehindTheBox::Seen& last = behind->seen.back();
  EXPECT_EQ(last.text, QStringLiteral("The download has been completed."));
  EXPECT_FALSE(last.clockRuns) << "the clock stopped";
  EXPECT_TRUE(last.status.isEmpty()) << "behind the box: " << last.status.toStdString();
  EXPECT_EQ(EditText(&d, "17051"), QStringLiteral("00:00:00"));
}

TEST_F(FirmwareDialog, SilentLoaderAndOtherTypeAndCancel) {
  ServeLoader();
  const QString file = WriteFile(QStringLiteral("f.mot"), kv::testing::FirmwareFile());
  // Shorter limits, so the silent loader is given up after 300 ms.
  kv::firmware::Timing quick;
  quick.handshakeMs = 300;
  quick.dataMs = 300;
  {
    // The loader takes its input and answers nothing, so the dialog has to end with the
    // no-response text.
    loader.setFault({FirmwareReceiver::Fault::Silence, 0});
    CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
    d.SetTiming(quick);
    Choose(d, file);
    click(&d, "17053");
    ASSERT_TRUE(WaitIdle(d));
    EXPECT_EQ(Texts(boxes).last(), kv::firmware::NoResponseText());
  }
  {
    // The silence has to be lifted first, or this part would end in the same timeout.
    loader.reset();
    loader.setFault({});
    FirmwareReceiver::Identity other;
    // The file is for type E, from the 45 in 8245. A loader of type A must be turned down before
    // the report, so no modal step is registered here.
    other.type = 'A';
    loader.setIdentity(other);
    CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
    Choose(d, file);
    click(&d, "17053");
    ASSERT_TRUE(WaitIdle(d));
    EXPECT_EQ(Texts(boxes).last(),
              QStringLiteral("The types of main device and firmware supported are inconsistent. "
                             "Please confirm the firmware."));
    // Not one data frame may go out to a device of the wrong type.
    EXPECT_EQ(loader.framesReceived(), 0);
  }
  {
    // Cancel while the report is up: the confirmation answers 0 and the
    // dialog ends after the worker.
    loader.reset();
    // Back to the default identity, which the file suits, so the download gets as far as the
    // report.
    loader.setIdentity({});
    CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
    Choose(d, file);
    d.show();
    kv::testing::onNextModal(QStringLiteral("dialog21001"), [&d](QDialog* report) {
      // Sets the cancel flag first and then closes the report, so the worker finds the flag as
      // soon as it goes on.
      d.Shared().cancel = 1;
      click(report, "2");
    });
    click(&d, "17053");
    ASSERT_TRUE(WaitIdle(d));
    EXPECT_EQ(Texts(boxes).last(), QStringLiteral("The download has been cancelled."));
    EXPECT_EQ(loader.framesReceived(), 0);
  }
}

// The whole download to kvsim's loader, with a file of the fixtures and
// with the one kvsim itself writes for its series and type
// (--write-firmware, the file the README gives a newcomer).
TEST_F(FirmwareDialog, WholeDownloadToKvsim) {
  const QStringList type{QStringLiteral("--series"), QStringLiteral("130"), QStringLiteral("--type"), QStringLiteral("E")};
  QProcess writer;
  // Creates an empty file just to get a path in the test's folder; kvsim then writes its own
  // firmware there.
  const QString written = WriteFile(QStringLiteral("kvsim.mot"), {});
  // The kvsim program is expected in the same folder as the test program.
  writer.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kvsim")),
               type + QStringList{QStringLiteral("--write-firmware"), written});
  ASSERT_TRUE(writer.waitForFinished(30000));
  EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
  QFile file(written);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray sample = file.readAll();
  kv::firmware::FirmwareInfo info;
  ASSERT_TRUE(kv::firmware::CheckFirmwareFile(sample, kAddress, kv::testing::kFirmwareOffset, info));
  // 0x82 is the 130 given to kvsim as its series.
  EXPECT_EQ(info.series, 0x82);
  EXPECT_EQ(info.type, 'E');
  for (const QByteArray& bytes : {kv::testing::FirmwareFile(kv::testing::InformationBlock(), 40), sample}) {
    // A new process for each file, so the second download does not depend on what the first one
    // left behind.
    kv::testing::KvsimProcess kvsim(type + QStringList{QStringLiteral("--firmware-pty")});
    ASSERT_TRUE(kvsim.started());
    // kvsim prints the path of its pseudo-terminal once it is there. Waiting for that line comes
    // before naming the port in the profile.
    const QString path = kvsim.waitForLine("kvsim firmware port ");
    ASSERT_FALSE(path.isEmpty());
    kv::Profile::application().writeString(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("COMPORT"), path);
    const QString chosen = WriteFile(QStringLiteral("f.mot"), bytes);
    CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
    Choose(d, chosen);
    boxes.answer(kv::Answer::Yes);  // kvsim reports the file's own version
    kv::testing::onNextModal(QStringLiteral("dialog21001"), [](QDialog* report) { click(report, "1"); });
    click(&d, "17053");
    ASSERT_TRUE(WaitIdle(d));
    EXPECT_EQ(Texts(boxes).last(), QStringLiteral("The download has been completed."));
    // The fixture file has 15 + 77 + 40 * 45 + 13 = 1905 bytes, and kvsim must report the same
    // number as the file's size.
    EXPECT_EQ(kvsim.waitForLine("kvsim firmware received "), QStringLiteral("%1 bytes").arg(bytes.size()));
  }
}

TEST_F(FirmwareDialog, SettingsLibrary) {
  CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
  // A library that does not load gives the first text, which names VRKUserDialog.dll whatever name
  // was set.
  CVRKFirmwareDownloadDialog::SetSettingsLibrary(QStringLiteral("VRKNoSuchLibrary.dll"));
  click(&d, "17054");
  // This library loads, as other tests show, but does not offer the entry point that Settings asks
  // for, which gives the second text.
  CVRKFirmwareDownloadDialog::SetSettingsLibrary(QStringLiteral("VRKOnline.dll"));
  click(&d, "17054");
  EXPECT_EQ(Texts(boxes), (QStringList{QStringLiteral("VRKUserDialog.dll Initialize Error"),
                                       QStringLiteral("Comport Setup DLL Library Load Error")}));
}

// With a settings library that has the entry point, Settings hands it the
// checked file's series, or 0 before a file was checked, and shows nothing.
TEST_F(FirmwareDialog, SettingsLibraryGetsTheCheckedSeries) {
  // The library loaded below reports through these environment variables. They belong to the whole
  // process, so they are removed before and after.
  qunsetenv("KV_USERDIALOG_STANDIN_SERIES");
  qunsetenv("KV_USERDIALOG_STANDIN_CALLS");
  CVRKFirmwareDownloadDialog d(QLatin1String(kAddress), kv::testing::kFirmwareOffset);
  CVRKFirmwareDownloadDialog::SetSettingsLibrary(QStringLiteral("kvuserdialogstandin"));
  click(&d, "17054");
  EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_SERIES"), QByteArray("0"));
  Choose(d, WriteFile(QStringLiteral("good.mot"), kv::testing::FirmwareFile()));
  ASSERT_EQ(d.FileInfo().series, 130);
  click(&d, "17054");
  EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_SERIES"), QByteArray("130"));
  // One call for each click on Settings.
  EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_CALLS"), QByteArray("2"));
  EXPECT_TRUE(boxes.shown().empty());
  qunsetenv("KV_USERDIALOG_STANDIN_SERIES");
  qunsetenv("KV_USERDIALOG_STANDIN_CALLS");
}

FirmwareInfo Info(const char* version, const char* date, int language = 2, int package = 1, int cpu = 1,
                  int type = 'E') {
  FirmwareInfo i;
  // Puts four hex digits together: with the defaults cpu 1, fixed 1, language 2 and package 1 they
  // make 0x1121, the same code as in the firmware file of the fixtures.
  kv::firmware::SetInformationCode(i, static_cast<quint16>((cpu << 12) | (1 << 8) | (language << 4) | package));
  i.version = QLatin1String(version);
  // Derives the numbers from the version text, so the text has to be set first.
  kv::firmware::SetVersionNumbers(i);
  i.date = QLatin1String(date);
  i.series = 130;
  i.type = type;
  // The type letter is written as two hex digits: E is 0x45, so the model becomes 8245.
  i.model = QStringLiteral("82%1").arg(type, 2, 16, QLatin1Char('0')).toUpper();
  return i;
}

TEST(FirmwareReport, RowsAndChecks) {
  {
    CVRKFirmwareVRKReport report(Info("V1.05", "2024.01.15"), Info("V1.04", "2023.12.01"));
    EXPECT_EQ(report.objectName(), QStringLiteral("dialog21001"));
    EXPECT_EQ(report.windowTitle(), QStringLiteral("System Information"));
    std::vector<QStringList> rows = online_test::rows(&report, "21002");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (QStringList{"ModelName", "VS-E", "VS-E"}));
    // The file's values come first and the controller's second, with the information code in
    // brackets after the version.
    EXPECT_EQ(rows[1], (QStringList{"Firmware Version", "V1.05(1121)", "V1.04(1121)"}));
    EXPECT_EQ(rows[2], (QStringList{"Language", "CHINA", "CHINA"}));
    EXPECT_EQ(rows[3], (QStringList{"Date", "2024.01.15", "2023.12.01"}));
  }
  // 41 is the hex code of A, so 8241 becomes VS-A. 8261 has no such name and comes back unchanged.
  EXPECT_EQ(CVRKFirmwareVRKReport::ModelName(QStringLiteral("8241")), QStringLiteral("VS-A"));
  EXPECT_EQ(CVRKFirmwareVRKReport::ModelName(QStringLiteral("8261")), QStringLiteral("8261"));

  const QString previous = QStringLiteral("It is previous version. Do you want to download?");
  const QString same = QStringLiteral("This version is consistent with that of the VT. Do you want to download?");
  const QString language = QStringLiteral("The using language is different from VT. Do you want to download?");
  const QString full = QStringLiteral("The FULL version information is different. Do you want to download?");
  const QString model =
      QStringLiteral("This model is not compatible with this firmware. Please confirm the firmware.");
  const QString cpu = QStringLiteral(
      "The CPU type and the firmware supported are inconsistent. You are unable to download. Please confirm the "
      "firmware.");
  using A = kv::Answer;
  // The questions come in the order version or date, language, package, and each needs a Yes to go
  // on; No or Cancel leaves the report open. A different CPU or type is refused with no question,
  // even for a newer file. Language 1 and package 2 against 2 and 1 ask all three. VA.05 counts as
  // 0.05, so it is older than V1.05.
  const struct {
    const char* name;
    FirmwareInfo file;
    FirmwareInfo controller;
    std::vector<A> answers;
    QStringList shown;
    bool accepted;
  } cases[] = {
      {"newer file", Info("V1.05", "2024.01.15"), Info("V1.04", "2024.01.15"), {}, {}, true},
      {"older version", Info("V1.04", "2024.01.15"), Info("V1.05", "2024.01.15"), {A::Yes}, {previous}, true},
      {"older date", Info("V1.05", "2024.01.14"), Info("V1.05", "2024.01.15"), {A::Yes}, {previous}, true},
      {"same version and date", Info("V1.05", "2024.01.15"), Info("V1.05", "2024.01.15"), {A::Yes}, {same}, true},
      {"No keeps the report",
       Info("V1.04", "2024.01.15"),
       Info("V1.05", "2024.01.15"),
       {A::No},
       {previous},
       false},
      {"Cancel keeps the report",
       Info("V1.05", "2024.01.15"),
       Info("V1.05", "2024.01.15"),
       {A::Cancel},
       {same},
       false},
      {"then language and package",
       Info("V1.05", "2024.01.15", 1, 2),
       Info("V1.05", "2024.01.15"),
       {A::Yes, A::Yes, A::Yes},
       {same, language, full},
       true},
      {"No to the package",
       Info("V1.06", "2024.01.15", 2, 2),
       Info("V1.05", "2024.01.15"),
       {A::No},
       {full},
       false},
      {"CPU differs", Info("V1.06", "2024.01.15", 2, 1, 2), Info("V1.05", "2024.01.15"), {}, {cpu}, false},
      {"type differs", Info("V1.06", "2024.01.15"), Info("V1.05", "2024.01.15", 2, 1, 1, 'A'), {}, {model}, false},
      {"letters compare as 0",
       Info("VA.05", "2024.01.15"),
       Info("V1.05", "2024.01.15"),
       {A::Yes},
       {previous},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so neither unused answers nor earlier boxes reach the next one.
    kv::testing::ScopedMessageBoxes boxes;
    for (A a : c.answers) boxes.answer(a);
    CVRKFirmwareVRKReport report(c.file, c.controller);
    click(&report, "1");
    EXPECT_EQ(Texts(boxes), c.shown);
    EXPECT_EQ(report.result() == QDialog::Accepted, c.accepted);
    for (const auto& b : boxes.shown()) {
      // These two texts are refusals and not questions, so the check of the buttons does not apply
      // to them.
      if (b.text == model || b.text == cpu) continue;
      EXPECT_EQ(b.buttons, kv::Buttons::YesNoCancel);
      // No is the default button, so a hasty Enter does not start a doubtful download.
      EXPECT_EQ(b.defaultButton, kv::Answer::No) << b.text.toStdString();
    }
  }
}

TEST(FirmwareEntry, ResolvesAndReturnsOne) {
  kv::PluginLibrary library(QStringLiteral("VRKOnline"));
  ASSERT_TRUE(library.isLoaded());
  const auto download = library.entryPoint<VRKOnlineFirmwareDownloadFn>("VRKOnline_FirmwareDownload");
  ASSERT_NE(download, nullptr);
  int ran = 0;
  kv::testing::onNextModal(QStringLiteral("dialog17010"), [&](QDialog* d) {
    ++ran;
    // Closes the idle dialog without a download; the entry point returns 1 even so.
    click(d, "17052");
  });
  EXPECT_EQ(download(QLatin1String(kAddress), 10), 1);
  // Shows that the dialog really opened, since the return value alone would not tell.
  EXPECT_EQ(ran, 1);
}

}  // namespace
