#pragma once
// What the "Mnemonic" tab of a program window does with the program
// window's commands: the command table, the command states and the
// instruction-list print-out. The logic works on small interfaces, so it
// runs headless on recording stand-ins:
//
// - kv::MnemonicViewEditor: the operations of the view's instruction-list
//   editor (kv::NmemonicViewEditorOps binds them to a CVRKNmemonicEditor);
// - kv::LadderViewEditor: the sibling ladder view's editor and its program
//   container (radix, device display, undo); may be missing;
// - kv::MnemonicViewHost: what lies outside the editors (the document's
//   views, the tab view, the main window's services, the print dialogs).
//
// GUI thread only.

#include <QString>
#include <QStringList>

#include "CellRect.h"
#include "Painter.h"
#include "foundation/device_map/ObArray.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/print_page_frame.h"

class CVRKAppCommand;
class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKLadderEditor;
class CVRKLadderEntityContainer;
class QObject;
class QWidget;

namespace kv {

class MnemonicViewEditor {
 public:
  virtual ~MnemonicViewEditor() = default;

  // ---- Binding ----
  virtual void SetParentView(QWidget* view) = 0;
  virtual void SetLadderEntityContainer(CVRKLadderEntityContainer* container) = 0;
  virtual void SetDeviceContainer(CVRKDeviceContainer* devices) = 0;
  virtual void SetAppCommand(CVRKAppCommand* catalogue) = 0;
  virtual void SetClipboardPtr(CObArray* clipboard) = 0;
  virtual void SetTovicDocument(QObject* document) = 0;
  virtual void SetLadderEditor(CVRKLadderEditor* editor) = 0;
  virtual void SetEditorInsertMode(int mode) = 0;

  // ---- Editing ----
  virtual void OnEditCut() = 0;
  virtual void OnEditCopy() = 0;
  virtual void OnEditPaste() = 0;
  virtual void OnEditDelline() = 0;
  virtual void OnEditErase() = 0;
  virtual void OnEditSelectAll() = 0;
  virtual void OnEditUndo() = 0;
  virtual void OnEditAddline() = 0;
  virtual void OnEditFind() = 0;
  virtual void OnEditGoStep() = 0;
  virtual void OnEditReplace() = 0;
  virtual void OnEditRungComment() = 0;
  virtual void OnEditTcChange() = 0;
  virtual void KillRungCommentWnd() = 0;

  // ---- Debugging keys ----
  virtual void DebugF5() = 0;
  virtual void DebugF6() = 0;
  virtual void DebugF7() = 0;
  virtual void DebugF8() = 0;
  virtual void DebugF9() = 0;
  virtual void DebugFuncExit() = 0;

  // ---- Columns and program tools ----
  virtual void InitViewDeviceOnly() = 0;
  virtual void InitViewVariableOnly() = 0;
  virtual void InitViewDeviceVariable() = 0;
  virtual void InitViewDeviceComment() = 0;
  virtual int GetViewMode() const = 0;
  virtual void OnViewProgCheck() = 0;
  virtual void OnViewProgRebuild() = 0;

  // ---- State ----
  // The shared instruction clipboard holds blocks.
  virtual bool HasClipboardData() const = 0;
  // The device of the cursor row, null when it has none.
  virtual CVRKDeviceEntity* GetCurrCursorDeviceEntity() const = 0;

