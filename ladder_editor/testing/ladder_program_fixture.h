#pragma once
// The programs the ladder editor's tests work on: cells drawn into a grid
// from text and given the devices they are named after; a container over a
// catalogue of the instruction set with the real instruction list; and the
// instruction-list editor of such a container, typed into under a recording
// main window and scripted message boxes.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace kv::testing {

// The device a drawn cell is named after: the bit device of that name, else
// the word device.
inline CVRKDeviceEntity* DrawnCellDevice(CVRKDeviceContainer& map, const QString& name) {
  CVRKDeviceEntity* e = map.GetDeviceEntity(name, 1);
  return e != nullptr ? e : map.GetDeviceEntity(name, 0);
}

// Draws the lines into the grid from line `first` (see DrawLadder) and gives
// every named cell its device. With an owner, the cells get it as their
// parent; with `named`, the named cells are added to it.
inline void DrawProgramLines(CVRKLadderCmtManager& grid, CVRKDeviceContainer& map, int first,
                             const std::vector<QString>& lines, CVRKLadderEntityContainer* owner = nullptr,
                             std::map<QString, CDiagramEntity*>* named = nullptr) {
  const LadderDrawing d = DrawLadder(grid, first, lines);
  ASSERT_TRUE(d.ok) << d.error.toStdString();
  for (const auto& [name, cell] : d.cells) {
    if (owner != nullptr) cell->SetParent(owner);
    if (CVRKDeviceEntity* e = DrawnCellDevice(map, name)) cell->GetUsedDeviceEntity()->SetDeviceEntity(e);
  }
  if (named != nullptr) named->insert(d.cells.begin(), d.cells.end());
}

// New cells as the editor's tools make them: a one-slot coil (an output),
// a one-slot contact (80 open, 96 closed) and the cells of a box of
// cols x lines (all pieces) anchored as given.
inline CDiagramEntity* NewCoil() {
  auto* c = new CVRKLadderEntityCoil;
  c->SetStartPosFlag(2);
  c->SetColCnt(1);
  c->SetLineCnt(1);
  c->SetFirstCellFlag(1);
  return c;
}

inline CDiagramEntity* NewContact(int code = 80) {
  CDiagramEntity* c = code == 96 ? static_cast<CDiagramEntity*>(new CVRKLadderEntityNOpen)
                                 : static_cast<CDiagramEntity*>(new CVRKLadderEntityOpen);
  c->SetColCnt(1);
  c->SetLineCnt(1);
  c->SetFirstCellFlag(1);
  return c;
}

inline std::vector<CDiagramEntity*> NewBox(int cols, int lines, int anchor) {
  std::vector<CDiagramEntity*> out;
  for (int l = 0; l < lines; ++l)
    for (int c = 0; c < cols; ++c) {
      auto* x = new CVRKLadderEntityAppCmd;
      x->SetColCnt(cols);
      x->SetLineCnt(lines);
      x->SetColOffsetNo(c);
      x->SetLineOffsetNo(l);
      x->SetFirstCellFlag(c == 0 && l == 0 ? 1 : 0);
      x->SetStartPosFlag(anchor);
      out.push_back(x);
    }
  return out;
}

// A program container over the catalogue with the real instruction list and
// the run-block checks on; its device map is bound unless the test asks for
// a container without one.
struct LadderProgram {
  enum class DeviceMap { kBound, kUnbound };

  explicit LadderProgram(DeviceMap map = DeviceMap::kBound) : mapBound(map == DeviceMap::kBound) {
    box.SetAppCommand(&cat.cmd);
    if (mapBound) box.SetDeviceContainer(&cat.c.map);
    box.SetRunBlockFlag(1);
  }

  CVRKLadderCmtManager& grid() { return *box.GetDataCmt(); }
  CVRKLadderCmtNMManager& nm() { return *box.GetLadderCmtNMManager(); }
  CVRKDeviceEntity* Device(const QString& name) { return DrawnCellDevice(cat.c.map, name); }

  // Binds a fresh instruction list to the grid as the container's own is
  // bound (the catalogue; the device map when bound) and converts the whole
  // program into it.
  void ConvertAll(CVRKLadderCmtNMManager& fresh) {
    fresh.SetVRKLadderCmtManager(&grid());
    fresh.SetAppCommand(&cat.cmd);
    if (mapBound) fresh.SetDeviceContainer(&cat.c.map);
    fresh.AllRefreshRealNmemonic();
  }

  const bool mapBound;
  appcmd_test::Catalogue cat;
  CVRKLadderEntityContainer box;
};

// A program typed into the instruction-list editor of a container on a full
// program grid, in a frame with a form view, under a recording main window
// (which answers UM_FIND_DEVICE for the names in `variables`) and scripted
// boxes that answer Yes. The frame is a `FrameWidget`.
template <typename FrameWidget = QWidget>
struct TypedProgram {
  TypedProgram() {
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
    cat.c.map.m_pAppCommand = &cat.cmd;
    box.SetLadderCmtManager(MakeProgramGrid());
    box.SetDeviceContainer(&cat.c.map);
    box.SetAppCommand(&cat.cmd);
    box.SetMaxSteps(8000);
    box.SetRunBlockFlag(1);
    view = new QWidget(&frame);
    editor.CreateEditor();
    editor.resize(600, 400);
    editor.SetParentView(view);
    editor.SetAppCommand(&cat.cmd);
    editor.SetDeviceContainer(&cat.c.map);
    editor.SetClipboardPtr(&clipboard);
    main.receiver.handler = [this](const ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_FIND_DEVICE) {
        const QString name = *m.args<kv::wm::UM_FIND_DEVICE>().wParam;
        return variables.contains(name) ? 1 : 0;
      }
      return 0;
    };
    boxes->defaultAnswer = kv::Answer::Yes;
    box.AllRefreshRealNmemonic();
    editor.SetLadderEntityContainer(&box);
  }
  ~TypedProgram() { editor.ClearClipboard(); }
  TypedProgram(const TypedProgram&) = delete;
  TypedProgram& operator=(const TypedProgram&) = delete;

  CVRKLadderCmtNMManager& nm() { return *box.GetLadderCmtNMManager(); }
  CVRKLadderCmtManager& grid() { return *box.GetLadderCmtManager(); }

  // Types the lines one by one at the blank end row; a line starting with
  // '#' becomes a rung comment there. The typing leaves no undo steps.
  void Type(const std::vector<const char*>& lines) {
    for (const char* line : lines) {
      editor.SetCurSel(editor.GetItemCount());
      if (line[0] == '#') {
        editor.AddRungComment(editor.GetCursorRow(), QString::fromLatin1(line + 1));
        continue;
      }
      QString text = QString::fromLatin1(line);
      ASSERT_EQ(kv::send<kv::wm::UM_TOOLBAR_COMBO_TEXT>(&editor, 0, &text), 1) << line;
    }
    box.GetUndoManager()->DeleteAllUndo();
  }

  // The catalogue's text of a numbered message.
  QString Message(int id) {
    QString text;
    CVRKMessageStr().VRKGetMessage(text, id);
    return text;
  }

  appcmd_test::Catalogue cat;
  ScopedMainWindow main;
  ScopedMessageBoxes boxes;
  CVRKLadderEntityContainer box;
  FrameWidget frame;
  QWidget* view = nullptr;  // child of the frame
  CObArray clipboard;
  CVRKNmemonicEditor editor;
  QStringList variables;
};

}  // namespace kv::testing
