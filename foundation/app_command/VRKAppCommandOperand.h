#pragma once
// One operand of an analysed mnemonic line. The catalogue makes one per
// operand text and lets it analyse the text against the instruction
// definition: a decimal or "H" hexadecimal constant within the operand's
// range, a device of an allowed kind (possibly written as a pointer "*D10"
// or followed by an index register "D10Z1"), a string or a label. The result
// lives in the owned CVRKUsedDeviceEntity; a failed analysis keeps one fixed
// English message in GetLastError.
//
// Allowed-device texts ("OP1 X,Y,M,D,UW,INT") are read entry by entry: a
// device passes when its symbol is one of the comma-separated entries; a
// constant needs the entry INT, a string STRING, a label LABEL. The pointer
// marks of the definition are not consulted.

#include <QString>
#include <QtGlobal>

#include <memory>

#include "foundation/device_map/ObArray.h"

class CVRKAppCommandEntity;
class CVRKDeviceContainer;
class CVRKUsedDeviceEntity;

class CVRKAppCommandOperand : public CObject {
 public:
  explicit CVRKAppCommandOperand(CVRKDeviceContainer* deviceMap);
  ~CVRKAppCommandOperand() override;
  CVRKAppCommandOperand(const CVRKAppCommandOperand&) = delete;
  CVRKAppCommandOperand& operator=(const CVRKAppCommandOperand&) = delete;

  // Analyses the text as operand `index` (from 0) of the given type (the
  // definition's operand type of that position). 1 on success; 0 with the
  // last error set. A leading "*" is removed from the caller's text. Each
  // call starts from a blank operand.
  int AnalOperand(int index, int type, QString& text, CVRKAppCommandEntity* definition);
  // Index, definition, type, display text and value text, without checks
  // (the label operand of a user-function call).
  void SetOperandInfo(int index, int type, const QString& text, CVRKAppCommandEntity* definition);

  // Why a label name cannot be kept as written, or an empty text: more than
  // 16 characters, or more than the 16 bytes of the code page the project
  // file keeps (a Korean character takes two), or a character the code page
  // lacks (named). Every instruction that names a label checks its name so.
  static QString LabelNameRefusal(const QString& name);

  // The checks of AnalOperand; each returns 1, or 0 with the last error set.
  int CheckStringOperand();
  // A label of 3 characters or more whose name LabelNameRefusal passes.
  int CheckLabelOperand();
  int CheckIntOperand();
  int CheckDeviceOperand();
  int CheckIndexRegister();

  CVRKUsedDeviceEntity* GetUsedDeviceEntity() const { return m_pOperand.get(); }
  QString GetTextDevice() const;
  QString GetDownloadCode() const;
  qint64 GetValue() const;
  void SetValue(qint64 value);
  void SetValue(const QString& valueText);
  void SetNmemonicCode(const QString& text) { m_strNmemonic = text; }
  QString GetNmemonicCode() const { return m_strNmemonic; }
  QString GetLastError() const { return m_strLastError; }

  int GetOperandIndex() const { return m_nOperandIndex; }
  CVRKAppCommandEntity* GetAppCommandEntity() const { return m_pDefinition; }
  // The parts of the last analysed text: without pointer mark and index
  // register, and the index register's name.
  QString GetDevicePart() const { return m_strDevicePart; }
  QString GetIndexPart() const { return m_strIndexPart; }

 private:
  int Fail(const char16_t* message);

  CVRKDeviceContainer* m_pDeviceMap;
  CVRKAppCommandEntity* m_pDefinition = nullptr;
  int m_nOperandIndex = -1;
  QString m_strUseForDevice;
  QString m_strNmemonic;
  QString m_strDevicePart;
  QString m_strIndexPart;
  QString m_strLastError;
  std::unique_ptr<CVRKUsedDeviceEntity> m_pOperand;
};
