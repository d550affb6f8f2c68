/*
 * Collects what a new project needs: the controller, the programming language and the descriptive
 * texts. CVRKNewProjectChoice reads the controller list and turns the chosen names back into
 * codes, without widgets of its own; CVRKProjectInfoDlg puts the boxes and edits around it.
 * DoModal fills the controls through OnInitDialog before it runs the dialog. OnOK checks the
 * texts, copies them into the dialog's fields, has the choice confirmed and only then accepts. The
 * caller takes the results from those fields, so they are meant to be read after kOk.
 */
#include "file_manager/dialogs/VRKProjectInfoDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/dialogs/DialogSupport.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "platform/gui/code_page_limit.h"
#include "platform/gui/dialog_buttons.h"

namespace {

// One clock is shared by the whole program, created on the first call. While it is empty,
// ProposedDate uses the system date.
std::function<QDate()>& clockFunction() {
  static std::function<QDate()> clock;
  return clock;
}

// The name must match exactly, case included. Entries not marked valid are passed over, and the
// first match wins. The pointer belongs to the list and lasts no longer than its entry there.
const CVRKPLCSeries* validSeries(const CVRKPLCSeriesType& list, const QString& name) {
  for (const auto& series : list.GetSeriesList()) {
    if (series->valid && series->name == name) return series.get();
  }
  return nullptr;
}

// The series code is compared too, so a type of the same name in another series is not taken. The
// result is not const because Confirm writes the path into the entry.
CVRKPLCType* validType(const CVRKPLCSeriesType& list, int seriesCode, const QString& name) {
  for (const auto& type : list.GetTypeList()) {
    if (type->valid && type->seriesCode == seriesCode && type->name == name) return type.get();
  }
  return nullptr;
}

QComboBox* makeComboBox(const char* id, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(id));
  box->setEditable(false);
  return box;
}

QLineEdit* makeEdit(const char* id, int maxLength, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(id));
  edit->setMaxLength(maxLength);
  return edit;
}

// A text of the project property: as many characters as the dialog takes,
// and no more bytes than the project file's field keeps.
QLineEdit* makePropertyEdit(const char* id, int maxLength, int fieldBytes, QWidget* parent) {
  QLineEdit* edit = makeEdit(id, maxLength, parent);
  kv::LimitToCodePageBytes(edit, fieldBytes);
  // A character takes at least one byte, so more characters than fieldBytes could never fit. With
  // maxLength 20 and a field of 16 bytes the edit takes 16 characters; with a field of 32 bytes it
  // takes 20.
  edit->setMaxLength(std::min(maxLength, fieldBytes));
  return edit;
}

}  // namespace

// ---- CVRKNewProjectChoice ----

int CVRKNewProjectChoice::LoadList() { return plcList.LoadSeriesTypeList(CVRKPLCSeriesType::DefaultListPath()); }

QStringList CVRKNewProjectChoice::SeriesNames() const {
  QStringList names;
  for (const auto& series : plcList.GetSeriesList()) {
    if (series->valid) names.push_back(series->name);
  }
  dialogs::sortLikeComboBox(names);
  return names;
}

QStringList CVRKNewProjectChoice::TypeNames(const QString& name) const {
  QStringList names;
  const CVRKPLCSeries* series = validSeries(plcList, name);
  // An unknown or invalid series gives an empty list, not an error.
  if (series == nullptr) return names;
  for (const auto& type : plcList.GetTypeList()) {
    if (type->valid && type->seriesCode == series->code) names.push_back(type->name);
  }
  dialogs::sortLikeComboBox(names);
  return names;
}

// Looks the names up again because the combo boxes of this dialog hold texts without codes. The
// type is searched only within the series found.
int CVRKNewProjectChoice::Confirm(const QString& seriesText, const QString& typeText) {
  const CVRKPLCSeries* series = validSeries(plcList, seriesText);
  CVRKPLCType* type = series != nullptr ? validType(plcList, series->code, typeText) : nullptr;
  // A missing series and a missing type both end here with the same message. The members set below
  // then keep their earlier values.
  if (type == nullptr) {
    CVRKMessageStr().VRKMessageBox(VRKFileManagerMessages::kNoControllerPath, VRKMessageMessages::kCaption,
                                   nullptr, kv::Buttons::Ok);
    return 0;
  }
  // Both codes are written as two lower-case hex digits: series 138 and type 65 give
  // "8a41\deviceinfo.xml". The path is stored in the list entry as well as in this object.
  type->deviceInfoPath = QString::asprintf("%02x%02x\\deviceinfo.xml", static_cast<unsigned>(series->code),
                                           static_cast<unsigned>(type->typeCode));
  seriesName = series->name;
  typeName = type->name;
  seriesCode = series->code;
  typeCode = type->typeCode;
  deviceInfoPath = type->deviceInfoPath;
  return 1;
}

