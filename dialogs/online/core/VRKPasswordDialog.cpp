/*
 * Lets the user replace or delete the controller's password code over the connection it is given.
 * The constructor builds the controls and sends a read request; the reply reaches event() later,
 * which stores the code and sets m_bPasswordRead. OnChange and OnDelete send nothing before that,
 * then compare the typed text with the stored code, build a chain and hand it to Send. The outcome
 * of a write or delete also arrives in event(), which tells the three requests apart by the code
 * of the command sent.
 */
#include "dialogs/online/core/VRKPasswordDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "dialogs/online/core/OnlineReply.h"
#include "dialogs/online/core/VRKOnlineMessages.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKPasswordCode.h"
#include "platform/message_box.h"

namespace {

// Compared in event() with the low 16 bits of the sent command's wParam. A good read answers with
// 21 again, while write and delete are acknowledged with 6.
constexpr int kReadPassword = 21;
constexpr int kWritePassword = 22;
constexpr int kDeletePassword = 23;

QLineEdit* PasswordEdit(const char* id, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(id));
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(8);
  // The pattern allows zero digits, so a field can be emptied again. The edit is the validator's
  // parent and deletes it.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edit));
  return edit;
}

QPushButton* Button(const QString& caption, const char* id, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(id));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then click
  // one.
  button->setAutoDefault(false);
  return button;
}

void ShowMessage(int id, QWidget* owner) { CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption, owner); }

}  // namespace

// A null connection leaves m_pOnline null. The dialog still opens, but no read is sent, so both
// actions end at the not-read message.
CVRKPasswordDialog::CVRKPasswordDialog(CVRKCommManager* connection, QWidget* parent)
    : QDialog(parent),
      m_pConnection(connection),
      m_pOnline(connection != nullptr ? connection->GetClassOnline() : nullptr) {
  setObjectName(QStringLiteral("dialog17006"));
  setWindowTitle(QStringLiteral("Change PLC Password"));

  auto* previousBox = new QGroupBox(QStringLiteral("Previous Password"), this);
  auto* previousLayout = new QVBoxLayout(previousBox);
  m_pPrevious = PasswordEdit("17037", previousBox);
  previousLayout->addWidget(m_pPrevious);

  auto* form = new QFormLayout;
  m_pNew = PasswordEdit("17039", this);
  m_pVerify = PasswordEdit("17040", this);
  form->addRow(QStringLiteral("New Password :"), m_pNew);
  form->addRow(QStringLiteral("Verify New Passowrd : "), m_pVerify);

  QPushButton* change = Button(QStringLiteral("Change"), "1", this);
  QPushButton* remove = Button(QStringLiteral("Delete"), "21008", this);
  QPushButton* close = Button(QStringLiteral("Close"), "2", this);
  connect(change, &QPushButton::clicked, this, &CVRKPasswordDialog::OnChange);
  connect(remove, &QPushButton::clicked, this, &CVRKPasswordDialog::OnDelete);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(change);
  buttons->addWidget(remove);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(previousBox);
  layout->addLayout(form);
  layout->addLayout(buttons);

  if (m_pOnline != nullptr) m_pOnline->WriteComm(m_pOnline->ReadPassword(nullptr, this, kv::online::kReplyId), 1);
}

CVRKPasswordDialog::~CVRKPasswordDialog() = default;

bool CVRKPasswordDialog::PreviousMatches(const QString& previous, quint64 stored) {
  if (previous.isEmpty()) return stored == kNoPassword;
  quint32 code = 0;
  if (CVRKPasswordCode::Transform(previous, code) == 0) return false;
  // The high half is tested before the cast drops it: a stored 0x100000000 + code would otherwise
  // match, and so could the all-ones kNoPassword.
  return (stored >> 32) == 0 && static_cast<quint32>(stored) == code;
}

void CVRKPasswordDialog::keyPressEvent(QKeyEvent* e) {
  // Enter presses no button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void CVRKPasswordDialog::Mismatch() {
  CVRKMessageStr().VRKMessageBox(QString::fromUtf8("암호가 틀렸습니다!"), VRKMessageMessages::kCaption, this);
}

