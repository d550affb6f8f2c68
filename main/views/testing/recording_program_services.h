/*
 * Puts itself in place as the current program-window services for as long as it lives and hands
 * the former ones back on destruction. Queries and dialogs answer from public fields a test sets
 * beforehand, while actions go to one list per kind, so the order between different kinds is not
 * recorded.
 */
#pragma once
// For tests: program-window services over one project, a settable
// connection, and recorded dialogs, messages and device arrays.

#include <QString>
#include <QStringList>

#include <vector>

#include "foundation/device_map/ObArray.h"
#include "main/project/VRKDocEntity.h"
#include "main/views/program_view_services.h"

namespace kv::testing {

class RecordingProgramServices : public kv::ProgramViewServices {
 public:
  // Instances may nest, but must be destroyed in reverse order, since each one reinstates the
  // services it found when it was built.
  RecordingProgramServices() { previous_ = kv::setProgramViewServices(this); }
  ~RecordingProgramServices() override { kv::setProgramViewServices(previous_); }
  // A copy would never be installed, yet its destructor would still switch the services back.
  RecordingProgramServices(const RecordingProgramServices&) = delete;
  RecordingProgramServices& operator=(const RecordingProgramServices&) = delete;

  int GetActiveProjectID() override { return project != nullptr ? project->GetProjectID() : 0; }
  // With a project of id 7, asking for 7 returns it and asking for 8 returns null.
  // GetDeviceContainer goes through here and so follows the same rule.
  CVRKDocEntity* GetDocEntity(int id) override {
    return project != nullptr && project->GetProjectID() == id ? project : nullptr;
  }
  CVRKDeviceContainer* GetDeviceContainer(int id) override {
    CVRKDocEntity* p = GetDocEntity(id);
    return p != nullptr ? p->GetDeviceContainer() : nullptr;
  }
  // Returns the same connection for any id; `askedProjects` shows which project was asked for.
  CVRKCommManager* GetCommManager(int id) override {
    askedProjects.push_back(id);
    return comm;
  }
  int GetInsertMode() override { return insertMode; }
  CDiagramClipboardHandler* GetLadderClipboard() override { return clipboard; }
  void ChangeCurrentValue(CObArray* devices) override { changeValueCalls.push_back(Copy(devices)); }
  void SetEffectIOEntity(CObArray* devices) override { forceCalls.push_back(Copy(devices)); }
  void ActivateChild(QWidget* child) override { activated.push_back(child); }
  void RemoveChildTab(QWidget* child) override { removedTabs.push_back(child); }
  // The option is written even when the scripted result stands for a cancel, so a test can check
  // that the result is respected.
  int RunOptimizeDialog(int& option) override {
    ++optimizeDialogs;
    option = optimizeOption;
    return optimizeResult;
  }
  int RunPrintDialog(int command, kv::PrintRange& range) override {
    printDialogs.push_back(command);
    range = printRange;
    return printResult;
  }
  void StartPrinting(CVRKTovicLadderView*, int command) override { printed.push_back(command); }
  // Recorded; with `runMnemonicPrinter` the view's printer runs as well.
  void StartMnemonicPrinting(CVRKTovicNmemonicFormView* view, int command) override {
    mnemonicPrinted.push_back(command);
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override and recurse without end.
    if (runMnemonicPrinter) kv::ProgramViewServices::StartMnemonicPrinting(view, command);
  }
  CObArray* GetNmemonicClipboard() override { return nmemonicClipboard; }
  void ShowMessage(int number) override { messages.push_back(number); }

  CVRKDocEntity* project = nullptr;
  CVRKCommManager* comm = nullptr;
  CDiagramClipboardHandler* clipboard = nullptr;
  CObArray* nmemonicClipboard = nullptr;
  bool runMnemonicPrinter = false;
  int insertMode = 0;
  int optimizeOption = 1;
  int optimizeResult = 1;
  kv::PrintRange printRange;
  int printResult = 1;

  std::vector<int> askedProjects;
  std::vector<std::vector<CObject*>> changeValueCalls;
  std::vector<std::vector<CObject*>> forceCalls;
  std::vector<QWidget*> activated;
  std::vector<QWidget*> removedTabs;
  int optimizeDialogs = 0;
  std::vector<int> printDialogs;
  std::vector<int> printed;
  std::vector<int> mnemonicPrinted;
  std::vector<int> messages;

 private:
  // Takes the pointers at the time of the call, so the log survives later changes to the array,
  // but the objects must still be alive when a test reads through them. A null array gives an
  // empty entry, so the call still counts.
  static std::vector<CObject*> Copy(CObArray* devices) {
    std::vector<CObject*> out;
    if (devices != nullptr) {
      for (int i = 0; i < devices->GetSize(); ++i) out.push_back(devices->GetAt(i));
    }
    return out;
  }
  kv::ProgramViewServices* previous_ = nullptr;
};

}  // namespace kv::testing
