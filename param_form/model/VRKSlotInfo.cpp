/*
 * Holds the settings of one slot and turns them into a fixed-size block of bytes, back again, and
 * into printable text. Setters pack several small settings into one byte or word per port, and
 * MakeBin and ParsingBin move these through the same offsets, so a change to one must be matched
 * in the other. MakePrintData loads option lists through CVRKXMLParamIO, runs the section
 * printers, which look up setting codes in those lists and device names in the device map, and
 * then clears the lists.
 */
#include "VRKSlotInfo.h"

#include <QtEndian>

#include <cstring>

#include "VRKTagInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "param_form/model/ImageBytes.h"
#include "param_form/model/VRKXMLParamIO.h"

namespace {

// Block offsets.
constexpr int kSlotNo = 0;
constexpr int kModuleCode = 1;
constexpr int kVersion = 2;
constexpr int kFilterUsed = 4;
constexpr int kFilterDeviceUsed = 5;
constexpr int kFilterSettings = 6;
constexpr int kFilterDevice = 10;
constexpr int kInterruptUsed = 16;
constexpr int kInterruptDeviceUsed = 17;
constexpr int kInterruptSettings = 18;
constexpr int kInterruptDevice = 26;
constexpr int kMatrixUsed = 272;
constexpr int kMatrixDeviceUsed = 273;
constexpr int kMatrixInReg = 274;
constexpr int kMatrixOutReg = 275;
constexpr int kMatrixDevice = 276;
constexpr int kSevenSegUsed = 284;
constexpr int kSevenSegDeviceUsed = 285;
constexpr int kSevenSegCom = 286;
constexpr int kSevenSegDevice = 288;
constexpr int kSioUsed = 296;
constexpr int kSioDeviceUsed = 297;
constexpr int kSioOutReg = 298;
constexpr int kSioDataBit = 299;
constexpr int kSioDataCount = 300;
// The last device ends at byte 305, so kBlockSize has to be at least 306.
constexpr int kSioDevice = 302;

constexpr int kPortCount = 4;
constexpr int kFilterRowsStored = 8;      // two halves of four ports
constexpr int kInterruptRowsStored = 32;  // eight inputs of four ports

// Port 'A' to 'D' (either case) as 0 to 3, else -1.
int PortIndex(int port) {
  if (port >= 'A' && port <= 'D') return port - 'A';
  if (port >= 'a' && port <= 'd') return port - 'a';
  return -1;
}

// Byte order of the block's fields.
using namespace kv::param_bytes;
// Goes through unsigned char because plain char may be signed: 0xF0 would otherwise become -16
// when widened to int.
unsigned char Byte(const char* at) { return static_cast<unsigned char>(*at); }

// 4-byte device form: the code, then the address as 24 bits whose high byte
// is 0.
void PutDevice4(char* at, unsigned char code, int address) {
  // Code 5 with address 0x1234 gives 05 00 12 34. The field has room for 16 address bits, so
  // 0x12345 would be stored as 0x2345.
  at[0] = static_cast<char>(code);
  at[1] = 0;
  PutBE16(at + 2, static_cast<unsigned short>(address));
}
void GetDevice4(const char* at, unsigned char& code, int& address) {
  code = Byte(at);
  address = GetBE16(at + 2);
}

// 6-byte device form.
void PutDevice6(char* at, unsigned char code, int address, bool wide) {
  // The wide form spends 2 bytes on the code and 4 on the address. The narrow form writes just the
  // first 4 bytes, so the other 2 keep their value, which is 0 after MakeBin's memset.
  if (wide) {
    PutBE16(at, code);
    PutBE32(at + 2, static_cast<quint32>(address));
  } else {
    PutDevice4(at, code, address);
  }
}
void GetDevice6(const char* at, unsigned char& code, int& address, bool wide) {
  // The width must match the one used for writing: narrow bytes 05 00 12 34 00 00 read as wide
  // would give code 0x0500, cut to 0, and address 0x12340000.
  if (wide) {
    code = static_cast<unsigned char>(GetBE16(at));
    address = static_cast<int>(GetBE32(at + 2));
  } else {
    GetDevice4(at, code, address);
  }
}

constexpr int kWideSeries = CVRKDeviceContainer::kWideSeriesCode;

const QString kRowLead = QStringLiteral("        > ");

}  // namespace

