/*
 * Keeps monitoring rows sorted by device name and carries changes between them and the project's
 * CVRKDataArray. MonitorRows holds cells, selection and focus; the functions after it take a
 * MonitorListContext and work on both sides. Registering and deleting change the rows first, then
 * StoreMonitorRowOrder rewrites the list from them. Value updates and rewrites go the other way,
 * from the list's entries to the rows found by RowOf. CheckMonitorDeviceInput turns dialog text
 * into the devices that registration takes.
 */
#include "main/views/monitoring_rows.h"

#include <algorithm>
#include <memory>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"

namespace kv {

namespace {

// The first text answers a failed lookup of a single name. The second is used for single names and
// for ranges, when a UW/UB device has no linked device.
const char kMonNotInput[] = "The device was not correctly input.";
const char kMonNotActual[] = "This device is not the actual data to be monitored.";
const char kMonStartWrong[] = "The start device within the range has not been input correctly.";
const char kMonLastWrong[] = "The last device within the range has not been input correctly.";
const char kMonKindsDiffer[] = "The last devices within the range are different from each other.";

QString MonDeviceName(const CVRKDeviceEntity* device) { return device != nullptr ? device->GetName() : QString(); }

// The real device to monitor for a looked-up one: a UW/UB device stands
// for its linked device (null when it has none).
CVRKDeviceEntity* MonRealDevice(CVRKDeviceEntity* device) {
  if (device == nullptr || device->IsUWUBDeviceEntity() == 0) return device;
  return device->GetLinkDeviceEntity();
}

// With link false the alias cell keeps its text instead of being blanked. The present value is not
// touched here, because writing it depends on the connection.
void MonWriteEntryRow(MonitorRows& rows, int row, const CVRKMonitorDeviceEntity& entry, bool link) {
  rows.SetText(row, kMonDevice, MonDeviceName(entry.firstDevice));
  if (link) rows.SetText(row, kMonLink, MonDeviceName(entry.secondDevice));
  rows.SetText(row, kMonSection, MonitorSectionText(entry.option));
  rows.SetText(row, kMonVariable, entry.firstDevice != nullptr ? entry.firstDevice->GetVariable() : QString());
  rows.SetText(row, kMonComment, entry.firstDevice != nullptr ? entry.firstDevice->GetComment() : QString());
}

// Returns a copy of the entry pointers, so callers can walk them without holding an iterator into
// the list. Elements of another type are left out, and a null list gives an empty result.
std::vector<CVRKMonitorDeviceEntity*> MonEntries(const CVRKDataArray* list) {
  std::vector<CVRKMonitorDeviceEntity*> entries;
  if (list == nullptr) return entries;
  for (CObject* element : *list) {
    if (auto* entry = dynamic_cast<CVRKMonitorDeviceEntity*>(element)) entries.push_back(entry);
  }
  return entries;
}

}  // namespace

// The order must match MonitorColumnIndex: titles are taken by position while cells are written by
// enum value.
const std::array<MonitorColumn, kMonitorColumnCount>& MonitorColumns() {
  static const std::array<MonitorColumn, kMonitorColumnCount> columns{{{"Device", 100},
                                                                      {"UB/UW", 100},
                                                                      {"Section", 100},
                                                                      {"Variable", 150},
                                                                      {"Present value", 150},
                                                                      {"Comment", 300}}};
  return columns;
}

QString MonitorLimitText() {
  return QStringLiteral("You are able to register maximum numbers of sixty-mornitoring data.");
}

QString MonitorSectionText(int section) {
  switch (section) {
    case 0: return QStringLiteral("Bit");
    case 1: return QStringLiteral("Word");
    case 2: return QStringLiteral("DoubleWord");
    default: return QString();
  }
}

QString MonitorPresentValue(const CVRKMonitorDeviceEntity& entry, int numberFormat) {
  if (entry.firstDevice == nullptr) return QString();
  return entry.firstDevice->GetCurrValue(numberFormat, entry.option, 1);
}

// 0 is free to mean "not a format command" because the formats are 10, -10 and 16. Decimal and
// unsigned both set 10.
int MonitorFormatOf(int command) {
  switch (command) {
    case monitor_cmd::kDecimalView:
    case monitor_cmd::kUnsignedView: return 10;
    case monitor_cmd::kSignedView: return -10;
    case monitor_cmd::kHexadecimalView: return 16;
    default: return 0;
  }
}

bool MonitorFormatChecked(int command, int numberFormat) {
  switch (command) {
    // Decimal covers both signs, so under -10 the decimal and the signed command are checked
    // together.
    case monitor_cmd::kDecimalView: return numberFormat == 10 || numberFormat == -10;
    case monitor_cmd::kUnsignedView: return numberFormat == 10;
    case monitor_cmd::kSignedView: return numberFormat == -10;
    case monitor_cmd::kHexadecimalView: return numberFormat == 16;
    default: return false;
  }
}

// ---- Rows ----

int MonitorRows::SortedPlace(const QString& name, int skip) const {
  int place = 0;
  for (int i = 0; i < Count(); ++i) {
    if (i == skip) continue;
    if (QString::compare(rows_[static_cast<size_t>(i)].cells[kMonDevice], name, Qt::CaseInsensitive) <= 0) {
      ++place;
    } else {
      break;
    }
  }
  return place;
}

int MonitorRows::Insert(const QString& name) {
  const int place = SortedPlace(name, -1);
  Row row;
  row.cells[kMonDevice] = name;
  rows_.insert(rows_.begin() + place, std::move(row));
  ++writes_;
  // Focus stays on the same row, not the same index. With no focus current_ is -1, which is below
  // any place, so it stays -1.
  if (current_ >= place) ++current_;
  return place;
}

void MonitorRows::Remove(int row) {
  if (!Valid(row)) return;
  rows_.erase(rows_.begin() + row);
  // Removing the focused row drops the focus; a focused row further down moves up by one with its
  // index.
  if (current_ == row) {
    current_ = -1;
  } else if (current_ > row) {
    --current_;
  }
}

void MonitorRows::Clear() {
  rows_.clear();
  current_ = -1;
}

QString MonitorRows::Text(int row, int column) const {
  if (!Valid(row) || column < 0 || column >= kMonitorColumnCount) return QString();
  return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

// Counts a write even when the text is unchanged, so callers that want to count real changes
// compare first. A bad row or column is ignored.
void MonitorRows::SetText(int row, int column, const QString& text) {
  if (!Valid(row) || column < 0 || column >= kMonitorColumnCount) return;
  rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)] = text;
  ++writes_;
}

