// The kinds' Clone and New against the plain way of making the same cells:
// a cell made by its constructor, then Copy from the source. Every field a
// getter shows, the record and the XML element must agree; only the names
// differ, and they must stay unique.
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>

#include <functional>
#include <set>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace cell_clone {

// One ladder cell kind, with its two ways of being made wrapped so that the tests can loop over
// the kinds and handle each cell as a plain CDiagramEntity. The code is what CreateLadderEntity
// takes to make the same kind.
struct Kind {
  int code;
  std::function<std::unique_ptr<CDiagramEntity>()> construct;  // by the constructor
  std::function<std::unique_ptr<CDiagramEntity>()> fresh;      // by New
};

template <class K>
Kind Row(int code) {
  // The lambdas capture nothing, since the class is fixed by the template argument, so a row can
  // be kept and called at any later time. Both turn the result into an owner of the base class.
  return {code, [] { return std::unique_ptr<CDiagramEntity>(std::make_unique<K>()); },
          [] { return std::unique_ptr<CDiagramEntity>(K::New()); }};
}

// The table is built on the first call and shared by the tests after that. A kind is covered only
// if it has a row here.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> rows = {
      Row<CVRKLadderEntityVHLine>(32),       Row<CVRKLadderEntityHLine>(48),
      Row<CVRKLadderEntityHArrowLine>(49),   Row<CVRKLadderEntityVLine>(64),
      Row<CVRKLadderEntityOpen>(80),         Row<CVRKLadderEntityNOpen>(96),
      Row<CVRKLadderEntityReverse>(97),      Row<CVRKLadderEntityCoil>(112),
      Row<CVRKLadderEntityCoilP>(113),       Row<CVRKLadderEntityCoilF>(114),
      Row<CVRKLadderEntityAppCmd>(128),      Row<CVRKLadderEntityAppCmdInput>(129),
      Row<CVRKLadderEntityAppCmdLabel>(130), Row<CVRKLadderEntityUpPulse>(256),
      Row<CVRKLadderEntityDownPulse>(257),   Row<CVRKLadderEntitySet>(258),
      Row<CVRKLadderEntityReset>(259),       Row<CVRKLadderEntityUserFunction>(2432),
  };
  return rows;
}

