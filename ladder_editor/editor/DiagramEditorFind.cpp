// The ladder editor's find, replace and find-step commands. The searches and
// replacements are kv::LadderFind's and kv::LadderReplace's; this file keeps
// the dialogs and moves the cursor.

#include <QWidget>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderFind.h"
#include "ladder_editor/editor/VRKFindDialogs.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/message_traits.h"

namespace {

namespace lfmsg = VRKTovicLadderEditorMessages;

int DefShowMessage(QWidget* owner, int id) {
  const CVRKMessageStr messages;
  return messages.VRKMessageBox(id, VRKMessageMessages::kCaption, owner);
}

}  // namespace

// The deletes stand here because VRKFindDialogs.h makes both dialog types complete in this file;
// deleting through an incomplete type would not run the destructor properly.
void CDiagramEditor::DialogDeleter::operator()(CVRKFindDialog* dialog) const { delete dialog; }
void CDiagramEditor::DialogDeleter::operator()(CVRKReplaceDialog* dialog) const { delete dialog; }

// ---- The dialogs ----

void CDiagramEditor::CloseFindDialog() { m_findDialog.reset(); }
void CDiagramEditor::CloseReplaceDialog() { m_replaceDialog.reset(); }

// Find, Replace and Find Step call this first. An attached mnemonic editor does the rebuild
// itself; otherwise the container's manager is asked directly, and with neither present nothing
// happens.
void CDiagramEditor::RebuildFindRows() {
  if (m_pNmemonicEditor != nullptr)
    m_pNmemonicEditor->RebuildDataListForLadder();
  else if (m_pContainer != nullptr && m_pContainer->GetLadderCmtNMManager() != nullptr)
    m_pContainer->GetLadderCmtNMManager()->RebuildDataListForLadder();
}

void CDiagramEditor::OnEditFind() {
  RebuildFindRows();
  // Both dialogs go before a new one is made, so at most one of the two is open afterwards, and
  // choosing Find again gives a fresh dialog instead of a second one.
  CloseReplaceDialog();
  CloseFindDialog();
  CVRKDeviceContainer* devices = m_pContainer != nullptr ? m_pContainer->GetDeviceContainer() : nullptr;
  m_findDialog.reset(new CVRKFindDialog(this, devices, this));
  // The search place is given as a model line and column, not as the view cell under the cursor;
  // the two Get helpers below do the conversion.
  m_findDialog->SetFindPosition(GetCurrLineNo(), GetCurrColNo(), 0);
  m_findDialog->show();
}

void CDiagramEditor::OnEditReplace() {
  RebuildFindRows();
  CloseFindDialog();
  CloseReplaceDialog();
  CVRKDeviceContainer* devices = m_pContainer != nullptr ? m_pContainer->GetDeviceContainer() : nullptr;
  m_replaceDialog.reset(new CVRKReplaceDialog(this, devices, this));
  m_replaceDialog->SetFindPosition(GetCurrLineNo(), GetCurrColNo(), 0);
  m_replaceDialog->show();
}

// Passes a new start place to whichever dialog is open. The message takes the column first and the
// line second, the reverse of this method's parameters. A negative column becomes 0; the line goes
// through unchanged.
void CDiagramEditor::TellFindStartPosition(int line, int col) {
  const int column = std::max(col, 0);
  if (m_findDialog != nullptr) kv::send<kv::wm::UM_FIND_START_POSITION>(m_findDialog.get(), column, line);
  if (m_replaceDialog != nullptr) kv::send<kv::wm::UM_FIND_START_POSITION>(m_replaceDialog.get(), column, line);

}

// The cursor cell is relative to the visible window, so the scroll offset is added before the view
// row is looked up: cursor row 3 with vScroll 10 reads view row 13. That row names the model line.
// A position past the last view row answers 0.
int CDiagramEditor::GetCurrLineNo() const {
  const int row = std::max(m_cursorCell.y() + m_geo.vScroll, 0);
  const CVRKCurrentWorkArea* wa = row < m_views.GetLineSize() ? m_views.GetAt(row) : nullptr;
  return wa != nullptr ? wa->m_nLineNo : 0;
}

