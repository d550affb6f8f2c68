/*
 * Keeps an editable list of bit or word break points as rows that pair a record with its display
 * texts, and matches it with the project's list and with the list read from the controller. Rows
 * and project hold pointers to the same records, so a record may be in either list or in both.
 * Removal, replacement and storing therefore detach records from the lists first and then hand
 * them to release(), which deletes those that neither list still holds. New rows reach the project
 * through storeToProject() or close().
 */
#include "dialogs/debug/core/BreakList.h"

#include <algorithm>
#include <unordered_set>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"

namespace kv::debug {

namespace {

// The request codes of the list reads, which their answers carry.
constexpr int kReadBitBreaks = 82;
constexpr int kReadWordBreaks = 83;

QString nameOf(const CVRKDeviceEntity* device) { return device != nullptr ? device->GetName() : QString(); }

}  // namespace

BreakList::BreakList(BreakKind kind, CVRKDeviceContainer* devices, CObArray* projectList)
    : kind_(kind), devices_(devices), project_(projectList) {
  if (project_ == nullptr) return;
  for (CObject* object : *project_) {
    auto* record = dynamic_cast<CVRKBreakPointInfo*>(object);
    // An object listed twice in the project gets one row, so storing later also reduces it to one
    // project entry.
    if (record == nullptr || indexOf(record) >= 0) continue;
    Row row;
    row.record = record;
    row.texts = kind_ == BreakKind::Bit ? bitTexts(record->GetDeviceEntity(), record->GetOptionValue())
                                        : readWordTexts(record->GetDeviceEntity(), record->GetOptionValue());
    rows_.push_back(std::move(row));
  }
}

BreakList::~BreakList() {
  // Records registered since the list was last stored belong to the rows only.
  std::vector<CObject*> leaving;
  for (const Row& row : rows_) leaving.push_back(row.record);
  // Emptied before release(), which would otherwise find each record still in a row and delete
  // none.
  rows_.clear();
  release(leaving);
}

CVRKBreakPointInfo* BreakList::record(int index) const {
  if (index < 0 || index >= rowCount()) return nullptr;
  return rows_[static_cast<std::size_t>(index)].record;
}

QStringList BreakList::texts(int index) const {
  if (index < 0 || index >= rowCount()) return {};
  return rows_[static_cast<std::size_t>(index)].texts;
}

// Compares record pointers, not devices: two records for the same device count as different. Gives
// -1 when there is no match.
int BreakList::indexOf(const CVRKBreakPointInfo* record) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].record == record) return static_cast<int>(i);
  }
  return -1;
}

QStringList BreakList::bitTexts(const CVRKDeviceEntity* device, quint32 condition) {
  return {nameOf(device), condition != 0 ? QStringLiteral("On") : QStringLiteral("Off")};
}

// Padded form for values entered here: 255 gives "00255" and "00FFh".
QStringList BreakList::registeredWordTexts(const CVRKDeviceEntity* device, quint32 value) {
  return {nameOf(device), QString::asprintf("%05d", static_cast<int>(value)), QString::asprintf("%04Xh", value)};
}

// Form for values from the project or the controller: 255 gives "255" and "00FF".
QStringList BreakList::readWordTexts(const CVRKDeviceEntity* device, quint32 value) {
  return {nameOf(device), QString::asprintf("%d", static_cast<int>(value)), QString::asprintf("%04X", value)};
}

CVRKBreakPointInfo* BreakList::makeRecord(CVRKDeviceEntity* device, quint32 value) const {
  auto* record = new CVRKBreakPointInfo(devices_);
  setRecord(record, device, value);
  return record;
}

void BreakList::setRecord(CVRKBreakPointInfo* record, CVRKDeviceEntity* device, quint32 value) const {
  if (kind_ == BreakKind::Bit) {
    record->SetBitBreak(device, static_cast<int>(value));
  } else {
    record->SetWordBreak(device, value);
  }
}

// Adds rows until the list is full; the project is untouched until the list is stored. A device
// that already has a row gets another one.
BreakList::Registered BreakList::registerDevices(const std::vector<CVRKDeviceEntity*>& devices, quint32 value) {
  Registered result;
  for (CVRKDeviceEntity* device : devices) {
    if (isFull()) {
      // The device that met the full list counts as dropped too: with 5 devices and room for 3,
      // added is 3 and dropped is 2.
      result.dropped = static_cast<int>(devices.size()) - result.added;
      break;
    }
    Row row;
    row.record = makeRecord(device, value);
    row.texts = kind_ == BreakKind::Bit ? bitTexts(device, value) : registeredWordTexts(device, value);
    rows_.push_back(std::move(row));
    ++result.added;
  }
  return result;
}