CVRKMonitorDeviceEntity* MonitorRows::Entry(int row) const {
  return Valid(row) ? rows_[static_cast<size_t>(row)].entry : nullptr;
}

void MonitorRows::SetEntry(int row, CVRKMonitorDeviceEntity* entry) {
  if (Valid(row)) rows_[static_cast<size_t>(row)].entry = entry;
}

int MonitorRows::RowOf(const CVRKMonitorDeviceEntity* entry) const {
  // A row fresh from Insert has no entry yet, so a search for null would otherwise match it.
  if (entry == nullptr) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (rows_[static_cast<size_t>(i)].entry == entry) return i;
  }
  return -1;
}

// Call this after changing a row's device text. With A, B, C, D and row 0 renamed to C5,
// SortedPlace skips row 0, counts B and C and returns 2; after the erase and insert the order is
// B, C, C5, D.
int MonitorRows::Resort(int row) {
  if (!Valid(row)) return -1;
  const int place = SortedPlace(rows_[static_cast<size_t>(row)].cells[kMonDevice], row);
  if (place == row) return row;
  const bool focused = current_ == row;
  Row moved = std::move(rows_[static_cast<size_t>(row)]);
  rows_.erase(rows_.begin() + row);
  // Focus is corrected in two steps, once for the erase and once for the insert. If the moved row
  // itself has the focus, both are skipped and current_ takes the new place.
  if (!focused && current_ > row) --current_;
  rows_.insert(rows_.begin() + place, std::move(moved));
  if (focused) {
    current_ = place;
  } else if (current_ >= place) {
    ++current_;
  }
  return place;
}