// Gives the rectangle as text, because Fields compares cells as text and QVariant cannot turn this
// type into a string by itself.
QString Rect(const CellRect& r) { return QStringLiteral("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom); }
// QVariant's toString gives an empty text for a QSize, so two different sizes would compare equal
// without this.
QString Size(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Everything the getters show but the name and the old id, a line a field; the operand's
// texts are rebuilt by their getters.
std::string Fields(CDiagramEntity& c) {
  QStringList f;
  // Each value goes through QVariant::toString, so a difference counts only if it shows in the
  // text. The field name at the start of the line lets a failed comparison say which field
  // differs. A type that has no string form must be turned into text or a number before it is
  // passed here.
  const auto add = [&f](const char* name, const QVariant& v) { f << QString::fromLatin1(name) + u'=' + v.toString(); };
  // typeid on a reference gives the class of the object itself, so a clone made as another class
  // than its source differs in the very first line.
  add("kind", QString::fromLatin1(typeid(c).name()));
  add("sides", QStringLiteral("%1,%2,%3,%4").arg(c.GetLeft()).arg(c.GetTop()).arg(c.GetRight()).arg(c.GetBottom()));
  add("marker", Size(c.GetMarkerSize()));
  add("minimum", Size(c.GetMinimumSize()));
  add("maximum", Size(c.GetMaximumSize()));
  add("default", Size(c.GetDefaultSize()));
  add("zoom", c.GetZoom());
  add("selected", c.IsSelected());
  add("type", c.GetType());
  add("title", c.GetTitle());
  add("label", c.GetLabel());
  add("group", c.GetGroup());
  add("dialog", c.GetPropertyDialogTemplate());
  // Pointers are compared by address, here and below. A copy must point at the same object as its
  // source, and an equal duplicate of that object would count as a difference.
  add("parent", QVariant::fromValue(reinterpret_cast<quintptr>(c.GetParent())));
  add("repeat", c.GetRepeatCnt());
  add("options", QVariant::fromValue(reinterpret_cast<quintptr>(c.GetToolOption())));
  add("code", c.GetLadderCode());
  add("cmd", c.GetCmdCode());
  add("edit", c.GetEditInfo());
  add("moveEdit", c.GetMoveEditInfo());
  add("vflag", c.GetVLadderFlag());
  add("vflagMove", c.GetVLadderFlagForMove());
  add("vwidth", c.GetVWidth());
  add("hflag", c.GetHLadderFlag());
  add("vline", QVariant::fromValue(reinterpret_cast<quintptr>(c.GetVLine())));
  add("start", c.GetStartPosFlag());
  add("lines", c.GetLineCnt());
  add("cols", c.GetColCnt());
  add("lineOffset", c.GetLineOffsetNo());
  add("colOffset", c.GetColOffsetNo());
  add("lineComment", c.GetLineComment());
  add("lineCommentSelected", c.IsLineCommentSelected());
  add("lcLine", c.GetLineCommentLineNo());
  add("lcOrgLine", c.GetOrgLineCommentLineNo());
  add("lcCol", c.GetLineCommentColNo());
  add("lcOrgCol", c.GetOrgLineCommentColNo());
  add("lcRect", Rect(c.GetLineCommentRect()));
  add("lcOrgRect", Rect(c.GetOrgLineCommentRect()));
  add("lcWALine", c.GetWALineCommentLineNo());
  add("lcWAOrgLine", c.GetWAOrgLineCommentLineNo());
  add("lcWACol", c.GetWALineCommentColNo());
  add("lcWAOrgCol", c.GetWAOrgLineCommentColNo());
  add("blkCol", c.GetBlkColIndex());
  add("push", c.GetPushLoadPop());
  add("subPush", c.GetSubPushLoadPop());
  add("cvt", c.GetCvtTool());
  add("break", c.GetBreakPoint());
  add("curBreak", c.GetCurBreak());
  add("display", c.GetTypeDisplayDeviceValue());
  add("orgLine", c.GetOrgLineNo());
  add("orgCol", c.GetOrgColNo());
  add("first", c.GetFirstCellFlag());
  add("sel", c.GetSelLadder());
  add("vsel", c.GetSelVLadder());
  add("m", c.GetMFlag());
  add("selAdd", c.GetSelAddFlag());
  add("vselAdd", c.GetSelVAddFlag());
  add("saveLine", c.GetSaveLineNo());
  add("saveCol", c.GetSaveColNo());
  add("waLine", c.GetWALineNo());
  add("waCol", c.GetWAColNo());
  add("waOrgLine", c.GetWAOrgLineNo());
  add("waOrgCol", c.GetWAOrgColNo());
  add("inDevice", c.GetIsInDevice());
  add("input", c.GetInputFlag());
  add("output", c.GetOutputFlag());
  add("drawKind", c.GetDrawKind());
  add("drawFormat", c.GetDrawFormat());
  add("line", c.GetLineNo());
  add("col", c.GetColNo());
  add("symbol", c.GetSymbolString());
  add("cmdString", c.GetCmdString());
  add("comment", c.GetComment());
  add("notInput", c.GetNotInputFlag());
  add("notOutput", c.GetNotOutputFlag());
  add("commandId", c.GetCommandID());
  add("commandName", c.GetCommandName());
  add("labelIndex", c.GetLabelIndex());
  add("dialogOpen", QVariant::fromValue(reinterpret_cast<quintptr>(c.GetPropertyDialog())));
  CVRKUsedDeviceEntity* op = c.GetUsedDeviceEntity();
  QString typeText;
  // The getter returns the type and fills the text as well, so the text may be added only after
  // this call. GetValue below works the same way.
  add("opType", op->GetType(typeText));
  add("opTypeText", typeText);
  QString valueText;
  add("opValue", op->GetValue(valueText));
  add("opValueText", valueText);
  add("opDevice", QVariant::fromValue(reinterpret_cast<quintptr>(op->GetDeviceEntity())));
  add("opIndex", QVariant::fromValue(reinterpret_cast<quintptr>(op->GetIndexRegister())));
  add("opPointer", op->GetPointerDevice());
  add("opCodes", QStringLiteral("%1,%2,%3,%4")
                     .arg(op->GetDeviceCode())
                     .arg(op->GetDeviceAddr())
                     .arg(op->GetIndexDeviceCode())
                     .arg(op->GetIndexDeviceAddr()));
  add("opTextDevice", op->GetTextDevice());
  add("opTextVariable", op->GetTextVariable());
  add("opTextComment", op->GetTextComment());
  QByteArray record;
  c.CreateBinFromEntity(record);
  // Two hex digits a byte keep zero bytes and unprintable ones visible when two records are
  // compared.
  add("record", QString::fromLatin1(record.toHex()));
  add("xml", c.CreateXMLFromEntity());
  // The base class has no getters for these fields. The old id is left out because the cells under
  // comparison may come from different sources and so hold different ids; the tests check it on
  // its own.
  if (auto* ladder = dynamic_cast<CVRKLadderEntity*>(&c)) {
    add("package", ladder->GetPackage());
    add("font", ladder->GetStoredFontName());
    add("bk", ladder->GetBkColor());
    add("displayOptions", ladder->GetDisplayOptions());
    add("stereotype", ladder->GetStereotype());
  }
  if (auto* kind = dynamic_cast<CVRKLadderKind*>(&c)) {
    add("bold", kind->GetBold());
    add("italic", kind->GetItalic());
    add("underline", kind->GetUnderline());
    add("points", kind->GetPointsize());
  }
  return f.join(u'\n').toStdString();
}

// The shapes a source can have: rectangle, constraints, title, and the box
// shape that decides whether the vertical link stays.
struct Shape {
  double left, top, right, bottom;
  QSize minimum, maximum;
  const char* title;
  // Not zero for the piece in the last line of the box, zero for one in a line before it; Dirty
  // turns it into a line offset.
  int lastPiece;
};

// The title also names the shape in the trace of a failed check. The rectangles reach past the
// usual: the fourth is 420.5 wide and 492.75 high against a maximum of 100 x 40, and the last has
// no width or height at all.
const Shape kShapes[] = {
    {0, 0, 48, 14, QSize(48, 14), QSize(-1, -1), "Horizontal line", 1},   // as read from a file
    {96, 28, 144, 63, QSize(48, 35), QSize(-1, -1), "Output contact", 1},  // taller than the default
    {10, 5, 12, 6, QSize(1, 1), QSize(30, 9), "", 0},                      // untitled, below the minimum
    {-20.5, 7.25, 400, 500, QSize(60, 20), QSize(100, 40), "T", 0},        // over the maximum
    {5, 5, 5, 5, QSize(-1, -1), QSize(-1, -1), "no limits", 1},
};

// Every field of the source set away from what a new cell has.
void Dirty(CDiagramEntity& c, const Shape& shape, CVRKToolOption* options, CVRKDeviceEntity* device,
           CVRKDeviceEntity* index, CDiagramEntity* partner) {
  // Both sources of a comparison go through this function, so they get the same calls in the same
  // order. A setter added to the cell needs a line here and a getter line in Fields, or the tests
  // cannot notice that a copy drops it.
  c.SetTitle(QString::fromLatin1(shape.title));
  c.SetType(QStringLiteral("typed"));
  c.SetLineCnt(3);
  c.SetColCnt(4);
  // Offsets count from 0. In a box of 3 lines and 4 columns, line offset 2 with column offset 3 is
  // the last piece, while line offset 1 is a piece in the middle line. The counts and offsets are
  // set before the vertical flag because the shape of the box decides whether that link stays.
  c.SetLineOffsetNo(shape.lastPiece != 0 ? 2 : 1);
  c.SetColOffsetNo(3);
  c.SetVLadderFlag(1);
  // The limits go in before the rectangle, so that SetRect already works under them. The left and
  // bottom sides are then written once more by their own setters.
  c.SetConstraints(shape.minimum, shape.maximum);
  c.SetRect(shape.left, shape.top, shape.right, shape.bottom);
  c.SetLeft(shape.left);  // the sides as given, whatever the constraints
  c.SetBottom(shape.bottom);
  c.SetMarkerSize(QSize(6, 8));
  c.SetDefaultSize(QSize(70, 21));
  c.SetZoom(1.5);
  c.Select(1);
  c.SetLabel(4);
  c.SetGroup(5);
  c.SetPropertyDialog(77);
  c.SetRepeatCnt(9);
  c.SetToolOption(options);
  c.SetCmdCode(11);
  c.SetEditInfo(12);
  c.SetMoveEditInfo(13);
  c.SetVLadderFlagForMove(1);
  c.SetVWidth(3);
  c.SetHLadderFlag(1);
  c.SetVLine(partner);
  c.SetStartPosFlag(2);
  c.SetLineComment(QStringLiteral("a line comment"));
  c.LineCommentSelect(1);
  // The line-comment positions take the numbers 14 to 21, each once, so a copy that put one into
  // the place of another would show. The flags are set to 1 and cannot show such a swap among
  // themselves.
  c.SetLineCommentLineNo(14);
  c.SetOrgLineCommentLineNo(15);
  c.SetLineCommentColNo(16);
  c.SetOrgLineCommentColNo(17);
  c.SetLineCommentRect(1, 2, 3, 4);
  c.SetOrgLineCommentRect(CellRect(5, 6, 7, 8));
  c.SetWALineCommentLineNo(18);
  c.SetWAOrgLineCommentLineNo(19);
  c.SetWALineCommentColNo(20);
  c.SetWAOrgLineCommentColNo(21);
  c.SetBlkColIndex(22);
  c.SetPushLoadPop(23);
  c.SetSubPushLoadPop(24);
  c.SetCvtTool(25);
  c.SetBreakPoint(1);
  c.SetCurBreak(1);
  c.SetTypeDisplayDeviceValue(10);
  c.SetOrgLineNo(26);
  c.SetOrgColNo(27);
  c.SetFirstCellFlag(1);
  c.SetSelLadder(1);
  c.SetSelVLadder(1);
  c.SetMFlag(1);
  c.SetSelAddFlag(1);
  c.SetSelVAddFlag(1);
  c.SetSaveLineNo(28);
  c.SetSaveColNo(29);
  c.SetWALineNo(30);
  c.SetWAColNo(31);
  c.SetWAOrgLineNo(32);
  c.SetWAOrgColNo(33);
  c.SetIsInDevice(1);
  c.SetInputFlag(1);
  c.SetOutputFlag(1);
  c.SetDrawKind(34);
  c.SetDrawFormat(35);
  c.SetLineNo(36);
  c.SetColNo(37);
  c.SetSymbolString(QStringLiteral("MOV"));
  c.SetCmdString(QStringLiteral("MOV D0 D1"));
  c.SetComment(QStringLiteral("comment"));
  c.SetNotInputFlag(1);
  c.SetNotOutputFlag(1);
  c.SetCommandID(38);
  c.SetCommandName(QStringLiteral("MOV"));
  c.SetLabelIndex(39);
  CVRKUsedDeviceEntity* op = c.GetUsedDeviceEntity();
  op->SetType(1);
  op->SetValue(QStringLiteral("K10"), 10);
  // The device and the index are given by code and address first and by object afterwards. In the
  // unbound rounds the objects are null, so the later calls pass null over an operand that already
  // has codes. The order is part of the state under test.
  op->SetDeviceEntity(7, 100);
  op->SetIndexRegister(8, 3);
  op->SetDeviceEntity(device);
  op->SetIndexRegister(index);
  op->SetPointerDevice(1);
  // Stale texts: the copy rebuilds them.
  op->SetText(QStringLiteral("stale"), QStringLiteral("stale"), QStringLiteral("stale"));
  if (auto* ladder = dynamic_cast<CVRKLadderEntity*>(&c)) {
    ladder->SetPackage(QStringLiteral("pkg"));
    ladder->SetBkColor(0x123456);
    ladder->SetDisplayOptions(6);
    ladder->SetStereotype(QStringLiteral("stereo"));
    // Stands for an id left by an earlier copy. Copy and Clone must replace it with the name of
    // the source they were given.
    ladder->SetOldId(QStringLiteral("older"));
  }
  if (auto* kind = dynamic_cast<CVRKLadderKind*>(&c)) {
    kind->SetBold(1);
    kind->SetItalic(1);
    kind->SetUnderline(1);
    kind->SetPointsize(30);
  }
}

// Names are running numbers, so the distance between two names tells how many were drawn between
// them. The test uses this to show that New draws exactly one, as the constructor does.
TEST(CellClone, NewIsAConstructedCellWithAName) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.code);
    // The cell is dropped at once. Without this call the first New of a kind would draw an extra
    // number and the distances checked below would be off by one.
    kind.fresh();  // the kind's model is made on first use and draws a name of its own
    // The constructed cell must come first, since the names are compared in the order of drawing.
    // If it draws 41, New draws 42 and CreateLadderEntity below draws 43.
    const std::unique_ptr<CDiagramEntity> constructed = kind.construct();
    const std::unique_ptr<CDiagramEntity> made = kind.fresh();
    EXPECT_EQ(Fields(*made), Fields(*constructed));
    // The name drawn right after the constructor's.
    EXPECT_EQ(made->GetName().toInt(), constructed->GetName().toInt() + 1);
    // Making a cell by its code must cost one name as well, with nothing drawn in between. A
    // further cell made above this line would break the count.
    EXPECT_EQ(CreateLadderEntity(kind.code)->GetName().toInt(), made->GetName().toInt() + 1);
  }
}

