// A small viewer that opens the ladder editor on a fixture program, for
// looking at the window by eye (built with the tests, not run by them).
//
//   ladder_editor_viewer [--grab out.png] [--zoom z] [--width cells] [--comment-popup] [--drop columns]
//                        [--insert-lines n]
//
// --insert-lines runs Insert Line that many times at the selected cell.
// --comment-popup opens the in-place comment popup over the rung comment on
// line 1. --drop drags the selected cell that many columns right in
// overwrite mode.
//
// With --grab the window is drawn once into the PNG and the viewer quits;
// otherwise it stays open.

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QTimer>

#include "ladder_editor/editor/DiagramMenu.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

void Put(CVRKLadderCmtManager& grid, int line, int col, CDiagramEntity* cell) {
  cell->SetLineNo(line);
  cell->SetColNo(col);
  grid.Add(line, col, cell);
}

// Rungs of contacts, links and coils, one of them wider than the work area,
// and a coil with a line comment.
void FillProgram(CVRKLadderCmtManager& grid) {
  for (int rung = 0; rung < 12; ++rung) {
    const int line = rung * 2;
    const int contacts = rung == 3 ? 18 : 1 + rung % 4;
    for (int c = 0; c < contacts; ++c) Put(grid, line, c, new CVRKLadderEntityOpen);
    for (int c = contacts; c < 39; ++c) {
      auto* link = new CVRKLadderEntityVHLine;
      link->SetHLadderFlag(1);
      Put(grid, line, c, link);
    }
    auto* coil = new CVRKLadderEntityCoil;
    coil->SetStartPosFlag(2);
    if (rung == 2) coil->SetLineComment(QStringLiteral("Pump running"));
    Put(grid, line, 39, coil);
  }
}

// A rung added after the instruction list was built: it has no block.
void AddRungWithoutBlock(CVRKLadderCmtManager& grid, int line) {
  Put(grid, line, 0, new CVRKLadderEntityOpen);
  for (int c = 1; c < 39; ++c) {
    auto* link = new CVRKLadderEntityVHLine;
    link->SetHLadderFlag(1);
    Put(grid, line, c, link);
  }
  auto* coil = new CVRKLadderEntityCoil;
  coil->SetStartPosFlag(2);
  Put(grid, line, 39, coil);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption grab("grab", "Draw the window into the PNG and quit.", "file");
  const QCommandLineOption zoom("zoom", "Zoom of the editor.", "z", "1.0");
  const QCommandLineOption width("width", "Work-area width in cells.", "cells", "8");
  const QCommandLineOption commentPopup("comment-popup", "Open the comment popup over the rung comment on line 1.");
  const QCommandLineOption drop("drop", "Drag the selected cell this many columns right (overwrite mode).", "columns");
  const QCommandLineOption insertLines("insert-lines", "Insert Line this many times at the selected cell.", "count");
  parser.addOptions({grab, zoom, width, commentPopup, drop, insertLines});
  parser.process(app);

  CVRKLadderEntityContainer container;
  container.SetRunBlockFlag(1);
  FillProgram(*container.GetLadderCmtManager());
  container.GetLadderCmtManager()->AddRungComment(1, QStringLiteral("Pump control: start and stop"), 1);
  container.AllRefreshRealNmemonic();
  AddRungWithoutBlock(*container.GetLadderCmtManager(), 25);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Ladder editor"));
  window.resize(900, 520);
  CVRKLadderEditor editor;
  // The hosting view's set-up order.
  editor.Create(QRect(0, 0, 900, 500), &window, nullptr, new CVRKLadderEntityHArrowLine, &container);
  window.setCentralWidget(&editor);
  editor.SetInsertMode(1);
  editor.SetLadderScrollSize();
  editor.SetScrollWheelMode(0);
  editor.SetModified(0);
  editor.SetGridSize(QSize(4, 4));
  editor.ShowGrid(1);
  editor.SetMargins(60, 0, 0, 0);
  editor.ShowMargin(1);
  editor.SetWorkAreaHCellCnt(parser.value(width).toInt());
  editor.SetZoom(parser.value(zoom).toDouble());
  // A selected cell to look at.
  kv::LadderSelection& sel = editor.Selection();
  sel.m_anchorCol = sel.m_curCol = 2;
  sel.m_anchorLine = sel.m_curLine = 4;
  editor.SelectObjArray(1);
  container.SetCurEditor(&editor);
  if (parser.isSet(drop)) {
    editor.SetInsertMode(0);
    sel.m_curCol = sel.m_anchorCol + parser.value(drop).toInt();
    sel.MoveSelectPoint();
    QPoint point;
    if (editor.MoveCellSelectedObjList() == 1) editor.MovedCellSelectedObjList(&point, sel.m_curLine, sel.m_curCol, 1);
  }
  for (int i = 0; i < parser.value(insertLines).toInt(); ++i) editor.OnCommand(kIdLadderAddLine);
  window.show();
  window.activateWindow();
  editor.setFocus();

  if (parser.isSet(commentPopup) && editor.GetCommentPopup() != nullptr) {
    // Where cell input puts it: over the comment's view line, across the
    // work area.
    int viewLine = 0;
    editor.GetCurrentWorkAreaFromCmtColIndex(viewLine, 1, 0);
    const int h = editor.GetLadderZoomHeight();
    const QRect rect(60, viewLine * h, editor.GetWorkAreaHCellCnt() * editor.GetLadderZoomWidth(), h);
    editor.GetCommentPopup()->Setup(editor.GetLadderCmtViewManager(), 0, &container, 127, 1, 0, 0, editor.GetZoom(),
                                    &editor, 0, 0, 0, 0);
    editor.GetCommentPopup()->ShowAt(rect);
  }

  if (parser.isSet(grab)) {
    QTimer::singleShot(200, [&] {
      window.grab().save(parser.value(grab));
      app.quit();
    });
  }
  return app.exec();
}
