/*
 * Checks a firmware file, compares it with the controller's information and sends it over a serial
 * port from a worker thread. OnDownload() builds the port, the two adapters the worker calls
 * through and the transfer, then starts the thread. Received bytes reach event(), which feeds
 * m_receiver; that object and the transfer both work on m_shared. The worker's own calls also
 * arrive on the dialog's thread, in event() or ShowOutcome(). Cancelling sets m_shared.cancel and
 * waits; a progress message with -1 as its first value leads to EndTransfer(), which joins the
 * thread and frees what OnDownload() built.
 */
#include "dialogs/online/core/VRKFirmwareDownloadDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "VRKUserDialog.h"
#include "comm/VRKComport.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"
#include "platform/plugin_library.h"
#include "platform/settings.h"

using kv::firmware::FirmwareInfo;

namespace {

const QString kIllegalFormat = QStringLiteral("This file has an illegal format.");

// Function-local static, so one name serves every dialog in the process and a name set through
// SetSettingsLibrary() stays in force until it is set again.
QString& SettingsLibrary() {
  static QString name = QLatin1String(kUserDialogLibrary);
  return name;
}

// Starts as an empty std::function, which tests false; OnFolder() then falls back to Qt's own file
// dialog.
CVRKFirmwareDownloadDialog::FileChooser& Chooser() {
  static CVRKFirmwareDownloadDialog::FileChooser chooser;
  return chooser;
}

// The report's questions default to No, so a stray Enter never starts a
// download the user did not confirm.
bool AskYes(const char* text) {
  // Cancel counts the same as No here: only an explicit Yes gives true.
  return kv::showMessageBox(QLatin1String(text), QString(), kv::Buttons::YesNoCancel, kv::Icon::Question,
                            kv::Answer::No) == kv::Answer::Yes;
}

// The port side of the worker: frames go to the serial port.
class PortSide : public kv::firmware::TransferPort {
 public:
  // The port is borrowed from m_pPort. The worker calls Send() on its own thread, so the port may
  // be freed only after that thread has been joined, as EndTransfer() does.
  explicit PortSide(CVRKComport* port) : port_(port) {}
  void Send(const QByteArray& bytes) override { port_->Send(bytes.constData(), static_cast<int>(bytes.size())); }

 private:
  CVRKComport* port_;
};

// The dialog side of the worker, called on the worker's thread: progress is
// posted; the rest runs on the dialog's thread while the worker waits.
class DialogSide : public kv::firmware::TransferSide {
 public:
  explicit DialogSide(CVRKFirmwareDownloadDialog* dialog) : dialog_(dialog) {}
  void Progress(int wParam, int lParam) override {
    // Posting lets the worker carry on without waiting. Qt delivers posted events of equal
    // priority in order, so the closing -1 is handled after the progress values posted before it.
    kv::post<kv::wm::UM_FW_PROGRESS>(dialog_, wParam, lParam);
  }
  void Status(int status) override {
    Call([&] { kv::send<kv::wm::UM_FW_STATUS>(dialog_, status); });
  }
  int Confirm() override {
    int result = 0;
    // The answer travels back through event(), which stores the result of the dialog's Confirm()
    // in the message; send() returns it here. Capturing result by reference works because Call()
    // does not return before the lambda has run.
    Call([&] { result = kv::send<kv::wm::UM_FW_CONFIRM>(dialog_); });
    return result;
  }
  void Box(const QString& text) override {
    Call([&] { dialog_->ShowOutcome(text); });
  }

 private:
  void Call(const std::function<void()>& f) {
    // A blocking queued call waits for the dialog's event loop. Made from the dialog's own thread
    // it would deadlock, and so it would if that thread were already waiting in join() for the
    // worker.
    QMetaObject::invokeMethod(dialog_, f, Qt::BlockingQueuedConnection);
  }
  CVRKFirmwareDownloadDialog* dialog_;
};

QPushButton* Button(const char* id, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QLatin1String(caption), parent);
  b->setObjectName(QLatin1String(id));
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the path field
  // could press one of them. With this off, Enter only reaches a button given setDefault(true), as
  // the report's Download is.
  b->setAutoDefault(false);
  return b;
}

