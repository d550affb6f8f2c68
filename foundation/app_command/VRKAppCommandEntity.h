#pragma once
// One instruction definition of the instruction catalogue: name, 16-bit
// instruction code, group, operand count, the kind of each operand, the
// devices each operand accepts, the constant range of each operand, the step
// count and the ladder-drawing attributes.
//
// The catalogue creates one per table row it keeps and fills it through the
// setters, in this order (later steps build on earlier ones):
//   SetGroupCode, SetDrawKind, SetLadderCode, SetLadderFlag, SetAppCode,
//   SetCommandType, SetIsOutputDevice, SetIsOnlyThisCommand, SetID,
//   SetName, SetDesc, SetOpSize, SetSyntax, SetOperandType (text),
//   SetPointerType (text), SetUseForDevice (text), SetStep,
//   SetStepOptionString (text), SetConstRange (text), SetManyUseCommand.
//
// Per-operand values exist for operands 0 to 31 and step options for 0 to 4.
// Every indexed call checks its index: outside, a setter does nothing and a
// getter answers 0, an empty text or the "none" value it documents.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>

#include "foundation/app_command/VRKRangeInt.h"
#include "foundation/device_map/ObArray.h"

class CVRKDeviceEntity;

class CVRKAppCommandEntity : public CObject {
 public:
  static constexpr int kMaxOperand = 32;
  static constexpr int kMaxStepOption = 5;
  // Size of the binary image of MakeString / Parsing.
  static constexpr int kImageSize = 1476;
  // GetOperandType for an index outside 0 to 31.
  static constexpr quint16 kNoOperandType = 0xFFFF;

  CVRKAppCommandEntity() = default;
  // Copies every field except the frequently-used mark, which starts at 0.
  CVRKAppCommandEntity(const CVRKAppCommandEntity& other);
  CVRKAppCommandEntity& operator=(const CVRKAppCommandEntity&) = delete;
  ~CVRKAppCommandEntity() override;

  // ---- Filling from a table row ----
  void SetGroupCode(quint16 group) { m_wGroupCode = group; }
  void SetDrawKind(int kind) { m_nDrawKind = kind; }
  void SetLadderCode(int code) { m_nLadderCode = code; }
  void SetLadderFlag(int flag) { m_nLadderFlag = flag; }
  void SetAppCode(int code) { m_nAppCode = code; }
  void SetCommandType(quint16 type) { m_wCommandType = type; }
  void SetIsOutputDevice(int isOutput) { m_bIsOutput = isOutput; }
  void SetIsOnlyThisCommand(int onlyThis) { m_bOnlyThis = onlyThis; }
  void SetID(quint16 id) { m_wID = id; }
  // "LOAD|=" gives the name LOAD= and the display name "="; a name without
  // "|" (or starting with it) is both.
  void SetName(const QString& name);
  void SetDesc(const QString& desc) { m_strDesc = desc; }
  // Stores the count and makes operands 0 to n-1 word operands (type 1);
  // their ranges are not touched.
  void SetOpSize(int count);
  void SetSyntax(const QString& syntax) { m_strSyntax = syntax; }
  // One letter per operand ("0" bit, "1" word, "2" double word, "3" word or
  // constant, "4" double word or constant, "T" timer, "C" counter, "S"
  // string, "L" label, anything else word); each operand so set gets the
  // default range of its type.
  void SetOperandType(const QString& letters);
  // One mark per operand: "*" allows a pointer.
  void SetPointerType(const QString& marks);
  // "OP1 X,Y,M|OP2 D,INT": each "|"-separated piece, head included, is the
  // allowed-device text of the next operand.
  void SetUseForDevice(const QString& list);
  void SetStep(int step) { m_nStep = step; }
  // "name=count|name=count...": pieces without "=" are skipped; five slots.
  void SetStepOptionString(const QString& list);
  // "min_max|min_max...": operand i (below the operand count) takes the i-th
  // piece; operands without a piece keep the default of their type.
  void SetConstRange(const QString& list);
  void SetManyUseCommand(int mark) { m_bManyUse = mark; }

