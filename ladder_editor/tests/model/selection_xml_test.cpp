// The XML form of a ladder selection: written and read back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace {

// Deletes the cells and lines the reader created, then the records.
struct ReadBack {
  ~ReadBack() {
    // The body runs before the records member is destroyed, so the records can still be read here.
    // Each holds a cell or a line, and deleting the other, null pointer does nothing. Use this
    // type just for what Parsing created: the cells and lines of the written selections live on
    // the stack.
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
  CVRKLadderEntityOpen scratch;
  CVRKLadderCmtLine rung;
  rung.SetLineKind(1);
  rung.SetRungCommentLineNo(12);
  rung.SetRungCommentColNo(0);
  rung.SetWAPasteRungLineNo(15);
  rung.SetEditInfo(1);

  CVRKSelectObjArray sel;
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &coil));
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, &commented));
  auto* rungRecord = new CVRKSelectObj(CVRKSelectObj::kRungComment, &scratch);
  rungRecord->m_cmtLine = &rung;
  sel.Add(rungRecord);

  const CVRKLadderAnal anal;
  const QString xml = anal.MakeXML(sel);
  // The elements follow the order of the records. The first is the coil with its own code; the
  // line comment and the rung comment are written under 2456 and 2457 instead of a cell's code.
  EXPECT_TRUE(xml.startsWith(QStringLiteral("<ENTITIES><ENTITY laddercode=\"112\"")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<ENTITY laddercode=\"2456\" cmdcode=")));
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<ENTITY laddercode=\"2457\" cmdcode=\"0\" lineno=\"12\" walineno=\"15\" "
                                  "colno=\"0\" wacolno=\"0\" selflag=\"false\"")));
  EXPECT_TRUE(xml.endsWith(QStringLiteral("editinfo=\"1\"></ENTITY></ENTITIES>")));

  ReadBack back;
  EXPECT_EQ(anal.Parsing(xml, back.records), 3);
  ASSERT_EQ(back.records.GetSize(), 3);
  const CVRKSelectObj* cell = back.records.GetRecord(0);
  EXPECT_EQ(cell->m_kind, CVRKSelectObj::kCell);
  ASSERT_NE(dynamic_cast<CVRKLadderEntityCoil*>(cell->m_entity), nullptr);
  EXPECT_EQ(cell->m_entity->GetLineNo(), 7);
  EXPECT_EQ(cell->m_entity->GetColNo(), 39);
  EXPECT_EQ(cell->m_entity->GetWAColNo(), 31);
  // The reader also sets the line-comment column of a plain cell, from the same column 39.
  EXPECT_EQ(cell->m_entity->GetLineCommentColNo(), 39);
  EXPECT_EQ(cell->m_entity->GetSymbolString(), QStringLiteral("Y0"));

  const CVRKSelectObj* comment = back.records.GetRecord(1);
  EXPECT_EQ(comment->m_kind, CVRKSelectObj::kLineComment);
  // The cell class survives even though the element's laddercode is 2456 and not the contact's own
  // 80.
  ASSERT_NE(dynamic_cast<CVRKLadderEntityOpen*>(comment->m_entity), nullptr);
  EXPECT_EQ(comment->m_entity->GetLineCommentLineNo(), 3);
  // The origin was never set before writing; the reader fills it with the same number as the
  // current position, here and for the rung comment below.
  EXPECT_EQ(comment->m_entity->GetOrgLineCommentLineNo(), 3);
  EXPECT_EQ(comment->m_entity->GetLineCommentColNo(), 2);

  const CVRKSelectObj* line = back.records.GetRecord(2);
  EXPECT_EQ(line->m_kind, CVRKSelectObj::kRungComment);
  // The scratch cell is not recreated: reading gives a line and no cell, so code handling read
  // records must go by m_kind before using either pointer.
  EXPECT_EQ(line->m_entity, nullptr);
  ASSERT_NE(line->m_cmtLine, nullptr);
  EXPECT_EQ(line->m_cmtLine->GetLineKind(), 1);
  EXPECT_EQ(line->m_cmtLine->GetRungCommentLineNo(), 12);
  EXPECT_EQ(line->m_cmtLine->GetRungCommentOrgLineNo(), 12);
  EXPECT_EQ(line->m_cmtLine->GetWAPasteRungLineNo(), 15);
  EXPECT_EQ(line->m_cmtLine->GetWAOrgPasteRungLineNo(), 15);
}

