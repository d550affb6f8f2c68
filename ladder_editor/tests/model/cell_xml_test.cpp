/*
 * Checks the XML form of a ladder cell, a single ENTITY element that holds the cell's state in
 * attributes. CreateXMLFromEntity writes it, and FromEntityXML reads it into a cell supplied by
 * the caller, returning 1 or 0. The written side is fixed by comparing whole strings, the read
 * side by a round trip and by handmade elements with loosely formed values. Elements that are
 * incomplete or not well formed must leave the caller's cell as it was.
 */
#include <gtest/gtest.h>

#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

TEST(CellXml, ElementOfACell) {
  CVRKLadderEntityAppCmd cell;
  cell.SetCmdCode(2049);
  cell.SetLineNo(3);
  cell.SetWALineNo(4);
  cell.SetColNo(5);
  cell.SetWAColNo(6);
  cell.SetSelLadder(1);
  cell.SetSelVLadder(2);  // only exactly 1 is "true"
  cell.SetHLadderFlag(1);
  cell.SetCmdString(QStringLiteral("MOV D0 D1"));
  cell.SetInputFlag(1);
  cell.SetDrawKind(1);
  cell.SetDrawFormat(37);
  cell.SetColCnt(3);
  cell.SetStartPosFlag(2);
  cell.SetNotOutputFlag(1);
  cell.SetColOffsetNo(1);
  cell.SetSymbolString(QStringLiteral("MOV"));
  cell.SetEditInfo(9);
  // One comparison fixes the names, the order and the defaults of all attributes. The ladder code
  // 128 is never set above, so it comes with the cell type. The flag set by SetNotOutputFlag is
  // written as notinputflagright, and startposflag is a number, so its 2 is kept.
  EXPECT_EQ(
      cell.CreateXMLFromEntity(),
      QStringLiteral("<ENTITY laddercode=\"128\" cmdcode=\"2049\" lineno=\"3\" walineno=\"4\" colno=\"5\" "
                     "wacolno=\"6\" selflag=\"true\" vselflag=\"false\" vlineflag=\"false\" hlineflag=\"true\" "
                     "firstflag=\"false\" cmdstring=\"MOV D0 D1\" inputflag=\"true\" outputflag=\"false\" "
                     "drawkind=\"1\" drawformat=\"37\" linecnt=\"1\" colcnt=\"3\" notinputflag=\"false\" "
                     "startposflag=\"2\" notinputflagright=\"true\" lineoffsetno=\"0\" coloffsetno=\"1\" "
                     "symbol=\"MOV\" editinfo=\"9\"></ENTITY>"));
}

TEST(CellXml, Attributes) {
  QString text;
  CVRKLadderAnal::SetAttributeBool(text, QStringLiteral("a"), 2);
  CVRKLadderAnal::SetAttributeBool(text, QStringLiteral("b"), 1);
  CVRKLadderAnal::SetAttributeBool(text, QStringLiteral("c"), 0);
  CVRKLadderAnal::SetAttribute(text, QStringLiteral("d"), -5);
  // The value stands in double quotes, so a double quote must be escaped while the apostrophe can
  // stay.
  CVRKLadderAnal::SetAttribute(text, QStringLiteral("e"), QStringLiteral("x<\"&'>"));
  EXPECT_EQ(text, QStringLiteral(" a=\"false\" b=\"true\" c=\"false\" d=\"-5\" e=\"x&lt;&quot;&amp;'&gt;\""));

  QString longText;
  // A value is cut to 256 UTF-16 units, and the cut is silent: a longer text does not come back
  // whole from a round trip.
  CVRKLadderAnal::SetAttribute(longText, QStringLiteral("s"), QString(300, u'a'));
  EXPECT_EQ(longText, QStringLiteral(" s=\"") + QString(256, u'a') + u'"');
  // The cut comes before the escaping: an ampersand at 256 is kept whole.
  QString cutThenEscape;
  // The 255 letters and the ampersand make 256, so only the b is dropped. Escaping then brings the
  // written value to 260 characters, which is not cut again.
  CVRKLadderAnal::SetAttribute(cutThenEscape, QStringLiteral("s"), QString(255, u'a') + QStringLiteral("&b"));
  EXPECT_TRUE(cutThenEscape.endsWith(QStringLiteral("a&amp;\"")));
  // A character of two UTF-16 units across the cut is left out whole.
  QString pair;
  // The character takes units 256 and 257. Cutting between them would leave half a surrogate pair,
  // so the value ends at 255.
  CVRKLadderAnal::SetAttribute(pair, QStringLiteral("s"), QString(255, u'a') + QStringLiteral("\U0001F600"));
  EXPECT_EQ(pair, QStringLiteral(" s=\"") + QString(255, u'a') + u'"');
  // Line breaks and tabs survive a parser, which would make blanks of them.
  QString breaks;
  CVRKLadderAnal::SetAttribute(breaks, QStringLiteral("s"), QStringLiteral("a\tb\r\nc"));
  EXPECT_EQ(breaks, QStringLiteral(" s=\"a&#9;b&#13;&#10;c\""));
}

