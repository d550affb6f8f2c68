/*
 * Checks ladder labels and the manager that owns them. A label is filled field by field, and
 * GetDownloadCode builds its text from the number, the operand kinds and the name. Clone keeps
 * pointers to the same devices, while CopyTo looks the devices up again in another map. The
 * manager takes labels over through unique_ptr, hands out numbers from 0 to 127 and can remember
 * the numbers of deleted labels until they are fetched. For user functions it also ties virtual
 * operands to real devices, matching them by position.
 */
#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

#include "foundation/device_map/testing/device_map_fixture.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/WordArray.h"
#include "foundation/shared_data/tests/word_values.h"

namespace {

using devmap_test::Controller;

// Sets the name only. The number stays -1 until AddLabel assigns one, and userFunc stays 0, which
// makes it a plain label.
std::unique_ptr<CVRKLadderLabelData> label(const QString& name) {
  auto l = std::make_unique<CVRKLadderLabelData>();
  l->name = name;
  return l;
}

using shared_data_test::words;

TEST(LadderLabelData, FreshLabel) {
  const CVRKLadderLabelData l;
  // Unset is -1 here and not 0, because 0 is a valid label number.
  EXPECT_EQ(l.labelNo, -1);
  EXPECT_TRUE(l.name.isEmpty());
  EXPECT_EQ(l.stepNo, -1);
  EXPECT_EQ(l.userFunc, 0);
  EXPECT_EQ(l.operandCount, 0);
  EXPECT_TRUE(l.operandDevices.IsEmpty());
  EXPECT_TRUE(l.operandKinds.IsEmpty());
  EXPECT_EQ(l.stepCount, 0);
  EXPECT_TRUE(l.downloadText.isEmpty());
  EXPECT_EQ(l.commandId, 0);
  EXPECT_EQ(l.typeCode, 0);
  EXPECT_EQ(l.calledMark, 0);
  EXPECT_EQ(l.jumpedMark, 0);
}

TEST(LadderLabelData, DownloadTexts) {
  CVRKLadderLabelData loop;
  loop.labelNo = 5;
  loop.name = QStringLiteral("LOOP");
  // 05 is the number in two hexadecimal digits, 00 the count of operand kinds, then come the name
  // and a carriage return. The call also stores the text in downloadText.
  EXPECT_EQ(loop.GetDownloadCode(), QStringLiteral("0500LOOP\r"));
  EXPECT_EQ(loop.downloadText, QStringLiteral("0500LOOP\r"));

  CVRKLadderLabelData fn;
  fn.labelNo = 10;
  fn.name = QStringLiteral("FN");
  fn.userFunc = 1;
  fn.operandCount = 2;
  fn.operandKinds.Add(1);  // word operand
  fn.operandKinds.Add(0);  // bit operand
  // 0A is number 10, 02 the count, and "10" is not a number but the two kinds in order, one digit
  // each: word, then bit.
  EXPECT_EQ(fn.GetDownloadCode(), QStringLiteral("0A0210FN\r"));

  CVRKLadderLabelData last;
  last.labelNo = 127;
  last.name = QStringLiteral("끝");
  // userFunc and operandCount stay 0 here, yet the kinds appear in the text: the count comes from
  // the size of operandKinds. 127 gives 7F and 16 gives 10, both hexadecimal. The kinds alternate
  // 0 and 1, hence "01" eight times.
  for (int i = 0; i < 16; ++i) last.operandKinds.Add(static_cast<quint16>(i % 2));
  EXPECT_EQ(last.GetDownloadCode(),
            QStringLiteral("7F10") + QStringLiteral("01").repeated(8) + QStringLiteral("끝\r"));
}

TEST(LadderLabelData, CloneCopiesEveryField) {
  Controller c;
  CVRKDeviceEntity* vw = c.map.GetDeviceEntity(0xF0, 1);
  CVRKDeviceEntity* vb = c.map.GetDeviceEntity(0x0F, 3);
  CVRKLadderLabelData fn;
  fn.labelNo = 10;
  fn.name = QStringLiteral("FN");
  fn.stepNo = 300;
  fn.userFunc = 1;
  fn.operandCount = 2;
  fn.operandDevices.Add(vw);
  fn.operandDevices.Add(vb);
  fn.operandKinds.Add(1);
  fn.operandKinds.Add(0);
  fn.stepCount = 12;
  // Called after the number, name and kinds are set, so that downloadText holds something for the
  // clone to copy.
  fn.GetDownloadCode();
  fn.commandId = 0x905;
  fn.typeCode = CVRKLadderLabelData::kTypeUserFunc;
  fn.calledMark = 1;
  fn.jumpedMark = 1;

  const std::unique_ptr<CVRKLadderLabelData> copy = fn.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->labelNo, 10);
  EXPECT_EQ(copy->name, QStringLiteral("FN"));
  EXPECT_EQ(copy->stepNo, 300);
  EXPECT_EQ(copy->userFunc, 1);
  EXPECT_EQ(copy->operandCount, 2);
  ASSERT_EQ(copy->operandDevices.GetSize(), 2);
  // The clone refers to the same device objects as the source; only the list holding the pointers
  // is new.
  EXPECT_EQ(copy->operandDevices.GetAt(0), vw);
  EXPECT_EQ(copy->operandDevices.GetAt(1), vb);
  EXPECT_EQ(words(copy->operandKinds), (std::vector<int>{1, 0}));
  EXPECT_EQ(copy->stepCount, 12);
  EXPECT_EQ(copy->downloadText, QStringLiteral("0A0210FN\r"));
  EXPECT_EQ(copy->commandId, 0x905);
  EXPECT_EQ(copy->typeCode, 5);
  EXPECT_EQ(copy->calledMark, 1);
  EXPECT_EQ(copy->jumpedMark, 1);

