/*
 * Plays written or drawn edits against a running main window through keys, mouse and dialogs, and
 * reports the first step after which the program is no longer sound. Steps come from text, from a
 * seed or from raw bytes; the latter two share one drawing routine, which sees only a function
 * returning a number below n. A run closes what is open, starts a new project, then applies and
 * checks one step at a time; helpers leave their complaint in a shared fault text that the check
 * reads first. A snapshot of the program serves as the state that undoing must restore. Shrinking
 * repeats whole runs with fewer steps.
 */
#include "main/testing/edit_sequence.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/editor/VRKFindDialogs.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/rung_power_flow.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/shell/Resource.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/testing/program_invariants.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/program_document.h"
#include "platform/settings.h"
#include "platform/testing/scoped_input_state.h"
#include "platform/testing/test_support.h"

namespace kv::testing {

namespace {

using Op = EditStep::Op;

// ---------------------------------------------------------------- step texts

struct OpName {
  Op op;
  const char* name;
  int ints;  // how many of a, b, c, d the text carries
  // Whether words after the numbers belong to the step. They are rejoined with single spaces when
  // read, so a text may hold spaces but no semicolon, which ends a step.
  bool text;
};

// The one table behind both writing and reading steps. A name is a single word, since reading
// splits at spaces and compares the whole first word. The numbers are taken in the order a, b, c,
// d, so an operation that needs c must also carry a and b.
constexpr OpName kOpNames[] = {
    {Op::kCell, "cell", 3, true},
    {Op::kTool, "tool", 3, true},
    {Op::kRungComment, "rung-comment", 2, true},
    {Op::kLineComment, "line-comment", 2, true},
    {Op::kReplace, "replace", 2, true},
    {Op::kSelect, "select", 4, false},
    {Op::kSelectAll, "select-all", 0, false},
    {Op::kCopy, "copy", 0, false},
    {Op::kCut, "cut", 0, false},
    {Op::kPaste, "paste", 2, false},
    {Op::kDelete, "delete", 0, false},
    {Op::kInsertLine, "insert-line", 1, false},
    {Op::kDeleteLine, "delete-line", 1, false},
    {Op::kDrag, "drag", 4, false},
    {Op::kInsertMode, "insert-mode", 0, false},
    {Op::kListType, "list-type", 1, true},
    {Op::kListRung, "list-rung", 1, true},
    {Op::kListDelete, "list-delete", 2, false},
    {Op::kListCopy, "list-copy", 3, false},
    {Op::kListPaste, "list-paste", 1, false},
    {Op::kListNop, "list-nop", 1, false},
    {Op::kListRungComment, "list-rung-comment", 1, true},
    {Op::kUndo, "undo", 2, false},
    {Op::kUndoAll, "undo-all", 0, false},
    {Op::kSave, "save", 0, false},
};

// Returns null for an operation the table lacks, which StepText then writes as "?", a word
// ParseStep does not read back.
const OpName* NameOf(Op op) {
  for (const OpName& n : kOpNames) {
    if (n.op == op) return &n;
  }
  return nullptr;
}

// Whether the step's value i (a, b, c, d) is a grid line.
bool IsLineValue(Op op, int i) {
  // Only StepText asks this, to decide whether a large value is written relative to END. Rows of
  // the list window are not grid lines and stay plain numbers.
  switch (op) {
    case Op::kCell:
    case Op::kTool:
    case Op::kRungComment:
    case Op::kLineComment:
    case Op::kPaste:
    case Op::kInsertLine:
    case Op::kDeleteLine: return i == 0;
    case Op::kSelect:
    case Op::kDrag: return i == 0 || i == 2;
    default: return false;
  }
}

// Gives the index that a cell or tool step keeps in c, or -1 for an unknown name, which makes
// ParseStep refuse the step.
int CellKeyIndex(const QString& name) {
  const std::vector<EditCellKey>& keys = EditCellKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (name == QLatin1String(keys[i].name)) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------- drawing steps

using Pick = std::function<int(int)>;

// M0 is also among the coils, so a drawn program can read what one of its own rungs drives. The
// list's length is the range of a draw, so adding a device changes the steps a given seed yields.
const QStringList& ContactDevices() {
  static const QStringList devices = {QStringLiteral("X0"), QStringLiteral("X1"), QStringLiteral("X2"),
                                      QStringLiteral("X3"), QStringLiteral("X4"), QStringLiteral("M0")};
  return devices;
}

const QStringList& CoilDevices() {
  static const QStringList devices = {QStringLiteral("Y0"), QStringLiteral("Y1"), QStringLiteral("Y2"),
                                      QStringLiteral("M0")};
  return devices;
}

// Takes one draw. The list must not be empty, because a draw from nothing gives index 0.
QString PickOf(const Pick& pick, const QStringList& texts) { return texts[pick(static_cast<int>(texts.size()))]; }

// A line: around END (END's own line takes a new line above it), those of
// a small program and the empty lines below it, now and then one of the
// grid's last lines.
int PickLine(const Pick& pick) {
  const int roll = pick(20);
  if (roll < 8) return EditStep::kFromEnd + pick(5) - 3;
  if (roll < 18) return pick(9);
  return -1 - pick(3);
}

// A view column: the work area, its last column and the comment area.
int PickColumn(const Pick& pick) { return pick(11); }

QString PickBox(const Pick& pick) {
  // These texts hold spaces but no commas, because a list step separates its rows by commas.
  static const QStringList boxes = {QStringLiteral("MOV K1 D0"), QStringLiteral("INC D1"),
                                    QStringLiteral("TON T0 10"),  QStringLiteral("MOV D0 D2"),
                                    QStringLiteral("CTU C0 5"),   QStringLiteral("LOAD>= D0 5")};
  return PickOf(pick, boxes);
}

QString PickListRow(const Pick& pick) {
  // Cases that share a branch weigh double: LOAD and OUT each take two of the ten values. Rows are
  // drawn one by one without regard to their neighbours, so a drawn sequence need not form a
  // complete rung.
  switch (pick(10)) {
    case 0:
    case 1: return QStringLiteral("LOAD ") + PickOf(pick, ContactDevices());
    case 2: return (pick(2) == 0 ? QStringLiteral("AND ") : QStringLiteral("ANDN ")) + PickOf(pick, ContactDevices());
    case 3: return (pick(2) == 0 ? QStringLiteral("OR ") : QStringLiteral("ORN ")) + PickOf(pick, ContactDevices());
    case 4:
    case 5: return QStringLiteral("OUT ") + PickOf(pick, CoilDevices());
    case 6: {
      static const QStringList joins = {QStringLiteral("ANDL"),  QStringLiteral("ORL"),   QStringLiteral("NOT"),
                                        QStringLiteral("MPUSH"), QStringLiteral("MLOAD"), QStringLiteral("MPOP")};
      return PickOf(pick, joins);
    }
    case 7: return PickBox(pick);
    case 8:
      if (pick(2) == 0) return QStringLiteral("OR>= D0 5");
      return QStringLiteral("LOADN ") + PickOf(pick, ContactDevices());
    // One time in four this is END; otherwise it is a LOAD without its device.
    default: return pick(4) == 0 ? QStringLiteral("END") : QStringLiteral("LOAD");
  }
}

// A rung of the instruction-list generator (rung_power_flow.h), typed in
// its order.
QString RandomListRung(const Pick& pick) {
  // The rows are joined by commas, the separator at which the list steps split their text again.
  return MakeRandomList([&pick](int n) { return pick(n); }, 2).join(QLatin1Char(','));
}

QString PickComment(const Pick& pick) {
  static const QStringList words = {QStringLiteral("pump"), QStringLiteral("start"), QStringLiteral("tank low"),
                                    QStringLiteral("motor 2"), QStringLiteral("alarm")};
  return PickOf(pick, words);
}

EditStep DrawStep(const Pick& pick) {
  // The roll picks the operation by bands out of 100: 22 for cells and tools, 5 for comments, 9
  // for selecting, and so on down to 3 for saving. The number of further draws depends on the band
  // and on earlier draws, so an added, removed or reordered draw changes that step and the ones
  // after it for the same seed or bytes.
  EditStep s;
  const int roll = pick(100);
  if (roll < 22) {
    s.op = pick(4) == 0 ? Op::kTool : Op::kCell;
    s.a = PickLine(pick);
    s.b = pick(9);
    // An index into EditCellKeys, not a key code. The step's text shows the key's name instead, so
    // written steps survive a reordering of that table while seeds do not.
    s.c = pick(static_cast<int>(EditCellKeys().size()));
    const EditCellKey& key = EditCellKeys()[static_cast<std::size_t>(s.c)];
    // A key without a dialog field has nothing to be typed, so its step ends here with an empty
    // text.
    if (key.field == nullptr) return s;
    const QString name = QLatin1String(key.name);
    if (name == QLatin1String("F10")) {
      s.text = PickBox(pick);
    } else if (name == QLatin1String("F9") || name == QLatin1String("SF3") || name == QLatin1String("SF4")) {
      s.text = PickOf(pick, CoilDevices());
    } else {
      s.text = PickOf(pick, ContactDevices());
    }
    return s;
  }
  if (roll < 27) {
    s.op = pick(2) == 0 ? Op::kRungComment : Op::kLineComment;
    s.a = PickLine(pick);
    // Of ten values, 0 and 1 leave the popup by Escape, 2 and 3 clear it before typing, and the
    // other six type into it and press Enter.
    const int close = pick(10);
    s.b = close < 2 ? 1 : close < 4 ? 2 : 0;
    // A popup cleared and left empty deletes the comment.
    if (s.b != 2 || pick(2) == 0) s.text = PickComment(pick);
    return s;
  }
  if (roll < 36) {
    s.op = Op::kSelect;
    s.a = PickLine(pick);
    s.b = pick(3) == 0 ? 0 : PickColumn(pick);
    // Negative lines count from the grid's end, so the far end is held at -1 or below. Starting at
    // -1 and adding 1 would give 0, which names the first line of the grid.
    s.c = s.a < 0 ? std::min(s.a + pick(2), -1) : s.a + pick(4);
    // Starting near END, the selection runs up to three lines upwards instead, replacing the end
    // chosen just before. Both draws are made in that case.
    if (s.a >= EditStep::kFromEnd / 2) s.c = s.a - pick(4);
    s.d = pick(3) == 0 ? 7 + pick(3) : PickColumn(pick);
    return s;
  }
  if (roll < 38) {
    s.op = Op::kSelectAll;
    return s;
  }
  if (roll < 43) {
    s.op = pick(3) == 0 ? Op::kCut : Op::kCopy;
    return s;
  }
  if (roll < 50) {
    s.op = Op::kPaste;
    s.a = PickLine(pick);
    s.b = pick(2) == 0 ? 0 : PickColumn(pick);
    return s;
  }
  if (roll < 53) {
    s.op = Op::kDelete;
    return s;
  }
  if (roll < 58) {
    s.op = pick(2) == 0 ? Op::kInsertLine : Op::kDeleteLine;
    // One time in three the line command works wherever an earlier step left the cursor.
    s.a = pick(3) == 0 ? EditStep::kKeepCursor : PickLine(pick);
    return s;
  }
  if (roll < 60) {
    s.op = Op::kDrag;
    s.a = PickLine(pick);
    s.b = PickColumn(pick);
    s.c = s.a >= EditStep::kFromEnd / 2 ? s.a + pick(5) - 2 : std::max(s.a + pick(5) - 2, 0);
    s.d = PickColumn(pick);
    if (s.a < 0) s.c = s.a;
    return s;
  }
  if (roll < 62) {
    s.op = Op::kInsertMode;
    return s;
  }
  if (roll < 74) {
    s.op = Op::kListType;
    s.a = pick(10);
    if (pick(3) == 0) {
      // Unlike plain typing, which enters each text on the same row, this operation moves down a
      // row after each text, so a generated rung is entered in its order.
      s.op = Op::kListRung;
      s.text = RandomListRung(pick);
    } else {
      QStringList rows;
      const int n = 1 + pick(3);
      for (int i = 0; i < n; ++i) rows << PickListRow(pick);
      s.text = rows.join(QLatin1Char(','));
    }
    return s;
  }
  if (roll < 77) {
    s.op = Op::kListDelete;
    s.a = pick(10);
    s.b = pick(3);
    return s;
  }
  if (roll < 80) {
    s.op = Op::kListCopy;
    s.a = pick(10);
    s.b = pick(4);
    // 1 cuts the rows and 0 copies them.
    s.c = pick(3) == 0 ? 1 : 0;
    return s;
  }
  if (roll < 83) {
    s.op = Op::kListPaste;
    // The row may lie beyond the end of a short list; ListRow limits how far it walks.
    s.a = pick(12);
    return s;
  }
  if (roll < 84) {
    s.op = Op::kListNop;
    s.a = pick(10);
    return s;
  }
  if (roll < 86) {
    s.op = Op::kListRungComment;
    s.a = pick(10);
    s.text = PickComment(pick);
    return s;
  }
  if (roll < 92) {
    s.op = Op::kUndo;
    s.a = 1 + pick(3);
    s.b = pick(3) == 0 ? 1 : 0;
    return s;
  }
  if (roll < 94) {
    s.op = Op::kReplace;
    // The value selects the kind in the replace dialog, and the text drawn below fits that kind.
    // It always holds exactly one comma, since Replace ignores a step that does not split into two
    // texts.
    s.a = pick(4);
    s.b = pick(2);
    switch (s.a) {
      case 0: s.text = PickOf(pick, ContactDevices()) + QLatin1Char(',') + PickOf(pick, CoilDevices()); break;
      case 1: s.text = pick(2) == 0 ? QStringLiteral("D0,D1") : QStringLiteral("D1,D2"); break;
      case 2: s.text = PickComment(pick) + QLatin1Char(',') + PickComment(pick); break;
      default: s.text = pick(2) == 0 ? QStringLiteral("5,7") : QStringLiteral("10,3"); break;
    }
    return s;
  }
  if (roll < 97) {
    s.op = Op::kUndoAll;
    return s;
  }
  s.op = Op::kSave;
  return s;
}

// ---------------------------------------------------------------- the program as it stands

struct Snapshot {
  QStringList list;    // with line comments and rung errors
  QStringList ladder;  // down to END
  // Both forms are compared, so a difference that shows in only the list or only the ladder still
  // counts.
  bool operator==(const Snapshot& o) const { return list == o.list && ladder == o.ladder; }
  bool operator!=(const Snapshot& o) const { return !(*this == o); }
};

QString Joined(const QStringList& lines) { return lines.join(QLatin1String(" | ")); }

}  // namespace

// ---------------------------------------------------------------- texts

const std::vector<EditCellKey>& EditCellKeys() {
  // Each entry holds the name used in step texts, the combined key code, and the object name of
  // the dialog field that takes the step's text, or null when no text is to be entered. The key
  // code also finds the matching tool bar tool, so a tool step works only for keys that
  // LadderTools lists.
  static const std::vector<EditCellKey> keys = {
      {"F3", QKeyCombination(Qt::Key_F3).toCombined(), "18040"},
      {"F4", QKeyCombination(Qt::Key_F4).toCombined(), "18040"},
      {"F9", QKeyCombination(Qt::Key_F9).toCombined(), "18040"},
      {"SF9", (Qt::SHIFT | Qt::Key_F9).toCombined(), nullptr},
      {"F10", QKeyCombination(Qt::Key_F10).toCombined(), "18022"},
      {"F5", QKeyCombination(Qt::Key_F5).toCombined(), nullptr},
      {"F6", QKeyCombination(Qt::Key_F6).toCombined(), nullptr},
      {"SF1", (Qt::SHIFT | Qt::Key_F1).toCombined(), "18040"},
      {"SF3", (Qt::SHIFT | Qt::Key_F3).toCombined(), "18040"},
      {"SF4", (Qt::SHIFT | Qt::Key_F4).toCombined(), "18040"},
  };
  return keys;
}

QString StepText(const EditStep& step) {
  // Writes the form that ParseStep reads. A selection from two lines above END, column 0, to one
  // line below it, column 8, becomes "select e-2 0 e+1 8".
  const OpName* name = NameOf(step.op);
  if (name == nullptr) return QStringLiteral("?");
  QStringList parts{QLatin1String(name->name)};
  const int values[] = {step.a, step.b, step.c, step.d};
  for (int i = 0; i < name->ints; ++i) {
    // The third value of these two operations is a table index and is written as the key's name;
    // an index outside the table becomes "?", which does not read back.
    if ((step.op == Op::kCell || step.op == Op::kTool) && i == 2) {
      const auto& keys = EditCellKeys();
      parts << (step.c >= 0 && step.c < static_cast<int>(keys.size()) ? QLatin1String(keys[static_cast<std::size_t>(step.c)].name)
                                                                        : QLatin1String("?"));
    } else if ((step.op == Op::kInsertLine || step.op == Op::kDeleteLine) && values[i] == EditStep::kKeepCursor) {
      parts << QStringLiteral("here");
    } else if (IsLineValue(step.op, i) && values[i] >= EditStep::kFromEnd / 2) {
      const int offset = values[i] - EditStep::kFromEnd;
      parts << (offset == 0 ? QStringLiteral("e") : QStringLiteral("e%1%2").arg(offset > 0 ? "+" : "").arg(offset));
    } else {
      parts << QString::number(values[i]);
    }
  }
  // An empty text leaves no trailing space, and reads back as empty.
  if (name->text && !step.text.isEmpty()) parts << step.text;
  return parts.join(QLatin1Char(' '));
}

std::optional<EditStep> ParseStep(const QString& text) {
  // Repeated spaces vanish here, so a text comes back with single spaces between its words. "cell
  // e-1 0 F3 X0" gives five parts: the line above END, column 0, index 0 for F3 and the text X0.
  const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return std::nullopt;
  for (const OpName& name : kOpNames) {
    if (parts[0] != QLatin1String(name.name)) continue;
    // Guarantees that the indexing below stays inside the parts. Surplus words are ignored when
    // the operation carries no text.
    if (parts.size() < 1 + name.ints) return std::nullopt;
    EditStep step;
    step.op = name.op;
    int* values[] = {&step.a, &step.b, &step.c, &step.d};
    for (int i = 0; i < name.ints; ++i) {
      const QString& part = parts[1 + i];
      if ((step.op == Op::kCell || step.op == Op::kTool) && i == 2) {
        step.c = CellKeyIndex(part);
        if (step.c < 0) return std::nullopt;
        continue;
      }
      // Accepted in place of any number, although StepText writes it only for inserting and
      // deleting a line.
      if (part == QLatin1String("here")) {
        *values[i] = EditStep::kKeepCursor;
        continue;
      }
      if (part.startsWith(QLatin1Char('e'))) {
        // A lone "e" is END itself. Otherwise the rest must be a whole number, with or without a
        // sign, so "e+1" and "e1" mean the same line.
        bool ok = part.size() == 1;
        const int offset = ok ? 0 : part.mid(1).toInt(&ok);
        if (!ok) return std::nullopt;
        *values[i] = EditStep::kFromEnd + offset;
        continue;
      }
      bool ok = false;
      *values[i] = part.toInt(&ok);
      if (!ok) return std::nullopt;
    }
    if (name.text) step.text = parts.mid(1 + name.ints).join(QLatin1Char(' '));
    return step;
  }
  return std::nullopt;
}

QString StepsText(const std::vector<EditStep>& steps) {
  QStringList texts;
  for (const EditStep& step : steps) texts << StepText(step);
  return texts.join(QLatin1String("; "));
}

std::vector<EditStep> ParseSteps(const QString& text) {
  std::vector<EditStep> steps;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // A part that cannot be read is dropped without notice, so the result can be shorter than the
    // text suggests.
    if (std::optional<EditStep> step = ParseStep(part)) steps.push_back(*step);
  }
  return steps;
}

std::vector<EditStep> RandomEditSteps(std::uint64_t seed, int count) {
  // The same seed and count give the same steps again. The numbers are reduced by a plain
  // remainder, because the results of the standard library's distributions differ between
  // implementations while those of this engine do not.
  std::mt19937_64 random(seed);
  const Pick pick = [&random](int n) {
    return n <= 1 ? 0 : static_cast<int>(random() % static_cast<std::uint64_t>(n));
  };
  std::vector<EditStep> steps;
  for (int i = 0; i < count; ++i) steps.push_back(DrawStep(pick));
  return steps;
}

std::vector<EditStep> EditStepsFromBytes(const std::uint8_t* data, std::size_t size, int maxSteps) {
  // Each draw uses up one byte, even one with a single possible result. A first byte of 50, or of
  // 150, gives roll 50 and thus a complete delete step; a first byte of 48 starts a paste that
  // needs more bytes.
  std::size_t at = 0;
  bool exhausted = false;
  const Pick pick = [&](int n) {
    if (at >= size) {
      exhausted = true;
      return 0;
    }
    const int value = data[at++];
    return n <= 1 ? 0 : value % n;
  };
  std::vector<EditStep> steps;
  while (static_cast<int>(steps.size()) < maxSteps && at < size) {
    EditStep step = DrawStep(pick);
    // A step whose draws ran past the data was filled up with zeros, so it is dropped and the list
    // ends with the last complete step.
    if (exhausted) break;
    steps.push_back(step);
  }
  return steps;
}

// ---------------------------------------------------------------- running

struct EditSequence::Impl {
  explicit Impl(ProgramDriver& driver) : program(driver) {
    // Deep enough an undo stack that undoing a whole sequence reaches its
    // start.
    kv::Profile::windows().writeString(QStringLiteral("UNDO_INFO"), QStringLiteral("MAX_COUNT"),
                                       QStringLiteral("100"));
  }