TEST(CellXml, RoundTrip) {
  CVRKLadderEntityAppCmd source;
  source.SetLineNo(30);
  source.SetWALineNo(31);
  source.SetColNo(2);
  source.SetWAColNo(3);
  source.SetSelVLadder(1);
  source.SetVLadderFlag(1);
  source.SetFirstCellFlag(1);
  source.SetCmdString(QStringLiteral("CMP< \"a\" & <b>"));
  source.SetOutputFlag(1);
  source.SetNotInputFlag(1);
  source.SetStartPosFlag(2);
  source.SetNotOutputFlag(1);
  source.SetDrawKind(1);
  source.SetDrawFormat(5);
  // Mixes what is easily lost on the way: Korean text, markup, a line break, a tab and a character
  // of two UTF-16 units.
  source.SetSymbolString(QStringLiteral("가<\r\n\t😀"));
  source.SetEditInfo(-4);
  const QString xml = source.CreateXMLFromEntity();

  CVRKLadderEntityAppCmd cell;
  ASSERT_EQ(CVRKLadderAnal().FromEntityXML(&cell, xml), 1);
  EXPECT_EQ(cell.GetLineNo(), 30);
  // The element has no attribute for the Org numbers. Reading fills them from the same line and
  // column values, so both are 30 here.
  EXPECT_EQ(cell.GetOrgLineNo(), 30);
  EXPECT_EQ(cell.GetWALineNo(), 31);
  EXPECT_EQ(cell.GetWAOrgLineNo(), 31);
  EXPECT_EQ(cell.GetColNo(), 2);
  EXPECT_EQ(cell.GetOrgColNo(), 2);
  EXPECT_EQ(cell.GetWAColNo(), 3);
  EXPECT_EQ(cell.GetWAOrgColNo(), 3);
  EXPECT_EQ(cell.GetSelLadder(), 0);
  EXPECT_EQ(cell.GetSelVLadder(), 1);
  EXPECT_EQ(cell.GetVLadderFlag(), 1);
  EXPECT_EQ(cell.GetFirstCellFlag(), 1);
  EXPECT_EQ(cell.GetCmdString(), QStringLiteral("CMP< \"a\" & <b>"));
  EXPECT_EQ(cell.GetInputFlag(), 0);
  EXPECT_EQ(cell.GetOutputFlag(), 1);
  EXPECT_EQ(cell.GetNotInputFlag(), 1);
  EXPECT_EQ(cell.GetStartPosFlag(), 2);
  EXPECT_EQ(cell.GetNotOutputFlag(), 1);
  EXPECT_EQ(cell.GetDrawKind(), 1);
  EXPECT_EQ(cell.GetDrawFormat(), 5u);
  EXPECT_EQ(cell.GetSymbolString(), QStringLiteral("가<\r\n\t😀"));
  EXPECT_EQ(cell.GetEditInfo(), -4);
  EXPECT_EQ(CVRKLadderAnal().Parsing(&cell, xml), 1);
}