QLineEdit* Edit(const char* id, bool readOnly, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(id));
  e->setReadOnly(readOnly);
  return e;
}

}  // namespace

// ---- Report ----

CVRKFirmwareVRKReport::CVRKFirmwareVRKReport(const FirmwareInfo& file, const FirmwareInfo& controller,
                                             QWidget* parent)
    : QDialog(parent), m_file(file), m_controller(controller) {
  setObjectName(QStringLiteral("dialog21001"));
  setWindowTitle(QStringLiteral("System Information"));
  auto* list = new QTreeWidget(this);
  list->setObjectName(QStringLiteral("21002"));
  list->setRootIsDecorated(false);
  list->setHeaderLabels(
      {QStringLiteral("Section"), QStringLiteral("Downloaded Data"), QStringLiteral("Current VT Info")});
  list->setColumnWidth(0, 100);
  list->setColumnWidth(1, 120);
  list->setColumnWidth(2, 125);
  list->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));
  list->setMinimumWidth(360);
  // The code is appended in hexadecimal: version "1.20" with code 255 shows as "1.20(ff)".
  const auto version = [](const FirmwareInfo& i) {
    return QStringLiteral("%1(%2)").arg(i.version).arg(i.code, 0, 16);
  };
  const QList<QStringList> rows = {
      {QStringLiteral("ModelName"), ModelName(file.model), ModelName(controller.model)},
      {QStringLiteral("Firmware Version"), version(file), version(controller)},
      {QStringLiteral("Language"), kv::firmware::LanguageName(file.language),
       kv::firmware::LanguageName(controller.language)},
      {QStringLiteral("Date"), file.date, controller.date},
  };
  for (const QStringList& row : rows) list->addTopLevelItem(new QTreeWidgetItem(row));

  auto* download = Button("1", "Download", this);
  download->setDefault(true);
  auto* cancel = Button("2", "Cancel", this);
  // Download goes to OnDownload() and not straight to accept(), so the report closes as accepted
  // only after the checks have passed.
  connect(download, &QPushButton::clicked, this, &CVRKFirmwareVRKReport::OnDownload);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(download);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list);
  layout->addLayout(buttons);
}

QString CVRKFirmwareVRKReport::ModelName(const QString& model) {
  // Text that is no number converts to 0 and so reaches the default, which returns it unchanged. A
  // number outside the list does the same: "8244" stays "8244".
  switch (model.toInt()) {
    case 8241: return QStringLiteral("VS-A");
    case 8242: return QStringLiteral("VS-B");
    case 8243: return QStringLiteral("VS-C");
    case 8245: return QStringLiteral("VS-E");
    default: return model;
  }
}

void CVRKFirmwareVRKReport::OnDownload() {
  const FirmwareInfo& f = m_file;
  const FirmwareInfo& c = m_controller;
  // Differences in series, type or CPU cannot be overridden: the user gets a message and the
  // report stays open. The later differences are only questions, asked one after another, and the
  // first answer other than Yes stops the download.
  if (f.series != c.series || f.type != c.type) {
    kv::showMessageBox(
        QStringLiteral("This model is not compatible with this firmware. Please confirm the firmware."));
    return;
  }
  if (f.cpu != c.cpu) {
    kv::showMessageBox(QStringLiteral(
        "The CPU type and the firmware supported are inconsistent. You are unable to download. Please "
        "confirm the firmware."));
    return;
  }
  // Either an older version or an older date counts as going back, so a higher version number with
  // an earlier date still asks. The same version with a later date matches neither branch and
  // passes without a question.
  if (f.VersionNumber() < c.VersionNumber() || f.DateNumber() < c.DateNumber()) {
    if (!AskYes("It is previous version. Do you want to download?")) return;
  } else if (f.VersionNumber() == c.VersionNumber() && f.date == c.date) {
    if (!AskYes("This version is consistent with that of the VT. Do you want to download?")) return;
  }
  if (f.language != c.language && !AskYes("The using language is different from VT. Do you want to download?"))
    return;
  if (f.package != c.package && !AskYes("The FULL version information is different. Do you want to download?"))
    return;
  accept();
}

