/*
 * Lets a test see what a mnemonic view asks of its editor without a real one. The overridden
 * operations append to one list, so their relative order is kept, while the const queries log
 * nothing and answer from public fields. SetClipboardPtr feeds a query as well, because
 * HasClipboardData reads the array it stored. Nothing here clears the lists, so a test that wants
 * just the latest calls must clear them first.
 */
#pragma once
// For tests: instruction-list editor operations of the mnemonic view that
// record each call as a text ("OnEditCut", "SetClipboardPtr 0x...") and
// answer from settable values. MakePrintSpool appends `records` fresh
// print records numbered from step 0 (every tenth a comment line).

#include <QString>
#include <QStringList>

#include <vector>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/editor/VRKNmemonicPrint.h"
#include "main/views/mnemonic_view_commands.h"

namespace kv::testing {

class RecordingMnemonicViewEditor : public kv::MnemonicViewEditor {
 public:
  void SetParentView(QWidget* view) override { Note("SetParentView", view); }
  void SetLadderEntityContainer(CVRKLadderEntityContainer* container) override {
    Note("SetLadderEntityContainer", container);
  }
  void SetDeviceContainer(CVRKDeviceContainer* devices) override { Note("SetDeviceContainer", devices); }
  void SetAppCommand(CVRKAppCommand* catalogue) override { Note("SetAppCommand", catalogue); }
  // The array is kept by pointer and never deleted here, so it must outlive later HasClipboardData
  // calls.
  void SetClipboardPtr(CObArray* array) override {
    Note("SetClipboardPtr", array);
    clipboard = array;
  }
  void SetTovicDocument(QObject* document) override { Note("SetTovicDocument", document); }
  void SetLadderEditor(CVRKLadderEditor* editor) override { Note("SetLadderEditor", editor); }
  void SetEditorInsertMode(int mode) override { Note(QStringLiteral("SetEditorInsertMode %1").arg(mode)); }

  void OnEditCut() override { Note("OnEditCut"); }
  void OnEditCopy() override { Note("OnEditCopy"); }
  void OnEditPaste() override { Note("OnEditPaste"); }
  void OnEditDelline() override { Note("OnEditDelline"); }
  void OnEditErase() override { Note("OnEditErase"); }
  void OnEditSelectAll() override { Note("OnEditSelectAll"); }
  void OnEditUndo() override { Note("OnEditUndo"); }
  void OnEditAddline() override { Note("OnEditAddline"); }
  void OnEditFind() override { Note("OnEditFind"); }
  void OnEditGoStep() override { Note("OnEditGoStep"); }
  void OnEditReplace() override { Note("OnEditReplace"); }
  void OnEditRungComment() override { Note("OnEditRungComment"); }
  void OnEditTcChange() override { Note("OnEditTcChange"); }
  void KillRungCommentWnd() override { Note("KillRungCommentWnd"); }

  void DebugF5() override { Note("DebugF5"); }
  void DebugF6() override { Note("DebugF6"); }
  void DebugF7() override { Note("DebugF7"); }
  void DebugF8() override { Note("DebugF8"); }
  void DebugF9() override { Note("DebugF9"); }
  void DebugFuncExit() override { Note("DebugFuncExit"); }

  void InitViewDeviceOnly() override { Note("InitViewDeviceOnly"); }
  void InitViewVariableOnly() override { Note("InitViewVariableOnly"); }
  void InitViewDeviceVariable() override { Note("InitViewDeviceVariable"); }
  void InitViewDeviceComment() override { Note("InitViewDeviceComment"); }
  int GetViewMode() const override { return viewMode; }
  void OnViewProgCheck() override { Note("OnViewProgCheck"); }
  void OnViewProgRebuild() override { Note("OnViewProgRebuild"); }

  // Looks at the array at the time of the call, so filling or emptying it after binding changes
  // the answer. A null pointer and an empty array both give false.
  bool HasClipboardData() const override { return clipboard != nullptr && !clipboard->IsEmpty(); }
  CVRKDeviceEntity* GetCurrCursorDeviceEntity() const override { return cursorDevice; }
  // The step range is logged but does not limit the output; `records` alone sets how many are
  // added, and 0 adds none. The records are allocated here and this class keeps no pointer to
  // them, so freeing them is left to the receiving side.
  void MakePrintSpool(CObArray* out, int fromStep, int toStep) override {
    Note(QStringLiteral("MakePrintSpool %1 %2").arg(fromStep).arg(toStep));
    for (int i = 0; i < records; ++i) {
      auto* record = new CVRKNmemonicPrint;
      // Indexes 9, 19, 29 and so on get no step number: with records = 12 the numbered steps are 0
      // to 8, then 10 and 11.
      if (i % 10 == 9) {
        record->SetIsRungComment(1);
        record->SetCommand(QStringLiteral("comment %1").arg(i));
      } else {
        record->SetStepNo(i);
        record->SetCommand(QStringLiteral("LOAD"));
        // Pads to four digits, so index 7 gives M0007.
        record->SetDeviceName(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')));
        record->SetVar(QStringLiteral("var%1").arg(i));
        record->SetComment(QStringLiteral("note %1").arg(i));
      }
      out->Add(record);
    }
  }

  QStringList calls;
  int viewMode = 0;
  int records = 0;
  CObArray* clipboard = nullptr;
  CVRKDeviceEntity* cursorDevice = nullptr;

 private:
  void Note(const char* call) { calls << QString::fromLatin1(call); }
  void Note(const QString& call) { calls << call; }
  // The text says just "set" or "null", so expected lists do not depend on addresses; the pointer
  // itself goes to `links` for identity checks.
  void Note(const char* call, const void* link) {
    calls << QStringLiteral("%1 %2").arg(QString::fromLatin1(call), link != nullptr ? QStringLiteral("set") : QStringLiteral("null"));
    links.push_back(link);
  }

 public:
  // The pointers the binding calls handed over, in order.
  std::vector<const void*> links;
};

}  // namespace kv::testing