  // The copy's lists are its own.
  copy->operandKinds.Add(1);
  copy->operandDevices.RemoveAll();
  EXPECT_EQ(fn.operandKinds.GetSize(), 2);
  EXPECT_EQ(fn.operandDevices.GetSize(), 2);
}

// A smaller controller with P, D and the virtual devices only.
struct OtherController {
  OtherController() : map(9, 100) {
    // Uses the same ids for virtual devices that the tests pass to GetDeviceEntity, so a virtual
    // operand can be found again in this map.
    map.SetVirtualBitDeviceID(0x0F);
    map.SetVirtualWordDeviceID(0xF0);
    devmap_test::add(map, devmap_test::bitP());
    devmap_test::add(map, devmap_test::wordD());
    devmap_test::add(map, devmap_test::virtualV());
  }
  CVRKDeviceContainer map;
};

TEST(LadderLabelData, CopyToRebindsOperandsInAnotherMapAndKeepsTheTargetsId) {
  Controller from;
  OtherController to;
  CVRKLadderLabelData fn;
  fn.labelNo = 4;
  fn.name = QStringLiteral("FN");
  fn.stepNo = 20;
  fn.userFunc = 1;
  fn.operandCount = 3;
  fn.operandDevices.Add(from.map.GetDeviceEntity(0xF0, 2));
  fn.operandDevices.Add(from.map.GetDeviceEntity(0xC0, 1));  // T1: the other map has no timers
  fn.operandDevices.Add(nullptr);
  fn.operandKinds.Add(1);
  fn.operandKinds.Add(1);
  fn.operandKinds.Add(0);
  fn.commandId = 0x905;
  fn.typeCode = 5;

  CVRKLadderLabelData target;
  // Given an id of its own beforehand, to show that CopyTo leaves it alone. Clone, in contrast,
  // copies commandId.
  target.commandId = 0x901;
  target.operandDevices.Add(to.map.GetDeviceEntity(0xA8, 1));  // replaced, not appended to
  fn.CopyTo(&target, &to.map);
  EXPECT_EQ(target.labelNo, 4);
  EXPECT_EQ(target.name, QStringLiteral("FN"));
  EXPECT_EQ(target.stepNo, 20);
  EXPECT_EQ(target.userFunc, 1);
  EXPECT_EQ(target.operandCount, 3);
  EXPECT_EQ(target.typeCode, 5);
  EXPECT_EQ(target.commandId, 0x901) << "the instruction id is not copied";
  ASSERT_EQ(target.operandDevices.GetSize(), 3);
  EXPECT_EQ(target.operandDevices.GetAt(0), to.map.GetDeviceEntity(0xF0, 2));
  // An equal device in the other map is a different object; keeping the old pointer would tie the
  // target to the source's map.
  EXPECT_NE(target.operandDevices.GetAt(0), fn.operandDevices.GetAt(0));
  // An operand that the other map lacks becomes null but keeps its place, so operandDevices and
  // operandKinds still match by position.
  EXPECT_EQ(target.operandDevices.GetAt(1), nullptr);
  EXPECT_EQ(target.operandDevices.GetAt(2), nullptr);
  EXPECT_EQ(words(target.operandKinds), (std::vector<int>{1, 1, 0}));

  CVRKLadderLabelData noMap;
  // Without a map nothing can be looked up, yet the list still gets its three entries, all of
  // which would have no device to point to.
  fn.CopyTo(&noMap, nullptr);
  ASSERT_EQ(noMap.operandDevices.GetSize(), 3);
  EXPECT_EQ(noMap.operandDevices.GetAt(0), nullptr);
  // A null target is accepted and does nothing.
  fn.CopyTo(nullptr, &to.map);
}