  // Held by reference, so the driver must outlive the sequence.
  ProgramDriver& program;
  // Holds the saved projects; the folder and its files go when this object is destroyed.
  QTemporaryDir dir;
  // Counts over all runs of this object, so a save does not meet a file left by an earlier one.
  int saves = 0;
  // Points to a local object of Run and is null outside a run, hence the tests before its use.
  ScopedMessageBoxes* boxes = nullptr;
  Snapshot baseline;
  // False once the undo stack may have dropped its oldest entries, since undoing then need not
  // reach the baseline.
  bool baselineValid = false;
  // Set by a step that found something wrong, returned by the next Check and cleared at the start
  // of Run.
  QString fault;

  // ---- the program ----
  CVRKDocEntity* Project() const { return ActiveProject(program.Frame()); }
  // The program's parts are looked up anew on each use, because a save step closes the project and
  // opens another; a pointer kept across steps would belong to the closed one.
  CVRKLadderEntityContainer* Container() const {
    CVRKDocEntity* p = Project();
    return p != nullptr ? p->GetProgramContainer() : nullptr;
  }
  CVRKLadderCmtManager* Grid() const {
    CVRKLadderEntityContainer* c = Container();
    return c != nullptr ? c->GetLadderCmtManager() : nullptr;
  }
  CVRKUndoManager* Undo() const {
    CVRKLadderEntityContainer* c = Container();
    return c != nullptr ? c->GetUndoManager() : nullptr;
  }
  Snapshot Take() const { return {InstructionListOf(Project(), true), LadderLines(Project())}; }

