/*
 * Edits a set of colours on a private working copy while a second copy remembers the state at
 * opening. Choosing or resetting a colour changes the working copy and redraws the sample, which
 * reads that copy directly. The caller's shared options are written on preview, accept and reject,
 * the last of these from the remembered copy. The table of colour entries links each list row to
 * the getter, setter and reset value it uses.
 */
#include "dialogs/user_dialog/core/CVRKColorDialog.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "platform/message_traits.h"

namespace kv::userdlg {

// Wraps the system dialog as a replaceable function, so the colour dialog does not depend on how a
// colour is asked for. An invalid QColor means the user cancelled. The result is packed with red
// in the lowest byte: red 0xC0, green 0x40 and blue 0x40 give 0x4040C0.
ColorChooser systemColorChooser() {
  return [](QWidget* owner, COLORREF initial) -> std::optional<COLORREF> {
    const QColor c = QColorDialog::getColor(kv::ColorFromRef(initial), owner);
    if (!c.isValid()) return std::nullopt;
    return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
           (static_cast<COLORREF>(c.blue()) << 16);
  };
}

const std::array<ColorEntry, 9>& colorEntries() {
  using T = CVRKToolOption;
  // The order fixes each entry's number, since the dialog numbers its rows 1 to 9 while walking
  // this table. The reset values have red in the low byte, so 0xCBCD98 is red 0x98, green 0xCD,
  // blue 0xCB. A changed entry count also needs the array size and the range check in changeColour
  // to change.
  static const std::array<ColorEntry, 9> entries{{
      {"명령문자색", &T::GetColorCommandText, &T::SetColorCommandText, 0x000000},
      {"배경색", &T::GetColorBackground, &T::SetColorBackground, 0xFFFFFF},
      {"선택영역 배경색", &T::GetColorSelectArea, &T::SetColorSelectArea, 0xCBCD98},
      {"선택영역 테두리색", &T::GetColorSelectAreaCursor, &T::SetColorSelectAreaCursor, 0x808040},
      {"렁코멘트 문자색", &T::GetColorRungCommentText, &T::SetColorRungCommentText, 0x000000},
      {"렁코멘트 배경색", &T::GetColorRungCommentBackground, &T::SetColorRungCommentBackground, 0xFFFFFF},
      {"출력코멘트 문자색", &T::GetColorIOCommentText, &T::SetColorIOCommentText, 0x000000},
      {"출력코멘트 배경색", &T::GetColorIOCommentBackground, &T::SetColorIOCommentBackground, 0xFFFFFF},
      {"모니터링 표시색", &T::GetColorMonitoringText, &T::SetColorMonitoringText, 0x4040C0},
  }};
  return entries;
}

}  // namespace kv::userdlg

// ---------------------------------------------------------------------------

CColorPreView::CColorPreView(const CVRKToolOption* colours, QWidget* parent)
    : QWidget(parent), colours_(colours) {
  setObjectName(QStringLiteral("17067"));
  setWindowTitle(QStringLiteral("ColorPreView"));
  setFixedSize(360, 110);
}

