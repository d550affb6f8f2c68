/*
 * Lets the user pick a device by kind and number, with selection_ holding the rules and the
 * widgets only showing its answers. InitDeviceDlg loads the selection and fills the controls, so
 * it has to run before exec(). Keypad, BACK, CLEAR, spin and kind changes each pass the current
 * input to selection_ and put the returned text in the field. Leaving the field and pressing OK
 * share CheckNumber; okFlag_ and checking_ keep the two from checking the same text twice or
 * inside each other.
 */
#include "param_form/forms/VRKDlgDevice.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "param_form/forms/FormControlId.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/message_box.h"

namespace device_rules = kv::device_dialog;

namespace {
using kv::param_forms::Id;
}  // namespace

void CVRKEditEx::SetEditBoxInfo(int enabled, int level, int commandId) {
  enabled_ = enabled;
  level_ = level;
  commandId_ = commandId;
}

void CVRKEditEx::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Return is accepted even when the command is off, so it does not travel on to the dialog, which
  // could press a button of its own.
  event->accept();
  if (!enabled_) return;
  QWidget* target = parentWidget();
  if (level_ == 1 && target != nullptr) target = target->parentWidget();
  if (target == nullptr) return;
  // The focus stays in the field, so the command's own check runs once.
  if (auto* button = target->findChild<QAbstractButton*>(QString::number(commandId_))) button->click();
}

CVRKDlgDevice::CVRKDlgDevice(QWidget* parent) : QDialog(parent) {
  setObjectName(Id(kIdd));
  setWindowTitle(QStringLiteral("Select the device"));

  kinds_ = new QComboBox;
  kinds_->setObjectName(Id(kKindList));
  number_ = new CVRKEditEx(this);
  number_->setObjectName(Id(kNumber));
  number_->setAlignment(Qt::AlignRight);
  // The filter sees keys before the field's own keyPressEvent does, and it also reports when the
  // focus leaves.
  number_->installEventFilter(this);

  auto* spin = new QWidget;
  spin->setObjectName(Id(kSpin));
  auto* spinLayout = new QVBoxLayout(spin);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->setSpacing(0);
  auto* up = new QToolButton;
  up->setObjectName(QStringLiteral("up"));
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton;
  down->setObjectName(QStringLiteral("down"));
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up, down}) {
    // An arrow that took the focus would set off the field's focus-loss check before its click was
    // handled.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(18, 12);
    spinLayout->addWidget(b);
  }
  connect(up, &QToolButton::clicked, this, [this] { OnSpin(true); });
  connect(down, &QToolButton::clicked, this, [this] { OnSpin(false); });

  auto* top = new QHBoxLayout;
  top->addWidget(kinds_);
  top->addWidget(number_, 1);
  top->addWidget(spin);

  static const char kChars[] = "0123456789ABCDEF";
  auto* pad = new QGridLayout;
  // Rows 7 8 9 / 4 5 6 / 1 2 3 / 0, then the letters, BACK and CLEAR.
  const int order[] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0};
  for (int i = 0; i < 16; ++i) {
    auto* key = new QPushButton(QString(QLatin1Char(kChars[i])));
    key->setObjectName(Id(kKeypad[static_cast<std::size_t>(i)]));
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    key->setFixedWidth(36);
    // The letters stay off until SetKeypad learns the radix of the selected kind.
    key->setEnabled(i < 10);
    keys_[static_cast<std::size_t>(i)] = key;
    const QChar c = QLatin1Char(kChars[i]);
    connect(key, &QPushButton::clicked, this, [this, c] { OnKeypad(c); });
  }
  // Digits fill three columns: i = 4 puts "5" at row 1, column 1, and i = 9 puts "0" at row 3,
  // column 0.
  for (int i = 0; i < 10; ++i) pad->addWidget(keys_[static_cast<std::size_t>(order[i])], i / 3, i % 3);
  // Letters fill columns 3 and 4 from row 1: "A" (i = 10) goes to row 1, column 3, and "D" (i =
  // 13) to row 2, column 4.
  for (int i = 10; i < 16; ++i) pad->addWidget(keys_[static_cast<std::size_t>(i)], (i - 10) / 2 + 1, 3 + (i - 10) % 2);
  auto* back = new QPushButton(QStringLiteral("BACK"));
  back->setObjectName(Id(kBack));
  auto* clear = new QPushButton(QStringLiteral("CLEAR"));
  clear->setObjectName(Id(kClear));
  for (QPushButton* b : {back, clear}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  pad->addWidget(back, 3, 1, 1, 2);
  pad->addWidget(clear, 0, 3, 1, 2);
  connect(back, &QPushButton::clicked, this, &CVRKDlgDevice::OnBack);
  connect(clear, &QPushButton::clicked, this, &CVRKDlgDevice::OnClear);

  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addLayout(pad);
  page->addLayout(kv::MakeOkCancelRow(this, nullptr, {.okDefault = false, .autoDefault = false}));

  // The activated signal comes from the user's choice alone, so filling the list in OnInitDialog
  // does not run OnKindChosen.
  connect(kinds_, &QComboBox::activated, this, &CVRKDlgDevice::OnKindChosen);
  // Return in the number field is the OK command.
  number_->SetEditBoxInfo(1, 0, 1);
}

CVRKDlgDevice::~CVRKDlgDevice() = default;

