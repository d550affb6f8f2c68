/*
 * Routes command ids to the instruction-list editor, the sibling ladder editor or the host, and
 * reports how each command should look in a menu. Editing goes to the editor, radix and device
 * display go to the ladder, and whatever touches other views or dialogs goes to the host. Printing
 * runs in two stages that share printRecords_: OnPreparePrinting spools and wraps the records and
 * counts the pages, then PrintPage draws one page from them. PrintPage therefore shows nothing
 * useful until a preparation has succeeded.
 */
#include "main/views/mnemonic_view_commands.h"

#include <algorithm>
#include <iterator>

#include "comm/VRKCommManager.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKNmemonicPrint.h"

namespace kv {

namespace {

// The instruction-list editor's debug keys, and the commands whose states
// follow the debug mode like them (the main frame runs the second list).
constexpr int kMnemonicDebugCommands[] = {32866, 33046, 32888, 32976, 32978, 33047};
// Kept apart from the list above because OnCommand leaves these to the main frame, while
// CommandState treats both lists alike.
constexpr int kMnemonicFrameDebugCommands[] = {32889, 32891, 32893, 32865, 33048, 32897, 32899};

// Being listed means the view knows the command's state, not that OnCommand runs it: kVerify is
// here, yet OnCommand returns false for it.
constexpr int kMnemonicPlainCommands[] = {
    ladder_cmd::kCut,           ladder_cmd::kCopy,          ladder_cmd::kPaste,
    mnemonic_cmd::kDeleteRows,  ladder_cmd::kDeleteObjects, ladder_cmd::kSelectAll,
    ladder_cmd::kUndo,          ladder_cmd::kInsertLine,    ladder_cmd::kFind,
    ladder_cmd::kFindStep,      ladder_cmd::kReplace,       ladder_cmd::kRungComment,
    ladder_cmd::kTcChange,      ladder_cmd::kChangePresentValue, ladder_cmd::kDisplayDevice,
    ladder_cmd::kDisplayVariable, ladder_cmd::kDisplayDeviceVariable, ladder_cmd::kDisplayDeviceComment,
    ladder_cmd::kHex,           ladder_cmd::kDecimal,       ladder_cmd::kUnsigned,
    ladder_cmd::kSigned,        ladder_cmd::kRealDevice,    ladder_cmd::kUbuwDevice,
    ladder_cmd::kProgramCheck,  ladder_cmd::kOptimize,      ladder_cmd::kViewLadder,
    mnemonic_cmd::kLadderView,  ladder_cmd::kPrint,         ladder_cmd::kPreview,
    ladder_cmd::kVerify,        ladder_cmd::kAlwaysDisabled};

// Taking the array by reference lets the compiler deduce N, so a list can grow without a length to
// keep in step.
template <std::size_t N>
bool InMnemonicList(const int (&ids)[N], int id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

// Records of the last successful preparation stay alive until the next one or until here.
MnemonicViewCommands::~MnemonicViewCommands() { ClearPrintRecords(); }

bool MnemonicViewCommands::IsViewCommand(int id) {
  return InMnemonicList(kMnemonicPlainCommands, id) || InMnemonicList(kMnemonicDebugCommands, id) ||
         InMnemonicList(kMnemonicFrameDebugCommands, id);
}

// Returns true once an id has a case, even if nothing changed, as for kRealDevice without a
// ladder. False tells the caller to pass the id on.
bool MnemonicViewCommands::OnCommand(int id) {
  using namespace ladder_cmd;
  using namespace mnemonic_cmd;
  // Bound before the switch, so editor_ must be set even for commands that only reach the ladder
  // or the host.
  MnemonicViewEditor& n = *editor_;
  switch (id) {
    case kCut: n.OnEditCut(); return true;
    case kCopy: n.OnEditCopy(); return true;
    case kPaste: n.OnEditPaste(); return true;
    case kDeleteRows: n.OnEditDelline(); return true;
    case kDeleteObjects: n.OnEditErase(); return true;
    case kSelectAll: n.OnEditSelectAll(); return true;
    case kUndo: n.OnEditUndo(); return true;
    case kInsertLine: n.OnEditAddline(); return true;
    case kFind: n.OnEditFind(); return true;
    case kFindStep: n.OnEditGoStep(); return true;
    case kReplace: n.OnEditReplace(); return true;
    case kRungComment: n.OnEditRungComment(); return true;
    case kTcChange: n.OnEditTcChange(); return true;
    case kRun: n.DebugF5(); return true;
    case kStopRun: n.DebugF6(); return true;
    case kTrace: n.DebugF7(); return true;
    case kStepIn: n.DebugF8(); return true;
    case kStepOut: n.DebugFuncExit(); return true;
    case kBreakPoint: n.DebugF9(); return true;
    // The cursor row may have no device, so the host has to accept null here.
    case kChangePresentValue: host_->ChangeCurrentValue(n.GetCurrCursorDeviceEntity()); return true;
    case kDisplayDevice:
    case kButtonDevice: n.InitViewDeviceOnly(); return true;
    case kDisplayVariable:
    case kButtonVariable: n.InitViewVariableOnly(); return true;
    case kDisplayDeviceVariable:
    case kButtonDeviceVariable: n.InitViewDeviceVariable(); return true;
    case kDisplayDeviceComment:
    case kButtonDeviceComment: n.InitViewDeviceComment(); return true;
    // The display radix only: the program's constant texts stay.
    case kHex: SetRadix(16, -1); return true;
    case kDecimal: SetRadix(10, -1); return true;
    // Signed and unsigned respell the constants too.
    case kUnsigned: SetRadix(10, 1); return true;
    // The radix -10 marks signed decimal, and the 0 asks for constants in signed form; kUnsigned
    // passes 10 and 1.
    case kSigned: SetRadix(-10, 0); return true;
    case kRealDevice:
    case kUbuwDevice:
      if (ladder_ != nullptr) {
        if (id == kRealDevice) {
          ladder_->ChangeDeviceReal();
        } else {
          ladder_->ChangeDeviceUbuw();
        }
      }
      // Outside the null check, so the document's views are repainted even when there is no ladder
      // to change.
      host_->RepaintDocumentViews();
      return true;
    case kProgramCheck: n.OnViewProgCheck(); return true;
    // Always from the instruction list, without the optimisation dialog.
    case kOptimize: n.OnViewProgRebuild(); return true;
    case kViewLadder:
    case kLadderView: host_->SwitchToLadder(); return true;
    case kPrint:
    case kPreview: Print(id); return true;
    default: return false;  // the main frame's own (debug, verify) or not the view's
  }
}

// A negative constForm means display only; 0 or 1 goes on to ChangeConst10Digit as its unsigned
// flag. The setting lives in the ladder editor, so the document's views are repainted afterwards
// to pick it up.
void MnemonicViewCommands::SetRadix(int radix, int constForm) {
  if (ladder_ != nullptr) {
    ladder_->SetViewDegitMode(radix);
    if (constForm >= 0) ladder_->ChangeConst10Digit(constForm);
  }
  host_->RepaintDocumentViews();
}

void MnemonicViewCommands::Print(int command) {
  RunPrintCommand(*host_, *this, command);
}

// Starts from a known command and narrows it down. Setting known to false says this view cannot
// tell the state, which differs from a known command that is disabled.
LadderCommandState MnemonicViewCommands::CommandState(int id) const {
  using namespace ladder_cmd;
  LadderCommandState s;
  s.known = true;
  auto check = [&s](bool on) {
    s.checkable = true;
    s.checked = on;
  };
  // Debug ids are settled before the switch: they need a connection that is in debug mode, and
  // none of them carries a check mark.
  if (InMnemonicList(kMnemonicDebugCommands, id) || InMnemonicList(kMnemonicFrameDebugCommands, id)) {
    CVRKCommManager* comm = host_->GetCommManager();
    s.enabled = comm != nullptr && comm->IsDebugMode() != 0;
    return s;
  }
  // The null test comes first, so HasContainer is only called on an existing ladder.
  const bool ladderWithProgram = ladder_ != nullptr && ladder_->HasContainer();
  switch (id) {
    // View modes run 0 device, 1 variable, 2 device with variable, 3 device with comment, so
    // exactly one of the four is checked for a valid mode.
    case kDisplayDevice: check(editor_->GetViewMode() == 0); return s;
    case kDisplayVariable: check(editor_->GetViewMode() == 1); return s;
    case kDisplayDeviceVariable: check(editor_->GetViewMode() == 2); return s;
    case kDisplayDeviceComment: check(editor_->GetViewMode() == 3); return s;
    case kHex:
    case kSigned:
    case kUnsigned:
    case kDecimal: {
      if (ladder_ == nullptr) {
        s.known = false;
        return s;
      }
      const int radix = ladder_->GetViewDegitMode();
      if (id == kHex) check(radix == 16);
      if (id == kSigned) check(radix == -10);
      if (id == kUnsigned) check(radix == 10);
      // Decimal covers both signs: at radix -10 both kSigned and kDecimal are checked, at 10 both
      // kUnsigned and kDecimal, at 16 only kHex.
      if (id == kDecimal) check(radix == 10 || radix == -10);
      return s;
    }
    case kRealDevice:
    case kUbuwDevice:
      if (!ladderWithProgram) {
        s.known = false;
        return s;
      }
      check(ladder_->GetUbuwShowState() == (id == kRealDevice ? 0 : 1));
      return s;
    case kPaste: s.enabled = editor_->HasClipboardData(); return s;
    // Undo availability is read from the ladder side, so Undo is off without a sibling ladder or a
    // program.
    case kUndo: s.enabled = ladderWithProgram && ladder_->IsUndoEmpty() == 0; return s;
    case kViewLadder: s.text = QStringLiteral("Ladder"); return s;
    case kChangePresentValue: {
      CVRKCommManager* comm = host_->GetCommManager();
      s.enabled = comm != nullptr && comm->GetMonitorMode() != 0;
      return s;
    }
    case kVerify: {
      CVRKCommManager* comm = host_->GetCommManager();
      // The reverse of kChangePresentValue: verifying needs a connection that is not monitoring,
      // changing a value needs one that is.
      s.enabled = comm != nullptr && comm->GetMonitorMode() == 0;
      return s;
    }
    case kAlwaysDisabled: s.enabled = false; return s;
    default: s.known = IsViewCommand(id); return s;
  }
}

// ---- Printing ----

void MnemonicViewCommands::ClearPrintRecords() { CVRKNmemonicPrint::DeleteAll(printRecords_); }

int MnemonicViewCommands::OnPreparePrinting(PrintPages& pages, bool preview) {
  return OnPreparePrinting(pages, preview, FontSpec{QString(), kFontHeight, 400, false, false});
}

// The height is forced to kFontHeight because PrintPage does the same; measuring at another height
// would wrap at the wrong places.
QStringList MnemonicViewCommands::CommentPrintLines(const QString& line, const FontSpec& font) {
  FontSpec printFont = font;
  printFont.height = kFontHeight;
  // A little short of the row: the printer's glyphs may come out a shade
  // wider than the layout measures them.
  const int width = (kColumnRight[4] - kColumnLeft[1]) * 96 / 100;
  QStringList lines = WrappedTextLines(QtFontFor(printFont), line, width);
  // An empty comment still yields one line, which the caller's lines.front() depends on.
  if (lines.isEmpty()) lines << QString();
  return lines;
}

int MnemonicViewCommands::OnPreparePrinting(PrintPages& pages, bool preview, const FontSpec& font) {
  // MakePrintSpool appends, so the records of an earlier print-out have to go first.
  ClearPrintRecords();
  editor_->MakePrintSpool(&printRecords_, printFromStep_, printToStep_);
  // A comment line wider than its row takes the rows its words wrap into.
  CObArray wrapped;
  for (int i = 0; i < printRecords_.GetSize(); ++i) {
    auto* record = dynamic_cast<CVRKNmemonicPrint*>(printRecords_.GetAt(i));
    if (record == nullptr || record->GetIsRungComment() == 0) {
      wrapped.Add(printRecords_.GetAt(i));
      continue;
    }
    const QStringList lines = CommentPrintLines(record->GetCommand(), font);
    // The spooled record is reused for the first line and new ones follow it: a comment wrapping
    // into three lines becomes this record plus two more.
    record->SetCommand(lines.front());
    wrapped.Add(record);
    for (qsizetype k = 1; k < lines.size(); ++k) {
      auto* further = new CVRKNmemonicPrint;
      further->SetIsRungComment(1);
      further->SetCommand(lines.at(k));
      wrapped.Add(further);
    }
  }
  // Only pointers move here. RemoveAll drops them without deleting, and the records return to
  // printRecords_, which owns them, before wrapped is emptied.
  printRecords_.RemoveAll();
  for (int i = 0; i < wrapped.GetSize(); ++i) printRecords_.Add(wrapped.GetAt(i));
  wrapped.RemoveAll();
  pages.minPage = 1;
  // Counted after wrapping, since extra lines take rows: 31 records fit on one page, 32 need two,
  // and none gives 0.
  pages.maxPage = LastPage(printRecords_.GetSize());
  pages.currentPage = 1;
  if (host_->DoPreparePrinting(preview) != 1) {
    ClearPrintRecords();
    return 0;
  }
  return 1;
}

void MnemonicViewCommands::PrintPage(Painter* dc, const PrintPages& pages, const PageFooter& footer,
                                     const FontSpec& font) const {
  if (dc == nullptr) return;
  const FontSpec oldFont = dc->Font();
  const PenSpec oldPen = dc->Pen();
  const BrushSpec oldBrush = dc->Brush();
  dc->SetTransparentBackground();
  FontSpec pageFont = font;
  // Must match the height used in CommentPrintLines, or wrapped comment lines may no longer fit
  // their row.
  pageFont.height = kFontHeight;
  dc->SetFont(pageFont);

  PrintPageFrame::Draw(dc, QStringLiteral("Mnemonic Program"), footer, pages.currentPage, pages.maxPage, Body());

  const QString labels[kColumns] = {QStringLiteral("Step"), QStringLiteral("Instruction"), QStringLiteral("Device"),
                                    QStringLiteral("Variable"), QStringLiteral("Comment")};
  dc->SetPen(PenSpec{kColorBlack, 1, PenStyle::Solid});
  dc->SetBrush(BrushSpec{false, kColorWhite});
  for (int c = 0; c < kColumns; ++c) {
    const CellRect box(kColumnLeft[c], kHeaderTop, kColumnRight[c], kHeaderBottom);
    dc->Rectangle(box);
    dc->DrawText(labels[c], box, kTextCenter | kTextVCenter | kTextSingleLine);
  }

  constexpr unsigned int kCell = kTextLeft | kTextVCenter | kTextSingleLine;
  // Pages count from 1: with 40 records, page 2 draws indexes 31 to 39.
  const int first = (pages.currentPage - 1) * kRecordsPerPage;
  const int end = std::min(first + kRecordsPerPage, printRecords_.GetSize());
  for (int i = std::max(first, 0); i < end; ++i) {
    const auto* record = dynamic_cast<const CVRKNmemonicPrint*>(printRecords_.GetAt(i));
    if (record == nullptr) continue;
    // y falls down the page: row 0 spans -390 to -455 and row 30 ends at -2405, just inside the
    // body's -2410. Raising kRecordsPerPage alone would overrun the frame.
    const int top = kHeaderBottom - kRowHeight * (i - first);
    const int bottom = top - kRowHeight;
    if (record->GetIsRungComment() != 0) {
      // A rung comment has no step number and runs across the instruction to comment columns.
      dc->DrawText(record->GetCommand(), CellRect(kColumnLeft[1], top, kColumnRight[4], bottom), kCell);
      continue;
    }
    dc->DrawText(record->GetStepNo(), CellRect(kColumnLeft[0], top, kColumnRight[0] - kStepInset, bottom),
                 kTextRight | kTextVCenter | kTextSingleLine);
    // The order must follow the columns after the step, as column c takes texts[c - 1].
    const QString texts[] = {record->GetCommand(), record->GetDeviceName(), record->GetVar(), record->GetComment()};
    for (int c = 1; c < kColumns; ++c) {
      dc->DrawText(texts[c - 1], CellRect(kColumnLeft[c], top, kColumnRight[c], bottom), kCell);
    }
  }

  // The painter belongs to the caller, so its brush, pen and font are put back.
  dc->SetBrush(oldBrush);
  dc->SetPen(oldPen);
  dc->SetFont(oldFont);
}

}  // namespace kv
