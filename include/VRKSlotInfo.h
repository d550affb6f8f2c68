#pragma once
// One extension slot of the parameter model: which module sits in the slot
// with which version, and how the module's contact functions are set (input
// filter, interrupt inputs, 16-key matrix, 7-segment output, serial output,
// and pulse, encoder, counter and pattern settings that the parameter image
// does not carry).
//
// The record writes and reads its 512-byte block of the parameter image
// (MakeBin, ParsingBin), copies itself (Clone) and prints itself against the
// module version's I/O option file (MakePrintData).
//
// Block layout (BE big-endian, LE little-endian; all other bytes zero):
//     0 slot number            1 module code          2 version (BE 16)
//     4 filter used            5 filter inner device used
//     6 filter settings of ports A, B, C, D (low nibble half 0, high half 1)
//    10 filter inner device (6-byte form)
//    16 interrupt used        17 interrupt inner device used
//    18 interrupt settings of ports A to D (LE 16 each; input n in bits 2n, 2n+1)
//    26 interrupt inner device (6-byte form)
//   272 matrix used  273 matrix inner device used  274 input register
//   275 output register  276 matrix inner device (4-byte form)
//   284 7-segment used  285 7-segment inner device used  286 COM register
//   288 7-segment device (4-byte form)
//   296 SIO used  297 SIO inner device used  298 output register
//   299 data-bit code  300 data-count code  302 SIO device (4-byte form)
// 4-byte device form: the code byte, then the address as a 24-bit BE number
// whose high byte is 0 (16 bits kept). 6-byte form: on the wide series
// (138) a BE 16-bit code and a BE 32-bit address; otherwise the 4-byte form
// and two zero bytes.
//
// Ports are the letters 'A' to 'D' (either case). A getter asked for another
// port, a half other than 0 or 1 or an input outside 0 to 7 gives 0; a
// setter asked for one changes nothing.

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/ObjArray.h"

class CVRKDeviceContainer;

class CVRKSlotInfo : public CObject {
 public:
  static constexpr int kBlockSize = 512;
  static constexpr int kLabelCount = 16;
  static constexpr int kOptionListCount = 16;

  // Every setting 0, labels empty, option lists empty. The device map is not
  // owned; it may be null (then no device has a name).
  CVRKSlotInfo(int slotNo, int moduleCode, unsigned short version, CVRKDeviceContainer* deviceMap);
  ~CVRKSlotInfo() override;
  CVRKSlotInfo(const CVRKSlotInfo&) = delete;
  CVRKSlotInfo& operator=(const CVRKSlotInfo&) = delete;

  // Read by the main program on records the parameter plug-in made.
  virtual int GetSlotNo() const;
  virtual int GetModuleCode() const;
  virtual unsigned short GetVersion() const;
  void SetSlotNo(int slotNo) { slotNo_ = static_cast<unsigned char>(slotNo); }
  void SetModuleCode(int code) { moduleCode_ = static_cast<unsigned char>(code); }
  void SetVersion(unsigned short version) { version_ = version; }

  // ---- Input filter ----
  int GetFilterUsedFlag() const { return filterUsed_; }
  void SetFilterUsedFlag(int used) { filterUsed_ = static_cast<unsigned char>(used); }
  // The 4-bit setting of a port's half (values keep their low 4 bits).
  int GetFilter(int port, int half) const;
  void SetFilter(int port, int half, int value);
  // The four setting bytes of ports A to D at once.
  void SetFilter(int a, int b, int c, int d);
  int GetFilterInnerDeviceUsedFlag() const { return filterDevice_.used; }
  int GetFilterInnerDeviceCode() const { return filterDevice_.code; }
  int GetFilterInnerDeviceAddr() const { return filterDevice_.address; }
  void SetFilterInnerDeviceUsedFlag(int used) { filterDevice_.used = static_cast<unsigned char>(used); }
  void SetFilterInnerDeviceCode(int code) { filterDevice_.code = static_cast<unsigned char>(code); }
  void SetFilterInnerDeviceAddr(int address) { filterDevice_.address = address; }

