// Cell input while the controller runs and its undo, headless: every entry
// or replacement that opens the online-edit bracket closes it again (only a
// change goes to the controller), and every kind of entry leaves one undo
// record that replays to the cells and the instruction list it started
// from.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/editor/LadderLineEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/cell_input_fixture.h"
#include "ladder_editor/testing/fake_property_dialog.h"
#include "ladder_editor/testing/ladder_undo_replay.h"
#include "platform/settings.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

using namespace cell_input_test;

// ---------------------------------------------------------------- online edit

// The window's side of the online-edit bracket for cell input: every call
// is logged and goes to the real bracket of line editing.
class BracketHost : public RecordingHost {
 public:
  int OnLineEditRun1(int kind, int from, int to, int from2, int to2, int modify, int a, int b) override {
    RecordingHost::OnLineEditRun1(kind, from, to, from2, to2, modify, a, b);
    return edit->Run1(from, to, modify, a, b);
  }
  int OnLineEditRun2(int from, int to, int from2, int to2, int flag) override {
    RecordingHost::OnLineEditRun2(from, to, from2, to2, flag);
    return edit->Run2(from, to, flag);
  }
  kv::LadderLineEdit* edit = nullptr;
};

struct LineEditWindow : kv::LadderLineEditHost {
  void ShowMessage(int) override {}
  bool AskYesNoCancel(int) override { return true; }
  void ShowText(const QString&) override {}
  QWidget* OnlineWindow() override { return &window; }
  void UpdateViews(int, int, int, int) override {}
  QWidget window;
};

// The bench's program on a controller in online-edit mode (monitoring,
// RUN) through a recording connection; the question before a write is
// answered Yes.
struct OnlineBench : Bench {
  OnlineBench() : clock(FreshTick()), comm(0, nullptr, &cat.c.map, &cat.cmd) {
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
    box.SetLadderLabelManager(&labels);
    box.SetMaxSteps(8000);
    boxes->defaultAnswer = kv::Answer::Yes;
  }
  void GoOnline() {
    edit.Bind(&box, views.get(), &window, geo.workAreaWidth);
    bracket.edit = &edit;
    in.Bind(&box, views.get(), &geo, &sel, &bracket, &armed, popup.get(), nullptr);
    comm.MonitorStart(1);
    comm.SetPLCMode(31);
    comm.jobResult = 1;
    box.SetCommManager(&comm);
  }
  static qint64 FreshTick() {
    static qint64 tick = 50'000'000;
    tick += 1'000'000;
    return tick;
  }
  // Anything that reached the controller: a patch, a comment deletion or
  // the whole program.
  bool SentAnything() const { return !comm.records.empty() || comm.jobs.join(L(";")).contains(L("DoDownload(")); }

  kv::testing::ScopedClock clock;
  kv::testing::ScopedMainWindow main;
  kv::testing::ScopedMessageBoxes boxes;
  CVRKLadderLabelManager labels;
  kv::comm::testing::RecordingCommManager comm;
  LineEditWindow window;
  kv::LadderLineEdit edit;
  BracketHost bracket;
};

