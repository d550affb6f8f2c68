// The ladder view's commands, tools, quick inserts, command states and
// printing steps on a recording editor and a recording host.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "comm/VRKCommManager.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/testing/recording_ladder_view_editor.h"

namespace {

using kv::LadderToolCell;
using kv::testing::RecordingLadderViewEditor;

// Most calls become text in one list. ChangeCurrentValue and SetEffectIOEntity instead keep the
// device pointers in lists of their own, which lets a test check identity but means that they
// never show up in what Fixture::Run returns.
class RecordingHost : public kv::LadderViewHost {
 public:
  void RepaintDocumentViews() override { calls << QStringLiteral("Repaint"); }
  void SwitchToMnemonic() override { calls << QStringLiteral("SwitchToMnemonic"); }
  void ProgramCheck() override { calls << QStringLiteral("OnViewProgCheck"); }
  void ProgramLadderLineJoin() override { calls << QStringLiteral("OnViewProgLadderLineJoin"); }
  void ProgramRebuild() override { calls << QStringLiteral("OnViewProgRebuild"); }
  void ProgramDeleteNop() override { calls << QStringLiteral("OnViewProgDeleteNop"); }
  // Writes the option before returning, whatever the result, so a cancelled dialog still leaves a
  // value that the commands must ignore.
  int RunOptimizeDialog(int& o) override {
    calls << QStringLiteral("OptimizeDialog");
    o = option;
    return dialogResult;
  }
  int RunPrintDialog(int command, kv::PrintRange& r) override {
    calls << QStringLiteral("PrintDialog %1").arg(command);
    r = range;
    return dialogResult;
  }
  void StartPrinting(int command) override { calls << QStringLiteral("StartPrinting %1").arg(command); }
  void ShowMessage(int number) override { calls << QStringLiteral("Message %1").arg(number); }
  CVRKCommManager* GetCommManager() override { return comm; }
  void ChangeCurrentValue(CVRKDeviceEntity* d) override { changed.push_back(d); }
  void SetEffectIOEntity(CVRKDeviceEntity* d) override { forced.push_back(d); }

