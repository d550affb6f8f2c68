#pragma once
// The "Mnemonic" tab of a program window: the program as an instruction
// list. It owns the tab's instruction-list editor window (id 1000) over its
// whole client area, binds it to the project's program, device map,
// catalogue and the sibling ladder editor at its initial update, turns the
// program window's commands into editor calls (kv::MnemonicViewCommands)
// and prints the instruction list.
//
// Keys and the wheel: an application event filter catches, for the view
// and every widget inside its window, Enter (the editor opens the cell
// editor of its cursor row), Escape, Page Up, Page Down, Up and Down (all
// UM_TOOLBAR_COMBO_KEYDOWN) and a vertical wheel turned
// over anything but the editor's own surface (the editor's wheel step).
// Other top-level windows (the editor's cell editor, dialogs, message boxes)
// keep their keys.
//
// GUI thread only.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "main/views/mnemonic_view_commands.h"

class CVRKLadderEditor;
class CVRKNmemonicEditor;
class CVRKTovicLadderDoc;
class CVRKTovicLadderView;
class CChildFrame;
class QComboBox;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;

class CVRKTovicNmemonicFormView : public QWidget, public kv::MnemonicViewHost {
 public:
  CVRKTovicNmemonicFormView(CVRKTovicLadderDoc* doc, QWidget* parent = nullptr);
  ~CVRKTovicNmemonicFormView() override;

  CVRKTovicLadderDoc* GetDocument() const { return doc_; }
  CVRKNmemonicEditor* GetNmemonicEditor() const { return editor_.get(); }
  void SetLadderView(CVRKTovicLadderView* view) { ladderView_ = view; }
  CVRKTovicLadderView* GetLadderView() const { return ladderView_; }
  // Hands the ladder editor to the instruction-list editor.
  void SetLadderEditor(CVRKLadderEditor* editor);
  CVRKLadderEditor* GetLadderEditor() const { return ladderEditor_; }
  // The editor rebuilds its list from the ladder.
  void RebuildList();
  int GetRebuildCount() const { return rebuilds_; }

  // The editor operations the commands and the binding use (a stand-in in
  // tests).
  kv::MnemonicViewEditor& EditorOps() { return *ops_; }
  void SetEditorOps(std::unique_ptr<kv::MnemonicViewEditor> ops);
  kv::MnemonicViewCommands& Commands() { return commands_; }

  // Lays out the hidden controls; the first time also creates and binds
  // the editor window and fills the instruction box.
  void OnInitialUpdate();
  bool IsEditorCreated() const { return created_; }
  QComboBox* GetComboBox() const { return combo_; }
  QPushButton* GetButton(int id) const;

  // ---- For the main window ----
  void SetInsertMode(int mode);
  int CheckOnlineUpData() const;
  int GetMonitoringDevice(CObArray* out, int mode);
  int GetOnlineUpData(std::vector<quint32>* out);

  bool OnCommand(int id);
  kv::LadderCommandState CommandState(int id) const;

  // ---- Printing ----
  // The records and pages of the next print-out (after the printer dialog
  // unless `preview`); 0 when cancelled.
  int PreparePrinting(kv::PrintPages& pages, bool preview);
  void PrintPage(kv::Painter* dc, const kv::PrintPages& pages) const;
  // The prepared pages onto a printer or preview page device; nothing
  // without a page.
  void PrintTo(QPagedPaintDevice* device, const kv::PrintPages& pages) const;
  // The framework's print (printer dialog, then printer) or preview.
  void RunPrinter(bool preview);
  // The framework's direct print: the whole list on the shared printer,
  // without a dialog.
  void PrintDirect();
  // Runs in place of the printer dialog when set (tests): 1 to print.
  void SetPrintDialogRunner(std::function<int(QPrinter&)> runner) { printDialogRunner_ = std::move(runner); }
  // The page font: the view's font at 3.6 mm.
  kv::FontSpec PageFont() const;

  // kv::MnemonicViewHost
  void RepaintDocumentViews() override;
  void SwitchToLadder() override;
  int RunPrintDialog(int command, kv::PrintRange& range) override;
  void StartPrinting(int command) override;
  int DoPreparePrinting(bool preview) override;
  CVRKCommManager* GetCommManager() override;
  void ChangeCurrentValue(CVRKDeviceEntity* device) override;
  void SetEffectIOEntity(CVRKDeviceEntity* device) override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  CChildFrame* Frame() const;
  kv::LadderViewEditor* LadderOps() const;
  void FillComboBox(CVRKAppCommand* catalogue);
  // The key or wheel event aimed inside the view, handled; false to let
  // it go on.
  bool PreTranslateKey(QKeyEvent* event);
  bool PreTranslateWheel(QWidget* target, QWheelEvent* event);
  // Invalidates every ladder and mnemonic view of the document.
  void InvalidateProgramViews();

  CVRKTovicLadderDoc* doc_;
  std::unique_ptr<CVRKNmemonicEditor> editor_;
  std::unique_ptr<kv::MnemonicViewEditor> ops_;
  mutable kv::MnemonicViewCommands commands_;
  CVRKTovicLadderView* ladderView_ = nullptr;
  CVRKLadderEditor* ladderEditor_ = nullptr;
  QComboBox* combo_ = nullptr;  // 1069, hidden and disabled
  QPushButton* buttons_[4] = {};  // 1053 "D", 1056 "V", 1055 "DV", 1054 "DC"
  QPrinter* printer_ = nullptr;   // while RunPrinter runs
  std::function<int(QPrinter&)> printDialogRunner_;
  bool created_ = false;
  int rebuilds_ = 0;
};
