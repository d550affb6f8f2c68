#pragma once
// One operand of an instruction as written in a program line: a device
// (possibly used as a pointer, possibly offset by an index register), a
// constant, a string or a label.
//
// The instruction catalogue fills one per operand while it analyses a line;
// ladder cells and the instruction list keep them, copy them (Clone,
// SetUsedDeviceEntity) and ask them for their texts (device names, variable
// names, comments), their monitored values and their download codes.
//
// An operand read from a stored program first keeps only device codes and
// addresses (SetDeviceEntity (code, address), SetIndexRegister (code,
// address)) and is bound to the device map later with MakeDeviceEntity.
// The device entities belong to the device map; the operand never owns them.
//
// Operand type codes: 0 bit device, 1 word device, 2 double-word device,
// 3 word device or constant, 4 double-word device or constant, 30 timer,
// 31 counter, 40 string, 41 label, -1 none.

#include <QString>
#include <QtGlobal>

#include <memory>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceContainer;
class CVRKDeviceEntity;

class CVRKUsedDeviceEntity : public CObject {
 public:
  CVRKUsedDeviceEntity() = default;
  CVRKUsedDeviceEntity(const CVRKUsedDeviceEntity&) = default;
  CVRKUsedDeviceEntity& operator=(const CVRKUsedDeviceEntity&) = default;
  ~CVRKUsedDeviceEntity() override;

  // A new operand with every field copied.
  std::unique_ptr<CVRKUsedDeviceEntity> Clone() const;

  // Copies the other operand (its type, device, index register, pointer
  // flag, value, codes and addresses). The texts are made by their getters
  // whenever they are asked for, so there is nothing else to copy or rebuild;
  // a null argument changes nothing.
  void SetUsedDeviceEntity(CVRKUsedDeviceEntity* other);
  // Device, pointer flag, index register, value text and value in one call.
  void SetUsedDeviceEntity(CVRKDeviceEntity* device, int pointer, CVRKDeviceEntity* index,
                           const QString& valueText, int value);

  // Code and linear address kept for MakeDeviceEntity.
  void SetDeviceEntity(int code, int address);
  void SetIndexRegister(int code, int address);
  // Direct binding.
  void SetDeviceEntity(CVRKDeviceEntity* device) { m_pDevice = device; }
  void SetIndexRegister(CVRKDeviceEntity* index) { m_pIndexRegister = index; }
  void SetPointerDevice(int pointer) { m_bPointer = pointer; }

  // The type code with its text ("BIT DEVICE", "WORD DEVICE", ...); a code
  // without a text changes the code and keeps the previous text.
  void SetType(int type);
  void SetType(int type, const QString& typeText);

  void SetValue(const QString& valueText) { m_strValue = valueText; }
  void SetValue(const QString& valueText, qint64 value);
  void SetValue(qint64 value) { m_nValue = value; }

  // The texts are made from the device, the index register and the value
  // by their getters every time they are asked for; nothing keeps a text
  // that these would give, so they change nothing.
  void SetText(const QString&, const QString&, const QString&) {}
  void SetTextDevice(const QString&) {}
  void SetTextVariable(const QString&) {}
  void SetTextComment(const QString&) {}

  int GetType() const { return m_nType; }
  int GetType(QString& typeText) const;
  qint64 GetValue(QString& valueText) const;
  qint64 GetValue() const { return m_nValue; }
  QString GetValueText() const { return m_strValue; }
  CVRKDeviceEntity* GetDeviceEntity() const { return m_pDevice; }
  CVRKDeviceEntity* GetIndexRegister() const { return m_pIndexRegister; }
  int GetPointerDevice() const { return m_bPointer; }
  // The bound device's code and linear address; without a bound device the
  // stored ones (-1 when none was stored).
  int GetDeviceCode() const;
  int GetDeviceAddr() const;
  // The same for the index register.
  int GetIndexDeviceCode() const;
  int GetIndexDeviceAddr() const;

  // Types 2 and 4.
  int IsDoubleWordDeviceEntity() const { return (m_nType == 2 || m_nType == 4) ? 1 : 0; }
  // Neither a device nor an index register.
  int IsNullDeviceEntity() const { return (m_pDevice == nullptr && m_pIndexRegister == nullptr) ? 1 : 0; }
  // Same device, same index register, same pointer flag.
  int IsSameEntity(const CVRKUsedDeviceEntity* other) const;

