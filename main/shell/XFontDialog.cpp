/*
 * Offers the font families that pass a filter and previews the chosen one. The family lives in
 * face_, which starts as the caller's and follows the list: a row change, by the user or through
 * SelectFace, runs OnSelectionChanged, which copies the item's text and refreshes the sample and
 * the fixed-pitch label. GetFont puts that family into the caller's font, so its size and style
 * come back unchanged.
 */
#include "main/shell/XFontDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

bool IsSymbolFamily(const QString& family) {
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

}  // namespace

// Each set bit can only reject, so bits combine as AND. For example 6 (kNoSymbol and
// kNoProportional) keeps fixed-pitch families that are not symbol fonts, while 3 or 12 rejects
// every family.
bool CXFontDialog::PassesFilter(const QString& family, int filter) {
  const bool symbol = IsSymbolFamily(family);
  const bool fixed = QFontDatabase::isFixedPitch(family);
  if ((filter & kSymbolOnly) != 0 && !symbol) return false;
  if ((filter & kNoSymbol) != 0 && symbol) return false;
  if ((filter & kNoProportional) != 0 && !fixed) return false;
  if ((filter & kNoMonospaced) != 0 && fixed) return false;
  return true;
}

CXFontDialog::CXFontDialog(const QFont& font, int filter, QWidget* parent)
    : QDialog(parent),
      font_(font),
      face_(font.family()),
      list_(new QListWidget(this)),
      sample_(new QLabel(QStringLiteral("AaBbYyZz 0123456789"), this)),
      monospaced_(new QLabel(QStringLiteral("MONOSPACED"), this)) {
  setObjectName(QStringLiteral("IDD_XFONTDIALOG"));
  setWindowTitle(QStringLiteral("Font"));
  list_->setObjectName(QString::number(kFontList));
  sample_->setObjectName(QString::number(kSample));
  monospaced_->setObjectName(QString::number(kMonospacedLabel));

  for (const QString& family : QFontDatabase::families()) {
    if (filter == kNoFilter || PassesFilter(family, filter)) list_->addItem(family);
  }

  QPalette blue = monospaced_->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  monospaced_->setPalette(blue);
  sample_->setMinimumSize(220, 48);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setFrameShape(QFrame::StyledPanel);

  auto* fontLabel = new QLabel(QStringLiteral("&Font:"), this);
  fontLabel->setBuddy(list_);
  auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
  auto* sampleLayout = new QVBoxLayout(sampleBox);
  sampleLayout->addWidget(sample_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(fontLabel, 0, 0);
  layout->addWidget(list_, 1, 0, 3, 1);
  layout->addWidget(sampleBox, 1, 1);
  layout->addWidget(monospaced_, 2, 1);
  layout->addWidget(buttons, 4, 0, 1, 2);

  connect(list_, &QListWidget::currentRowChanged, this, [this](int) { OnSelectionChanged(); });
  // A family that is not installed or was filtered out falls back to the first row, and face_ then
  // changes to that row's family.
  if (!SelectFace(face_) && list_->count() > 0) list_->setCurrentRow(0);
  if (list_->currentItem() != nullptr) list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtTop);
  // Called directly because an empty list emits no row change, and the sample and label would keep
  // their initial state.
  OnSelectionChanged();
}

void CXFontDialog::SetCaption(const QString& caption) { setWindowTitle(caption); }

QFont CXFontDialog::GetFont() const {
  QFont font = font_;
  font.setFamily(face_);
  return font;
}

// MatchFixedString compares the whole name without regard to case, so "arial" finds "Arial" and
// face_ takes the list's spelling.
bool CXFontDialog::SelectFace(const QString& face) {
  const QList<QListWidgetItem*> found = list_->findItems(face, Qt::MatchFixedString);
  if (found.isEmpty()) return false;
  list_->setCurrentItem(found.front());
  return true;
}

void CXFontDialog::OnSelectionChanged() {
  // Without a current item face_ keeps its last value, at first the caller's family.
  if (const QListWidgetItem* item = list_->currentItem()) face_ = item->text();
  QFont sample = font_;
  sample.setFamily(face_);
  // The fixed size applies to this copy only; font_ keeps the caller's size.
  sample.setPixelSize(16);
  sample_->setFont(sample);
  monospaced_->setVisible(QFontDatabase::isFixedPitch(face_));
}
