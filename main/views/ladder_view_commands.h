#pragma once
// What the "Ladder" tab of a program window does with the program window's
// commands: the command table, the drawing tools and quick inserts, the
// command states and the printing steps. The logic works on two small
// interfaces, so it runs headless on recording stand-ins:
//
// - kv::LadderViewEditor: the operations of the view's ladder editor and
//   of its program container (kv::DiagramLadderViewEditor binds them to a
//   CVRKLadderEditor);
// - kv::LadderViewHost: what lies outside the editor (the view's siblings,
//   the document's views, the main window's services).
//
// GUI thread only.

#include <QString>

#include <memory>

#include "CellRect.h"

class CDiagramEntity;
class CVRKDeviceEntity;
class CVRKLadderEditor;
class CVRKCommManager;

namespace kv {

class Painter;

// The page range of a print-out and the page being printed (page 0 is the
// cover page of a ladder print-out).
struct PrintPages {
  int minPage = 0;
  int maxPage = 0;
  int currentPage = 0;
};

// The cell kinds of the drawing tools and quick inserts.
enum class LadderToolCell {
  None,
  Open,
  NOpen,
  Reverse,
  UpPulse,
  DownPulse,
  Coil,
  CoilP,
  CoilF,
  Set,
  Reset,
  AppCmd,
  UserFunction,
  HLine,
  VLine,
};

// The new default cell of a kind (null for None).
std::unique_ptr<CDiagramEntity> MakeToolCell(LadderToolCell kind);

class LadderViewEditor {
 public:
  virtual ~LadderViewEditor() = default;

  // ---- Editing commands ----
  virtual void OnEditFind() = 0;
  virtual void OnEditFindStep() = 0;
  virtual void OnEditReplace() = 0;
  virtual void OnEditRungComment() = 0;
  virtual void OnEditTcChange() = 0;
  virtual void OnEditUndo() = 0;
  virtual void OnEditAppCommand() = 0;
  virtual void OnEditUserFunc() = 0;
  virtual void AddUserLibraryFunction() = 0;
  virtual void AddLine() = 0;
  virtual void DeleteLine() = 0;
  virtual void CopyLadder() = 0;
  virtual void CutLadder() = 0;
  virtual void PasteLadder() = 0;
  virtual void SelectAll() = 0;
  // A WM_KEYDOWN of the Qt key to the editor window.
  virtual void SendKey(int key) = 0;
  virtual void LadderToNMemonic() = 0;
  virtual void LadderToNMemonicDebug() = 0;
  virtual void ClearSelectObjArray() = 0;
  // The find and replace dialogs of the editor.
  virtual void CloseFindDialog() = 0;
  virtual void CloseReplaceDialog() = 0;

  // ---- Debugging keys ----
  virtual void Online_F5() = 0;
  virtual void Online_F6() = 0;
  virtual void Online_F7() = 0;
  virtual void Online_F8() = 0;
  virtual void Online_F9() = 0;
  virtual void Online_FuncExit() = 0;

  // ---- Display ----
  virtual void SetDisplayMode(int mode) = 0;
  virtual int GetDisplayMode() const = 0;
  virtual void SetViewDegitMode(int radix) = 0;
  virtual int GetViewDegitMode() const = 0;
  virtual void SetZoom(double zoom) = 0;
  virtual void SetWorkAreaHCellCnt(int columns) = 0;
  virtual int GetWorkAreaHCellCnt() const = 0;
  // Invalidate with erasing and update now / only invalidate.
  virtual void RedrawNow() = 0;
  virtual void InvalidateErase() = 0;
  // Brings the view lines up to date after another window's edit (kind 0:
  // model lines, 1: view rows).
  virtual void OnUpdateViewLineInfo(int kind, int a, int b, int c, int d) = 0;

  // ---- Tools ----
  // Arms the tool with a new cell of the kind (None: no cell).
  virtual void StartDrawingLadderObject(LadderToolCell cell, int drawMode) = 0;
  virtual int GetLadderDrawMode() const = 0;
  virtual int GetHVLineLadderDrawMode() const = 0;
  virtual int GetCurrColNo() const = 0;

  // ---- Cursor ----
  // The device of the cursor cell, null when the cursor is on none.
  virtual CVRKDeviceEntity* GetCurrCursorDeviceEntity() const = 0;
  virtual int GetDetailCurEntityInfo(QString& instruction, QString& device, QString& variable,
                                     QString& comment) = 0;

  // ---- The program container (each does nothing without one) ----
  virtual bool HasContainer() const = 0;
  virtual void ChangeDeviceReal() = 0;
  virtual void ChangeDeviceUbuw() = 0;
  virtual void ChangeConstHexaCode() = 0;
  virtual void ChangeConst10Digit(int unsignedForm) = 0;
  virtual int GetUbuwShowState() const = 0;
  // CheckPasteLadder with a temporary view-line manager.
  virtual int CheckPasteLadder() = 0;
  virtual int IsUndoEmpty() const = 0;

