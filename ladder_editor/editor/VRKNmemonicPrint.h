#pragma once
// One printed line of the instruction list: an instruction with its first
// operand, one further operand of it, or one line of a rung comment. The
// instruction-list editor makes them (CVRKNmemonicEditor::MakePrintSpool);
// the array's owner prints and deletes them.

#include <QString>

#include "foundation/device_map/ObArray.h"

class CVRKNmemonicPrint : public CObject {
 public:
  CVRKNmemonicPrint() = default;
  ~CVRKNmemonicPrint() override = default;

  int GetIsRungComment() const { return m_nIsRungComment; }
  void SetIsRungComment(int flag) { m_nIsRungComment = flag; }
  QString GetStepNo() const { return m_strStepNo; }
  void SetStepNo(int step) { m_strStepNo = QString::number(step); }
  void SetStepNo(const QString& step) { m_strStepNo = step; }
  QString GetCommand() const { return m_strCommand; }
  void SetCommand(const QString& text) { m_strCommand = text; }
  QString GetDeviceName() const { return m_strDeviceName; }
  void SetDeviceName(const QString& text) { m_strDeviceName = text; }
  QString GetVar() const { return m_strVar; }
  void SetVar(const QString& text) { m_strVar = text; }
  QString GetComment() const { return m_strComment; }
  void SetComment(const QString& text) { m_strComment = text; }

  // Deletes the records of the array and empties it.
  static void DeleteAll(CObArray& records) {
    for (int i = 0; i < records.GetSize(); ++i) delete records.GetAt(i);
    records.RemoveAll();
  }

 private:
  int m_nIsRungComment = 0;
  QString m_strStepNo;
  QString m_strCommand;
  QString m_strDeviceName;
  QString m_strVar;
  QString m_strComment;
};
