#pragma once
// A rung's list read back as from the controller: the list's download codes
// parsed by the instruction-list manager, which rebuilds the ladder, and the
// rebuilt rung judged against the list (rung_power_flow.h) and converted
// back, and what a whole list draws. Shared by the rebuilder's and the
// list editor's tests and the round-trip fuzz target.

#include <QString>
#include <QStringList>

#include <algorithm>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/rung_power_flow.h"

namespace kv::testing {

// What the converter makes of the rung holding `line`.
struct ConvertedRung {
  QStringList list;
  int verdict = -1;  // the rung-OK flag of every record; -1 when they differ or there are none
};

inline ConvertedRung ConvertRungAt(CVRKLadderCmtManager& grid, CVRKLadderCmtNMManager& nm, int line) {
  ConvertedRung out;
  QStringList texts;
  CObArray records;
  CVRKLadderNmemonicCvtTool tool(&grid, &nm);
  tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, line, 0, -1);
  for (int i = 0; i < records.GetSize(); ++i) {
    const auto* r = static_cast<CVRKRealNmemonicData*>(records.GetAt(i));
    out.list.append(r->GetNMemonicName());
    out.verdict = i == 0 || out.verdict == r->GetRungOK() ? r->GetRungOK() : -1;
    delete r;
  }
  return out;
}

// Empties the list and the first `lines` lines of the grid (their cells
// deleted), so that one grid serves many read-backs.
inline void ClearProgram(CVRKLadderCmtNMManager& nm, CVRKLadderCmtManager& grid, int lines) {
  nm.RemoveRungs(-1, -1);
  for (int l = 0; l < lines; ++l) {
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      delete grid.GetEntity(l, c);
      grid.SetEntity(nullptr, l, c);
    }
  }
}

// Hands the manager the list as the controller hands a program back (the
// instructions' download codes, one text) and lets it rebuild the ladder.
// Empty when that worked; else why not.
inline QString UploadList(CVRKLadderCmtNMManager& nm, CVRKAppCommand& catalogue, const QStringList& list) {
  QString program;
  for (const QString& line : list) {
    const QString code = catalogue.GetNmemonicCode(line);
    if (code.isEmpty()) return QStringLiteral("no code for '%1'").arg(line);
    program += code;
  }
  const QStringList texts{program};
  if (nm.ParsingUploadData(nullptr, 1, &texts, nullptr) != 1) return QStringLiteral("the upload was refused");
  return {};
}

// Empty when the first rung of the uploaded list was drawn as a ladder
// that computes the list, and the converter reads that ladder back as a
// good rung whose list computes the same; else the first fault. The
// list's contacts are of the given input devices.
inline QString ReadBackFault(CVRKLadderCmtNMManager& nm, CVRKLadderCmtManager& grid, const QStringList& list,
                             const QStringList& devices = RungInputDevices()) {
  const CVRKBlockNmemonicData* rung = nm.GetBlockNmemonicDataFromIndex(0);
  if (rung == nullptr) return QStringLiteral("no rung");
  if (rung->GetBlockError() != 0) return QStringLiteral("drawn as an error rung");
  const int first = rung->GetBlockStartLineNo();
  const int last = rung->GetBlockEndLineNo();
  const QString drawn = ListDifference(grid, first, last, list, devices);
  if (!drawn.isEmpty()) return QStringLiteral("the drawing: ") + drawn;
  const ConvertedRung back = ConvertRungAt(grid, nm, first);
  if (back.verdict != 1) {
    return QStringLiteral("converted back with rung-OK %1: %2").arg(back.verdict).arg(back.list.join(QLatin1Char(',')));
  }
  const QString same = ListsDiffer(list, back.list, devices);
  if (!same.isEmpty()) return QStringLiteral("converted back: ") + same;
  return {};
}