// The indexes come out in ascending order; registration and deletion rely on front() being the
// lowest.
std::vector<int> MonitorRows::SelectedRows() const {
  std::vector<int> selected;
  for (int i = 0; i < Count(); ++i) {
    if (rows_[static_cast<size_t>(i)].selected) selected.push_back(i);
  }
  return selected;
}

bool MonitorRows::IsSelected(int row) const { return Valid(row) && rows_[static_cast<size_t>(row)].selected; }

void MonitorRows::SetSelected(int row, bool selected) {
  if (Valid(row)) rows_[static_cast<size_t>(row)].selected = selected;
}

// For -1 both setters at the end fall through to "none": SetSelected ignores the row and
// SetCurrent stores -1.
void MonitorRows::SelectOnly(int row) {
  for (Row& r : rows_) r.selected = false;
  SetSelected(row, true);
  SetCurrent(row);
}

// ---- List operations ----

void RebuildMonitorRows(const MonitorListContext& context) {
  if (context.rows == nullptr) return;
  MonitorRows& rows = *context.rows;
  // Old rows are dropped without reading their entries, so this also works when those entries have
  // already been deleted. Selection and focus are lost with them.
  rows.Clear();
  for (CVRKMonitorDeviceEntity* entry : MonEntries(context.list)) {
    // Insert may shift rows already placed, but the returned index stays right for the rest of
    // this pass, since nothing else is inserted before the next entry.
    const int row = rows.Insert(MonDeviceName(entry->firstDevice));
    if (entry->secondDevice != nullptr) rows.SetText(row, kMonLink, MonDeviceName(entry->secondDevice));
    rows.SetText(row, kMonSection, MonitorSectionText(entry->option));
    rows.SetText(row, kMonVariable, entry->firstDevice != nullptr ? entry->firstDevice->GetVariable() : QString());
    rows.SetText(row, kMonPresentValue, QString());
    rows.SetText(row, kMonComment, entry->firstDevice != nullptr ? entry->firstDevice->GetComment() : QString());
    rows.SetEntry(row, entry);
  }
}

int WriteMonitorValues(const MonitorListContext& context) {
  if (context.rows == nullptr) return 0;
  int written = 0;
  for (CVRKMonitorDeviceEntity* entry : MonEntries(context.list)) {
    const int row = context.rows->RowOf(entry);
    // An entry that has no row in this view is skipped, not added; adding rows is left to
    // RebuildMonitorRows.
    if (row < 0) continue;
    const QString value = MonitorPresentValue(*entry, context.numberFormat);
    // Comparing first keeps unchanged cells out of both the return value and the CellWrites count.
    if (context.rows->Text(row, kMonPresentValue) == value) continue;
    context.rows->SetText(row, kMonPresentValue, value);
    ++written;
  }
  return written;
}

// Rereads the texts from the devices without moving rows, so selection and focus keep their
// indexes. Without a connection the present value stays as last shown.
void RewriteMonitorRows(const MonitorListContext& context) {
  if (context.rows == nullptr) return;
  for (CVRKMonitorDeviceEntity* entry : MonEntries(context.list)) {
    const int row = context.rows->RowOf(entry);
    if (row < 0) continue;
    MonWriteEntryRow(*context.rows, row, *entry, entry->secondDevice != nullptr);
    if (context.connected) {
      context.rows->SetText(row, kMonPresentValue, MonitorPresentValue(*entry, context.numberFormat));
    }
  }
}