// ---- The manager ----

TEST(LadderLabelManager, NewLabelTakesTheLowestFreeNumber) {
  CVRKLadderLabelManager m;
  EXPECT_EQ(m.GetLabelNo(), 0);
  m.AddLabel(0, label(QStringLiteral("A")));
  m.AddLabel(1, label(QStringLiteral("B")));
  m.AddLabel(3, label(QStringLiteral("C")));
  m.AddLabel(200, label(QStringLiteral("OUTSIDE")));  // numbers outside 0..127 are ignored
  // 0, 1 and 3 are taken, so the gap at 2 comes before 4.
  EXPECT_EQ(m.GetLabelNo(), 2);
  EXPECT_EQ(m.AddLabel(label(QStringLiteral("D"))), 2);
  EXPECT_EQ(m.GetEntity(QStringLiteral("D"))->labelNo, 2);
  // This overload makes the label from a name. D has filled the gap at 2, so the next free number
  // is 4.
  EXPECT_EQ(m.AddLabel(QStringLiteral("E")), 4);
  EXPECT_EQ(m.GetEntity(4)->stepNo, -1);
  // Here the name comes first and the number second, the reverse of the overload that takes a
  // label.
  m.AddLabel(QStringLiteral("F"), 9);
  EXPECT_EQ(m.GetLabelName(9), QStringLiteral("F"));
  // OUTSIDE is counted: its number 200 is ignored in the search for a free one, but the label is
  // stored like the other six.
  EXPECT_EQ(m.GetLabelCount(), 7);
  EXPECT_EQ(m.CheckLabelNo(3), 1);
  EXPECT_EQ(m.CheckLabelNo(5), 0);
}

TEST(LadderLabelManager, The129thLabelIsRefused) {
  CVRKLadderLabelManager m;
  for (int i = 0; i < 128; ++i) ASSERT_EQ(m.AddLabel(label(QStringLiteral("L%1").arg(i))), i);
  EXPECT_EQ(m.GetLabelNo(), -1);
  // Asks whether this many more labels fit. At 128 none do, but adding zero is still possible.
  EXPECT_EQ(m.IsPossibleAddLabelCount(0), 1);
  EXPECT_EQ(m.IsPossibleAddLabelCount(1), 0);
  EXPECT_EQ(m.AddLabel(label(QStringLiteral("EXTRA"))), -1);
  EXPECT_EQ(m.AddLabel(QStringLiteral("EXTRA")), -1);
  EXPECT_EQ(m.GetLabelCount(), 128);
  EXPECT_EQ(m.Find(QStringLiteral("EXTRA")), 0);

  // A freed number is taken again.
  EXPECT_EQ(m.DeleteLabel(QStringLiteral("L57"), 0), 57);
  // 57 is the only gap, so it is handed out although it lies in the middle of the range.
  EXPECT_EQ(m.AddLabel(label(QStringLiteral("EXTRA"))), 57);

  // Adding by number has no check.
  m.AddLabel(3, label(QStringLiteral("TWIN")));
  // The label was stored although the list was full and number 3 was taken. Code that adds by
  // number has to check both beforehand, or lookups by number will find just the first of the
  // twins.
  EXPECT_EQ(m.GetLabelCount(), 129);
  EXPECT_EQ(m.GetLabelName(3), QStringLiteral("L3")) << "the first label with the number";
  // A null label is refused by both overloads; this one reports -1, and the numbered one leaves
  // the count unchanged.
  EXPECT_EQ(m.AddLabel(std::unique_ptr<CVRKLadderLabelData>()), -1);
  m.AddLabel(5, std::unique_ptr<CVRKLadderLabelData>());
  EXPECT_EQ(m.GetLabelCount(), 129);
}

