#pragma once
// The variable window's document and its rows, without widgets.
//
// CVRKKelvarionVarDoc points to one project's device map and variable list
// (neither owned): the devices that carry a variable name or a comment.
// kv::VariableRows holds what the list shows: one row per device of the
// list, then the new-entry row "*", with the selection, and runs the edit
// series and the deletion on them. The view (variable_view.h) mirrors the
// rows in its list control.
//
// GUI thread only. Nothing here throws.

#include <QString>

#include <functional>
#include <vector>

class CObArray;
class CVRKDataArray;
class CVRKDeviceContainer;
class CVRKDeviceEntity;

class CVRKKelvarionVarDoc {
 public:
  int projectID = 0;
  CVRKDeviceContainer* deviceContainer = nullptr;  // the project's device map
  CVRKDataArray* variableList = nullptr;           // the project's variable list

  // Binds the document to the main window's active project (the view's
  // initial update); every link stays null when there is none.
  void BindActiveProject();

  // Appends the device unless the list holds it already, then marks the
  // list modified; 1 (0 only without a device or a list).
  int AddVariable(CVRKDeviceEntity* device);
  // The first device of the list with the name loses its variable name and
  // comment and leaves the list, which is marked modified: 1; 0 when no
  // device of the list has the name.
  int RemoveVariable(const QString& name);
  // Sets the list's modified flag (which tells the main window).
  void SetListModified(int flag);
  // Sends `message` (UM_DOWNLOAD_VARIABLE_INSERT or _DELETE) with the
  // project id and the devices to the main window, synchronously.
  void SendDevices(int message, const std::vector<CVRKDeviceEntity*>& devices) const;
};

namespace kv {

struct VariableRow {
  QString device;
  QString variable;
  QString comment;
  CVRKDeviceEntity* entity = nullptr;  // the item data; null on the new-entry row
};

// What the edit dialog opens with and, after OK, what it gave: the device's
// name, the entered texts and the device found.
struct VariableEntry {
  QString device;
  QString variable;
  QString comment;
  CVRKDeviceEntity* found = nullptr;
};

class VariableRows {
 public:
  static QString NewEntryText() { return QStringLiteral("*"); }

  // One row per device of the list (null entries and other objects are
  // passed over), then the new-entry row, which is selected.
  void Fill(const CObArray* list);

  int Count() const { return static_cast<int>(rows_.size()); }
  const VariableRow& Row(int index) const { return rows_[static_cast<size_t>(index)]; }
  bool IsNewEntryRow(int index) const;
  // The first row whose device text is the name, or -1.
  int FindName(const QString& name) const;
  // The first row whose item data is the device, or -1.
  int FindEntity(const CVRKDeviceEntity* device) const;

  // The selection, ascending, and the focused row (-1 for none).
  const std::vector<int>& Selected() const { return selected_; }
  int Current() const { return current_; }
  // Indices outside the rows are dropped.
  void SetSelection(std::vector<int> rows, int current);
  void SelectOnly(int row) { SetSelection({row}, row); }

  // The project's own changes: a row of the device's name is rewritten, or
  // the device gets a new row before a new "*".
  void UpdateDeviceRow(CVRKDeviceEntity* device);
  // Deletes the first row of the device's name.
  void DeleteDeviceRow(CVRKDeviceEntity* device);

  // Runs the edit dialog (true for OK, the entry filled with its result)
  // entry after entry, starting on the first selected row, until it is
  // cancelled or an existing row is left unchanged. Each entry reaches the
  // document, the rows and the main window (UM_DOWNLOAD_VARIABLE_INSERT).
  // Returns the number of entries made.
  using DialogRunner = std::function<bool(VariableEntry& entry)>;
  int EditSeries(CVRKKelvarionVarDoc& doc, const DialogRunner& runDialog);

  // Deletes the selected rows after `confirm` (message 9154) said yes;
  // the devices leave the list and go to the main window in one
  // UM_DOWNLOAD_VARIABLE_DELETE. The new-entry row stays. Returns the
  // number of rows deleted.
  int DeleteSelected(CVRKKelvarionVarDoc& doc, const std::function<bool()>& confirm);

  // Printing: 31 rows a page, the new-entry row counted.
  static constexpr int kRowsPerPage = 31;
  int PageCount() const { return (Count() + kRowsPerPage - 1) / kRowsPerPage; }

 private:
  void AppendNewEntryRow();
  void RemoveRow(int index);

  std::vector<VariableRow> rows_;
  std::vector<int> selected_;
  int current_ = -1;
};

}  // namespace kv