  int LineOf(int a) const {
    const CVRKLadderCmtManager* grid = Grid();
    if (grid == nullptr) return a;
    if (a >= EditStep::kFromEnd / 2) return std::max(grid->GetEndLadderLineNo() + a - EditStep::kFromEnd, 0);
    if (a >= 0) return a;
    return grid->GetSize() + a;
  }

  // ---- the ladder window ----
  // The first view row of a grid line; -1 when none shows it.
  int ViewRowOf(int line) const {
    CVRKLadderEditor* editor = program.LadderEditor();
    if (editor == nullptr) return -1;
    editor->EnsureViewRows();
    const CVRKLadderCmtViewManager& views = *editor->GetLadderCmtViewManager();
    int lo = 0;
    int hi = views.GetLineSize() - 1;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      const CVRKCurrentWorkArea* row = views.GetAt(mid);
      if (row == nullptr || row->m_nLineNo >= line) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    const CVRKCurrentWorkArea* row = views.GetAt(lo);
    // The search ends on a neighbouring row when no row shows the line, so the line is compared
    // once more.
    return row != nullptr && row->m_nLineNo == line ? lo : -1;
  }

  // Scrolls the line into view as the scroll bar's thumb does.
  bool Reveal(int line) {
    CVRKLadderEditor* editor = program.LadderEditor();
    const int row = ViewRowOf(line);
    if (editor == nullptr || row < 0) return false;
    const LadderViewGeometry& g = editor->Geometry();
    const int visible = std::max(g.VLadderCount() - 2, 1);
    // The view moves only when the row is outside it, and then leaves up to two rows above the
    // target. Row 40 puts the bar at 38, and row 1 puts it at 0.
    if (row < g.vScroll || row >= g.vScroll + visible) {
      QScrollBar* bar = editor->verticalScrollBar();
      bar->setSliderPosition(std::max(row - 2, 0));
      bar->triggerAction(QAbstractSlider::SliderMove);
      // Lets the scroll take effect before a caller asks where a cell stands.
      QApplication::processEvents();
    }
    return true;
  }