TEST(CellXml, ReadingValues) {
  // The element sits inside another one and closes itself, and is still found. It lists every
  // attribute the writer gives, because a gap makes the read fail, as the next test shows for
  // editinfo.
  const QString element = QStringLiteral(
      "<ENTITIES><ENTITY laddercode=\"80\" cmdcode=\"0\" lineno=\"12abc\" walineno=\"x\" colno=\" 4\" "
      "wacolno=\"-1\" selflag=\"yes\" vselflag=\"false\" vlineflag=\"\" hlineflag=\"FALSE\" firstflag=\"false\" "
      "cmdstring=\"\" inputflag=\"false\" outputflag=\"false\" drawkind=\"0\" drawformat=\"0\" linecnt=\"1\" "
      "colcnt=\"1\" notinputflag=\"false\" startposflag=\"0\" notinputflagright=\"false\" lineoffsetno=\"0\" "
      "coloffsetno=\"0\" symbol=\"X0\" editinfo=\"0\"/></ENTITIES>");
  CVRKLadderEntityOpen cell;
  ASSERT_EQ(CVRKLadderAnal().FromEntityXML(&cell, element), 1);
  // Numbers are read from their start: "12abc" gives 12, "x" gives 0, and the blank before the 4
  // is skipped.
  EXPECT_EQ(cell.GetLineNo(), 12);
  EXPECT_EQ(cell.GetWALineNo(), 0);
  EXPECT_EQ(cell.GetColNo(), 4);
  EXPECT_EQ(cell.GetWAColNo(), -1);
  EXPECT_EQ(cell.GetSelLadder(), 1);  // anything but "false" is set
  // An empty value counts as set, and so does "FALSE" below, since the comparison is
  // case-sensitive. The writer is strict the other way round and gives "true" only for 1.
  EXPECT_EQ(cell.GetVLadderFlag(), 1);
  EXPECT_EQ(cell.GetHLadderFlag(), 1);
  EXPECT_EQ(cell.GetSymbolString(), QStringLiteral("X0"));
}

TEST(CellXml, IncompleteOrBrokenElementsAreSkipped) {
  CVRKLadderEntityOpen source;
  const QString whole = source.CreateXMLFromEntity();
  QString missing = whole;
  // Relies on a new cell having edit info 0. If that default changed, nothing would be removed and
  // the first input would be read successfully.
  missing.replace(QStringLiteral(" editinfo=\"0\""), QString());
  const QString inputs[] = {
      missing,
      QStringLiteral("<ENTITY></ENTITY>"),
      whole.left(whole.size() - 3),  // unclosed
      QStringLiteral("<OTHER laddercode=\"80\"/>"),
      QString(),
      QStringLiteral("not xml"),
      QStringLiteral("<ENTITY laddercode=\"80\" laddercode=\"80\""),
  };
  for (const QString& input : inputs) {
    // A new cell with its own marks for each input, so a refused read that had already stored the
    // symbol or the line number would show.
    CVRKLadderEntityOpen cell;
    cell.SetSymbolString(QStringLiteral("kept"));
    cell.SetLineNo(77);
    EXPECT_EQ(CVRKLadderAnal().FromEntityXML(&cell, input), 0) << input.toStdString();
    EXPECT_EQ(cell.GetSymbolString(), QStringLiteral("kept"));
    EXPECT_EQ(cell.GetLineNo(), 77);
  }
  // Without a cell, reading returns 0 and writing gives an empty element, which is itself one of
  // the inputs refused above.
  EXPECT_EQ(CVRKLadderAnal().FromEntityXML(nullptr, whole), 0);
  EXPECT_EQ(CVRKLadderAnal().CreateEntityXML(nullptr), QStringLiteral("<ENTITY></ENTITY>"));
}

}  // namespace
