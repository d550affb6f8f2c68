/*
 * Builds the Find, Replace and Find Step windows and connects their widgets to the search forms.
 * In Find and Replace, which are modeless, the radio buttons only record choices in members such
 * as m_nSearchKind, and the push buttons then start the search or replacement through the On...
 * methods. The edits are read and written by control id through EditText and SetEditText. The
 * start position of a search arrives as a window message handled in event(). Find Step stands
 * apart: it runs modally and leaves the entered number in m_nStep.
 */
#include "ladder_editor/editor/VRKFindDialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/message_traits.h"

namespace {

// Control and template ids become decimal object names, so a widget can be looked up by its
// number.
QString FindDlgId(int id) { return QString::number(id); }

QPushButton* FindButton(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(FindDlgId(id));
  // Qt makes push buttons in a dialog auto-default, so the one with the focus would take Enter.
  // Switching this off leaves Enter to the button marked with setDefault.
  button->setAutoDefault(false);
  return button;
}

QRadioButton* FindRadio(QWidget* parent, int id, const char* text) {
  auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
  radio->setObjectName(FindDlgId(id));
  return radio;
}

QLineEdit* FindLineEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(FindDlgId(id));
  edit->setMinimumWidth(180);
  return edit;
}

// UM_FIND_START_POSITION handled by the form; false for other events.
template <typename Handler>
bool StartPositionMessage(QEvent* event, Handler handler) {
  // This test is what makes the cast below valid; the message number may only be read after it.
  if (event->type() != kv::WindowMessageEvent::eventType()) return false;
  auto* message = static_cast<kv::WindowMessageEvent*>(event);
  if (message->message() != kv::UM_FIND_START_POSITION) return false;
  const auto [column, line] = kv::argsOf<kv::wm::UM_FIND_START_POSITION>(*message);
  // The handler's result becomes the answer to the message, so each dialog decides what the sender
  // gets back.
  kv::answer<kv::wm::UM_FIND_START_POSITION>(*message, handler(column, line));
  return true;
}

}  // namespace

// ---- Find ----

CVRKFindDialog::CVRKFindDialog(QObject* owner, CVRKDeviceContainer* deviceMap, QWidget* parent)
    : QDialog(parent), FindForm(this, owner, deviceMap) {
  setObjectName(FindDlgId(kTemplateId));
  setWindowTitle(QStringLiteral("Find"));
  setModal(false);

  auto* label = new QLabel(QStringLiteral("Find String"), this);
  m_pEdit = FindLineEdit(this, kv::find::kFindEdit);
  label->setBuddy(m_pEdit);

  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  options->setObjectName(FindDlgId(kIdOptions));
  // The captions must stay in the order of kKindIds, because the index of a button is also the
  // value stored in m_nSearchKind.
  const char* const kinds[5] = {"Instruction", "Bit Device", "Word Device", "Constant", "Comment"};
  auto* optionLayout = new QGridLayout(options);
  for (int k = 0; k < 5; ++k) {
    m_pKinds[k] = FindRadio(options, kKindIds[k], kinds[k]);
    // Three buttons per row: "Constant" (k = 3) starts the second row and "Comment" (k = 4) lands
    // in row 1, column 1.
    optionLayout->addWidget(m_pKinds[k], k / 3, k % 3);
    // toggled fires for the button switched off as well as the one switched on, so only the
    // checked one stores its index. It also fires for setChecked() from code, which keeps the
    // member in step with the display.
    connect(m_pKinds[k], &QRadioButton::toggled, this, [this, k](bool checked) {
      if (checked) m_nSearchKind = k;
    });
  }

  // Radio buttons exclude each other within one parent. The direction pair has its own widget so
  // that choosing a direction never clears the chosen kind.
  auto* directions = new QWidget(this);
  auto* directionLayout = new QHBoxLayout(directions);
  directionLayout->setContentsMargins(0, 0, 0, 0);
  m_pForward = FindRadio(directions, kIdForward, "Forward");
  m_pBackward = FindRadio(directions, kIdBackward, "Backward");
  directionLayout->addWidget(m_pForward);
  directionLayout->addWidget(m_pBackward);
  directionLayout->addStretch();
  // 0 is forward and 1 backward. clicked, unlike toggled, is not emitted by setChecked(), so
  // showing the initial direction does not write the member.
  connect(m_pForward, &QRadioButton::clicked, this, [this] { m_nDirection = 0; });
  connect(m_pBackward, &QRadioButton::clicked, this, [this] { m_nDirection = 1; });

  m_pFindNext = FindButton(this, kIdFindNext, "Find Next");
  m_pFindNext->setDefault(true);
  m_pClose = FindButton(this, kIdClose, "Close");
  connect(m_pFindNext, &QPushButton::clicked, this, [this] { OnFindNext(); });
  // Hiding keeps the dialog object, so its text, kind and direction are still there at the next
  // show.
  connect(m_pClose, &QPushButton::clicked, this, &QDialog::hide);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_pFindNext);
  buttons->addWidget(m_pClose);
  buttons->addStretch();
  auto* left = new QVBoxLayout;
  auto* findRow = new QHBoxLayout;
  findRow->addWidget(label);
  findRow->addWidget(m_pEdit, 1);
  left->addLayout(findRow);
  left->addWidget(directions);
  left->addWidget(options);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  // The kind of a new dialog is "Instruction", its direction "Forward".
  m_pKinds[m_nSearchKind]->setChecked(true);
  (m_nDirection == 0 ? m_pForward : m_pBackward)->setChecked(true);
}