// Returns 1 only when something changed. The record is altered in place, so a project list that
// shares it has the new value at once, without storing.
int BreakList::edit(int index, CVRKDeviceEntity* device, quint32 value) {
  CVRKBreakPointInfo* r = record(index);
  if (r == nullptr) return 0;
  if (r->GetDeviceEntity() == device && r->GetOptionValue() == value) return 0;
  setRecord(r, device, value);
  rows_[static_cast<std::size_t>(index)].texts =
      kind_ == BreakKind::Bit ? bitTexts(device, value) : registeredWordTexts(device, value);
  return 1;
}

void BreakList::removeAt(int index) {
  CVRKBreakPointInfo* r = record(index);
  if (r == nullptr) return;
  rows_.erase(rows_.begin() + index);
  if (project_ != nullptr) {
    // Searches again after each removal, so repeated entries of the record all go before it is
    // deleted.
    for (int at = project_->Find(r); at >= 0; at = project_->Find(r)) project_->RemoveAt(at);
  }
  release({r});
}

void BreakList::removeAll() {
  std::vector<CObject*> leaving;
  for (const Row& row : rows_) leaving.push_back(row.record);
  rows_.clear();
  if (project_ != nullptr) {
    // Shared records now appear twice in leaving; release() deletes each once.
    leaving.insert(leaving.end(), project_->begin(), project_->end());
    project_->RemoveAll();
  }
  release(leaving);
}

// Parses every answer before touching either list, so any result other than Replaced leaves rows
// and project as they were. A valid answer without entries still replaces, leaving both empty.
BreakList::ReadResult BreakList::replaceFromReply(const CVRKMakeCommEx* chain) {
  if (chain == nullptr || chain->IsSendedPackitOK() == 0) return ReadResult::TransferFailed;
  const CVRKCommData* item = chain->GetCommData(0);
  if (item == nullptr || item->GetRecvDataArray().isEmpty()) return ReadResult::NotRead;
  const int code = kind_ == BreakKind::Bit ? kReadBitBreaks : kReadWordBreaks;

  struct Entry {
    int code;
    int address;
    quint32 value;
  };
  std::vector<Entry> entries;
  for (const QString& answer : item->GetRecvDataArray()) {
    CVRKCommAnal anal;
    if (anal.Anal(answer) < 1 || anal.GetAnalCode() != code) return ReadResult::NotRead;
    if (kind_ == BreakKind::Bit) {
      for (int i = 0; i < anal.GetBreakBitDeviceCount(); ++i) {
        Entry e{};
        int condition = 0;
        if (anal.GetBreakBitDeviceInfo(i, e.code, e.address, condition) == 0) continue;
        e.value = condition != 0 ? 1 : 0;
        entries.push_back(e);
      }
    } else {
      for (int i = 0; i < anal.GetBreakWordDeviceCount(); ++i) {
        Entry e{};
        if (anal.GetBreakWordDeviceInfo(i, e.code, e.address, e.value) == 0) continue;
        entries.push_back(e);
      }
    }
  }

  // The controller's list replaces both the rows and the project's list.
  std::vector<Row> fresh;
  for (const Entry& e : entries) {
    CVRKDeviceEntity* device = devices_ != nullptr ? devices_->GetDeviceEntity(e.code, e.address) : nullptr;
    // Entries whose device the container does not supply are left out of the new list.
    if (device == nullptr) continue;
    Row row;
    row.record = makeRecord(device, e.value);
    row.texts = kind_ == BreakKind::Bit ? bitTexts(device, e.value) : readWordTexts(device, e.value);
    fresh.push_back(std::move(row));
  }
  std::vector<CObject*> leaving;
  for (const Row& row : rows_) leaving.push_back(row.record);
  rows_ = std::move(fresh);
  if (project_ != nullptr) {
    leaving.insert(leaving.end(), project_->begin(), project_->end());
    // The project stays empty here; the fresh records belong to the rows until they are stored.
    project_->RemoveAll();
  }
  release(leaving);
  return ReadResult::Replaced;
}

void BreakList::storeToProject() {
  if (project_ == nullptr) return;
  // Copied before the clearing, and released only after the refill, so records that still have a
  // row survive and the rest are deleted.
  const std::vector<CObject*> old(project_->begin(), project_->end());
  project_->RemoveAll();
  for (const Row& row : rows_) project_->Add(row.record);
  release(old);
}

void BreakList::close() {
  storeToProject();
  // The project now holds the records, so the destructor has nothing left to release. Without a
  // project the rows stay and the destructor deletes their records.
  if (project_ != nullptr) rows_.clear();
}

bool BreakList::inProject(const CObject* object) const { return project_ != nullptr && project_->Find(object) >= 0; }

void BreakList::release(const std::vector<CObject*>& leaving) {
  std::unordered_set<CObject*> deleted;
  for (CObject* object : leaving) {
    // Tested by address before any other use, since a repeated pointer may already have been
    // deleted in this loop.
    if (object == nullptr || deleted.count(object) != 0) continue;
    const bool inRows = std::any_of(rows_.begin(), rows_.end(), [object](const Row& row) {
      return row.record == object;
    });
    if (inRows || inProject(object)) continue;
    deleted.insert(object);
    delete object;
  }
}

}  // namespace kv::debug
