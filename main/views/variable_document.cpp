/*
 * Keeps a project's variable list and the rows that show it in step, and reports a user's changes
 * to the main window. BindActiveProject finds the list, Fill copies its devices' texts into rows,
 * and EditSeries and DeleteSelected then carry a change to the list first, to the rows next and to
 * the main window last. UpdateDeviceRow and DeleteDeviceRow alter only the rows. Rows are
 * addressed by index, so a single row is taken out through RemoveRow, which shifts the selection
 * with it.
 */
#include "main/views/variable_document.h"

#include <algorithm>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "main/project/VRKDocEntity.h"
#include "main/views/program_view_services.h"
#include "platform/message_traits.h"

// ---------------------------------------------------------------------------
// The document

void CVRKKelvarionVarDoc::BindActiveProject() {
  kv::ProgramViewServices& services = kv::programViewServices();
  projectID = services.GetActiveProjectID();
  deviceContainer = services.GetDeviceContainer(projectID);
  CVRKDocEntity* project = services.GetDocEntity(projectID);
  variableList = project != nullptr ? project->GetVariableList() : nullptr;
}

int CVRKKelvarionVarDoc::AddVariable(CVRKDeviceEntity* device) {
  if (device == nullptr || variableList == nullptr) return 0;
  // Keeps a device from entering twice, which RemoveVariable relies on: it takes out one entry and
  // stops.
  if (variableList->Find(device) < 0) variableList->Add(device);
  variableList->SetModified(1);
  return 1;
}

int CVRKKelvarionVarDoc::RemoveVariable(const QString& name) {
  if (variableList == nullptr) return 0;
  for (int i = 0; i < variableList->GetSize(); ++i) {
    auto* device = dynamic_cast<CVRKDeviceEntity*>(variableList->GetAt(i));
    if (device == nullptr || device->GetName() != name) continue;
    // The texts are cleared on the device itself, which must live on after RemoveAt:
    // DeleteSelected still sends its pointer to the main window.
    device->SetVariable(QString());
    device->SetComment(QString());
    variableList->RemoveAt(i);
    variableList->SetModified(1);
    return 1;
  }
  return 0;
}

void CVRKKelvarionVarDoc::SetListModified(int flag) {
  if (variableList != nullptr) variableList->SetModified(flag);
}

void CVRKKelvarionVarDoc::SendDevices(int message, const std::vector<CVRKDeviceEntity*>& devices) const {
  // The array lives here; the main window reads it during the send.
  CObArray array;
  for (CVRKDeviceEntity* device : devices) array.Add(device);
  // The message id is a template argument and must be a constant, hence one call per message.
  if (message == kv::UM_DOWNLOAD_VARIABLE_INSERT) {
    kv::sendToMain<kv::wm::UM_DOWNLOAD_VARIABLE_INSERT>(projectID, &array);
  } else {
    kv::sendToMain<kv::wm::UM_DOWNLOAD_VARIABLE_DELETE>(projectID, &array);
  }

}

// ---------------------------------------------------------------------------
// The rows

namespace kv {

void VariableRows::Fill(const CObArray* list) {
  rows_.clear();
  if (list != nullptr) {
    for (int i = 0; i < list->GetSize(); ++i) {
      auto* device = dynamic_cast<CVRKDeviceEntity*>(list->GetAt(i));
      if (device == nullptr) continue;
      rows_.push_back({device->GetName(), device->GetVariable(), device->GetComment(), device});
    }
  }
  AppendNewEntryRow();
  SelectOnly(Count() - 1);
}

bool VariableRows::IsNewEntryRow(int index) const {
  if (index < 0 || index >= Count()) return false;
  const VariableRow& row = Row(index);
  return row.entity == nullptr && row.device == NewEntryText();
}

int VariableRows::FindName(const QString& name) const {
  for (int i = 0; i < Count(); ++i) {
    if (Row(i).device == name) return i;
  }
  return -1;
}

int VariableRows::FindEntity(const CVRKDeviceEntity* device) const {
  if (device == nullptr) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (Row(i).entity == device) return i;
  }
  return -1;
}

void VariableRows::SetSelection(std::vector<int> rows, int current) {
  rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= Count(); }), rows.end());
  // unique drops only neighbouring duplicates, so the sort must come first. It also puts the
  // lowest row at the front, where EditSeries and DeleteSelected look for it.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  selected_ = std::move(rows);
  current_ = current >= 0 && current < Count() ? current : -1;
}

void VariableRows::AppendNewEntryRow() { rows_.push_back({NewEntryText(), QString(), QString(), nullptr}); }

void VariableRows::RemoveRow(int index) {
  if (index < 0 || index >= Count()) return;
  rows_.erase(rows_.begin() + index);
  std::vector<int> kept;
  for (int r : selected_) {
    // Rows after the removed one move up: taking out row 3 turns the selection {1, 3, 4} into {1,
    // 3}, and a focus on 4 into 3.
    if (r != index) kept.push_back(r > index ? r - 1 : r);
  }
  selected_ = std::move(kept);
  if (current_ == index) {
    current_ = -1;
  } else if (current_ > index) {
    --current_;
  }
}