// ---- Download dialog ----

CVRKFirmwareDownloadDialog::CVRKFirmwareDownloadDialog(const QString& addressText, int offset, QWidget* parent)
    : QDialog(parent), m_address(addressText), m_offset(offset), m_receiver(m_shared, m_timing.staleMs) {
  // m_receiver is constructed from m_shared and m_timing, which the class declares before it.
  // Members are initialised in declaration order, so moving m_receiver above them would hand it
  // objects not yet constructed.
  setObjectName(QStringLiteral("dialog17010"));
  setWindowTitle(QStringLiteral("Firmware Download"));

  m_pVersion = Edit("17048", true, this);
  m_pElapsed = Edit("17051", true, this);
  m_pPath = Edit("17049", false, this);
  m_pFolder = Button("17050", "Folder", this);
  m_pDownload = Button("17053", "Download", this);
  m_pSettings = Button("17054", "Settings", this);
  m_pClose = Button("17052", "Close", this);
  m_pCancel = Button("2", "Cancel", this);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setObjectName(QStringLiteral("17056"));
  m_pProgress->setTextVisible(false);
  m_pStatus = new QLabel(this);
  m_pStatus->setObjectName(QStringLiteral("21006"));
  m_pStatus->setMinimumWidth(420);
  m_pTimer = new QTimer(this);
  // One tick a second, which is why OnTimer() can count m_elapsed in seconds.
  m_pTimer->setInterval(1000);
  connect(m_pTimer, &QTimer::timeout, this, &CVRKFirmwareDownloadDialog::OnTimer);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Version"), this));
  top->addWidget(m_pVersion, 1);
  top->addWidget(new QLabel(QStringLiteral("Processing Time : "), this));
  top->addWidget(m_pElapsed);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel(QStringLiteral("Path"), this));
  pathRow->addWidget(m_pPath, 1);
  pathRow->addWidget(m_pFolder);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_pDownload);
  buttons->addWidget(m_pSettings);
  buttons->addStretch();
  buttons->addWidget(m_pClose);
  buttons->addWidget(m_pCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(pathRow);
  layout->addWidget(m_pProgress);
  layout->addWidget(m_pStatus);
  layout->addLayout(buttons);

  connect(m_pFolder, &QPushButton::clicked, this, &CVRKFirmwareDownloadDialog::OnFolder);
  connect(m_pDownload, &QPushButton::clicked, this, &CVRKFirmwareDownloadDialog::OnDownload);
  connect(m_pSettings, &QPushButton::clicked, this, &CVRKFirmwareDownloadDialog::OnSettings);
  connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &CVRKFirmwareDownloadDialog::OnCancel);

  m_pElapsed->setText(QStringLiteral("00:00:00"));
  // Sets the idle state, in which Cancel is disabled and the other buttons work. It needs the
  // button pointers, so it comes after they are created.
  SetRunning(false);
}

CVRKFirmwareDownloadDialog::~CVRKFirmwareDownloadDialog() {
  if (Running()) {
    // The worker ends by itself after its current frame; its calls to this
    // dialog need the event loop meanwhile.
    m_shared.cancel = 1;
    // Processing events here lets the worker's blocking calls finish and its final progress
    // message arrive. That message runs EndTransfer(), which joins the thread and so ends the
    // loop. Joining at once instead could leave both threads waiting for each other.
    while (Running()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      if (m_pTransfer == nullptr) break;
    }
  }
  if (m_worker.joinable()) m_worker.join();
  if (m_pPort) m_pPort->Close();
  // EndTransfer() has already called End() and cleared m_pTransfer if the transfer finished
  // normally, so this test keeps End() from being called a second time.
  if (m_pTransfer) kv::firmware::FirmwareTransfer::End();
}

