#pragma once
// The parameter model of one project: the controller-wide settings, the
// latch ranges, the timer ranges, the time interrupts, the sixteen user
// extension slots, the motion lists and the compiled motion patterns, with
// the module catalogue and tag lists that the controller type's module
// description gives it (VRKXMLParamCommon.h).
//
// The model turns itself into the parameter image and back. The image is
// big-endian but for its length field and its motion part (little-endian):
//      0  total length, this field included (LE 32); 0 = no parameters yet
//      4  version text, 16 bytes, NUL-padded
//     20  output while debugging, debug output mode, default filter code,
//         extension-module operating condition (one byte each)
//     24  time-driven operation period in ms (32)
//     28  time interrupts 1 to 8: period in 10 ms units (16), 14 zero bytes
//    156  latch count N (16)     158 special mask (16)   160 user-range mask (16)
//    162  latch area: N entries of 8 bytes in 128 (wide series: 12 in 192)
//    290  timer range words 0 to 5 (wide series: at 354)
//    500  user slot count U (32)
//    504  module names by module code 0 to 255, 16 bytes each
//   4600  U slot blocks of 512 bytes (VRKSlotInfo.h), in slot order
//      M  motion part (LE), M = 4600 + 512 x U:
//         C (16), C common items of 80 bytes; motion types only: the two
//         in-system flags (one byte each) and 18 bytes of data addresses;
//         A (16), A action items of 24 bytes; P (16), L (16), P pattern items
//         (number, text, NUL) of L bytes; the compiled pattern data to the end.
// Every byte the writer does not set is zero, so the image depends on the
// model alone.
//
// Images come from project files and from the controller: the reader is
// told how many bytes it may read and refuses an image that breaks the
// layout (message 8011), taking the defaults of an empty image instead.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "MotionActionOwner.h"
#include "VRKModuleInfo.h"
#include "VRKMotionCommonItem.h"
#include "VRKRatchInfo.h"
#include "VRKSlotInfo.h"
#include "VRKTagInfo.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/ObjArray.h"

class CVRKDeviceContainer;
class CVRKMoitonActItem;
class CVRKMotionPatternItem;

// The bytes a project keeps for its parameter image; no image is written
// past them.
inline constexpr int kParamImageCapacity = 16384;

// The high-speed counter settings of the two channels. Kept in memory by the
// parameter data; the parameter image does not carry them.
struct XSpeedCounterBlock {
  unsigned char useInternalDevice = 0;
  unsigned short deviceCode = 136;
  unsigned int deviceAddress = 0;
  short ch1Phase = -1;  // 0 Phase 1, 1 Phase 2, 2 Std.Out(OFF)
  short ch1Mode = -1;   // shown number minus 1
  int ch1Match1 = 0;
  int ch1Match2 = 0;
  int ch1Match3 = 0;
  short ch1Port1 = -1;  // 0 to 7 for X0 to X7
  short ch1Port2 = -1;
  short ch2Phase = -1;  // 0 Phase 1, 1 Std.Out(OFF)
  short ch2Mode = -1;
  int ch2Match1 = 0;
  int ch2Match2 = 0;
  int ch2Match3 = 0;
  short ch2Port1 = -1;
  short ch2Port2 = -1;
};

class CVRKParamData : public CObject, public MotionActionOwner {
 public:
  static constexpr int kModuleCodeCount = 256;
  static constexpr int kSlotCount = 16;
  // Tag lists.
  static constexpr int kLatchTags = 0;
  static constexpr int kFilterTags = 1;
  // The parameter image keeps at most this many latch entries.
  static constexpr int kMaxLatchTags = 16;
  static constexpr int kTimeInterruptCount = 8;
  static constexpr int kTimerWordCount = 6;
  // Longest pattern text in the Korean code page, without its NUL.
  static constexpr int kMaxPatternTextBytes = 255;
  // Compiled pattern data keeps its size in 16 bits.
  static constexpr int kMaxPatternDataSize = 65535;
  // The area the pattern list is compiled into.
  static constexpr int kMotionDataCapacity = 5120;
  // Fixed offsets of the image.
  static constexpr int kSlotBlocksOffset = 4600;
  static constexpr int kSmallestImage = kSlotBlocksOffset + 2;