// Slot number and module code are cut to one byte, their size in the block, so 256 would become 0.
// The device map may be null; device names are then not found.
CVRKSlotInfo::CVRKSlotInfo(int slotNo, int moduleCode, unsigned short version, CVRKDeviceContainer* deviceMap)
    : deviceMap_(deviceMap),
      slotNo_(static_cast<unsigned char>(slotNo)),
      moduleCode_(static_cast<unsigned char>(moduleCode)),
      version_(version) {}

CVRKSlotInfo::~CVRKSlotInfo() = default;

int CVRKSlotInfo::GetSlotNo() const { return slotNo_; }
int CVRKSlotInfo::GetModuleCode() const { return moduleCode_; }
unsigned short CVRKSlotInfo::GetVersion() const { return version_; }

// ---- Settings ----

int CVRKSlotInfo::GetFilter(int port, int half) const {
  // Half 0 is the low nibble of the port's byte and half 1 the high one, so 0x5A yields 10 and 5.
  // An unknown port or half reads as 0, which looks the same as a stored 0.
  const int index = PortIndex(port);
  if (index < 0 || (half != 0 && half != 1)) return 0;
  const unsigned char byte = filter_[static_cast<std::size_t>(index)];
  return half == 0 ? byte & 0x0F : byte >> 4;
}

void CVRKSlotInfo::SetFilter(int port, int half, int value) {
  const int index = PortIndex(port);
  if (index < 0 || (half != 0 && half != 1)) return;
  unsigned char& byte = filter_[static_cast<std::size_t>(index)];
  const int nibble = value & 0x0F;
  // Rewrites one nibble and keeps the other: setting half 1 to 3 in 0x5A gives 0x3A.
  byte = static_cast<unsigned char>(half == 0 ? (byte & 0xF0) | nibble : (byte & 0x0F) | (nibble << 4));
}

void CVRKSlotInfo::SetFilter(int a, int b, int c, int d) {
  filter_ = {static_cast<unsigned char>(a), static_cast<unsigned char>(b), static_cast<unsigned char>(c),
             static_cast<unsigned char>(d)};
}

int CVRKSlotInfo::GetInterrupt(int port, int input) const {
  const int index = PortIndex(port);
  if (index < 0 || input < 0 || input > 7) return 0;
  // Eight inputs share a 16-bit word, 2 bits each with input 0 lowest, so input 3 sits in bits 6
  // and 7 and the result is 0 to 3.
  return (interrupt_[static_cast<std::size_t>(index)] >> (2 * input)) & 0x03;
}

void CVRKSlotInfo::SetInterrupt(int port, int input, int value) {
  const int index = PortIndex(port);
  if (index < 0 || input < 0 || input > 7) return;
  unsigned short& word = interrupt_[static_cast<std::size_t>(index)];
  const int shift = 2 * input;
  // Input 3 with value 2 shifts by 6, clears 0x00C0 and puts in 0x0080. Without the clearing, an
  // old 1 and a new 2 would merge into 3.
  word = static_cast<unsigned short>((word & ~(0x03 << shift)) | ((value & 0x03) << shift));
}

void CVRKSlotInfo::SetInterrupt(unsigned short a, unsigned short b, unsigned short c, unsigned short d) {
  interrupt_ = {a, b, c, d};
}

QString CVRKSlotInfo::GetInterruptLabel(int index) const {
  if (index < 0 || index >= kLabelCount) return QString();
  return labels_[static_cast<std::size_t>(index)];
}

void CVRKSlotInfo::SetInterruptLabel(int index, const QString& label) {
  if (index >= 0 && index < kLabelCount) labels_[static_cast<std::size_t>(index)] = label;
}