  QStringList calls;
  int option = 1;
  int dialogResult = 1;
  kv::PrintRange range;
  // Null stands for a project without a connection.
  CVRKCommManager* comm = nullptr;
  std::vector<CVRKDeviceEntity*> changed;
  std::vector<CVRKDeviceEntity*> forced;
};

// The commands object is given pointers to the editor and the host, so both must stay declared
// before it: members are built in that order and destroyed in reverse.
struct Fixture {
  RecordingLadderViewEditor editor;
  RecordingHost host;
  kv::LadderViewCommands commands{&editor, &host};
  // Clears both logs, so each result covers one command. Editor calls come first and host calls
  // after them, whatever their real order: {"ChangeDeviceReal", "Repaint"} shows that both
  // happened, not which was first. `changed` and `forced` are not cleared and grow over several
  // runs.
  QStringList Run(int id) {
    editor.calls.clear();
    host.calls.clear();
    EXPECT_TRUE(commands.OnCommand(id)) << id;
    return editor.calls + host.calls;
  }
};

TEST(LadderViewCommands, EachCommandCallsTheEditor) {
  // An empty list, as for 32935, means that the command must be accepted without calling anything.
  // Several ids may share one result, as 32941 and 33003 do.
  const struct {
    int id;
    QStringList calls;
  } cases[] = {
      {57636, {"OnEditFind"}},
      {32902, {"OnEditFindStep"}},
      {57641, {"OnEditReplace"}},
      {32900, {"OnEditRungComment"}},
      {32901, {"OnEditTcChange"}},
      {57643, {"OnEditUndo"}},
      {32933, {"OnEditAppCommand"}},
      {32937, {"OnEditUserFunc"}},
      {32935, {}},
      {32833, {"AddUserLibraryFunction"}},
      {32824, {"AddLine"}},
      {32826, {"DeleteLine"}},
      {57634, {"CopyLadder"}},
      {57635, {"CutLadder"}},
      {57637, {"PasteLadder"}},
      {57642, {"SelectAll"}},
      {32977, {"SendKey Delete"}},
      {32920, {"LadderToNMemonic"}},
      {32922, {"LadderToNMemonicDebug"}},
      {32918, {"OnViewProgCheck"}},
      {32866, {"Online_F5"}},
      {33046, {"Online_F6"}},
      {32888, {"Online_F7"}},
      {32976, {"Online_F8"}},
      {32978, {"Online_FuncExit"}},
      {33047, {"Online_F9"}},
      {32814, {"SetDisplayMode 1"}},
      {32817, {"SetDisplayMode 2"}},
      {32819, {"SetDisplayMode 3"}},
      {32821, {"SetDisplayMode 4"}},
      {33007, {"ChangeDeviceReal", "Repaint"}},
      {33005, {"ChangeDeviceUbuw", "Repaint"}},
      {32943, {"SetViewDegitMode 16", "ChangeConstHexaCode", "Repaint"}},
      {32941, {"SetViewDegitMode 10", "ChangeConst10Digit 1", "Repaint"}},
      {33003, {"SetViewDegitMode 10", "ChangeConst10Digit 1", "Repaint"}},
      {33001, {"SetViewDegitMode -10", "ChangeConst10Digit 0", "Repaint"}},
      {32835, {"SetZoom 0.25", "RedrawNow"}},
      {32836, {"SetZoom 0.5", "RedrawNow"}},
      {32837, {"SetZoom 0.75", "RedrawNow"}},
      {32838, {"SetZoom 1", "RedrawNow"}},
      {32839, {"SetZoom 1.25", "RedrawNow"}},
      {32840, {"SetZoom 1.5", "RedrawNow"}},
      {32841, {"SetZoom 1.75", "RedrawNow"}},
      {32974, {"SwitchToMnemonic"}},
      {32876, {"SwitchToMnemonic"}},
      {32804, {"StartDrawingLadderObject 0 0x0"}},
      {32815, {"StartDrawingLadderObject 0 0x10"}},
  };
  // A new fixture for each row keeps a zoom, radix or display mode set by one command from
  // affecting the next.
  for (const auto& c : cases) {
    Fixture f;
    EXPECT_EQ(f.Run(c.id), c.calls) << c.id;
  }
}

// The bounds clamp the result rather than refuse the command: 9 - 2 = 7 becomes 8, and 31 + 2 = 33
// becomes 32. At a bound the count stays as it is, but the set call and the redraw are still
// expected.
TEST(LadderViewCommands, ColumnsMoveByTwoWithinEightAndThirtyTwo) {
  const struct {
    int id, before, after;
  } cases[] = {{32980, 12, 10}, {32980, 9, 8}, {32980, 8, 8}, {32984, 12, 14}, {32984, 31, 32}, {32984, 32, 32}};
  for (const auto& c : cases) {
    Fixture f;
    f.editor.columns = c.before;
    EXPECT_EQ(f.Run(c.id), (QStringList{QStringLiteral("SetWorkAreaHCellCnt %1").arg(c.after), "RedrawNow"}))
        << c.id << " at " << c.before;
    // Checks the stored count as well as the logged text.
    EXPECT_EQ(f.editor.columns, c.after);
  }
}

// The log shows the cell in decimal and the mode in hex, so Open must end in 0x50. HLine and VLine
// share mode 0x20 and differ just in the cell that is armed.
TEST(LadderViewCommands, ToolsArmTheirCellWithTheirDrawMode) {
  const struct {
    int id;
    LadderToolCell cell;
    int mode;
  } cases[] = {{32808, LadderToolCell::Open, 0x50},       {32811, LadderToolCell::NOpen, 0x60},
               {32879, LadderToolCell::Reverse, 0x61},    {32985, LadderToolCell::UpPulse, 0x100},
               {32986, LadderToolCell::DownPulse, 0x101}, {32919, LadderToolCell::Coil, 0x70},
               {32987, LadderToolCell::CoilP, 0x71},      {32988, LadderToolCell::CoilF, 0x72},
               {33049, LadderToolCell::Set, 0x102},       {33050, LadderToolCell::Reset, 0x103},
               {32822, LadderToolCell::AppCmd, 0x80},     {32830, LadderToolCell::UserFunction, 0x980},
               {32802, LadderToolCell::HLine, 0x20},      {32806, LadderToolCell::VLine, 0x20}};
  for (const auto& c : cases) {
    Fixture f;
    EXPECT_EQ(f.Run(c.id), (QStringList{QStringLiteral("StartDrawingLadderObject %1 0x%2")
                                            .arg(static_cast<int>(c.cell))
                                            .arg(c.mode, 0, 16)}))
        << c.id;
  }
}

// The codes are the draw modes of the previous test written in decimal: 0x50 is 80, 0x103 is 259
// and 0x980 is 2432. A change to one table therefore needs the same change in the other.
TEST(LadderViewCommands, ToolCellsAreOfTheirClass) {
  EXPECT_EQ(kv::MakeToolCell(LadderToolCell::None), nullptr);
  const struct {
    LadderToolCell cell;
    int code;
  } cases[] = {{LadderToolCell::Open, 80},     {LadderToolCell::NOpen, 96},    {LadderToolCell::Reverse, 97},
               {LadderToolCell::Coil, 112},    {LadderToolCell::CoilP, 113},   {LadderToolCell::CoilF, 114},
               {LadderToolCell::AppCmd, 128},  {LadderToolCell::UpPulse, 256}, {LadderToolCell::DownPulse, 257},
               {LadderToolCell::Set, 258},     {LadderToolCell::Reset, 259},   {LadderToolCell::UserFunction, 2432},
               {LadderToolCell::HLine, 32},    {LadderToolCell::VLine, 32}};
  for (const auto& c : cases) {
    auto cell = kv::MakeToolCell(c.cell);
    // Must be an ASSERT, as the next line dereferences the cell.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetLadderCode(), c.code) << static_cast<int>(c.cell);
  }
  // Both line cells have code 32, so the horizontal and vertical flags are what tell them apart.
  auto h = kv::MakeToolCell(LadderToolCell::HLine);
  auto v = kv::MakeToolCell(LadderToolCell::VLine);
  EXPECT_EQ(h->GetHLadderFlag(), 1);
  EXPECT_EQ(h->GetVLadderFlag(), 0);
  EXPECT_EQ(v->GetHLadderFlag(), 0);
  EXPECT_EQ(v->GetVLadderFlag(), 1);
}

// A quick insert arms the cell with mode 0 instead of the tool's own draw mode, confirms it with
// Return, may move the cursor, and finally starts mode 0 without a cell so that no tool stays
// armed.
TEST(LadderViewCommands, QuickInsertsEnterTheCellAndEndWithTheArrow) {
  const QString end = QStringLiteral("StartDrawingLadderObject 0 0x0");
  Fixture f;
  EXPECT_EQ(f.Run(33051), (QStringList{"StartDrawingLadderObject 1 0x0", "SendKey Return", end}));
  EXPECT_EQ(f.Run(33055), (QStringList{"StartDrawingLadderObject 6 0x0", "SendKey Return", end}));
  // This insert moves Down after Return, while 33060 below moves Right.
  EXPECT_EQ(f.Run(33061), (QStringList{"StartDrawingLadderObject 14 0x0", "SendKey Return", "SendKey Down", end}));

  // F5: Right only before the last work-area column.
  f.editor.columns = 12;
  f.editor.column = 0;
  EXPECT_EQ(f.Run(33060), (QStringList{"StartDrawingLadderObject 13 0x0", "SendKey Return", "SendKey Right", end}));
  // With 12 columns the last index is 11, so column 10 still allows one step to the right and
  // column 11 allows none.
  f.editor.column = 10;
  EXPECT_EQ(f.Run(33060).count(QStringLiteral("SendKey Right")), 1);
  f.editor.column = 11;
  EXPECT_EQ(f.Run(33060), (QStringList{"StartDrawingLadderObject 13 0x0", "SendKey Return", end}));

  int count = 0;
  const kv::LadderTool* tools = kv::LadderTools(count);
  // Stops the test if the table changes size, before the loop relies on it.
  ASSERT_EQ(count, 14);
  // The cursor is still in column 11 here, so no Right is expected from 33060. The loop looks at
  // just the second and last calls, which hold with or without a cursor key between them.
  for (int i = 0; i < count; ++i) {
    const QStringList calls = f.Run(tools[i].quickCommand);
    EXPECT_EQ(calls.last(), end) << tools[i].quickCommand;
    // value(1) gives an empty string when the list is too short, so a missing call fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(calls.value(1), QStringLiteral("SendKey Return"));
  }
}

TEST(LadderViewCommands, StatesFollowTheEditor) {
  Fixture f;
  // Also expects the id to be known and checkable, so an unchecked answer cannot come from a
  // command that the view does not recognise.
  auto checked = [&f](int id) {
    const kv::LadderCommandState s = f.commands.CommandState(id);
    EXPECT_TRUE(s.known) << id;
    EXPECT_TRUE(s.checkable) << id;
    return s.checked;
  };
  // Tools.
  f.editor.drawMode = 0x50;
  EXPECT_TRUE(checked(32808));
  EXPECT_FALSE(checked(32811));
  // The arrow, 32804, is checked just for draw mode 0; any armed tool must clear it.
  EXPECT_FALSE(checked(32804));
  f.editor.drawMode = 0;
  EXPECT_TRUE(checked(32804));
  f.editor.drawMode = 0x10;
  EXPECT_TRUE(checked(32815));
  f.editor.drawMode = 0x20;
  // Draw mode 0x20 belongs to both line tools, so hvDrawMode decides: 0x30 checks 32802 and 0x40
  // checks 32806.
  f.editor.hvDrawMode = 0x30;
  EXPECT_TRUE(checked(32802));
  EXPECT_FALSE(checked(32806));
  f.editor.hvDrawMode = 0x40;
  EXPECT_FALSE(checked(32802));
  EXPECT_TRUE(checked(32806));

  // Display modes.
  const int displays[] = {32814, 32817, 32819, 32821};
  for (int mode = 1; mode <= 4; ++mode) {
    f.editor.displayMode = mode;
    // Exactly one of the four may be checked: in mode 3 that is 32819, at index 2.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(checked(displays[i]), i + 1 == mode) << mode;
  }

  // Radix: 32943 hex, 33001 signed, 33003 unsigned, 32941 either decimal.
  const struct {
    int radix;
    bool hex, sign, unsign, decimal;
  } radixes[] = {{16, true, false, false, false}, {-10, false, true, false, true}, {10, false, false, true, true}};
  // For -10 both 33001 and 32941 are checked, for 10 both 33003 and 32941, and for 16 just 32943.
  for (const auto& r : radixes) {
    f.editor.radixMode = r.radix;
    EXPECT_EQ(checked(32943), r.hex);
    EXPECT_EQ(checked(33001), r.sign);
    EXPECT_EQ(checked(33003), r.unsign);
    EXPECT_EQ(checked(32941), r.decimal);
  }

  // Device form.
  f.editor.ubuwState = 0;
  EXPECT_TRUE(checked(33007));
  EXPECT_FALSE(checked(33005));
  f.editor.ubuwState = 1;
  EXPECT_FALSE(checked(33007));
  EXPECT_TRUE(checked(33005));
  f.editor.hasContainer = false;
  // Asks CommandState directly, because the helper above would fail on a state that is not known.
  EXPECT_FALSE(f.commands.CommandState(33007).known);

  // Paste and undo.
  f.editor.hasContainer = true;
  EXPECT_FALSE(f.commands.CommandState(57637).enabled);
  f.editor.canPaste = 1;
  EXPECT_TRUE(f.commands.CommandState(57637).enabled);
  // The flag is inverted compared with canPaste: undo is enabled once undoEmpty becomes 0.
  EXPECT_FALSE(f.commands.CommandState(57643).enabled);
  f.editor.undoEmpty = 0;
  EXPECT_TRUE(f.commands.CommandState(57643).enabled);

  EXPECT_EQ(f.commands.CommandState(32974).text, QStringLiteral("Mnemonic"));
  // The host has no connection in this fixture, and 32903 is disabled without one.
  EXPECT_FALSE(f.commands.CommandState(32903).enabled);
}

// Builds up the connection state step by step on one fixture: none, connected, debug mode, then
// monitoring. Each block depends on the calls before it, so the steps cannot be reordered.
TEST(LadderViewCommands, OnlineCommandsNeedTheProjectsConnectionInItsMode) {
  const int debugCommands[] = {32866, 32888, 32976, 32978, 33046, 33047,
                               32889, 32891, 32893, 32865, 33048, 32897, 32899};
  Fixture f;
  auto enabled = [&f](int id) { return f.commands.CommandState(id).enabled; };
  for (int id : debugCommands) EXPECT_FALSE(enabled(id)) << id;
  EXPECT_FALSE(enabled(32895));
  EXPECT_FALSE(enabled(32956));

  CVRKCommManager comm(1, nullptr, nullptr, nullptr);
  f.host.comm = &comm;
  // A connection alone does not enable the debug commands; of the ids checked here it enables just
  // 32956.
  for (int id : debugCommands) EXPECT_FALSE(enabled(id)) << id;
  EXPECT_FALSE(enabled(32895));
  EXPECT_TRUE(enabled(32956));

  comm.SetDebugMode(1);
  for (int id : debugCommands) EXPECT_TRUE(enabled(id)) << id;

  comm.MonitorStart(1);
  // Debug mode is still on at this point, so these two answers hold for debug mode and monitoring
  // together.
  EXPECT_TRUE(enabled(32895));
  EXPECT_FALSE(enabled(32956));
  comm.MonitorStart(0);
  EXPECT_FALSE(enabled(32903));
}

// A null cursor device is passed on to the host rather than dropped, so the host has to accept
// null. The second run adds to the same list, hence the expected size of 2.
TEST(LadderViewCommands, ChangePresentValueHandsTheCursorDevice) {
  Fixture f;
  f.Run(32895);
  ASSERT_EQ(f.host.changed.size(), 1u);
  EXPECT_EQ(f.host.changed[0], nullptr);
  CVRKDeviceEntity device(nullptr, nullptr);
  f.editor.cursorDevice = &device;
  f.Run(32895);
  ASSERT_EQ(f.host.changed.size(), 2u);
  EXPECT_EQ(f.host.changed[1], &device);
}

// Message 9148 comes after the chosen operation, whichever of the three it is.
TEST(LadderViewCommands, OptimizationRunsTheChosenOperationThenTheMessage) {
  const struct {
    int option;
    const char* call;
  } cases[] = {{0, "OnViewProgLadderLineJoin"}, {1, "OnViewProgRebuild"}, {2, "OnViewProgDeleteNop"}};
  for (const auto& c : cases) {
    Fixture f;
    f.host.option = c.option;
    EXPECT_EQ(f.Run(32973), (QStringList{"OptimizeDialog", c.call, "Message 9148"})) << c.option;
  }
  Fixture cancelled;
  // The option keeps its default of 1, which would run OnViewProgRebuild; its absence shows that
  // the dialog result is checked before the option is used.
  cancelled.host.dialogResult = 0;
  EXPECT_EQ(cancelled.Run(32973), QStringList{"OptimizeDialog"});
}

TEST(LadderViewCommands, PrintChoosesTheRangeThenPrints) {
  Fixture f;
  // The first value selects between a step range and the whole program: with 1 the steps 100 to
  // 250 apply, with 0 they are ignored and 0 to 99999 is used.
  f.host.range = {1, 100, 250};
  EXPECT_EQ(f.Run(57607), (QStringList{"PrintDialog 57607", "StartPrinting 57607"}));
  kv::PrintPages pages;
  f.editor.calls.clear();
  // The commands object remembers the range chosen in the print dialog, so the print command has
  // to run before this step.
  EXPECT_EQ(f.commands.OnPreparePrinting(pages), 1);
  EXPECT_EQ(f.editor.calls, QStringList{"OnPreparePrinting 100 250"});

  f.host.range = {0, 100, 250};
  EXPECT_EQ(f.Run(57609), (QStringList{"PrintDialog 57609", "StartPrinting 57609"}));
  // OnPreparePrinting is called without Run, so the editor log must be emptied by hand.
  f.editor.calls.clear();
  f.commands.OnPreparePrinting(pages);
  EXPECT_EQ(f.editor.calls, QStringList{"OnPreparePrinting 0 99999"});

  // Cancel keeps the range and prints nothing.
  f.host.dialogResult = 0;
  f.host.range = {1, 5, 6};
  // The host hands over {1, 5, 6} even though the dialog is cancelled. The steps must stay 0 and
  // 99999 from the print accepted before, so a range may be stored just after the result has been
  // checked.
  EXPECT_EQ(f.Run(57607), QStringList{"PrintDialog 57607"});
  EXPECT_EQ(f.commands.PrintFromStep(), 0);
  EXPECT_EQ(f.commands.PrintToStep(), 99999);
}

TEST(LadderViewCommands, OnlyItsOwnCommandsAreTaken) {
  Fixture f;
  for (int id : {32904, 32894, 33039, 57665}) {
    EXPECT_FALSE(kv::LadderViewCommands::IsViewCommand(id)) << id;
    // Calls OnCommand directly, since Run expects every command to be taken.
    EXPECT_FALSE(f.commands.OnCommand(id)) << id;
  }
  // The frame's debug commands and Verify are decided by the view but run
  // by the frame.
  for (int id : {32889, 32956}) {
    // Both ids have their states checked in the online test above, so a true answer here means
    // that the view knows the command, not that OnCommand will take it.
    EXPECT_TRUE(kv::LadderViewCommands::IsViewCommand(id));
    EXPECT_FALSE(f.commands.OnCommand(id));
  }
}

}  // namespace
