/*
 * Counts how often a ladder program uses the words and bits of one device kind, and keeps the
 * result as a grid of text cells with one row per word. SelectKind empties the grid and writes
 * headers and labels; CountProgram then walks the ladder lines and hands each cell's operand to
 * CountOperand, which turns it into a code and an address and marks the matching cells. The counts
 * live in the cell texts, so a second CountProgram without SelectKind adds to the first. ListUses
 * goes the other way: it builds the name of a clicked cell and walks the same lines for operands
 * with that name.
 */
#include "main/views/used_devices_count.h"

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"

namespace kv {

namespace {

// These four must agree with the T and C entries of UsedDevicesKinds, because CountOperand
// compares an operand's code with both.
constexpr int kTimerWord = 160;
constexpr int kTimerBit = 48;
constexpr int kCounterWord = 176;
constexpr int kCounterBit = 80;
constexpr int kLineSlots = 40;
// LastLine does not take this last index at face value: the line before it decides whether the
// program is empty.
constexpr int kEmptyProgramLast = 8000;

// A range of the fixed tables: values lo..hi belong to the kind with the
// code, at value - base.
struct DirectRange {
  // Both ends belong to the range.
  int lo;
  int hi;
  int code;
  // Subtracted from the value to give the address within the kind: 13005 - 13000 is T word 5, and
  // so is 11005 - 11000.
  int base;
  const char* symbol;
};

// Words, as the alias table forms names (T and C words in two blocks).
constexpr DirectRange kWordRanges[] = {
    {7000, 7255, 128, 7000, "X"},     {8000, 8255, 132, 8000, "Y"},     {20000, 29999, 136, 20000, "M"},
    {40000, 49999, 192, 40000, "D"},  {11000, 11255, 160, 11000, "T"},  {13000, 13255, 160, 13000, "T"},
    {16000, 16255, 176, 16000, "C"},  {18000, 18255, 176, 18000, "C"},  {6700, 6955, 200, 6700, "Z"},
    {6400, 6655, 139, 6400, "F"},     {6100, 6355, 240, 6100, "V"},     {38000, 38999, 152, 38000, "L"},
    {2000, 5999, 44, 2000, "R"},
};

// Bits by word × 16 + bit.
constexpr DirectRange kBitRanges[] = {
    {112000, 116080, 16, 7000 * 16, "X"},   {128000, 132080, 20, 8000 * 16, "Y"},
    {320000, 479984, 24, 20000 * 16, "M"},  {640000, 799984, 0, 40000 * 16, "D"},
    {160000, 160240, 48, 10000 * 16, "T"},  {240000, 240240, 80, 15000 * 16, "C"},
    {107200, 111280, 0, 6700 * 16, "Z"},    {102400, 106480, 27, 6400 * 16, "F"},
    {97600, 101680, 15, 6100 * 16, "V"},    {32000, 95984, 0, 2000 * 16, "R"},
};

// The ranges within each table do not overlap, so at most one entry fits and their order does not
// matter; a new entry must keep that. Null means that the value belongs to no range.
const DirectRange* FindRange(const DirectRange* begin, const DirectRange* end, int value) {
  for (const DirectRange* r = begin; r != end; ++r) {
    if (value >= r->lo && value <= r->hi) return r;
  }
  return nullptr;
}

bool IsTimerCounterCode(int code) {
  return code == kTimerWord || code == kTimerBit || code == kCounterWord || code == kCounterBit;
}

}  // namespace

const std::array<UsedDevicesKind, 11>& UsedDevicesKinds() {
  // The position is the kind number: Headers and DeviceName test for 4 and 5 as T and C, so
  // inserting a kind before them breaks both. A row count may be at most kRows - 1 = 10000,
  // because Write does not check its bounds.
  static const std::array<UsedDevicesKind, 11> kinds = {{
      {"X", 256, 128, 16},
      {"Y", 256, 132, 20},
      {"M", 10000, 136, 24},
      {"D", 10000, 192, 0},
      {"T", 256, 160, 48},
      {"C", 256, 176, 80},
      {"Z", 256, 200, 0},
      {"F", 256, 139, 27},
      {"V", 256, 240, 15},
      {"L", 1000, 152, 40},
      {"R", 4000, 44, 0},
  }};
  return kinds;
}

const std::array<UsedDevicesLegend, 5>& UsedDevicesLegends() {
  static const std::array<UsedDevicesLegend, 5> legends = {{
      {"No Use", QColor(255, 255, 255)},
      {"Bit(1Bit)", QColor(255, 0, 0)},
      {"Half Word(1Byte-8Bit)", QColor(0, 255, 255)},
      {"Word(2Byte-16Bit)", QColor(170, 170, 255)},
      {"Double(4Byte-32Bit)", QColor(255, 255, 0)},
  }};
  return legends;
}

UsedDevicesCount::UsedDevicesCount(CVRKDeviceContainer* map) : map_(map) {
  // The grid needs its full size before SelectKind writes into it: 10001 × 18 gives 180018
  // pointers, null until a cell is written.
  cells_.resize(static_cast<size_t>(kRows) * kColumns);
  SelectKind(0);
}

UsedDevicesCount::~UsedDevicesCount() = default;

const UsedDevicesKind& UsedDevicesCount::kindInfo() const {
  // SelectKind clamps kind_, so the index stays within the table.
  return UsedDevicesKinds()[static_cast<size_t>(kind_)];
}

std::vector<QString> UsedDevicesCount::Headers() const {
  std::vector<QString> headers = {QStringLiteral("Device name"), QStringLiteral("Word/Double")};
  const bool timerCounter = kind_ == 4 || kind_ == 5;
  for (int bit = 0; bit < 16; ++bit) {
    if (timerCounter) {
      // T and C have one contact per number, so only the first bit column is usable. The dash is
      // more than a text: Writable refuses a column whose header trims to "-".
      headers.push_back(bit == 0 ? QStringLiteral(" bit ") : QStringLiteral(" - "));
    } else {
      headers.push_back(QString::number(bit, 16).toUpper() + QStringLiteral("bit"));
    }
  }
  return headers;
}

void UsedDevicesCount::SelectKind(int kind) {
  kind_ = qBound(0, kind, static_cast<int>(UsedDevicesKinds().size()) - 1);
  // Cell pointers handed out earlier become invalid here.
  for (auto& cell : cells_) cell.reset();
  // Stored before counting starts, because Writable reads the headers of the present kind.
  headers_ = Headers();
  for (int c = 0; c < kColumns; ++c) {
    UsedDevicesCell* cell = Write(0, c, headers_[static_cast<size_t>(c)], HeaderColor());
    cell->readOnly = true;
  }
  const QString symbol = KindSymbol();
  // Device i sits in row i + 1, below the headers: X5 is labelled "X0005" in row 6.
  for (int i = 0; i < KindRows(); ++i) {
    Write(i + 1, 0, symbol + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), Qt::white);
  }
}