void CVRKSlotInfo::SetInterruptLabel(const QStringList& labels) {
  // Stops at the shorter of the two: a short list leaves the later labels as they were, and
  // entries past kLabelCount are dropped.
  for (int i = 0; i < kLabelCount && i < labels.size(); ++i) labels_[static_cast<std::size_t>(i)] = labels[i];
}

// ---- Image ----

int CVRKSlotInfo::MakeBin(char* block, int seriesCode) const {
  // The series comes from the caller here, while ParsingBin asks the device map and takes the
  // narrow form without one. The two have to agree for a block to read back correctly.
  const bool wide = seriesCode == kWideSeries;
  // Bytes that no setting fills, such as 32 to 271, end up 0 whatever the buffer held. The caller
  // must supply at least kBlockSize writable bytes.
  std::memset(block, 0, kBlockSize);
  block[kSlotNo] = static_cast<char>(slotNo_);
  block[kModuleCode] = static_cast<char>(moduleCode_);
  PutBE16(block + kVersion, version_);

  block[kFilterUsed] = static_cast<char>(filterUsed_);
  block[kFilterDeviceUsed] = static_cast<char>(filterDevice_.used);
  for (int i = 0; i < kPortCount; ++i)
    block[kFilterSettings + i] = static_cast<char>(filter_[static_cast<std::size_t>(i)]);
  PutDevice6(block + kFilterDevice, filterDevice_.code, filterDevice_.address, wide);

  block[kInterruptUsed] = static_cast<char>(interruptUsed_);
  block[kInterruptDeviceUsed] = static_cast<char>(interruptDevice_.used);
  // These words are little-endian, unlike the version and the device addresses: byte 18 holds
  // inputs 0 to 3 of port A and byte 19 inputs 4 to 7.
  for (int i = 0; i < kPortCount; ++i)
    PutLE16(block + kInterruptSettings + 2 * i, interrupt_[static_cast<std::size_t>(i)]);
  PutDevice6(block + kInterruptDevice, interruptDevice_.code, interruptDevice_.address, wide);

  block[kMatrixUsed] = static_cast<char>(matrixUsed_);
  block[kMatrixDeviceUsed] = static_cast<char>(matrixDevice_.used);
  block[kMatrixInReg] = static_cast<char>(matrixInReg_);
  block[kMatrixOutReg] = static_cast<char>(matrixOutReg_);
  PutDevice4(block + kMatrixDevice, matrixDevice_.code, matrixDevice_.address);

  block[kSevenSegUsed] = static_cast<char>(sevenSegUsed_);
  block[kSevenSegDeviceUsed] = static_cast<char>(sevenSegDevice_.used);
  block[kSevenSegCom] = static_cast<char>(sevenSegCom_);
  PutDevice4(block + kSevenSegDevice, sevenSegDevice_.code, sevenSegDevice_.address);

  block[kSioUsed] = static_cast<char>(sioUsed_);
  block[kSioDeviceUsed] = static_cast<char>(sioDevice_.used);
  block[kSioOutReg] = static_cast<char>(sioOutReg_);
  block[kSioDataBit] = static_cast<char>(sioDataBit_);
  block[kSioDataCount] = static_cast<char>(sioCount_);
  PutDevice4(block + kSioDevice, sioDevice_.code, sioDevice_.address);
  return kBlockSize;
}