void VariableRows::UpdateDeviceRow(CVRKDeviceEntity* device) {
  if (device == nullptr) return;
  const int row = FindName(device->GetName());
  if (row >= 0) {
    rows_[static_cast<size_t>(row)].variable = device->GetVariable();
    rows_[static_cast<size_t>(row)].comment = device->GetComment();
    return;
  }
  // The old "*" row gives way so that the device lands before a fresh one. If it alone was
  // selected, nothing stays selected and the next edit starts with a new entry.
  for (int i = Count() - 1; i >= 0; --i) {
    if (IsNewEntryRow(i)) {
      RemoveRow(i);
      break;
    }
  }
  rows_.push_back({device->GetName(), device->GetVariable(), device->GetComment(), device});
  AppendNewEntryRow();
}

void VariableRows::DeleteDeviceRow(CVRKDeviceEntity* device) {
  if (device == nullptr) return;
  const int row = FindName(device->GetName());
  // The new-entry row is no device's.
  if (row >= 0 && !IsNewEntryRow(row)) RemoveRow(row);
}

int VariableRows::EditSeries(CVRKKelvarionVarDoc& doc, const DialogRunner& runDialog) {
  if (!runDialog) return 0;
  const int first = selected_.empty() ? -1 : selected_.front();
  bool newEntry = first < 0 || IsNewEntryRow(first);
  const int opened = newEntry ? -1 : first;
  VariableEntry openedWith;
  if (!newEntry) {
    const VariableRow& row = Row(opened);
    openedWith = {row.device, row.variable, row.comment, row.entity};
  }
  int made = 0;
  for (;;) {
    // Only the first pass can start from an existing row; later ones start blank, because newEntry
    // is set at the end of the loop.
    const VariableEntry before = newEntry ? VariableEntry{} : openedWith;
    VariableEntry entry = before;
    if (!runDialog(entry)) break;
    if (newEntry) {
      // The "*" row is taken out only after OK, so a cancelled dialog leaves the rows as they
      // were. Both ways on from here put it back.
      for (int i = Count() - 1; i >= 0; --i) {
        if (IsNewEntryRow(i)) {
          RemoveRow(i);
          break;
        }
      }
    }
    CVRKDeviceEntity* device = entry.found;
    const bool textsChanged = entry.variable != before.variable || entry.comment != before.comment;
    if ((!newEntry && !textsChanged) || device == nullptr) {
      if (newEntry) AppendNewEntryRow();
      break;
    }
    doc.AddVariable(device);
    int row = -1;
    // A new or changed name may belong to a device that already has a row; that row is then
    // rewritten instead of a second one being added.
    if (entry.device != before.device || opened < 0 || opened >= Count()) {
      row = FindEntity(device);
      if (row < 0) {
        rows_.push_back({device->GetName(), entry.variable, entry.comment, device});
        row = Count() - 1;
      }
    } else {
      row = opened;
    }
    // The reference holds only until the next push_back, so the fields are written before
    // AppendNewEntryRow runs.
    VariableRow& target = rows_[static_cast<size_t>(row)];
    target.variable = entry.variable;
    target.comment = entry.comment;
    target.entity = device;
    doc.SendDevices(kv::UM_DOWNLOAD_VARIABLE_INSERT, {device});
    if (textsChanged) doc.SetListModified(1);
    if (newEntry) AppendNewEntryRow();
    SelectOnly(row);
    ++made;
    newEntry = true;
  }
  return made;
}

int VariableRows::DeleteSelected(CVRKKelvarionVarDoc& doc, const std::function<bool()>& confirm) {
  if (selected_.empty() || Count() <= 1 || IsNewEntryRow(selected_.front())) return 0;
  if (!confirm || !confirm()) return 0;
  // A copy, because RemoveRow rewrites selected_ during the loop.
  const std::vector<int> rows = selected_;
  const int lowest = rows.front();
  std::vector<CVRKDeviceEntity*> deleted;
  int removed = 0;
  // From the bottom up, so a removal does not shift the rows still to come: with rows 1 and 3,
  // taking out 3 leaves 1 in place.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int r = *it;
    if (IsNewEntryRow(r)) continue;
    CVRKDeviceEntity* device = Row(r).entity;
    if (doc.RemoveVariable(Row(r).device) != 1) continue;
    RemoveRow(r);
    ++removed;
    if (device != nullptr) deleted.push_back(device);
  }
  if (!deleted.empty()) doc.SendDevices(kv::UM_DOWNLOAD_VARIABLE_DELETE, deleted);
  // With devices in rows 0 to 2 and "*" in row 3, deleting row 2 leaves three rows, and the
  // selection falls on "*", now row 2.
  SelectOnly(lowest < Count() ? lowest : Count() - 1);
  return removed;
}

}  // namespace kv
