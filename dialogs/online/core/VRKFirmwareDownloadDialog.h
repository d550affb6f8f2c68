#pragma once
// Firmware download (dialog 17010, "Firmware Download"): the user picks a
// firmware file, the dialog checks it and shows its version; Download opens
// the serial port named in the profile and runs the transfer worker on a
// thread of its own. The worker reaches the dialog only through posted
// progress and blocking queued calls (status, confirmation, boxes), so no
// widget is touched off the GUI thread and the GUI thread never waits for
// the worker. Closing the window while a transfer runs acts as Cancel.
//
// The report (dialog 21001, "System Information") sets the file's
// information beside the controller's and asks before a download that
// would go back in version, date, language or package.

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

#include "dialogs/online/core/FirmwareFile.h"
#include "dialogs/online/core/FirmwareTransfer.h"

class CVRKComport;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

class CVRKFirmwareVRKReport : public QDialog {
 public:
  CVRKFirmwareVRKReport(const kv::firmware::FirmwareInfo& file, const kv::firmware::FirmwareInfo& controller,
                        QWidget* parent = nullptr);
  // The model name of a model number: the controller family's names, else
  // the number's text.
  static QString ModelName(const QString& model);
  // Download: the checks and questions; accepts when all pass.
  void OnDownload();

 private:
  kv::firmware::FirmwareInfo m_file;
  kv::firmware::FirmwareInfo m_controller;
};

class CVRKFirmwareDownloadDialog : public QDialog {
 public:
  // Returns the path chosen, empty on cancel.
  using FileChooser = std::function<QString(QWidget* parent)>;

  CVRKFirmwareDownloadDialog(const QString& addressText, int offset, QWidget* parent = nullptr);
  ~CVRKFirmwareDownloadDialog() override;

  // Seams for tests: the file-open dialog and the settings library's name.
  static void SetFileChooser(FileChooser chooser);
  static void SetSettingsLibrary(const QString& name);

  void OnFolder();
  void OnDownload();
  void OnSettings();
  void OnCancel();
  void OnTimer();
  void reject() override;

  bool Running() const { return m_worker.joinable(); }
  bool HasPort() const { return m_pPort != nullptr; }
  const kv::firmware::FirmwareInfo& FileInfo() const { return m_file; }
  kv::firmware::TransferShared& Shared() { return m_shared; }
  // Shorter deadlines, for tests.
  void SetTiming(const kv::firmware::Timing& timing);

  // The confirmation the worker asks for (on the GUI thread).
  int Confirm();
  // The worker's closing message (completed, cancelled, no response), on
  // the GUI thread: the elapsed time stops and a "Please wait ..." or
  // "downloading" status is cleared before the box shows.
  void ShowOutcome(const QString& text);

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool CheckFile(const QString& path);
  void SetRunning(bool running);
  void EndTransfer();
  void ShowElapsed();

  QString m_address;
  int m_offset;
  kv::firmware::FirmwareInfo m_file;
  bool m_fileChecked = false;
  kv::firmware::Timing m_timing;
  kv::firmware::TransferShared m_shared;
  kv::firmware::ReplyReceiver m_receiver;
  std::unique_ptr<CVRKComport> m_pPort;
  std::unique_ptr<kv::firmware::TransferPort> m_pPortSide;
  std::unique_ptr<kv::firmware::TransferSide> m_pDialogSide;
  std::unique_ptr<kv::firmware::FirmwareTransfer> m_pTransfer;
  std::thread m_worker;
  int m_elapsed = 0;
  bool m_closePending = false;

  QLineEdit* m_pVersion;
  QLineEdit* m_pElapsed;
  QLineEdit* m_pPath;
  QPushButton* m_pFolder;
  QPushButton* m_pDownload;
  QPushButton* m_pSettings;
  QPushButton* m_pClose;
  QPushButton* m_pCancel;
  QProgressBar* m_pProgress;
  QLabel* m_pStatus;
  QTimer* m_pTimer;
};
