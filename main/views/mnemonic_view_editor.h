/*
 * Declares the class that lets code written against kv::MnemonicViewEditor drive one
 * CVRKNmemonicEditor. Setup calls, edit commands, debug keys, view modes and queries come in as
 * overrides of that interface. The editor pointer given at construction is the one piece of state
 * the object adds.
 */
#pragma once
// kv::MnemonicViewEditor on an instruction-list editor window.

#include "main/views/mnemonic_view_commands.h"

// The forward declaration is enough for the pointer kept below; a source that calls into the
// editor needs the full class.
class CVRKNmemonicEditor;

namespace kv {

class NmemonicViewEditorOps : public MnemonicViewEditor {
 public:
  // Stores the pointer without a null check; explicit keeps a bare editor pointer from converting
  // silently.
  explicit NmemonicViewEditorOps(CVRKNmemonicEditor* editor) : n_(editor) {}

  void SetParentView(QWidget* view) override;
  void SetLadderEntityContainer(CVRKLadderEntityContainer* container) override;
  void SetDeviceContainer(CVRKDeviceContainer* devices) override;
  void SetAppCommand(CVRKAppCommand* catalogue) override;
  void SetClipboardPtr(CObArray* clipboard) override;
  void SetTovicDocument(QObject* document) override;
  void SetLadderEditor(CVRKLadderEditor* editor) override;
  void SetEditorInsertMode(int mode) override;

  void OnEditCut() override;
  void OnEditCopy() override;
  void OnEditPaste() override;
  void OnEditDelline() override;
  void OnEditErase() override;
  void OnEditSelectAll() override;
  void OnEditUndo() override;
  void OnEditAddline() override;
  void OnEditFind() override;
  void OnEditGoStep() override;
  void OnEditReplace() override;
  void OnEditRungComment() override;
  void OnEditTcChange() override;
  void KillRungCommentWnd() override;

  void DebugF5() override;
  void DebugF6() override;
  void DebugF7() override;
  void DebugF8() override;
  void DebugF9() override;
  void DebugFuncExit() override;

  void InitViewDeviceOnly() override;
  void InitViewVariableOnly() override;
  void InitViewDeviceVariable() override;
  void InitViewDeviceComment() override;
  int GetViewMode() const override;
  void OnViewProgCheck() override;
  void OnViewProgRebuild() override;

  bool HasClipboardData() const override;
  CVRKDeviceEntity* GetCurrCursorDeviceEntity() const override;
  void MakePrintSpool(CObArray* out, int fromStep, int toStep) override;

 private:
  // A raw pointer that is not deleted here, so the editor has to stay alive while these operations
  // are called.
  CVRKNmemonicEditor* n_;
};

}  // namespace kv
