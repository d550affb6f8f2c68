/*
 * Checks ladder cells through their public methods: defaults, geometry, cloning and copying, hit
 * tests, selection, commands, the property dialog, the popup menu, the operand and the text dump.
 * Calls a cell makes on its owner land in the fake container's list, where the tests read back
 * name, command and cell. The scoped factory plays the same part for dialogs: it sets the exit
 * code, can refuse a template, can run code while a dialog is open, and keeps a record of what was
 * passed in. A cell needs its container before it is selected or sent a command, or nothing is
 * recorded. Tables run with fresh cells for each row, apart from those that only query one cell or
 * clone one model.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"
#include "ladder_editor/testing/fake_property_dialog.h"

namespace {

using kv::testing::FakeDiagramEntityContainer;
using kv::testing::ScopedPropertyDialogFactory;

// A new cell fills one line by one column at offset 0,0, so it already counts as the last piece of
// its own box, which matters for the vertical link flag.
TEST(DiagramEntity, NewCellDefaults) {
  CDiagramEntity cell;
  EXPECT_EQ(cell.GetLadderCode(), 0);
  EXPECT_EQ(cell.GetLineCnt(), 1);
  EXPECT_EQ(cell.GetColCnt(), 1);
  EXPECT_EQ(cell.GetLineOffsetNo(), 0);
  EXPECT_EQ(cell.GetColOffsetNo(), 0);
  EXPECT_EQ(cell.GetBlkColIndex(), -1);
  EXPECT_EQ(cell.GetCommandID(), -1);
  EXPECT_EQ(cell.GetLabelIndex(), -1);
  EXPECT_EQ(cell.GetTypeDisplayDeviceValue(), 16);
  EXPECT_EQ(cell.GetRepeatCnt(), 1);
  EXPECT_EQ(cell.GetSymbolString(), QStringLiteral("Application Instructions"));
  EXPECT_EQ(cell.GetType(), QStringLiteral("basic"));
  // The empty rectangle is below the 1 x 1 minimum expected further down: the limits act when a
  // rectangle is set, not on the initial one.
  EXPECT_EQ(cell.GetRect(), CellRect(0, 0, 0, 0));
  EXPECT_EQ(cell.GetMarkerSize(), QSize(4, 4));
  EXPECT_EQ(cell.GetMinimumSize(), QSize(1, 1));
  // A maximum of -1 means no upper limit.
  EXPECT_EQ(cell.GetMaximumSize(), QSize(-1, -1));
  EXPECT_TRUE(cell.GetName().isEmpty());
  EXPECT_EQ(cell.GetGroup(), 0);
  EXPECT_EQ(cell.GetParent(), nullptr);
  EXPECT_EQ(cell.IsSelected(), 0);
  // Asserted rather than expected, because the next line dereferences the operand.
  ASSERT_NE(cell.GetUsedDeviceEntity(), nullptr);
  EXPECT_EQ(cell.GetUsedDeviceEntity()->IsNullDeviceEntity(), 1);
  // Template 0 goes with having no property dialog: ShowProperties on a plain cell returns 2.
  EXPECT_EQ(cell.GetPropertyDialogTemplate(), 0u);
}

// The limits apply to width and height. Left and top stay where they were asked for, and right and
// bottom move: 0,0,80,35 with a maximum of 50 x 20 becomes 0,0,50,20.
TEST(DiagramEntity, SetRectKeepsWithinConstraints) {
  struct Case {
    QSize minimum, maximum;
    double l, t, r, b;
    CellRect expected;
  };
  // In the last row the sides are cut to whole numbers, not rounded: 5.9, 2.9, 6.5, 3.5 become 5,
  // 2, 6, 3. That leaves a width and height of 1, which just meets the minimum.
  const Case cases[] = {
      {{1, 1}, {-1, -1}, 10, 10, 10, 10, {10, 10, 11, 11}},    // below the minimum
      {{-1, -1}, {-1, -1}, 10, 10, 10, 10, {10, 10, 10, 10}},  // no limits
      {{48, 14}, {-1, -1}, 0, 0, 80, 35, {0, 0, 80, 35}},      // within
      {{1, 1}, {50, 20}, 0, 0, 80, 35, {0, 0, 50, 20}},        // above the maximum
      {{1, 1}, {-1, -1}, 5.9, 2.9, 6.5, 3.5, {5, 2, 6, 3}},    // widths of the truncated rectangle
  };
  for (const Case& c : cases) {
    CDiagramEntity cell;
    cell.SetConstraints(c.minimum, c.maximum);
    cell.SetRect(c.l, c.t, c.r, c.b);
    EXPECT_EQ(cell.GetRect(), c.expected) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
  CDiagramEntity cell;
  cell.SetRect(CellRect(30, 40, 10, 20));  // reversed sides are swapped
  EXPECT_EQ(cell.GetRect(), CellRect(10, 20, 30, 40));
  // Both sides of each axis shift together, so the 20 x 20 size is kept: x goes from 10..30 to
  // 15..35 and y from 20..40 to 15..35.
  cell.MoveRect(5, -5);
  EXPECT_EQ(cell.GetRect(), CellRect(15, 15, 35, 35));
}

// A flag of 1 reads back as 1 only when the line offset is the line count minus 1 and the column
// offset is the column count minus 1. In a 2 x 2 box that is the piece at 1,1; the piece at 0,1 is
// in the last column but reads 0.
TEST(DiagramEntity, VerticalLinkFlagOnlyOnLastPieceOfBox) {
  struct Case {
    int lineCnt, colCnt, lineOffset, colOffset;
    int expected;
  };
  const Case cases[] = {
      {1, 3, 0, 1, 0},  // middle piece of a three-cell box
      {1, 3, 0, 0, 0},  // first piece
      {1, 3, 0, 2, 1},  // last piece
      {2, 2, 0, 1, 0},  // last column, first line
      {2, 2, 1, 1, 1},  // bottom-right
      {1, 1, 0, 0, 1},  // single cell
  };
  for (const Case& c : cases) {
    CDiagramEntity cell;
    cell.SetLineCnt(c.lineCnt);
    cell.SetColCnt(c.colCnt);
    cell.SetLineOffsetNo(c.lineOffset);
    cell.SetColOffsetNo(c.colOffset);
    // Counts and offsets are set before the flag, since the result depends on them.
    cell.SetVLadderFlag(1);
    EXPECT_EQ(cell.GetVLadderFlag(), c.expected)
        << c.lineCnt << "x" << c.colCnt << " at " << c.lineOffset << "," << c.colOffset;
  }
}

// One contact is cloned into every kind in the table. The ladder code belongs to the new kind,
// while the texts come from the model.
TEST(DiagramEntity, CloneFamilyMakesEachKind) {
  CVRKLadderEntityOpen model;
  model.SetSymbolString(QStringLiteral("X0"));
  model.SetCmdString(QStringLiteral("LOAD X0"));
  struct Case {
    // A pointer to member lets a table row name the method to call; the loop applies it to the
    // model with the .* operator.
    std::unique_ptr<CDiagramEntity> (CDiagramEntity::*clone)();
    int code;
    const char* type;
  };
  // Codes 113 and 114 each appear twice: CloneCoilP and CloneCoilUpPulse both give 113, CloneCoilF
  // and CloneCoilDownPulse both give 114. The type text is the same in all rows, so neither value
  // alone identifies the method used.
  const Case cases[] = {
      {&CDiagramEntity::CloneAppCmd, 128, "Ladder_label"},
      {&CDiagramEntity::CloneAppCmdInput, 129, "Ladder_label"},
      {&CDiagramEntity::CloneLabel, 130, "Ladder_label"},
      {&CDiagramEntity::CloneVHLine, 32, "Ladder_label"},
      {&CDiagramEntity::CloneOpen, 80, "Ladder_label"},
      {&CDiagramEntity::CloneNotOpen, 96, "Ladder_label"},
      {&CDiagramEntity::CloneReverse, 97, "Ladder_label"},
      {&CDiagramEntity::CloneCoil, 112, "Ladder_label"},
      {&CDiagramEntity::CloneCoilP, 113, "Ladder_label"},
      {&CDiagramEntity::CloneCoilF, 114, "Ladder_label"},
      {&CDiagramEntity::CloneUpPulse, 256, "Ladder_label"},
      {&CDiagramEntity::CloneDownPulse, 257, "Ladder_label"},
      {&CDiagramEntity::CloneSet, 258, "Ladder_label"},
      {&CDiagramEntity::CloneReset, 259, "Ladder_label"},
      {&CDiagramEntity::CloneCoilUpPulse, 113, "Ladder_label"},
      {&CDiagramEntity::CloneCoilDownPulse, 114, "Ladder_label"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<CDiagramEntity> clone = (model.*c.clone)();
    ASSERT_NE(clone, nullptr) << c.code;
    EXPECT_EQ(clone->GetLadderCode(), c.code);
    // The copy carries the model's fields, its type text included.
    EXPECT_EQ(clone->GetType(), QString::fromLatin1(c.type)) << c.code;
    EXPECT_EQ(clone->GetSymbolString(), QStringLiteral("X0"));
    EXPECT_EQ(clone->GetCmdString(), QStringLiteral("LOAD X0"));
  }
  // Kind of the object made, seen through what only that kind has.
  EXPECT_NE(dynamic_cast<CVRKLadderEntityCoilP*>(model.CloneCoilUpPulse().get()), nullptr);
  // The temporary pointer owns the clone until the end of the full expression, so the cast result
  // may be compared with null here but must not be kept.
  EXPECT_NE(dynamic_cast<CVRKLadderEntityCoilF*>(model.CloneCoilDownPulse().get()), nullptr);
  EXPECT_NE(dynamic_cast<CVRKLadderEntityAppCmdInput*>(model.CloneAppCmdInput().get()), nullptr);
  // This member of the family makes nothing, so a caller has to be ready for null.
  EXPECT_EQ(model.CloneNot(), nullptr);

  // A plain cell has no code of its own kind to impose, so Clone keeps the 77 that was set by
  // hand.
  CDiagramEntity plain;
  plain.SetLadderCode(77);
  const std::unique_ptr<CDiagramEntity> same = plain.Clone();
  EXPECT_EQ(same->GetLadderCode(), 77);
  EXPECT_EQ(same->GetType(), QStringLiteral("basic"));
}

// Gives the source a value in every field of interest, then checks two groups: what Copy takes
// over and what the target keeps.
TEST(DiagramEntity, CopyTakesTheCellButNotItsEditorState) {
  // Declared before the cells, so it is destroyed after them and their parent pointers stay valid
  // throughout.
  FakeDiagramEntityContainer container;
  CDiagramEntity source;
  source.SetLadderCode(128);
  source.SetCmdCode(0x1234);
  source.SetLineCnt(2);
  source.SetColCnt(3);
  source.SetLineOffsetNo(1);
  source.SetColOffsetNo(2);
  // The flag holds because line offset 1 of 2 and column offset 2 of 3 make this the last piece of
  // its box.
  source.SetVLadderFlag(1);
  source.SetHLadderFlag(1);
  source.SetLineNo(7);
  source.SetColNo(8);
  source.SetWALineNo(9);
  source.SetInputFlag(1);
  source.SetStartPosFlag(2);
  source.SetSymbolString(QStringLiteral("MOV"));
  source.SetCmdString(QStringLiteral("MOV D0 D1"));
  source.SetComment(QStringLiteral("note"));
  source.SetLineComment(QStringLiteral("line note"));
  source.SetTitle(QStringLiteral("t"));
  source.SetName(QStringLiteral("n"));
  source.SetRect(1, 2, 49, 16);
  source.SetCommandID(42);
  source.SetCommandName(QStringLiteral("MOV"));
  source.SetLabelIndex(3);
  source.SetParent(&container);
  source.GetUsedDeviceEntity()->SetDeviceEntity(5, 100);
  source.GetUsedDeviceEntity()->SetType(1);
  // Not copied:
  source.SetRepeatCnt(9);
  source.SetLabel(11);
  source.SetGroup(12);
  source.SetEditInfo(13);
  source.SetBreakPoint(1);
  source.SetSaveLineNo(14);
  source.SetTypeDisplayDeviceValue(10);

  CDiagramEntity target;
  // These values differ from the source's 9, 11 and 12, and the repeat count also differs from its
  // default of 1. A field that was copied or reset would therefore show up below.
  target.SetRepeatCnt(3);
  target.SetLabel(4);
  target.SetGroup(5);
  target.Copy(&source);

  EXPECT_EQ(target.GetLadderCode(), 128);
  EXPECT_EQ(target.GetCmdCode(), 0x1234);
  EXPECT_EQ(target.GetLineCnt(), 2);
  EXPECT_EQ(target.GetColCnt(), 3);
  EXPECT_EQ(target.GetColOffsetNo(), 2);
  EXPECT_EQ(target.GetVLadderFlag(), 1);
  EXPECT_EQ(target.GetHLadderFlag(), 1);
  EXPECT_EQ(target.GetLineNo(), 7);
  EXPECT_EQ(target.GetColNo(), 8);
  EXPECT_EQ(target.GetWALineNo(), 9);
  EXPECT_EQ(target.GetInputFlag(), 1);
  EXPECT_EQ(target.GetStartPosFlag(), 2);
  EXPECT_EQ(target.GetSymbolString(), QStringLiteral("MOV"));
  EXPECT_EQ(target.GetCmdString(), QStringLiteral("MOV D0 D1"));
  EXPECT_EQ(target.GetComment(), QStringLiteral("note"));
  EXPECT_EQ(target.GetLineComment(), QStringLiteral("line note"));
  EXPECT_EQ(target.GetTitle(), QStringLiteral("t"));
  EXPECT_EQ(target.GetName(), QStringLiteral("n"));
  EXPECT_EQ(target.GetRect(), CellRect(1, 2, 49, 16));
  EXPECT_EQ(target.GetCommandID(), 42);
  EXPECT_EQ(target.GetCommandName(), QStringLiteral("MOV"));
  EXPECT_EQ(target.GetLabelIndex(), 3);
  EXPECT_EQ(target.GetParent(), &container);
  // Device code and address are copied by value into the target's existing kind of operand object;
  // the pointer check that follows rules out sharing, so later edits to one cell's operand do not
  // reach the other.
  EXPECT_EQ(target.GetUsedDeviceEntity()->GetDeviceCode(), 5);
  EXPECT_EQ(target.GetUsedDeviceEntity()->GetDeviceAddr(), 100);
  EXPECT_NE(target.GetUsedDeviceEntity(), source.GetUsedDeviceEntity());  // its own operand

  EXPECT_EQ(target.GetRepeatCnt(), 3);
  EXPECT_EQ(target.GetLabel(), 4);
  EXPECT_EQ(target.GetGroup(), 5);
  // The target was not given values for these four, so they must read as in a new cell; for the
  // last one that is 16, not the source's 10.
  EXPECT_EQ(target.GetEditInfo(), 0);
  EXPECT_EQ(target.GetBreakPoint(), 0);
  EXPECT_EQ(target.GetSaveLineNo(), 0);
  EXPECT_EQ(target.GetTypeDisplayDeviceValue(), 16);
}

// The strip lies along the right side, as wide as the link: 80 - 3 = 77. It keeps the cell's
// height of 35 but is shifted up, by 5 for arguments 0 and 1 (-5..30) and by 17 for 3 and 4
// (-17..18).
TEST(DiagramEntity, VerticalLinkStrip) {
  CDiagramEntity cell;
  cell.SetRect(0, 0, 80, 35);
  cell.SetVWidth(3);
  EXPECT_EQ(cell.GetVRect(0), CellRect(77, -5, 80, 30));
  EXPECT_EQ(cell.GetVRect(1), CellRect(77, -5, 80, 30));
  EXPECT_EQ(cell.GetVRect(3), CellRect(77, -17, 80, 18));
  EXPECT_EQ(cell.GetVRect(4), CellRect(77, -17, 80, 18));
  cell.SetZoom(1.5);
  EXPECT_EQ(cell.GetZoomVRect(0), CellRect(116, -8, 120, 45));  // 115.5, -7.5, 120, 45 rounded half away from 0

  // The strip is hit widened by the link width to the right; its right and
  // bottom edges are outside.
  EXPECT_EQ(cell.GetHitCodeForVLine(QPoint(77, -5), 0), 1);
  // The zoom is still 1.5, yet points are matched against the unzoomed strip. Its right side of 80
  // plus the width of 3 gives 83, so x = 82 is the last hit, and y = 29 is the last above the
  // bottom of 30.
  EXPECT_EQ(cell.GetHitCodeForVLine(QPoint(82, 29), 0), 1);
  EXPECT_EQ(cell.GetHitCodeForVLine(QPoint(83, 10), 0), 0);
  EXPECT_EQ(cell.GetHitCodeForVLine(QPoint(78, 30), 0), 0);
  EXPECT_EQ(cell.GetHitCodeForVLine(QPoint(76, 10), 0), 0);
}

TEST(DiagramEntity, HitCodesMarkersAndCursors) {
  CDiagramEntity cell;
  // Left and top belong to the cell, right and bottom do not, so 57,33 is the last point inside.
  cell.SetRect(10, 20, 58, 34);
  EXPECT_EQ(cell.GetHitCode(QPoint(10, 20)), 1);
  EXPECT_EQ(cell.GetHitCode(QPoint(57, 33)), 1);
  EXPECT_EQ(cell.GetHitCode(QPoint(58, 25)), 0);  // right edge
  EXPECT_EQ(cell.GetHitCode(QPoint(30, 34)), 0);  // bottom edge
  EXPECT_EQ(cell.GetHitCode(QPoint(9, 25)), 0);

  // The last two arguments are width and height, unlike those of SetRect: 100 + 50 gives the right
  // side of 150.
  cell.SetLineCommentRect(100, 0, 50, 10);
  EXPECT_EQ(cell.GetLineCommentRect(), CellRect(100, 0, 150, 10));
  EXPECT_EQ(cell.GetLineCommentHitCode(QPoint(120, 5)), 1);
  EXPECT_EQ(cell.GetLineCommentHitCode(QPoint(150, 5)), 0);

  // The two rectangles share just the point 57,33, which is enough to count as overlap.
  EXPECT_EQ(cell.BodyInRect(CellRect(57, 33, 70, 40)), 1);
  EXPECT_EQ(cell.BodyInRect(CellRect(70, 40, 57, 33)), 1);  // normalised
  EXPECT_EQ(cell.BodyInRect(CellRect(58, 20, 70, 34)), 0);  // only touching

  // The markers are placed on the rectangle passed in, not on the cell's own, which still starts
  // at 10,20.
  const CellRect r(0, 0, 40, 20);
  struct Marker {
    int code;
    CellRect square;
  };
  // Each marker is a 4 x 4 square, the default marker size, centred on a corner or the middle of a
  // side. Code 3 is centred on x = 20, y = 0, hence 18,-2,22,2. Codes 1 and 10 have no marker and
  // give an empty rectangle.
  const Marker markers[] = {
      {2, {-2, -2, 2, 2}},   {3, {18, -2, 22, 2}},  {4, {38, -2, 42, 2}}, {5, {-2, 18, 2, 22}},
      {6, {18, 18, 22, 22}}, {7, {38, 18, 42, 22}}, {8, {-2, 8, 2, 12}},  {9, {38, 8, 42, 12}},
      {1, {0, 0, 0, 0}},     {10, {0, 0, 0, 0}},
  };
  for (const Marker& m : markers) EXPECT_EQ(cell.GetSelectionMarkerRect(m.code, r), m.square) << m.code;

  struct Cursor {
    int code;
    std::optional<Qt::CursorShape> shape;
  };
  // Opposite markers share a cursor: 2 and 7 are on one diagonal, 4 and 5 on the other, 3 and 6
  // resize vertically, 8 and 9 horizontally. Codes without a cursor give an empty optional, so the
  // caller must check before using the shape.
  const Cursor cursors[] = {
      {1, Qt::SizeAllCursor}, {2, Qt::SizeFDiagCursor}, {7, Qt::SizeFDiagCursor}, {3, Qt::SizeVerCursor},
      {6, Qt::SizeVerCursor}, {4, Qt::SizeBDiagCursor}, {5, Qt::SizeBDiagCursor}, {8, Qt::SizeHorCursor},
      {9, Qt::SizeHorCursor}, {0, std::nullopt},        {10, std::nullopt},
  };
  for (const Cursor& c : cursors) EXPECT_EQ(cell.GetCursor(c.code), c.shape) << c.code;
}

// Selecting a cell makes it send message 108 through its container, naming itself as sender; the
// other cells compare their group with the sender's and select themselves.
TEST(DiagramEntity, SelectingAGroupedCellSelectsItsGroup) {
  FakeDiagramEntityContainer container;
  CDiagramEntity a;
  CDiagramEntity b;
  CDiagramEntity other;
  for (CDiagramEntity* cell : {&a, &b, &other}) container.AddCell(cell);
  a.SetGroup(7);
  b.SetGroup(7);
  other.SetGroup(8);

  a.Select(1);
  // One call only: the cell selected by the message does not send the message on, which would
  // otherwise bounce between the members of a group.
  ASSERT_EQ(container.calls.size(), 1u);
  EXPECT_EQ(container.calls[0].name, QStringLiteral("SendMessageToObjects"));
  EXPECT_EQ(container.calls[0].command, 108);
  // The message must go to unselected cells too, since those are the ones it is meant to select.
  EXPECT_EQ(container.calls[0].selectedOnly, 0);
  EXPECT_EQ(container.calls[0].cell, &a);
  EXPECT_EQ(b.IsSelected(), 1);
  EXPECT_EQ(other.IsSelected(), 0);

  // Deselecting, an ungrouped cell, or a cell without parent send nothing.
  container.calls.clear();
  a.Select(0);
  other.SetGroup(0);
  other.Select(1);
  CDiagramEntity orphan;
  // The group is set, so the missing parent is the only thing that keeps this cell silent.
  orphan.SetGroup(7);
  orphan.Select(1);
  EXPECT_TRUE(container.calls.empty());
}

// Calls DoMessage directly, without a container. The receiver ignores a null sender, itself and a
// cell of another group, and the result is 0 even when it does select, so a caller cannot learn
// from it whether anything changed.
TEST(DiagramEntity, Message108SelectsOnlyFromAnotherCellOfTheSameGroup) {
  CDiagramEntity cell;
  cell.SetGroup(3);
  CDiagramEntity sameGroup;
  sameGroup.SetGroup(3);
  CDiagramEntity otherGroup;
  otherGroup.SetGroup(4);

  EXPECT_EQ(cell.DoMessage(108, &otherGroup, nullptr), 0);
  EXPECT_EQ(cell.IsSelected(), 0);
  EXPECT_EQ(cell.DoMessage(108, &cell, nullptr), 0);
  EXPECT_EQ(cell.IsSelected(), 0);
  EXPECT_EQ(cell.DoMessage(108, nullptr, nullptr), 0);
  EXPECT_EQ(cell.IsSelected(), 0);
  EXPECT_EQ(cell.DoMessage(108, &sameGroup, nullptr), 0);
  EXPECT_EQ(cell.IsSelected(), 1);
}

// Each command is tried three times on one cell: without a parent, with a parent but unselected,
// and with both. Only the last reaches the container and returns 1.
TEST(DiagramEntity, CommandsActOnlyOnASelectedCellWithParent) {
  struct Case {
    int command;
    const char* call;
  };
  const Case cases[] = {{100, "Cut"},  {101, "Copy"},  {102, "Duplicate"}, {104, "Up"},
                        {105, "Down"}, {106, "Front"}, {107, "Bottom"}};
  for (const Case& c : cases) {
    FakeDiagramEntityContainer container;
    CDiagramEntity cell;
    EXPECT_EQ(cell.DoMessage(c.command, nullptr, nullptr), 0) << c.command;  // no parent
    cell.SetParent(&container);
    EXPECT_EQ(cell.DoMessage(c.command, nullptr, nullptr), 0) << c.command;  // not selected
    EXPECT_TRUE(container.calls.empty());
    // The cell is in no group, so selecting it adds no call of its own and the count of 1 below
    // belongs to the command.
    cell.Select(1);
    EXPECT_EQ(cell.DoMessage(c.command, nullptr, nullptr), 1) << c.command;
    ASSERT_EQ(container.calls.size(), 1u) << c.command;
    EXPECT_EQ(container.calls[0].name, QString::fromLatin1(c.call));
    EXPECT_EQ(container.calls[0].cell, &cell);
    EXPECT_EQ(cell.IsSelected(), c.command == 102 ? 0 : 1) << c.command;  // a duplicate deselects
  }

  CDiagramEntity cell;  // 103 needs no parent
  EXPECT_EQ(cell.DoMessage(103, nullptr, nullptr), 0);
  cell.Select(1);
  // A result of 1 means the command was accepted, not that a dialog was shown: a plain cell has
  // none.
  EXPECT_EQ(cell.DoMessage(103, nullptr, nullptr), 1);
  EXPECT_EQ(cell.DoMessage(99, nullptr, nullptr), 0);
  EXPECT_EQ(cell.DoMessage(109, nullptr, nullptr), 0);
}

// The kind of cell decides the template, 9000, 9010 or 9020 here, and the dialog's exit code comes
// back as the result. The arguments must reach the dialog unchanged, while the device map is
// fetched from the cell's container.
TEST(DiagramEntity, ShowPropertiesRunsTheDialogOfTheKindsTemplate) {
  ScopedPropertyDialogFactory factory;
  factory->exitCode = 1;
  FakeDiagramEntityContainer container;
  CVRKDeviceContainer map(1, 0);
  CVRKDeviceContainer* deviceMap = &map;
  container.deviceMap = deviceMap;
  CVRKLadderEntityCoil coil;
  coil.SetParent(&container);
  CObArray cells;
  CObArray second;
  CVRKUserFuncEntity* function = nullptr;
  QWidget window;

  EXPECT_EQ(coil.ShowProperties(&window, &cells, &function, &second, 1, 1), 1);
  ASSERT_EQ(factory->dialogs.size(), 1u);
  // The record outlives the dialog, so it can be read after ShowProperties has returned.
  const auto& record = *factory->dialogs[0];
  EXPECT_EQ(record.createdFor, 9000u);
  EXPECT_EQ(record.templateId, 9000u);
  EXPECT_EQ(record.cell, &coil);
  EXPECT_EQ(record.parent, &window);
  EXPECT_EQ(record.deviceMap, deviceMap);
  EXPECT_EQ(record.cells, &cells);
  EXPECT_EQ(record.function, &function);
  EXPECT_EQ(record.second, &second);
  EXPECT_EQ(record.isNew, 1);
  EXPECT_EQ(record.runs, 1);
  // The cell must drop its pointer once the dialog has ended, or the next request would be taken
  // for a nested one and cancelled.
  EXPECT_EQ(coil.GetPropertyDialog(), nullptr);  // closed again

  factory->exitCode = 2;
  CVRKLadderEntityAppCmd box;  // no parent: no device map
  EXPECT_EQ(box.ShowProperties(nullptr, &cells, nullptr, nullptr, 0, 1), 2);
  ASSERT_EQ(factory->dialogs.size(), 2u);
  EXPECT_EQ(factory->dialogs[1]->templateId, 9010u);
  EXPECT_EQ(factory->dialogs[1]->deviceMap, nullptr);
  EXPECT_EQ(factory->dialogs[1]->isNew, 0);

  CVRKLadderEntityUserFunction function2;
  factory->exitCode = 1;
  EXPECT_EQ(function2.ShowProperties(nullptr, nullptr, nullptr, nullptr, 1, 1), 1);
  EXPECT_EQ(factory->dialogs.back()->templateId, 9020u);
}

// Covers the ways to get 2, the cancel result, without a dialog running: no factory, a kind with
// no dialog, a template the factory refuses, and a dialog already open on the same cell.
TEST(DiagramEntity, ShowPropertiesCancelsWithoutADialogToShow) {
  CVRKLadderEntityOpen contact;
  // Has to run before the scoped factory below is installed.
  EXPECT_EQ(contact.ShowProperties(nullptr, nullptr, nullptr, nullptr, 1, 1), 2);  // no factory

  ScopedPropertyDialogFactory factory;
  for (const int code : {32, 48, 49, 64}) {
    const std::unique_ptr<CDiagramEntity> link = CreateLadderEntity(code);
    EXPECT_EQ(link->ShowProperties(nullptr, nullptr, nullptr, nullptr, 1, 1), 2) << code;
  }
  CDiagramEntity plain;
  EXPECT_EQ(plain.ShowProperties(nullptr, nullptr, nullptr, nullptr, 1, 1), 2);
  EXPECT_TRUE(factory->dialogs.empty());

  // The contact uses template 9000, so refusing that number blocks its dialog; the list is cleared
  // afterwards so the next request can succeed.
  factory->refused = {9000};
  EXPECT_EQ(contact.ShowProperties(nullptr, nullptr, nullptr, nullptr, 1, 1), 2);
  factory->refused.clear();

  // While the dialog is open: a second request is cancelled, and a new
  // rectangle refreshes the open dialog.
  int nested = -1;
  // Runs in the middle of the outer ShowProperties call. The -1 that nested starts with is neither
  // exit code, so the check below also fails if this code did not run.
  factory->whileOpen = [&](PropertyDialog* open) {
    EXPECT_EQ(contact.GetPropertyDialog(), open);
    nested = contact.ShowProperties(nullptr, nullptr, nullptr, nullptr, 1, 1);
    contact.SetRect(0, 0, 80, 35);
  };
  EXPECT_EQ(contact.ShowProperties(nullptr, nullptr, nullptr, nullptr, 1, 1), 1);
  EXPECT_EQ(nested, 2);
  // The refused request and the nested one left no record; only the dialog that ran is counted.
  ASSERT_EQ(factory->dialogs.size(), 1u);
  // A lower bound, because the exact number of refreshes is not fixed; the count reached serves as
  // the baseline for the check after closing.
  EXPECT_GE(factory->dialogs[0]->refreshes, 1);
  const int refreshes = factory->dialogs[0]->refreshes;
  contact.SetRect(0, 0, 48, 14);  // no dialog open: nothing to refresh
  EXPECT_EQ(factory->dialogs[0]->refreshes, refreshes);
}

// The object name of each action carries the command number that DoMessage takes, so numbers and
// labels are checked together, with a dash for each separator.
TEST(DiagramEntity, PopupMenuOffersTheCommandsInOrder) {
  CDiagramEntity cell;
  // Declared before the menu on purpose: the menu is both a child of the window and held by a
  // unique_ptr, so it must be destroyed first or it would be deleted twice.
  QWidget window;
  const std::unique_ptr<QMenu> menu = cell.CreatePopupMenu(&window);
  QStringList shown;
  for (const QAction* action : menu->actions()) {
    shown << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + u'=' + action->text());
  }
  EXPECT_EQ(shown, QStringList({"100=Cut", "101=Copy", "102=Duplicate", "-", "104=Up", "105=Down", "106=To front",
                                "107=To back", "-", "103=Properties"}));
  EXPECT_EQ(menu->parent(), &window);
}

// A cell keeps one operand object for good. Setting an operand copies into it, so the pointer
// taken before the call stays usable, and passing null leaves the contents alone.
TEST(DiagramEntity, OperandAccess) {
  CDiagramEntity cell;
  EXPECT_EQ(cell.GetIndexRegister(), nullptr);
  EXPECT_EQ(cell.GetPointerDevice(), 0);
  cell.SetPointerDevice(1);  // has no effect
  EXPECT_EQ(cell.GetPointerDevice(), 0);

  CVRKUsedDeviceEntity source;
  source.SetType(3);
  source.SetValue(QStringLiteral("100"), 100);
  CVRKUsedDeviceEntity* own = cell.GetUsedDeviceEntity();
  cell.SetUsedDeviceEntity(&source);
  EXPECT_EQ(cell.GetUsedDeviceEntity(), own);  // copied into its own operand
  EXPECT_EQ(own->GetType(), 3);
  EXPECT_EQ(own->GetValue(), 100);
  cell.SetUsedDeviceEntity(nullptr);
  EXPECT_EQ(own->GetValue(), 100);
  cell.MakeDeviceEntity(nullptr);  // no map: the binding stays
  cell.MakeDeviceEntityText();
  // The text is built from the operand's own value of 100, with no device map involved.
  EXPECT_EQ(own->GetTextDevice(), QStringLiteral("100"));
}

TEST(DiagramEntity, DumpWritesFourLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cells.txt"));
  CDiagramEntity cell;
  cell.SetLineNo(3);
  cell.SetColNo(4);
  cell.SetSymbolString(QStringLiteral("X0"));
  cell.SetCmdString(QStringLiteral("LOAD X0"));
  cell.Dump(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Read as UTF-8 because the first line contains Korean text.
  const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
  // Four lines, each ended by a newline, split into five pieces, the last one empty.
  ASSERT_EQ(lines.size(), 5);
  // The address is written in hexadecimal without padding or prefix, as arg with width 0 and base
  // 16 gives it.
  EXPECT_EQ(lines[0], QStringLiteral("\t\t\t\t~~> 메모리주소[%1]").arg(reinterpret_cast<quintptr>(&cell), 0, 16));
  EXPECT_EQ(lines[1], QStringLiteral("\t\t\t\t~~> Line(3) - Col(4)"));
  EXPECT_EQ(lines[2], QStringLiteral("\t\t\t\t~~> SYMBOL : X0"));
  EXPECT_EQ(lines[3], QStringLiteral("\t\t\t\t~~> COMMAND STRING : LOAD X0"));
}

// CloneX carries over the ladder code, both link flags, title, name, type and rectangle. The
// symbol text is not on that list, so the copy shows the default of a new cell instead of the
// source's text.
TEST(DiagramEntityX, CopiesItsShortListOnly) {
  CDiagramEntityX source;
  source.SetLadderCode(80);
  source.SetHLadderFlag(1);
  source.SetVLadderFlag(1);
  source.SetTitle(QStringLiteral("t"));
  source.SetName(QStringLiteral("n"));
  source.SetType(QStringLiteral("x"));
  source.SetSymbolString(QStringLiteral("not copied"));
  source.SetRect(1, 2, 3, 4);
  const std::unique_ptr<CDiagramEntityX> copy = source.CloneX();
  EXPECT_EQ(copy->GetLadderCode(), 80);
  EXPECT_EQ(copy->GetHLadderFlag(), 1);
  EXPECT_EQ(copy->GetVLadderFlag(), 1);
  EXPECT_EQ(copy->GetTitle(), QStringLiteral("t"));
  EXPECT_EQ(copy->GetName(), QStringLiteral("n"));
  EXPECT_EQ(copy->GetType(), QStringLiteral("x"));
  EXPECT_EQ(copy->GetRect(), CellRect(1, 2, 3, 4));
  EXPECT_EQ(copy->GetSymbolString(), QStringLiteral("Application Instructions"));
}

}  // namespace