const UsedDevicesCell* UsedDevicesCount::Cell(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
  return cells_[static_cast<size_t>(row) * kColumns + static_cast<size_t>(column)].get();
}

bool UsedDevicesCount::Writable(int row, int column) const {
  // Rows past the kind's count are refused, which also cuts off a double at the last address: X255
  // would put arrows into row 257, but X ends at row 256.
  if (row < 1 || row > KindRows() || column < 0 || column >= kColumns) return false;
  return headers_[static_cast<size_t>(column)].trimmed() != QStringLiteral("-");
}

UsedDevicesCell* UsedDevicesCount::Write(int row, int column, const QString& text, const QColor& background) {
  // There is no bounds check, so callers pass a position tested by Writable or one of the header
  // and label cells. An existing cell is reused, with its text and colours overwritten.
  auto& slot = cells_[static_cast<size_t>(row) * kColumns + static_cast<size_t>(column)];
  if (!slot) slot = std::make_unique<UsedDevicesCell>();
  slot->text = text;
  slot->background = background;
  slot->foreground = Qt::black;
  slot->readOnly = true;
  return slot.get();
}

void UsedDevicesCount::AddOne(int row, int column, const QColor& background) {
  if (!Writable(row, column)) return;
  const UsedDevicesCell* present = Cell(row, column);
  // The count is read back from the text. An arrow is not a number, so toInt gives 0 and the cell
  // becomes 1: a counted use replaces an arrow, and the colour is that of the latest use.
  const int count = present != nullptr ? present->text.toInt() + 1 : 1;
  Write(row, column, QString::number(count), background);
}