int CVRKSlotInfo::ParsingBin(const char* block, int size) {
  // A missing or short block returns 0 before a field is touched, so the object keeps its earlier
  // settings. The labels and the pulse, encoder, counter and pattern fields are not read from the
  // block and stay as they are in either case.
  if (block == nullptr || size < kBlockSize) return 0;
  const bool wide = deviceMap_ != nullptr && deviceMap_->IsWideSeries();
  slotNo_ = Byte(block + kSlotNo);
  moduleCode_ = Byte(block + kModuleCode);
  version_ = GetBE16(block + kVersion);

  filterUsed_ = Byte(block + kFilterUsed);
  filterDevice_.used = Byte(block + kFilterDeviceUsed);
  for (int i = 0; i < kPortCount; ++i) filter_[static_cast<std::size_t>(i)] = Byte(block + kFilterSettings + i);
  GetDevice6(block + kFilterDevice, filterDevice_.code, filterDevice_.address, wide);

  interruptUsed_ = Byte(block + kInterruptUsed);
  interruptDevice_.used = Byte(block + kInterruptDeviceUsed);
  for (int i = 0; i < kPortCount; ++i)
    interrupt_[static_cast<std::size_t>(i)] = GetLE16(block + kInterruptSettings + 2 * i);
  GetDevice6(block + kInterruptDevice, interruptDevice_.code, interruptDevice_.address, wide);

  matrixUsed_ = Byte(block + kMatrixUsed);
  matrixDevice_.used = Byte(block + kMatrixDeviceUsed);
  matrixInReg_ = Byte(block + kMatrixInReg);
  matrixOutReg_ = Byte(block + kMatrixOutReg);
  GetDevice4(block + kMatrixDevice, matrixDevice_.code, matrixDevice_.address);

  sevenSegUsed_ = Byte(block + kSevenSegUsed);
  sevenSegDevice_.used = Byte(block + kSevenSegDeviceUsed);
  sevenSegCom_ = Byte(block + kSevenSegCom);
  // The segment value is not in the block but follows from the com value: com 0 gives 1, and any
  // other com gives 0.
  sevenSegSeg_ = sevenSegCom_ == 0 ? 1 : 0;
  GetDevice4(block + kSevenSegDevice, sevenSegDevice_.code, sevenSegDevice_.address);

  sioUsed_ = Byte(block + kSioUsed);
  sioDevice_.used = Byte(block + kSioDeviceUsed);
  sioOutReg_ = Byte(block + kSioOutReg);
  sioDataBit_ = Byte(block + kSioDataBit);
  sioCount_ = Byte(block + kSioDataCount);
  GetDevice4(block + kSioDevice, sioDevice_.code, sioDevice_.address);
  return kBlockSize;
}

std::unique_ptr<CVRKSlotInfo> CVRKSlotInfo::Clone() const {
  // Fields are copied one by one, so a new field must be added here too. A round trip through the
  // block would lose the labels and the pulse, encoder, counter and pattern fields. The copy
  // shares the device map pointer, but the option lists are not copied.
  auto copy = std::make_unique<CVRKSlotInfo>(slotNo_, moduleCode_, version_, deviceMap_);
  copy->filterUsed_ = filterUsed_;
  copy->filter_ = filter_;
  copy->filterDevice_ = filterDevice_;
  copy->interruptUsed_ = interruptUsed_;
  copy->interrupt_ = interrupt_;
  copy->interruptDevice_ = interruptDevice_;
  copy->labels_ = labels_;
  copy->matrixUsed_ = matrixUsed_;
  copy->matrixInReg_ = matrixInReg_;
  copy->matrixOutReg_ = matrixOutReg_;
  copy->matrixDevice_ = matrixDevice_;
  copy->sevenSegUsed_ = sevenSegUsed_;
  copy->sevenSegCom_ = sevenSegCom_;
  copy->sevenSegSeg_ = sevenSegSeg_;
  copy->sevenSegDevice_ = sevenSegDevice_;
  copy->sioUsed_ = sioUsed_;
  copy->sioOutReg_ = sioOutReg_;
  copy->sioDataBit_ = sioDataBit_;
  copy->sioCount_ = sioCount_;
  copy->sioDevice_ = sioDevice_;
  copy->pulseUsed_ = pulseUsed_;
  copy->pulseOutReg_ = pulseOutReg_;
  copy->pulseFreq_ = pulseFreq_;
  copy->pulseDuty_ = pulseDuty_;
  copy->encoderUsed_ = encoderUsed_;
  copy->encoderInReg_ = encoderInReg_;
  copy->encoderOutReg_ = encoderOutReg_;
  copy->counterUsed_ = counterUsed_;
  copy->counterInReg_ = counterInReg_;
  copy->patternUsed_ = patternUsed_;
  copy->patternOutReg_ = patternOutReg_;
  return copy;
}