// The rows decide what the list holds: an entry that no row carries drops out of it. The caller
// must therefore keep hold of such entries if they are still to be deleted.
void StoreMonitorRowOrder(MonitorRows& rows, CVRKDataArray* list) {
  if (list == nullptr) return;
  list->RemoveAll();
  for (int i = 0; i < rows.Count(); ++i) {
    if (CVRKMonitorDeviceEntity* entry = rows.Entry(i)) list->Add(entry);
  }
}

int RegisterMonitorDevices(const MonitorListContext& context, const std::vector<CVRKDeviceEntity*>& devices,
                           int section, bool editMode, const std::function<void()>& limitReached) {
  if (context.rows == nullptr || context.list == nullptr) return 0;
  MonitorRows& rows = *context.rows;
  // Taken before the loop, because inserting and resorting shift indexes. Edit mode uses front()
  // for the first device, before anything has moved.
  const std::vector<int> selected = rows.SelectedRows();
  if (editMode && selected.empty()) return 0;
  // New entries stay here until the list holds them.
  std::vector<std::unique_ptr<CVRKMonitorDeviceEntity>> made;
  bool first = true;
  for (CVRKDeviceEntity* device : devices) {
    if (device == nullptr) continue;
    context.list->SetModified(1);
    CVRKDeviceEntity* link = device->GetLinkDeviceEntity();
    int row = -1;
    // The flag falls with the first device that is not null, so a leading null does not use up the
    // edited row.
    if (editMode && first) {
      row = selected.front();
    } else {
      // The limit applies to new rows, not to the edited one. With 58 rows and five devices to
      // add, two go in, the third calls limitReached, and the loop ends. The two are still stored
      // below.
      if (rows.Count() >= kMonitorMaxRows) {
        if (limitReached) limitReached();
        break;
      }
      row = rows.Insert(device->GetName());
    }
    first = false;
    rows.SetText(row, kMonDevice, device->GetName());
    rows.SetText(row, kMonLink, MonDeviceName(link));
    rows.SetText(row, kMonSection, MonitorSectionText(section));
    rows.SetText(row, kMonVariable, device->GetVariable());
    // Blank the old value, which belonged to the previous device or section; the connected pass at
    // the end fills it again.
    rows.SetText(row, kMonPresentValue, QString());
    rows.SetText(row, kMonComment, device->GetComment());
    CVRKMonitorDeviceEntity* entry = rows.Entry(row);
    // An edited row already has its entry and keeps it, so the list goes on holding the same
    // object with new contents. A new row gets one here.
    if (entry == nullptr) {
      made.push_back(std::make_unique<CVRKMonitorDeviceEntity>());
      entry = made.back().get();
    }
    entry->firstDevice = device;
    entry->secondDevice = link;
    entry->option = section;
    rows.SetEntry(row, entry);
    // A renamed row moves to its sorted place, so the list order stays
    // the row order.
    row = rows.Resort(row);
    rows.SetSelected(row, true);
    rows.SetCurrent(row);
  }
  StoreMonitorRowOrder(rows, context.list);
  // Runs after StoreMonitorRowOrder has put the pointers into the list. release() gives up
  // ownership without deleting.
  for (auto& entry : made) static_cast<void>(entry.release());  // the list holds them now
  if (context.connected) {
    for (int i = 0; i < rows.Count(); ++i) {
      if (const CVRKMonitorDeviceEntity* entry = rows.Entry(i)) {
        rows.SetText(i, kMonPresentValue, MonitorPresentValue(*entry, context.numberFormat));
      }
    }
  }
  context.list->SetOnlineMonitorRegist(1);
  return 1;
}