int CDiagramEditor::GetCurrColNo() const {
  const int row = std::max(m_cursorCell.y() + m_geo.vScroll, 0);
  const CVRKCurrentWorkArea* wa = row < m_views.GetLineSize() ? m_views.GetAt(row) : nullptr;
  const int viewCol = std::max(m_cursorCell.x() + m_geo.hScroll, 0);
  // With no view row there is nothing to map to the model, so the view column itself is the
  // answer.
  if (wa == nullptr) return viewCol;
  // The column of the cell shown there; an output box at the right end of
  // the row stands further right than the row's first column says.
  int line = -1;
  int col = -1;
  if (m_pContainer != nullptr)
    wa->GetWAColToCmtCol(line, col, 0, viewCol, m_pContainer->GetColSize(), m_geo.workAreaWidth);
  // The mapped column counts only inside the grid, 0 to kColumns - 1. Otherwise the row's own
  // offset is used: view column 4 on a row with first column 10 and leading marker 1 gives 4 + 10
  // - 1 = 13.
  if (col >= 0 && col < kv::LadderFind::kColumns) return col;
  return viewCol + wa->m_nFirstCol - wa->m_nLeadingMarker;
}

// The return value says whether the message was one of the find messages, not whether the search
// succeeded; the handler's 1 or 0 travels in result. For other messages result is left untouched.
bool CDiagramEditor::FindMessage(int message, quintptr wParam, qintptr lParam, qintptr& result) {
  switch (message) {
    case kv::UM_FIND_TEXT: result = OnFind_FindText(wParam, lParam); return true;
    case kv::UM_REPLACE_FIND: result = OnFind_ReplaceFind(wParam, lParam); return true;
    case kv::UM_REPLACE_TEXT: result = OnFind_ReplaceText(wParam, lParam); return true;
    case kv::UM_REPLACE_BIT_DEVICE: result = OnFind_ReplaceBitDevice(wParam, lParam); return true;
    case kv::UM_REPLACE_WORD_DEVICE: result = OnFind_ReplaceWordDevice(wParam, lParam); return true;
    case kv::UM_REPLACE_CONSTANT: result = OnFind_ReplaceConstant(wParam, lParam); return true;
    default: return false;
  }
}

// ---- Searching ----

namespace {

// Runs the query from the dialog's place and its last-hit marker; a hit
// becomes the dialog's place, marked as the last hit. 0 when the grid ends
// first.
template <class Dialog>
int FindFromDialogPlace(Dialog* dialog, CVRKLadderEntityContainer* container, kv::LadderQuery& q,
                        kv::LadderHit& hit) {
  q.line = dialog->m_nLineNo;
  q.col = dialog->m_nColNo;
  q.marker = dialog->m_nFindState;
  dialog->m_nFindState = 0;
  if (kv::LadderFind(container).Find(q, hit) == 0) return 0;
  dialog->m_nLineNo = hit.line;
  dialog->m_nColNo = hit.col;
  dialog->m_nFindState = kv::LadderFind::kHitMarker;
  return 1;
}

}  // namespace

// A hit counts only while its dialog exists, is visible and still carries the hit marker. The ||
// binds tighter than the ?:, so either dialog is enough for 1.
int CDiagramEditor::ShowsFindHit() const {
  const auto shows = [](const auto* dialog) {
    return dialog != nullptr && dialog->isVisible() && dialog->GetFindState() == kv::LadderFind::kHitMarker;
  };
  return shows(m_findDialog.get()) || shows(m_replaceDialog.get()) ? 1 : 0;
}

void CDiagramEditor::ShowFindHit(const kv::LadderHit& hit) {
  FindPositionView(hit.line, hit.col, hit.view);
  viewport()->update();
}

long CDiagramEditor::OnFind_FindText(quintptr, qintptr) {
  CVRKFindDialog* dialog = m_findDialog.get();
  if (dialog == nullptr || m_pContainer == nullptr) return 0;
  kv::LadderQuery q;
  q.kind = dialog->m_nSearchKind;
  q.text = dialog->m_strFindText;
  q.device = dialog->m_pDevice;
  q.commandId = dialog->m_nCommandID;
  // Direction 1 alone sets the upward flag; every other value leaves it at 0.
  q.up = dialog->m_nDirection == 1 ? 1 : 0;
  kv::LadderHit hit;
  if (FindFromDialogPlace(dialog, m_pContainer, q, hit) == 0) return 0;
  ShowFindHit(hit);
  return 1;
}

