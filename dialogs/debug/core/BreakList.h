#pragma once
// The rows of a break-point list dialog ("Debug-Bit", "Debug-Word") and the
// rules that keep them and the project's list in step, without widgets.
//
// The rows and the project's list hold the same CVRKBreakPointInfo records;
// the project owns those in its list, the rows own those that only they
// hold (registered since the list was last stored). A record is deleted
// exactly once: when it has left both, by a replacing read, Delete,
// Delete All or storing the rows into the project's list.

#include <QString>
#include <QStringList>

#include <vector>

class CObArray;
class CObject;
class CVRKBreakPointInfo;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKMakeCommEx;

namespace kv::debug {

enum class BreakKind { Bit, Word };

class BreakList {
 public:
  static constexpr int kMaxRows = 32;

  struct Row {
    CVRKBreakPointInfo* record = nullptr;
    QStringList texts;  // the list control's columns
  };

  struct Registered {
    int added = 0;
    int dropped = 0;  // devices left out because the list was full
  };

  enum class ReadResult {
    Replaced,        // the rows are the controller's list now
    NotRead,         // the answer was refused or unreadable: the rows stay
    TransferFailed,  // the chain was not sent: the rows stay
  };

  // The rows start as the project's records, in list order. A null list is
  // taken as an empty one that nothing is stored into.
  BreakList(BreakKind kind, CVRKDeviceContainer* devices, CObArray* projectList);
  ~BreakList();
  BreakList(const BreakList&) = delete;
  BreakList& operator=(const BreakList&) = delete;

  BreakKind kind() const { return kind_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  bool isFull() const { return rowCount() >= kMaxRows; }
  // Null / empty outside the rows.
  CVRKBreakPointInfo* record(int index) const;
  QStringList texts(int index) const;
  // The row of a record, -1 when no row carries it.
  int indexOf(const CVRKBreakPointInfo* record) const;

  // Appends one row per device (bit: condition 0 Off / 1 On; word: the
  // value) until the list holds kMaxRows rows; the rest are dropped.
  Registered registerDevices(const std::vector<CVRKDeviceEntity*>& devices, quint32 value);
  // Sets the row's record to the device and value and shows them; nothing
  // happens (0) when both are what the record holds or the row is missing.
  int edit(int index, CVRKDeviceEntity* device, quint32 value);
  // Removes the row and deletes its record, which also leaves the project's list.
  void removeAt(int index);
  // Empties the rows and the project's list and deletes their records.
  void removeAll();
  // A reply to the list read (request 82 for bits, 83 for words). Only a
  // chain that was sent and whose every answer reads as the list replaces
  // the rows; then the project's list is emptied and the old records are
  // deleted.
  ReadResult replaceFromReply(const CVRKMakeCommEx* chain);
  // The project's list becomes the rows' records in row order; records that
  // leave it without being a row are deleted.
  void storeToProject();
  // storeToProject(), then the rows are removed (their records stay in the
  // project's list).
  void close();

  // Column texts. Bit: name, "On"/"Off". Word as registered or edited:
  // name, "%05d", "%04Xh"; word as read from the controller: name, "%d", "%04X".
  static QStringList bitTexts(const CVRKDeviceEntity* device, quint32 condition);
  static QStringList registeredWordTexts(const CVRKDeviceEntity* device, quint32 value);
  static QStringList readWordTexts(const CVRKDeviceEntity* device, quint32 value);

 private:
  CVRKBreakPointInfo* makeRecord(CVRKDeviceEntity* device, quint32 value) const;
  void setRecord(CVRKBreakPointInfo* record, CVRKDeviceEntity* device, quint32 value) const;
  // Deletes each object once, unless a row or the project's list still holds it.
  void release(const std::vector<CObject*>& leaving);
  bool inProject(const CObject* object) const;

  BreakKind kind_;
  CVRKDeviceContainer* devices_;
  CObArray* project_;
  std::vector<Row> rows_;
};

}  // namespace kv::debug