// For each kind, shape and binding, one source goes the reference way, by constructor and Copy,
// and an equal one goes through Clone. Two sources are needed because copying refreshes the
// operand texts of its source: with a single one, the second way would start from texts already
// rebuilt and the stale ones would go untested.
TEST(CellClone, CloneIsANewCellCopiedFromTheSource) {
  CVRKToolOption options;
  options.SetFontName(QStringLiteral("Gulim"));
  CVRKDeviceEntity device(nullptr, nullptr);
  device.SetName(QStringLiteral("D0100"));
  device.SetVariable(QStringLiteral("speed"));
  device.SetComment(QStringLiteral("motor"));
  CVRKDeviceEntity index(nullptr, nullptr);
  index.SetName(QStringLiteral("Z1"));
  index.SetComment(QStringLiteral("step"));
  // The cells hold plain pointers to the partner, the options and the devices. These are declared
  // outside the loops so that they outlive each cell that refers to them.
  CVRKLadderEntityVLine partner;
  // Collects names over all kinds and rounds, so a name given twice is found even when the two
  // cells are of different kinds.
  std::set<QString> names;
  for (const Kind& kind : Kinds()) {
    kind.fresh();  // the kind's model is made on first use and draws a name of its own
    for (const Shape& shape : kShapes) {
      // The unbound round passes null options and devices, so a copy has to cope with both null
      // and real pointers.
      for (const bool bound : {false, true}) {
        SCOPED_TRACE(testing::Message() << kind.code << " " << shape.title << " " << bound);
        CVRKToolOption* withOptions = bound ? &options : nullptr;
        CVRKDeviceEntity* withDevice = bound ? &device : nullptr;
        CVRKDeviceEntity* withIndex = bound ? &index : nullptr;
        const std::unique_ptr<CDiagramEntity> first = kind.construct();
        const std::unique_ptr<CDiagramEntity> second = kind.construct();
        Dirty(*first, shape, withOptions, withDevice, withIndex, &partner);
        Dirty(*second, shape, withOptions, withDevice, withIndex, &partner);

        const std::unique_ptr<CDiagramEntity> expected = kind.construct();
        // If the constructor above drew 12, this Copy draws 13, and Clone on the next line draws
        // 14 and 15. That is the distance of 2 checked below, so no other cell may be made between
        // these lines.
        expected->Copy(first.get());
        const std::unique_ptr<CDiagramEntity> clone = second->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(Fields(*clone), Fields(*expected));
        // The sources end alike too (the copy refreshes the source's operand texts).
        EXPECT_EQ(Fields(*second), Fields(*first));
        // A clone draws two names, as a new cell and its Copy do, and keeps the second.
        EXPECT_EQ(clone->GetName().toInt(), expected->GetName().toInt() + 2);
        EXPECT_TRUE(names.insert(clone->GetName()).second);
        EXPECT_TRUE(names.insert(expected->GetName()).second);
        // Each copy is held against the name of its own source. The cast to a reference throws if
        // the cell is of another class, so a wrong class fails the test here too.
        EXPECT_EQ(dynamic_cast<CVRKLadderEntity&>(*clone).GetOldId(), second->GetName());
        EXPECT_EQ(dynamic_cast<CVRKLadderEntity&>(*expected).GetOldId(), first->GetName());
        // A clone's twin is the source cloned again, with the changes the clone had since.
        clone->SetColNo(12);
        // Only the column change is repeated on cloneAgain. The comparison of the twin with it
        // therefore also requires that a new clone has the same parent as the twin.
        clone->SetParent(nullptr);
        // The twin has to be made before cloneAgain, because its name is checked to lie 2 after
        // the clone's: with the clone at 15, the twin draws 16 and 17.
        const std::unique_ptr<CDiagramEntity> twin = clone->CloneTwin();
        const std::unique_ptr<CDiagramEntity> cloneAgain = second->Clone();
        ASSERT_NE(twin, nullptr);
        cloneAgain->SetColNo(12);
        EXPECT_EQ(Fields(*twin), Fields(*cloneAgain));
        EXPECT_EQ(twin->GetName().toInt(), clone->GetName().toInt() + 2);
        // The twin stands beside the clone, not behind it: its old id is the name of the clone's
        // source and not the name of the clone.
        EXPECT_EQ(dynamic_cast<CVRKLadderEntity&>(*twin).GetOldId(), second->GetName());
        EXPECT_TRUE(names.insert(twin->GetName()).second);
        // A clone of the clone is the same cell again.
        const std::unique_ptr<CDiagramEntity> again = clone->Clone();
        // Cloning must work from a cell that is itself a clone, and the reference is again a
        // constructed cell with a Copy.
        const std::unique_ptr<CDiagramEntity> expectedAgain = kind.construct();
        expectedAgain->Copy(clone.get());
        EXPECT_EQ(Fields(*again), Fields(*expectedAgain));
      }
    }
  }
}

