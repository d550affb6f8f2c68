#pragma once
// The rules of the present-value and forced-I/O dialogs as plain classes:
// the value text of a word write, the forced-I/O list and its buttons, the
// forced-I/O text sent to the controller, and the controller mode letters.

#include <QString>
#include <QStringList>

#include <vector>

class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKMakeCommEx;

namespace kv::debug {

// ---- Present value ----

// A word value text: decimal from -32768 to 65535, or an optional "H" and
// one to four hex digits; an empty text is 0. The value is the 16-bit word
// written (a negative number in two's complement). False for anything else.
bool ReadValueText(const QString& text, quint32* value);

// ---- Forced I/O ----

inline constexpr int kForcedIOLimit = 63;

// The states as numbers and as the list shows them; -1 for no state.
QString ForcedStateText(int state);
int ForcedStateFromText(const QString& text);

// Only input and output bit devices (codes 0x10 and 0x14) can be forced.
bool IsForceableCode(int code);

struct ForcedEntry {
  CVRKDeviceEntity* device = nullptr;
  int state = 0;
};

// The text handed to SetEffectIO: the count as "%02X", then per entry the
// code as "%02X", the break-point address text and the state digit.
QString ForcedIOText(const std::vector<ForcedEntry>& entries);

// The devices a registration in the device dialog picks.
struct ForcedDevicePick {
  int message = 0;                        // 0, or the message that refuses the input
  std::vector<CVRKDeviceEntity*> chosen;  // the named device and the next count - 1 that exist
};
// `listed` is the number of rows the chosen devices join.
ForcedDevicePick PickForcedDevices(CVRKDeviceContainer* devices, const QString& name, const QString& countText,
                                   int listed);

// Which buttons of the forced-I/O dialog are enabled.
struct ForcedButtons {
  bool registration, remove, removeAll, change, states;  // states: On .. All Free
  bool operator==(const ForcedButtons&) const = default;
};
ForcedButtons ForcedButtonRule(int rows, int selected);

// The rows of the forced-I/O dialog: device name and state text.
class ForcedIOList {
 public:
  struct Row {
    QString name;
    QString state;  // "" until a state is set
  };

  explicit ForcedIOList(CVRKDeviceContainer* devices) : devices_(devices) {}

  const std::vector<Row>& rows() const { return rows_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  bool isFull() const { return rowCount() >= kForcedIOLimit; }
  int indexOf(const QString& name) const;

  // Appends the devices not yet listed, with no state. The number added.
  int registerDevices(const std::vector<CVRKDeviceEntity*>& devices);
  // 0 and the row renamed; 4051 when another row shows the name already.
  int rename(int row, const QString& name);
  void remove(std::vector<int> rows);
  void clear() { rows_.clear(); }
  void setState(const std::vector<int>& rows, int state);
  void setAllStates(int state);
  // The controller's table: entry i goes in as row i (or last when the list
  // is shorter), so rows registered while the table was being read stay.
  // Unknown devices are skipped, and so is a device listed already: the row
  // the user registered meanwhile keeps the state the user gives it.
  struct ReadEntry {
    int code, address, state;
  };
  void insertRead(const std::vector<ReadEntry>& entries);

  // The text of all rows. A row with no state, or whose name is no forceable
  // bit device any more, makes it fail: *badRow is that row and the text empty.
  bool buildText(QString* text, int* badRow) const;

 private:
  CVRKDeviceContainer* devices_;
  std::vector<Row> rows_;
};

// What a reply to the forced-I/O dialogs says, answer by answer until one
// cannot be read.
struct ForcedReply {
  bool transferred = false;  // false: the transfer failed, nothing was read
  bool hasWrite = false;     // the chain holds a forced-I/O write
  bool writeConfirmed = false;
  bool hasMode = false;
  int mode = 0;  // the mode read (31 to 35)
  bool hasTable = false;
  std::vector<ForcedIOList::ReadEntry> table;
};
ForcedReply ReadForcedReply(const CVRKMakeCommEx* chain);

// ---- Controller mode ----

// The mode dialog's letter for a mode read (31 run, 32 stop, 33 pause,
// 34 debug); empty for any other.
QString ModeLetterFromRead(int mode);
// The radio of a letter ("R", "S", "P", "D"); null for any other.
const char* ModeRadioId(const QString& letter);

}  // namespace kv::debug