long CDiagramEditor::OnFind_ReplaceFind(quintptr, qintptr) {
  CVRKReplaceDialog* dialog = m_replaceDialog.get();
  if (dialog == nullptr || m_pContainer == nullptr) return 0;
  kv::LadderQuery q;
  // The replace dialog numbers its kinds separately from the query, so they are translated here. A
  // kind not listed is searched as a constant.
  switch (dialog->m_nSearchKind) {
    case kv::find::ReplaceForm::kBitDevice: q.kind = kv::LadderQuery::kBitDevice; break;
    case kv::find::ReplaceForm::kWordDevice: q.kind = kv::LadderQuery::kWordDevice; break;
    case kv::find::ReplaceForm::kComment: q.kind = kv::LadderQuery::kComment; break;
    default: q.kind = kv::LadderQuery::kConstant; break;
  }
  q.text = dialog->m_strFindText;
  q.device = dialog->m_pFindDevice;
  kv::LadderHit hit;
  if (FindFromDialogPlace(dialog, m_pContainer, q, hit) == 0) return 0;
  ShowFindHit(hit);
  // OnFind_ReplaceText later reads the match start from the dialog, so a comment hit must store
  // it. Box replacements need only the line and column that FindFromDialogPlace has already
  // stored.
  if (q.kind == kv::LadderQuery::kComment) {
    dialog->m_nMatchStart = hit.matchStart;
    dialog->m_nMatchEnd = hit.matchEnd;
  }
  return 1;
}

// ---- Replacing ----

kv::LadderReplace::Run CDiagramEditor::ReplaceRun() const {
  kv::LadderReplace::Run run;
  if (m_replaceDialog != nullptr) {
    run.active = m_replaceDialog->m_nReplaceAll;
    run.groupId = m_replaceDialog->m_nGroupId;
  }
  // The order matters to the reader of the array: cell x, cell y, then vertical scroll before
  // horizontal. Cursor (2, 5) with vScroll 10 and hScroll 0 gives 2, 5, 10, 0.
  run.cursor[0] = m_cursorCell.x();
  run.cursor[1] = m_cursorCell.y();
  run.cursor[2] = m_geo.vScroll;
  run.cursor[3] = m_geo.hScroll;
  return run;
}

// Works on the place and match start held by the dialog, so a comment search must have filled them
// first. The view is repainted only after a successful replacement.
long CDiagramEditor::OnFind_ReplaceText(quintptr, qintptr) {
  CVRKReplaceDialog* dialog = m_replaceDialog.get();
  if (dialog == nullptr || m_pContainer == nullptr) return 0;
  kv::LadderReplace replace(m_pContainer);
  QString refusal;
  if (replace.ReplaceText(dialog->m_nLineNo, dialog->m_nColNo, dialog->m_nMatchStart, dialog->m_strFindText,
                          dialog->m_strReplaceText, ReplaceRun(), &refusal) == 0) {
    // The comment stays as it was; the user is told why.
    if (!refusal.isEmpty()) CVRKMessageStr().VRKMessageBox(refusal, VRKMessageMessages::kCaption, this);
    return 0;
  }
  viewport()->update();
  return 1;
}

// The shared last step of device and constant replacement: the caller works out the new box text,
// and this puts it in at the dialog's place. An empty text means there is nothing to replace and
// ends quietly with 0. The container is not tested here, so callers must have checked it.
long CDiagramEditor::ReplaceBoxAtHit(const QString& newText, const QString& shownName) {
  CVRKReplaceDialog* dialog = m_replaceDialog.get();
  if (dialog == nullptr || newText.isEmpty()) return 0;
  kv::LadderReplace replace(m_pContainer);
  // The hook drops the mnemonic list's selection and is given to the replacement before ReplaceBox
  // runs. It captures this window but lives only as long as the local replace object.
  replace.beforeCellsChange = [this] {
    if (m_pNmemonicEditor != nullptr) CVRKNmemonicEditor::ClearLadderSelectionOfFrame(m_pNmemonicEditor->GetParentView());
  };
  QString refused;
  if (replace.ReplaceBox(dialog->m_nLineNo, dialog->m_nColNo, newText, ReplaceRun(), refused) == 0) {
    if (!refused.isEmpty()) {
      const CVRKMessageStr messages;
      QString format;
      messages.VRKGetMessage(format, lfmsg::kReplacedInstructionInvalid);
      // The two "%s" take the rewritten text, then the replacement.
      qsizetype from = 0;
      // Each search starts after the value just inserted, so a "%s" inside that value is not taken
      // for a placeholder. With the format "%s: %s" and the value "A%s", the text becomes "A%s:
      // %s" and from is 3, so the second value goes in at index 5.
      for (const QString& value : {refused, shownName}) {
        const qsizetype at = format.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        format.replace(at, 2, value);
        from = at + value.size();
      }
      messages.VRKMessageBox(format, VRKMessageMessages::kCaption, this);
    }
    return 0;
  }
  if (replace.RowsDrawnAgain()) {
    // Lines after the rung were drawn again: every view lays them out anew.
    if (LayOutViewRows(1)) SetupScrollbars();
    UpdateLadderAllView_Cmt(-1, -1, -1, -1);
  }
  return 1;
}