// The fields a new cell shares with the other cells of its kind until it
// changes them (the kind's texts, the box attributes, the line-comment
// rectangles, the debugger marks, the diagram heritage): a change shows on
// the cell that makes it and on nothing else, neither the cells made before
// or after it nor the copies made from it before.
TEST(CellClone, SharedFieldsChangeOnlyTheCellThatSetsThem) {
  CVRKToolOption options;
  const QString some = QStringLiteral("some");
  // One setter call and the name under which a failure is traced.
  struct Change {
    const char* name;
    std::function<void(CDiagramEntity&)> set;
  };
  // Each row must set a value that a new cell does not have, since the test demands that the
  // fields differ afterwards. The casts to references throw for another class, so each kind in the
  // table has to derive from both CVRKLadderEntity and CVRKLadderKind. The row lcOrgRect goes
  // through SetOrgLineRect, where Dirty uses SetOrgLineCommentRect.
  const std::vector<Change> changes = {
      {"title", [&](CDiagramEntity& c) { c.SetTitle(some); }},
      {"type", [&](CDiagramEntity& c) { c.SetType(some); }},
      {"symbol", [&](CDiagramEntity& c) { c.SetSymbolString(some); }},
      {"comment", [&](CDiagramEntity& c) { c.SetComment(some); }},
      {"label", [](CDiagramEntity& c) { c.SetLabel(3); }},
      {"group", [](CDiagramEntity& c) { c.SetGroup(4); }},
      {"dialog", [](CDiagramEntity& c) { c.SetPropertyDialog(5); }},
      {"lcRect", [](CDiagramEntity& c) { c.SetLineCommentRect(1, 2, 3, 4); }},
      {"lcOrgRect", [](CDiagramEntity& c) { c.SetOrgLineRect(5, 6, 7, 8); }},
      {"marker", [](CDiagramEntity& c) { c.SetMarkerSize(QSize(6, 8)); }},
      {"default", [](CDiagramEntity& c) { c.SetDefaultSize(QSize(70, 21)); }},
      {"options", [&](CDiagramEntity& c) { c.SetToolOption(&options); }},
      {"break", [](CDiagramEntity& c) { c.SetBreakPoint(1); }},
      {"curBreak", [](CDiagramEntity& c) { c.SetCurBreak(1); }},
      {"display", [](CDiagramEntity& c) { c.SetTypeDisplayDeviceValue(10); }},
      {"inDevice", [](CDiagramEntity& c) { c.SetIsInDevice(1); }},
      {"input", [](CDiagramEntity& c) { c.SetInputFlag(1); }},
      {"output", [](CDiagramEntity& c) { c.SetOutputFlag(1); }},
      {"notInput", [](CDiagramEntity& c) { c.SetNotInputFlag(1); }},
      {"notOutput", [](CDiagramEntity& c) { c.SetNotOutputFlag(1); }},
      {"drawKind", [](CDiagramEntity& c) { c.SetDrawKind(6); }},
      {"drawFormat", [](CDiagramEntity& c) { c.SetDrawFormat(7); }},
      {"labelIndex", [](CDiagramEntity& c) { c.SetLabelIndex(8); }},
      {"package", [&](CDiagramEntity& c) { dynamic_cast<CVRKLadderEntity&>(c).SetPackage(some); }},
      {"stereotype", [&](CDiagramEntity& c) { dynamic_cast<CVRKLadderEntity&>(c).SetStereotype(some); }},
      {"oldId", [&](CDiagramEntity& c) { dynamic_cast<CVRKLadderEntity&>(c).SetOldId(some); }},
      {"bk", [](CDiagramEntity& c) { dynamic_cast<CVRKLadderEntity&>(c).SetBkColor(0x123456); }},
      {"displayOptions", [](CDiagramEntity& c) { dynamic_cast<CVRKLadderEntity&>(c).SetDisplayOptions(2); }},
      {"bold", [](CDiagramEntity& c) { dynamic_cast<CVRKLadderKind&>(c).SetBold(1); }},
      {"italic", [](CDiagramEntity& c) { dynamic_cast<CVRKLadderKind&>(c).SetItalic(1); }},
      {"underline", [](CDiagramEntity& c) { dynamic_cast<CVRKLadderKind&>(c).SetUnderline(1); }},
  };
  // Fields with the old id.
  const auto all = [](CDiagramEntity& c) {
    // The old id can be compared here because the cells are either new or copied from the same
    // cell. Without it the oldId row would show no change at all.
    return Fields(c) + "\noldId=" + dynamic_cast<CVRKLadderEntity&>(c).GetOldId().toStdString();
  };
  for (const Kind& kind : Kinds()) {
    for (const Change& change : changes) {
      SCOPED_TRACE(testing::Message() << kind.code << " " << change.name);
      // The cells made before the change come from both ways of making them, so that a write into
      // shared storage shows whichever way leads there.
      const std::unique_ptr<CDiagramEntity> before = kind.fresh();
      const std::unique_ptr<CDiagramEntity> constructed = kind.construct();
      const std::unique_ptr<CDiagramEntity> cell = kind.fresh();
      // Made before the change, this twin may still share fields with the cell, and it must keep
      // the old values.
      const std::unique_ptr<CDiagramEntity> earlierTwin = cell->CloneTwin();
      const std::string fresh = all(*before);
      // If the cells did not start alike, the comparisons after the change would mean nothing, so
      // the test stops here.
      ASSERT_EQ(all(*constructed), fresh);
      ASSERT_EQ(all(*earlierTwin), fresh);

      change.set(*cell);
      const std::string changed = all(*cell);
      EXPECT_NE(changed, fresh);
      EXPECT_EQ(all(*before), fresh);
      EXPECT_EQ(all(*constructed), fresh);
      EXPECT_EQ(all(*earlierTwin), fresh);
      // A setter that wrote into the fields shared by the kind would leave later cells with the
      // changed value. These two lines look for that, by New and by the constructor.
      EXPECT_EQ(all(*kind.fresh()), fresh);
      EXPECT_EQ(all(*kind.construct()), fresh);

      // A copy made now has the change; making the copy a new cell again
      // leaves the cell as it is.
      const std::unique_ptr<CDiagramEntity> twin = cell->CloneTwin();
      EXPECT_EQ(all(*twin), changed);
      // The twin now writes to a field it may share with the cell, and the Copy from a blank cell
      // then overwrites all that Copy carries. Neither write may reach the cell.
      change.set(*twin);
      const std::unique_ptr<CDiagramEntity> blank = kind.fresh();
      twin->Copy(blank.get());
      EXPECT_EQ(all(*cell), changed);
      const std::unique_ptr<CDiagramEntity> copied = kind.construct();
      copied->Copy(cell.get());
      const std::unique_ptr<CDiagramEntity> cloned = cell->Clone();
      // Both copies come from the same cell, so even their old ids must agree, unlike in the test
      // with two sources.
      EXPECT_EQ(all(*cloned), all(*copied));
      EXPECT_EQ(all(*cell), changed);
    }
  }
}