CVRKFindDialog::~CVRKFindDialog() = default;

bool CVRKFindDialog::event(QEvent* event) {
  // The message gives the column first, then the line. Both are stored as the place to search
  // from, and the sender is answered with 1.
  if (StartPositionMessage(event, [this](int column, int line) {
        m_nLineNo = line;
        m_nColNo = column;
        return 1;
      }))
    return true;
  return QDialog::event(event);
}

// The control id is ignored in these methods because the dialog has a single edit.
QString CVRKFindDialog::EditText(int) const { return m_pEdit->text(); }
void CVRKFindDialog::SetEditText(int, const QString& text) { m_pEdit->setText(text); }
void CVRKFindDialog::FocusEdit(int) { m_pEdit->setFocus(Qt::OtherFocusReason); }
void CVRKFindDialog::TakeFocus() {
  // setFocus() takes effect only in an active window, so the window is activated as well to bring
  // the keyboard to the edit.
  activateWindow();
  m_pEdit->setFocus(Qt::OtherFocusReason);
}

// ---- Replace ----

CVRKReplaceDialog::CVRKReplaceDialog(QObject* owner, CVRKDeviceContainer* deviceMap, QWidget* parent)
    : QDialog(parent), ReplaceForm(this, owner, deviceMap) {
  setObjectName(FindDlgId(kTemplateId));
  setWindowTitle(QStringLiteral("Replace"));
  setModal(false);

  auto* findLabel = new QLabel(QStringLiteral("Find String"), this);
  m_pFindEdit = FindLineEdit(this, kv::find::kReplaceFindEdit);
  findLabel->setBuddy(m_pFindEdit);
  auto* withLabel = new QLabel(QStringLiteral("Replace with"), this);
  m_pWithEdit = FindLineEdit(this, kv::find::kReplaceWithEdit);
  withLabel->setBuddy(m_pWithEdit);
  // textEdited reports only the user's typing. Text set through SetEditText() does not run
  // OnTextChanged().
  connect(m_pFindEdit, &QLineEdit::textEdited, this, [this] { OnTextChanged(); });
  connect(m_pWithEdit, &QLineEdit::textEdited, this, [this] { OnTextChanged(); });

  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  options->setObjectName(FindDlgId(kIdOptions));
  // The numbering differs from that of the Find dialog: 2 is "Comment" here but "Word Device"
  // there, so m_nSearchKind values cannot be passed from one dialog to the other.
  const char* const kinds[4] = {"Bit Device", "Word Device", "Comment", "Constant"};
  auto* optionLayout = new QGridLayout(options);
  for (int k = 0; k < 4; ++k) {
    m_pKinds[k] = FindRadio(options, kKindIds[k], kinds[k]);
    optionLayout->addWidget(m_pKinds[k], k / 2, k % 2);
    connect(m_pKinds[k], &QRadioButton::toggled, this, [this, k](bool checked) {
      if (checked) m_nSearchKind = k;
    });
  }

  m_pFindNext = FindButton(this, kIdFindNext, "Find Next");
  m_pReplace = FindButton(this, kIdReplace, "Replace");
  // Replace is the default button even while disabled; Enter then does nothing instead of falling
  // through to another button.
  m_pReplace->setDefault(true);
  m_pChangeAll = FindButton(this, kIdChangeAll, "Change All");
  m_pClose = FindButton(this, kIdClose, "Close");
  connect(m_pFindNext, &QPushButton::clicked, this, [this] { OnFindNext(); });
  connect(m_pReplace, &QPushButton::clicked, this, [this] { OnReplace(); });
  connect(m_pChangeAll, &QPushButton::clicked, this, [this] { OnChangeAll(); });
  connect(m_pClose, &QPushButton::clicked, this, [this] {
    // The owner's kind is found by casts, the general QWidget last, since an editor that is itself
    // a widget would otherwise get a plain update() instead of Redraw(). With a null owner all
    // casts fail and the dialog is only hidden.
    hide();
    // The editor that searched shows its rows without the dialog.
    if (auto* ladder = dynamic_cast<CDiagramEditor*>(GetOwner())) {
      ladder->Redraw();
    } else if (auto* list = dynamic_cast<CVRKNmemonicEditor*>(GetOwner())) {
      list->Redraw();
    } else if (auto* window = qobject_cast<QWidget*>(GetOwner())) {
      window->update();
    }
  });

  auto* edits = new QGridLayout;
  edits->addWidget(findLabel, 0, 0);
  edits->addWidget(m_pFindEdit, 0, 1);
  edits->addWidget(withLabel, 1, 0);
  edits->addWidget(m_pWithEdit, 1, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(edits);
  left->addWidget(options);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_pFindNext);
  buttons->addWidget(m_pReplace);
  buttons->addWidget(m_pChangeAll);
  buttons->addWidget(m_pClose);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  m_pKinds[0]->setChecked(true);
  m_nSearchKind = 0;
  // Replace and Change All start disabled, while Find Next can be used at once.
  EnableReplaceButtons(false);
}