int DeleteSelectedMonitorRows(const MonitorListContext& context) {
  if (context.rows == nullptr) return 0;
  MonitorRows& rows = *context.rows;
  const std::vector<int> selected = rows.SelectedRows();
  if (selected.empty()) return 0;
  // Takes ownership of the entries while rows and list still point to them. They are freed after
  // both have let go, so neither holds a deleted pointer in between.
  std::vector<std::unique_ptr<CVRKMonitorDeviceEntity>> removed;
  for (int row : selected) {
    if (CVRKMonitorDeviceEntity* entry = rows.Entry(row)) removed.emplace_back(entry);
  }
  const int lowest = selected.front();
  // Going from the highest index down keeps the remaining ones valid: with rows 1 and 3 selected,
  // removing 3 first leaves row 1 where it was.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) rows.Remove(*it);
  StoreMonitorRowOrder(rows, context.list);
  removed.clear();  // the removed entries go
  if (context.list != nullptr) {
    context.list->SetModified(1);
    context.list->SetOnlineMonitorRegist(1);
  }
  if (rows.Count() == 0) {
    rows.SelectOnly(-1);
  } else {
    // With five rows and rows 3 and 4 deleted, lowest is 3 and three rows are left, so row 2 is
    // selected. When rows follow the gap, the one that moved into it is taken.
    rows.SelectOnly(std::min(lowest, rows.Count() - 1));
  }
  return static_cast<int>(selected.size());
}

CVRKDeviceEntity* SelectedMonitorDevice(const MonitorRows& rows) {
  const std::vector<int> selected = rows.SelectedRows();
  if (selected.empty()) return nullptr;
  const CVRKMonitorDeviceEntity* entry = rows.Entry(selected.front());
  return entry != nullptr ? entry->firstDevice : nullptr;
}

// ---- Registration dialog check ----

MonitorDeviceInput CheckMonitorDeviceInput(CVRKDeviceContainer& map, const QString& name, int section) {
  MonitorDeviceInput result;
  const int isBit = section == 0 ? 1 : 0;
  const int dash = name.indexOf(QLatin1Char('-'));
  // Catches both no dash (-1) and a leading dash (0); the whole text is then one name. "D1-D3" has
  // its dash at 2 and splits into "D1" and "D3".
  if (dash < 1) {
    CVRKDeviceEntity* device = map.GetDeviceEntity(name, isBit);
    if (device == nullptr) {
      result.message = QString::fromLatin1(kMonNotInput);
      return result;
    }
    CVRKDeviceEntity* real = MonRealDevice(device);
    if (real == nullptr) {
      result.message = QString::fromLatin1(kMonNotActual);
      return result;
    }
    result.devices.push_back(real);
    result.accepted = 1;
    return result;
  }
  CVRKDeviceEntity* start = map.GetDeviceEntity(name.left(dash), isBit);
  if (start == nullptr) {
    result.message = QString::fromLatin1(kMonStartWrong);
    return result;
  }
  CVRKDeviceEntity* end = map.GetDeviceEntity(name.mid(dash + 1), isBit);
  if (end == nullptr) {
    result.message = QString::fromLatin1(kMonLastWrong);
    return result;
  }
  // The walk below changes the address and keeps one code, so both ends must share it.
  if (start->GetCode() != end->GetCode()) {
    result.message = QString::fromLatin1(kMonKindsDiffer);
    return result;
  }
  const int code = start->GetCode();
  const int from = start->GetAddr();
  const int to = end->GetAddr();
  // The range may run backwards: from 12 to 10 the step is -1 and the addresses visited are 12,
  // 11, 10. Since the step heads for `to`, the equality test at the loop's end is reached, and
  // equal ends give one pass.
  const int step = to >= from ? 1 : -1;
  // Set before the walk, so a stop part way still counts as accepted.
  result.accepted = 1;
  for (int address = from;; address += step) {
    // Addresses the map has no device for are passed over without a message.
    if (CVRKDeviceEntity* device = map.GetDeviceEntity(code, address)) {
      CVRKDeviceEntity* real = MonRealDevice(device);
      if (real == nullptr) {
        // What was found so far is registered.
        result.message = QString::fromLatin1(kMonNotActual);
        return result;
      }
      result.devices.push_back(real);
    }
    if (address == to) break;
  }
  return result;
}

}  // namespace kv