// A text set empty stays apart from one never set: the shared fields keep
// a null text and an empty one as they were given.
TEST(CellClone, SharedTextsKeepEmptyApartFromNull) {
  // QString's comparison treats a null text and an empty one as equal, so neither EXPECT_EQ nor
  // Fields could tell them apart. The checks here ask isNull directly.
  const std::unique_ptr<CDiagramEntity> cell = CVRKLadderEntityVHLine::New();
  ASSERT_TRUE(cell->GetComment().isNull());
  cell->SetComment(QStringLiteral(""));
  EXPECT_FALSE(cell->GetComment().isNull());
  EXPECT_TRUE(cell->GetComment().isEmpty());
  // The empty text must stay with the cell that set it; a new cell of the kind still starts with a
  // null one.
  EXPECT_TRUE(CVRKLadderEntityVHLine::New()->GetComment().isNull());
  EXPECT_FALSE(cell->CloneTwin()->GetComment().isNull());
  // Going back from empty to null is a case of its own: a setter that skipped equal texts would
  // take the two for the same and keep the empty one.
  cell->SetComment(QString());
  EXPECT_TRUE(cell->GetComment().isNull());
  auto& ladder = dynamic_cast<CVRKLadderEntity&>(*cell);
  ASSERT_TRUE(ladder.GetPackage().isNull());
  ladder.SetPackage(QStringLiteral(""));
  EXPECT_FALSE(ladder.GetPackage().isNull());
}

