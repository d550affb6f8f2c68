#pragma once
// The rules of the I/O contact setting dialog and its pages, apart from the
// widgets: which pages a module version gets, the port ranges of the output
// registers and when two of them clash, the pages' validity checks and
// texts, where a filter row or an interrupt input is kept in the slot
// record, which 7-segment SEG registers a COM register leaves, and how a
// typed device name becomes the (code, address) the record keeps.

#include <QString>

#include <optional>
#include <vector>

class CObjArray;
class CVRKDeviceContainer;
class CVRKSlotInfo;
class CVRKTagInfo;

namespace kv::io_contact {

// The page kinds in the order OK checks them; the last four are never built.
enum class PageKind { Filter, Interrupt, Matrix, SevenSeg, Sio, Pulse, Encoder, Counter, Pattern };
inline constexpr int kPageKindCount = 9;

struct PageSpec {
  PageKind kind;
  int capabilityBit;
  const char* tabText;
  int templateId;
};

// The pages a capability word can ask for, in tab order.
inline constexpr PageSpec kPageSpecs[] = {
    {PageKind::Filter, 0x01, "FILTER", 2010}, {PageKind::Interrupt, 0x02, "Interrupt", 2012},
    {PageKind::Matrix, 0x04, "MATRIX", 2016}, {PageKind::SevenSeg, 0x08, "7 SEGMENT", 2017},
    {PageKind::Sio, 0x10, "SIO", 2018},
};

// Types 'A' to 'D', 'a' and 'b' have no matrix, 7-segment or SIO page.
bool LacksRegisterPages(int typeCode);
// The pages built for a capability word on a controller type, in tab order.
std::vector<PageSpec> PagesToBuild(int capability, int typeCode);

// ---- Output registers and the port-conflict rule ----

// A register's ports, from an option entry's value: first port in the high
// 16 bits, last port in the low 16 bits.
struct PortRange {
  int first = 0;
  int last = 0;
};
PortRange RangeOfValue(int value);
// Two ranges overlap when an end of either lies in the other, bounds
// included.
bool Overlaps(PortRange a, PortRange b);

// The function a clash names, and the kind a page asks with.
enum Function : int { kNoConflict = 0, kMatrixFunction = 1, kSevenSegFunction = 2, kSioFunction = 3 };

// One output function's part in the check: its output register's range when
// the function is used and a register is selected, else none.
using PortPart = std::optional<PortRange>;
PortPart PartOf(bool used, const CVRKTagInfo* selected);

// The function whose output register shares a port with the asking one's
// (kMatrixFunction, kSevenSegFunction or kSioFunction), or kNoConflict; an
// asking function that takes no part clashes with nothing.
int PortConflict(int asking, const PortPart& matrix, const PortPart& sevenSeg, const PortPart& sio);

// ---- Validity checks: the error text, empty when the page is valid ----

inline constexpr const char* kFilterDeviceWrong = "The filter device has been set incorrectly.";
inline constexpr const char* kInterruptDeviceWrong = "The interrupt device has been set incorrectly.";
inline constexpr const char* kMatrixDeviceWrong = "The matrix device has been set incorrectly.";
inline constexpr const char* kMatrixSharesWithSevenSeg =
    "The Output Register of matrix and that of 7-segment have occupied the same port.";
inline constexpr const char* kMatrixSharesWithSio =
    "The Output Register of matrix and that of  SIO have occupied the same port.";
inline constexpr const char* kComNotSet = "The Output Register (COM) has not been set.";
inline constexpr const char* kSegNotSet = "The Output Register (SEG) has not been set.";
inline constexpr const char* kSevenSegDeviceWrong = "The 7-segment device has been set incorrectly.";
inline constexpr const char* kSevenSegSharesWithMatrix =
    "The Output Register of 7-segment (SEG) and that of matrix have occupied the same port.";
inline constexpr const char* kSevenSegSharesWithSio =
    "The Output Register of 7-segment (SEG) and that of SIO have occupied the same port.";
inline constexpr const char* kSioDataBitNotSet = "The data bit of SIO has not been set.";
inline constexpr const char* kSioCountNotSet = "The number of data of SIO have not been set.";
inline constexpr const char* kSioSharesWithMatrix =
    "The Output Register of SIO and that of  MATRIX have occupied the same port.";
inline constexpr const char* kSioSharesWithSevenSeg =
    "The Output Register of SIO and that of  7-segment have occupied the same port.";

// `conflict` is the port-conflict result for the page's own kind.
QString FilterError(const CVRKSlotInfo& record);
QString InterruptError(const CVRKSlotInfo& record);
QString MatrixError(const CVRKSlotInfo& record, int conflict);
QString SevenSegError(const CVRKSlotInfo& record, bool comSelected, bool segSelected, int conflict);
QString SioError(const CVRKSlotInfo& record, int conflict);

// ---- Where the pages keep their settings ----

// The port letter and half or input of a record setting.
struct PortPlace {
  int port = 'A';
  int index = 0;
};
inline constexpr int kFilterRows = 8;
// Filter row 0 to 7: port 'A' + row / 2, half row % 2.
PortPlace FilterPlace(int row);
inline constexpr int kInterruptInputs = 32;
// Interrupt input j: port 'A' + j / 8, input j % 8; none beyond input 31.
std::optional<PortPlace> InterruptPlace(int input);

// Series 138 types 'A', 'B', 'a', 'b' keep their first filter list and
// interrupt rows 1 to 8 fixed (row 5 aside).
inline constexpr int kWideSeries = 138;
bool LocksFirstInputs(int seriesCode, int typeCode);

// ---- 7-segment: the SEG registers a COM register leaves ----

// Indexes into `segs` (of CVRKTagInfo) of the entries whose ports do not
// overlap `com`'s; every entry when `com` is null.
std::vector<int> SegChoices(const CObjArray& segs, const CVRKTagInfo* com);
// The index of the first entry of `list` with that code among `indexes`
// (positions into `indexes`), or -1.
int PositionOfCode(const CObjArray& list, const std::vector<int>& indexes, int code);

// ---- Device fields ----

// What a device edit stores once it loses the focus: empty text stores 0/0;
// a name the device map knows stores its code and address and is shown as
// the map names it; anything else stores 0/0 and keeps the text.
struct DeviceValue {
  int code = 0;
  int address = 0;
  QString text;
};
DeviceValue LookUpDevice(CVRKDeviceContainer* map, const QString& text);
// The name an edit opens with: the stored device's name, or empty when the
// code is 0 or the map does not know it.
QString StoredDeviceName(CVRKDeviceContainer* map, int code, int address);

}  // namespace kv::io_contact
