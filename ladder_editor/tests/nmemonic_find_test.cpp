// Find, replace and find step in the instruction-list editor on real
// programs: the program is typed into the editor, the editor opens its own
// dialogs, and the dialogs' messages are sent as the dialogs send them.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <iostream>
#include <vector>

#include "VRKBlockNmemonicData.h"
#include "VRKDeviceEntity.h"
#include "VRKFindDialogs.h"
#include "VRKLadderCmtLine.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderCmtNMManager.h"
#include "VRKLadderEntityContainer.h"
#include "VRKMessageStr.h"
#include "VRKNmemonicEditor.h"
#include "VRKRealNmemonicData.h"
#include "VRKTovicLadderEditorMessages.h"
#include "VRKUndoData.h"
#include "VRKUndoManager.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"
#include "platform/window_messages.h"

namespace {

QString NmL(const char* s) { return QString::fromLatin1(s); }

// A program typed into the editor of a container, in a frame with a form
// view, under a recording main window and scripted boxes.
struct NmFindProgram {
  NmFindProgram() {
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
    cat.c.map.m_pAppCommand = &cat.cmd;
    box.SetLadderCmtManager(kv::testing::MakeProgramGrid());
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
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_FIND_DEVICE) {
        const QString name = *reinterpret_cast<const QString*>(m.wParam);
        return variables.contains(name) ? 1 : 0;
      }
      return 0;
    };
    boxes->defaultAnswer = kv::Answer::Yes;
    box.AllRefreshRealNmemonic();
    editor.SetLadderEntityContainer(&box);
  }
  ~NmFindProgram() { editor.ClearClipboard(); }

  CVRKLadderCmtNMManager& nm() { return *box.GetLadderCmtNMManager(); }
  CVRKLadderCmtManager& grid() { return *box.GetLadderCmtManager(); }

  // Types the lines one by one at the blank end row; a line starting with
  // '#' becomes a rung comment there.
  void Type(const std::vector<const char*>& lines) {
    for (const char* line : lines) {
      editor.SetCurSel(editor.GetItemCount());
      if (line[0] == '#') {
        editor.AddRungComment(editor.GetCursorRow(), NmL(line + 1));
        continue;
      }
      QString text = NmL(line);
      ASSERT_EQ(kv::sendMessage(&editor, kv::UM_TOOLBAR_COMBO_TEXT, 0, kv::toLParam(&text)), 1) << line;
    }
    box.GetUndoManager()->DeleteAllUndo();
  }

  // The rows as text: instructions by their text, comments as "#text".
  QStringList Rows() {
    QStringList out;
    for (int r = 0; r < nm().GetiItemCount(); ++r) {
      CVRKBlockNmemonicData* block = nm().GetBlockByiItem(r);
      if (block == nullptr) {
        out.append(NmL("?"));
      } else if (block->IsRungCommentBlock() != 0) {
        out.append(NmL("#") + block->GetRungComment());
      } else {
        const CVRKRealNmemonicData* data = block->GetiItem(r);
        out.append(data != nullptr ? data->GetNmemonicCode() : NmL("-"));
      }
    }
    return out;
  }

  QString Name(const char* text, int isBit) {
    CVRKDeviceEntity* device = cat.c.map.GetDeviceEntity(NmL(text), isBit);
    EXPECT_NE(device, nullptr) << text;
    return device != nullptr ? device->GetName() : QString();
  }

  CVRKFindDialog* Find() { return dynamic_cast<CVRKFindDialog*>(editor.GetFindDialog()); }
  CVRKReplaceDialog* Replace() { return dynamic_cast<CVRKReplaceDialog*>(editor.GetReplaceDialog()); }
  long Send(int message, quintptr wParam = 0) { return static_cast<long>(kv::sendMessage(&editor, message, wParam, 0)); }

  QString Message(int id) {
    QString text;
    CVRKMessageStr().VRKGetMessage(text, id);
    return text;
  }

  appcmd_test::Catalogue cat;
  kv::testing::ScopedMainWindow main;
  kv::testing::ScopedMessageBoxes boxes;
  CVRKLadderEntityContainer box;
  QWidget frame;
  QWidget* view = nullptr;  // child of the frame
  CObArray clipboard;
  CVRKNmemonicEditor editor;
  QStringList variables;
};

TEST(NmemonicFind, ProbeForms) {
  NmFindProgram p;
  p.Type({"LOAD M0000", "OUT Y0001", "#Motor start", "LOAD M0000", "MOV 10 D0010Z1", "MOV H0A D0005", "LOAD M0000",
          "OUT Y0002"});
  for (const QString& row : p.Rows()) std::cout << row.toStdString() << "\n";
}

}  // namespace
