// The mnemonic view's command table, command states and instruction-list
// print-out, headless on recording editors, a recording host and a
// recording painter.

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

#include "comm/VRKCommManager.h"
#include "ladder_editor/editor/VRKNmemonicPrint.h"
#include "ladder_editor/testing/recording_painter.h"
#include "main/views/mnemonic_view_commands.h"
#include "main/views/testing/recording_ladder_view_editor.h"
#include "main/views/testing/recording_mnemonic_view_editor.h"

namespace {

using Op = kv::testing::RecordingPainter::Op;
using Painter = kv::testing::RecordingPainter;

// Each call the commands make on their host adds a line to `calls`, with its argument where that
// matters, so a test can compare names, order and count at once. Results come from the fields
// below, which a test sets beforehand. `GetCommManager` leaves no line, so asking for a command's
// state does not disturb the list.
class RecordingMnemonicHost : public kv::MnemonicViewHost {
 public:
  void RepaintDocumentViews() override { calls << "Repaint"; }
  void SwitchToLadder() override { calls << "SwitchToLadder"; }
  // The range is handed back whatever `printResult` says. A cancelled dialog therefore still
  // offers a range, which lets a test show that the commands ignore it.
  int RunPrintDialog(int command, kv::PrintRange& range) override {
    calls << QStringLiteral("RunPrintDialog %1").arg(command);
    range = printRange;
    return printResult;
  }
  void StartPrinting(int command) override { calls << QStringLiteral("StartPrinting %1").arg(command); }
  int DoPreparePrinting(bool preview) override {
    calls << QStringLiteral("DoPreparePrinting %1").arg(preview ? 1 : 0);
    return printerDialogResult;
  }
  CVRKCommManager* GetCommManager() override { return comm; }
  void ChangeCurrentValue(CVRKDeviceEntity* device) override {
    calls << QStringLiteral("ChangeCurrentValue %1").arg(device != nullptr ? "device" : "none");
  }
  void SetEffectIOEntity(CVRKDeviceEntity* device) override {
    calls << QStringLiteral("SetEffectIOEntity %1").arg(device != nullptr ? "device" : "none");
  }