// What the whole list draws: the list's download texts read as a program
// read back from the controller, into a grid of its own with lines enough
// for them and at least `lines`; the cells go with the object.
class WholeListDrawing {
 public:
  WholeListDrawing(CVRKLadderCmtNMManager& list, CVRKAppCommand* catalogue, CVRKDeviceContainer* devices,
                   int lines = 0) {
    QStringList texts;
    list.GetDownloadData(0, 0x7FFFFFFF, &texts);
    m_grid.AddLineObArray(std::max(lines, static_cast<int>(texts.size())) + 8);
    m_list.SetVRKLadderCmtManager(&m_grid);
    m_list.SetAppCommand(catalogue);
    m_list.SetDeviceContainer(devices);
    m_ok = texts.isEmpty() || m_list.ParsingProgram(nullptr, texts.join(QString())) == 1;
  }
  ~WholeListDrawing() { ClearProgram(m_list, m_grid, m_grid.GetSize()); }
  WholeListDrawing(const WholeListDrawing&) = delete;
  WholeListDrawing& operator=(const WholeListDrawing&) = delete;

  // False when the texts were refused.
  bool ok() const { return m_ok; }
  const CVRKLadderCmtManager& grid() const { return m_grid; }

 private:
  CVRKLadderCmtManager m_grid;  // outlives the list, which links its cells
  CVRKLadderCmtNMManager m_list;
  bool m_ok = false;
};

// One stored instruction turned into another, as a file holding the
// changed list gives it: its id, name, steps and text as the catalogue reads
// `text`, its first operand the catalogue's (copied into `spare`, which the
// caller keeps as long as the instruction), its download code made again,
// and no place for an instruction without operands (NOP and the stack
// instructions have no cells). False when the catalogue does not read it.
inline bool TurnInstruction(CVRKRealNmemonicData& data, CVRKAppCommand& catalogue, const QString& text,
                            CVRKUsedDeviceEntity& spare) {
  if (catalogue.AppCommandAnal(text) != 1) return false;
  data.SetCommandID(catalogue.GetCommandID());
  data.SetCommandName(catalogue.GetCommandName());
  data.SetNMemonicName(text);
  data.SetStepCount(catalogue.GetStepCount());
  if (catalogue.GetOperandCount() > 0 && data.GetUsedDeviceEntityCount() > 0) {
    spare = *catalogue.GetUsedDeviceEntity(0);
    data.SetUsedDeviceEntity(0, &spare);
  }
  data.MakeDownloadCode();
  if (catalogue.GetOperandCount() == 0) {
    data.SetLineNo(-1);
    data.SetColNo(-1);
  }
  return true;
}

// The instruction at row `at` of the block moved to row `to`, its place
// cleared, as a file holding the moved list gives it; the list renumbered.
inline void MoveInstruction(CVRKLadderCmtNMManager& nm, CVRKBlockNmemonicData& block, int at, int to) {
  CObjArray* records = block.GetRealNmemonicDataList();
  CObject* moved = records->GetAt(at);
  records->RemoveAt(at);
  records->InsertAt(to, moved);
  auto* data = static_cast<CVRKRealNmemonicData*>(moved);
  data->SetLineNo(-1);
  data->SetColNo(-1);
  block.Rebuild();
  nm.RebuildDataList();
}

// The rung's lines, one text each, for a failure message.
inline QString DrawnLines(const CVRKLadderCmtManager& grid, int first, int last) {
  QStringList lines;
  for (int l = first; l <= last; ++l) {
    QStringList tokens;
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      CDiagramEntity* cell = grid.GetEntity(l, c);
      QString t = QStringLiteral(".");
      if (cell != nullptr) {
        switch (cell->GetLadderCode()) {
          case kLadderVHLine:
          case kLadderHLine:
          case kLadderVLine: t = cell->GetHLadderFlag() == 1 ? QStringLiteral("-") : QStringLiteral("|"); break;
          case kLadderReverse: t = QStringLiteral("!"); break;
          case kLadderNotOpen: t = QStringLiteral("N:") + CellDevice(cell); break;
          case kLadderOpen: t = QStringLiteral("C:") + CellDevice(cell); break;
          case kLadderCoil: t = QStringLiteral("O:") + CellDevice(cell); break;
          default: t = QString::number(cell->GetLadderCode()); break;
        }
        if (cell->GetVLadderFlag() == 1) t += QLatin1Char('^');
      }
      tokens << t;
    }
    while (!tokens.isEmpty() && tokens.last() == QLatin1String(".")) tokens.removeLast();
    lines << tokens.join(QLatin1Char(' '));
  }
  return lines.join(QStringLiteral(" / "));
}

}  // namespace kv::testing
