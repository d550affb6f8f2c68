#include "file_manager/dialogs/VRKFileDialogWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "file_manager/core/VRKFileDialog.h"
#include "platform/paths.h"

namespace {

// "Description (x)|pattern|..." pairs as Qt name filters: the description
// with the pattern in parentheses. "*.*" means every file.
QStringList qtNameFilters(const QString& filter) {
  QStringList parts = filter.split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QString pattern = parts[i + 1].trimmed();
    if (description.isEmpty() && pattern.isEmpty()) break;
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open > 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
    pattern.replace(QLatin1String("*.*"), QLatin1String("*"));
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    result.push_back(description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return result;
}

// The user's documents folder, else the home folder.
QString UserFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

// The Qt file dialog behind CVRKFileDialogWindow::DoModal: every confirmed
// name goes through the file's check first.
class ProjectFileDialog : public QFileDialog {
 public:
  explicit ProjectFileDialog(CVRKFileDialog& owner) : QFileDialog(owner.parent), owner_(owner) {
    setObjectName(QStringLiteral("projectFileDialog"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(owner.openMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setWindowTitle(owner.openMode ? QStringLiteral("Open") : QStringLiteral("Save As"));
    const QStringList filters = qtNameFilters(owner.filter);
    if (!filters.isEmpty()) setNameFilters(filters);
    if (!owner.defaultExt.isEmpty()) setDefaultSuffix(owner.defaultExt);
    // A name without a folder (a project never saved) is offered in the
    // user's own folder, never in the folder the program was started from.
    const QString initial = owner.initialFileName.isEmpty() ? QString() : kv::resolvePath(owner.initialFileName);
    const QFileInfo info(initial);
    setDirectory(initial.contains(QLatin1Char('/')) ? info.absolutePath() : UserFolder());
    if (!initial.isEmpty()) selectFile(info.fileName());
  }

  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    const QString chosen = files.first();
    if (QFileInfo(chosen).isDir()) {
      QFileDialog::accept();  // opens the folder
      return;
    }
    if (owner_.OnFileNameOK(chosen)) QDialog::accept();
  }

 private:
  CVRKFileDialog& owner_;
};

}  // namespace

int CVRKFileDialogWindow::DoModal() {
  ProjectFileDialog dialog(file_);
  return dialog.exec() == QDialog::Accepted ? CVRKFileDialog::kOk : CVRKFileDialog::kCancel;
}