// Colours are read afresh on each paint, so a call to update is enough to show a change. Later
// drawing covers earlier drawing: the selected area has to be filled before the rung, or it would
// hide the contact.
void CColorPreView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const CVRKToolOption& c = *colours_;
  p.fillRect(rect(), Qt::black);
  p.fillRect(rect(), kv::ColorFromRef(c.GetColorBackground()));
  p.setBackgroundMode(Qt::TransparentMode);

  // Selected area, inclusive-exclusive as a device rectangle.
  p.fillRect(QRect(QPoint(30, 50), QPoint(89, 89)), kv::ColorFromRef(c.GetColorSelectArea()));

  // The sample rung.
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
  // Two vertical rails at x 20 and 280 are joined along y 70 by wires that stop at the contact
  // plates (x 40 and 60) and at the instruction box (from x 160).
  p.drawLine(20, 40, 20, 100);
  p.drawLine(280, 40, 280, 100);
  p.drawLine(20, 70, 40, 70);
  p.drawLine(60, 70, 160, 70);
  p.drawLine(260, 70, 280, 70);
  p.drawLine(40, 60, 40, 80);
  p.drawLine(60, 60, 60, 80);
  // QRect counts both corner points as inside, so 160 to 259 is 100 pixels wide. The other
  // rectangles here use the same "one less" corners.
  p.drawRect(QRect(QPoint(160, 60), QPoint(259, 79)));

  QFont font(QStringLiteral("굴림"));
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  p.setFont(font);
  p.setPen(kv::ColorFromRef(c.GetColorCommandText()));
  p.drawText(QRect(QPoint(160, 60), QPoint(259, 79)), Qt::AlignCenter | Qt::TextSingleLine,
             QStringLiteral("TON T0000 5"));
  p.setPen(kv::ColorFromRef(c.GetColorMonitoringText()));
  p.drawText(QRect(QPoint(160, 40), QPoint(259, 59)), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("100"));

  const QRect rung(QPoint(20, 10), QPoint(299, 39));
  p.fillRect(rung, kv::ColorFromRef(c.GetColorRungCommentBackground()));
  p.setPen(kv::ColorFromRef(c.GetColorRungCommentText()));
  p.drawText(rung, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Rung Comment"));

  const QRect output(QPoint(285, 40), QPoint(349, 99));
  p.fillRect(output, kv::ColorFromRef(c.GetColorIOCommentBackground()));
  p.setPen(kv::ColorFromRef(c.GetColorIOCommentText()));
  p.drawText(output, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, QStringLiteral("Output Comment"));

  // The selection frame, one pixel wide, drawn last.
  p.setPen(QPen(kv::ColorFromRef(c.GetColorSelectAreaCursor()), 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(QPoint(30, 50), QPoint(89, 89)));
}

// ---------------------------------------------------------------------------

CVRKColorDialog::CVRKColorDialog(CVRKToolOption* shared, kv::userdlg::ColorChooser chooser, QWidget* parent)
    : QDialog(parent), shared_(shared), chooser_(std::move(chooser)) {
  setObjectName(QStringLiteral("17002"));
  setWindowTitle(QStringLiteral("Color Settings"));
  // Both copies are taken before any button can act, so the backup holds the state that reject has
  // to restore.
  shared_->CopyTo(&backup_);
  shared_->CopyTo(&working_);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("17072"));
  int number = 1;
  for (const auto& e : kv::userdlg::colorEntries()) {
    auto* item = new QListWidgetItem(QString::fromUtf8(e.text), list_);
    // The row carries its 1-based number as data, and changeColour uses that to find the table
    // entry.
    item->setData(Qt::UserRole, number++);
  }
  // No row starts out chosen, so changing a colour needs a deliberate pick first.
  list_->setCurrentRow(-1);
  list_->clearSelection();

  // The sample gets a pointer to the working copy, not a copy of its own, so edits reach it
  // without being passed on.
  preview_ = new CColorPreView(&working_, this);

  auto button = [this](const QString& text, const char* id) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(id));
    // With auto-default off, pressing Return in the dialog does not trigger one of these buttons
    // by accident.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* ok = button(QStringLiteral("적용"), "1");
  QPushButton* cancel = button(QStringLiteral("취소"), "2");
  QPushButton* reset = button(QStringLiteral("초기화"), "17076");
  QPushButton* change = button(QStringLiteral("색상변경"), "17073");
  QPushButton* preview = button(QStringLiteral("미리보기"), "17074");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(reset, &QPushButton::clicked, this, [this] { resetColours(); });
  connect(change, &QPushButton::clicked, this, [this] { changeColour(); });
  connect(preview, &QPushButton::clicked, this, [this] { previewColours(); });

  auto* side = new QVBoxLayout;
  side->addWidget(change);
  side->addWidget(reset);
  side->addWidget(preview);
  side->addStretch();
  side->addWidget(ok);
  side->addWidget(cancel);
  auto* top = new QHBoxLayout;
  top->addWidget(list_);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(preview_);
}

void CVRKColorDialog::changeColour() {
  QListWidgetItem* item = list_->currentItem();
  // A list can have a current item that is not selected, so both are checked before a colour is
  // changed.
  if (item == nullptr || !item->isSelected()) {
    kv::showMessageBox(QStringLiteral("색상변경 대상을 선택하세요."));
    return;
  }
  const int number = item->data(Qt::UserRole).toInt();
  // Row numbers run from 1 to 9 and the table index is one less. An empty chooser is refused here
  // because calling an empty std::function throws.
  if (number < 1 || number > 9 || !chooser_) return;
  const auto& entry = kv::userdlg::colorEntries()[static_cast<std::size_t>(number - 1)];
  const std::optional<COLORREF> chosen = chooser_(this, (working_.*entry.get)());
  if (!chosen) return;
  // The comparison has to come before the setter, which overwrites the old value. Picking the same
  // colour again does not set the flag.
  if (*chosen != (working_.*entry.get)()) changed_ = true;
  (working_.*entry.set)(*chosen);
  preview_->update();
}

// Touches just the working copy; the shared options keep their colours until preview or accept
// copies them over.
void CVRKColorDialog::resetColours() {
  for (const auto& e : kv::userdlg::colorEntries()) (working_.*e.set)(e.reset);
  preview_->update();
}

void CVRKColorDialog::previewColours() {
  // The copy comes before the message so that the shared options already hold the new colours when
  // the views are asked to refresh.
  working_.CopyTo(shared_);
  kv::sendToMain<kv::wm::UM_REFRESH_ALL_VIEWS>();
}

void CVRKColorDialog::accept() {
  working_.CopyTo(shared_);
  QDialog::accept();
}

void CVRKColorDialog::reject() {
  // Undoes any earlier previews, which have already written to the shared options. Escape and the
  // window's close button also arrive here through QDialog.
  backup_.CopyTo(shared_);
  QDialog::reject();
}