// A 0 from WriteComm is reported at once. Otherwise the dialog stays open and event() reports the
// result when the reply arrives.
void CVRKPasswordDialog::Send(CVRKMakeCommEx* chain) {
  if (m_pOnline == nullptr || m_pOnline->WriteComm(chain, 1) == 0) ShowMessage(VRKOnlineMessages::kPasswordFailed, this);
}

void CVRKPasswordDialog::OnChange() {
  // Without a connection no read was sent, so this return also keeps the null m_pOnline from being
  // used below.
  if (!m_bPasswordRead) {
    ShowMessage(VRKOnlineMessages::kPasswordNotRead, this);
    return;
  }
  if (!PreviousMatches(m_pPrevious->text(), m_nStoredCode)) {
    Mismatch();
    return;
  }
  if (m_pNew->text() != m_pVerify->text()) {
    ShowMessage(VRKOnlineMessages::kPasswordVerify, this);
    return;
  }
  quint32 code = 0;
  if (CVRKPasswordCode::Transform(m_pNew->text(), code) == 0) {
    Mismatch();
    return;
  }
  // The code travels as 16 decimal digits with leading zeros: 1234 becomes 0000000000001234. A
  // 32-bit code has at most 10 digits, so it fits.
  const QString text = QStringLiteral("%1").arg(static_cast<qulonglong>(code), 16, 10, QLatin1Char('0'));
  Send(m_pOnline->WritePassword(nullptr, this, text, kv::online::kReplyId));
}

void CVRKPasswordDialog::OnDelete() {
  if (!m_bPasswordRead) {
    ShowMessage(VRKOnlineMessages::kPasswordNotRead, this);
    return;
  }
  quint32 code = 0;
  const QString previous = m_pPrevious->text();
  // Stricter than PreviousMatches: an empty text is no shortcut here, and a stored kNoPassword
  // fails on its high half, so a controller without a password gives the mismatch box.
  const bool matches = CVRKPasswordCode::Transform(previous, code) != 0 && (m_nStoredCode >> 32) == 0 &&
                       static_cast<quint32>(m_nStoredCode) == code;
  if (!matches) {
    Mismatch();
    return;
  }
  Send(m_pOnline->DeletePassword(nullptr, this, kv::online::kReplyId));
}

bool CVRKPasswordDialog::event(QEvent* e) {
  bool isReply = false;
  std::unique_ptr<CVRKMakeCommEx> chain = kv::online::TakeReply(e, &isReply);
  if (!isReply) return QDialog::event(e);
  if (!chain || chain->GetCommDataSize() != 1 || chain->GetCommData(0) == nullptr) return true;
  // Taken before the chain is moved into WalkReply, after which it can no longer be asked.
  const int asked = static_cast<int>(chain->GetCommData(0)->GetwParam() & 0xFFFF);
  int answerCode = 0;
  quint64 password = 0;
  const kv::online::Walk walk =
      kv::online::WalkReply(std::move(chain), [&](int, int, const CVRKCommAnal& answer) {
        answerCode = answer.GetAnalCode();
        password = answer.GetPassword();
        return true;
      });
  // A refusal completes the walk too, so the answer code has to be checked as well.
  const bool acknowledged = walk == kv::online::Walk::Complete && answerCode == 6;
  switch (asked) {
    case kReadPassword:
      if (walk == kv::online::Walk::Complete && answerCode == kReadPassword) {
        m_nStoredCode = password;
        m_bPasswordRead = true;
      }
      break;
    case kWritePassword:
      if (acknowledged) {
        ShowMessage(VRKOnlineMessages::kPasswordSet, this);
        // The stored code is now out of date, but the dialog closes and a new one reads it afresh.
        accept();
      } else {
        ShowMessage(VRKOnlineMessages::kPasswordFailed, this);
      }
      break;
    case kDeletePassword:
      ShowMessage(acknowledged ? VRKOnlineMessages::kPasswordDeleted : VRKOnlineMessages::kPasswordFailed, this);
      // The controller answered (even with a refusal): it is taken as having
      // no password. A chain that failed leaves the code as it was.
      if (walk == kv::online::Walk::Complete) {
        // With this value and an empty previous field, PreviousMatches succeeds, so a new password
        // can be set straight away.
        m_nStoredCode = kNoPassword;
        m_pPrevious->clear();
      }
      break;
    default:
      break;
  }
  return true;
}