TEST(LadderLabelManager, LabelsFewerThanTheLimitAlwaysFindANumber) {
  CVRKLadderLabelManager m;
  // Takes 1 to 127 and leaves 0 as the only free number, so a search that began at 1 would fail
  // here.
  for (int i = 0; i < 127; ++i) m.AddLabel(i + 1, label(QStringLiteral("L%1").arg(i)));
  EXPECT_EQ(m.IsPossibleAddLabelCount(1), 1);
  EXPECT_EQ(m.AddLabel(label(QStringLiteral("ZERO"))), 0);
}

TEST(LadderLabelManager, DownloadTextByNumber) {
  CVRKLadderLabelManager m;
  auto loop = label(QStringLiteral("LOOP"));
  m.AddLabel(5, std::move(loop));
  EXPECT_EQ(m.GetDownloadCode(5), QStringLiteral("0500LOOP\r"));
  // An unknown number gives an empty text, not an error.
  EXPECT_TRUE(m.GetDownloadCode(6).isEmpty());
}

TEST(LadderLabelManager, RememberedNumbersAreFetchedOnce) {
  CVRKLadderLabelManager m;
  m.AddLabel(label(QStringLiteral("A")));
  m.AddLabel(label(QStringLiteral("B")));
  m.AddLabel(label(QStringLiteral("C")));
  // A, B and C have the numbers 0, 1 and 2. The second argument decides whether the freed number
  // is remembered: B's 1 is, A's 0 below is not.
  EXPECT_EQ(m.DeleteLabel(QStringLiteral("B"), 1), 1);
  EXPECT_EQ(m.DeleteLabel(QStringLiteral("A"), 0), 0);
  // A is already gone. The result is -1 and nothing is remembered, although remembering was asked
  // for.
  EXPECT_EQ(m.DeleteLabel(QStringLiteral("A"), 1), -1);
  EXPECT_EQ(m.GetDeleteLabelCount(), 1);
  EXPECT_EQ(m.GetLabelCount(), 1);

  CWordArray out;
  out.Add(99);
  EXPECT_EQ(m.GetDeleteLabelNo(nullptr), 0);
  EXPECT_EQ(m.GetDeleteLabelCount(), 1) << "nothing fetched without a list";
  // Appends the remembered numbers and then forgets them. The result 2 is the size of the whole
  // list, with the 99 that was there before, and not the one number fetched.
  EXPECT_EQ(m.GetDeleteLabelNo(&out), 2);
  EXPECT_EQ(words(out), (std::vector<int>{99, 1}));
  EXPECT_EQ(m.GetDeleteLabelCount(), 0);
  CWordArray again;
  EXPECT_EQ(m.GetDeleteLabelNo(&again), 0);

  // Deleting by number follows the same rule. C holds 2, and its deletion leaves the list empty.
  m.DeleteLabel(2, 1);
  m.DeleteLabel(7, 1);  // absent: nothing remembered
  EXPECT_EQ(m.GetLabelCount(), 0);
  EXPECT_EQ(m.GetDeleteLabelCount(), 1);
  m.ClearDeleteLabelNo();
  EXPECT_EQ(m.GetDeleteLabelCount(), 0);
}

TEST(LadderLabelManager, LookupsByNameAreExactAndTakeTheFirst) {
  CVRKLadderLabelManager m;
  m.AddLabel(3, label(QStringLiteral("first")));
  m.AddLabel(57, label(QStringLiteral("second")));
  m.AddLabel(9, label(QStringLiteral("second")));
  // Called with a name, GetLabelNo gives the index in the list; called without arguments, it gives
  // the lowest free number. To get the number for a name, go through GetEntity.
  EXPECT_EQ(m.GetLabelNo(QStringLiteral("second")), 1) << "position, not number";
  EXPECT_EQ(m.GetEntity(QStringLiteral("second"))->labelNo, 57);
  EXPECT_EQ(m.GetLabelNo(QStringLiteral("SECOND")), -1);
  EXPECT_EQ(m.Find(QStringLiteral("First")), 0);
  EXPECT_EQ(m.FindLabelName(QStringLiteral("first")), 1);
  EXPECT_EQ(m.GetEntity(QStringLiteral("none")), nullptr);
  EXPECT_EQ(m.GetEntity(4), nullptr);
  EXPECT_TRUE(m.GetLabelName(4).isEmpty());
  EXPECT_EQ(m.GetArray().size(), 3u);
  // The array keeps the order of adding and is not sorted by number: 57 stands before 9.
  EXPECT_EQ(m.GetArray()[1]->labelNo, 57);
}

