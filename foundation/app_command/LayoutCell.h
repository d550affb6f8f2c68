#pragma once
// What the instruction-box layout needs of a ladder cell.
//
// The instruction catalogue builds the cells of a contact, a coil or an
// instruction box by cloning a model cell that the editor passes in and
// setting the clone's place in the box, its flags, texts and operand. The
// catalogue's library stands below the ladder model, so it cannot name the
// cell classes: it works through this base, which CDiagramEntity derives
// from. Every operation is one of CDiagramEntity's own (same name, same
// meaning), so a cell pointer converts to it implicitly.
//
// The clones hand back a new cell that the caller owns (the layout appends it
// to the caller's cell array). They are not virtual here: each calls
// CloneForLayout, which a cell class implements once by calling its own
// (virtual) clone of that name, so the kinds keep their clones returning
// their own class:
//
//   std::unique_ptr<kv::LayoutCell> CDiagramEntity::CloneForLayout(CloneKind kind) {
//     switch (kind) {
//       case CloneKind::Same: return Clone();
//       case CloneKind::AppCmdInput: return CloneAppCmdInput();
//       case CloneKind::Reverse: return CloneReverse();
//       case CloneKind::Label: return CloneLabel();
//     }
//     return nullptr;
//   }

#include <QString>

#include <memory>

#include "foundation/device_map/ObArray.h"

class CVRKUsedDeviceEntity;

namespace kv {

class LayoutCell : public CObject {
 public:
  LayoutCell() = default;
  LayoutCell(const LayoutCell&) = default;
  LayoutCell& operator=(const LayoutCell&) = default;
  ~LayoutCell() override = default;

  // ---- Clones (a new cell, owned by the caller; null when the cell has none) ----
  enum class CloneKind { Same, AppCmdInput, Reverse, Label };
  // A copy of this cell, of its own kind.
  std::unique_ptr<LayoutCell> Clone() { return CloneForLayout(CloneKind::Same); }
  // An input-side application cell (ladder code 129) with this cell's fields.
  std::unique_ptr<LayoutCell> CloneAppCmdInput() { return CloneForLayout(CloneKind::AppCmdInput); }
  // A reverse contact cell (ladder code 97) with this cell's fields.
  std::unique_ptr<LayoutCell> CloneReverse() { return CloneForLayout(CloneKind::Reverse); }
  // A label-box cell (ladder code 130) with this cell's fields.
  std::unique_ptr<LayoutCell> CloneLabel() { return CloneForLayout(CloneKind::Label); }

  // Kind number of the cell (80 open contact, 112 coil, 128 instruction box ...).
  virtual int GetLadderCode() const = 0;

  // ---- Shape within an instruction box ----
  virtual void SetInputFlag(int flag) = 0;
  virtual void SetOutputFlag(int flag) = 0;
  virtual void SetNotInputFlag(int flag) = 0;
  virtual void SetNotOutputFlag(int flag) = 0;
  virtual void SetStartPosFlag(int flag) = 0;
  virtual void SetDrawFormat(unsigned int format) = 0;
  virtual void SetDrawKind(int kind) = 0;
  virtual void SetLineCnt(int count) = 0;
  virtual void SetColCnt(int count) = 0;
  virtual void SetLineOffsetNo(int offset) = 0;
  virtual void SetColOffsetNo(int offset) = 0;
  virtual void SetFirstCellFlag(int flag) = 0;

  // ---- Texts, operand and instruction ----
  virtual void SetSymbolString(const QString& symbol) = 0;
  virtual void SetCmdString(const QString& text) = 0;
  // Copies the operand into the cell's own operand object; null changes
  // nothing.
  virtual void SetUsedDeviceEntity(CVRKUsedDeviceEntity* operand) = 0;
  virtual void SetCommandID(int id) = 0;
  virtual void SetCommandName(const QString& name) = 0;

 protected:
  // The cell's own clone of the kind asked for.
  virtual std::unique_ptr<LayoutCell> CloneForLayout(CloneKind kind) = 0;
};

}  // namespace kv
