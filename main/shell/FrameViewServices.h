/*
 * Lets program views reach the active project, its devices and connection, the clipboards and the
 * shell's dialogs through an interface, without knowing the main window's class. The object holds
 * only a pointer to the frame.
 */
#pragma once
// The main window's services for its program windows.

#include "main/views/program_view_services.h"

class CMainFrame;

class CVRKFrameViewServices : public kv::ProgramViewServices {
 public:
  explicit CVRKFrameViewServices(CMainFrame* frame) : frame_(frame) {}

  int GetActiveProjectID() override;
  CVRKDocEntity* GetDocEntity(int projectId) override;
  CVRKDeviceContainer* GetDeviceContainer(int projectId) override;
  CVRKCommManager* GetCommManager(int projectId) override;
  void ChangeCurrentValue(CObArray* devices) override;
  int GetInsertMode() override;
  CDiagramClipboardHandler* GetLadderClipboard() override;
  CObArray* GetNmemonicClipboard() override;
  void ActivateChild(QWidget* child) override;
  void RemoveChildTab(QWidget* child) override;
  // Shell dialogs (MainFrmWorkspace.cpp)
  int RunOptimizeDialog(int& option) override;
  int RunPrintDialog(int command, kv::PrintRange& range) override;

 protected:
  // Not owned; the frame must outlive this object.
  CMainFrame* frame_;
};
