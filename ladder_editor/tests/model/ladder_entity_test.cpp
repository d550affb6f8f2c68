/*
 * Checks the ladder cell kinds built on CVRKLadderEntity: their identity values, size limits,
 * copying, text and HTML forms, link points and instruction texts. A table pairs a maker for each
 * kind with the values it must report and drives the identity test and the link-code test; the
 * other tests set up cells directly and read them back through getters. The text tests form a
 * round trip, in which GetString writes a cell and FromString or CreateFromString reads it. Tool
 * options are passed in by address and, while set, decide the font face and size a cell reports.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

// One expected row per cell kind. The code must be unique, because CreateLadderEntity has to lead
// from it back to the same class, while the type text is shared by several kinds and so does not
// identify one.
struct KindRow {
  std::function<std::unique_ptr<CDiagramEntity>()> make;
  int code;
  const char* type;
  const char* title;
  unsigned int dialog;
};

// Puts the construction of one concrete kind behind a common signature. The unique_ptr to Kind
// converts to a unique_ptr to the base, so unlike kinds fit in one column of the table.
template <class Kind>
std::function<std::unique_ptr<CDiagramEntity>()> Maker() {
  return [] { return std::make_unique<Kind>(); };
}

// The table is built on the first call and then shared by the tests. Building it makes no cells; a
// cell appears when a row's make is called, so each test gets fresh ones.
const std::vector<KindRow>& Kinds() {
  // Titles are compared character by character, so the blank at the end of the vertical line's
  // title is part of the expected value.
  static const std::vector<KindRow> rows = {
      {Maker<CVRKLadderEntityVHLine>(), 32, "Ladder_label", "Horizontal line", 0},
      {Maker<CVRKLadderEntityHLine>(), 48, "Ladder_label", "Horizontal line", 0},
      {Maker<CVRKLadderEntityHArrowLine>(), 49, "Ladder_label", "Horizontal Line of Label", 0},
      {Maker<CVRKLadderEntityVLine>(), 64, "Ladder_label", "Vertical line ", 0},
      {Maker<CVRKLadderEntityOpen>(), 80, "Ladder_label", "Normally Open Contact", 9000},
      {Maker<CVRKLadderEntityNOpen>(), 96, "Ladder_label", "Normally Open Contact", 9000},
      {Maker<CVRKLadderEntityReverse>(), 97, "Ladder_coil", "NOT Junction", 9000},
      {Maker<CVRKLadderEntityCoil>(), 112, "Ladder_coil", "Output contact", 9000},
      {Maker<CVRKLadderEntityCoilP>(), 113, "Ladder_coil", "Output contact", 9000},
      {Maker<CVRKLadderEntityCoilF>(), 114, "Ladder_coil", "Output contact", 9000},
      {Maker<CVRKLadderEntityAppCmd>(), 128, "Ladder_label", "Normally Open Contact", 9010},
      {Maker<CVRKLadderEntityAppCmdInput>(), 129, "Ladder_AppCmdInput", "Normally Open Contact", 9010},
      {Maker<CVRKLadderEntityAppCmdLabel>(), 130, "Ladder_AppCmdLabel", "LABEL", 9010},
      {Maker<CVRKLadderEntityUpPulse>(), 256, "Ladder_UpPulse", "Normally Open Contact", 9000},
      {Maker<CVRKLadderEntityDownPulse>(), 257, "Ladder_DownPulse", "Normally Open Contact", 9000},
      {Maker<CVRKLadderEntitySet>(), 258, "Ladder_coil", "Output contact", 9000},
      {Maker<CVRKLadderEntityReset>(), 259, "Ladder_coil", "Output contact", 9000},
      {Maker<CVRKLadderEntityUserFunction>(), 2432, "Ladder_label", "Normally Open Contact", 9020},
  };
  return rows;
}

TEST(LadderKinds, EachKindsIdentity) {
  // A row dropped from the table would otherwise just take its checks away without a failure.
  // Adding a kind means changing this number too.
  ASSERT_EQ(Kinds().size(), 18u);
  for (const KindRow& row : Kinds()) {
    const std::unique_ptr<CDiagramEntity> made = row.make();
    auto* cell = dynamic_cast<CVRKLadderKind*>(made.get());
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_NE(cell, nullptr) << row.code;
    SCOPED_TRACE(row.code);
    EXPECT_EQ(cell->GetLadderCode(), row.code);
    EXPECT_EQ(cell->GetType(), QString::fromLatin1(row.type));
    EXPECT_EQ(cell->GetTitle(), QString::fromLatin1(row.title));
    EXPECT_EQ(cell->GetDefaultSize(), QSize(48, 14));
    EXPECT_EQ(cell->GetMinimumSize(), QSize(48, 14));
    // A maximum of -1 by -1 sets no upper limit: RestraintsFollowTheHeight grows such cells to 80
    // by 35.
    EXPECT_EQ(cell->GetMaximumSize(), QSize(-1, -1));
    EXPECT_EQ(cell->GetBkColor(), 0u);
    EXPECT_EQ(cell->GetPointsize(), 12);
    EXPECT_EQ(cell->GetBold(), 0);
    EXPECT_EQ(cell->GetItalic(), 0);
    EXPECT_EQ(cell->GetUnderline(), 0);
    EXPECT_EQ(cell->GetPropertyDialogTemplate(), row.dialog);
    EXPECT_EQ(cell->GetStoredFontName(), QStringLiteral("Arial"));
    // The minimum size is applied when a rectangle is set, not at construction, so a new cell
    // starts out smaller than its own minimum.
    EXPECT_EQ(cell->GetRect(), CellRect(0, 0, 0, 0));
    EXPECT_FALSE(cell->GetName().isEmpty());
    // The factory by ladder code makes the same kind.
    const std::unique_ptr<CDiagramEntity> byCode = CreateLadderEntity(row.code);
    ASSERT_NE(byCode, nullptr);
    // typeid on the dereferenced pointers compares the dynamic types, so a sibling class with the
    // same type text and title would still fail.
    EXPECT_EQ(typeid(*byCode), typeid(*made));
    // A clone is the same kind with the same code.
    const std::unique_ptr<CDiagramEntity> clone = cell->Clone();
    EXPECT_EQ(typeid(*clone), typeid(*made));
    EXPECT_EQ(clone->GetLadderCode(), row.code);
  }
  // Codes without a kind give null rather than a default cell, so callers have to check the
  // result.
  for (const int none : {0, 16, 144, 2456, 2457, -1}) EXPECT_EQ(CreateLadderEntity(none), nullptr) << none;
}

TEST(LadderKinds, NewCellsGetUniqueNames) {
  CVRKLadderEntityOpen a;
  CVRKLadderEntityOpen b;
  EXPECT_NE(a.GetName(), b.GetName());
  bool ok = false;
  // Names are running numbers written as text, for example 41 and then 42. The check holds because
  // no other cell is made between the two declarations.
  EXPECT_EQ(b.GetName().toInt(&ok), a.GetName().toInt() + 1);
  EXPECT_TRUE(ok);
}

TEST(LadderKinds, RestraintsFollowTheHeight) {
  CVRKLadderEntityCoil coil;
  coil.SetRect(0, 0, 80, 35);
  // The height of 35 becomes the new minimum height, while the minimum width stays 48 and does not
  // follow the 80.
  EXPECT_EQ(coil.GetMinimumSize(), QSize(48, 35));
  EXPECT_EQ(coil.GetRect(), CellRect(0, 0, 80, 35));
  coil.SetRect(0, 0, 80, 14);                       // back to the default height
  EXPECT_EQ(coil.GetMinimumSize(), QSize(48, 35));  // the old minimum still holds the height
  EXPECT_EQ(coil.GetRect(), CellRect(0, 0, 80, 35));

  CVRKLadderEntityOpen open;
  open.SetRect(0, 0, 80, 35);
  // A contact does not recalculate: it takes the height of 35 but keeps its minimum at 14, so
  // unlike the coil it could shrink again.
  EXPECT_EQ(open.GetMinimumSize(), QSize(48, 14));
  EXPECT_EQ(open.GetRect(), CellRect(0, 0, 80, 35));

  CVRKLadderEntityCoil small;
  small.SetRect(CellRect(10, 10, 20, 20));  // below the minimum
  // The request is 10 by 10. The top left corner stays and the far edges move out to the minimum:
  // 10 + 48 = 58 and 10 + 14 = 24.
  EXPECT_EQ(small.GetRect(), CellRect(10, 10, 58, 24));
  EXPECT_EQ(small.GetMinimumSize(), QSize(48, 14));

  CVRKLadderEntityCoil untitled;
  untitled.SetTitle(QString());
  untitled.SetRect(0, 0, 80, 35);
  EXPECT_EQ(untitled.GetMinimumSize(), QSize(48, 14));  // no title: no recalculation
}

TEST(LadderKinds, CloneCopiesLadderFieldsButNotFontAttributes) {
  // Declared before the cell that is given its address, so it is destroyed after that cell.
  CVRKToolOption options;
  options.SetFontName(QStringLiteral("Gulim"));
  CVRKLadderEntityCoil source;
  source.SetBold(1);
  source.SetItalic(1);
  source.SetPackage(QStringLiteral("pkg"));
  source.SetBkColor(0x123456);
  source.SetDisplayOptions(5);
  source.SetToolOption(&options);
  const std::unique_ptr<CDiagramEntity> made = source.Clone();
  auto* clone = dynamic_cast<CVRKLadderEntityCoil*>(made.get());
  ASSERT_NE(clone, nullptr);
  // Bold and italic fall back to a new cell's 0, although the package, colour and display options
  // set beside them come across.
  EXPECT_EQ(clone->GetBold(), 0);
  EXPECT_EQ(clone->GetItalic(), 0);
  EXPECT_EQ(clone->GetPackage(), QStringLiteral("pkg"));
  EXPECT_EQ(clone->GetBkColor(), 0x123456u);
  EXPECT_EQ(clone->GetDisplayOptions(), 5);
  EXPECT_EQ(clone->GetStoredFontName(), QStringLiteral("Gulim"));  // the source's tool options face name
  EXPECT_EQ(clone->GetToolOption(), nullptr);                      // tool options are not copied
  EXPECT_NE(clone->GetName(), source.GetName());
  // The clone gets a name of its own and keeps the source's name as its old id, which is the way
  // back from a copy to its source.
  EXPECT_EQ(clone->GetOldId(), source.GetName());

  CVRKLadderEntityCoil noOptions;
  EXPECT_TRUE(noOptions.Clone() != nullptr);
  // Without tool options the clone's stored face is empty, not the Arial a new cell starts with.
  // The temporary clone lives until the end of this statement, so the raw pointer is valid here.
  EXPECT_TRUE(dynamic_cast<CVRKLadderEntity*>(noOptions.Clone().get())->GetStoredFontName().isEmpty());
}

// The source is a base cell with no package or background colour to offer, so Copy takes over the
// base part and must leave the target's own ladder fields as they were.
TEST(LadderKinds, CopyFromAPlainCellKeepsTheLadderFields) {
  CDiagramEntity plain;
  plain.SetName(QStringLiteral("plain"));
  plain.SetLadderCode(80);
  plain.SetSymbolString(QStringLiteral("X1"));
  CVRKLadderEntityOpen target;
  target.SetPackage(QStringLiteral("mine"));
  target.SetBkColor(7);
  target.Copy(&plain);
  EXPECT_EQ(target.GetSymbolString(), QStringLiteral("X1"));
  EXPECT_EQ(target.GetType(), QStringLiteral("basic"));  // the base part is copied
  EXPECT_EQ(target.GetOldId(), QStringLiteral("plain"));
  EXPECT_NE(target.GetName(), QStringLiteral("plain"));
  EXPECT_FALSE(target.GetName().isEmpty());
  EXPECT_EQ(target.GetPackage(), QStringLiteral("mine"));
  EXPECT_EQ(target.GetBkColor(), 7u);

  const QString before = target.GetName();
  target.Copy(&target);  // a copy of itself changes nothing
  EXPECT_EQ(target.GetName(), before);
  EXPECT_EQ(target.GetSymbolString(), QStringLiteral("X1"));
  target.Copy(nullptr);
  EXPECT_NE(target.GetName(), before);  // a fresh name even without source
}

TEST(LadderKinds, PointsizeFollowsTheToolOptions) {
  CVRKLadderEntityCoil coil;
  coil.SetPointsize(20);
  // The 20 does not show: without tool options the reported size is 12, and with them it is
  // theirs.
  EXPECT_EQ(coil.GetPointsize(), 12);
  CVRKToolOption options;
  options.SetFontSize(9);
  coil.SetToolOption(&options);
  EXPECT_EQ(coil.GetPointsize(), 9);
  EXPECT_EQ(coil.GetFont(), QStringLiteral("Arial"));  // the tool options' default face
  coil.SetToolOption(nullptr);
  // GetFont reads the face from the tool options and does not fall back to the stored name, so it
  // is empty once they are gone.
  EXPECT_TRUE(coil.GetFont().isEmpty());
}

TEST(LadderKinds, TextFormTail) {
  CVRKLadderEntityCoil coil;
  coil.SetRect(0, 0, 48, 14);
  coil.SetName(QStringLiteral("c1"));
  // After the type come the four edges, title, name, group, package, font face, background colour,
  // point size, bold, italic and underline. The face is empty because it is taken from the tool
  // options, and none are set yet.
  EXPECT_EQ(coil.GetString(),
            QStringLiteral("Ladder_coil:0.000000,0.000000,48.000000,14.000000,Output contact,c1,0,,,0,12,0,0,0;"));

  CVRKToolOption options;
  options.SetFontName(QStringLiteral("Gulim"));
  options.SetFontSize(9);
  coil.SetToolOption(&options);
  coil.SetPackage(QStringLiteral("a|b#c"));
  coil.SetBkColor(255);
  coil.SetBold(1);
  coil.SetUnderline(1);
  // Characters of the package that are special to the text form are written as words after a
  // backslash: the vertical bar as \bar and the number sign as \hash.
  EXPECT_TRUE(coil.GetString().endsWith(QStringLiteral(",a\\barb\\hashc,Gulim,255,9,1,0,1;")));

  // The bare class ends its text after the background colour, with no size or style fields. Its
  // default colour is 16777215, or 0xFFFFFF, where the kinds in the table start with 0.
  CVRKLadderEntity bare;
  bare.SetName(QStringLiteral("b"));
  bare.SetPackage(QStringLiteral("p"));
  EXPECT_EQ(bare.GetString(),
            QStringLiteral("Ladder_entity:0.000000,0.000000,0.000000,0.000000,,b,0,p,,16777215;"));
}

TEST(LadderKinds, TextFormReadBack) {
  CVRKToolOption options;
  options.SetFontName(QStringLiteral("Gulim"));
  CVRKLadderEntityCoil source;
  source.SetToolOption(&options);
  source.SetRect(8, 16, 88, 51);
  // The title holds the comma, colon and semicolon that also divide the text form, so it comes
  // back whole only if they are escaped on writing and restored on reading.
  source.SetTitle(QStringLiteral("a,b:c;d"));
  source.SetName(QStringLiteral("n"));
  source.SetGroup(4);
  source.SetPackage(QStringLiteral("p|q"));
  source.SetBkColor(0xFF00FF);
  source.SetBold(1);
  source.SetItalic(1);

  CVRKLadderEntityCoil target;
  ASSERT_EQ(target.FromString(source.GetString()), 1);
  EXPECT_EQ(target.GetRect(), CellRect(8, 16, 88, 51));
  EXPECT_EQ(target.GetTitle(), QStringLiteral("a,b:c;d"));
  EXPECT_EQ(target.GetName(), QStringLiteral("n"));
  EXPECT_EQ(target.GetGroup(), 4);
  EXPECT_EQ(target.GetPackage(), QStringLiteral("p|q"));
  // The target has no tool options, so the face that was read lands in its stored name.
  EXPECT_EQ(target.GetStoredFontName(), QStringLiteral("Gulim"));
  EXPECT_EQ(target.GetBkColor(), 0xFF00FFu);
  EXPECT_EQ(target.GetBold(), 1);
  EXPECT_EQ(target.GetItalic(), 1);
  EXPECT_EQ(target.GetUnderline(), 0);
  EXPECT_EQ(target.GetMinimumSize(), QSize(48, 35));  // restraints recalculated

  // Missing tail fields read as empty and 0.
  CVRKLadderEntityCoil shortTail;
  // Set beforehand so that the 0 read below shows the missing field being reset, not merely left
  // alone.
  shortTail.SetBold(1);
  ASSERT_EQ(shortTail.FromString(QStringLiteral("Ladder_coil:0,0,48,14,t,n,0,pkg;")), 1);
  EXPECT_EQ(shortTail.GetPackage(), QStringLiteral("pkg"));
  EXPECT_EQ(shortTail.GetBold(), 0);
  EXPECT_EQ(shortTail.GetBkColor(), 0u);
}

TEST(LadderKinds, CreateFromStringChecksTheTypeText) {
  CVRKLadderEntityOpen open;
  open.SetRect(0, 0, 48, 14);
  const QString text = open.GetString();
  const std::unique_ptr<CDiagramEntity> closed = CVRKLadderEntityNOpen::CreateFromString(text);
  ASSERT_NE(closed, nullptr);  // both "Ladder_label"
  // The text carries the type text but not the ladder code. A cell written with code 80 therefore
  // comes back as 96, because the class doing the reading decides the kind.
  EXPECT_EQ(closed->GetLadderCode(), 96);
  EXPECT_NE(dynamic_cast<CVRKLadderEntityNOpen*>(closed.get()), nullptr);
  EXPECT_EQ(CVRKLadderEntityCoil::CreateFromString(text), nullptr);

  CVRKLadderEntityCoil coil;
  coil.SetTitle(QStringLiteral("kept"));
  EXPECT_EQ(coil.FromString(text), 0);
  // The type is checked before a field is changed, so a refused text leaves the title as it was.
  EXPECT_EQ(coil.GetTitle(), QStringLiteral("kept"));

  EXPECT_NE(CVRKLadderEntity::CreateFromString(CVRKLadderEntity().GetString()), nullptr);
  EXPECT_EQ(CVRKLadderEntity::CreateFromString(text), nullptr);
}

TEST(LadderKinds, HtmlExport) {
  CVRKLadderEntityCoil coil;
  coil.SetRect(10, 20, 58, 34);
  coil.SetTitle(QStringLiteral("a<b>\r\nc"));
  // Of the three formats tried here, 2 yields HTML; 0 and 1 give an empty text.
  EXPECT_TRUE(coil.Export(1).isEmpty());
  EXPECT_TRUE(coil.Export(0).isEmpty());
  // Width and height are differences of the edges, 58 - 10 = 48 and 34 - 20 = 14. The angle
  // brackets in the title are escaped, and the carriage return and line feed together make one
  // break.
  EXPECT_EQ(coil.Export(2), QStringLiteral("<div style='position:absolute;left:10;top:20;width:48;height:14;"
                                           "font-family:;font-size:12;overflow:hidden;font-weight:normal;"
                                           "font-style:normal;text-decoration:none;'>a&lt;b&gt;<br>c</div>"));
  coil.SetBold(1);
  coil.SetItalic(1);
  coil.SetUnderline(1);
  EXPECT_NE(
      coil.Export(2).indexOf(QStringLiteral("font-weight:bold;font-style:italic;text-decoration:underline;")), -1);
  EXPECT_TRUE(CDiagramEntity().Export(2).isEmpty());
}

TEST(LadderKinds, LinkPointsAndCodes) {
  CVRKLadderEntity bare;
  // With -1 for both sizes no limit alters the rectangles set below, so the expected points follow
  // from them alone.
  bare.SetConstraints(QSize(-1, -1), QSize(-1, -1));
  bare.SetRect(0, 0, 48, 14);
  struct Code {
    QPoint p;
    int code;
  };
  // The codes are 1 left, 2 right, 4 top and 8 bottom. An edge is hit from one unit inside to one
  // unit outside: with the bottom at 14, y of 13 and 15 give 8, but 16 gives 0. At a corner the
  // side wins, so (0,0) is left and (48,14) is right.
  const Code codes[] = {{{10, 1}, 4}, {{10, 13}, 8}, {{0, 7}, 1},   {{48, 7}, 2}, {{48, 14}, 2},
                        {{10, 7}, 0}, {{10, -1}, 4}, {{-1, 7}, 1},  {{49, 7}, 2}, {{60, 7}, 0},
                        {{0, 0}, 1},  {{10, 15}, 8}, {{10, 16}, 0}, {{-2, 7}, 0}};
  for (const Code& c : codes) EXPECT_EQ(bare.GetLinkCode(c.p), c.code) << c.p.x() << "," << c.p.y();
  for (const KindRow& row : Kinds()) {
    const std::unique_ptr<CDiagramEntity> made = row.make();
    made->SetRect(0, 0, 48, 14);
    // The same point gives 1 on the bare cell, but the kinds in the table offer no link there.
    EXPECT_EQ(dynamic_cast<CVRKLadderEntity*>(made.get())->GetLinkCode(QPoint(0, 7)), 0) << row.code;
  }

  bare.SetRect(0, 0, 48, 15);
  struct Position {
    int type;
    QPoint p;
  };
  // A height of 15 puts the middle at 7.5, which is rounded up to 8. Types 16 and 32 are the top
  // left and bottom right corners; 0 and a combination such as 3 give (-1,-1).
  const Position positions[] = {{1, {0, 8}},  {2, {48, 8}},   {4, {24, 0}},  {8, {24, 15}},
                                {16, {0, 0}}, {32, {48, 15}}, {3, {-1, -1}}, {0, {-1, -1}}};
  for (const Position& pos : positions) EXPECT_EQ(bare.GetLinkPosition(pos.type), pos.p) << pos.type;
  bare.SetMarkerSize(QSize(6, 6));
  // The 6 by 6 marker is centred on the right link point (48,8), so it reaches 3 to each side: 45
  // to 51 and 5 to 11.
  EXPECT_EQ(bare.GetLinkMarkerRect(2), CellRect(45, 5, 51, 11));
}

TEST(LadderKinds, ComparisonBoxTexts) {
  struct Case {
    const char* text;
    const char* comparison;
  };
  // One leading LOAD, AND or OR is cut off and the rest returned, whatever it is: LOADAND leaves
  // AND, and ORD leaves D. The match is case sensitive, so the lower-case load= stays whole.
  const Case cases[] = {{"LOAD=", "="},     {"AND<>", "<>"},    {"OR>=", ">="}, {"ORD", "D"},
                        {"LOADAND", "AND"}, {"load=", "load="}, {"=", "="},     {"", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(CVRKLadderEntityAppCmdInput::GetCompareCommand(QString::fromLatin1(c.text)),
              QString::fromLatin1(c.comparison))
        << c.text;
  }
  CVRKLadderEntityAppCmdInput box;
  box.SetCmdString(QStringLiteral("LOAD= D0 D2"));
  // Only the leading connective is exchanged; the comparison sign and the operands stay.
  EXPECT_EQ(box.MakeAND(), QStringLiteral("AND= D0 D2"));
  EXPECT_EQ(box.MakeOR(), QStringLiteral("OR= D0 D2"));
  EXPECT_EQ(box.MakeLOAD(), QStringLiteral("LOAD= D0 D2"));
}

}  // namespace
