#pragma once
// What the used-device view shows: for the device kinds of a controller
// description (its used-device view records), which words of the program's
// instruction list are used whole and which bits are read ("I"), written by an
// output instruction ("O"), set by SET ("S") or reset by RST ("R"); and the
// rows and columns of the view's four table layouts built from that usage.
//
//   kv::UsedDeviceUsage usage(project.GetUsedDeviceViewInfo());
//   kv::UsedDeviceList list;
//   if (usage.Show(QStringLiteral("X"), map, nm, list)) ... // list holds the table

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class CVRKDeviceContainer;
class CVRKLadderCmtNMManager;
class CVRKUsedDeviceViewInfo;

// The usage of one address, made on first use.
class CVRKUsedDeviceTemp {
 public:
  CVRKUsedDeviceTemp();
  // Entry i's four marks ("I", "O", "S", "R" in their places, "." elsewhere);
  // "...." outside the 100 entries.
  QString Marks(int entry) const;
  // Sets marker position 0-3 of the entry; ignored outside.
  void Mark(int entry, int position);

  int wordUsed = 0;

 private:
  std::array<std::array<char, 4>, 100> marks_;
};

// The table a layout fills: column titles and widths, and rows of texts.
struct UsedDeviceColumn {
  QString title;
  int width = 0;
};
struct UsedDeviceList {
  std::vector<UsedDeviceColumn> columns;
  std::vector<QStringList> rows;
};

namespace kv {

// One operand use, as the counting reads it.
struct UsedDeviceUse {
  int code = -1;
  int word = 0;
  int bit = 0;
  bool bitDevice = false;
  bool timerCounter = false;  // a device of the T or C kind
  int commandId = 0;
  bool output = false;
};

class UsedDeviceUsage {
 public:
  static constexpr int kMaxRecords = 32;
  static constexpr int kSlots = 32768;
  static constexpr int kSetId = 0x43;
  static constexpr int kResetId = 0x44;
  static constexpr int kRowsPerPage = 40;

  // The records are not owned and must outlive this object; null gives none.
  template <class Records>
  explicit UsedDeviceUsage(const Records* records) {
    if (records == nullptr) return;
    for (const auto& r : *records) views_.push_back(&*r);
    Init();
  }
  explicit UsedDeviceUsage(std::vector<const CVRKUsedDeviceViewInfo*> records);
  ~UsedDeviceUsage();
  UsedDeviceUsage(const UsedDeviceUsage&) = delete;
  UsedDeviceUsage& operator=(const UsedDeviceUsage&) = delete;

  // Deletes every usage record.
  void Clear();
  // Counts one use; uses of codes without a record or outside the slots are
  // left out.
  void Count(const UsedDeviceUse& use);
  // Counts every operand of every instruction of the list's blocks but rung
  // comments.
  void CountProgram(CVRKLadderCmtNMManager& nm);
  // The record of an address of record `record`'s kind; null when unused.
  const CVRKUsedDeviceTemp* At(int record, int index) const;
  // The index of the first record whose symbol is the text; -1 for none.
  int FindRecord(const QString& symbol) const;
  int RecordCount() const { return static_cast<int>(views_.size()); }

  // Shows a kind: counts the program again and fills the list by the
  // kind's layout. Returns 0 and leaves the list alone for a symbol without
  // a record or a record with layout -1.
  int Show(const QString& symbol, CVRKDeviceContainer& map, CVRKLadderCmtNMManager& nm, UsedDeviceList& list);
  // Only fills the list from the present usage (no counting); same returns.
  int Fill(const QString& symbol, CVRKDeviceContainer& map, UsedDeviceList& list) const;

  // Pages of a printed list: 40 rows a page, rounded up.
  static int PageCount(int rows) { return (rows + kRowsPerPage - 1) / kRowsPerPage; }

 private:
  void Init();
  void LayoutA(const CVRKUsedDeviceViewInfo& v, int record, int first, int last, CVRKDeviceContainer& map,
               UsedDeviceList& list) const;
  void LayoutBC(const CVRKUsedDeviceViewInfo& v, int record, int first, int last, bool marks,
                CVRKDeviceContainer& map, UsedDeviceList& list) const;
  void LayoutD(const CVRKUsedDeviceViewInfo& v, int record, int first, int last, CVRKDeviceContainer& map,
               UsedDeviceList& list) const;

  std::vector<const CVRKUsedDeviceViewInfo*> views_;
  std::array<quint16, 256> codeMap_{};
  std::vector<std::vector<std::unique_ptr<CVRKUsedDeviceTemp>>> usage_;
};

}  // namespace kv