QString CVRKNewProjectChoice::ProposedDate() {
  const std::function<QDate()>& clock = clockFunction();
  const QDate today = clock ? clock() : QDate::currentDate();
  // Month and day are padded with zeros, so the 5th of March ends in "/03/05" and the text is 10
  // characters long.
  return QString::asprintf("%04d/%02d/%02d", today.year(), today.month(), today.day());
}

std::function<QDate()> CVRKNewProjectChoice::SetClock(std::function<QDate()> clock) {
  // The earlier clock is handed back so that the caller can restore it later. Passing an empty
  // function returns to the system date.
  std::function<QDate()> previous = std::move(clockFunction());
  clockFunction() = std::move(clock);
  return previous;
}

// ---- CVRKProjectInfoDlg ----

CVRKProjectInfoDlg::CVRKProjectInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog10002"));
  setWindowTitle(QStringLiteral("Project Information"));
  setFont(dialogs::dialogFont());
  setModal(true);

  auto* plcGroup = new QGroupBox(QStringLiteral(" PLC type "), this);
  plcGroup->setObjectName(QStringLiteral("16000"));
  seriesBox_ = makeComboBox("10002", plcGroup);
  typeBox_ = makeComboBox("10003", plcGroup);
  auto* plcLayout = new QFormLayout(plcGroup);
  plcLayout->addRow(new QLabel(QStringLiteral("PLC series"), plcGroup), seriesBox_);
  plcLayout->addRow(new QLabel(QStringLiteral("PLC type"), plcGroup), typeBox_);

  auto* languageGroup = new QGroupBox(QStringLiteral(" Programming Language "), this);
  languageGroup->setObjectName(QStringLiteral("16001"));
  ladder_ = new QRadioButton(QStringLiteral("Ladder"), languageGroup);
  ladder_->setObjectName(QStringLiteral("10004"));
  mnemonic_ = new QRadioButton(QStringLiteral("Mnemonic"), languageGroup);
  mnemonic_->setObjectName(QStringLiteral("10005"));
  auto* languageButtons = new QButtonGroup(this);
  // The button ids are the same numbers that language takes: 0 for Ladder, 1 for Mnemonic.
  languageButtons->addButton(ladder_, 0);
  languageButtons->addButton(mnemonic_, 1);
  auto* languageLayout = new QHBoxLayout(languageGroup);
  languageLayout->addWidget(ladder_);
  languageLayout->addWidget(mnemonic_);

  dateEdit_ = makePropertyEdit("10006", 20, CVRKProjectProperty::kWrittenDateBytes, this);
  titleEdit_ = makePropertyEdit("10007", 20, CVRKProjectProperty::kTitleBytes, this);
  companyEdit_ = makePropertyEdit("10008", 30, CVRKProjectProperty::kCompanyBytes, this);
  writerEdit_ = makePropertyEdit("10009", 20, CVRKProjectProperty::kWriterBytes, this);
  commentEdit_ = makePropertyEdit("10010", 40, CVRKProjectProperty::kCommentBytes, this);
  auto* texts = new QFormLayout;
  texts->addRow(QStringLiteral("Written Date : "), dateEdit_);
  texts->addRow(QStringLiteral("Title"), titleEdit_);
  texts->addRow(QStringLiteral("Company"), companyEdit_);
  texts->addRow(QStringLiteral("Writer"), writerEdit_);
  texts->addRow(QStringLiteral("Comment"), commentEdit_);

  kv::OkCancelButtons okCancel;
  QDialogButtonBox* buttons = kv::MakeOkCancelBox(this, &okCancel, {.okAccepts = false});
  // MakeOkCancelBox has to run first, as it supplies the button connected here. OnOK alone calls
  // accept, after its checks.
  connect(okCancel.ok, &QPushButton::clicked, this, &CVRKProjectInfoDlg::OnOK);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plcGroup);
  layout->addWidget(languageGroup);
  layout->addLayout(texts);
  layout->addWidget(buttons);

  connect(seriesBox_, &QComboBox::currentIndexChanged, this, [this](int) { FillTypes(); });
  // A switch toggles both buttons, one off and one on; only the one going on may set language.
  connect(ladder_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) language = 0;
  });
  connect(mnemonic_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) language = 1;
  });
}

