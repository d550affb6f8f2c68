#pragma once
// A stand-in ladder cell for the layout's tests: it notes which clone made
// it and every field the layout sets (unset fields stay empty), and keeps its
// own copy of the operand as a real cell does.

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "foundation/app_command/LayoutCell.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"

namespace appcmd_test {

class RecordingCell : public kv::LayoutCell {
 public:
  explicit RecordingCell(int code, QString how = QStringLiteral("new"))
      : ladderCode(code), madeBy(std::move(how)) {}

  int GetLadderCode() const override { return ladderCode; }

  void SetInputFlag(int v) override { input = v; }
  void SetOutputFlag(int v) override { output = v; }
  void SetNotInputFlag(int v) override { notInput = v; }
  void SetNotOutputFlag(int v) override { notOutput = v; }
  void SetStartPosFlag(int v) override { startPos = v; }
  void SetDrawFormat(unsigned int v) override { drawFormat = v; }
  void SetDrawKind(int v) override { drawKind = v; }
  void SetLineCnt(int v) override { lineCount = v; }
  void SetColCnt(int v) override { colCount = v; }
  void SetLineOffsetNo(int v) override { lineOffset = v; }
  void SetColOffsetNo(int v) override { colOffset = v; }
  void SetFirstCellFlag(int v) override { firstCell = v; }
  void SetSymbolString(const QString& v) override { symbol = v; }
  void SetCmdString(const QString& v) override { cmdString = v; }
  void SetUsedDeviceEntity(CVRKUsedDeviceEntity* source) override {
    if (source == nullptr) return;
    operand = std::make_unique<CVRKUsedDeviceEntity>();
    operand->SetUsedDeviceEntity(source);
    operandSource = source;
  }
  void SetCommandID(int v) override { commandId = v; }
  void SetCommandName(const QString& v) override { commandName = v; }

  int ladderCode;
  QString madeBy;
  std::optional<int> input, output, notInput, notOutput, startPos, drawKind;
  std::optional<unsigned int> drawFormat;
  std::optional<int> lineCount, colCount, lineOffset, colOffset, firstCell;
  std::optional<QString> symbol, cmdString, commandName;
  std::optional<int> commandId;
  std::unique_ptr<CVRKUsedDeviceEntity> operand;  // the cell's own copy
  const CVRKUsedDeviceEntity* operandSource = nullptr;
  bool noClones = false;  // a model whose clones give null

 protected:
  std::unique_ptr<kv::LayoutCell> CloneForLayout(CloneKind kind) override {
    if (noClones) return nullptr;
    switch (kind) {
      case CloneKind::Same: return Made(ladderCode, "Clone");
      case CloneKind::AppCmdInput: return Made(129, "CloneAppCmdInput");
      case CloneKind::Reverse: return Made(97, "CloneReverse");
      case CloneKind::Label: return Made(130, "CloneLabel");
    }
    return nullptr;
  }

 private:
  static std::unique_ptr<kv::LayoutCell> Made(int code, const char* how) {
    return std::make_unique<RecordingCell>(code, QString::fromLatin1(how));
  }
};

// Takes the cells the layout appended to an array (the caller owns them).
inline std::vector<std::unique_ptr<RecordingCell>> TakeCells(CObArray& cells) {
  std::vector<std::unique_ptr<RecordingCell>> taken;
  for (CObject* cell : cells) taken.emplace_back(dynamic_cast<RecordingCell*>(cell));
  cells.RemoveAll();
  return taken;
}

}  // namespace appcmd_test
