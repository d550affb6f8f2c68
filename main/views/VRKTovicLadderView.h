#pragma once
// The "Ladder" tab of a program window: it owns one ladder editor window,
// binds it to the project's program container at its initial update, turns
// the program window's commands into editor calls (kv::LadderViewCommands)
// and prints the program with a cover page.
//
// GUI thread only.

#include <QWidget>

#include <memory>
#include <vector>

#include "main/project/document_registry.h"
#include "main/views/ladder_view_commands.h"

class CObArray;
class CVRKLadderEditor;
class CVRKNmemonicEditor;
class CVRKDeviceContainer;
class CVRKTovicLadderDoc;
class CChildFrame;
class QPagedPaintDevice;

class CVRKTovicLadderView : public QWidget, public kv::LadderViewHost, public kv::ProjectLadderView {
 public:
  CVRKTovicLadderView(CVRKTovicLadderDoc* doc, QWidget* parent = nullptr);
  ~CVRKTovicLadderView() override;

  CVRKTovicLadderDoc* GetDocument() const { return doc_; }
  CVRKLadderEditor* GetLadderEditor() const { return ladderEditor.get(); }
  // The editor operations the commands use (a stand-in in tests).
  kv::LadderViewEditor& EditorOps() { return *ops_; }
  void SetEditorOps(std::unique_ptr<kv::LadderViewEditor> ops);
  kv::LadderViewCommands& Commands() { return commands_; }

  void SetNmemonicEditor(CVRKNmemonicEditor* editor) { nmemonicEditor = editor; }
  CVRKNmemonicEditor* GetNmemonicEditor() const { return nmemonicEditor; }
  int GetScreenDpi() const { return screenDpi; }
  CVRKDeviceContainer* GetDeviceContainer() const { return deviceContainer; }

  // Binds the editor to the active project (first time) or clears it;
  // then hexadecimal constants.
  void OnInitialUpdate();
  void SetInsertMode(int mode);

  // ---- Monitoring queries of the main window ----
  // 1 when the editor's shown devices changed since they were collected.
  int CheckOnlineUpData();
  // Appends the devices the editor shows (mode 1: the monitored devices of
  // pointer and indexed operands); the number appended.
  int GetMonitoringDevice(CObArray* devices, int mode);
  // Appends the direct addresses the editor shows and clears its flag;
  // the number appended.
  int GetOnlineUpData(std::vector<quint32>* addresses);

  // The tab view holding this view shows "Mnemonic".
  void OnSwitchToMnemonic();

  bool OnCommand(int id) { return commands_.OnCommand(id); }
  kv::LadderCommandState CommandState(int id) const { return commands_.CommandState(id); }

  // Printing: the pages of the next print-out and one page drawn.
  int PreparePrinting(kv::PrintPages& pages) { return commands_.OnPreparePrinting(pages); }
  void PrintPage(kv::Painter* dc, kv::PrintPages& pages);
  // The whole print-out onto a printer or preview page device.
  void PrintTo(QPagedPaintDevice* device);
  // The framework's print (dialog, then printer) or preview.
  void RunPrinter(bool preview);
  // The framework's direct print: the whole program on the shared printer,
  // without a dialog.
  void PrintDirect();

  // kv::LadderViewHost
  void RepaintDocumentViews() override;
  void SwitchToMnemonic() override { OnSwitchToMnemonic(); }
  void ProgramCheck() override;
  void ProgramLadderLineJoin() override;
  void ProgramRebuild() override;
  void ProgramDeleteNop() override;
  int RunOptimizeDialog(int& option) override;
  int RunPrintDialog(int command, kv::PrintRange& range) override;
  void StartPrinting(int command) override;
  void ShowMessage(int number) override;
  CVRKCommManager* GetCommManager() override;
  void ChangeCurrentValue(CVRKDeviceEntity* device) override;
  void SetEffectIOEntity(CVRKDeviceEntity* device) override;

  // kv::ProjectLadderView
  QWidget* GetEditorWindow() override;
  void StartDebugDisplay(int hasFocus) override;
  void EndDebugDisplay() override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent*) override {}

 private:
  CChildFrame* Frame() const;

  CVRKTovicLadderDoc* doc_;
  std::unique_ptr<CVRKLadderEditor> ladderEditor;
  CVRKNmemonicEditor* nmemonicEditor = nullptr;  // the sibling mnemonic view's
  int screenDpi = 0;
  CVRKDeviceContainer* deviceContainer = nullptr;  // the project's
  std::unique_ptr<kv::LadderViewEditor> ops_;
  kv::LadderViewCommands commands_;
  bool created_ = false;
};
