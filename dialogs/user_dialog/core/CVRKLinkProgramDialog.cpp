/*
 * Lets the user type or browse for three program paths, one per row. The constructor reads them
 * from the INI file and accept writes them back, so the edits themselves hold the pending state in
 * between. Browsing goes through a replaceable chooser function and changes just the edit of its
 * own row.
 */
#include "dialogs/user_dialog/core/CVRKLinkProgramDialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/dialog_buttons.h"
#include "platform/settings.h"

namespace {
const QString kIni = QStringLiteral("DARUZIDU.INI");
const QString kExeFilesSection = QStringLiteral("EXE_FILES");
// Programs on this system carry no ".exe": the second filter shows them all,
// and no extension is forced onto the chosen name.
const QString kFilter = QStringLiteral("Exe Files (*.exe);;All Files (*)");
// Both tables are indexed by row. The edit identifiers do not run in sequence, so they cannot be
// worked out from the row number.
constexpr std::array<const char*, 3> kEditIds{"17063", "17058", "17059"};
constexpr std::array<const char*, 3> kBrowseIds{"17060", "17061", "17062"};
}  // namespace

namespace kv::userdlg {

OpenFileChooser systemOpenFileChooser() {
  return [](QWidget* owner, const QString& initial, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, QString(), initial, filter, nullptr,
                                        QFileDialog::Options());
  };
}

}  // namespace kv::userdlg

// Turns the zero-based row into the one-based key, so row 0 gives "PROGRAM_1". Loading and saving
// both use it and so agree on the names.
QString CVRKLinkProgramDialog::programKey(int index) {
  return QStringLiteral("PROGRAM_%1").arg(index + 1);
}

CVRKLinkProgramDialog::CVRKLinkProgramDialog(kv::userdlg::OpenFileChooser chooser, QWidget* parent)
    : QDialog(parent), chooser_(std::move(chooser)) {
  setObjectName(QStringLiteral("17011"));
  setWindowTitle(QStringLiteral("External Program Connection"));
  const kv::Profile ini = kv::Profile::iniFile(kIni);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(QString::number(i + 1), this), i, 0);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(kEditIds[static_cast<std::size_t>(i)]));
    edit->setMinimumWidth(320);
    edit->setText(ini.readString(kExeFilesSection, programKey(i)));
    edits_[static_cast<std::size_t>(i)] = edit;
    grid->addWidget(edit, i, 1);
    auto* browseButton = new QPushButton(QStringLiteral("..."), this);
    browseButton->setObjectName(QString::fromLatin1(kBrowseIds[static_cast<std::size_t>(i)]));
    browseButton->setAutoDefault(false);
    // The row number is captured by value, because the loop variable no longer exists when the
    // button is clicked.
    connect(browseButton, &QPushButton::clicked, this, [this, i] { browse(i); });
    grid->addWidget(browseButton, i, 2);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(kv::MakeOkCancelRow(this));
}

void CVRKLinkProgramDialog::browse(int index) {
  if (!chooser_) return;
  QLineEdit* edit = edits_[static_cast<std::size_t>(index)];
  const QString path = chooser_(this, edit->text(), kFilter);
  // An empty path means the chooser was cancelled. That and an unchanged path leave both the edit
  // and the changed flag alone.
  if (path.isEmpty() || path == edit->text()) return;
  edit->setText(path);
  changed_ = true;
}

void CVRKLinkProgramDialog::accept() {
  const kv::Profile ini = kv::Profile::iniFile(kIni);
  // All three rows are written whether or not they changed, so hand-typed text is stored too and a
  // cleared edit stores an empty path.
  for (int i = 0; i < 3; ++i) ini.writeString(kExeFilesSection, programKey(i), edits_[static_cast<std::size_t>(i)]->text());
  QDialog::accept();
}
