#pragma once
// A sequence of edits of one program, made through the program window as an
// engineer makes them, with the program's invariants checked after every
// step (program_invariants.h): cells and boxes by their keys or by their
// tools and a click, rung and line comments in their popups, Replace and
// Change All of devices, comments and constants, selections of cells, lines
// and everything, cut, copy and paste anywhere (empty lines, rungs, the END
// line, the grid's last lines), Insert and Delete Line, moves by dragging,
// the insert mode, rows typed into, deleted from, copied and pasted in the
// instruction list, undo (a few steps, or back to where the undo stack
// began), and save, close and open. A save and open must give the same
// program without a message and unmodified; undoing every step must give
// the program the undo stack began with.
//
//   kv::testing::EditSequence sequence(program);     // a ProgramDriver
//   const auto steps = kv::testing::RandomEditSteps(seed, 30, {});
//   const QString fault = sequence.Run(steps);       // empty: all held
//   if (!fault.isEmpty()) steps = sequence.Shrink(steps);
//
// A step reads and writes as text ("cell e 3 F3 X1", "paste -1 0",
// "undo 2 1", "save"; a line "e", "e-1", "e+2" counts from the END line,
// one below 0 from the grid's last line),
// so that a failing sequence prints as a list that replays it
// (KV_EDIT_STEPS in the edit-sequence test). GUI thread only.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kv::testing {

class ProgramDriver;

struct EditStep {
  enum class Op : int {
    kCell,            // a: line, b: view column, c: the cell's key (EditCellKeys), text: its dialog's text
    kTool,            // as kCell, the cell's tool armed from the tool bar and the cell clicked; then the arrow
    kRungComment,     // a: line; b: 1 closes the popup with Escape, 2 clears its text first; text
    kLineComment,     // a: line; b: as for kRungComment; text
    kReplace,         // a: the kind (bit device, word device, comment, constant); b: 1 Change All, else
                      // Replace at the first hit from the top; text: what is found and its replacement, ','
    kSelect,          // a, b: the anchor's line and view column; c, d: the end's (Shift+click)
    kSelectAll,       // Ctrl+A in the ladder
    kCopy,            // Ctrl+C in the ladder
    kCut,             // Ctrl+X in the ladder
    kPaste,           // a, b: the cell clicked first; Ctrl+V
    kDelete,          // the Delete key on what is selected
    kInsertLine,      // a: the line clicked first (kKeepCursor: the selection stays); Ctrl+L
    kDeleteLine,      // a: as for kInsertLine; Ctrl+D
    kDrag,            // a, b to c, d: a drag with the left button
    kInsertMode,      // the Insert Mode command
    kListType,        // a: the list row; text: rows typed there one by one (each in front of the last), ','
    kListRung,        // a: the list row; text: the rows of a rung typed in their order from there, ','

    kListDelete,      // a: the first row, b: rows more; Delete
    kListCopy,        // a: the first row, b: rows more; c: 1 cuts
    kListPaste,       // a: the row; Ctrl+V
    kListNop,         // a: the row; Ctrl+L (NOP rows)
    kListRungComment, // a: the row; Ctrl+E; text
    kUndo,            // a: presses of Ctrl+Z; b: 1 in the list
    kUndoAll,         // Ctrl+Z until nothing is left to undo
    kSave,            // Save As, Close Project, Open
  };
  Op op = Op::kUndo;
  int a = 0;
  int b = 0;
  int c = 0;
  int d = 0;
  QString text;

  static constexpr int kKeepCursor = -9999;
  // A line counted from the END line: kFromEnd + offset ("e", "e-1", "e+2").
  static constexpr int kFromEnd = 100000;
};

// The keys of kCell, by c.
struct EditCellKey {
  const char* name;  // as the step's text writes it
  int key;           // Qt key with modifiers (QKeyCombination::toCombined)
  const char* field; // the dialog's field, or null for a key without a dialog
};
const std::vector<EditCellKey>& EditCellKeys();

QString StepText(const EditStep& step);
std::optional<EditStep> ParseStep(const QString& text);
// Steps joined by "; ", and read back (steps that do not read are left out).
QString StepsText(const std::vector<EditStep>& steps);
std::vector<EditStep> ParseSteps(const QString& text);

// `count` steps drawn from the seed.
std::vector<EditStep> RandomEditSteps(std::uint64_t seed, int count);
// Steps read from bytes (a fuzzer's input): each byte choice as the random
// steps make it; the steps end where the bytes do (at most `maxSteps`).
std::vector<EditStep> EditStepsFromBytes(const std::uint8_t* data, std::size_t size, int maxSteps = 40);

class EditSequence {
 public:
  // Runs on the driver's main window; each run is a new project, closed at
  // the end. Message boxes are the test's (recorded, answered with their
  // default) while a run lasts.
  explicit EditSequence(ProgramDriver& program);
  ~EditSequence();
  EditSequence(const EditSequence&) = delete;
  EditSequence& operator=(const EditSequence&) = delete;

  // Empty when every invariant held after every step; else which step
  // broke which.
  QString Run(const std::vector<EditStep>& steps);
  // As few steps as still fail (steps left out while the run still fails,
  // then each remaining step made simpler); the steps themselves when they
  // do not fail.
  std::vector<EditStep> Shrink(std::vector<EditStep> steps);
  // The rungs the last run left, as ProgramRungs gives them, read before
  // its project was closed.
  const QStringList& LastRungs() const { return lastRungs_; }
  // Every step as it runs goes to stderr (a crash shows its steps).
  void SetEcho(bool echo) { echo_ = echo; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool echo_ = false;
  QStringList lastRungs_;
};

}  // namespace kv::testing