  // The centre of a view column of the line's first view row, inside the
  // viewport; (-1, -1) when it is not there.
  QPoint At(int line, int viewColumn) const {
    CVRKLadderEditor* editor = program.LadderEditor();
    const QPoint first = program.LadderCellCentre(line, 0);
    if (editor == nullptr || first.x() < 0) return {-1, -1};
    // Columns are evenly spaced at the zoomed width, so column 3 lies three widths to the right of
    // column 0's centre.
    const QPoint p = first + QPoint(viewColumn * editor->Geometry().LadderZoomWidth(), 0);
    return editor->viewport()->rect().contains(p) ? p : QPoint(-1, -1);
  }

  bool Click(int line, int viewColumn, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Without a visible cell nothing is clicked and false is returned. Callers then give up the
    // step without recording a fault, as a user cannot click there either.
    const QPoint p = At(line, viewColumn);
    if (p.x() < 0) return false;
    QTest::mouseClick(program.LadderEditor()->viewport(), Qt::LeftButton, modifiers, p);
    return true;
  }

  bool LadderFocus() { return ClickBackIntoLadder(program); }
  bool ListFocus() { return ClickBackIntoList(program); }

  // A key bound to a command whose state the frame's timer keeps.
  void Command(QKeyCombination key) {
    // Refreshes the command states first, so the key meets the state that fits the present focus
    // and selection instead of the one from the last timer tick.
    program.UpdateCommandStates();
    program.Key(key);
  }

