/*
 * Lets the user pick how the controller is reached and hosts the settings page for that choice. A
 * radio click or the stored kind leads to ChooseKind, which replaces the page and updates the
 * note. OK has the current page store its settings, then stores the kind, and closes. The selected
 * kind and the kind of the open page are kept separately, since closing the page resets only the
 * latter. The ending paths run through closePage, so an Ethernet page's listener does not outlive
 * the dialog's use.
 */
#include "dialogs/user_dialog/core/VRKCOMMKindSetDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/user_dialog/core/VRKCommOptionDialog.h"
#include "dialogs/user_dialog/core/VRKEthernetSetDialog.h"
#include "dialogs/user_dialog/core/VRKUSBSetDialog.h"

using namespace kv::userdlg;

CVRKCOMMKindSetDialog::CVRKCOMMKindSetDialog(int seriesCode, SearchEnvironment environment, QWidget* parent)
    : QDialog(parent), seriesCode_(seriesCode), environment_(std::move(environment)) {
  setObjectName(QStringLiteral("20011"));
  setWindowTitle(QStringLiteral("Communication Options"));
  // With the present constants the dialog is 25 * 2 + 370 = 420 wide and 150 + 290 + 60 = 500
  // high; the 60 leaves room for the buttons below the page.
  const int width = kPageX * 2 + kPageWidth;
  setFixedSize(width, kPageY + kPageHeight + 60);

  auto* type = new QGroupBox(QStringLiteral("Communication Type"), this);
  type->setGeometry(10, 10, width - 20, 120);
  struct Radio {
    const char* id;
    const char* text;
    CommKind kind;
  };
  const Radio radios[] = {{"20019", "Ethernet", CommKind::Ethernet},
                          {"20020", "USB", CommKind::Usb},
                          {"20021", "Serial", CommKind::Serial}};
  auto* group = new QButtonGroup(this);
  int y = 30;
  for (const Radio& r : radios) {
    auto* button = new QRadioButton(QString::fromLatin1(r.text), type);
    button->setObjectName(QString::fromLatin1(r.id));
    button->setGeometry(30, y, 150, 24);
    y += 28;
    group->addButton(button);
    // The enum values 0 to 2 serve as indexes here, so a new kind needs a larger array. None is -1
    // and must not be used as an index.
    radios_[static_cast<int>(r.kind)] = button;
    const CommKind kind = r.kind;
    // clicked fires for user action but not for setChecked, so ChooseKind can check the radio
    // without calling itself again.
    connect(button, &QRadioButton::clicked, this, [this, kind] { ChooseKind(kind); });
  }

  note_ = new QLabel(type);
  note_->setObjectName(QStringLiteral("kindNote"));
  note_->setGeometry(190, 24, width - 20 - 200, 88);
  note_->setWordWrap(true);
  note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* setting = new QGroupBox(QStringLiteral("Setting"), this);
  setting->setObjectName(QStringLiteral("17078"));
  setting->setGeometry(10, kPageY - 22, width - 20, kPageHeight + 32);

  auto* ok = new QPushButton(QStringLiteral("확인"), this);
  ok->setObjectName(QStringLiteral("17084"));
  ok->setGeometry(width - 190, kPageY + kPageHeight + 20, 85, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  auto* cancel = new QPushButton(QStringLiteral("취소"), this);
  cancel->setObjectName(QStringLiteral("17085"));
  cancel->setGeometry(width - 95, kPageY + kPageHeight + 20, 85, 28);
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

  const CommKind stored = storedKind(kv::Profile::application());
  if (stored != CommKind::None) {
    radios_[static_cast<int>(stored)]->setChecked(true);
    ChooseKind(stored);
  }
  // Needed when no kind is stored, because ChooseKind, which otherwise updates the note, has not
  // run then.
  showNote();
}

void CVRKCOMMKindSetDialog::showNote() {
  if (!usesBuiltInController(kind_)) {
    note_->hide();
    return;
  }
  note_->setText(kind_ == CommKind::None
                     ? QStringLiteral("No communication type is set: the controller simulated inside the program is "
                                      "used. Choose a type and OK to use another.")
                     : QStringLiteral("USB reaches the controller simulated inside the program."));
  note_->show();
}

// The page is both a Qt child of the dialog and owned by page_. Deleting it here takes it off the
// child list before the QDialog base deletes the remaining children, so it is not deleted twice.
CVRKCOMMKindSetDialog::~CVRKCOMMKindSetDialog() { closePage(); }

void CVRKCOMMKindSetDialog::ChooseKind(CommKind kind) {
  if (kind == CommKind::None) return;
  kind_ = kind;
  // Keeps the radios in step when the call comes from code instead of a click.
  radios_[static_cast<int>(kind)]->setChecked(true);
  openPage(kind);
  showNote();
}

void CVRKCOMMKindSetDialog::closePage() {
  // The Ethernet page stops and deletes its listener as it goes.
  page_.reset();
  pageKind_ = CommKind::None;
}

void CVRKCOMMKindSetDialog::openPage(CommKind kind) {
  // The old page goes before the new one is made. Choosing Ethernet again would otherwise start a
  // second listener on the same port while the first still runs.
  closePage();
  switch (kind) {
    case CommKind::Serial: {
      auto page = std::make_unique<CVRKCommOptionDialog>(this);
      page->Open();
      page_ = std::move(page);
      break;
    }
    case CommKind::Usb: page_ = std::make_unique<CVRKUSBSetDialog>(this); break;
    case CommKind::Ethernet: {
      auto page = std::make_unique<CVRKEthernetSetDialog>(environment_, this);
      page->Open();
      // Has to follow Open, which fills the port and the check box from the profile; the series
      // then overrides them.
      page->PlaceForSeries(seriesCode_);
      page_ = std::move(page);
      break;
    }
    // Leaves without a page, with pageKind_ already reset by closePage.
    case CommKind::None: return;
  }
  pageKind_ = kind;
  page_->setGeometry(kPageX, kPageY, kPageWidth, kPageHeight);
  // A child added to a window that is already visible stays hidden until it is shown explicitly.
  page_->show();
}

void CVRKCOMMKindSetDialog::OnOK() {
  // Nothing is written without a chosen kind, and the dialog stays open.
  if (kind_ == CommKind::None || !page_) return;
  // The casts rely on pageKind_ naming the type that page_ holds; openPage sets both together and
  // closePage resets both.
  switch (pageKind_) {
    case CommKind::Serial: static_cast<CVRKCommOptionDialog*>(page_.get())->OnOK(); break;
    case CommKind::Ethernet: static_cast<CVRKEthernetSetDialog*>(page_.get())->OnOK(); break;
    case CommKind::Usb:
    case CommKind::None: break;
  }
  // The page's settings are stored first and accept comes last, because accept reaches done, which
  // destroys the page.
  kv::Profile::application().writeString(kSetupSection, QStringLiteral("COMM_KIND"), kindText(pageKind_));
  accept();
}

// accept and reject both arrive here, so Cancel ends the page and its listener too, even if the
// dialog object itself lives on.
void CVRKCOMMKindSetDialog::done(int result) {
  closePage();
  QDialog::done(result);
}