// While the controller runs, every cell entry or replacement that opens the
// online-edit bracket closes it again. One that placed nothing (a cancelled
// or refused dialog, a refused position) closes it with the compare mark:
// the line's text is unchanged, so nothing goes to the controller.
TEST(CellInputOnline, EveryOpenedBracketIsClosedAndOnlyAChangeIsSent) {
  struct Case {
    const char* name;
    std::function<int(OnlineBench&)> act;
    const char* opened;
    const char* closed;
    bool sent;
  } cases[] = {
      {"cancelled dialog",
       [](OnlineBench& b) {
         b.Arm(NewContact(), 80);
         b.Answer([] { return std::vector<CDiagramEntity*>{}; }, 2);
         int ok = 0;
         EXPECT_EQ(b.Enter(0, 2, ok), 1);
         return ok;
       },
       "Run1(0,0,0,0,0,0,0,0)", "Run2(0,0,0,0,1)", false},
      {"dialog cells refused by the position check",
       [](OnlineBench& b) {
         b.Arm(NewContact(), 80);
         b.Answer([] { return std::vector<CDiagramEntity*>{NewContact()}; });
         int ok = 0;
         EXPECT_EQ(b.Enter(3, 2, ok), 1);  // the END line
         EXPECT_EQ(b.bracket.messages, std::vector<int>{7254});
         return ok;
       },
       "Run1(0,3,3,3,3,0,0,0)", "Run2(3,3,3,3,1)", false},
      {"tall box over an occupied last slot",
       [](OnlineBench& b) {
         b.Arm(new CVRKLadderEntityAppCmd, 128);
         b.Answer([] { return NewBox(3, 3, 2); });
         int ok = 0;
         EXPECT_EQ(b.Enter(0, 1, ok), 0);
         EXPECT_EQ(b.bracket.messages, std::vector<int>{7254});
         return ok;
       },
       "Run1(0,0,0,0,0,0,0,0)", "Run2(0,0,0,0,1)", false},
      {"refused replacement",
       [](OnlineBench& b) {
         b.Answer([] { return std::vector<CDiagramEntity*>{NewCoil()}; });  // a coil for a contact
         EXPECT_EQ(b.in.OnEnterModifyLadderObject(b.Row(0), 0), 1);
         EXPECT_EQ(b.bracket.messages, std::vector<int>{7302});
         return 0;
       },
       "Run1(0,0,0,0,0,1,0,0)", "Run2(0,0,0,0,1)", false},
      {"contact entered",
       [](OnlineBench& b) {
         b.Arm(NewContact(), 80);
         b.Answer([&b] {
           CDiagramEntity* c = NewContact();
           c->GetUsedDeviceEntity()->SetDeviceEntity(b.Device(L("X0002")));
           return std::vector<CDiagramEntity*>{c};
         });
         int ok = 0;
         EXPECT_EQ(b.Enter(0, 2, ok), 1);
         return ok;
       },
       "Run1(0,0,0,0,0,0,0,0)", "Run2(0,0,0,0,0)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineBench b;
    b.Draw(0, {"C:X0001 ~ O:Y0001"});
    ASSERT_EQ(b.grid().AddEndAppCmd(3), 1);
    b.Build();
    b.GoOnline();
    ASSERT_EQ(b.box.IsOnlineEditMode(), 1);
    ASSERT_EQ(b.nm().DownloadProgramCheck(0), 1);
    const std::vector<QString> before = b.Snapshot();
    const int ok = c.act(b);
    const QStringList brackets = b.bracket.log.filter(QRegularExpression(QStringLiteral("^Run[12]")));
    EXPECT_EQ(brackets, (QStringList{L(c.opened), L(c.closed)}));
    EXPECT_EQ(b.SentAnything(), c.sent) << b.comm.jobs.join(L("; ")).toStdString() << "\nkept "
                                        << b.edit.KeptText().toStdString();
    EXPECT_EQ(b.box.m_nOnlineEditPatch, 1);
    if (!c.sent) {
      EXPECT_EQ(ok, 0);
      EXPECT_EQ(b.Snapshot(), before);
      EXPECT_EQ(b.UndoCount(), 0);
      EXPECT_EQ(b.box.GetUndoManager()->GetPending(), nullptr);
    }
  }
}

// ---------------------------------------------------------------- undo of every kind of entry

// A user function of a header, one body line and a return line, as the
// function dialog hands it over with its call cell.
struct SmallFunction {
  SmallFunction() {
    function.SetCellSize(6);
    CDiagramEntity* header = NewBox(1, 1, 1)[0];
    header->SetLineNo(0);
    header->SetColNo(0);
    function.GetHeader()->Add(header);
    CDiagramEntity* body = NewContact();
    body->SetLineNo(1);
    body->SetColNo(0);
    function.GetBody()->Add(body);
    CDiagramEntity* ret = NewCoil();
    ret->SetLineNo(2);
    ret->SetColNo(0);
    function.GetReturn()->Add(ret);
  }
  void Answer(Bench& b) {
    b.dialogs->whileOpen = [&b, this](PropertyDialog*) {
      auto* call = new CVRKLadderEntityUserFunction;
      call->SetStartPosFlag(2);
      call->SetColCnt(1);
      call->SetLineCnt(1);
      call->SetFirstCellFlag(1);
      b.dialogs->dialogs.back()->cells->Add(call);
      *b.dialogs->dialogs.back()->function = &function;
    };
  }
  CVRKUserFuncEntity function;
};

// Answers the next property dialog with one cell bound to a device.
template <typename Make>
void AnswerWithDevice(Bench& b, Make make, const char* device) {
  b.Answer([&b, make, device] {
    CDiagramEntity* cell = make();
    cell->GetUsedDeviceEntity()->SetDeviceEntity(b.Device(L(device)));
    return std::vector<CDiagramEntity*>{cell};
  });
}

// Enters the armed tool at a program line and column; the entry must succeed.
void EnterArmed(Bench& b, int line, int column) {
  int ok = 0;
  ASSERT_EQ(b.Enter(line, column, ok), 1);
  ASSERT_EQ(ok, 1);
}

// Every kind of entry or replacement leaves one undo record, and replaying
// it gives back exactly the cells and the instruction list it started from.
TEST(CellInputUndo, EveryKindOfEntryReplaysToThePreviousCells) {
  struct Case {
    const char* name;
    std::vector<const char*> program;  // lines from 0; END below them
    int insertMode;
    std::function<void(Bench&, SmallFunction&)> act;
    int type;
  } cases[] = {
      {"contact onto a link of a rung",
       {"C:X0001 - - ~ O:Y0001"},
       0,
       [](Bench& b, SmallFunction&) {
         b.Arm(NewContact(), 80);
         AnswerWithDevice(b, [] { return NewContact(96); }, "X0002");
         EnterArmed(b, 0, 1);
       },
       CVRKUndoData::kEdit},
      {"coil ending a rung's open line",
       {"C:X0001", "C:X0002 ~ O:Y0002"},
       0,
       [](Bench& b, SmallFunction&) {
         b.Arm(NewCoil(), 112);
         AnswerWithDevice(b, [] { return NewCoil(); }, "Y0001");
         EnterArmed(b, 0, 3);
       },
       CVRKUndoData::kEdit},
      {"NOT onto a link",
       {"C:X0001 - ~ O:Y0001"},
       0,
       [](Bench& b, SmallFunction&) {
         b.Arm(new CVRKLadderEntityReverse, 97);
         EnterArmed(b, 0, 1);
       },
       CVRKUndoData::kEdit},
      {"one-line instruction box ending a rung",
       {"C:X0001", "C:X0002 ~ O:Y0002"},
       0,
       [](Bench& b, SmallFunction&) {
         b.Arm(new CVRKLadderEntityAppCmd, 128);
         b.Answer([] { return NewBox(3, 1, 2); });
         EnterArmed(b, 0, 2);
       },
       CVRKUndoData::kEdit},
      {"left-anchored box on an empty line",
       {"C:X0001 ~ O:Y0001"},
       0,
       [](Bench& b, SmallFunction&) {
         b.Arm(new CVRKLadderEntityAppCmd, 128);
         b.Answer([] { return NewBox(3, 1, 1); });
         EnterArmed(b, 1, 2);
       },
       CVRKUndoData::kEdit},
      {"three-line box over free lines",
       {"C:X0001", "", "", "C:X0004 ~ O:Y0004"},
       0,
       [](Bench& b, SmallFunction&) {
         b.Arm(new CVRKLadderEntityAppCmd, 128);
         b.Answer([] { return NewBox(3, 3, 2); });
         EnterArmed(b, 0, 2);
       },
       CVRKUndoData::kExpanded},
      {"user-function call",
       {"C:X0001 ~ O:Y0001"},
       0,
       [](Bench& b, SmallFunction& f) {
         b.Arm(new CVRKLadderEntityUserFunction, 2432);
         f.Answer(b);
         EnterArmed(b, 1, 1);
       },
       CVRKUndoData::kUserFunc},
      {"contact replaced by Enter",
       {"C:X0001 C:X0002 ~ O:Y0001"},
       0,
       [](Bench& b, SmallFunction&) {
         b.Answer([] { return std::vector<CDiagramEntity*>{NewContact(96)}; });
         ASSERT_EQ(b.in.OnEnterModifyLadderObject(b.Row(0), 1), 1);
       },
       CVRKUndoData::kEdit},
      {"contact with a vertical link replaced by a double click",
       {"C:X0001 ~ O:Y0001", "C:X0002^ ~ O:Y0002"},
       0,
       [](Bench& b, SmallFunction&) {
         AnswerWithDevice(b, [] { return NewContact(96); }, "X0003");
         ASSERT_EQ(b.in.OnModifyLadderObject(b.views->GetAt(b.Row(1)), QPoint(100, 5), b.Row(1), 0), 1);
       },
       CVRKUndoData::kEdit},
      {"coil replaced by a taller box",
       {"C:X0001 ~ O:Y0001", "C:X0002 ~ O:Y0002"},
       0,
       [](Bench& b, SmallFunction&) {
         b.Answer([] { return NewBox(1, 2, 2); });
         int row = -1;
         for (int r = 0; r < b.views->GetLineSize() && row < 0; ++r)
           if (b.views->GetAt(r)->m_nLineNo == 0 && b.views->GetAt(r)->m_nOutStartCol >= 0) row = r;
         ASSERT_GE(row, 0);
         ASSERT_EQ(b.in.OnEnterModifyLadderObject(row, b.geo.workAreaWidth - 1), 1);
       },
       CVRKUndoData::kExpanded},
      {"contact entered in insert mode",
       {"C:X0001 C:X0002 ~ O:Y0001"},
       1,
       [](Bench& b, SmallFunction&) {
         b.Arm(NewContact(), 80);
         AnswerWithDevice(b, [] { return NewContact(); }, "X0003");
         EnterArmed(b, 0, 1);
       },
       CVRKUndoData::kEdit},
      {"coil entered in insert mode",
       {"C:X0001", "C:X0002 ~ O:Y0002"},
       1,
       [](Bench& b, SmallFunction&) {
         b.Arm(NewCoil(), 112);
         AnswerWithDevice(b, [] { return NewCoil(); }, "Y0001");
         EnterArmed(b, 0, 3);
       },
       CVRKUndoData::kEdit},
  };
  // Each case replayed by the test replay and by the instruction-list
  // editor's undo.
  for (const bool byEditor : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(byEditor ? "instruction-list editor's undo" : "test replay");
      Bench b;
      std::vector<QString> lines;
      for (const char* l : c.program) lines.push_back(L(l));
      b.Draw(0, lines);
      ASSERT_EQ(b.grid().AddEndAppCmd(static_cast<int>(lines.size()) + 1), 1);
      b.Build();
      kv::testing::ScopedMainWindow main;
      kv::testing::ScopedMessageBoxes boxes;
      QWidget view;
      CObArray clipboard;
      CVRKNmemonicEditor editor;
      if (byEditor) {
        editor.CreateEditor();
        editor.resize(600, 400);
        editor.SetParentView(&view);
        editor.SetAppCommand(&b.cat.cmd);
        editor.SetClipboardPtr(&clipboard);
        editor.SetLadderEntityContainer(&b.box);
      }
      b.state.insertMode = c.insertMode;
      SmallFunction function;
      const std::vector<QString> before = b.Snapshot();
      const std::vector<BlockView> listBefore = ListOf(b.nm());
      c.act(b, function);
      if (::testing::Test::HasFatalFailure()) continue;
      EXPECT_TRUE(b.host.messages.empty()) << b.host.messages[0];
      EXPECT_NE(b.Snapshot(), before);
      EXPECT_EQ(ListOf(b.nm()), b.Rebuilt());
      ASSERT_EQ(b.UndoCount(), 1);
      EXPECT_EQ(b.box.GetUndoManager()->GetAt(0)->m_nType, c.type);
      if (byEditor) {
        editor.OnNMEditUndo();
        EXPECT_EQ(b.UndoCount(), 0);
        editor.ClearClipboard();
      } else {
        ASSERT_EQ(kv::testing::UndoNewest(b.box), 1);
      }
      EXPECT_EQ(b.Snapshot(), before);
      EXPECT_EQ(ListOf(b.nm()), listBefore);
      EXPECT_EQ(ListOf(b.nm()), b.Rebuilt());
    }
}

}  // namespace