TEST(LadderLabelManager, NameChecksAndRenaming) {
  CVRKLadderLabelManager m;
  m.AddLabel(label(QStringLiteral("LOOP")));
  m.AddLabel(label(QStringLiteral("END1")));
  EXPECT_EQ(m.IsAvilableAddNewLabel(QStringLiteral("LOOP")), 0);
  EXPECT_EQ(m.IsAvilableAddNewLabel(QStringLiteral("loop")), 1);
  // Keeping the old name is allowed. Only a name that another label holds is refused.
  EXPECT_EQ(m.IsAvilableEditLabel(QStringLiteral("LOOP"), QStringLiteral("LOOP")), 1);
  EXPECT_EQ(m.IsAvilableEditLabel(QStringLiteral("LOOP"), QStringLiteral("END1")), 0);
  EXPECT_EQ(m.IsAvilableEditLabel(QStringLiteral("LOOP"), QStringLiteral("NEW")), 1);

  EXPECT_EQ(m.EditLabel(QStringLiteral("END1"), QStringLiteral("DONE")), 1);
  EXPECT_EQ(m.Find(QStringLiteral("END1")), 0);
  // The label stays in place with its number 1 and only the name changes.
  EXPECT_EQ(m.GetLabelName(1), QStringLiteral("DONE"));
  EXPECT_EQ(m.EditLabel(QStringLiteral("END1"), QStringLiteral("X")), -1);
}

TEST(LadderLabelManager, UserFunctionsAndTheWidestBox) {
  CVRKLadderLabelManager m;
  EXPECT_EQ(m.GetMaxCellSize(), 0);
  auto fn = label(QStringLiteral("FN"));
  fn->userFunc = 1;
  fn->operandCount = 4;
  m.AddLabel(std::move(fn));
  auto small = label(QStringLiteral("SMALL"));
  small->userFunc = 1;
  small->operandCount = 2;
  m.AddLabel(std::move(small));
  m.AddLabel(label(QStringLiteral("LOOP")));
  // The largest operandCount in the list, here 4 out of 4, 2 and 0. An empty list gives 0.
  EXPECT_EQ(m.GetMaxCellSize(), 4);
  EXPECT_EQ(m.IsUserFunc(QStringLiteral("FN")), 1);
  EXPECT_EQ(m.IsUserFunc(QStringLiteral("LOOP")), 0);
  // An unknown name gives the same 0 as a plain label, so the result does not tell the two apart.
  EXPECT_EQ(m.IsUserFunc(QStringLiteral("NONE")), 0);
  m.DeleteAll();
  EXPECT_EQ(m.GetLabelCount(), 0);
  EXPECT_EQ(m.GetMaxCellSize(), 0);
}

// A user function numbered 10 whose three operands are two virtual devices
// and one real device.
struct UserFunction {
  UserFunction() {
    vw0 = c.map.GetDeviceEntity(0xF0, 0);
    vb1 = c.map.GetDeviceEntity(0x0F, 1);
    d5 = c.map.GetDeviceEntity(0xA8, 5);
    auto fn = std::make_unique<CVRKLadderLabelData>();
    fn->name = QStringLiteral("FN");
    fn->userFunc = 1;
    fn->operandCount = 3;
    fn->operandDevices.Add(vw0);
    fn->operandDevices.Add(vb1);
    fn->operandDevices.Add(d5);
    // fn is given away here, which is why the three devices are also kept as members for the tests
    // to inspect.
    labels.AddLabel(10, std::move(fn));
  }
  // Declared before labels and therefore destroyed after it, so the label's device pointers do not
  // outlive the map they came from.
  Controller c;
  CVRKLadderLabelManager labels;
  CVRKDeviceEntity* vw0;
  CVRKDeviceEntity* vb1;
  CVRKDeviceEntity* d5;
};

