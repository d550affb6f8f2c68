#pragma once
// The program container as the cells see it. The container of a program
// holds the grid, the instruction list and the cell list; a cell reaches it
// through its parent pointer for the commands of the diagram editor, the
// group selection and the device map its property dialog needs.

#include "foundation/device_map/ObArray.h"

class CDiagramEntity;
class CVRKDeviceContainer;
class CVRKLadderCmtManager;
class CVRKLadderCmtNMManager;
class CVRKLadderCmtViewManager;
class CVRKUserFuncManager;
class QWidget;

class EntityContainer : public CObject {
 public:
  ~EntityContainer() override = default;
};

class CDiagramEntityContainer : public EntityContainer {
 public:
  // Hands the command to the cells in order (only selected ones when
  // selectedOnly is set) until one reports that it handled it.
  virtual int SendMessageToObjects(int command, int selectedOnly, CDiagramEntity* sender, QWidget* window) = 0;
  virtual void Cut(CDiagramEntity* cell) = 0;
  virtual void Copy(CDiagramEntity* cell) = 0;
  virtual void Duplicate(CDiagramEntity* cell) = 0;
  virtual void Up(CDiagramEntity* cell) = 0;
  virtual void Down(CDiagramEntity* cell) = 0;
  virtual void Front(CDiagramEntity* cell) = 0;
  virtual void Bottom(CDiagramEntity* cell) = 0;
  // The project's device map; null when none is bound.
  virtual CVRKDeviceContainer* GetDeviceContainer() = 0;

  // The view index of a registered view-line manager (0 to 3); -1 for a
  // manager that is not registered.
  virtual int GetViewLineInfoIndex(const CVRKLadderCmtViewManager* views) = 0;
  // The grid's cell; with check 1 null on a missing or END line.
  virtual CDiagramEntity* GetAtCmt(int line, int col, int check) = 0;
  // The program's grid and instruction-list manager; null when none.
  virtual CVRKLadderCmtManager* GetLadderCmtManager() = 0;
  virtual CVRKLadderCmtNMManager* GetLadderCmtNMManager() = 0;
  // The radix in which the editors show monitored values (10, -10 or 16).
  virtual int GetViewDegitMode() = 0;
  // The program's user functions; null when the container keeps none.
  virtual CVRKUserFuncManager* GetUserFuncManager() { return nullptr; }
};