void UsedDevicesCount::ArrowInto(int row, int column, const QColor& background) {
  if (!Writable(row, column)) return;
  const UsedDevicesCell* present = Cell(row, column);
  // A count or an earlier arrow keeps its text and its colour.
  if (present != nullptr && !present->text.isEmpty()) return;
  Write(row, column, Arrow(), background);
}

void UsedDevicesCount::ArrowIntoBits(int row, const QColor& background) {
  for (int c = 2; c < kColumns; ++c) ArrowInto(row, c, background);
}

void UsedDevicesCount::CountOperand(const CVRKUsedDeviceEntity& operand) {
  const int type = operand.GetType();
  if (type == -1) return;
  int code = operand.GetDeviceCode();
  int address = operand.GetDeviceAddr();
  const QString symbol = KindSymbol();
  if (code == -1) {
    // Resolved for counting only: the operand keeps what it has.
    QString text = const_cast<CVRKUsedDeviceEntity&>(operand).GetTextDevice();
    // Compares the first letter before asking the map, so texts of other kinds cost no lookup.
    if (map_ == nullptr || text.isEmpty() || text.at(0) != symbol.at(0)) return;
    // The second argument asks for a bit device for type 0 and a word device for the other types.
    const CVRKDeviceEntity* device = map_->GetDeviceEntity(text, type == 0 ? 1 : 0);
    if (device == nullptr) return;
    code = device->GetCode();
    address = device->GetAddr();
  }
  // A direct address does not carry its kind's code, so it must be decoded before the comparison
  // with the kind below. The UB value 320165 becomes code 24 with address 165.
  if (code == kUWCode || code == kUBCode) {
    const UsedDevicesDirect direct = code == kUWCode ? DecodeWord(address) : DecodeBit(address);
    if (!direct.decoded) return;
    code = direct.code;
    address = direct.address;
  }
  const UsedDevicesKind& kind = kindInfo();
  if (code != kind.wordCode && code != kind.bitCode) return;
  if (address < 0) return;

  // T and C contacts are numbered singly, not as 16 bits of a word, so they must not reach the
  // division by 16 below: contact 20 belongs in row 21, column 2, not in row 2. Types 2 and 4
  // still go on to the switch with these codes.
  const bool timerCounter = type == 30 || type == 31 || ((type == 0 || type == 1 || type == 3) && IsTimerCounterCode(code));
  if (timerCounter) {
    if (code == kTimerBit || code == kCounterBit) {
      AddOne(address + 1, 2, BitColor());  // a contact: its number
    } else if (code == kTimerWord || code == kCounterWord) {
      AddOne(address + 1, 1, WordColor());
    }
    return;
  }
  switch (type) {
    case 0:
      // Bit 0 is in column 2. M address 165 is word 10, bit 5, and so counts in row 11, column 7.
      AddOne(address / 16 + 1, address % 16 + 2, BitColor());
      break;
    case 1:
    case 3:
      AddOne(address + 1, 1, WordColor());
      // A word use covers its sixteen bits; they get arrows, not counts, and bits already counted
      // stay as they are.
      ArrowIntoBits(address + 1, WordColor());
      break;
    case 2:
    case 4:
      // A double takes two words: for D100, row 101 gets the count, row 102 an arrow in the word
      // column, and the free bit cells of both rows get arrows.
      AddOne(address + 1, 1, DoubleColor());
      ArrowInto(address + 2, 1, DoubleColor());
      ArrowIntoBits(address + 1, DoubleColor());
      ArrowIntoBits(address + 2, DoubleColor());
      break;
    default:
      break;
  }
}

int UsedDevicesCount::LastLine(const CVRKLadderCmtManager& lines) {
  const int last = lines.GetLastCmtIndex();
  // At this index the line before it is examined, and -1 tells the callers to stop. Otherwise the
  // result is the last index to visit, itself included.
  if (last == kEmptyProgramLast) {
    const CVRKLadderCmtLine* line = lines.GetCmtLine(kEmptyProgramLast - 1);
    int isComment = 0;
    if (line == nullptr || line->IsNull(isComment) != 0) return -1;
  }
  return last;
}