  // ---- Printing ----
  // Sets pages 0 (the cover) to N for the steps; 1 to go on.
  virtual int OnPreparePrinting(PrintPages& pages, int fromStep, int toStep) = 0;
  virtual void OnBeginPrinting(Painter* dc, PrintPages& pages) = 0;
  // Fills the body rectangle (0.1 mm units, y upward) of the page.
  virtual void OnPrint(Painter* dc, PrintPages& pages, const CellRect& body) = 0;
  virtual void OnEndPrinting(Painter* dc, PrintPages& pages) = 0;
};

// The print dialog's choice.
struct PrintRange {
  int range = 0;  // 0 the whole program, 1 the steps below
  int fromStep = 0;
  int toStep = 0;
};

// The print command of the ladder and list views: the host's print dialog
// chooses the range (its steps, or the whole program: steps 0..99999), the
// commands keep it for the print-out and the host prints; nothing when the
// dialog is cancelled.
template <typename Host, typename Commands>
void RunPrintCommand(Host& host, Commands& commands, int command) {
  PrintRange range;
  if (host.RunPrintDialog(command, range) != 1) return;
  if (range.range == 1) {
    commands.SetPrintRange(range.fromStep, range.toStep);
  } else {
    commands.SetPrintRange(0, 99999);
  }
  host.StartPrinting(command);
}

class LadderViewHost {
 public:
  virtual ~LadderViewHost() = default;
  // Invalidates (no erase) every view of the active document.
  virtual void RepaintDocumentViews() = 0;
  // The tab view holding the ladder view selects "Mnemonic".
  virtual void SwitchToMnemonic() = 0;
  // The sibling instruction-list editor's program operations; nothing
  // without one.
  virtual void ProgramCheck() = 0;
  virtual void ProgramLadderLineJoin() = 0;
  virtual void ProgramRebuild() = 0;
  virtual void ProgramDeleteNop() = 0;
  // The optimisation dialog (220): 1 OK with the option, 0 cancelled.
  virtual int RunOptimizeDialog(int& option) = 0;
  // The print dialog (221) for the command: 1 OK, 0 cancelled.
  virtual int RunPrintDialog(int command, PrintRange& range) = 0;
  // Runs the framework's print (57607) or preview (57609).
  virtual void StartPrinting(int command) = 0;
  virtual void ShowMessage(int number) = 0;
  // The connection of the document's project, null when there is none.
  virtual CVRKCommManager* GetCommManager() = 0;
  // The main window's present-value and forced-I/O commands, with the
  // devices (none or the cursor's).
  virtual void ChangeCurrentValue(CVRKDeviceEntity* device) = 0;
  virtual void SetEffectIOEntity(CVRKDeviceEntity* device) = 0;
};

// The state of a command for the menus and bars.
struct LadderCommandState {
  bool known = false;  // the view decides it
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  QString text;  // a new text, or empty
};

class LadderViewCommands {
 public:
  LadderViewCommands(LadderViewEditor* editor, LadderViewHost* host) : editor_(editor), host_(host) {}

  // True when the command is the view's (it then ran).
  bool OnCommand(int id);
  LadderCommandState CommandState(int id) const;
  // Whether the view takes the command.
  static bool IsViewCommand(int id);

  // The quick insert of the command (false when it is none).
  bool QuickInsert(int id);
  // Printing: the range of the next print-out.
  int PrintFromStep() const { return printFromStep_; }
  int PrintToStep() const { return printToStep_; }
  void SetPrintRange(int from, int to) {
    printFromStep_ = from;
    printToStep_ = to;
  }
  int OnPreparePrinting(PrintPages& pages);
  // Draws one page: the cover (page 0) or the page frame and the body.
  // `title` and the footer come from the project.
  struct ProjectTexts {
    QString title;
    QString plcType;
    QString company;
    QString writer;
    QString date;
    QString comment;
  };
  void PrintPage(Painter* dc, PrintPages& pages, const ProjectTexts& project);

  // The steps of the two columns commands.
  static constexpr int kMinColumns = 8;
  static constexpr int kMaxColumns = 32;

 private:
  void Optimize();
  void Print(int command);
  void ChangePresentValue();
  void SetRadix(int radix);

  LadderViewEditor* editor_;
  LadderViewHost* host_;
  int printFromStep_ = 0;
  int printToStep_ = 99999;
};

// Command ids of the program views.
namespace ladder_cmd {
inline constexpr int kFind = 57636, kFindStep = 32902, kReplace = 57641, kRungComment = 32900, kTcChange = 32901,
                     kUndo = 57643, kAppCommand = 32933, kUserFunc = 32937, kRegisteredAppCommands = 32935,
                     kRegisterUserFunction = 32833, kInsertLine = 32824, kDeleteLine = 32826, kCopy = 57634,
                     kCut = 57635, kPaste = 57637, kSelectAll = 57642, kDeleteObjects = 32977,
                     kLadderToMnemonic = 32920, kLadderToMnemonicDebug = 32922, kProgramCheck = 32918,
                     kOptimize = 32973, kRun = 32866, kStopRun = 33046, kTrace = 32888, kStepIn = 32976,
                     kStepOut = 32978, kBreakPoint = 33047, kChangePresentValue = 32895, kDisplayDevice = 32814,
                     kDisplayVariable = 32817, kDisplayDeviceVariable = 32819, kDisplayDeviceComment = 32821,
                     kRealDevice = 33007, kUbuwDevice = 33005, kHex = 32943, kDecimal = 32941, kUnsigned = 33003,
                     kSigned = 33001, kZoom25 = 32835, kZoom175 = 32841, kColumnsDown = 32980, kColumnsUp = 32984,
                     kViewLadder = 32974, kMnemonicView = 32876, kPrint = 57607, kPreview = 57609,
                     kArrow = 32804, kErase = 32815, kVerify = 32956, kAlwaysDisabled = 32903;
}  // namespace ladder_cmd

// One drawing tool: its command, draw mode, quick-insert command and key.
struct LadderTool {
  LadderToolCell cell;
  int toolCommand;
  int drawMode;
  int quickCommand;
  int key;  // Qt key with modifiers of the quick insert and the tool
};
const LadderTool* LadderTools(int& count);
const LadderTool* FindToolByCommand(int toolCommand);
const LadderTool* FindToolByQuickCommand(int quickCommand);

// The main frame's debug commands the views enable.
bool IsFrameDebugCommand(int id);

}  // namespace kv