  // The device map is the project's (not owned; may be null). The parameter
  // and upload buffers and the modified flag are the caller's (not owned;
  // may be null). Settings take their defaults; the latch array and the
  // slots are empty; motion types get two default axes.
  explicit CVRKParamData(CVRKDeviceContainer* deviceMap = nullptr, char* parameter = nullptr,
                         char* upload = nullptr, int* modified = nullptr, int seriesCode = 0, int typeCode = 0);
  ~CVRKParamData() override;
  CVRKParamData(const CVRKParamData&) = delete;
  CVRKParamData& operator=(const CVRKParamData&) = delete;

  // ---- Image ----
  // Writes the image into `image`, which holds `capacity` bytes, and returns
  // its length. The length is worked out first: an image longer than the
  // capacity shows 8010 with the length, a pattern text over 255 bytes 8012
  // with its number; then nothing is written, the result is 0 and the image
  // size and slot count stay as they were.
  int MakeBin(char* image, int capacity);
  // The same into the parameter buffer (kParamImageCapacity bytes); 0
  // without a buffer.
  int MakeBin();
  // Reads an image of which `size` bytes may be read; a length field 0 gives
  // the defaults of an empty image. Returns the offset after the last byte
  // read, or 0 for a refused image (message 8011, defaults of an empty
  // image). The user slots become exactly the image's blocks.
  int ParsingBin(const char* image, int size);
  // The defaults of an empty image.
  void InitParsingBin();

  // ---- Project links ----
  CVRKDeviceContainer* GetDeviceMap() const { return deviceMap_; }
  char* GetParameter() const { return parameter_; }
  void SetParameter(char* buffer) { parameter_ = buffer; }
  char* GetUploadData() const { return upload_; }
  void SetUploadData(char* buffer) { upload_ = buffer; }
  int GetSizeOfParam() const { return sizeOfParam_; }
  void SetSizeOfParam(int size) { sizeOfParam_ = size; }
  int GetModuleCode() const { return seriesCode_; }
  void SetModuleCode(int seriesCode) { seriesCode_ = seriesCode; }
  int GetVerCode() const { return typeCode_; }
  // Types 'A' to 'D', 'a' and 'b' have motion.
  bool IsMotionType() const;
  // Stores the flag in the project's modified flag and sends
  // UM_PROGRAM_CHANGED (0, lParam) to the main window.
  void SetModified(int flag, int lParam);

  // ---- Module catalogue ----
  // Puts the module into the catalogue at its code and returns 1. When the
  // catalogue already has a module of that code, shows message 8001, keeps
  // the first module, deletes the given one and returns 0. Null gives 0.
  int AddModule(std::unique_ptr<CVRKModuleInfo> module);
  // The module of that code; null for an empty entry and outside 0 to 255.
  CVRKModuleInfo* GetModule(int code) const;
  // The version word of the module's first version; 0 when the catalogue
  // lacks the module or it has no version. The second argument is not used.
  virtual int GetSlotModuleVersion(int moduleCode, int unused = 0) const;

  // ---- Tag lists ----
  // Appends the tag to list 0 or 1 and returns 1. Another list number, a
  // null tag, or a 17th latch tag: the tag is deleted and the result is 0.
  int AddTag(int list, std::unique_ptr<CVRKTagInfo> tag);
  // Number of tags of list 0 or 1; 0 for another list number.
  int GetTagSize(int list) const;
  // The tag at the index of list 0 or 1; null for another list or index.
  CVRKTagInfo* GetTag(int list, int index) const;

  // ---- Slots ----
  using SlotArray = std::array<std::unique_ptr<CVRKSlotInfo>, kSlotCount>;
  // User slots, indexed by slot number; entries may be null.
  const SlotArray& GetArrayUserSlot() const { return userSlots_; }
  virtual CVRKSlotInfo* GetUserSlotInfo(int index) const;
  // Stores the record at the index and hands back the record it replaces,
  // undeleted (the caller decides its fate). Outside 0 to 15 nothing is
  // stored and the given record comes back.
  [[nodiscard]] std::unique_ptr<CVRKSlotInfo> SetUserSlotInfo(int index, std::unique_ptr<CVRKSlotInfo> slot);
  // Deletes record i and leaves its entry empty; the other slots stay.
  void DeleteUserSlotInfo(int index);
  // Non-null user slots counted by the last MakeBin or read by the last
  // ParsingBin.
  virtual int GetSlotCount() const { return slotCount_; }
  // Slot records shown from the controller; not part of the image.
  const SlotArray& GetArrayPLCSlot() const { return plcSlots_; }
  CVRKSlotInfo* GetPLCSlotInfo(int index) const;
  [[nodiscard]] std::unique_ptr<CVRKSlotInfo> SetPLCSlotInfo(int index, std::unique_ptr<CVRKSlotInfo> slot);

