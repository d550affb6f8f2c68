/*
 * Lets the user pick another controller series and type for a project, and decides whether the
 * pick is taken. DoModal first fills the boxes through OnInitDialog, then runs the dialog.
 * Changing the series refills the type box, since the types listed depend on it. OK goes to OnOK,
 * which hands both selected entries to choice.Confirm and accepts, rejects or stays open by its
 * outcome. The caller reads the new codes and names from choice after kOk.
 */
#include "file_manager/dialogs/VRKChangePLCType.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/DialogSupport.h"
#include "platform/gui/dialog_buttons.h"

namespace {

constexpr int kSeriesA = 138;
constexpr int kSeriesS = 130;

// Names that differ only in case keep the order of the controller list, as the sort is stable.
void sortEntries(std::vector<CVRKChangePLCTypeChoice::Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return dialogs::comboLess(a.name, b.name); });
}

}  // namespace

// ---- CVRKChangePLCTypeChoice ----

int CVRKChangePLCTypeChoice::LoadList() {
  return plcList.LoadSeriesTypeList(CVRKPLCSeriesType::DefaultListPath());
}

std::vector<CVRKChangePLCTypeChoice::Entry> CVRKChangePLCTypeChoice::SeriesEntries() const {
  std::vector<Entry> entries;
  for (const auto& series : plcList.GetSeriesList()) {
    if (series->valid) entries.push_back({series->name, series->code});
  }
  sortEntries(entries);
  return entries;
}

std::vector<CVRKChangePLCTypeChoice::Entry> CVRKChangePLCTypeChoice::TypeEntries(int seriesCode) const {
  std::vector<Entry> entries;
  for (const auto& type : plcList.GetTypeList()) {
    if (type->valid && type->seriesCode == seriesCode) entries.push_back({type->name, type->typeCode});
  }
  sortEntries(entries);
  return entries;
}

// A code match beats a name match: with entries (X, 138) and (Y, 130), name X and code 130 give
// index 1. The name decides only when no entry has the code.
int CVRKChangePLCTypeChoice::SelectSeries(const std::vector<Entry>& entries, const QString& name, int code) {
  int selected = SelectType(entries, name);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].code == code) return static_cast<int>(i);
  }
  return selected;
}

int CVRKChangePLCTypeChoice::SelectType(const std::vector<Entry>& entries, const QString& name) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

CVRKChangePLCTypeChoice::Outcome CVRKChangePLCTypeChoice::Confirm(const Entry& series, const Entry& type) {
  // The codes are set before the checks, so they hold the last attempt even after a refusal; the
  // names change only once the question is about to be asked. Rely on them only after Ok.
  newSeries = series.code;
  newType = type.code;
  if (newSeries == currentSeries && newType == currentType) return Outcome::Cancel;
  if (currentSeries == kSeriesA && newSeries == kSeriesS) {
    dialogs::showText(QStringLiteral("It is not possible to change from A Series to S Series"), kv::Buttons::Ok);
    return Outcome::Cancel;
  }
  newSeriesName = series.name;
  newTypeName = type.name;
  switch (dialogs::showText(QStringLiteral("Do you want to change a PLC type?"), kv::Buttons::YesNoCancel,
                            kv::Icon::Question)) {
    case kv::Answer::Yes: return Outcome::Ok;
    case kv::Answer::No: return Outcome::Cancel;
    default: return Outcome::Stay;
  }
}

// ---- CVRKChangePLCType ----

CVRKChangePLCType::CVRKChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode, QWidget* parent)
    : QDialog(parent), projectInfo(info) {
  choice.currentSeries = seriesCode;
  choice.currentType = typeCode;

  setObjectName(QStringLiteral("dialog16002"));
  setWindowTitle(QStringLiteral("Change PLC type"));
  setFont(dialogs::dialogFont());
  setModal(true);

  seriesBox_ = new QComboBox(this);
  seriesBox_->setObjectName(QStringLiteral("16002"));
  typeBox_ = new QComboBox(this);
  typeBox_->setObjectName(QStringLiteral("16003"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("PLC series"), seriesBox_);
  form->addRow(QStringLiteral("PLC type"), typeBox_);

  kv::OkCancelButtons buttons;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(kv::MakeOkCancelBox(
      this, &buttons,
      {.okText = QStringLiteral("확인"), .cancelText = QStringLiteral("취소"), .okAccepts = false}));
  connect(buttons.ok, &QPushButton::clicked, this, &CVRKChangePLCType::OnOK);

  connect(seriesBox_, &QComboBox::currentIndexChanged, this, [this](int) {
    FillTypes();
    // Adding entries to an empty combo box makes Qt select the first one, so the index is reset to
    // -1: after a change of series the user must pick a type before OK has an effect.
    typeBox_->setCurrentIndex(-1);
  });
}

CVRKChangePLCType::~CVRKChangePLCType() = default;

int CVRKChangePLCType::DoModal() {
  OnInitDialog();
  // exec gives 0 for a rejected dialog, but callers of DoModal get kCancel, which is 2.
  return exec() == QDialog::Accepted ? kOk : kCancel;
}

void CVRKChangePLCType::OnInitDialog() {
  const QString seriesName = projectInfo != nullptr ? projectInfo->property->seriesName : QString();
  const QString typeName = projectInfo != nullptr ? projectInfo->property->typeName : QString();
  {
    // Filling the box would otherwise emit currentIndexChanged and refill the types along the way;
    // FillTypes is called once below, when the final series is selected.
    const QSignalBlocker block(seriesBox_);
    seriesBox_->clear();
    std::vector<CVRKChangePLCTypeChoice::Entry> series;
    // If the list cannot be read, the series box stays empty with nothing selected, and OnOK then
    // returns at once.
    if (choice.LoadList()) series = choice.SeriesEntries();
    for (const auto& entry : series) seriesBox_->addItem(entry.name, entry.code);
    seriesBox_->setCurrentIndex(CVRKChangePLCTypeChoice::SelectSeries(series, seriesName, choice.currentSeries));
  }
  FillTypes();
  // Reading the entries back from the box makes the index found below the box's own index.
  std::vector<CVRKChangePLCTypeChoice::Entry> types;
  for (int i = 0; i < typeBox_->count(); ++i)
    types.push_back({typeBox_->itemText(i), typeBox_->itemData(i).toInt()});
  typeBox_->setCurrentIndex(CVRKChangePLCTypeChoice::SelectType(types, typeName));
}

void CVRKChangePLCType::FillTypes() {
  typeBox_->clear();
  if (seriesBox_->currentIndex() < 0) return;
  for (const auto& entry : choice.TypeEntries(seriesBox_->currentData().toInt())) {
    typeBox_->addItem(entry.name, entry.code);
  }
}

CVRKChangePLCTypeChoice::Entry CVRKChangePLCType::entryAt(const QComboBox* box) {
  return {box->currentText(), box->currentData().toInt()};
}

void CVRKChangePLCType::OnOK() {
  if (seriesBox_->currentIndex() < 0 || typeBox_->currentIndex() < 0) return;
  switch (choice.Confirm(entryAt(seriesBox_), entryAt(typeBox_))) {
    case CVRKChangePLCTypeChoice::Outcome::Ok: accept(); break;
    case CVRKChangePLCTypeChoice::Outcome::Cancel: reject(); break;
    case CVRKChangePLCTypeChoice::Outcome::Stay: break;
  }
}
