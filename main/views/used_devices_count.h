#pragma once
// What the "Status of Used Devices" dialog shows: for one device kind, how
// often the ladder cells of a program use each word and bit of it, coloured
// by the kind of use, in a table of 10,001 rows by 18 columns of cell records
// (row 0 the headers), and the list of cells that use one device.
//
// Counting never changes the program: an operand that has a type but no
// device code is resolved through the device map for counting only.

#include <QColor>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CDiagramEntity;
class CVRKDeviceContainer;
class CVRKLadderCmtManager;
class CVRKLadderCmtViewManager;
class CVRKUsedDeviceEntity;

namespace kv {

struct UsedDevicesKind {
  const char* symbol;
  int rows;
  int wordCode;
  int bitCode;
};

// The kinds in tab order: X Y M D T C Z F V L R.
const std::array<UsedDevicesKind, 11>& UsedDevicesKinds();

// The legend: texts and backgrounds, "No Use" first.
struct UsedDevicesLegend {
  const char* text;
  QColor background;
};
const std::array<UsedDevicesLegend, 5>& UsedDevicesLegends();

struct UsedDevicesCell {
  QString text;
  QColor background = Qt::white;
  QColor foreground = Qt::black;
  bool readOnly = true;
};

// One row of the position list.
struct UsedDevicesUse {
  QString text;
  QString position;
  QString io;
  QString type;
  QString address;
};

// A direct address decoded by the fixed table: the kind's code and the
// address within the kind (words by word number, bits as word × 16 + bit).
struct UsedDevicesDirect {
  int code = 0;
  int address = 0;
  bool decoded = false;
};

class UsedDevicesCount {
 public:
  static constexpr int kRows = 10001;
  static constexpr int kColumns = 18;
  static constexpr int kUWCode = 239;
  static constexpr int kUBCode = 127;

  static QColor HeaderColor() { return QColor(255, 203, 149); }
  static QColor BitColor() { return QColor(255, 0, 0); }
  static QColor HalfColor() { return QColor(0, 255, 255); }
  static QColor WordColor() { return QColor(170, 170, 255); }
  static QColor DoubleColor() { return QColor(255, 255, 0); }
  static QString Arrow() { return QString(QChar(0x2190)); }

  // The map resolves operands without a code; it may be null.
  explicit UsedDevicesCount(CVRKDeviceContainer* map = nullptr);
  ~UsedDevicesCount();
  UsedDevicesCount(const UsedDevicesCount&) = delete;
  UsedDevicesCount& operator=(const UsedDevicesCount&) = delete;

  // Takes kind k (clamped to the table), writes the header row and the
  // device labels of rows 1 to the kind's row count, and deletes all counts.
  void SelectKind(int kind);
  // Counts every cell of the non-empty ladder lines of the program.
  void CountProgram(const CVRKLadderCmtManager& lines);
  // Counts one operand.
  void CountOperand(const CVRKUsedDeviceEntity& operand);

  // The record of a cell; null when it has none or lies outside the table.
  const UsedDevicesCell* Cell(int row, int column) const;
  int Kind() const { return kind_; }
  QString KindSymbol() const { return QString::fromLatin1(kindInfo().symbol); }
  int KindRows() const { return kindInfo().rows; }
  // The header texts of the grid's 18 columns for the present kind.
  std::vector<QString> Headers() const;

  // The name of the device a click on the cell chooses; empty for none.
  QString DeviceName(int row, int column) const;
  // The cells of the program that use the device of the clicked cell. With a
  // view-line manager and the editor's work-area width the position column
  // holds "(x,y)"; without one it stays empty.
  std::vector<UsedDevicesUse> ListUses(const CVRKLadderCmtManager& lines, int row, int column,
                                       const CVRKLadderCmtViewManager* views, int workAreaWidth) const;

  // The fixed table of direct addresses: a UW word number or a UB value
  // (word × 16 + bit).
  static UsedDevicesDirect DecodeWord(int address);
  static UsedDevicesDirect DecodeBit(int value);
  // "UW"/"UB" operand texts rewritten as the real device's name; an empty
  // text for one outside the table. Other texts come back unchanged.
  static QString AliasName(const QString& text);

 private:
  const UsedDevicesKind& kindInfo() const;
  // Whether the last line holding cells is 8000 with line 7999 empty: then
  // nothing is counted or listed.
  static int LastLine(const CVRKLadderCmtManager& lines);
  UsedDevicesCell* Write(int row, int column, const QString& text, const QColor& background);
  void AddOne(int row, int column, const QColor& background);
  void ArrowInto(int row, int column, const QColor& background);
  void ArrowIntoBits(int row, const QColor& background);
  bool Writable(int row, int column) const;

  CVRKDeviceContainer* map_ = nullptr;
  int kind_ = 0;
  std::vector<std::unique_ptr<UsedDevicesCell>> cells_;  // kRows × kColumns
  std::vector<QString> headers_;
};

}  // namespace kv