TEST(LadderLabelManager, VirtualOperandsAreBoundToTheRealDevices) {
  UserFunction f;
  ASSERT_EQ(f.vw0->IsVirtualDeviceEntity(), 1);
  ASSERT_EQ(f.vb1->IsVirtualDeviceEntity(), 1);
  CVRKDeviceEntity* d100 = f.c.map.GetDeviceEntity(0xA8, 100);
  CVRKDeviceEntity* p3 = f.c.map.GetDeviceEntity(0x02, 3);
  CVRKDeviceEntity* d7 = f.c.map.GetDeviceEntity(0xA8, 7);
  CObArray real;
  real.Add(d100);
  real.Add(p3);
  real.Add(d7);
  // Pairs the lists by position: vw0 gets D100 and vb1 gets P3. D7 meets the real operand d5 and
  // is passed over, but it must be in the list for the counts to agree.
  f.labels.SetVirtualOperand(10, &real);
  EXPECT_EQ(f.vw0->GetRealDeviceEntity(), d100);
  EXPECT_EQ(f.vb1->GetRealDeviceEntity(), p3);
  EXPECT_EQ(f.d5->GetRealDeviceEntity(), nullptr) << "a real operand is never bound";

  // The virtual device now reads its real device's value.
  f.c.map.SetCurrWordValue(100, 1234);
  EXPECT_EQ(f.vw0->GetCurrValue(), 1234u);
}

TEST(LadderLabelManager, VirtualOperandsWithTheWrongCountBindNothing) {
  UserFunction f;
  CObArray two;
  two.Add(f.c.map.GetDeviceEntity(0xA8, 100));
  two.Add(f.c.map.GetDeviceEntity(0x02, 3));
  // Two devices for three operands: not even the first two are bound, so a label is never left
  // half bound.
  f.labels.SetVirtualOperand(10, &two);
  EXPECT_EQ(f.vw0->GetRealDeviceEntity(), nullptr);
  EXPECT_EQ(f.vb1->GetRealDeviceEntity(), nullptr);

  CObArray three;
  three.Copy(two);
  three.Add(f.c.map.GetDeviceEntity(0xA8, 7));
  // The count would fit now, so the unknown number 11 alone prevents the binding.
  f.labels.SetVirtualOperand(11, &three);  // no such label
  CObArray empty;
  f.labels.SetVirtualOperand(10, &empty);
  f.labels.SetVirtualOperand(10, nullptr);
  EXPECT_EQ(f.vw0->GetRealDeviceEntity(), nullptr);
  EXPECT_EQ(f.vb1->GetRealDeviceEntity(), nullptr);
}

TEST(LadderLabelManager, CopyToReplacesTheTargetsLabels) {
  Controller from;
  OtherController to;
  CVRKLadderLabelManager source;
  auto fn = label(QStringLiteral("FN"));
  fn->operandCount = 1;
  fn->operandDevices.Add(from.map.GetDeviceEntity(0xA8, 12));
  fn->operandKinds.Add(1);
  fn->commandId = 0x905;
  source.AddLabel(7, std::move(fn));
  // FN was added as 7, so LOOP gets the lowest free number, 0.
  source.AddLabel(label(QStringLiteral("LOOP")));

  CVRKLadderLabelManager target;
  target.AddLabel(label(QStringLiteral("OLD")));
  source.CopyTo(&target, &to.map);
  ASSERT_EQ(target.GetLabelCount(), 2);
  EXPECT_EQ(target.Find(QStringLiteral("OLD")), 0);
  CVRKLadderLabelData* copy = target.GetEntity(7);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, QStringLiteral("FN"));
  // Copied labels start with the default id 0, since CopyTo does not carry over 0x905.
  EXPECT_EQ(copy->commandId, 0);
  EXPECT_EQ(copy->operandDevices.GetAt(0), to.map.GetDeviceEntity(0xA8, 12));
  EXPECT_EQ(target.GetLabelName(0), QStringLiteral("LOOP"));

  // The target's old labels are dropped in a copy, so a copy onto itself has to be recognised or
  // the source would lose its own.
  source.CopyTo(&source, &to.map);  // onto itself: nothing happens
  EXPECT_EQ(source.GetLabelCount(), 2);
  source.CopyTo(nullptr, &to.map);
}

}  // namespace