  // The popup's edit, once it has the keys.
  static QPlainTextEdit* Popup() {
    // Waiting may time out; the cast afterwards decides, so the caller gets null when no popup
    // took the focus.
    WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }, 300);
    return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
  }

  // b of the comment steps: 1 closes with Escape, 2 clears the text first.
  void FinishPopup(const QString& text, int b) {
    const bool escape = b == 1;
    QPlainTextEdit* edit = Popup();
    // No popup is not a fault: the click may have landed where no comment can be written.
    if (edit == nullptr) return;
    if (b == 2) {
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(edit, Qt::Key_Delete);
    }
    TypeText(edit, text);
    program.Key(escape ? QKeyCombination(Qt::Key_Escape) : QKeyCombination(Qt::Key_Return));
    // A text the popup refuses stays in it: the user gives up with Escape.
    if (WaitFor([&] { return !edit->isVisible(); }, 300)) return;
    program.Key(Qt::Key_Escape);
    // Only a popup that stays open even after Escape ends the run with a fault.
    if (!WaitFor([&] { return !edit->isVisible(); }, 300)) fault = QStringLiteral("the comment popup does not close");
  }

  // A cell dialog's field answered, or the dialog cancelled when it has no
  // such field.
  static DialogDriver::Answer Fill(const QString& field, const QString& text) {
    // The answer runs later, when the dialog opens, so the field and the text are captured by
    // value.
    return [field, text](QDialog& dialog) {
      if (DialogDriver::TypeInto(dialog, field, text)) {
        DialogDriver::PressOk(dialog);
      } else {
        DialogDriver::PressCancel(dialog);
      }
    };
  }

  // The tool bar's tool placing the cell of the quick key.
  static const LadderTool* ToolOf(int key) {
    int count = 0;
    const LadderTool* tools = LadderTools(count);
    // Tools are matched by their key code, which must equal the combined code in EditCellKeys.
    // Null makes the tool step do nothing.
    for (int i = 0; i < count; ++i) {
      if (tools[i].key == key) return &tools[i];
    }
    return nullptr;
  }

  // The replace dialog (Ctrl+H) from the top of the program: the kind, what
  // is found and its replacement typed, Find Next, then Replace or Change
  // All; closed.
  void Replace(const EditStep& s) {
    const QStringList texts = s.text.split(QLatin1Char(','));
    // The kind is checked before it indexes kKindIds, and exactly two texts are needed. Clicking
    // the first cell makes the search start from the top.
    if (s.a < 0 || s.a >= 4 || texts.size() != 2 || !LadderFocus() || !Reveal(0) || !Click(0, 0)) return;
    Command(Qt::CTRL | Qt::Key_H);
    CVRKReplaceDialog* dialog = nullptr;
    WaitFor([&] {
      // The dialog is looked for among the editor's children and driven directly, not by a queued
      // answer. Hidden ones are passed over, since a dialog from an earlier step may still exist.
      for (CVRKReplaceDialog* d : program.LadderEditor()->findChildren<CVRKReplaceDialog*>()) {
        if (d->isVisible()) dialog = d;
      }
      return dialog != nullptr;
    }, 500);
    if (dialog == nullptr) return;
    // The dialog's controls are found by object names that are their numeric ids.
    const auto button = [dialog](int id) { return dialog->findChild<QAbstractButton*>(QString::number(id)); };
    const auto edit = [dialog](int id) { return dialog->findChild<QLineEdit*>(QString::number(id)); };
    if (QAbstractButton* kind = button(CVRKReplaceDialog::kKindIds[s.a])) kind->click();
    const int fields[] = {kv::find::kReplaceFindEdit, kv::find::kReplaceWithEdit};
    for (int i = 0; i < 2; ++i) {
      if (QLineEdit* field = edit(fields[i])) {
        field->clear();
        QTest::keyClicks(field, texts[i]);
      }
    }
    // The order matters: something must be found before it can be replaced, and Close comes last.
    // A button that is disabled or hidden is passed over.
    for (const int id : {CVRKReplaceDialog::kIdFindNext,
                         s.b == 1 ? CVRKReplaceDialog::kIdChangeAll : CVRKReplaceDialog::kIdReplace,
                         CVRKReplaceDialog::kIdClose}) {
      QAbstractButton* b = button(id);
      if (b != nullptr && b->isEnabled() && b->isVisible()) QTest::mouseClick(b, Qt::LeftButton);
      QApplication::processEvents();
    }
    // Keeps a dialog that did not close from being taken for the next step's own.
    if (dialog->isVisible()) dialog->hide();
  }

  // ---- the list window ----
  void ListRow(int row) {
    // Reaches a row by keys alone: Home, then Down as often as the row number says, but no more
    // often than the list has items. For row 9 in a list of 4 that is four presses.
    program.Key(Qt::Key_Home);
    const int rows = program.ListEditor() != nullptr ? program.ListEditor()->GetItemCount() : 0;
    for (int i = 0; i < std::min(row, rows); ++i) program.Key(Qt::Key_Down);
  }

  void ListRows(int first, int more) {
    // The first row is reached before Shift is held, since Shift would turn the walk there into a
    // selection. The modifier is released when the scoped object goes, before the caller's next
    // key. With more at 0 just the one row is taken.
    ListRow(first);
    ScopedInputState shift;
    shift.setModifiers(Qt::ShiftModifier);
    for (int i = 0; i < more; ++i) program.Key(Qt::SHIFT | Qt::Key_Down);
  }

  // Enter, the text, Enter; a text the list refuses is given up with Escape.
  void ListEnter(const QString& text) {
    program.Key(Qt::Key_Return);
    // When no entry field opens, the text is not typed and no fault is recorded.
    if (!WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 500)) return;
    QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The typed text replaces what the field already holds instead of being added to it.
    edit->selectAll();
    program.Type(text);
    program.Key(Qt::Key_Return);
    if (WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }, 500)) return;
    program.Key(Qt::Key_Escape);
    // An entry still open after Escape is a fault, because the keys of the next text would go into
    // it.
    if (!WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) == nullptr; }, 500))
      fault = QStringLiteral("the list's entry does not close");
  }

  // ---- steps ----
  void Apply(const EditStep& s) {
    // Performs one step. When its target cannot be focused, shown or clicked, the step quietly
    // does nothing and the run goes on, so steps can be drawn or left out without regard to the
    // state they meet. Only a window that does not behave sets the fault. The driver lives as long
    // as the step, so an unused answer does not reach a later one.
    DialogDriver dialogs(400);
    switch (s.op) {
      case Op::kCell: {
        const auto& keys = EditCellKeys();
        if (s.c < 0 || s.c >= static_cast<int>(keys.size())) return;
        const EditCellKey& key = keys[static_cast<std::size_t>(s.c)];
        const int line = LineOf(s.a);
        // The focus comes first, then scrolling, then the click that places the cursor; a click
        // before scrolling could miss a line outside the view.
        if (!LadderFocus() || !Reveal(line) || !Click(line, s.b)) return;
        // Queued before the key is sent, so that the answer is waiting when the dialog opens.
        if (key.field != nullptr) dialogs.Queue(Fill(QLatin1String(key.field), s.text));
        // The keys that place a cell are commands too: the frame's timer
        // enables them once the ladder has the focus, as it has before a
        // user's key comes.
        Command(QKeyCombination::fromCombined(key.key));
        break;
      }
      case Op::kTool: {
        const auto& keys = EditCellKeys();
        if (s.c < 0 || s.c >= static_cast<int>(keys.size())) return;
        const EditCellKey& key = keys[static_cast<std::size_t>(s.c)];
        const LadderTool* tool = ToolOf(key.key);
        const int line = LineOf(s.a);
        // The target is checked before the tool is taken up, so an unreachable cell does not leave
        // a tool chosen for the following steps.
        if (tool == nullptr || !LadderFocus() || !Reveal(line) || At(line, s.b).x() < 0) return;
        if (!Trigger(program, tool->toolCommand)) return;
        if (key.field != nullptr) dialogs.Queue(Fill(QLatin1String(key.field), s.text));
        Click(line, s.b);
        QApplication::processEvents();
        // Back to the arrow, as the user takes it before the next gesture.
        Trigger(program, ladder_cmd::kArrow);
        break;
      }
      case Op::kReplace: Replace(s); break;
      case Op::kRungComment: {
        const int line = LineOf(s.a);
        if (!LadderFocus() || !Reveal(line) || !Click(line, 0)) return;
        program.Key(Qt::CTRL | Qt::Key_E);
        FinishPopup(s.text, s.b);
        break;
      }
      case Op::kLineComment: {
        const int line = LineOf(s.a);
        if (!LadderFocus() || !Reveal(line)) return;
        // Columns count from 0, so the number of work area cells is the index of the first column
        // after them, where the line comment stands.
        const QPoint p = At(line, program.LadderEditor()->GetWorkAreaHCellCnt());
        if (p.x() < 0) return;
        QTest::mouseDClick(program.LadderEditor()->viewport(), Qt::LeftButton, {}, p);
        FinishPopup(s.text, s.b);
        break;
      }
      case Op::kSelect: {
        const int from = LineOf(s.a);
        const int to = LineOf(s.c);
        if (!LadderFocus() || !Reveal(from) || !Click(from, s.b)) return;
        // Only the start is scrolled into view. If the end lies outside the viewport the second
        // click is not made, and the selection stays at the first cell.
        Click(to, s.d, Qt::ShiftModifier);
        break;
      }
      case Op::kSelectAll:
        if (LadderFocus()) Command(Qt::CTRL | Qt::Key_A);
        break;
      case Op::kCopy:
        if (LadderFocus()) Command(Qt::CTRL | Qt::Key_C);
        break;
      case Op::kCut:
        if (LadderFocus()) Command(Qt::CTRL | Qt::Key_X);
        break;
      case Op::kPaste: {
        const int line = LineOf(s.a);
        if (!LadderFocus() || !Reveal(line) || !Click(line, s.b)) return;
        Command(Qt::CTRL | Qt::Key_V);
        break;
      }
      case Op::kDelete:
        if (LadderFocus()) program.Key(Qt::Key_Delete);
        break;
      case Op::kInsertLine:
      case Op::kDeleteLine: {
        if (!LadderFocus()) return;
        if (s.a != EditStep::kKeepCursor) {
          const int line = LineOf(s.a);
          if (!Reveal(line) || !Click(line, 0)) return;
        }
        Command(s.op == Op::kInsertLine ? Qt::CTRL | Qt::Key_L : Qt::CTRL | Qt::Key_D);
        break;
      }
      case Op::kDrag: {
        const int from = LineOf(s.a);
        const int to = LineOf(s.c);
        // Both ends must be visible together once the start has been scrolled into view, since the
        // view is not scrolled by this step between press and release.
        if (!LadderFocus() || !Reveal(from) || At(from, s.b).x() < 0 || At(to, s.d).x() < 0) return;
        CVRKLadderEditor* editor = program.LadderEditor();
        const QPoint a = At(from, s.b);
        const QPoint b = At(to, s.d);
        QWidget* viewport = editor->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, a);
        for (int i = 1; i <= 4; ++i) {
          // Four equal moves, the last at the target: from (10, 10) to (50, 30) they go through
          // (20, 15), (30, 20), (40, 25) and (50, 30).
          const QPoint p = a + (b - a) * i / 4;
          // A move names no button as changed but carries the left one as held, which is what
          // marks it as part of a drag.
          QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
          QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, b);
        break;
      }
      case Op::kInsertMode: Trigger(program, resource::ID_INSERT_MODE); break;
      case Op::kListType:
      case Op::kListRung: {
        if (!ListFocus()) return;
        int row = s.a;
        for (const QString& text : s.text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
          // The row is walked to again for each text, because entering one can move the list's
          // cursor. With a at 3 and two texts, list-type enters both at row 3, while list-rung
          // uses rows 3 and 4.
          ListRow(row);
          ListEnter(text);
          // Further texts would go into an entry that did not close.
          if (!fault.isEmpty()) return;
          if (s.op == Op::kListRung) ++row;
        }
        break;
      }
      case Op::kListDelete:
        if (!ListFocus()) return;
        ListRows(s.a, s.b);
        program.Key(Qt::Key_Delete);
        break;
      case Op::kListCopy:
        if (!ListFocus()) return;
        ListRows(s.a, s.b);
        program.Key(s.c == 1 ? Qt::CTRL | Qt::Key_X : Qt::CTRL | Qt::Key_C);
        break;
      case Op::kListPaste:
        if (!ListFocus()) return;
        ListRow(s.a);
        program.Key(Qt::CTRL | Qt::Key_V);
        break;
      case Op::kListNop:
        if (!ListFocus()) return;
        ListRow(s.a);
        program.Key(Qt::CTRL | Qt::Key_L);
        break;
      case Op::kListRungComment:
        if (!ListFocus()) return;
        ListRow(s.a);
        program.Key(Qt::CTRL | Qt::Key_E);
        // Here the comment is typed into a line edit, not the ladder's popup. If Enter does not
        // give the focus back to the list, Escape leaves the entry.
        if (WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 500)) {
          program.Type(s.text);
          program.Key(Qt::Key_Return);
          if (!WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }, 500))
            program.Key(Qt::Key_Escape);
        }
        break;
      case Op::kUndo:
        // The same undo can be given from either window, so both routes are exercised.
        if (!(s.b == 1 ? ListFocus() : LadderFocus())) return;
        // Kept between 1 and 5 for steps written by hand: "undo 0 0" still undoes once.
        for (int i = 0; i < std::clamp(s.a, 1, 5); ++i) Command(Qt::CTRL | Qt::Key_Z);
        break;
      case Op::kUndoAll: UndoAll(); break;
      case Op::kSave: SaveCloseOpen(); break;
    }
    QApplication::processEvents();
    // A popup or an entry a key opened on its own (a quick key on a rung
    // comment opens its comment) is left as the user leaves it: Escape.
    for (int i = 0; i < 2; ++i) {
      QWidget* focus = QApplication::focusWidget();
      // Ends as soon as the focus is on something other than a text field. Without this, the next
      // step's keys could be typed into the field.
      if (qobject_cast<QPlainTextEdit*>(focus) == nullptr && qobject_cast<QLineEdit*>(focus) == nullptr) break;
      program.Key(Qt::Key_Escape);
      QApplication::processEvents();
    }
  }

  void UndoAll() {
    if (!LadderFocus() || Undo() == nullptr) return;
    // The bound of 150 lies above the 100 entries set in the constructor, so it is reached only
    // when undoing does not shorten the stack, and it keeps such a case from looping for ever.
    for (int i = 0; i < 150 && Undo() != nullptr && Undo()->IsUndoEmpty() == 0; ++i) Command(Qt::CTRL | Qt::Key_Z);
    if (Undo() == nullptr || Undo()->IsUndoEmpty() == 0) {
      fault = QStringLiteral("the undo stack does not empty");
      return;
    }
    // Without a usable baseline only the emptying of the stack is tested.
    if (!baselineValid) return;
    const Snapshot now = Take();
    if (now != baseline) {
      fault = QStringLiteral("undoing every step does not give the start back:\n  list   %1\n  was    %2\n  ladder %3\n  was    %4")
                  .arg(Joined(now.list), Joined(baseline.list), Joined(now.ladder), Joined(baseline.ladder));
    }
  }

  void SaveCloseOpen() {
    const QString path = dir.filePath(QStringLiteral("sequence%1.kvp").arg(++saves));
    // Taken before saving, so that a change made by the save itself shows up in the comparison at
    // the end as well.
    const Snapshot before = Take();
    {
      DialogDriver dialogs(5000);
      dialogs.Queue(ChooseFile(path));
      // The checks run from left to right: focus on the main window, the command, then the wait
      // for the file dialog's answer, each only if the one before succeeded.
      if (!ClickOnMainWindow(program) || !Trigger(program, CVRKProjectCommands::kSaveProjectAs) ||
          !dialogs.WaitUntilAnswered()) {
        fault = QStringLiteral("Save As did not run");
        return;
      }
    }
    // The file may exist before the save is finished, so the project's modified mark must be clear
    // as well before it is closed.
    if (!WaitFor([&] { return QFile::exists(path) && Project() != nullptr && Project()->IsModified() == 0; })) {
      fault = QStringLiteral("the save did not complete (the file %1, the project %2)")
                  .arg(QFile::exists(path) ? QStringLiteral("written") : QStringLiteral("missing"),
                       Project() == nullptr          ? QStringLiteral("gone")
                       : Project()->IsModified() != 0 ? QStringLiteral("still modified (its program %1)").arg(Container() != nullptr ? Container()->IsModified() : -1)
                                                       : QStringLiteral("saved"));
      if (boxes != nullptr && !(*boxes).shown().empty()) fault += QStringLiteral("; last box: ") + (*boxes).shown().back().text;
      return;
    }
    // Closing must really empty the project list; otherwise the later comparison could look at the
    // old project and not at what was read from the file.
    if (!Trigger(program, CVRKProjectCommands::kCloseProject) ||
        !WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; })) {
      fault = QStringLiteral("the project did not close");
      return;
    }
    // Boxes shown earlier in the run do not count, only those that opening adds.
    const std::size_t shown = boxes != nullptr ? (*boxes).shown().size() : 0;
    if (!OpenByKey(program, path)) {
      fault = QStringLiteral("the saved project did not open");
      return;
    }
    // Runs the window's activation work at once instead of waiting for its timer, as Run does
    // after creating a project.
    program.ProgramWindow()->OnTimer(CChildFrame::kActivateTimer);
    if (boxes != nullptr && (*boxes).shown().size() != shown) {
      fault = QStringLiteral("opening the saved project says: ") + (*boxes).shown().back().text;
      return;
    }
    if (Project()->IsModified() != 0) {
      fault = QStringLiteral("the project opened modified");
      return;
    }
    if (Project()->ProgramPartsDisagreed() != 0) {
      fault = QStringLiteral("the saved project opened damaged");
      return;
    }
    const Snapshot after = Take();
    if (after != before) {
      fault = QStringLiteral("the project opened differs:\n  list   %1\n  was    %2\n  ladder %3\n  was    %4")
                  .arg(Joined(after.list), Joined(before.list), Joined(after.ladder), Joined(before.ladder));
      return;
    }
    // The opened project is a new one, so from here on undoing is measured against its state on
    // opening, not against the start of the run.
    baseline = after;
    baselineValid = true;
  }

  QString Check() {
    // A fault noted by the step comes first, as the state after it may be meaningless. Then follow
    // the grid, END's place and the program's own consistency; an empty text means all held.
    if (!fault.isEmpty()) return fault;
    CVRKLadderCmtManager* grid = Grid();
    if (grid == nullptr) return QStringLiteral("no program");
    const int end = grid->GetEndLadderLineNo();
    // Lines count from 0, so END must stand below the maximum: in a grid of 500 lines, 499 is the
    // last place for it.
    if (end >= grid->GetMaxLineCount()) {
      return QStringLiteral("END stands at line %1, past the grid's %2 lines").arg(end).arg(grid->GetMaxLineCount());
    }
    if (QString problem = ProgramFault(Project()); !problem.isEmpty()) {
      QStringList ladder;
      const QStringList lines = LadderLines(Project());
      for (int l = 0; l < lines.size(); ++l) ladder << QStringLiteral("%1: %2").arg(l).arg(lines[l]);
      return problem + QStringLiteral("\n  rungs: ") + ProgramRungs(Project()).join(QLatin1String(" | ")) +
             QStringLiteral("\n  ladder: ") + ladder.join(QLatin1String(" | "));
    }
    CVRKUndoManager* undo = Undo();
    // At its limit the stack may already have lost its oldest entry, so the baseline is given up
    // even if nothing was dropped yet. It becomes valid again with the next reopened project or
    // the next run.
    if (undo != nullptr && undo->GetCount() >= undo->GetUndoCount()) baselineValid = false;
    return {};
  }

  void Close() {
    for (int i = 0; i < 5 && program.Frame().GetDocManager().GetCount() > 0; ++i) {
      // The edits are thrown away: the modified mark is cleared before closing. Five attempts
      // bound the loop, and a close that cannot be triggered ends it at once.
      if (CVRKDocEntity* p = Project()) p->SetModified(0);
      ClickOnMainWindow(program);
      if (!Trigger(program, CVRKProjectCommands::kCloseProject)) break;
      WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }, 2000);
    }
  }
};