namespace {

// Calls f for every cell of the lines that hold cells, once per cell.
template <class F>
void ForEachCell(const CVRKLadderCmtManager& lines, int last, F f) {
  for (int l = 0; l <= last; ++l) {
    const CVRKLadderCmtLine* line = lines.GetCmtLine(l);
    if (line == nullptr) continue;
    int isComment = 0;
    // IsNull answers twice: its result marks a line without cells, and isComment a comment line.
    // Both are skipped.
    if (line->IsNull(isComment) != 0 || isComment != 0) continue;
    const CDiagramEntity* previous = nullptr;
    for (int c = 0; c < kLineSlots; ++c) {
      const CDiagramEntity* cell = line->GetCell(c);
      // A cell wider than one slot appears as the same pointer in neighbouring slots; comparing
      // with the last cell seen keeps it from being visited again.
      if (cell == nullptr || cell == previous) continue;
      previous = cell;
      f(*cell);
    }
  }
}

}  // namespace

void UsedDevicesCount::CountProgram(const CVRKLadderCmtManager& lines) {
  const int last = LastLine(lines);
  if (last < 0) return;
  ForEachCell(lines, last, [this](const CDiagramEntity& cell) { CountOperand(*cell.GetUsedDeviceEntity()); });
}

QString UsedDevicesCount::DeviceName(int row, int column) const {
  if (row < 1 || row > KindRows() || column < 1 || column >= kColumns) return QString();
  const QString symbol = KindSymbol();
  const bool timerCounter = kind_ == 4 || kind_ == 5;
  const int n = row - 1;
  if (column == 1) {
    // T and C words are written with three digits, other words with four: "T005", but "D0005".
    return symbol + QStringLiteral("%1").arg(n, timerCounter ? 3 : 4, 10, QLatin1Char('0'));
  }
  if (timerCounter) {
    // Four digits here keep a contact apart from its word when ListUses compares names: row 6
    // gives "T0005" in this column and "T005" in column 1.
    return column == 2 ? symbol + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : QString();
  }
  // Row 11, column 12 is word 10, bit 10, which gives "M0010A".
  return symbol + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) + QString::number(column - 2, 16).toUpper();
}

std::vector<UsedDevicesUse> UsedDevicesCount::ListUses(const CVRKLadderCmtManager& lines, int row, int column,
                                                       const CVRKLadderCmtViewManager* views,
                                                       int workAreaWidth) const {
  std::vector<UsedDevicesUse> uses;
  const QString name = DeviceName(row, column);
  if (name.isEmpty()) return uses;
  const int last = LastLine(lines);
  if (last < 0) return uses;
  const QString symbol = KindSymbol();
  ForEachCell(lines, last, [&](const CDiagramEntity& cell) {
    const CVRKUsedDeviceEntity& operand = *cell.GetUsedDeviceEntity();
    if (operand.GetType() == -1) return;
    QString text = cell.GetSymbolString();
    const CVRKDeviceEntity* device = operand.GetDeviceEntity();
    // A direct operand is compared under its real name, "UW7005" as "X0005". Outside the table the
    // text becomes empty, which cannot match because the name is not empty.
    if (device != nullptr && text.startsWith(QLatin1Char('U'))) text = AliasName(text);
    // The second test also takes a name followed by more text with a Z in it. The search starts at
    // 1, so that the leading letter of a Z device does not count.
    const bool match = text == name || (text.startsWith(name) && text.indexOf(QLatin1Char('Z'), 1) >= 1);
    if (!match) return;
    UsedDevicesUse use;
    use.text = text;
    if (views != nullptr) {
      const QPoint p = cell.GetCmtPosition();
      int v = 0;
      // Must run before y is worked out, since v is passed in here and read there for cells one
      // column wide.
      const int x = views->GetCmtColIdxToWAColEx(v, p.x(), p.y(), workAreaWidth);
      // For wider cells, a work area of 12 and p.y() of 38 give 12 + 38 - 40 = 10.
      const int y = cell.GetColCnt() == 1 ? v : workAreaWidth + p.y() - 40;
      use.position = QStringLiteral("(%1,%2)").arg(x).arg(y);
    }
    if (symbol == QStringLiteral("X")) use.io = QStringLiteral("Input");
    if (symbol == QStringLiteral("Y")) use.io = QStringLiteral("Output");
    operand.GetType(use.type);
    if (device != nullptr) {
      // An alias device gives way to its real device where it has one, so the word, bit and group
      // below are the real device's.
      const CVRKDeviceEntity* real = device->GetRealDeviceEntity() != nullptr && device->IsUWUBDeviceEntity()
                                         ? device->GetRealDeviceEntity()
                                         : device;
      const CVRKDeviceGroup* group = real->GetDeviceGroup();
      // Added to the word to form the direct address; without a group it is 0 and both numbers are
      // the same.
      const int start = group != nullptr ? group->GetStartUWAddr() : 0;
      const int word = real->GetWordAddr();
      if (operand.GetType() == 0) {
        const int bit = real->GetBitAddr();
        // With start 7000, word 5 and bit 10 this reads "X Address: 5A, UB7005A".
        use.address = QStringLiteral("%1 Address: %2%3, UB%4%5")
                          .arg(symbol)
                          .arg(word)
                          .arg(QString::number(bit, 16).toUpper())
                          .arg(start + word)
                          .arg(QString::number(bit, 16).toUpper());
      } else {
        use.address = QStringLiteral("%1 Address: %2, UW%3").arg(symbol).arg(word).arg(start + word);
      }
    }
    uses.push_back(use);
  });
  return uses;
}

