// The XML form of a ladder selection: written and read back.

#include <gtest/gtest.h>

#include <memory>

#include "VRKLadderAnal.h"
#include "VRKLadderCmtLine.h"
#include "VRKLadderEntity.h"
#include "VRKSelectObj.h"

namespace {

// Deletes the cells and lines the reader created, then the records.
struct ReadBack {
  ~ReadBack() {
    // The body runs before the member is destroyed, so the records can still be read here. A
    // record carries a cell or a line and leaves the other null, which delete accepts.
    for (int i = 0; i < records.GetSize(); ++i) {
      delete records.GetRecord(i)->m_entity;
      delete records.GetRecord(i)->m_cmtLine;
    }
  }
  CVRKSelectObjArray records;
};

TEST(SelectionXml, CellLineCommentAndRungCommentRoundTrip) {
  CVRKLadderEntityCoil coil;
  coil.SetLineNo(7);
  coil.SetColNo(39);
  coil.SetWALineNo(9);
  coil.SetWAColNo(31);
  coil.SetSymbolString(QStringLiteral("Y0"));
  CVRKLadderEntityOpen commented;
  commented.SetLineNo(3);
  commented.SetColNo(2);
  // A rung comment record needs some cell to be written at all: without one its element comes out
  // empty, as the next test shows. The numbers written come from the line, not from this cell.
  CVRKLadderEntityOpen scratch;
  CVRKLadderCmtLine rung;
  rung.SetLineKind(1);
  rung.SetRungCommentLineNo(12);
  rung.SetRungCommentColNo(0);
  rung.SetWAPasteRungLineNo(15);
  rung.SetEditInfo(1);

  CVRKSelectObjArray sel;
  // The array takes over the records made with new but not what they point to: the cells and the
  // line are local objects.
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &coil));
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, &commented));
  auto* rungRecord = new CVRKSelectObj(CVRKSelectObj::kRungComment, &scratch);
  rungRecord->m_cmtLine = &rung;
  sel.Add(rungRecord);

  const CVRKLadderAnal anal;
  const QString xml = anal.MakeXML(sel);
  EXPECT_TRUE(xml.startsWith(QStringLiteral("<ENTITIES><ENTITY laddercode=\"112\"")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<ENTITY laddercode=\"2456\" cmdcode=")));
  // The line's numbers 12 and 15 appear as lineno and walineno. The code 2457 marks a rung
  // comment, as 2456 marks a line comment, while a plain cell such as the coil is written with its
  // own code, 112.
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<ENTITY laddercode=\"2457\" cmdcode=\"0\" lineno=\"12\" walineno=\"15\" "
                                  "colno=\"0\" wacolno=\"0\" selflag=\"false\"")));
  EXPECT_TRUE(xml.endsWith(QStringLiteral("editinfo=\"1\"></ENTITY></ENTITIES>")));

  ReadBack back;
  EXPECT_EQ(anal.Parsing(xml, back.records), 3);
  ASSERT_EQ(back.records.GetSize(), 3);
  const CVRKSelectObj* cell = back.records.GetRecord(0);
  EXPECT_EQ(cell->m_kind, CVRKSelectObj::kCell);
  // A failed cast must stop the test here, since the lines below use the cell.
  ASSERT_NE(dynamic_cast<CVRKLadderEntityCoil*>(cell->m_entity), nullptr);
  EXPECT_EQ(cell->m_entity->GetLineNo(), 7);
  EXPECT_EQ(cell->m_entity->GetColNo(), 39);
  EXPECT_EQ(cell->m_entity->GetWAColNo(), 31);
  // Set only through SetColNo(39), yet it comes back as the comment column too: the reader fills
  // both from the one column number.
  EXPECT_EQ(cell->m_entity->GetLineCommentColNo(), 39);
  EXPECT_EQ(cell->m_entity->GetSymbolString(), QStringLiteral("Y0"));

  const CVRKSelectObj* comment = back.records.GetRecord(1);
  EXPECT_EQ(comment->m_kind, CVRKSelectObj::kLineComment);
  ASSERT_NE(dynamic_cast<CVRKLadderEntityOpen*>(comment->m_entity), nullptr);
  // The 3 was set as the cell's own line number. For a line comment it returns as the comment's
  // line and as its original line.
  EXPECT_EQ(comment->m_entity->GetLineCommentLineNo(), 3);
  EXPECT_EQ(comment->m_entity->GetOrgLineCommentLineNo(), 3);
  EXPECT_EQ(comment->m_entity->GetLineCommentColNo(), 2);

  const CVRKSelectObj* line = back.records.GetRecord(2);
  EXPECT_EQ(line->m_kind, CVRKSelectObj::kRungComment);
  // The scratch cell is not made again; reading a rung comment creates only a line.
  EXPECT_EQ(line->m_entity, nullptr);
  ASSERT_NE(line->m_cmtLine, nullptr);
  EXPECT_EQ(line->m_cmtLine->GetLineKind(), 1);
  EXPECT_EQ(line->m_cmtLine->GetRungCommentLineNo(), 12);
  // One written number fills the current and the original field, here and for the paste line
  // below.
  EXPECT_EQ(line->m_cmtLine->GetRungCommentOrgLineNo(), 12);
  EXPECT_EQ(line->m_cmtLine->GetWAPasteRungLineNo(), 15);
  EXPECT_EQ(line->m_cmtLine->GetWAOrgPasteRungLineNo(), 15);
}

TEST(SelectionXml, RecordWithoutACellWritesAnEmptyElementThatReadingSkips) {
  CVRKLadderCmtLine rung;
  rung.SetLineKind(1);
  CVRKSelectObjArray sel;
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, nullptr));
  auto* rungWithoutCell = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
  // Even with a line set, a record without a cell is written as an empty element.
  rungWithoutCell->m_cmtLine = &rung;
  sel.Add(rungWithoutCell);
  const CVRKLadderAnal anal;
  EXPECT_EQ(anal.MakeXMLString(sel.GetRecord(0)), QString());
  EXPECT_EQ(anal.MakeXML(sel), QStringLiteral("<ENTITIES><ENTITY></ENTITY><ENTITY></ENTITY></ENTITIES>"));
  EXPECT_EQ(anal.MakeXML(sel.GetRecord(0)), QStringLiteral("<ENTITIES><ENTITY></ENTITY></ENTITIES>"));
  ReadBack back;
  // Empty elements carry no laddercode, so nothing is created and the count is 0.
  EXPECT_EQ(anal.Parsing(anal.MakeXML(sel), back.records), 0);
  EXPECT_EQ(back.records.GetSize(), 0);
}

TEST(SelectionXml, UnknownCodesAndBrokenTextAreSkipped) {
  const CVRKLadderAnal anal;
  CVRKLadderEntityOpen contact;
  QString element = contact.CreateXMLFromEntity();
  // Only the code changes, from the contact's 80 to 48, for which the reader creates nothing. The
  // rest of the element stays valid, so the code alone decides the result.
  element.replace(QStringLiteral("laddercode=\"80\""), QStringLiteral("laddercode=\"48\""));
  ReadBack back;
  EXPECT_EQ(anal.Parsing(QStringLiteral("<ENTITIES>") + element + QStringLiteral("</ENTITIES>"), back.records), 0);
  // The text stops inside a tag. Parsing has to answer 0 and leave the array empty, not keep half
  // a record.
  EXPECT_EQ(anal.Parsing(QStringLiteral("<ENTITIES><ENTITY laddercode=\"80\""), back.records), 0);
  EXPECT_EQ(back.records.GetSize(), 0);
}

}  // namespace
