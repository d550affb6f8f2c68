/*
 * Stands in for a ladder view editor without drawing or editing anything. Commands append a line
 * to calls, in the order they arrive, while the queries return public fields that a test sets
 * beforehand and leave no line. A few setters also store their argument, so the matching getter
 * returns it afterwards. Printing follows the same pattern, with the page range taken from
 * lastPage.
 */
#pragma once
// For tests: ladder view editor operations that record each call as a text
// ("SetZoom 0.25", "SendKey Return", ...) and answer from settable values.

#include <QString>
#include <QStringList>

#include "main/views/ladder_view_commands.h"

namespace kv::testing {

// Nothing here clears calls, so a test that checks one step after another has to empty the list
// itself or compare the whole sequence.
class RecordingLadderViewEditor : public kv::LadderViewEditor {
 public:
  void OnEditFind() override { Note("OnEditFind"); }
  void OnEditFindStep() override { Note("OnEditFindStep"); }
  void OnEditReplace() override { Note("OnEditReplace"); }
  void OnEditRungComment() override { Note("OnEditRungComment"); }
  void OnEditTcChange() override { Note("OnEditTcChange"); }
  void OnEditUndo() override { Note("OnEditUndo"); }
  void OnEditAppCommand() override { Note("OnEditAppCommand"); }
  void OnEditUserFunc() override { Note("OnEditUserFunc"); }
  void AddUserLibraryFunction() override { Note("AddUserLibraryFunction"); }
  void AddLine() override { Note("AddLine"); }
  void DeleteLine() override { Note("DeleteLine"); }
  void CopyLadder() override { Note("CopyLadder"); }
  void CutLadder() override { Note("CutLadder"); }
  void PasteLadder() override { Note("PasteLadder"); }
  void SelectAll() override { Note("SelectAll"); }
  // The key is recorded by name where KeyName has one: Qt::Key_Return gives "SendKey Return",
  // while Qt::Key_A gives "SendKey 65".
  void SendKey(int key) override { Note(QStringLiteral("SendKey %1").arg(KeyName(key))); }
  void LadderToNMemonic() override { Note("LadderToNMemonic"); }
  void LadderToNMemonicDebug() override { Note("LadderToNMemonicDebug"); }
  void ClearSelectObjArray() override { Note("ClearSelectObjArray"); }
  void CloseFindDialog() override { Note("CloseFindDialog"); }
  void CloseReplaceDialog() override { Note("CloseReplaceDialog"); }
  void Online_F5() override { Note("Online_F5"); }
  void Online_F6() override { Note("Online_F6"); }
  void Online_F7() override { Note("Online_F7"); }
  void Online_F8() override { Note("Online_F8"); }
  void Online_F9() override { Note("Online_F9"); }
  void Online_FuncExit() override { Note("Online_FuncExit"); }
  // Stores the mode as well as recording it, so GetDisplayMode answers with the last mode set;
  // SetViewDegitMode and SetWorkAreaHCellCnt work the same way.
  void SetDisplayMode(int mode) override {
    displayMode = mode;
    Note(QStringLiteral("SetDisplayMode %1").arg(mode));
  }
  int GetDisplayMode() const override { return displayMode; }
  void SetViewDegitMode(int radix) override {
    radixMode = radix;
    Note(QStringLiteral("SetViewDegitMode %1").arg(radix));
  }
  int GetViewDegitMode() const override { return radixMode; }
  // Only recorded, as no field holds the zoom. The number is written in its short form, so 1.0
  // gives "SetZoom 1".
  void SetZoom(double zoom) override { Note(QStringLiteral("SetZoom %1").arg(zoom)); }
  void SetWorkAreaHCellCnt(int count) override {
    Note(QStringLiteral("SetWorkAreaHCellCnt %1").arg(count));
    columns = count;
  }
  int GetWorkAreaHCellCnt() const override { return columns; }
  void RedrawNow() override { Note("RedrawNow"); }
  void InvalidateErase() override { Note("InvalidateErase"); }
  void OnUpdateViewLineInfo(int kind, int a, int b, int c, int d) override {
    Note(QStringLiteral("OnUpdateViewLineInfo %1 %2 %3 %4 %5").arg(kind).arg(a).arg(b).arg(c).arg(d));
  }
  void StartDrawingLadderObject(kv::LadderToolCell cell, int mode) override {
    // The cell is written as its enumerator's number and the mode in hexadecimal without padding:
    // mode 16 ends the line with 0x10.
    Note(QStringLiteral("StartDrawingLadderObject %1 0x%2").arg(static_cast<int>(cell)).arg(mode, 0, 16));
    lastCell = cell;
  }
  // Starting a drawing leaves both draw modes alone; a test that needs one active sets drawMode or
  // hvDrawMode directly.
  int GetLadderDrawMode() const override { return drawMode; }
  int GetHVLineLadderDrawMode() const override { return hvDrawMode; }
  int GetCurrColNo() const override { return column; }
  CVRKDeviceEntity* GetCurrCursorDeviceEntity() const override { return cursorDevice; }
  int GetDetailCurEntityInfo(QString& instruction, QString& device, QString& variable, QString& comment) override {
    // QStringList::value returns an empty string past the end, so a shorter detail list is
    // allowed: with one entry only the instruction is filled, and the result is still 1. An empty
    // list clears all four texts and returns 0.
    instruction = detail.value(0);
    device = detail.value(1);
    variable = detail.value(2);
    comment = detail.value(3);
    return detail.isEmpty() ? 0 : 1;
  }
  bool HasContainer() const override { return hasContainer; }
  void ChangeDeviceReal() override { Note("ChangeDeviceReal"); }
  void ChangeDeviceUbuw() override { Note("ChangeDeviceUbuw"); }
  void ChangeConstHexaCode() override { Note("ChangeConstHexaCode"); }
  void ChangeConst10Digit(int unsignedForm) override { Note(QStringLiteral("ChangeConst10Digit %1").arg(unsignedForm)); }
  int GetUbuwShowState() const override { return ubuwState; }
  int CheckPasteLadder() override { return canPaste; }
  int IsUndoEmpty() const override { return undoEmpty; }
  int OnPreparePrinting(kv::PrintPages& pages, int fromStep, int toStep) override {
    Note(QStringLiteral("OnPreparePrinting %1 %2").arg(fromStep).arg(toStep));
    // Pages run from 0 to lastPage inclusive, so the default of 1 offers two pages. The step range
    // is recorded but does not affect them.
    pages.minPage = 0;
    pages.maxPage = lastPage;
    return 1;
  }
  // The painter is unnamed and unused in the printing calls, so a test can pass null.
  void OnBeginPrinting(kv::Painter*, kv::PrintPages&) override { Note("OnBeginPrinting"); }
  void OnPrint(kv::Painter*, kv::PrintPages& pages, const CellRect& body) override {
    // Page 0 with a body from (0, 0) to (100, 50) is recorded as "OnPrint 0 (0, 0)-(100, 50)".
    Note(QStringLiteral("OnPrint %1 (%2, %3)-(%4, %5)")
             .arg(pages.currentPage)
             .arg(body.left)
             .arg(body.top)
             .arg(body.right)
             .arg(body.bottom));
  }
  void OnEndPrinting(kv::Painter*, kv::PrintPages&) override { Note("OnEndPrinting"); }