void CVRKDlgDevice::InitDeviceDlg(const QStringList& allowed, int bitMode, CVRKDeviceContainer* map,
                                  const QString& initialText) {
  selection_.Init(allowed, bitMode, map, initialText);
  // While this is false a focus loss is not checked, so the controls can be refilled for another
  // use of the dialog.
  initialised_ = false;
  OnInitDialog();
}

void CVRKDlgDevice::OnInitDialog() {
  // Open() comes first; the kinds, the index and the radix shown below are read from the selection
  // after it.
  const device_rules::FieldText shown = selection_.Open();
  kinds_->clear();
  for (const device_rules::Kind& kind : selection_.Kinds()) kinds_->addItem(kind.name);
  kinds_->setCurrentIndex(selection_.SelectedIndex());
  SetKeypad(selection_.CurrentRadix());
  ShowField(shown);
  initialised_ = true;
}

void CVRKDlgDevice::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  number_->setFocus();
}

void CVRKDlgDevice::SetKeypad(int radix) {
  const auto keys = device_rules::KeypadFor(radix);
  // Without a key table for the radix the buttons keep their present state.
  if (!keys) return;
  for (std::size_t i = 0; i < keys_.size(); ++i) keys_[i]->setEnabled((*keys)[i]);
}

void CVRKDlgDevice::ShowField(const device_rules::FieldText& shown) {
  number_->setText(shown.text);
  if (shown.selectAll)
    number_->selectAll();
  else
    number_->setCursorPosition(static_cast<int>(shown.text.size()));
}

void CVRKDlgDevice::OnKeypad(QChar key) {
  // With nothing selected selectionStart() is -1 and the cursor position is passed instead. With
  // "23" selected in "1234" the call gets start 1 and length 2.
  const QString text = selection_.KeypadKey(key, number_->text(), number_->selectionStart() >= 0
                                                                     ? number_->selectionStart()
                                                                     : number_->cursorPosition(),
                                            static_cast<int>(number_->selectedText().size()));
  number_->setText(text);
  number_->setCursorPosition(static_cast<int>(text.size()));
  number_->setFocus();
}

void CVRKDlgDevice::OnBack() {
  const QString text = selection_.Back(number_->text());
  number_->setText(text);
  number_->setCursorPosition(static_cast<int>(text.size()));
}

void CVRKDlgDevice::OnClear() {
  const QString text = selection_.Clear();
  number_->setText(text);
  number_->setCursorPosition(static_cast<int>(text.size()));
}

void CVRKDlgDevice::OnKindChosen(int index) {
  const auto shown = selection_.ChangeKind(index);
  // No value means the selection gave nothing to show, so the field and the keypad stay as they
  // are.
  if (!shown) return;
  number_->setEnabled(true);
  // The OK button is found by the object name "1", the same command id that Return in the number
  // field uses.
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("1"))) ok->setEnabled(true);
  SetKeypad(selection_.CurrentRadix());
  ShowField(*shown);
  number_->setFocus();
}

void CVRKDlgDevice::OnSpin(bool up) {
  if (const auto shown = selection_.Spin(number_->text(), up)) ShowField(*shown);
  number_->selectAll();
  number_->setFocus();
}

// Returns the result of the selection's check, where callers take 1 as accepted. A nested call,
// such as one made while the message box is open, returns 0 without checking.
int CVRKDlgDevice::CheckNumber() {
  if (checking_) return 0;
  checking_ = true;
  const QString text = number_->text();
  // This must be read before ShowField below changes the selection; an empty field never counts as
  // wholly selected.
  const bool whole = !text.isEmpty() && number_->selectedText() == text;
  const auto checked = selection_.Check(text, whole);
  if (!checked.message.isEmpty()) kv::showMessageBox(checked.message, windowTitle(), kv::Buttons::Ok, kv::Icon::Warning);
  if (checked.shown) {
    ShowField(*checked.shown);
    if (checked.shown->selectAll) number_->setFocus();
  }
  checking_ = false;
  return checked.result;
}

void CVRKDlgDevice::OnNumberFocusLost() {
  // Set by accept(): the focus loss that belongs to an OK is skipped once, because accept() makes
  // the check itself.
  if (okFlag_) {
    okFlag_ = false;
    return;
  }
  if (!initialised_ || !isVisible()) return;
  if (CheckNumber() == 1) number_->SetEditBoxInfo(1, 0, 1);
}

bool CVRKDlgDevice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == number_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Returning true swallows the key, so a key refused for the current radix never reaches the
      // field.
      if (!device_rules::KeyPasses(key->key(), selection_.CurrentRadix())) return true;
    } else if (event->type() == QEvent::FocusOut) {
      // Only a move of the focus inside the dialog checks: a box or another
      // window taking the focus (the check's own box among them) does not.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) OnNumberFocusLost();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CVRKDlgDevice::accept() {
  okFlag_ = true;
  // Moving the cursor drops the selection, so CheckNumber always gets `whole` as false on OK.
  number_->setCursorPosition(static_cast<int>(number_->text().size()));
  if (CheckNumber() != 1) {
    // After a refusal the flag is cleared, so the next focus loss is checked again. After success
    // it stays set, and a focus loss while the dialog closes brings no second check.
    okFlag_ = false;
    return;
  }
  QDialog::accept();
}