  // Binds the stored device and index-register codes and addresses to the
  // map's entities (the map's unknown word or bit device at the same address
  // when the map has no such device). Stored codes that are negative leave
  // the binding as it is. Nothing without a map. The device text is made
  // when it is asked for (MakeText, GetTextDevice), not here.
  void MakeDeviceEntity(CVRKDeviceContainer* deviceMap);

  // Device-name form: "*" for a pointer, the device name (or the value text
  // without a device), the index register's name; the value text alone for
  // an operand with neither device nor index register.
  QString MakeText() const;
  QString GetTextDevice() const { return MakeText(); }
  // Variable-name form (a name without variable shows its name).
  QString GetTextVariable() const;
  // The device's comment, "." and the index register's comment.
  QString GetTextComment() const;
  // The text a ladder box shows for a constant in the radix (10 or 16): the
  // value text rewritten ("%d" / "H%04X", "H%08X" for double words), followed
  // in display modes 1 to 4 by the index register's name (mode 2: its
  // variable name when it has one). Empty for an operand bound to a device
  // and for other types.
  QString GetTextSymbol(int radix, int mode);
  // Without a device, for types 1 to 4: the constant rewritten as decimal,
  // unsigned when unsignedForm is not 0, else signed. Returns the device text.
  QString MakeText10Digit(int unsignedForm);
  // Without a device, for types 1 to 4: "H%04X" (words) or "H%08X" (double
  // words). Returns the device text.
  QString MakeTextHexaCode();
  // UW/UB device and index register replaced by their real devices.
  void MakeTextReal();
  // Real devices (except step devices "S") and the real index register
  // replaced by their UW/UB twins.
  void MakeTextUBUW();

  // The device whose value is watched: the device, followed through the
  // pointer, a UW/UB device replaced by its real device, moved by the index
  // register's current value. Null without a device or when there is none.
  CVRKDeviceEntity* GetMonitorDeviceEntity() const;
  // The watched device's current value (32 bits for double-word types);
  // without one the index register's value plus the constant; else 0.
  qint64 GetMonitorValue() const;
  // Present-value text: "ON"/"OFF" for bits; radix -10 signed, 10 unsigned
  // (double words signed in both), otherwise hex. "????" ("??????" for series
  // 138) when the value cannot be reached; empty without device and index.
  // Unless noReal, a virtual device shows its real device's value.
  QString GetMonitorValue(int radix, int noReal) const;

  // The operand's download code in upper-case hex.
  QString GetDownloadCode();
  // Appends the same text.
  void AppendDownloadCode(QString& out) const;
  // Whether the text holds the same text from `at` on (`at` then moves past
  // it), found without making it.
  bool MatchDownloadCode(QStringView text, qsizetype& at) const;

  // radix -10: signed decimal (16 or 32 bits); 10: decimal, 16 bits unsigned,
  // 32 bits signed; else "H%08X" (isDouble) or "H%04X" of the low 32 bits.
  QString ConvValToText(qint64 value, int radix, int isDouble) const;

 private:
  CVRKDeviceContainer* DeviceMap() const;
  // The download code piece by piece into the sink (a text it is appended
  // to, or one it is held against); false once the sink refuses a piece.
  template <typename Sink>
  bool EmitDownloadCode(Sink& sink) const;

  // The numbers first and the texts together at the end: a ladder cell
  // holds an operand beside its own texts (DiagramEntity.h). The device,
  // variable and comment texts are made when asked for and not kept: a
  // kept copy would only be written, and every cell and instruction would
  // carry, copy and free it.
  int m_nType = -1;
  int m_nDeviceCode = -1;
  int m_nDeviceAddr = -1;
  int m_bPointer = 0;
  int m_nIndexDeviceCode = -1;
  int m_nIndexDeviceAddr = -1;
  CVRKDeviceEntity* m_pDevice = nullptr;
  CVRKDeviceEntity* m_pIndexRegister = nullptr;
  qint64 m_nValue = 0;
  QString m_strType;
  QString m_strValue;
};