CVRKProjectInfoDlg::~CVRKProjectInfoDlg() = default;

int CVRKProjectInfoDlg::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? kOk : kCancel;
}

void CVRKProjectInfoDlg::OnInitDialog() {
  {
    // Without the blocker, clearing and filling the box would already run FillTypes through
    // currentIndexChanged. It is called once below instead, with the first series selected.
    const QSignalBlocker block(seriesBox_);
    seriesBox_->clear();
    if (choice.LoadList()) seriesBox_->addItems(choice.SeriesNames());
    seriesBox_->setCurrentIndex(seriesBox_->count() > 0 ? 0 : -1);
  }
  FillTypes();
  // A date already present is kept, so running the same dialog object again shows the text of the
  // last run; only an empty one is replaced by the current date.
  if (writtenDate.isEmpty()) writtenDate = CVRKNewProjectChoice::ProposedDate();
  dateEdit_->setText(writtenDate);
  titleEdit_->setText(title);
  companyEdit_->setText(company);
  writerEdit_->setText(writer);
  commentEdit_->setText(comment);
  ladder_->setChecked(true);
  mnemonic_->setChecked(false);
  // Set directly, because setChecked emits no toggled signal when Ladder is already checked.
  language = 0;
}

void CVRKProjectInfoDlg::FillTypes() {
  typeBox_->clear();
  // With no series selected the type box stays empty, and OnOK then does not accept.
  if (seriesBox_->currentIndex() < 0) return;
  typeBox_->addItems(choice.TypeNames(seriesBox_->currentText()));
  typeBox_->setCurrentIndex(typeBox_->count() > 0 ? 0 : -1);
}

void CVRKProjectInfoDlg::OnOK() {
  // A text the project file cannot keep whole is refused where it stands.
  for (const auto& [edit, bytes] : {std::pair{dateEdit_, CVRKProjectProperty::kWrittenDateBytes},
                                    std::pair{titleEdit_, CVRKProjectProperty::kTitleBytes},
                                    std::pair{companyEdit_, CVRKProjectProperty::kCompanyBytes},
                                    std::pair{writerEdit_, CVRKProjectProperty::kWriterBytes},
                                    std::pair{commentEdit_, CVRKProjectProperty::kCommentBytes}}) {
    // An empty refusal means the text fits. The first text that does not fit ends OnOK before a
    // field is changed, with the focus on its edit.
    const QString refusal = kv::RefusalText(edit->text(), bytes);
    if (refusal.isEmpty()) continue;
    CVRKMessageStr().VRKMessageBox(refusal, VRKMessageMessages::kCaption, this);
    edit->setFocus();
    return;
  }
  // The texts are copied before the controller is checked, so they stay in the fields even if the
  // dialog remains open and is cancelled later.
  writtenDate = dateEdit_->text();
  title = titleEdit_->text();
  company = companyEdit_->text();
  writer = writerEdit_->text();
  comment = commentEdit_->text();
  seriesIndex = seriesBox_->currentIndex();
  typeIndex = typeBox_->currentIndex();
  language = mnemonic_->isChecked() ? 1 : 0;
  if (seriesIndex < 0 || typeIndex < 0) return;
  // Confirm has already shown its message when it returns 0; the dialog stays open for another
  // choice.
  if (!choice.Confirm(seriesBox_->currentText(), typeBox_->currentText())) return;
  seriesName = choice.seriesName;
  typeName = choice.typeName;
  seriesCode = choice.seriesCode;
  typeCode = choice.typeCode;
  deviceInfoPath = choice.deviceInfoPath;
  accept();
}

// Copies the fields and not the controls, so a text typed but not yet taken over by OnOK is not
// included.
CVRKNewProjectValues CVRKProjectInfoDlg::Values() const {
  CVRKNewProjectValues values;
  values.seriesCode = seriesCode;
  values.typeCode = typeCode;
  values.seriesName = seriesName;
  values.typeName = typeName;
  values.deviceInfoPath = deviceInfoPath;
  values.writtenDate = writtenDate;
  values.writer = writer;
  values.company = company;
  values.comment = comment;
  values.title = title;
  values.language = language;
  return values;
}