  // ---- Interrupt inputs ----
  int GetInterruptUsedFlag() const { return interruptUsed_; }
  void SetInterruptUsedFlag(int used) { interruptUsed_ = static_cast<unsigned char>(used); }
  // The 2-bit setting of a port's input 0 to 7 (values keep their low 2 bits).
  int GetInterrupt(int port, int input) const;
  void SetInterrupt(int port, int input, int value);
  // The four setting words of ports A to D at once.
  void SetInterrupt(unsigned short a, unsigned short b, unsigned short c, unsigned short d);
  int GetInterruptInnerDeviceUsedFlag() const { return interruptDevice_.used; }
  int GetInterruptInnerDeviceCode() const { return interruptDevice_.code; }
  int GetInterruptInnerDeviceAddr() const { return interruptDevice_.address; }
  void SetInterruptInnerDeviceUsedFlag(int used) { interruptDevice_.used = static_cast<unsigned char>(used); }
  void SetInterruptInnerDeviceCode(int code) { interruptDevice_.code = static_cast<unsigned char>(code); }
  void SetInterruptInnerDeviceAddr(int address) { interruptDevice_.address = address; }
  // Labels 0 to 15; an index outside reads empty and is not set.
  QString GetInterruptLabel(int index) const;
  void SetInterruptLabel(int index, const QString& label);
  // The first 16 texts of the list; labels past its end stay as they are.
  void SetInterruptLabel(const QStringList& labels);

  // ---- 16-key matrix ----
  int Get10KeyUsedFlag() const { return matrixUsed_; }
  int Get10KeyInRegist() const { return matrixInReg_; }
  int Get10KeyOutRegist() const { return matrixOutReg_; }
  void Set10KeyUsedFlag(int used) { matrixUsed_ = static_cast<unsigned char>(used); }
  void Set10KeyInRegist(int code) { matrixInReg_ = static_cast<unsigned char>(code); }
  void Set10KeyOutRegist(int code) { matrixOutReg_ = static_cast<unsigned char>(code); }
  int GetMatrixInnerDeviceUsedFlag() const { return matrixDevice_.used; }
  int GetMatrixInnerDeviceCode() const { return matrixDevice_.code; }
  int GetMatrixInnerDeviceAddr() const { return matrixDevice_.address; }
  void SetMatrixInnerDeviceUsedFlag(int used) { matrixDevice_.used = static_cast<unsigned char>(used); }
  void SetMatrixInnerDeviceCode(int code) { matrixDevice_.code = static_cast<unsigned char>(code); }
  void SetMatrixInnerDeviceAddr(int address) { matrixDevice_.address = address; }

  // ---- 7-segment output ----
  int Get7SegUsedFlag() const { return sevenSegUsed_; }
  int Get7SegOutRegistCom() const { return sevenSegCom_; }
  int Get7SegOutRegistSeg() const { return sevenSegSeg_; }
  void Set7SegUsedFlag(int used) { sevenSegUsed_ = static_cast<unsigned char>(used); }
  void Set7SegOutRegistCom(int code) { sevenSegCom_ = static_cast<unsigned char>(code); }
  void Set7SegOutRegistSeg(int code) { sevenSegSeg_ = static_cast<unsigned char>(code); }
  int Get7SegmentInnerDeviceUsedFlag() const { return sevenSegDevice_.used; }
  int Get7SegmentInnerDeviceCode() const { return sevenSegDevice_.code; }
  int Get7SegmentInnerDeviceAddr() const { return sevenSegDevice_.address; }
  void Set7SegmentInnerDeviceUsedFlag(int used) { sevenSegDevice_.used = static_cast<unsigned char>(used); }
  void Set7SegmentInnerDeviceCode(int code) { sevenSegDevice_.code = static_cast<unsigned char>(code); }
  void Set7SegmentInnerDeviceAddr(int address) { sevenSegDevice_.address = address; }

  // ---- Serial output ----
  int GetSIOUsedFlag() const { return sioUsed_; }
  int GetSIOOutReg() const { return sioOutReg_; }
  int GetSIODatabit() const { return sioDataBit_; }
  int GetSIOCount() const { return sioCount_; }
  void SetSIOUsedFlag(int used) { sioUsed_ = static_cast<unsigned char>(used); }
  void SetSIOOutReg(int code) { sioOutReg_ = static_cast<unsigned char>(code); }
  void SetSIODatabit(int code) { sioDataBit_ = static_cast<unsigned char>(code); }
  void SetSIOCount(int code) { sioCount_ = static_cast<unsigned char>(code); }
  int GetSIODeviceCode() const { return sioDevice_.code; }
  int GetSIODeviceAddr() const { return sioDevice_.address; }
  int GetSIOInnerDeviceUsedFlag() const { return sioDevice_.used; }
  void SetSIODeviceCode(int code) { sioDevice_.code = static_cast<unsigned char>(code); }
  void SetSIODeviceAddr(int address) { sioDevice_.address = address; }
  void SetSIOInnerDeviceUsedFlag(int used) { sioDevice_.used = static_cast<unsigned char>(used); }

