#pragma once
// The user functions of one program, kept by name. The program container
// holds one; the manager owns its records.

#include <QString>

#include <memory>

#include "foundation/device_map/ObArray.h"

class CVRKUserFuncEntity;

class CVRKUserFuncManager : public CObject {
 public:
  CVRKUserFuncManager() = default;
  ~CVRKUserFuncManager() override;
  CVRKUserFuncManager(const CVRKUserFuncManager&) = delete;
  CVRKUserFuncManager& operator=(const CVRKUserFuncManager&) = delete;

  // Takes the record unless it is null or its name is already held: then 0,
  // and the record stays with the caller (null is returned through it
  // only when the manager took it).
  int Add(std::unique_ptr<CVRKUserFuncEntity>& record);
  int Find(const QString& name) const;
  CVRKUserFuncEntity* GetUserFunc(const QString& name) const;
  CVRKUserFuncEntity* GetAt(int i) const;
  int GetSize() const { return m_records.GetSize(); }
  // The largest cell width of the user functions; 0 when there is none.
  int GetMaxCellSize() const;
  int Remove(const QString& name);
  void RemoveAll();
  int SetRealStepNo(const QString& name, int step);

 private:
  CObArray m_records;
};