  // ---- Printing ----
  // Appends the print records (CVRKNmemonicPrint, the caller's) of the
  // step range.
  virtual void MakePrintSpool(CObArray* out, int fromStep, int toStep) = 0;
};

class MnemonicViewHost {
 public:
  virtual ~MnemonicViewHost() = default;
  // Invalidates (no erase) every view of the active document.
  virtual void RepaintDocumentViews() = 0;
  // The tab view holding the view selects "Ladder".
  virtual void SwitchToLadder() = 0;
  // The print dialog (221) for the command: 1 OK, 0 cancelled.
  virtual int RunPrintDialog(int command, PrintRange& range) = 0;
  // Runs the framework's print (57607) or preview (57609).
  virtual void StartPrinting(int command) = 0;
  // The framework's printer dialog of a print-out (none for a preview):
  // 1 to print, 0 cancelled.
  virtual int DoPreparePrinting(bool preview) = 0;
  // The connection of the document's project, null when there is none.
  virtual CVRKCommManager* GetCommManager() = 0;
  // The main window's present-value and forced-I/O commands, with the
  // devices (none or the cursor's).
  virtual void ChangeCurrentValue(CVRKDeviceEntity* device) = 0;
  virtual void SetEffectIOEntity(CVRKDeviceEntity* device) = 0;
};

class MnemonicViewCommands {
 public:
  // Records per printed page and the layout of a page (0.1 mm, y upward).
  static constexpr int kRecordsPerPage = 31;
  static constexpr int kRowHeight = 65;
  static constexpr int kHeaderTop = -325;
  static constexpr int kHeaderBottom = -390;
  static constexpr int kFontHeight = 36;
  static constexpr CellRect Body() { return CellRect(155, -395, 1795, -2410); }
  // The header's column boxes: step, instruction, device, variable,
  // comment.
  static constexpr int kColumns = 5;
  static constexpr int kColumnLeft[kColumns] = {155, 305, 505, 805, 1205};
  static constexpr int kColumnRight[kColumns] = {300, 500, 800, 1200, 1795};
  // The step is right-aligned this far inside its column.
  static constexpr int kStepInset = 10;

  // `ladder` may be null (no sibling ladder editor).
  MnemonicViewCommands(MnemonicViewEditor* editor, LadderViewEditor* ladder, MnemonicViewHost* host)
      : editor_(editor), ladder_(ladder), host_(host) {}
  ~MnemonicViewCommands();
  MnemonicViewCommands(const MnemonicViewCommands&) = delete;
  MnemonicViewCommands& operator=(const MnemonicViewCommands&) = delete;

  void SetEditor(MnemonicViewEditor* editor) { editor_ = editor; }
  void SetLadderEditor(LadderViewEditor* ladder) { ladder_ = ladder; }

  // True when the command is the view's (it then ran).
  bool OnCommand(int id);
  LadderCommandState CommandState(int id) const;
  // Whether the view takes the command.
  static bool IsViewCommand(int id);

  // ---- Printing ----
  int PrintFromStep() const { return printFromStep_; }
  int PrintToStep() const { return printToStep_; }
  void SetPrintRange(int from, int to) {
    printFromStep_ = from;
    printToStep_ = to;
  }
  // Fresh records of the range, pages 1 to the last (0 without records),
  // then the framework's dialog; cancelled: the records go again and 0. A
  // rung comment line wider than its row on paper (in the page font's face
  // at the print height; the default face without one) takes a record per
  // line it wraps into.
  int OnPreparePrinting(PrintPages& pages, bool preview);
  int OnPreparePrinting(PrintPages& pages, bool preview, const FontSpec& font);
  // The lines a rung comment line wraps into in the row of a comment on
  // paper.
  static QStringList CommentPrintLines(const QString& line, const FontSpec& font);
  // Draws page `pages.currentPage` in the font face and weight of `font`.
  void PrintPage(Painter* dc, const PrintPages& pages, const PageFooter& footer, const FontSpec& font) const;
  const CObArray& PrintRecords() const { return printRecords_; }
  // Deletes the records.
  void ClearPrintRecords();
  // The last page of a print-out of `records` records.
  static int LastPage(int records) { return (records + kRecordsPerPage - 1) / kRecordsPerPage; }

 private:
  void Print(int command);
  void SetRadix(int radix, int constForm);

  MnemonicViewEditor* editor_;
  LadderViewEditor* ladder_;
  MnemonicViewHost* host_;
  CObArray printRecords_;  // CVRKNmemonicPrint, owned
  int printFromStep_ = 0;
  int printToStep_ = 99999;
};

// Command ids of the mnemonic view besides those of the ladder view.
namespace mnemonic_cmd {
inline constexpr int kDeleteRows = 32794, kLadderView = 32875, kButtonDevice = 1053, kButtonVariable = 1056,
                     kButtonDeviceVariable = 1055, kButtonDeviceComment = 1054, kComboBox = 1069,
                     kEditorWindow = 1000;
}  // namespace mnemonic_cmd

}  // namespace kv