  // ---- Controller-wide settings ----
  QString GetVersion() const { return version_; }
  void SetVersion(const QString& version) { version_ = version; }
  // The version text's leading decimal number; 0 when it has none.
  int GetVersionValue() const;
  int GetDebugOutUse() const { return debugOutUse_; }
  void SetDebugOutUse(int use) { debugOutUse_ = static_cast<unsigned char>(use); }
  int GetDebugModeOutput() const { return debugModeOutput_; }
  void SetDebugModeOutput(int mode) { debugModeOutput_ = static_cast<unsigned char>(mode); }
  int GetDefaultFilter() const { return defaultFilter_; }
  void SetDefaultFilter(int code) { defaultFilter_ = static_cast<unsigned char>(code); }
  int GetExtIOFuncCondition() const { return extIOFuncCondition_; }
  void SetExtIOFuncCondition(int condition) { extIOFuncCondition_ = static_cast<unsigned char>(condition); }
  unsigned int GetConstScanRun() const { return constScanRun_; }
  void SetConstScanRun(unsigned int ms) { constScanRun_ = ms; }

  // Time interrupts 0 to 7; another index reads 0 or empty and is not set.
  unsigned short GetTimeIntrruptTime(int index) const;
  void SetTimeIntrruptTime(int index, unsigned short period);
  QString GetTimeIntrruptLabel(int index) const;
  // Kept as at most 15 bytes of the Korean code page, cut after the last
  // whole character.
  void SetTimeIntrruptLabel(int index, const QString& label);

  // Timer range words 0 to 5 (0 outside); kind 0 to 2 and which 0 or 1 name
  // word kind x 2 + which, other values change nothing.
  unsigned short GetTimerAddressRange(int index) const;
  void SetTimerAddressRange(int kind, int which, unsigned short value);

  // ---- Latch entries ----
  int GetLatchSize() const { return latches_.GetSize(); }
  CVRKRatchInfo* GetAtLatch(int index) const { return static_cast<CVRKRatchInfo*>(latches_.GetAt(index)); }
  CVRKRatchInfo* GetLatchByCode(int code) const;
  // The index of the entry of that device code, or -1; the found entry is
  // copied into `copy` when it is given.
  int GetLatchIndexByCode(int code, CVRKRatchInfo* copy) const;
  // Replaces (and deletes) the entry of the same device code, else appends:
  // 1. A new code while 16 entries are held: the entry is deleted, 0.
  int AddLatch(std::unique_ptr<CVRKRatchInfo> entry);
  // Removes the first entry with the given entry's device code: 1, or 0 when
  // none has it. The removed record is deleted unless it is `entry` itself
  // and `freeEntry` is 0, in which case it goes back to the caller. An
  // `entry` that is not held stays the caller's.
  int DeleteLatch(CVRKRatchInfo* entry, int freeEntry);
  // Adds an entry (tag range, latched) for every latch tag whose device code
  // has none, when the tag and entry counts differ. Returns 1.
  int RefreshLatchData();
  // The latch count of the last image written or read.
  int GetLatchCount() const { return latchCount_; }

  // ---- Motion ----
  int GetIsUsedCommonDataInSystem() const { return commonDataInSystem_; }
  void SetIsUsedCommonDataInSystem(int used) { commonDataInSystem_ = used; }
  int GetIsUsedActDataInSystem() const { return actDataInSystem_; }
  void SetIsUsedActDataInSystem(int used) { actDataInSystem_ = used; }
  unsigned int GetCommonDataDeviceAddr() const { return commonDataDeviceAddr_; }
  void SetCommonDataDeviceAddr(unsigned int address) { commonDataDeviceAddr_ = address; }
  unsigned int GetActDataDeviceAddr() const { return actDataDeviceAddr_; }
  void SetActDataDeviceAddr(unsigned int address) { actDataDeviceAddr_ = address; }
  // Owning lists of CVRKMotionCommonItem, CVRKMoitonActItem and
  // CVRKMotionPatternItem.
  CVRKMotionCommonList* GetMotionCommonList() { return &motionCommon_; }
  CObjArray* GetMotionActList() { return &motionActs_; }
  CObjArray* GetMotionPatternList() { return &motionPatterns_; }
  // 1 when an action item has that number.
  int IsExistActNum(int number) const override;
  // Compiled pattern data: a copy of `size` bytes, 1; more than 65,535
  // bytes (or a negative size) store nothing, 0.
  int SetPatternData(const char* bytes, int size);
  // Sets the size alone, never beyond the bytes held.
  void SetPatternDataSize(int size);
  const char* GetPatternData() const { return patternData_.constData(); }
  int GetPatternDataSize() const { return patternSize_; }
  // Compiles the pattern texts, in list order, into at most 5,120 bytes
  // (MotionDataMaker; its messages go to the main window). On success the
  // result becomes the compiled pattern data, the image is rewritten into
  // the parameter buffer, the main window gets the line "pattern string has
  // been made completely", the project is marked modified
  // (UM_PROGRAM_CHANGED 0, 1) and the result is 1. On a compile error, or
  // when the image cannot be written, the compiled data becomes empty, the
  // modified flag is left alone and the result is 0.
  int MakeMotionData();