UsedDevicesDirect UsedDevicesCount::DecodeWord(int address) {
  const DirectRange* r = FindRange(std::begin(kWordRanges), std::end(kWordRanges), address);
  if (r == nullptr) return {};
  // 20010 gives code 136 and address 10. A number in no range returned above with decoded still
  // false.
  return {r->code, address - r->base, true};
}

UsedDevicesDirect UsedDevicesCount::DecodeBit(int value) {
  const DirectRange* r = FindRange(std::begin(kBitRanges), std::end(kBitRanges), value);
  if (r == nullptr) return {};
  // The bases are multiples of 16, so the bit number survives the subtraction: 320165 - 320000 =
  // 165, which is word 10, bit 5.
  return {r->code, value - r->base, true};
}

QString UsedDevicesCount::AliasName(const QString& text) {
  if (text.startsWith(QStringLiteral("UW"))) {
    bool ok = false;
    const int n = text.mid(2).toInt(&ok, 10);
    if (!ok) return QString();
    // A negative number parses too, but lies in no range and so also ends as an empty text.
    const DirectRange* r = FindRange(std::begin(kWordRanges), std::end(kWordRanges), n);
    if (r == nullptr) return QString();
    return QString::fromLatin1(r->symbol) + QStringLiteral("%1").arg(n - r->base, 4, 10, QLatin1Char('0'));
  }
  if (text.startsWith(QStringLiteral("UB"))) {
    const QString digits = text.mid(2);
    // At least one word digit and the bit digit are needed.
    if (digits.size() < 2) return QString();
    bool okWord = false;
    bool okBit = false;
    // The word is decimal and the last character is the bit in hexadecimal: "UB20010A" is word
    // 20010, bit 10.
    const int n = digits.left(digits.size() - 1).toInt(&okWord, 10);
    const int bit = digits.right(1).toInt(&okBit, 16);
    // The upper limit keeps the value below within int: 0x7FFFFFF × 16 + 15 is exactly 0x7FFFFFFF.
    if (!okWord || !okBit || n < 0 || n > 0x7FFFFFF) return QString();
    const DirectRange* r = FindRange(std::begin(kBitRanges), std::end(kBitRanges), n * 16 + bit);
    if (r == nullptr) return QString();
    // The base counts bits, so it is divided by 16 to get the word: 20010 - 20000 makes "M0010A".
    return QString::fromLatin1(r->symbol) + QStringLiteral("%1").arg(n - r->base / 16, 4, 10, QLatin1Char('0')) +
           QString::number(bit, 16).toUpper();
  }
  return text;
}

}  // namespace kv
