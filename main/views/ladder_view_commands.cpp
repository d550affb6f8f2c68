/*
 * Turns the command ids of the ladder view into calls on its editor and host, reports command
 * states for menus and bars, and draws printed pages. OnCommand tries the zoom range, then the
 * tool table, then the quick inserts, then a switch; false hands the id back to the caller.
 * CommandState answers for ids without running them, reading the editor's modes and the project's
 * connection. For printing, the chosen step range is stored first, OnPreparePrinting reads it to
 * set the page range, and PrintPage then draws one page per call.
 */
#include "main/views/ladder_view_commands.h"

#include <Qt>

#include <algorithm>
#include <iterator>

#include "Painter.h"
#include "comm/VRKCommManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/views/print_page_frame.h"

namespace kv {

namespace {

constexpr int kShift = static_cast<int>(Qt::ShiftModifier);

// Each row gives the cell kind, tool command, draw mode, quick-insert command and key. HLine and
// VLine share draw mode 0x20, so a draw mode does not identify one row. The ids within each
// command column are distinct, which lets the finders stop at the first hit.
constexpr LadderTool kTools[] = {
    {LadderToolCell::Open, 32808, 0x50, 33051, Qt::Key_F3},
    {LadderToolCell::NOpen, 32811, 0x60, 33052, Qt::Key_F4},
    {LadderToolCell::Reverse, 32879, 0x61, 33059, kShift | Qt::Key_F9},
    {LadderToolCell::UpPulse, 32985, 0x100, 33053, kShift | Qt::Key_F1},
    {LadderToolCell::DownPulse, 32986, 0x101, 33054, kShift | Qt::Key_F2},
    {LadderToolCell::Coil, 32919, 0x70, 33055, Qt::Key_F9},
    {LadderToolCell::CoilP, 32987, 0x71, 33056, kShift | Qt::Key_F5},
    {LadderToolCell::CoilF, 32988, 0x72, 33057, kShift | Qt::Key_F6},
    {LadderToolCell::Set, 33049, 0x102, 33064, kShift | Qt::Key_F3},
    {LadderToolCell::Reset, 33050, 0x103, 33063, kShift | Qt::Key_F4},
    {LadderToolCell::AppCmd, 32822, 0x80, 33058, Qt::Key_F10},
    {LadderToolCell::UserFunction, 32830, 0x980, 33062, kShift | Qt::Key_F11},
    {LadderToolCell::HLine, 32802, 0x20, 33060, Qt::Key_F5},
    {LadderToolCell::VLine, 32806, 0x20, 33061, Qt::Key_F6},
};

// The editor's debug commands and the main frame's.
constexpr int kViewDebugCommands[] = {32866, 32888, 32976, 32978, 33046, 33047};
// IsViewCommand and CommandState know these ids, but OnCommand has no case for them and returns
// false.
constexpr int kFrameDebugCommands[] = {32889, 32891, 32893, 32865, 33048, 32897, 32899};

// An id listed here counts as the view's in IsViewCommand, but that alone does not make it run:
// kVerify and kAlwaysDisabled have no case in OnCommand. A new plain command needs an entry here
// and a case there.
constexpr int kPlainCommands[] = {
    ladder_cmd::kFind,          ladder_cmd::kFindStep,        ladder_cmd::kReplace,
    ladder_cmd::kRungComment,   ladder_cmd::kTcChange,        ladder_cmd::kUndo,
    ladder_cmd::kAppCommand,    ladder_cmd::kUserFunc,        ladder_cmd::kRegisteredAppCommands,
    ladder_cmd::kRegisterUserFunction, ladder_cmd::kInsertLine, ladder_cmd::kDeleteLine,
    ladder_cmd::kCopy,          ladder_cmd::kCut,             ladder_cmd::kPaste,
    ladder_cmd::kSelectAll,     ladder_cmd::kDeleteObjects,   ladder_cmd::kLadderToMnemonic,
    ladder_cmd::kLadderToMnemonicDebug, ladder_cmd::kProgramCheck, ladder_cmd::kOptimize,
    ladder_cmd::kChangePresentValue, ladder_cmd::kDisplayDevice, ladder_cmd::kDisplayVariable,
    ladder_cmd::kDisplayDeviceVariable, ladder_cmd::kDisplayDeviceComment, ladder_cmd::kRealDevice,
    ladder_cmd::kUbuwDevice,    ladder_cmd::kHex,             ladder_cmd::kDecimal,
    ladder_cmd::kUnsigned,      ladder_cmd::kSigned,          ladder_cmd::kColumnsDown,
    ladder_cmd::kColumnsUp,     ladder_cmd::kViewLadder,      ladder_cmd::kMnemonicView,
    ladder_cmd::kPrint,         ladder_cmd::kPreview,         ladder_cmd::kArrow,
    ladder_cmd::kErase,         ladder_cmd::kVerify,          ladder_cmd::kAlwaysDisabled};

// N is deduced from the array, so the tables above can grow without a separate count.
template <std::size_t N>
bool In(const int (&ids)[N], int id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Exactly one of the two flags is set, since both directions use the same cell class.
std::unique_ptr<CDiagramEntity> Link(bool horizontal) {
  auto link = std::make_unique<CVRKLadderEntityVHLine>();
  link->SetHLadderFlag(horizontal ? 1 : 0);
  link->SetVLadderFlag(horizontal ? 0 : 1);
  return link;
}

}  // namespace

// The caller owns the new cell. The switch names every enumerator and has no default, so a
// compiler can warn when a new kind lacks a case; the null after it covers a value outside the
// enumeration.
std::unique_ptr<CDiagramEntity> MakeToolCell(LadderToolCell kind) {
  switch (kind) {
    case LadderToolCell::None: return nullptr;
    case LadderToolCell::Open: return std::make_unique<CVRKLadderEntityOpen>();
    case LadderToolCell::NOpen: return std::make_unique<CVRKLadderEntityNOpen>();
    case LadderToolCell::Reverse: return std::make_unique<CVRKLadderEntityReverse>();
    case LadderToolCell::UpPulse: return std::make_unique<CVRKLadderEntityUpPulse>();
    case LadderToolCell::DownPulse: return std::make_unique<CVRKLadderEntityDownPulse>();
    case LadderToolCell::Coil: return std::make_unique<CVRKLadderEntityCoil>();
    case LadderToolCell::CoilP: return std::make_unique<CVRKLadderEntityCoilP>();
    case LadderToolCell::CoilF: return std::make_unique<CVRKLadderEntityCoilF>();
    case LadderToolCell::Set: return std::make_unique<CVRKLadderEntitySet>();
    case LadderToolCell::Reset: return std::make_unique<CVRKLadderEntityReset>();
    case LadderToolCell::AppCmd: return std::make_unique<CVRKLadderEntityAppCmd>();
    case LadderToolCell::UserFunction: return std::make_unique<CVRKLadderEntityUserFunction>();
    case LadderToolCell::HLine: return Link(true);
    case LadderToolCell::VLine: return Link(false);
  }
  return nullptr;
}

const LadderTool* LadderTools(int& count) {
  count = static_cast<int>(std::size(kTools));
  return kTools;
}

// The result points into the static table, so it stays valid and must not be deleted; null means
// the id is no tool command.
const LadderTool* FindToolByCommand(int toolCommand) {
  for (const LadderTool& tool : kTools) {
    if (tool.toolCommand == toolCommand) return &tool;
  }
  return nullptr;
}

const LadderTool* FindToolByQuickCommand(int quickCommand) {
  for (const LadderTool& tool : kTools) {
    if (tool.quickCommand == quickCommand) return &tool;
  }
  return nullptr;
}

bool IsFrameDebugCommand(int id) { return In(kFrameDebugCommands, id); }

// True says only that the id belongs to the view; whether it is enabled at the moment is for
// CommandState to tell.
bool LadderViewCommands::IsViewCommand(int id) {
  return In(kPlainCommands, id) || In(kViewDebugCommands, id) || In(kFrameDebugCommands, id) ||
         (id >= ladder_cmd::kZoom25 && id <= ladder_cmd::kZoom175) || FindToolByCommand(id) != nullptr ||
         FindToolByQuickCommand(id) != nullptr;
}

bool LadderViewCommands::OnCommand(int id) {
  using namespace ladder_cmd;
  LadderViewEditor& e = *editor_;
  if (id >= kZoom25 && id <= kZoom175) {
    // The zoom ids are consecutive, so the offset gives the factor: 32835 gives 0.25, 32838 gives
    // 0.25 * 4 = 1.0 and 32841 gives 1.75. Renumbering one of them breaks this.
    e.SetZoom(0.25 * (id - kZoom25 + 1));
    e.RedrawNow();
    return true;
  }
  if (const LadderTool* tool = FindToolByCommand(id)) {
    // Only arms the tool, whereas a quick insert also sends Return and disarms it again.
    e.StartDrawingLadderObject(tool->cell, tool->drawMode);
    return true;
  }
  if (QuickInsert(id)) return true;
  switch (id) {
    case kFind: e.OnEditFind(); return true;
    case kFindStep: e.OnEditFindStep(); return true;
    case kReplace: e.OnEditReplace(); return true;
    case kRungComment: e.OnEditRungComment(); return true;
    case kTcChange: e.OnEditTcChange(); return true;
    case kUndo: e.OnEditUndo(); return true;
    case kAppCommand: e.OnEditAppCommand(); return true;
    case kUserFunc: e.OnEditUserFunc(); return true;
    case kRegisteredAppCommands: return true;
    case kRegisterUserFunction: e.AddUserLibraryFunction(); return true;
    case kInsertLine: e.AddLine(); return true;
    case kDeleteLine: e.DeleteLine(); return true;
    case kCopy: e.CopyLadder(); return true;
    case kCut: e.CutLadder(); return true;
    case kPaste: e.PasteLadder(); return true;
    case kSelectAll: e.SelectAll(); return true;
    // Sent as a key press, so the command takes the same path in the editor as the Delete key.
    case kDeleteObjects: e.SendKey(Qt::Key_Delete); return true;
    case kLadderToMnemonic: e.LadderToNMemonic(); return true;
    case kLadderToMnemonicDebug: e.LadderToNMemonicDebug(); return true;
    case kProgramCheck: host_->ProgramCheck(); return true;
    case kOptimize: Optimize(); return true;
    case kRun: e.Online_F5(); return true;
    case kStopRun: e.Online_F6(); return true;
    case kTrace: e.Online_F7(); return true;
    case kStepIn: e.Online_F8(); return true;
    case kStepOut: e.Online_FuncExit(); return true;
    case kBreakPoint: e.Online_F9(); return true;
    case kChangePresentValue: ChangePresentValue(); return true;
    case kDisplayDevice: e.SetDisplayMode(1); return true;
    case kDisplayVariable: e.SetDisplayMode(2); return true;
    case kDisplayDeviceVariable: e.SetDisplayMode(3); return true;
    case kDisplayDeviceComment: e.SetDisplayMode(4); return true;
    // The respelling works on the program's container, not on one view, so the document's other
    // views need a repaint too.
    case kRealDevice:
      e.ChangeDeviceReal();
      host_->RepaintDocumentViews();
      return true;
    case kUbuwDevice:
      e.ChangeDeviceUbuw();
      host_->RepaintDocumentViews();
      return true;
    case kHex: SetRadix(16); return true;
    // Plain decimal means unsigned decimal: both store 10, and only kSigned stores -10.
    case kDecimal:
    case kUnsigned: SetRadix(10); return true;
    case kSigned: SetRadix(-10); return true;
    case kColumnsDown:
      // The steps of two are clamped to 8..32: from 9 columns this gives max(8, 7) = 8, and from
      // 31 the command below gives min(32, 33) = 32.
      e.SetWorkAreaHCellCnt(std::max(kMinColumns, e.GetWorkAreaHCellCnt() - 2));
      e.RedrawNow();
      return true;
    case kColumnsUp:
      e.SetWorkAreaHCellCnt(std::min(kMaxColumns, e.GetWorkAreaHCellCnt() + 2));
      e.RedrawNow();
      return true;
    case kViewLadder:
    case kMnemonicView: host_->SwitchToMnemonic(); return true;
    case kPrint:
    case kPreview: Print(id); return true;
    // Neither arrow nor erase carries a cell; draw modes 0 and 0x10 tell them apart, and
    // CommandState ticks them by the same values.
    case kArrow: e.StartDrawingLadderObject(LadderToolCell::None, 0); return true;
    case kErase: e.StartDrawingLadderObject(LadderToolCell::None, 0x10); return true;
    default: return false;  // the main frame's own (debug, verify) or not the view's
  }
}

// Plays the steps of a manual insert: arm the tool, press Return, move on, disarm. The tool must
// be armed before Return is sent, or the key would act without the new cell.
bool LadderViewCommands::QuickInsert(int id) {
  const LadderTool* tool = FindToolByQuickCommand(id);
  if (tool == nullptr) return false;
  LadderViewEditor& e = *editor_;
  e.StartDrawingLadderObject(tool->cell, 0);
  e.SendKey(Qt::Key_Return);
  if (tool->cell == LadderToolCell::HLine) {
    // The column is read after Return was sent. With 12 columns the cursor moves right from column
    // 10 to 11, but at column 11 it gets no further key.
    if (e.GetCurrColNo() < e.GetWorkAreaHCellCnt() - 1) e.SendKey(Qt::Key_Right);
  } else if (tool->cell == LadderToolCell::VLine) {
    e.SendKey(Qt::Key_Down);
  }
  // The plain cursor comes back afterwards, even if another tool was armed before the quick
  // insert.
  e.StartDrawingLadderObject(LadderToolCell::None, 0);
  return true;
}

// Changes the display radix and the spelling of the program's constants together. CommandState
// ticks by the radix alone, so changing only one of the two would leave the ticks at odds with the
// texts.
void LadderViewCommands::SetRadix(int radix) {
  editor_->SetViewDegitMode(radix);
  if (radix == 16) {
    editor_->ChangeConstHexaCode();
  } else {
    // A radix of 10 passes 1 for the unsigned form, -10 passes 0 for the signed one.
    editor_->ChangeConst10Digit(radix == 10 ? 1 : 0);
  }
  host_->RepaintDocumentViews();
}

// The device is null when the cursor is on none; the host is called either way.
void LadderViewCommands::ChangePresentValue() { host_->ChangeCurrentValue(editor_->GetCurrCursorDeviceEntity()); }

void LadderViewCommands::Optimize() {
  int option = -1;
  // A cancelled dialog ends here, before any program change or message. After OK, options 0 to 2
  // each pick one operation.
  if (host_->RunOptimizeDialog(option) != 1) return;
  switch (option) {
    case 0: host_->ProgramLadderLineJoin(); break;
    case 1: host_->ProgramRebuild(); break;
    case 2: host_->ProgramDeleteNop(); break;
    default: break;
  }
  host_->ShowMessage(VRKKelvarionMessages::kOptimizationDone);
}

// The template stores the range on this object before the host starts printing, because
// OnPreparePrinting reads it from here. Cancelling the dialog leaves the earlier range in place.
void LadderViewCommands::Print(int command) {
  RunPrintCommand(*host_, *this, command);
}

// Starts from a known, enabled command without a tick and changes only what the id calls for.
// Tools and debug commands are settled from the tables first, the rest in the switch.
LadderCommandState LadderViewCommands::CommandState(int id) const {
  using namespace ladder_cmd;
  const LadderViewEditor& e = *editor_;
  LadderCommandState s;
  s.known = true;
  auto check = [&s](bool on) {
    s.checkable = true;
    s.checked = on;
  };
  // Only tool commands match here. Quick inserts fall through to the default case and come out
  // known, enabled and without a tick.
  if (const LadderTool* tool = FindToolByCommand(id)) {
    // Both line tools have draw mode 0x20, so the separate line mode tells them apart: 0x30 for
    // horizontal, 0x40 for vertical.
    if (tool->cell == LadderToolCell::HLine) {
      check(e.GetHVLineLadderDrawMode() == 0x30);
    } else if (tool->cell == LadderToolCell::VLine) {
      check(e.GetHVLineLadderDrawMode() == 0x40);
    } else {
      check(e.GetLadderDrawMode() == tool->drawMode);
    }
    return s;
  }
  if (In(kViewDebugCommands, id) || In(kFrameDebugCommands, id)) {
    CVRKCommManager* comm = host_->GetCommManager();
    // Needs a connection that is in debug mode. The frame's debug commands get their state here
    // too, although OnCommand does not run them.
    s.enabled = comm != nullptr && comm->IsDebugMode() != 0;
    return s;
  }
  switch (id) {
    case kArrow: check(e.GetLadderDrawMode() == 0); return s;
    case kErase: check(e.GetLadderDrawMode() == 0x10); return s;
    case kDisplayDevice: check(e.GetDisplayMode() == 1); return s;
    case kDisplayVariable: check(e.GetDisplayMode() == 2); return s;
    case kDisplayDeviceVariable: check(e.GetDisplayMode() == 3); return s;
    case kDisplayDeviceComment: check(e.GetDisplayMode() == 4); return s;
    case kHex: check(e.GetViewDegitMode() == 16); return s;
    case kSigned: check(e.GetViewDegitMode() == -10); return s;
    case kUnsigned: check(e.GetViewDegitMode() == 10); return s;
    // Ticked for either decimal form, so at -10 both kDecimal and kSigned are ticked, and at 10
    // both kDecimal and kUnsigned.
    case kDecimal: check(e.GetViewDegitMode() == 10 || e.GetViewDegitMode() == -10); return s;
    case kRealDevice:
    case kUbuwDevice:
      // Without a container there is no device spelling to report, so the view gives up the
      // decision instead of showing a tick.
      if (!e.HasContainer()) {
        s.known = false;
        return s;
      }
      check(e.GetUbuwShowState() == (id == kRealDevice ? 0 : 1));
      return s;
    // CheckPasteLadder is not const, hence the call through editor_ instead of the const reference
    // e.
    case kPaste: s.enabled = e.HasContainer() && editor_->CheckPasteLadder() != 0; return s;
    case kUndo: s.enabled = e.HasContainer() && e.IsUndoEmpty() == 0; return s;
    // In the ladder view this command switches to the mnemonic tab, so its text names that target.
    case kViewLadder: s.text = QStringLiteral("Mnemonic"); return s;
    case kChangePresentValue: {
      CVRKCommManager* comm = host_->GetCommManager();
      s.enabled = comm != nullptr && comm->GetMonitorMode() != 0;
      return s;
    }
    // While connected this is the opposite of kChangePresentValue; without a connection both are
    // disabled.
    case kVerify: {
      CVRKCommManager* comm = host_->GetCommManager();
      s.enabled = comm != nullptr && comm->GetMonitorMode() == 0;
      return s;
    }
    case kAlwaysDisabled: s.enabled = false; return s;
    // Covers the commands with no special state, such as kFind or the zoom steps; a foreign id
    // comes back as not known.
    default: s.known = IsViewCommand(id); return s;
  }
}

// Uses the range last kept by SetPrintRange, which is steps 0 to 99999 until another is set.
int LadderViewCommands::OnPreparePrinting(PrintPages& pages) {
  return editor_->OnPreparePrinting(pages, printFromStep_, printToStep_);
}

void LadderViewCommands::PrintPage(Painter* dc, PrintPages& pages, const ProjectTexts& project) {
  if (dc == nullptr) return;
  // Both branches change the painter, so font, pen and brush are saved here and put back at the
  // end; a return added in between would leave the caller with the page's settings.
  const FontSpec oldFont = dc->Font();
  const PenSpec oldPen = dc->Pen();
  const BrushSpec oldBrush = dc->Brush();
  dc->SetTransparentBackground();
  dc->SetFont(PrintPageFrame::PageFont());
  // The cover is drawn here from the project texts alone; the editor is asked only for the other
  // pages.
  if (pages.currentPage == 0) {
    dc->SetBrush(BrushSpec{false, kColorWhite});
    dc->SetPen(PenSpec{kColorBlack, 2, PenStyle::Solid});
    dc->Rectangle(PrintPageFrame::Outer());
    dc->Rectangle(CellRect(155, -255, 1795, -2280));
    dc->Rectangle(CellRect(155, -2285, 1795, -2605));
    dc->SetFont(FontSpec{QStringLiteral("Arial"), 60, 400});
    dc->TextOut(500, -700, QStringLiteral("Title: ") + project.title);
    dc->SetFont(PrintPageFrame::PageFont());
    dc->TextOut(250, -1850, QStringLiteral("Comment :"));
    for (int y : {-1900, -1970, -2040, -2110}) dc->Line(450, y, 1700, y);
    dc->TextOut(450, -1850, project.comment);
    dc->SetPen(PenSpec{kColorBlack, 1, PenStyle::Solid});
    const QString labels[] = {QStringLiteral("Program"), QStringLiteral("PLC type"), QStringLiteral("Company"),
                              QStringLiteral("Writer"), QStringLiteral("Date")};
    const QString values[] = {project.title, project.plcType, project.company, project.writer, project.date};
    for (int row = 0; row < 5; ++row) {
      // y grows upward, so going down the page means subtracting: row 0 spans -2285 to -2350, row
      // 2 spans -2415 to -2480.
      const int top = -2285 - 65 * row;
      const int bottom = top - 65;
      dc->Line(155, top, 1795, top);
      dc->DrawText(labels[row], CellRect(155, top, 500, bottom), kTextCenter | kTextVCenter | kTextSingleLine);
      dc->DrawText(values[row], CellRect(550, top, 2000, bottom), kTextLeft | kTextVCenter | kTextSingleLine);
    }
    dc->Line(500, -2285, 500, -2605);
  } else {
    // The frame shows maxPage, so OnPreparePrinting must have filled the page range before the
    // first page is drawn.
    PrintPageFrame::Draw(dc, QStringLiteral("Ladder Program"),
                         PageFooter{project.title, project.company, project.writer, project.date}, pages.currentPage,
                         pages.maxPage);
    editor_->OnPrint(dc, pages, PrintPageFrame::Body());
  }
  dc->SetBrush(oldBrush);
  dc->SetPen(oldPen);
  dc->SetFont(oldFont);
}

}  // namespace kv