CVRKReplaceDialog::~CVRKReplaceDialog() = default;

bool CVRKReplaceDialog::event(QEvent* event) {
  // Here OnStartPosition handles the position, and its result is the sender's answer.
  if (StartPositionMessage(event,
                           [this](int column, int line) { return OnStartPosition(column, line); }))

    return true;
  return QDialog::event(event);
}

QString CVRKReplaceDialog::EditText(int id) const {
  // Any id other than kReplaceWithEdit selects the find edit, here and in the two methods below.
  return (id == kv::find::kReplaceWithEdit ? m_pWithEdit : m_pFindEdit)->text();
}
void CVRKReplaceDialog::SetEditText(int id, const QString& text) {
  (id == kv::find::kReplaceWithEdit ? m_pWithEdit : m_pFindEdit)->setText(text);
}
void CVRKReplaceDialog::FocusEdit(int id) {
  (id == kv::find::kReplaceWithEdit ? m_pWithEdit : m_pFindEdit)->setFocus(Qt::OtherFocusReason);
}
void CVRKReplaceDialog::EnableReplaceButtons(bool on) {
  m_pReplace->setEnabled(on);
  m_pChangeAll->setEnabled(on);
}

// ---- Find step ----

CVRKFindStepDialog::CVRKFindStepDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(FindDlgId(kTemplateId));
  setWindowTitle(QStringLiteral("Find Step"));
  auto* label = new QLabel(QStringLiteral("Step No. :"), this);
  m_pStep = FindLineEdit(this, kIdStep);
  m_pStep->setMinimumWidth(100);
  m_pStep->setText(QString::number(m_nStep));
  label->setBuddy(m_pStep);
  kv::OkCancelButtons made;
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, &made, {.okText = QStringLiteral("Find")});
  // Enter does not press Cancel, even when that button has the focus.
  made.cancel->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(m_pStep, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);
}

CVRKFindStepDialog::~CVRKFindStepDialog() = default;

int CVRKFindStepDialog::DoModal() {
  // The text is reset from m_nStep, so input left from a cancelled run disappears. Selecting it
  // lets typing replace the old number.
  m_pStep->setText(QString::number(m_nStep));
  m_pStep->selectAll();
  return exec();
}

void CVRKFindStepDialog::accept() {
  bool ok = false;
  // Surrounding blanks are allowed: " 12 " gives 12. An empty text, "12a" or a number too large
  // for int clears ok, while negative numbers pass.
  const int step = m_pStep->text().trimmed().toInt(&ok);
  if (!ok) {
    const CVRKMessageStr messages;
    messages.VRKMessageBox(QStringLiteral("Please enter an integer."), VRKMessageMessages::kCaption, this);
    m_pStep->setFocus(Qt::OtherFocusReason);
    m_pStep->selectAll();
    // Returning without done() keeps the dialog open, with the rejected text selected for
    // retyping.
    return;
  }
  // The member changes only after a successful conversion, so cancelling leaves the previous step
  // in place.
  m_nStep = step;
  // Ending with kIdOk makes that value the result of exec(), and so of DoModal().
  done(kIdOk);
}