void CVRKFirmwareDownloadDialog::SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

void CVRKFirmwareDownloadDialog::SetSettingsLibrary(const QString& name) {
  // An empty name restores the default library.
  SettingsLibrary() = name.isEmpty() ? QLatin1String(kUserDialogLibrary) : name;
}

void CVRKFirmwareDownloadDialog::SetTiming(const kv::firmware::Timing& timing) { m_timing = timing; }

bool CVRKFirmwareDownloadDialog::CheckFile(const QString& path) {
  QFile file(path);
  // Cleared before the file is opened, so a file that cannot be read does not leave the result of
  // an earlier check standing. OnSettings() relies on this flag before it uses m_file.
  m_fileChecked = false;
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray address = MultiByteFromWide(m_address);
  m_fileChecked = kv::firmware::CheckFirmwareFile(file.readAll(), address, m_offset, m_file);
  return m_fileChecked;
}

void CVRKFirmwareDownloadDialog::OnFolder() {
  // Keeps asking until a file passes the check or the user cancels. After a rejected file its path
  // stays in the field while the version is cleared; cancelling clears both.
  for (;;) {
    const QString path = Chooser() ? Chooser()(this)
                                   : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                  QStringLiteral("Firmware files (*.mot)"));
    if (path.isEmpty()) {
      m_pPath->clear();
      m_pVersion->clear();
      return;
    }
    m_pPath->setText(path);
    if (CheckFile(path)) {
      m_pVersion->setText(m_file.version);
      return;
    }
    m_pVersion->clear();
    kv::showMessageBox(kIllegalFormat);
  }
}

void CVRKFirmwareDownloadDialog::OnSettings() {
  kv::PluginLibrary library(SettingsLibrary());
  if (!library.isLoaded()) {
    kv::showMessageBox(QStringLiteral("VRKUserDialog.dll Initialize Error"));
    return;
  }
  const auto setup = library.entryPoint<UserDLG_ComportSetupFn>("UserDLG_ComportSetup");
  if (setup == nullptr) {
    kv::showMessageBox(QStringLiteral("Comport Setup DLL Library Load Error"));
    return;
  }
  // Without a checked file m_file says nothing about the series, so 0 is passed. The library
  // object must stay alive during the call, since setup points into it.
  setup(m_fileChecked ? m_file.series : 0);
}