  // ---- Settings outside the image ----
  int GetPulseUsedFlag() const { return pulseUsed_; }
  int GetPulseOutRegist() const { return pulseOutReg_; }
  int GetPulseFreq() const { return pulseFreq_; }
  int GetPulseDuty() const { return pulseDuty_; }
  void SetPulseUsedFlag(int used) { pulseUsed_ = static_cast<unsigned char>(used); }
  void SetPulseOutRegist(int code) { pulseOutReg_ = static_cast<unsigned char>(code); }
  void SetPulseFreq(int frequency) { pulseFreq_ = frequency; }
  void SetPulseDuty(int duty) { pulseDuty_ = duty; }
  int GetEncodeUsedFlag() const { return encoderUsed_; }
  int GetEncodeInReg() const { return encoderInReg_; }
  int GetEncodeOutReg() const { return encoderOutReg_; }
  void SetEncodeUsedFlag(int used) { encoderUsed_ = static_cast<unsigned char>(used); }
  void SetEncodeInReg(int code) { encoderInReg_ = static_cast<unsigned char>(code); }
  void SetEncodeOutReg(int code) { encoderOutReg_ = static_cast<unsigned char>(code); }
  int GetCountUsedFlag() const { return counterUsed_; }
  int GetCountInRegiste() const { return counterInReg_; }
  void SetCountUsedFlag(int used) { counterUsed_ = static_cast<unsigned char>(used); }
  void SetCountInRegiste(int code) { counterInReg_ = static_cast<unsigned char>(code); }
  int GetPaternUsedFlag() const { return patternUsed_; }
  int GetPaternOutRegiste() const { return patternOutReg_; }
  void SetPaternUsedFlag(int used) { patternUsed_ = static_cast<unsigned char>(used); }
  void SetPaternOutRegiste(int code) { patternOutReg_ = static_cast<unsigned char>(code); }

  // ---- Image ----
  // Writes the 512-byte block into `block` (which must hold 512 bytes) with
  // the device forms of the given series; returns 512.
  int MakeBin(char* block, int seriesCode) const;
  // Reads a block with the device forms of the device map's series: 512, or
  // 0 without reading when `size` is below 512. The 7-segment SEG register
  // becomes 1 when the COM register read is 0, else 0. Labels and the
  // settings outside the image keep their values.
  int ParsingBin(const char* block, int size);

  // A new record with the same slot, module, version, device map, settings
  // and labels; the option file and lists are not copied.
  std::unique_ptr<CVRKSlotInfo> Clone() const;

  // Appends the slot's print lines for a module version with that option file
  // (stored form) and capability word. The option lists are read for the
  // print and emptied afterwards.
  void MakePrintData(QStringList& lines, const QString& ioFile, int capability);

 private:
  struct Device {
    unsigned char used = 0;
    unsigned char code = 0;
    int address = 0;
  };

  // The option name of the first row of list `list` with that code; false
  // when none has it.
  bool OptionName(int list, int code, QString& name) const;
  // The device's name in the device map; false when the map has none.
  bool DeviceName(int code, int address, QString& name) const;
  void ClearOptionLists();

  void PrintFilter(QStringList& lines, int section) const;
  void PrintInterrupt(QStringList& lines, int section) const;
  void PrintMatrix(QStringList& lines, int section) const;
  void PrintSevenSegment(QStringList& lines, int section) const;
  void PrintSerialOutput(QStringList& lines, int section) const;

  CVRKDeviceContainer* deviceMap_;
  unsigned char slotNo_;
  unsigned char moduleCode_;
  unsigned short version_;

  unsigned char filterUsed_ = 0;
  std::array<unsigned char, 4> filter_{};
  Device filterDevice_;
  unsigned char interruptUsed_ = 0;
  std::array<unsigned short, 4> interrupt_{};
  Device interruptDevice_;
  std::array<QString, kLabelCount> labels_;
  unsigned char matrixUsed_ = 0;
  unsigned char matrixInReg_ = 0;
  unsigned char matrixOutReg_ = 0;
  Device matrixDevice_;
  unsigned char sevenSegUsed_ = 0;
  unsigned char sevenSegCom_ = 0;
  unsigned char sevenSegSeg_ = 0;
  Device sevenSegDevice_;
  unsigned char sioUsed_ = 0;
  unsigned char sioOutReg_ = 0;
  unsigned char sioDataBit_ = 0;
  unsigned char sioCount_ = 0;
  Device sioDevice_;
  unsigned char pulseUsed_ = 0;
  unsigned char pulseOutReg_ = 0;
  int pulseFreq_ = 0;
  int pulseDuty_ = 0;
  unsigned char encoderUsed_ = 0;
  unsigned char encoderInReg_ = 0;
  unsigned char encoderOutReg_ = 0;
  unsigned char counterUsed_ = 0;
  unsigned char counterInReg_ = 0;
  unsigned char patternUsed_ = 0;
  unsigned char patternOutReg_ = 0;

  QString ioFile_;
  std::array<CObjArray, kOptionListCount> optionLists_;  // of CVRKTagInfo, only while printing
};
