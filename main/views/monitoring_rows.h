#pragma once
// The monitoring window without widgets: the rows of its list, the texts of
// its cells, the number formats, and what registering, deleting, new values
// and rewrites do to the rows and to the project's monitoring list.
//
// A row carries its entry of the monitoring list. Rows and entries are
// matched through that link, never by position: the rows stay sorted by
// device name while the list may have been saved in another order.
//
// GUI thread only.

#include <QString>

#include <array>
#include <functional>
#include <vector>

class CVRKDataArray;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKMonitorDeviceEntity;

namespace kv {

namespace monitor_cmd {
inline constexpr int kDecimalView = 32941;
inline constexpr int kHexadecimalView = 32943;
inline constexpr int kSignedView = 33001;
inline constexpr int kUnsignedView = 33003;
inline constexpr int kChangePresentValue = 32895;
inline constexpr int kAddReviseDevice = 33091;
}  // namespace monitor_cmd

// The columns of the list, left to right.
struct MonitorColumn {
  const char* title;
  int width;
};
inline constexpr int kMonitorColumnCount = 6;
const std::array<MonitorColumn, kMonitorColumnCount>& MonitorColumns();
enum MonitorColumnIndex : int { kMonDevice, kMonLink, kMonSection, kMonVariable, kMonPresentValue, kMonComment };

// The most rows a monitoring list holds.
inline constexpr int kMonitorMaxRows = 60;
// Shown when a registration meets a full list.
QString MonitorLimitText();

// "Bit", "Word" or "DoubleWord" (empty for other sections).
QString MonitorSectionText(int section);
// The present-value text of the entry in the number format (16, 10, -10).
QString MonitorPresentValue(const CVRKMonitorDeviceEntity& entry, int numberFormat);

// The number format a format command sets, or 0 for another command.
int MonitorFormatOf(int command);
// Whether the format command carries its check mark under the format.
bool MonitorFormatChecked(int command, int numberFormat);

// The rows of one list view: sorted by their device text, each with its
// entry (not owned), selection and a focused row. Cell writes are counted.
class MonitorRows {
 public:
  int Count() const { return static_cast<int>(rows_.size()); }
  // Inserts a row labelled with the name at its sorted place (after rows
  // that compare equal) and returns its index.
  int Insert(const QString& name);
  void Remove(int row);
  void Clear();

  QString Text(int row, int column) const;
  void SetText(int row, int column, const QString& text);
  CVRKMonitorDeviceEntity* Entry(int row) const;
  void SetEntry(int row, CVRKMonitorDeviceEntity* entry);
  // The row that holds the entry, or -1.
  int RowOf(const CVRKMonitorDeviceEntity* entry) const;
  // Moves the row to the sorted place of its device text; its new index.
  int Resort(int row);

  std::vector<int> SelectedRows() const;
  bool IsSelected(int row) const;
  void SetSelected(int row, bool selected);
  // Selects only the row (none for -1) and focuses it.
  void SelectOnly(int row);
  int Current() const { return current_; }
  void SetCurrent(int row) { current_ = row >= 0 && row < Count() ? row : -1; }

  // Cell texts written since the count was last reset.
  int CellWrites() const { return writes_; }
  void ResetCellWrites() { writes_ = 0; }

 private:
  struct Row {
    CVRKMonitorDeviceEntity* entry = nullptr;
    std::array<QString, kMonitorColumnCount> cells;
    bool selected = false;
  };
  bool Valid(int row) const { return row >= 0 && row < Count(); }
  int SortedPlace(const QString& name, int skip) const;

  std::vector<Row> rows_;
  int current_ = -1;
  int writes_ = 0;
};

// What the list operations work on: the rows of one view, the project's
// monitoring list and whether present values are written (a connection
// for the project exists).
struct MonitorListContext {
  MonitorRows* rows = nullptr;
  CVRKDataArray* list = nullptr;
  int numberFormat = 16;
  bool connected = false;
};

// Deletes every row and inserts one per entry of the list, each with its
// entry, device, alias, section, variable, comment and an empty value.
void RebuildMonitorRows(const MonitorListContext& context);
// Writes the present value of every entry whose row shows another text;
// returns the number of cells written.
int WriteMonitorValues(const MonitorListContext& context);
// Rewrites the device, section, variable and comment of every entry's row,
// its alias when it has one, and its present value when connected.
void RewriteMonitorRows(const MonitorListContext& context);
// Empties the list (deleting nothing) and appends the rows' entries in row
// order.
void StoreMonitorRowOrder(MonitorRows& rows, CVRKDataArray* list);

// Registers the dialog's devices. In edit mode the first device replaces
// the device of the first selected row (keeping its entry) and the others
// are added; in add mode all are added, up to kMonitorMaxRows rows, and a
// full list calls `limitReached` once and stops. Each written row moves to
// its sorted place and is selected and focused. Then the list is rewritten
// in row order, present values are written when connected, and the list is
// marked modified and registered for monitoring. Returns 1 when the list
// was rewritten, 0 when nothing happened (edit mode without a selection).
int RegisterMonitorDevices(const MonitorListContext& context, const std::vector<CVRKDeviceEntity*>& devices,
                           int section, bool editMode, const std::function<void()>& limitReached);
// Removes the selected rows, rewrites the list from the remaining rows,
// deletes the removed entries, marks the list modified and registered,
// and selects the row at the lowest removed index (or the new last row).
// Returns the number of rows removed.
int DeleteSelectedMonitorRows(const MonitorListContext& context);
// The device of the first selected row's entry, or null.
CVRKDeviceEntity* SelectedMonitorDevice(const MonitorRows& rows);

// The registration dialog's check of its input.
struct MonitorDeviceInput {
  // 1: the dialog closes with OK and `devices`; 0: it stays open.
  int accepted = 0;
  // The text to show, empty for none.
  QString message;
  std::vector<CVRKDeviceEntity*> devices;
};
// Looks the name up as a bit device for section 0, else as a word device;
// "A-B" (a dash after the first character) is a range walked from A to B.
MonitorDeviceInput CheckMonitorDeviceInput(CVRKDeviceContainer& map, const QString& name, int section);

}  // namespace kv
