#pragma once
// The instruction list as the tests compare it: one view a block, with its
// kind, lines, steps and texts. A test asks for the parts it compares; the
// parts it leaves out keep their defaults, so == compares only those asked.

#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"

namespace kv::testing {

// The parts of a block a view holds beyond its kind, lines and start step.
struct BlockViewParts {
  bool steps = true;          // the block's step count
  bool rungOK = false;        // the block's rung-OK flag
  bool lineComments = false;  // the instructions' line comments
  bool codes = false;         // the instructions' codes in place of their names
};

// What a block shows of itself.
struct BlockView {
  int kind = 0;
  int startLine = -1;
  int endLine = -1;
  int startStep = -1;
  int steps = 0;
  // A rung comment's text, else its instructions' names (or codes) joined
  // by ',', "null" for a missing instruction.
  QString text;
  // The instructions' line comments joined by ','.
  QString comments;
  int rungOK = 0;
  bool operator==(const BlockView&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const BlockView& b) {
  return os << "{kind " << b.kind << ", lines " << b.startLine << ".." << b.endLine << ", step " << b.startStep
            << "+" << b.steps << ", \"" << b.text.toStdString() << "\", comments \"" << b.comments.toStdString()
            << "\", ok " << b.rungOK << "}";
}

inline BlockView ViewOf(const CVRKBlockNmemonicData* block, BlockViewParts parts = {}) {
  BlockView v;
  v.kind = block->GetBlockKind();
  v.startLine = block->GetBlockStartLineNo();
  v.endLine = block->GetBlockEndLineNo();
  v.startStep = block->GetBlockStartStepNo();
  if (parts.steps) v.steps = block->GetBlockStepCount();
  if (parts.rungOK) v.rungOK = block->IsRungOK();
  if (block->IsRungCommentBlock() != 0) {
    v.text = block->GetRungComment();
    return v;
  }
  QStringList names;
  QStringList comments;
  for (int k = 0; k < block->GetDataCount(); ++k) {
    const CVRKRealNmemonicData* data = block->GetAtData(k);
    if (data == nullptr) {
      names.append(QStringLiteral("null"));
      comments.append(QString());
      continue;
    }
    names.append(parts.codes ? data->GetNmemonicCode() : data->GetNMemonicName());
    comments.append(data->GetLineComment());
  }
  v.text = names.join(QLatin1Char(','));
  if (parts.lineComments) v.comments = comments.join(QLatin1Char(','));
  return v;
}

inline std::vector<BlockView> ViewOf(CVRKLadderCmtNMManager& nm, BlockViewParts parts = {}) {
  std::vector<BlockView> out;
  for (int i = 0; i < nm.GetBlockCount(); ++i) out.push_back(ViewOf(nm.GetBlockNmemonicDataFromIndex(i), parts));
  return out;
}

}  // namespace kv::testing