  // ---- Single values ----
  quint16 GetGroupCode() const { return m_wGroupCode; }
  quint16 GetID() const { return m_wID; }
  quint16 GetCommandType() const { return m_wCommandType; }
  int GetDrawKind() const { return m_nDrawKind; }
  int GetLadderCode() const { return m_nLadderCode; }
  int GetLadderFlag() const { return m_nLadderFlag; }
  int GetAppCode() const { return m_nAppCode; }
  int GetOpSize() const { return m_nOpSize; }
  int GetStep() const { return m_nStep; }
  int GetPointerDevice() const { return m_nPointerDevice; }
  void SetPointerDevice(int flag) { m_nPointerDevice = flag; }
  int GetManyUseCommand() const { return m_bManyUse; }
  int GetCommandEnable() const { return m_bCommandEnable; }
  void SetCommandEnable(int enable) { m_bCommandEnable = enable; }
  int GetIsOutputDevice() const { return m_bIsOutput; }
  int GetIsOutputCommand() const { return m_bIsOutput; }
  int GetIsOnlyThisCommand() const { return m_bOnlyThis; }
  const QString& GetName() const { return m_strName; }
  QString GetDesc() const { return m_strDesc; }
  QString GetSyntax() const { return m_strSyntax; }
  const QString& GetDisplayName() const { return m_strDisplayName; }
  void SetDisplayName(const QString& name) { m_strDisplayName = name; }
  QString GetLastError() const { return m_strLastError; }
  QString GetUseForDeviceList() const { return m_strUseForDevice; }
  QString GetStepOptionList() const { return m_strStepOption; }
  QString GetConstRangeList() const { return m_strConstRange; }

  // ---- Per operand (0 to 31) ----
  quint16 GetOperandType(int i) const;
  void SetOperandType(int i, quint16 type);  // the range is left alone
  quint16 GetPointerType(int i) const;
  QString GetUseForDevice(int i) const;
  void SetUseForDevice(int i, const QString& text);
  int IsInRange(int i, qint64 value) const { return m_ranges.IsInRange(i, value); }
  qint64 GetRangeMinValue(int i) const { return m_ranges.GetRangeMinValue(i); }
  qint64 GetRangeMaxValue(int i) const { return m_ranges.GetRangeMaxValue(i); }
  // Null outside 0 to 31.
  const CVRKRangeInt* GetRange(int i) const { return m_ranges.GetAt(i); }
  // i - 1 for a timer or counter operand, else -1.
  int GetBaseValuePos(int i) const;
  void SetBaseValuePos(const QString&) {}

  // ---- Step options (0 to 4) ----
  int GetStepOptionCount(int i) const;
  void SetStepOptionCount(int i, int count);
  QString GetStepOptionString(int i) const;
  void SetStepOptionString(int i, const QString& name);

  // Step count chosen by the analysed operands' devices: the count of the
  // first option i whose name contains the device symbol of operand i.
  // Without a match, the count of the option at the position after the
  // operands (when there is one), else the definition's step count. The
  // array holds CVRKAppCommandOperand or CVRKUsedDeviceEntity objects.
  int GetStep(const CObArray& operands) const;

  // 1 when operand i may be the device (or, without a device, the constant,
  // string or label text); else 0 with the last error set. The allowed-device
  // text is read entry by entry: a device is allowed when its symbol is one
  // of the comma-separated entries.
  int IsAvailableData(int i, CVRKDeviceEntity* device, const QString& text);

  // 1 when the allowed-device text (with or without its "OPn " head) lists
  // the word as one of its comma-separated entries (any case).
  static int IsAllowedEntry(const QString& allowed, const QString& word);

  // Binary image of kImageSize bytes: writes it into the buffer (replacing
  // what it held) and returns kImageSize.
  int MakeString(QByteArray& buffer) const;
  // Reads the image; returns kImageSize, or 0 (and changes nothing) when the
  // buffer is shorter than the image.
  int Parsing(QByteArrayView buffer);

 private:
  static bool IsOperandIndex(int i) { return i >= 0 && i < kMaxOperand; }
  static bool IsStepOptionIndex(int i) { return i >= 0 && i < kMaxStepOption; }

  quint16 m_wGroupCode = 0xFFFF;
  int m_nDrawKind = 0;
  int m_nLadderCode = 0;
  int m_nLadderFlag = 0;
  int m_nAppCode = 0;
  quint16 m_wID = 0;
  QString m_strName;
  QString m_strDesc;
  QString m_strDisplayName;
  quint16 m_wCommandType = 0;
  int m_bIsOutput = 0;
  int m_bOnlyThis = 0;
  int m_nOpSize = 0;
  QString m_strSyntax;
  std::array<quint16, kMaxOperand> m_wOperandType{};
  std::array<quint16, kMaxOperand> m_wPointerType{};
  std::array<QString, kMaxOperand> m_strOperandUseForDevice;
  QString m_strUseForDevice;
  int m_nPointerDevice = 0;
  int m_nStep = 0;
  std::array<int, kMaxStepOption> m_nStepOptionCount{};
  std::array<QString, kMaxStepOption> m_strStepOptionName;
  QString m_strStepOption;
  QString m_strConstRange;
  CVRKRangeIntArray m_ranges;
  QString m_strLastError;
  int m_bCommandEnable = 1;
  int m_bManyUse = 0;
};