// The base class answers CloneTwin with null, so a caller that holds just a CDiagramEntity has to
// check the result.
TEST(CellClone, APlainCellHasNoTwin) {
  CDiagramEntity plain;
  EXPECT_EQ(plain.CloneTwin(), nullptr);
}

TEST(CellClone, NamesAreMadeWhenReadAndKept) {
  CVRKLadderEntityVHLine cell;
  // This call draws a number itself. If it returns 50, the cell has 49, and the DrawName further
  // down takes 51, because reading a name draws nothing.
  const int number = NextEntityNumber();
  // The cell drew its number before this one; its text is made on reading.
  EXPECT_EQ(cell.GetName(), EntityNameText(number - 1));
  // A second read must give the same text without drawing again.
  EXPECT_EQ(cell.GetName(), EntityNameText(number - 1));
  cell.SetName(QStringLiteral("set"));
  EXPECT_EQ(cell.GetName(), QStringLiteral("set"));
  cell.DrawName();
  EXPECT_EQ(cell.GetName(), EntityNameText(number + 1));
  // Clear leaves the cell with no name, and it gets none until DrawName or SetName is called.
  cell.Clear();
  EXPECT_TRUE(cell.GetName().isEmpty());
  // The text form carries the name.
  cell.DrawName();
  const QString name = cell.GetName();
  // The name was read just before, so its text already exists. Drawing again must discard that
  // text, or GetName would go on giving the old name.
  cell.DrawName();
  EXPECT_TRUE(cell.GetString().contains(u',' + cell.GetName() + u','));
  EXPECT_NE(cell.GetName(), name);
  // Covers zero, one digit, the first number of two digits and the largest 32-bit int.
  for (const int n : {0, 7, 10, 2147483647}) EXPECT_EQ(EntityNameText(n), QString::number(n));

  // The old id is the source's name when copied, whether its text was made then or not.
  for (const bool readFirst : {false, true}) {
    CVRKLadderEntityCoil source;
    // The unread case must not call GetName on the source, as that would make the text. The source
    // was the last to draw, so the next number less one is its own.
    const QString sourceName = readFirst ? source.GetName() : EntityNameText(NextEntityNumber() - 1);
    const std::unique_ptr<CDiagramEntity> clone = source.Clone();
    CVRKLadderEntityCoil copied;
    copied.Copy(&source);
    // The rename comes after the copies: their old id must hold the name as it was at copying and
    // not follow the source. The twin is made later still, from the clone, and must carry the same
    // id.
    source.SetName(QStringLiteral("renamed"));
    const std::unique_ptr<CDiagramEntity> twin = clone->CloneTwin();
    EXPECT_EQ(dynamic_cast<CVRKLadderEntity&>(*clone).GetOldId(), sourceName);
    EXPECT_EQ(dynamic_cast<CVRKLadderEntity&>(*twin).GetOldId(), sourceName);
    EXPECT_EQ(copied.GetOldId(), sourceName);
    copied.SetOldId(QStringLiteral("set"));
    EXPECT_EQ(copied.GetOldId(), QStringLiteral("set"));
  }
  // Negative numbers keep their sign.
  EXPECT_EQ(EntityNameText(-5), QStringLiteral("-5"));
}

}  // namespace cell_clone