// ---- Print ----

bool CVRKSlotInfo::OptionName(int list, int code, QString& name) const {
  // The first tag with the code wins. On a miss the name is left as it was, so callers test the
  // result or pass in an empty string.
  for (const CObject* object : optionLists_[static_cast<std::size_t>(list)]) {
    const auto* tag = static_cast<const CVRKTagInfo*>(object);
    if (tag != nullptr && tag->GetCode() == code) {
      name = tag->GetName();
      return true;
    }
  }
  return false;
}

bool CVRKSlotInfo::DeviceName(int code, int address, QString& name) const {
  if (deviceMap_ == nullptr) return false;
  const CVRKDeviceEntity* entity = deviceMap_->GetDeviceEntity(code, address);
  if (entity == nullptr) return false;
  name = entity->GetName();
  return true;
}

void CVRKSlotInfo::ClearOptionLists() {
  for (CObjArray& list : optionLists_) list.DeleteAll();
}

void CVRKSlotInfo::MakePrintData(QStringList& lines, const QString& ioFile, int capability) {
  ioFile_ = ioFile;
  CVRKXMLParamIO reader;
  reader.SetIOFile(ioFile_);
  reader.SetTargetLists(optionLists_.data());
  reader.LoadXMLData();

  // Numbers count just the sections that are printed: capability 0x05 makes the filter 1 and the
  // matrix 2. A section that is supported but switched off still takes a number and prints that it
  // is not in use.
  int section = 0;
  if (capability & 0x01) PrintFilter(lines, ++section);
  if (capability & 0x02) PrintInterrupt(lines, ++section);
  if (capability & 0x04) PrintMatrix(lines, ++section);
  if (capability & 0x08) PrintSevenSegment(lines, ++section);
  if (capability & 0x10) PrintSerialOutput(lines, ++section);
  ClearOptionLists();
}

void CVRKSlotInfo::PrintFilter(QStringList& lines, int section) const {
  lines << QString::asprintf("    (%d) FILTER Set", section);
  if (!filterUsed_) {
    lines << kRowLead + QStringLiteral("Not Use");
    return;
  }
  const CObjArray& rows = optionLists_[CVRKXMLParamIO::kFilterTagName];
  for (int i = 0; i < rows.GetSize(); ++i) {
    const auto* row = static_cast<const CVRKTagInfo*>(rows.GetAt(i));
    if (row == nullptr) continue;
    // Rows run in port order, two halves each: row 5 is 'A' + 2 = port C, half 1. The list may
    // hold more than the 8 stored rows; the extra ones show the option for code 0.
    const int code = i < kFilterRowsStored ? GetFilter('A' + i / 2, i % 2) : 0;
    QString option;
    OptionName(CVRKXMLParamIO::kFilterOptions, code, option);
    lines << kRowLead + row->GetName() + QStringLiteral(" : ") + option;
  }
  QString device;
  if (!filterDevice_.used) {
    lines << kRowLead + QStringLiteral("Innder Device : Not Use");
  } else if (DeviceName(filterDevice_.code, filterDevice_.address, device)) {
    lines << kRowLead + QStringLiteral("Inner Device : ") + device;
  }
}

void CVRKSlotInfo::PrintInterrupt(QStringList& lines, int section) const {
  lines << QString() << QString::asprintf("    (%d) Interrupt Set", section);
  if (!interruptUsed_) {
    lines << kRowLead + QStringLiteral("Not Use");
    return;
  }
  const CObjArray& rows = optionLists_[CVRKXMLParamIO::kInterruptTagName];
  for (int i = 0; i < rows.GetSize(); ++i) {
    const auto* row = static_cast<const CVRKTagInfo*>(rows.GetAt(i));
    if (row == nullptr) continue;
    // Row 13 is 'A' + 1 = port B, input 5. Rows from 32 on would lead past port D and use code 0
    // instead.
    const int code = i < kInterruptRowsStored ? GetInterrupt('A' + i / 8, i % 8) : 0;
    QString option;
    OptionName(CVRKXMLParamIO::kInterruptOptions, code, option);
    lines << kRowLead + row->GetName() + QStringLiteral(" : ") + option;
  }
  QString device;
  if (!interruptDevice_.used) {
    lines << kRowLead + QStringLiteral("Inner Device  : Not Use");
  } else if (DeviceName(interruptDevice_.code, interruptDevice_.address, device)) {
    lines << kRowLead + QStringLiteral("Inner Device : ") + device;
  }
}