  // ---- High-speed counter ----
  XSpeedCounterBlock* GetSpeedCounterBlock() { return &speedCounter_; }

  // ---- Print ----
  // Appends the printed listing of the parameters.
  void MakePrintData(QStringList& lines);

 private:
  struct TimeInterrupt {
    unsigned short period = 0;
    QByteArray label;  // Korean code page, at most 15 bytes
  };

  const CObjArray* TagList(int list) const;
  // The series whose forms the reader takes for latch entries and slots.
  int ReadSeries() const;
  bool IsWide() const;
  // The image in `out`; false (with its message shown) when it cannot be
  // written.
  bool BuildImage(QByteArray& out);
  bool ParseImage(const char* image, int length, int& end);
  void ClearUserSlots();
  void ResetSettings();
  void DefaultCommonItems();
  void PrintLatches(QStringList& lines) const;

  CVRKDeviceContainer* deviceMap_;
  char* parameter_;
  char* upload_;
  int* modified_;
  int seriesCode_;
  int typeCode_;
  int sizeOfParam_ = 0;

  std::array<std::unique_ptr<CVRKModuleInfo>, kModuleCodeCount> modules_;
  std::array<CObjArray, 2> tags_;  // of CVRKTagInfo
  SlotArray userSlots_;
  SlotArray plcSlots_;
  int slotCount_ = 0;

  QString version_;
  unsigned char debugOutUse_ = 0;
  unsigned char debugModeOutput_ = 0;
  unsigned char defaultFilter_ = 0;
  unsigned char extIOFuncCondition_ = 0;
  unsigned int constScanRun_ = 0;
  std::array<TimeInterrupt, kTimeInterruptCount> timeInterrupts_;
  std::array<unsigned short, kTimerWordCount> timerWords_{0, 127, 128, 255, 0, 0};

  CObjArray latches_;  // of CVRKRatchInfo
  int latchCount_ = 0;

  int commonDataInSystem_ = 0;
  int actDataInSystem_ = 0;
  unsigned int commonDataDeviceAddr_ = 0;
  unsigned int actDataDeviceAddr_ = 0;
  CVRKMotionCommonList motionCommon_;
  CObjArray motionActs_;
  CObjArray motionPatterns_;
  QByteArray patternData_;
  int patternSize_ = 0;

  XSpeedCounterBlock speedCounter_;
};

// A parameter form is handed its data in two messages of one number, told
// apart by wParam: 0 with the parameter data, 1 with the device map.
#include "platform/message_traits.h"

namespace kv::wm {
// UM_PARAM_SET_DATALIST with wParam 1.
struct UM_PARAM_SET_DATALIST_DEVICE_MAP {
  static constexpr int number = ::kv::UM_PARAM_SET_DATALIST;
};
}  // namespace kv::wm

template <> struct kv::MessageTraits<kv::wm::UM_PARAM_SET_DATALIST> : kv::MessageTypes<int, CVRKParamData*> {};
template <> struct kv::MessageTraits<kv::wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>
    : kv::MessageTypes<int, CVRKDeviceContainer*> {};

namespace kv {
// A form's part of UM_PARAM_SET_DATALIST: takes the data or the device map
// the message carries.
inline void TakeParamDataList(const WindowMessageEvent& message, CVRKParamData*& data, CVRKDeviceContainer*& deviceMap) {
  const auto [kind, carried] = argsOf<wm::UM_PARAM_SET_DATALIST>(message);
  if (kind == 0) data = carried;
  if (kind == 1) deviceMap = argsOf<wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>(message).lParam;
}
}  // namespace kv
