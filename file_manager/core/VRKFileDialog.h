#pragma once
// The project-file dialog's choice and the library's part of a project file:
// the file operations of the widget-free core. The window that asks for the
// name is the dialog library's (CVRKFileDialogWindow,
// file_manager/dialogs/VRKFileDialogWindow.h); this object carries the
// chosen file's path and name and the file's first header between that
// window and the file operations.
//
// The library's part of a project file (numbers little-endian):
//      0  first header, 260 bytes: a signature of 54 ASCII characters and a
//         zero byte, zeros, int32 1 at offset 128, zeros
//    260  the project property image (1,382 bytes, VRKProjectProperty.h)
//  1,642  the device configuration image (292 bytes, VRKDeviceConfig.h)
// 1,934 bytes in all. The main program then writes its own header over the
// first 260 bytes and appends its sections; the device configuration block
// is never read back (an opened project reads its controller's description
// files again).
//
// Before a file is written, the project's current file (the one at the
// information's path) is copied to the same name with "_Backup.kvp" in place
// of its extension, unless the name already ends in "Backup".

#include <QByteArray>
#include <QString>

class CVRKProjectInfo;
class QWidget;

class CVRKFileDialog {
 public:
  static constexpr int kHeaderSize = 260;
  static constexpr int kVersionOffset = 128;  // int32 1 in a header this library wrote
  static constexpr int kSignatureLength = 54;
  // The signature text at the start of the header.
  static constexpr char kSignature[kSignatureLength + 1] =
      "Kelvarion Project File for Vantorel PLC - Header V1.00";
  // Header, property block and device configuration block.
  static constexpr int kProjectPartSize = 1934;
  // The first bytes of a whole project file: the main program writes its
  // own header over the signature, starting with this text and a zero byte.
  static constexpr char kProjectFileMagic[16] = {'.', 'V', 'R', 'K', '.', 'P', 'R', 'O',
                                                 'J', '.', 'F', 'I', 'L', 'E', '.', '\0'};
  // Whether a file's first header is a project file's: the main program's
  // magic, or the signature of a file that holds only this library's part.
  static bool IsProjectFileHeader(const QByteArray& header);

  // Dialog flags (as the classic file dialogs number them).
  static constexpr int kOverwritePrompt = 0x0002;
  static constexpr int kHideReadOnly = 0x0004;

  // Dialog results.
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

  // openMode 1 makes an open dialog, 0 a save dialog. `filter` is written as
  // pairs of description and pattern separated by "|" and ended by "||"
  // ("Project File (*.kvp)|*.kvp|All Files (*.*)|*.*||"). An initial name
  // with a folder opens the dialog in that folder; without one (or without
  // a name) the dialog opens in the user's documents folder, else the home
  // folder.
  CVRKFileDialog(int openMode, const QString& defaultExt, const QString& initialFileName, int flags,
                 const QString& filter, QWidget* parent = nullptr);
  virtual ~CVRKFileDialog();
  CVRKFileDialog(const CVRKFileDialog&) = delete;
  CVRKFileDialog& operator=(const CVRKFileDialog&) = delete;

  // The check when the user confirms a name; 1 accepts it, 0 keeps the
  // dialog open. Both add ".kvp" when the name (in lower case) lacks it.
  //   open: fileName becomes the name in lower case, pathName the path as
  //     chosen; no file there shows message 6000.
  //   save: fileName and pathName keep the case typed; an existing file asks
  //     message 6003 with the lower-case name (Yes, No, Cancel): Yes accepts.
  int OnFileNameOK(const QString& chosenPath);

  // Reads the header and the property block of the file at pathName into
  // `header` and the information's property, then sets the information's
  // path and name to pathName and fileName; 1 on success. A file that cannot
  // be opened or read, is shorter than kProjectPartSize or does not begin
  // as a project file does (IsProjectFileHeader) shows message 6005 and
  // gives 0 (the information is then unchanged): its property block would
  // name no controller.
  int ReadProjectFile(CVRKProjectInfo* info);
  // Writes the library's part to pathName (taken with fileName from the
  // information when pathName is empty) after the backup copy, then sets the
  // information's path and name; 1 on success. Failure shows message 6004
  // and gives 0; the information's path and name stay.
  int WriteProjectFile(CVRKProjectInfo* info);
  // The same without the backup copy and without changing the information.
  int WriteProjectFileTemp(CVRKProjectInfo* info);
  // As WriteProjectFile without writing (the main program writes the whole
  // file itself): the backup copy, then the information's path and name; 1,
  // or 0 when there is no path.
  int ChooseProjectFile(CVRKProjectInfo* info);

  // The bytes the library's writer puts into a project file: a provisional
  // kHeaderSize-byte header (signature, version 1), the property block and
  // the device-configuration block. Empty for null information.
  static QByteArray MakeProjectPart(CVRKProjectInfo* info);

  // Where the backup copy of the file at `path` goes; empty when the name
  // (without its extension) already ends in "Backup".
  static QString BackupPath(const QString& path);

  int openMode;        // 1 open dialog, 0 save dialog
  QString fileName;    // the chosen file name
  QString pathName;    // the chosen full path
  QByteArray header;   // kHeaderSize bytes
  QString defaultExt;  // added by the dialog to a name without extension
  QString initialFileName;
  int flags;
  QString filter;
  QWidget* parent;  // not owned: the owner of the messages and of the window

 private:
  int WriteBlocks(CVRKProjectInfo* info);
  void MakeBackup(const QString& currentPath) const;
};
