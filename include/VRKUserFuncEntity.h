#pragma once
// One user-defined function as the ladder grid reads it: its header, body and
// return cells, each cell carrying its line and column relative to the
// function. The function owns its cells.

#include <QString>

#include <memory>

#include "ObArray.h"

class CDiagramEntity;

class CVRKUserFuncEntity : public CObject {
 public:
  CVRKUserFuncEntity() = default;
  ~CVRKUserFuncEntity() override;
  CVRKUserFuncEntity(const CVRKUserFuncEntity&) = delete;
  CVRKUserFuncEntity& operator=(const CVRKUserFuncEntity&) = delete;

  // The cell arrays (elements are CDiagramEntity*).
  CObArray* GetHeader() { return &m_header; }
  CObArray* GetBody() { return &m_body; }
  CObArray* GetReturn() { return &m_return; }

  // Hand a cell to the function; null is ignored.
  void AddHeader(std::unique_ptr<CDiagramEntity> cell) { Add(m_header, std::move(cell)); }
  void AddBody(std::unique_ptr<CDiagramEntity> cell) { Add(m_body, std::move(cell)); }
  void AddReturn(std::unique_ptr<CDiagramEntity> cell) { Add(m_return, std::move(cell)); }

 private:
  static void Add(CObArray& cells, std::unique_ptr<CDiagramEntity> cell);

  CObArray m_header;
  CObArray m_body;
  CObArray m_return;
};