void CVRKFirmwareDownloadDialog::OnDownload() {
  // Running() covers this dialog's thread and the static FirmwareTransfer::Running() a transfer
  // begun elsewhere. The first test also matters for the assignment to m_worker below: assigning
  // to a std::thread that is still joinable terminates the program.
  if (Running() || kv::firmware::FirmwareTransfer::Running()) return;
  const QString path = m_pPath->text();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    kv::showMessageBox(QStringLiteral("Please select a file and download it."));
    return;
  }
  // The file may have changed since it was chosen.
  QFile file(path);
  // A file that cannot be opened yields empty bytes and goes through the same check. The path
  // field can be edited by hand, so this may also be the first check the file gets.
  const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  m_fileChecked = kv::firmware::CheckFirmwareFile(bytes, MultiByteFromWide(m_address), m_offset, m_file);
  if (!m_fileChecked) {
    kv::showMessageBox(kIllegalFormat);
    return;
  }
  m_pVersion->setText(m_file.version);
  std::vector<QByteArray> chunks = kv::firmware::SplitChunks(bytes);
  if (chunks.empty()) return;

  if (!m_pPort) {
    // Held in a local until Open() succeeds, so m_pPort never refers to a port that failed to open
    // and the next attempt starts with a new one.
    auto port = std::make_unique<CVRKComport>();
    // Makes this dialog the receiver of the port's notifications; event() takes them as
    // UM_COMPORT_RECEIVED and passes the bytes to m_receiver.
    port->SetNotifyWindow(this);
    const kv::Profile profile = kv::Profile::application();
    const QString name = profile.readString(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("COMPORT"),
                                            QStringLiteral("COM1"));
    // A missing entry gives 115200, but text that is not a number converts to 0.
    const quint32 baud = static_cast<quint32>(profile
                                                  .readString(QStringLiteral("COMMUNICATION_SETUP"),
                                                              QStringLiteral("BAUDRATE"), QStringLiteral("115200"))
                                                  .toUInt());
    port->Create(nullptr, 4096, 4096);
    if (port->Open(name, baud, 2, 8, 0, 1) == 0) {
      kv::showMessageBox(
          name + QStringLiteral(
                     " The system can not open the communication port . Please confirm the communication port."));
      return;
    }
    m_pPort = std::move(port);
  }
  // Each successful Begin() needs one End(), which EndTransfer() or the destructor supplies. If
  // Begin() refuses, the opened port stays in m_pPort and the next Download uses it again.
  if (!kv::firmware::FirmwareTransfer::Begin()) return;

  // The receiver and the cancel flag still hold the state of the previous transfer, so both are
  // reset before the new worker can look at them.
  m_receiver.Reset();
  m_shared.cancel = 0;
  m_pPortSide = std::make_unique<PortSide>(m_pPort.get());
  m_pDialogSide = std::make_unique<DialogSide>(this);
  m_pTransfer = std::make_unique<kv::firmware::FirmwareTransfer>(m_shared, std::move(chunks), *m_pPortSide,
                                                                 *m_pDialogSide, m_timing);
  // The chunks were moved into the transfer above, so the vector can no longer be asked for its
  // size; the bytes are split again for the count.
  m_pProgress->setRange(0, static_cast<int>(kv::firmware::SplitChunks(bytes).size()));
  m_pProgress->setValue(0);
  m_elapsed = 0;
  ShowElapsed();
  m_pTimer->start();
  SetRunning(true);
  // The thread gets the plain pointer and never touches m_pTransfer itself. The object stays valid
  // because EndTransfer() joins the thread before it resets the owner.
  kv::firmware::FirmwareTransfer* transfer = m_pTransfer.get();
  m_worker = std::thread([transfer] { transfer->Run(); });
}

void CVRKFirmwareDownloadDialog::OnCancel() {
  if (!Running()) {
    // Calls the base class by name: this class's reject() leads back to OnCancel(), and calling it
    // here would recurse without end.
    QDialog::reject();
    return;
  }
  // Only asks the worker to stop. The dialog stays open with m_closePending set, and event()
  // closes it once the worker has reported its end.
  m_shared.cancel = 1;
  m_closePending = true;
  m_pCancel->setEnabled(false);
}

// Escape arrives here too, so during a transfer it requests a cancel and does not hide the dialog
// over a running worker.
void CVRKFirmwareDownloadDialog::reject() { OnCancel(); }