TEST(SelectionXml, RecordWithoutACellWritesAnEmptyElementThatReadingSkips) {
  CVRKLadderCmtLine rung;
  rung.SetLineKind(1);
  CVRKSelectObjArray sel;
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, nullptr));
  // The line alone is not enough: without a cell this record yields an empty element too, although
  // its comment line is set.
  auto* rungWithoutCell = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
  rungWithoutCell->m_cmtLine = &rung;
  sel.Add(rungWithoutCell);
  const CVRKLadderAnal anal;
  EXPECT_EQ(anal.MakeXMLString(sel.GetRecord(0)), QString());
  EXPECT_EQ(anal.MakeXML(sel), QStringLiteral("<ENTITIES><ENTITY></ENTITY><ENTITY></ENTITY></ENTITIES>"));
  // The overload for a single record adds the same ENTITIES wrapper as the one for a selection.
  EXPECT_EQ(anal.MakeXML(sel.GetRecord(0)), QStringLiteral("<ENTITIES><ENTITY></ENTITY></ENTITIES>"));
  ReadBack back;
  EXPECT_EQ(anal.Parsing(anal.MakeXML(sel), back.records), 0);
  EXPECT_EQ(back.records.GetSize(), 0);
}

TEST(SelectionXml, UnknownCodesAndBrokenTextAreSkipped) {
  const CVRKLadderAnal anal;
  CVRKLadderEntityOpen contact;
  QString element = contact.CreateXMLFromEntity();
  // If the contact were no longer written with code 80, this replacement would change nothing, the
  // element would be read and the expected 0 would fail.
  element.replace(QStringLiteral("laddercode=\"80\""), QStringLiteral("laddercode=\"48\""));
  ReadBack back;
  EXPECT_EQ(anal.Parsing(QStringLiteral("<ENTITIES>") + element + QStringLiteral("</ENTITIES>"), back.records), 0);
  // The text ends inside a start tag. The reader returns 0 and adds nothing, so back can be shared
  // by both calls.
  EXPECT_EQ(anal.Parsing(QStringLiteral("<ENTITIES><ENTITY laddercode=\"80\""), back.records), 0);
  EXPECT_EQ(back.records.GetSize(), 0);
}

// A text holding a character XML cannot carry: the element is written
// without it, and every cell written reads back (a character reference to
// it would stop the reader there). Tabs and line breaks are kept.
TEST(SelectionXml, EveryControlCharacterReadsBack) {
  const CVRKLadderAnal anal;
  for (char16_t c = 0; c < 0x20; ++c) {
    SCOPED_TRACE(static_cast<int>(c));
    // The character stands last in the command and first in the symbol, so both ends of a text are
    // covered, and c = 0 checks that a NUL does not cut the string.
    const QString command = QStringLiteral("LOAD D001") + QChar(c);
    CVRKLadderEntityOpen contact;
    contact.SetCmdString(command);
    contact.SetSymbolString(QString(QChar(c)) + QStringLiteral("S"));
    CVRKLadderEntityCoil coil;
    coil.SetLineNo(1);
    CVRKSelectObjArray sel;
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &contact));
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &coil));
    ReadBack back;
    ASSERT_EQ(anal.Parsing(anal.MakeXML(sel), back.records), 2);
    // Below 0x20, XML 1.0 allows just these three. Keeping them takes care in writing: an XML
    // reader turns a literal carriage return into a line feed, so it has to be written as a
    // character reference to come back unchanged.
    const bool kept = c == u'\t' || c == u'\n' || c == u'\r';
    EXPECT_EQ(back.records.GetRecord(0)->m_entity->GetCmdString(), kept ? command : QStringLiteral("LOAD D001"));
    EXPECT_EQ(back.records.GetRecord(0)->m_entity->GetSymbolString(),
              kept ? QString(QChar(c)) + QStringLiteral("S") : QStringLiteral("S"));
    // The coil follows the contact in the text, so its line number shows that reading went on past
    // the control character.
    EXPECT_EQ(back.records.GetRecord(1)->m_entity->GetLineNo(), 1);
  }
  // Neither a lone surrogate nor U+FFFF; a pair stays.
  CVRKLadderEntityOpen contact;
  // The high surrogate is followed by B and the low one comes after a complete pair, so neither
  // has a partner. A filter working on single units would also destroy the pair in between, which
  // must stay.
  contact.SetCmdString(QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B") + QChar(0xFFFF) +
                       QStringLiteral("\U0001F600") + QChar(0xDC00));
  CVRKSelectObjArray sel;
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &contact));
  ReadBack back;
  ASSERT_EQ(anal.Parsing(anal.MakeXML(sel), back.records), 1);
  EXPECT_EQ(back.records.GetRecord(0)->m_entity->GetCmdString(), QStringLiteral("AB\U0001F600"));
}

