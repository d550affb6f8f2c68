/*
 * Lets command code drive a CVRKLadderEditor through the LadderViewEditor interface, without
 * knowing the window class. Editing, online keys, display settings, cursor queries and printing
 * all go through one wrapped pointer, the only state held here. Callers such as
 * MnemonicViewCommands ask HasContainer before they rely on state that comes from the program.
 */
#pragma once
// kv::LadderViewEditor on a ladder editor window and its program container.

#include "main/views/ladder_view_commands.h"

class CVRKLadderEditor;

namespace kv {

class DiagramLadderViewEditor : public LadderViewEditor {
 public:
  // The editor is borrowed: the class declares no destructor that would delete it, so it has to
  // outlive this object.
  explicit DiagramLadderViewEditor(CVRKLadderEditor* editor) : e_(editor) {}

  void OnEditFind() override;
  void OnEditFindStep() override;
  void OnEditReplace() override;
  void OnEditRungComment() override;
  void OnEditTcChange() override;
  void OnEditUndo() override;
  void OnEditAppCommand() override;
  void OnEditUserFunc() override;
  void AddUserLibraryFunction() override;
  void AddLine() override;
  void DeleteLine() override;
  void CopyLadder() override;
  void CutLadder() override;
  void PasteLadder() override;
  void SelectAll() override;
  void SendKey(int key) override;
  void LadderToNMemonic() override;
  void LadderToNMemonicDebug() override;
  void ClearSelectObjArray() override;
  void CloseFindDialog() override;
  void CloseReplaceDialog() override;
  void Online_F5() override;
  void Online_F6() override;
  void Online_F7() override;
  void Online_F8() override;
  void Online_F9() override;
  void Online_FuncExit() override;
  void SetDisplayMode(int mode) override;
  int GetDisplayMode() const override;
  // MnemonicViewCommands passes 16 for hexadecimal, 10 for unsigned and -10 for signed decimal;
  // the sign carries the signedness, not a different base.
  void SetViewDegitMode(int radix) override;
  int GetViewDegitMode() const override;
  void SetZoom(double zoom) override;
  void SetWorkAreaHCellCnt(int columns) override;
  int GetWorkAreaHCellCnt() const override;
  void RedrawNow() override;
  void InvalidateErase() override;
  void OnUpdateViewLineInfo(int kind, int a, int b, int c, int d) override;
  void StartDrawingLadderObject(LadderToolCell cell, int drawMode) override;
  int GetLadderDrawMode() const override;
  int GetHVLineLadderDrawMode() const override;
  int GetCurrColNo() const override;
  CVRKDeviceEntity* GetCurrCursorDeviceEntity() const override;
  int GetDetailCurEntityInfo(QString& instruction, QString& device, QString& variable, QString& comment) override;
  bool HasContainer() const override;
  void ChangeDeviceReal() override;
  void ChangeDeviceUbuw() override;
  void ChangeConstHexaCode() override;
  void ChangeConst10Digit(int unsignedForm) override;
  // Callers read 0 as the real device display and 1 as the other form.
  int GetUbuwShowState() const override;
  int CheckPasteLadder() override;
  // An int used as a flag: 0 means there is something to undo.
  int IsUndoEmpty() const override;
  int OnPreparePrinting(PrintPages& pages, int fromStep, int toStep) override;
  // The begin and end hooks are empty, so a print-out needs no setup or teardown beyond
  // OnPreparePrinting.
  void OnBeginPrinting(Painter*, PrintPages&) override {}
  void OnPrint(Painter* dc, PrintPages& pages, const CellRect& body) override;
  void OnEndPrinting(Painter*, PrintPages&) override {}

 private:
  // The editor with its rows laid out (a pane that showed none while the
  // program changed lays them out on first use).
  CVRKLadderEditor* Shown() const;
  CVRKLadderEditor* e_;
};

}  // namespace kv