void CVRKFirmwareDownloadDialog::closeEvent(QCloseEvent* e) {
  if (Running()) {
    OnCancel();
    // Ignoring the event keeps the window alive, since the worker still needs this dialog to
    // answer its calls.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void CVRKFirmwareDownloadDialog::OnTimer() {
  ++m_elapsed;
  ShowElapsed();
}

void CVRKFirmwareDownloadDialog::ShowElapsed() {
  // Hours, minutes and seconds are padded to two digits: 3725 seconds gives 3725 / 3600 = 1, 62 %
  // 60 = 2 and 3725 % 60 = 5, shown as "01:02:05".
  m_pElapsed->setText(QStringLiteral("%1:%2:%3")
                          .arg(m_elapsed / 3600, 2, 10, QLatin1Char('0'))
                          .arg((m_elapsed / 60) % 60, 2, 10, QLatin1Char('0'))
                          .arg(m_elapsed % 60, 2, 10, QLatin1Char('0')));
}

void CVRKFirmwareDownloadDialog::SetRunning(bool running) {
  m_pFolder->setEnabled(!running);
  m_pDownload->setEnabled(!running);
  m_pSettings->setEnabled(!running);
  m_pClose->setEnabled(!running);
  m_pCancel->setEnabled(running);
}

void CVRKFirmwareDownloadDialog::EndTransfer() {
  m_pTimer->stop();
  m_elapsed = 0;
  ShowElapsed();
  m_pStatus->clear();
  // This blocks the dialog's thread, so the -1 progress must be the worker's last call into the
  // dialog; a blocking call after it could never be answered. The port, the transfer and both
  // adapters are freed only after the join, when nothing can use them any more.
  if (m_worker.joinable()) m_worker.join();
  if (m_pPort) m_pPort->Close();
  m_pPort.reset();
  m_pTransfer.reset();
  m_pPortSide.reset();
  m_pDialogSide.reset();
  kv::firmware::FirmwareTransfer::End();
  SetRunning(false);
}

void CVRKFirmwareDownloadDialog::ShowOutcome(const QString& text) {
  // The worker has stopped sending: the clock stops and the status of a
  // transfer in progress goes, so that neither runs on behind the box.
  m_pTimer->stop();
  const QString status = m_pStatus->text();
  // Only these two texts are cleared. Any other status stays readable beside the box and goes when
  // EndTransfer() runs.
  if (status == kv::firmware::StatusText(kv::firmware::TransferSide::kStatusWait) ||
      status == kv::firmware::StatusText(kv::firmware::TransferSide::kStatusDownloading)) {
    m_pStatus->clear();
  }
  kv::showMessageBox(text);
}

int CVRKFirmwareDownloadDialog::Confirm() {
  // Cancel may have been pressed before the worker's question got here; the user is then not asked
  // anything more.
  if (m_shared.cancel) return 0;
  const FirmwareInfo controller = m_receiver.ControllerInfo();
  // Tested before the report opens, so the same series and type test in the report's OnDownload()
  // cannot fail for a report opened from here.
  if (m_file.series != controller.series || m_file.type != controller.type) {
    kv::showMessageBox(QStringLiteral(
        "The types of main device and firmware supported are inconsistent. Please confirm the firmware."));
    return 0;
  }
  CVRKFirmwareVRKReport report(m_file, controller, this);
  // exec() runs a nested event loop, so port data and other messages keep reaching event() while
  // the report is up.
  if (report.exec() != QDialog::Accepted) return 0;
  // The controller's loader may have gone while the report was up.
  if (m_pPort != nullptr && m_pPort->HasEnded()) {
    CVRKMessageStr().VRKMessageBox(VRKMessageMessages::kNotConnected, VRKMessageMessages::kCaption, this);
    return 0;
  }
  return 1;
}

bool CVRKFirmwareDownloadDialog::event(QEvent* e) {
  if (e->type() != kv::WindowMessageEvent::eventType()) return QDialog::event(e);
  auto* m = static_cast<kv::WindowMessageEvent*>(e);
  switch (m->message()) {
    case kv::UM_COMPORT_RECEIVED:
      if (m_receiver.Receive(m->data())) m_pStatus->setText(kv::firmware::ErrorStatusText());
      break;
    case kv::UM_FW_PROGRESS: {
      const auto [sent, position] = kv::argsOf<kv::wm::UM_FW_PROGRESS>(*m);
      // A first value of -1 marks the end of the worker. The transfer is torn down first and the
      // dialog closed afterwards, so that Running() is already false when a pending cancel closes
      // it.
      if (sent == -1) {
        EndTransfer();
        if (m_closePending) {
          m_closePending = false;
          QDialog::reject();
        }
      }
      m_pProgress->setValue(position);
      break;
    }
    case kv::UM_FW_STATUS:
      m_pStatus->setText(kv::firmware::StatusText(kv::argsOf<kv::wm::UM_FW_STATUS>(*m).wParam));
      break;
    case kv::UM_FW_CONFIRM: m->setResult(kv::answerOf<kv::wm::UM_FW_CONFIRM>(Confirm())); break;

    default: break;  // 1526 and 1527 among them: nothing to do
  }
  // Window messages are consumed here, including those without a case, and do not go on to
  // QDialog::event().
  m->accept();
  return true;
}
