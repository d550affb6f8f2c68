// A whole program through the converter, rung after rung, as the list
// manager converts it: random series-parallel rungs, rungs with a stray
// link (stubs and shorts), rungs of boxes, outputs and links scattered at
// random (refused rungs of every kind), empty lines and rung comments. Every
// rung is converted into records, into list texts and into code texts; what
// the converter hands back (every field of every record, every text, the
// rung's verdict) and what it leaves in the cells (marks, branch tags,
// instruction ids, names and statements) is written into one listing, whose
// digest is held here. The converter's speed work must leave the listing as
// it is; set KV_CONVERT_DUMP to a file name to get the listing itself and
// compare two builds.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/rung_power_flow.h"

namespace {

constexpr int kColumns = 40;

// The random program: drawn from the seed, bound to the catalogue's devices.
class RandomProgram {
 public:
  explicit RandomProgram(unsigned seed) : m_random(seed), m_grid(kv::testing::MakeProgramGrid()) {
    m_nm.SetAppCommand(&m_cat.cmd);
  }

  CVRKLadderCmtManager& Grid() { return *m_grid; }
  CVRKLadderCmtNMManager& Manager() { return m_nm; }

  // Draws rungs from line 0 until `lines` lines are used; the last used
  // line plus one.
  int Fill(int lines) {
    int at = 0;
    int rung = 0;
    while (at < lines) {
      if (rung % 9 == 0) {
        m_grid->AddRungComment(at, QStringLiteral("rung %1").arg(rung), 1);
        ++at;
      }
      const int kind = Pick(10);
      std::vector<QString> drawn;
      if (kind < 4) {
        drawn = kv::testing::MakeRandomRung(m_pick).lines;
      } else if (kind < 6) {
        kv::testing::RandomRung r = kv::testing::MakeRandomRung(m_pick);
        kv::testing::AddStrayLink(r, m_pick);
        drawn = r.lines;
      } else if (kind < 8) {
        drawn = BoxRung();
      } else {
        drawn = Scattered();
      }
      if (at + static_cast<int>(drawn.size()) > m_grid->GetSize() - 2) break;
      const kv::testing::LadderDrawing d = kv::testing::DrawLadder(*m_grid, at, drawn);
      EXPECT_TRUE(d.ok) << d.error.toStdString();
      Bind(at, at + static_cast<int>(drawn.size()) - 1);
      at += static_cast<int>(drawn.size());
      if (Pick(12) == 0) ++at;  // an empty line between rungs
      ++rung;
    }
    return at;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  QString Device(char kind, int range) {
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(Pick(range), 4, 10, QLatin1Char('0'));
  }

  // A contact, two or three outputs, and boxes: a MOV anchored right, a
  // comparison box of the input kind, sometimes two lines tall.
  std::vector<QString> BoxRung() {
    std::vector<QString> out;
    const int shape = Pick(4);
    const QString x = Device('X', 8);
    if (shape == 0) {
      out.push_back(QStringLiteral("C:%1 ~ B3x1R = =").arg(x));
    } else if (shape == 1) {
      out.push_back(QStringLiteral("C:%1 B3x1 = = ~ O:%2").arg(x, Device('Y', 8)));
    } else if (shape == 2) {
      out.push_back(QStringLiteral("C:%1 ~ O:%2").arg(x, Device('Y', 8)));
      out.push_back(QStringLiteral("|^ ~ B3x1R = ="));
    } else {
      out.push_back(QStringLiteral("C:%1 ~ B3x2R = =").arg(x));
      out.push_back(QString());
    }
    return out;
  }

  // Cells at random places of one to four lines: contacts, NOTs, links with
  // and without their vertical flag, outputs anywhere, boxes.
  std::vector<QString> Scattered() {
    const int lines = 1 + Pick(4);
    std::vector<QString> out;
    for (int l = 0; l < lines; ++l) {
      QStringList tokens;
      for (int c = 0; c < kColumns; ++c) {
        QString t;
        switch (Pick(14)) {
          case 0: t = QStringLiteral("C:") + Device('X', 8); break;
          case 1: t = QStringLiteral("N:") + Device('X', 8); break;
          case 2: t = QStringLiteral("P:") + Device('M', 4); break;
          case 3: t = QStringLiteral("!"); break;
          case 4: t = QStringLiteral("|"); break;
          case 5: t = QStringLiteral("O:") + Device('Y', 8); break;
          case 6: t = QStringLiteral("."); break;
          default: t = QStringLiteral("-"); break;
        }
        if (l > 0 && t != QLatin1String("|") && Pick(5) == 0) t += QLatin1Char('^');
        if (c + 3 < kColumns && Pick(40) == 0) {
          t = QStringLiteral("B3x1") + (Pick(2) == 0 ? QStringLiteral("R") : QString());
          tokens << t << QStringLiteral("=") << QStringLiteral("=");
          c += 2;
          continue;
        }
        tokens << t;
      }
      if (Pick(2) == 0) tokens.last() = QStringLiteral("O:") + Device('Y', 8);
      out.push_back(tokens.join(QLatin1Char(' ')));
    }
    return out;
  }

  // Named cells get their devices; boxes get a statement and their operand
  // pieces the statement's devices.
  void Bind(int first, int last) {
    EXPECT_TRUE(kv::testing::BindNamedCells(*m_grid, first, last, m_cat.c.map));
    for (int l = first; l <= last; ++l) {
      for (int c = 0; c < kColumns; ++c) {
        CDiagramEntity* cell = m_grid->GetEntity(l, c);
        if (cell == nullptr || cell->GetLadderCode() != kLadderAppCmd) continue;
        const bool compare = cell->GetStartPosFlag() == 0;
        cell->SetCmdString(compare ? QStringLiteral("LOAD= D0000 D0001") : QStringLiteral("MOV D0000 D0001"));
        const int dx = cell->GetColOffsetNo();
        if (cell->GetLineOffsetNo() != 0 || (dx != 1 && dx != 2)) continue;
        CVRKDeviceEntity* device =
            m_cat.c.map.GetDeviceEntity(dx == 1 ? QStringLiteral("D0000") : QStringLiteral("D0001"), 0);
        if (device != nullptr) cell->GetUsedDeviceEntity()->SetDeviceEntity(device);
      }
    }
  }

  std::mt19937 m_random;
  kv::testing::Pick m_pick = [this](int n) { return Pick(n); };
  appcmd_test::Catalogue m_cat;
  std::unique_ptr<CVRKLadderCmtManager> m_grid;
  CVRKLadderCmtNMManager m_nm;
};

// Cells by their place, to write a cell as its place.
std::map<const CDiagramEntity*, QString> Places(CVRKLadderCmtManager& grid, int lines) {
  std::map<const CDiagramEntity*, QString> out;
  for (int l = 0; l < lines; ++l)
    for (int c = 0; c < kColumns; ++c)
      if (const CDiagramEntity* cell = grid.GetEntity(l, c)) out[cell] = QStringLiteral("%1.%2").arg(l).arg(c);
  return out;
}

void WriteRecords(QStringList& out, CObArray& records, const std::map<const CDiagramEntity*, QString>& places) {
  for (int i = 0; i < records.GetSize(); ++i) {
    auto* r = static_cast<CVRKRealNmemonicData*>(records.GetAt(i));
    QStringList cells;
    for (int k = 0; k < r->GetSizeOfDiagramEntity(); ++k) {
      const auto it = places.find(r->GetAtDiagramEntity(k));
      cells << (it == places.end() ? QStringLiteral("?") : it->second);
    }
    QStringList devices;
    for (int k = 0; k < r->GetUsedDeviceEntityCount(); ++k) {
      CVRKUsedDeviceEntity* used = r->GetUsedDeviceEntity(k);
      devices << (used != nullptr ? used->GetTextDevice() : QStringLiteral("-"));
    }
    QStringList operandCells;
    for (int k = 0; k < r->GetOperandCellIndex()->GetSize(); ++k)
      operandCells << QString::number(r->GetOperandCellIndex()->GetAt(k));
    out << QStringLiteral(
               "  R %1|%2|%3|%4|%5|%6|%7 at %8.%9 %10x%11 ok %12 only %13 output %14 ops %15 [%16] "
               "dev [%17] cells [%18] opcells [%19] comment %20")
               .arg(r->GetNMemonicName(), r->GetNmemonicCode(), r->GetCommandName(), r->GetStoredDownloadCode())
               .arg(r->GetCommandID())
               .arg(r->GetStepCount())
               .arg(r->GetOperandCount())
               .arg(r->GetLineNo())
               .arg(r->GetColNo())
               .arg(r->GetLadderHeight())
               .arg(r->GetLadderWidth())
               .arg(r->GetRungOK())
               .arg(r->IsOnlyThisCommand())
               .arg(r->IsOutputCommand())
               .arg(static_cast<const CVRKRealNmemonicData*>(r)->GetOperandCount())
               .arg(r->GetOperandNames().join(QLatin1Char(',')), devices.join(QLatin1Char(',')),
                    cells.join(QLatin1Char(',')), operandCells.join(QLatin1Char(',')), r->GetLineComment());
    delete r;
  }
  records.RemoveAll();
}

void WriteCells(QStringList& out, CVRKLadderCmtManager& grid, int first, int last) {
  for (int l = first; l <= last; ++l) {
    for (int c = 0; c < kColumns; ++c) {
      const CDiagramEntity* cell = grid.GetEntity(l, c);
      if (cell == nullptr) continue;
      out << QStringLiteral("  C %1.%2 code %3 cvt %4 tag %5/%6 id %7 name %8 cmd %9 at %10.%11")
                 .arg(l)
                 .arg(c)
                 .arg(cell->GetLadderCode())
                 .arg(cell->GetCvtTool())
                 .arg(cell->GetPushLoadPop())
                 .arg(cell->GetSubPushLoadPop())
                 .arg(cell->GetCommandID())
                 .arg(cell->GetCommandName(), cell->GetCmdString())
                 .arg(cell->GetLineNo())
                 .arg(cell->GetColNo());
    }
  }
}

// Converts every rung of the program as records, list texts and code
// texts; the listing of what came out.
QStringList ConvertProgram(RandomProgram& program, int lines) {
  CVRKLadderCmtManager& grid = program.Grid();
  const std::map<const CDiagramEntity*, QString> places = Places(grid, lines);
  QStringList out;
  for (int line = 0; line < lines;) {
    const CVRKLadderCmtLine* l = grid.GetCmtLine(line);
    if (l == nullptr || l->GetLineKind() == 1) {
      ++line;
      continue;
    }
    out << QStringLiteral("rung at %1").arg(line);
    {
      CVRKLadderNmemonicCvtTool tool(&grid, &program.Manager());
      QStringList texts;
      CObArray records;
      out << QStringLiteral(" records: %1")
                 .arg(tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, line, 0, -1));
      out << QStringLiteral("  lines %1..%2 structure %3 tags %4 texts [%5]")
                 .arg(tool.GetStartLine())
                 .arg(tool.GetEndLine())
                 .arg(tool.GetStructureOK())
                 .arg(tool.GetTagOK())
                 .arg(texts.join(QLatin1Char(',')));
      WriteRecords(out, records, places);
      WriteCells(out, grid, tool.GetStartLine(), tool.GetEndLine());
    }
    for (const int form : {0, 1}) {
      CVRKLadderNmemonicCvtTool tool(&grid, &program.Manager());
      QStringList texts;
      CObArray records;
      const int result = tool.GetTovicArrayNmemonicData(texts, records, form, 0, -1, line, 0, -1);
      out << QStringLiteral(" texts %1: %2 [%3] records %4")
                 .arg(form)
                 .arg(result)
                 .arg(texts.join(QLatin1Char(',')))
                 .arg(records.GetSize());
      WriteRecords(out, records, places);
    }
    const int next = grid.GetEndBlockLineNo(line) + 1;
    line = next > line ? next : line + 1;
  }
  return out;
}

TEST(ConverterProgram, AWholeRandomProgramConvertsAsItAlwaysHas) {
  RandomProgram program(105);
  const int lines = program.Fill(1500);
  ASSERT_GT(lines, 1400);
  const QStringList listing = ConvertProgram(program, lines);
  const QByteArray text = listing.join(QLatin1Char('\n')).toUtf8();
  if (const QByteArray dump = qgetenv("KV_CONVERT_DUMP"); !dump.isEmpty()) {
    QFile file(QString::fromLocal8Bit(dump));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // Enough of every kind of rung for the digest to mean something.
  EXPECT_GT(listing.filter(QStringLiteral(" ok 1 ")).size(), 1000);
  EXPECT_GT(listing.filter(QStringLiteral(" ok 0 ")).size(), 1000);
  EXPECT_GT(listing.filter(QStringLiteral("MPUSH")).size(), 50);
  EXPECT_GT(listing.filter(QStringLiteral("MOV D0000 D0001")).size(), 50);
  EXPECT_EQ(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().toStdString(),
            "f1aeed555014c6bfe95ef8d5828131d84f88508bbf5a796a234d649f46e4e12c");
}

}  // namespace