  static QString KeyName(int key) {
    switch (key) {
      case Qt::Key_Return: return QStringLiteral("Return");
      case Qt::Key_Right: return QStringLiteral("Right");
      case Qt::Key_Down: return QStringLiteral("Down");
      case Qt::Key_Delete: return QStringLiteral("Delete");
      // Other keys fall back to their decimal code, so they can still be told apart in calls.
      default: return QString::number(key);
    }
  }

  QStringList calls;
  int displayMode = 1;
  int radixMode = 16;
  int columns = 12;
  int drawMode = 0;
  int hvDrawMode = 0;
  int column = 0;
  int ubuwState = 0;
  int canPaste = 0;
  int undoEmpty = 1;
  // Highest page number, not a count, since the first page is 0.
  int lastPage = 1;
  bool hasContainer = true;
  // Not owned; it must outlive its use through GetCurrCursorDeviceEntity.
  CVRKDeviceEntity* cursorDevice = nullptr;
  // Read by position: instruction, device, variable, comment.
  QStringList detail;
  kv::LadderToolCell lastCell = kv::LadderToolCell::None;

 private:
  void Note(const QString& call) { calls << call; }
  // Lets the fixed names be passed as plain literals, read as Latin-1.
  void Note(const char* call) { calls << QString::fromLatin1(call); }
};

}  // namespace kv::testing
