#pragma once
// A program container that records what cells ask of it. It holds a list of
// cells (not owned) so that SendMessageToObjects reaches them as the real
// container's does: in order, only the selected ones when asked, until one
// reports that it handled the command.

#include <QString>

#include <vector>

#include "ladder_editor/model/DiagramEntityContainer.h"

namespace kv::testing {

class FakeDiagramEntityContainer : public CDiagramEntityContainer {
 public:
  struct Call {
    QString name;  // "SendMessageToObjects", "Cut", "Copy", ...
    CDiagramEntity* cell = nullptr;
    int command = 0;       // SendMessageToObjects only
    int selectedOnly = 0;  // SendMessageToObjects only
  };

  // Adds the cell to the list and makes this container its parent.
  void AddCell(CDiagramEntity* cell);

  int SendMessageToObjects(int command, int selectedOnly, CDiagramEntity* sender, QWidget* window) override;
  void Cut(CDiagramEntity* cell) override { Record(QStringLiteral("Cut"), cell); }
  void Copy(CDiagramEntity* cell) override { Record(QStringLiteral("Copy"), cell); }
  void Duplicate(CDiagramEntity* cell) override { Record(QStringLiteral("Duplicate"), cell); }
  void Up(CDiagramEntity* cell) override { Record(QStringLiteral("Up"), cell); }
  void Down(CDiagramEntity* cell) override { Record(QStringLiteral("Down"), cell); }
  void Front(CDiagramEntity* cell) override { Record(QStringLiteral("Front"), cell); }
  void Bottom(CDiagramEntity* cell) override { Record(QStringLiteral("Bottom"), cell); }
  CVRKDeviceContainer* GetDeviceContainer() override { return deviceMap; }
  // Answers viewIndex for every manager.
  int GetViewLineInfoIndex(const CVRKLadderCmtViewManager*) override {
    ++viewIndexCalls;
    return viewIndex;
  }
  // Reads the grid (null without one).
  CDiagramEntity* GetAtCmt(int line, int col, int check) override;
  CVRKLadderCmtManager* GetLadderCmtManager() override { return grid; }
  CVRKLadderCmtNMManager* GetLadderCmtNMManager() override { return nmManager; }
  int GetViewDegitMode() override { return viewDigitMode; }
  CVRKUserFuncManager* GetUserFuncManager() override { return userFuncManager; }
  // The connection's modes as the container mirrors them; the editor reads
  // them before drawing.
  int GetDebugMode() const { return debugMode; }
  int GetMonitorMode() const { return monitorMode; }

  // The names of the calls in order.
  std::vector<QString> Names() const;

  std::vector<Call> calls;
  std::vector<CDiagramEntity*> cells;
  CVRKDeviceContainer* deviceMap = nullptr;
  CVRKLadderCmtManager* grid = nullptr;
  CVRKLadderCmtNMManager* nmManager = nullptr;
  int viewIndex = 0;
  int viewIndexCalls = 0;
  int viewDigitMode = 16;
  CVRKUserFuncManager* userFuncManager = nullptr;
  int debugMode = 0;
  int monitorMode = 0;

 private:
  void Record(const QString& name, CDiagramEntity* cell) { calls.push_back(Call{name, cell, 0, 0}); }
};

}  // namespace kv::testing