// Mode 16 spells the constants in hexadecimal and every other mode in decimal. The container must
// not be null; both callers test it first.
void CDiagramEditor::RenderListConstants() {
  if (m_pContainer->GetViewDegitMode() == 16)
    m_pContainer->ChangeConstHexaCode();
  else
    m_pContainer->ChangeConst10Digit(1);
}

long CDiagramEditor::OnFind_ReplaceBitDevice(quintptr, qintptr) {
  CVRKReplaceDialog* dialog = m_replaceDialog.get();
  if (dialog == nullptr || m_pContainer == nullptr) return 0;
  if (dialog->m_pFindDevice == nullptr || dialog->m_pReplaceDevice == nullptr) return 0;
  const QString text = kv::LadderReplace(m_pContainer)
                           .DeviceText(dialog->m_nLineNo, dialog->m_nColNo, dialog->m_pFindDevice,
                                       dialog->m_pReplaceDevice);
  // A failed replacement returns before the constants are respelled. The replacement device's name
  // is passed only for the refusal message.
  if (ReplaceBoxAtHit(text, dialog->m_pReplaceDevice->GetName()) == 0) return 0;
  // The new cells and the reconverted rung spell constants the catalogue's
  // way: back to the display radix, in the ladder and in the list.
  SetViewDegitMode(GetViewDegitMode());
  RenderListConstants();
  viewport()->update();
  return 1;
}

// Bit and word devices share one path, because the dialog's two device objects, not the message,
// decide what is replaced.
long CDiagramEditor::OnFind_ReplaceWordDevice(quintptr wParam, qintptr lParam) {
  return OnFind_ReplaceBitDevice(wParam, lParam);
}

long CDiagramEditor::OnFind_ReplaceConstant(quintptr, qintptr) {
  CVRKReplaceDialog* dialog = m_replaceDialog.get();
  if (dialog == nullptr || m_pContainer == nullptr) return 0;
  QString shown;
  // ConstantText also fills shown, the spelling of the replacement that a refusal message quotes.
  const QString text = kv::LadderReplace(m_pContainer)
                           .ConstantText(dialog->m_nLineNo, dialog->m_nColNo, dialog->m_strFindText,
                                         dialog->m_strReplaceText, &shown);
  if (ReplaceBoxAtHit(text, shown) == 0) return 0;
  RenderListConstants();
  viewport()->update();
  return 1;
}

// ---- Find step ----

int CDiagramEditor::RunFindStepDialog(int& step) {
  // The dialog is modal, and step is written only when it closes with OK; on cancel the caller's
  // value stays as it was.
  CVRKFindStepDialog dialog(this);
  if (dialog.DoModal() != CVRKFindStepDialog::kIdOk) return 0;
  step = dialog.m_nStep;
  return 1;
}

void CDiagramEditor::OnEditFindStep() {
  RebuildFindRows();
  int step = 0;
  // Cancelling skips the search entirely. A step that is not found brings a message and leaves the
  // cursor where it was.
  if (RunFindStepDialog(step) != 0 && m_pContainer != nullptr) {
    int line = -1;
    int col = -1;
    if (kv::LadderFind(m_pContainer).FindStep(step, line, col) != 0)
      FindPositionView(line, col, 0);
    else
      DefShowMessage(this, lfmsg::kStepNotFound);
  }
  viewport()->update();
}