EditSequence::EditSequence(ProgramDriver& program) : impl_(std::make_unique<Impl>(program)) {}

// Defined here, where Impl is complete, because the owning pointer needs the whole type to delete
// it.
EditSequence::~EditSequence() = default;

QString EditSequence::Run(const std::vector<EditStep>& steps) {
  // Returns an empty text when all steps pass, otherwise the failing step's number, its text and
  // the fault. The same object can run many times, as Shrink does, so whatever outlives a run is
  // reset first.
  Impl& s = *impl_;
  ScopedMessageBoxes boxes;
  s.boxes = &boxes;
  s.fault.clear();
  s.Close();
  // Every run starts alike: nothing on either clipboard.
  QApplication::clipboard()->clear();
  if (CObArray* list = s.program.Frame().GetNmemonicClipboard()) {
    // The list holds plain pointers, so the entries are deleted before the list is emptied, and
    // the recorded source is cleared with them.
    for (int i = 0; i < list->GetSize(); ++i) delete list->GetAt(i);
    list->RemoveAll();
    SetNmemonicClipboardSource(list, nullptr);
  }
  QString result;
  if (!s.program.NewProject()) {
    result = QStringLiteral("no new project");
  } else {
    s.program.ProgramWindow()->OnTimer(CChildFrame::kActivateTimer);
    // Insert mode belongs to the frame and outlives a project, and a step can toggle it. It is set
    // before the steps so that a run does not depend on the one before.
    if (s.program.Frame().GetInsertMode() != 1) s.program.Frame().ToggleInsertMode();
    // Taken after the window is set up and before the first step, since this is the state undoing
    // must give back.
    s.baseline = s.Take();
    s.baselineValid = true;
    // Stops at the first fault, as later steps would work on a program already known to be wrong.
    for (std::size_t i = 0; i < steps.size() && result.isEmpty(); ++i) {
      if (echo_) std::fprintf(stderr, "edit step %zu: %s", i + 1, qUtf8Printable(StepText(steps[i])));
      QElapsedTimer clock;
      clock.start();
      s.Apply(steps[i]);
      const qint64 applied = clock.elapsed();
      const QString fault = s.Check();
      if (echo_) {
        std::fprintf(stderr, " (%lld ms, checked in %lld ms)\n  %s\n", static_cast<long long>(applied),
                     static_cast<long long>(clock.elapsed() - applied),
                     qUtf8Printable(ProgramRungs(s.Project()).join(QLatin1String(" | "))));
        const QStringList lines = LadderLines(s.Project());
        QStringList ladder;
        for (int l = 0; l < lines.size(); ++l) ladder << QStringLiteral("%1: %2").arg(l).arg(lines[l]);
        std::fprintf(stderr, "  ladder: %s\n", qUtf8Printable(ladder.join(QLatin1String(" | "))));
        // KV_EDIT_SHOTS=<folder>: the window after each echoed step, as step-<n>.png.
        if (const QString shots = qEnvironmentVariable("KV_EDIT_SHOTS"); !shots.isEmpty())
          s.program.SaveScreenshot(QStringLiteral("%1/step-%2.png").arg(shots).arg(i + 1));
      }
      if (!fault.isEmpty()) result = QStringLiteral("step %1 (%2): %3").arg(i + 1).arg(StepText(steps[i]), fault);
    }
  }
  // Read before closing, which takes the project away.
  lastRungs_ = ProgramRungs(s.Project());
  s.Close();
  s.boxes = nullptr;
  return result;
}