  QStringList calls;
  // The first member decides whether the other two count: {1, 10, 20} ends in a spool of steps 10
  // to 20, while {0, 10, 20} gives the whole program, 0 to 99999.
  kv::PrintRange printRange;
  // Both results default to 1, an accepted dialog; a test sets 0 to play the user cancelling.
  int printResult = 1;
  int printerDialogResult = 1;
  // Null stands for being offline. The host does not own the manager, so a test that sets it must
  // keep the manager alive while states are asked for.
  CVRKCommManager* comm = nullptr;
};

// `commands` holds the addresses of the three recorders, so it is declared after them: it is built
// last and destroyed first. Each test gets a new fixture, hence empty call lists and default
// results.
struct MnemonicCommands : ::testing::Test {
  kv::testing::RecordingMnemonicViewEditor n;
  kv::testing::RecordingLadderViewEditor l;
  RecordingMnemonicHost host;
  kv::MnemonicViewCommands commands{&n, &l, &host};
};

// Three lists are expected for each command, not just the one that should fill. An empty list is a
// check too: it fails if a command also touches an editor or the host it has no business with.
TEST_F(MnemonicCommands, EachCommandReachesItsEditorCall) {
  struct Case {
    int id;
    QStringList n;     // the instruction-list editor's calls
    QStringList l;     // the ladder editor's and its program's
    QStringList host;  // the host's
  };
  const QStringList repaint{"Repaint"};
  // Several ids share one action, such as 32814 and 1053, so a menu entry and a view button must
  // end in the same editor call. The radix rows also expect one repaint of the document's views.
  const Case cases[] = {
      {57635, {"OnEditCut"}, {}, {}},
      {57634, {"OnEditCopy"}, {}, {}},
      {57637, {"OnEditPaste"}, {}, {}},
      {32794, {"OnEditDelline"}, {}, {}},
      {32977, {"OnEditErase"}, {}, {}},
      {57642, {"OnEditSelectAll"}, {}, {}},
      {57643, {"OnEditUndo"}, {}, {}},
      {32824, {"OnEditAddline"}, {}, {}},
      {57636, {"OnEditFind"}, {}, {}},
      {32902, {"OnEditGoStep"}, {}, {}},
      {57641, {"OnEditReplace"}, {}, {}},
      {32900, {"OnEditRungComment"}, {}, {}},
      {32901, {"OnEditTcChange"}, {}, {}},
      {32866, {"DebugF5"}, {}, {}},
      {33046, {"DebugF6"}, {}, {}},
      {32888, {"DebugF7"}, {}, {}},
      {32976, {"DebugF8"}, {}, {}},
      {32978, {"DebugFuncExit"}, {}, {}},
      {33047, {"DebugF9"}, {}, {}},
      {32895, {}, {}, {"ChangeCurrentValue none"}},
      {32814, {"InitViewDeviceOnly"}, {}, {}},
      {1053, {"InitViewDeviceOnly"}, {}, {}},
      {32817, {"InitViewVariableOnly"}, {}, {}},
      {1056, {"InitViewVariableOnly"}, {}, {}},
      {32819, {"InitViewDeviceVariable"}, {}, {}},
      {1055, {"InitViewDeviceVariable"}, {}, {}},
      {32821, {"InitViewDeviceComment"}, {}, {}},
      {1054, {"InitViewDeviceComment"}, {}, {}},
      // The display radix alone: the constants keep their spelling.
      {32943, {}, {"SetViewDegitMode 16"}, repaint},
      {32941, {}, {"SetViewDegitMode 10"}, repaint},
      // Signed and unsigned respell them.
      {33003, {}, {"SetViewDegitMode 10", "ChangeConst10Digit 1"}, repaint},
      {33001, {}, {"SetViewDegitMode -10", "ChangeConst10Digit 0"}, repaint},
      {33007, {}, {"ChangeDeviceReal"}, repaint},
      {33005, {}, {"ChangeDeviceUbuw"}, repaint},
      {32918, {"OnViewProgCheck"}, {}, {}},
      // No optimisation dialog: always the rebuild from the list.
      {32973, {"OnViewProgRebuild"}, {}, {}},
      {32974, {}, {}, {"SwitchToLadder"}},
      {32875, {}, {}, {"SwitchToLadder"}},
      {57607, {}, {}, {"RunPrintDialog 57607", "StartPrinting 57607"}},
      {57609, {}, {}, {"RunPrintDialog 57609", "StartPrinting 57609"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The recorders are shared by all rows and only append, so without clearing them each row
    // would also see the calls of the rows before it.
    n.calls.clear();
    l.calls.clear();
    host.calls.clear();
    EXPECT_TRUE(commands.OnCommand(c.id));
    EXPECT_EQ(n.calls, c.n);
    EXPECT_EQ(l.calls, c.l);
    EXPECT_EQ(host.calls, c.host);
  }
}

// A false result leaves the command to someone else, so nothing may be recorded on the way. Some
// of these ids, such as 32889 and 32956, still have a state here, as the state test below shows:
// knowing a command's state does not mean carrying it out.
TEST_F(MnemonicCommands, TheMainFramesAndTheLadderOnlyCommandsAreNotTheViews) {
  // Frame debug commands, Verify, the always-disabled one, ladder tools and
  // ladder-to-mnemonic conversion.
  for (int id : {32889, 32899, 32956, 32903, 32920, 32808, 32835, 32826, 32876}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(commands.OnCommand(id));
  }
  EXPECT_TRUE(n.calls.isEmpty());
  EXPECT_TRUE(l.calls.isEmpty());
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(MnemonicCommands, PresentValueAndRadixWithoutALadderEditor) {
  CVRKDeviceEntity* device = reinterpret_cast<CVRKDeviceEntity*>(&n);  // only compared
  // With a cursor device set, 32895 passes it on; the table above covers the same command with
  // none.
  n.cursorDevice = device;
  EXPECT_TRUE(commands.OnCommand(32895));
  EXPECT_EQ(host.calls, QStringList{"ChangeCurrentValue device"});

  // A second command object shares the editor and the host but has no ladder editor. `commands` is
  // left as it was.
  kv::MnemonicViewCommands alone(&n, nullptr, &host);
  host.calls.clear();
  // Both commands are still taken and still repaint, though there is no ladder editor to change:
  // one "Repaint" for each.
  EXPECT_TRUE(alone.OnCommand(33001));
  EXPECT_TRUE(alone.OnCommand(33005));
  EXPECT_EQ(host.calls, (QStringList{"Repaint", "Repaint"}));
  // The radix and device-spelling states are read from the ladder side, so without it they are
  // unknown. Undo also depends on that side but shows up as disabled.
  EXPECT_FALSE(alone.CommandState(32943).known);
  EXPECT_FALSE(alone.CommandState(33007).known);
  EXPECT_FALSE(alone.CommandState(57643).enabled);
}

// Rows run from top to bottom on the same recorders, and what a row sets stays set. The debugging
// rows need the connection made by the connected rows, and the monitoring rows need both, so
// moving a row can change what it tests.
TEST_F(MnemonicCommands, StatesFollowTheEditorsTheProgramAndTheConnection) {
  struct Case {
    const char* what;
    // Runs just before the state is asked for, and changes the recorders or the locals it captures
    // by reference.
    std::function<void()> set;
    int id;
    bool enabled;
    bool checkable;
    bool checked;
  };
  CVRKCommManager comm(1, nullptr, nullptr, nullptr);
  CObArray clipboard;
  CObject block;
  // Decimal covers both signs: mode -10 checks 33001 and 32941, mode 10 checks 33003 and 32941,
  // and mode 16 checks 32943 alone. Paste needs a clipboard with something in it, so a null array
  // and an empty one both disable it. Connecting enables 32956, but the debug steps wait for debug
  // mode.
  const Case cases[] = {
      {"view mode 0", [&] { n.viewMode = 0; }, 32814, true, true, true},
      {"view mode 0", [&] { n.viewMode = 0; }, 32817, true, true, false},
      {"view mode 1", [&] { n.viewMode = 1; }, 32817, true, true, true},
      {"view mode 2", [&] { n.viewMode = 2; }, 32819, true, true, true},
      {"view mode 3", [&] { n.viewMode = 3; }, 32821, true, true, true},
      {"view mode 3", [&] { n.viewMode = 3; }, 32814, true, true, false},
      {"no clipboard", [&] { n.clipboard = nullptr; }, 57637, false, false, false},
      {"empty clipboard", [&] { n.clipboard = &clipboard; }, 57637, false, false, false},
      {"a block", [&] { clipboard.Add(&block); }, 57637, true, false, false},
      {"undo empty", [&] { l.undoEmpty = 1; }, 57643, false, false, false},
      {"undo", [&] { l.undoEmpty = 0; }, 57643, true, false, false},
      {"no program", [&] { l.hasContainer = false; }, 57643, false, false, false},
      {"program", [&] { l.hasContainer = true; }, 57643, true, false, false},
      {"hex", [&] { l.radixMode = 16; }, 32943, true, true, true},
      {"hex", [&] { l.radixMode = 16; }, 32941, true, true, false},
      {"signed", [&] { l.radixMode = -10; }, 33001, true, true, true},
      {"signed", [&] { l.radixMode = -10; }, 32941, true, true, true},
      {"signed", [&] { l.radixMode = -10; }, 33003, true, true, false},
      {"unsigned", [&] { l.radixMode = 10; }, 33003, true, true, true},
      {"unsigned", [&] { l.radixMode = 10; }, 32941, true, true, true},
      {"real devices", [&] { l.ubuwState = 0; }, 33007, true, true, true},
      {"real devices", [&] { l.ubuwState = 0; }, 33005, true, true, false},
      {"UW/UB devices", [&] { l.ubuwState = 1; }, 33005, true, true, true},
      {"offline", [&] { host.comm = nullptr; }, 32866, false, false, false},
      {"offline", [&] { host.comm = nullptr; }, 32889, false, false, false},
      {"offline", [&] { host.comm = nullptr; }, 32895, false, false, false},
      {"offline", [&] { host.comm = nullptr; }, 32956, false, false, false},
      {"connected", [&] { host.comm = &comm; }, 32956, true, false, false},
      {"connected", [&] { host.comm = &comm; }, 32866, false, false, false},
      {"debugging", [&] { comm.SetDebugMode(1); }, 32866, true, false, false},
      {"debugging", [&] { comm.SetDebugMode(1); }, 32978, true, false, false},
      {"debugging", [&] { comm.SetDebugMode(1); }, 32899, true, false, false},
      {"monitoring", [&] { comm.MonitorStart(1); }, 32895, true, false, false},
      {"monitoring", [&] { comm.MonitorStart(1); }, 32956, false, false, false},
      {"always", [] {}, 32903, false, false, false},
      {"always", [] {}, 57634, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << c.id);
    c.set();
    const kv::LadderCommandState s = commands.CommandState(c.id);
    // Known is expected in every row, even for disabled commands: a command that cannot run now
    // differs from one this view has no state for, such as 32920 below.
    EXPECT_TRUE(s.known);
    EXPECT_EQ(s.enabled, c.enabled);
    EXPECT_EQ(s.checkable, c.checkable);
    EXPECT_EQ(s.checked, c.checked);
  }
  EXPECT_EQ(commands.CommandState(32974).text, QStringLiteral("Ladder"));
  EXPECT_FALSE(commands.CommandState(32920).known);
  // Monitoring is stopped while `comm` is still in scope. The clipboard is emptied because
  // `block`, declared after it, is destroyed first and would leave its pointer in the array.
  comm.MonitorStart(0);
  clipboard.RemoveAll();
}

// ---- Printing ----

TEST_F(MnemonicCommands, ThirtyOneRecordsAPage) {
  struct Case {
    int records;
    int lastPage;
  };
  // The counts sit on both sides of each page boundary: 31 records fill page 1, the 32nd opens
  // page 2, 62 fill that and the 63rd opens page 3. With no records the last page is 0, below the
  // first page, so the range is empty.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{31, 1}, Case{32, 2}, Case{62, 2}, Case{63, 3}}) {
    SCOPED_TRACE(c.records);
    n.records = c.records;
    kv::PrintPages pages;
    ASSERT_EQ(commands.OnPreparePrinting(pages, false), 1);
    EXPECT_EQ(pages.minPage, 1);
    EXPECT_EQ(pages.maxPage, c.lastPage);
    // The array must hold this round's records alone. If the rounds added up, the second would
    // already show 1 + 31 = 32 instead of 31.
    EXPECT_EQ(commands.PrintRecords().GetSize(), c.records);
  }
  // Each preparation starts afresh.
  EXPECT_EQ(n.calls.count(QStringLiteral("MakePrintSpool 0 99999")), 6);
}

TEST_F(MnemonicCommands, TheRangeOfThePrintDialogReachesTheSpool) {
  host.printRange = {1, 10, 20};
  // The recording host notes `StartPrinting` and does no more, so the test has to call
  // `OnPreparePrinting` itself to see the stored range reach the spool.
  ASSERT_TRUE(commands.OnCommand(57607));
  kv::PrintPages pages;
  ASSERT_EQ(commands.OnPreparePrinting(pages, false), 1);
  EXPECT_EQ(n.calls, QStringList{"MakePrintSpool 10 20"});
  EXPECT_EQ(host.calls,
            (QStringList{"RunPrintDialog 57607", "StartPrinting 57607", "DoPreparePrinting 0"}));

  // The whole program again; a cancelled dialog 221 prints nothing.
  host.printRange = {0, 10, 20};
  ASSERT_TRUE(commands.OnCommand(57609));
  // The 10 and 20 the dialog returned are dropped because the first member is 0.
  EXPECT_EQ(commands.PrintFromStep(), 0);
  EXPECT_EQ(commands.PrintToStep(), 99999);
  host.calls.clear();
  host.printResult = 0;
  // A range unlike the one the host offers, so that a cancelled dialog overwriting it would show.
  // The host's range would have turned the 5 into 0.
  commands.SetPrintRange(5, 6);
  ASSERT_TRUE(commands.OnCommand(57607));
  // The command still counts as handled, but no `StartPrinting` follows the dialog.
  EXPECT_EQ(host.calls, QStringList{"RunPrintDialog 57607"});
  EXPECT_EQ(commands.PrintFromStep(), 5);
}

TEST_F(MnemonicCommands, ACancelledPrinterDialogEmptiesTheRecords) {
  n.records = 40;
  host.printerDialogResult = 0;
  kv::PrintPages pages;
  // The host's 0 is passed on as the result, and the 40 records the editor had on offer must not
  // stay behind.
  EXPECT_EQ(commands.OnPreparePrinting(pages, false), 0);
  EXPECT_EQ(commands.PrintRecords().GetSize(), 0);
  // A preview asks the host without a printer dialog of its own.
  host.printerDialogResult = 1;
  EXPECT_EQ(commands.OnPreparePrinting(pages, true), 1);
  EXPECT_EQ(commands.PrintRecords().GetSize(), 40);
  EXPECT_EQ(host.calls.last(), QStringLiteral("DoPreparePrinting 1"));
  // The records left here go with the commands (the sanitizer watches).
}

// Finds the first `Text` call whose string matches exactly, or null if there is none. Exact
// matching keeps "30" from being found inside "var30". Strings drawn with `TextOut`, like the page
// number, are not searched. The result points into the painter's list, so draw nothing more on `p`
// while using it.
const Painter::Call* TextIn(const Painter& p, const QString& text) {
  for (const Painter::Call& c : p.calls) {
    if (c.op == Op::Text && c.text == text) return &c;
  }
  return nullptr;
}

TEST_F(MnemonicCommands, APageHasTheHeaderRowTheBodyBoxAndItsRecords) {
  n.records = 40;
  kv::PrintPages pages;
  ASSERT_EQ(commands.OnPreparePrinting(pages, false), 1);
  ASSERT_EQ(pages.maxPage, 2);
  // The second page shows that the first row is worked out from the page number: it starts at
  // record 31 and holds nine records, which leaves rows empty below them.
  pages.currentPage = 2;
  Painter p;
  const kv::FontSpec viewFont{QStringLiteral("Gulim"), 12, 700};
  commands.PrintPage(&p, pages, {QStringLiteral("line1"), QStringLiteral("Vantorel"), QStringLiteral("Kim"),
                                 QStringLiteral("2026/12/15")},
                     viewFont);

  // The shared frame with its lower body box, then the five header boxes.
  const auto rects = p.Of(Op::Rectangle);
  // Four rectangles for the frame, of which index 2 is the body box, then one for each of the five
  // columns. The indexes below depend on this drawing order.
  ASSERT_EQ(rects.size(), 9u);
  // Y runs downward in negative numbers. The box is 2410 - 395 = 2015 high, which is exactly 31
  // rows of 65, so the page length and the row height have to change together.
  EXPECT_EQ(rects[2].rect, CellRect(155, -395, 1795, -2410));
  // Columns leave a gap of 5 between one's right edge and the next one's left. The label is drawn
  // in the same rectangle as its box, so one pair of edges checks both.
  const struct {
    const char* label;
    int left, right;
  } header[] = {{"Step", 155, 300},
                {"Instruction", 305, 500},
                {"Device", 505, 800},
                {"Variable", 805, 1200},
                {"Comment", 1205, 1795}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(header[i].label);
    const CellRect box(header[i].left, -325, header[i].right, -390);
    EXPECT_EQ(rects[4 + i].rect, box);
    const Painter::Call* label = TextIn(p, QString::fromLatin1(header[i].label));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect, box);
    EXPECT_EQ(label->format, kv::kTextCenter | kv::kTextVCenter | kv::kTextSingleLine);
  }
  EXPECT_NE(TextIn(p, QStringLiteral("Mnemonic Program")), nullptr);
  bool pageNumber = false;
  for (const auto& c : p.Of(Op::TextOut)) pageNumber = pageNumber || c.text == QStringLiteral("Page : 2/2");
  EXPECT_TRUE(pageNumber);

  // Page 2 holds records 31 to 39: the first at the top row.
  const Painter::Call* step = TextIn(p, QStringLiteral("31"));
  ASSERT_NE(step, nullptr);
  // The first row runs from -390 to -455, one row height of 65. The step number is right-aligned
  // and ends at 290, 10 short of its column's edge at 300.
  EXPECT_EQ(step->rect, CellRect(155, -390, 290, -455));
  EXPECT_EQ(step->format, kv::kTextRight | kv::kTextVCenter | kv::kTextSingleLine);
  // The view's font is printed at three times its height, 12 becoming 36, with face and weight
  // kept.
  EXPECT_EQ(step->font, (kv::FontSpec{QStringLiteral("Gulim"), 36, 700}));
  const struct {
    const char* text;
    int left, right;
  } row[] = {{"M0031", 505, 800}, {"var31", 805, 1200}, {"note 31", 1205, 1795}};
  for (const auto& cell : row) {
    const Painter::Call* c = TextIn(p, QString::fromLatin1(cell.text));
    ASSERT_NE(c, nullptr) << cell.text;
    EXPECT_EQ(c->rect, CellRect(cell.left, -390, cell.right, -455));
    EXPECT_EQ(c->format, kv::kTextLeft | kv::kTextVCenter | kv::kTextSingleLine);
  }
  // Record 30 is the last of page 1, and 38 the last ordinary record here. Together they catch a
  // page that starts one record early or stops too soon.
  EXPECT_EQ(TextIn(p, QStringLiteral("30")), nullptr);
  EXPECT_EQ(TextIn(p, QStringLiteral("var30")), nullptr);
  EXPECT_NE(TextIn(p, QStringLiteral("38")), nullptr);

  // Record 39 is a comment line: the eighth row, from the instruction
  // column to the comment column's right.
  const Painter::Call* comment = TextIn(p, QStringLiteral("comment 39"));
  ASSERT_NE(comment, nullptr);
  // Record 39 lies 39 - 31 = 8 rows below the first one, so its top is -390 - 520 = -910 and its
  // bottom -975.
  EXPECT_EQ(comment->rect, CellRect(305, -390 - 8 * 65, 1795, -455 - 8 * 65));
  EXPECT_EQ(comment->format, kv::kTextLeft | kv::kTextVCenter | kv::kTextSingleLine);

  // Pen, brush and font as before; text drawn transparently.
  EXPECT_EQ(p.Font(), kv::FontSpec{});
  EXPECT_EQ(p.Pen(), kv::PenSpec{});
  EXPECT_TRUE(step->transparent);
}

TEST_F(MnemonicCommands, ThePageOfOneRecordAndAPageBeyondTheLast) {
  n.records = 1;
  kv::PrintPages pages;
  ASSERT_EQ(commands.OnPreparePrinting(pages, false), 1);
  pages.currentPage = 1;
  Painter one;
  commands.PrintPage(&one, pages, {}, kv::FontSpec{});
  EXPECT_NE(TextIn(one, QStringLiteral("0")), nullptr);
  EXPECT_NE(TextIn(one, QStringLiteral("LOAD")), nullptr);
  // A page with no records left draws the frame and the header only.
  pages.currentPage = 3;
  Painter beyond;
  // Page 3 would start at record 62 while there is just one, so the row loop must stop at the
  // array's size and not at the page's 31 rows.
  commands.PrintPage(&beyond, pages, {}, kv::FontSpec{});
  EXPECT_EQ(TextIn(beyond, QStringLiteral("LOAD")), nullptr);
  EXPECT_EQ(beyond.Of(Op::Rectangle).size(), 9u);
  // Nothing is checked afterwards: the test passes if a null painter is accepted without a crash.
  commands.PrintPage(nullptr, pages, {}, kv::FontSpec{});
}

}  // namespace