// Elements whose place or box no program grid can hold are skipped, as the
// clipboard image's reader skips such items; the others are read.
TEST(SelectionXml, PlacesAndBoxesOutsideTheGridAreSkipped) {
  // Each entry spoils one value of an otherwise default contact, so a failure points to the one
  // limit named in its text.
  const struct {
    const char* what;
    std::function<void(CDiagramEntity&)> spoil;
  } cases[] = {
      {"line 9000", [](CDiagramEntity& c) { c.SetLineNo(9000); }},
      {"line -2", [](CDiagramEntity& c) { c.SetLineNo(-2); }},
      {"column 41", [](CDiagramEntity& c) { c.SetColNo(41); }},
      {"view line 320000", [](CDiagramEntity& c) { c.SetWALineNo(320000); }},
      {"view column 41", [](CDiagramEntity& c) { c.SetWAColNo(41); }},
      {"no lines", [](CDiagramEntity& c) { c.SetLineCnt(0); }},
      {"41 columns", [](CDiagramEntity& c) { c.SetColCnt(41); }},
      {"8001 lines", [](CDiagramEntity& c) { c.SetLineCnt(8001); }},
      {"line offset past the box", [](CDiagramEntity& c) { c.SetLineOffsetNo(1); }},
      {"column offset -1", [](CDiagramEntity& c) { c.SetColOffsetNo(-1); }},
  };
  const CVRKLadderAnal anal;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CVRKLadderEntityOpen good;
    good.SetLineNo(7999);
    good.SetColNo(39);
    CVRKLadderEntityOpen bad;
    c.spoil(bad);
    // The same fault is written once as a cell and once as a line comment, since the two kinds are
    // separate elements and both must be checked.
    CVRKLadderEntityOpen badComment;
    c.spoil(badComment);
    CVRKSelectObjArray sel;
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &bad));
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, &badComment));
    // The good cell comes last, so finding it proves that a skipped element does not end the
    // reading.
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, &good));
    ReadBack back;
    ASSERT_EQ(anal.Parsing(anal.MakeXML(sel), back.records), 1);
    EXPECT_EQ(back.records.GetRecord(0)->m_entity->GetLineNo(), 7999);
  }
  // A rung comment has no box; its place is bounded.
  CVRKLadderEntityOpen scratch;
  CVRKLadderCmtLine far;
  far.SetLineKind(1);
  far.SetRungCommentLineNo(9000);
  CVRKLadderCmtLine near;
  near.SetLineKind(1);
  near.SetRungCommentLineNo(12);
  CVRKSelectObjArray sel;
  for (CVRKLadderCmtLine* line : {&far, &near}) {
    auto* record = new CVRKSelectObj(CVRKSelectObj::kRungComment, &scratch);
    record->m_cmtLine = line;
    sel.Add(record);
  }
  ReadBack back;
  ASSERT_EQ(anal.Parsing(anal.MakeXML(sel), back.records), 1);
  EXPECT_EQ(back.records.GetRecord(0)->m_cmtLine->GetRungCommentLineNo(), 12);
}

}  // namespace