std::vector<EditStep> EditSequence::Shrink(std::vector<EditStep> steps) {
  // A sequence that passes is returned unchanged. Otherwise any failure counts while steps are
  // removed, so the shorter sequence may fail with a different message from the first one.
  if (Run(steps).isEmpty()) return steps;
  // Runs of steps left out while the run still fails: halves first, then
  // quarters, down to single steps.
  for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);; chunk /= 2) {
    // With 8 steps the blocks are 4, 2 and 1 long. After a successful removal the position stays,
    // because the following steps have moved into it; otherwise the block is kept and passed over.
    for (std::size_t at = 0; at < steps.size();) {
      std::vector<EditStep> fewer = steps;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                  fewer.begin() + static_cast<std::ptrdiff_t>(std::min(at + chunk, fewer.size())));
      // An empty sequence is not tried, so at least one step stays. Each trial is a complete run
      // from a new project.
      if (!fewer.empty() && !Run(fewer).isEmpty()) {
        steps = std::move(fewer);
      } else {
        at += chunk;
      }
    }
    // Leaves before halving 1 to 0, a block length that would never advance.
    if (chunk <= 1) break;
  }
  // Rows typed at once, one by one.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].op != Op::kListType && steps[i].op != Op::kListRung) continue;
    QStringList rows = steps[i].text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Goes from the last row to the first, so a removal does not shift the rows still to be tried.
    // One row is kept, as a step without rows would type nothing.
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0 && rows.size() > 1; --r) {
      QStringList fewer = rows;
      fewer.removeAt(r);
      std::vector<EditStep> candidate = steps;
      candidate[i].text = fewer.join(QLatin1Char(','));
      if (!Run(candidate).isEmpty()) {
        steps = std::move(candidate);
        rows = std::move(fewer);
      }
    }
  }
  // The steps returned have failed in their last accepted run. The kept rungs come from the last
  // trial, which may have been a candidate that passed, so run the result again before reading
  // them.
  return steps;
}

}  // namespace kv::testing