void CVRKSlotInfo::PrintMatrix(QStringList& lines, int section) const {
  lines << QString() << QString::asprintf("    (%d) MATRIX Set", section);
  if (!matrixUsed_) {
    lines << kRowLead + QStringLiteral("MATRIX : Not Use");
    return;
  }
  QString name;
  // Unlike a filter or interrupt row, a register whose code has no option is left out entirely.
  if (OptionName(CVRKXMLParamIO::kMatrixInReg, matrixInReg_, name))
    lines << kRowLead + QStringLiteral("Input register  : ") + name;
  if (OptionName(CVRKXMLParamIO::kMatrixOutReg, matrixOutReg_, name))
    lines << kRowLead + QStringLiteral("Output Register : ") + name;
  if (!matrixDevice_.used) {
    lines << kRowLead + QStringLiteral("Inner Device  : Not Use");
  } else if (DeviceName(matrixDevice_.code, matrixDevice_.address, name)) {
    lines << kRowLead + QStringLiteral("Inner Device : ") + name;
  }
}

void CVRKSlotInfo::PrintSevenSegment(QStringList& lines, int section) const {
  lines << QString() << QString::asprintf("    (%d) 7Segment Set", section);
  if (!sevenSegUsed_) {
    lines << kRowLead + QStringLiteral("7Segment : Not Use");
    return;
  }
  QString name;
  if (OptionName(CVRKXMLParamIO::kSevenSegOutCom, sevenSegCom_, name))
    lines << kRowLead + QStringLiteral("Output Register(COM) : ") + name;
  if (OptionName(CVRKXMLParamIO::kSevenSegOutSeg, sevenSegSeg_, name))
    lines << kRowLead + QStringLiteral("Output Register(SEG) : ") + name;
  QString device;
  DeviceName(sevenSegDevice_.code, sevenSegDevice_.address, device);  // empty when the map has none
  // The head address is printed whether or not the device flag is set, and the flag gets its own
  // line. The filter, interrupt and matrix sections show the device name just when the flag is
  // set.
  lines << kRowLead + QStringLiteral("Head ADDRESS : ") + device;
  lines << kRowLead + QStringLiteral("Inner Device : ") +
               (sevenSegDevice_.used ? QStringLiteral("Use") : QStringLiteral("Not Use"));
}

void CVRKSlotInfo::PrintSerialOutput(QStringList& lines, int section) const {
  lines << QString() << QString::asprintf("    (%d) SIO Set", section);
  if (!sioUsed_) {
    lines << kRowLead + QStringLiteral("SIO : Not Use");
    return;
  }
  QString name;
  if (OptionName(CVRKXMLParamIO::kSioOutReg, sioOutReg_, name))
    lines << kRowLead + QStringLiteral("Output Register : ") + name;
  if (OptionName(CVRKXMLParamIO::kSioDataBit, sioDataBit_, name))
    lines << kRowLead + QStringLiteral("Bit Count : ") + name;
  if (OptionName(CVRKXMLParamIO::kSioDataCount, sioCount_, name))
    lines << kRowLead + QStringLiteral("Data Count : ") + name;
  // Does not depend on the device flag either, but a device unknown to the map drops the line,
  // where PrintSevenSegment prints an empty name.
  if (DeviceName(sioDevice_.code, sioDevice_.address, name))
    lines << kRowLead + QStringLiteral("Device : ") + name;
  lines << kRowLead + QStringLiteral("Inner Device : ") +
               (sioDevice_.used ? QStringLiteral("Use") : QStringLiteral("Not Use"));
}
