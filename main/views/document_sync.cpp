/*
 * Carries an edit made in one view over to the other views of the same program document. The
 * record picks the program window; its ladder views then refresh their view lines and repaint, and
 * its mnemonic views rebuild and redraw.
 */
#include "main/views/document_sync.h"

#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/program_document.h"

namespace kv {

void SyncDocumentViews(const std::vector<CChildFrame*>& frames, const QWidget* sender, const CVRKMessageEventInfo* info,
                       int mode) {
  if (info == nullptr || info->m_pDocument == nullptr) return;
  CChildFrame* frame = nullptr;
  for (CChildFrame* f : frames) {
    // The loop runs on after a hit, so the last matching window wins; null entries are skipped.
    if (f != nullptr && f->GetDocument()->Handle() == info->m_pDocument) frame = f;
  }
  if (frame == nullptr) return;
  const int kind = info->m_nRowFlag;
  // Kind 1 takes its four numbers from m_rows, other kinds from m_lines, but only kinds 0 and 1
  // pass them on below.
  const auto& n = kind == 1 ? info->m_rows : info->m_lines;
  bool rebuilt = false;
  // A copy: a view's update must not change the walk.
  const std::vector<QWidget*> views = frame->GetDocument()->GetViews();
  for (QWidget* view : views) {
    if (auto* ladder = dynamic_cast<CVRKTovicLadderView*>(view)) {
      const bool isSender = ladder->GetEditorWindow() == sender;
      if (isSender && info->m_nNmemonicFlag == 0) continue;
      LadderViewEditor& editor = ladder->EditorOps();
      if (kind == 0 || kind == 1) editor.OnUpdateViewLineInfo(kind, n[0], n[1], n[2], n[3]);
      if (mode == 1) {
        editor.InvalidateErase();
      } else {
        editor.RedrawNow();
      }
    } else if (auto* mnemonic = dynamic_cast<CVRKTovicNmemonicFormView*>(view)) {
      if (mnemonic->GetNmemonicEditor() == nullptr) continue;
      // A mnemonic view without an editor was skipped above, so it does not use up the one
      // rebuild.
      if (!rebuilt) {
        mnemonic->RebuildList();
        rebuilt = true;
      }
      mnemonic->update();
      mnemonic->GetNmemonicEditor()->Redraw();
    }
  }
}

}  // namespace kv
