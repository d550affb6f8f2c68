#pragma once
// One user function as the function list hands it to the program: its name,
// the call text, the operand devices of its definition and its three cell
// arrays (FUNC box, body, RET box), with line numbers relative to the FUNC
// line.
//
// The record owns the cells of its three arrays: the grid places copies of
// them when the program container inserts the function, so the record's own
// cells are deleted with it. The operand devices belong to the device map.

#include <QString>

#include <memory>

#include "foundation/device_map/ObArray.h"

class CDiagramEntity;
class CVRKDeviceContainer;
class CVRKDeviceEntity;

class CVRKUserFuncEntity : public CObject {
 public:
  explicit CVRKUserFuncEntity(CVRKDeviceContainer* deviceMap = nullptr) : m_pDeviceContainer(deviceMap) {}
  ~CVRKUserFuncEntity() override;
  CVRKUserFuncEntity(const CVRKUserFuncEntity&) = delete;
  CVRKUserFuncEntity& operator=(const CVRKUserFuncEntity&) = delete;

  CVRKDeviceContainer* GetDeviceContainer() const { return m_pDeviceContainer; }
  void SetDeviceContainer(CVRKDeviceContainer* deviceMap) { m_pDeviceContainer = deviceMap; }
  QString GetUserFuncName() const { return m_strName; }
  void SetUserFuncName(const QString& name) { m_strName = name; }
  QString GetUserCmdString() const { return m_strCmdString; }
  void SetUserCmdString(const QString& text) { m_strCmdString = text; }

  // Operand devices of the definition, in operand order (not owned).
  CObArray* GetOperand() { return &m_operands; }
  int GetOperandCount() const { return m_operands.GetSize(); }
  void AddOperand(CVRKDeviceEntity* device);

  // The cell arrays (elements are CDiagramEntity*, owned by the record).
  CObArray* GetHeader() { return &m_header; }
  CObArray* GetBody() { return &m_body; }
  CObArray* GetReturn() { return &m_return; }

  // Hand a cell to the function; null is ignored.
  void AddHeader(std::unique_ptr<CDiagramEntity> cell) { Add(m_header, std::move(cell)); }
  void AddBody(std::unique_ptr<CDiagramEntity> cell) { Add(m_body, std::move(cell)); }
  void AddReturn(std::unique_ptr<CDiagramEntity> cell) { Add(m_return, std::move(cell)); }

  // Marks the record placed at the step and builds its call code:
  // "0104FF00" and the step as four hex digits, then each operand device's
  // download code.
  void SetRealStepNo(int step);
  int IsSetRealStepNo() const { return m_nSetRealStepNo; }
  int GetRealStepNo() const { return m_nRealStepNo; }
  // The call code when a step is set (1); otherwise empty and 0.
  int GetNmemonicCode(QString& out) const;
  int GetStepCount(int& out) const {
    out = m_nStepCount;
    return 1;
  }
  int GetCellSize() const { return m_nCellSize; }
  void SetCellSize(int size) { m_nCellSize = size; }

  // The record's binary block written into the buffer of the given size;
  // its length, 0 when the buffer is too small (or null).
  int MakeUserFuncToBin(char* buffer, int size) const;
  // Reads a binary block; the length consumed, 0 on a block that does not
  // fit the buffer or holds a bad count (nothing is changed then). Operands
  // bind to the record's device map; pairs the map does not know are
  // dropped.
  int ParsingBinToUserFunc(const char* buffer, int size);

 private:
  static void Add(CObArray& cells, std::unique_ptr<CDiagramEntity> cell);

  CVRKDeviceContainer* m_pDeviceContainer = nullptr;
  QString m_strName;
  QString m_strCmdString;
  CObArray m_operands;
  CObArray m_header;
  CObArray m_body;
  CObArray m_return;
  QString m_strCallCode;
  int m_nStepCount = 5;
  int m_nSetRealStepNo = 0;
  int m_nRealStepNo = 0;
  int m_nCellSize = 0;
};
