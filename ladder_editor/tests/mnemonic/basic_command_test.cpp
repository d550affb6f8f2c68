// Texts, download codes and step counts of the basic instructions.

#include <gtest/gtest.h>

#include <QString>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBasicCommand.h"

namespace {

using Member = CVRKBasicCommand::Member;

// A device with the name, kind code and address of the case.
struct Device {
  // The defaults, kind code 2 and address 0x10, give the 02000010 that ends each kCases code with
  // a device part, so changing them breaks that table.
  explicit Device(const QString& name, int code = 2, int addr = 0x10) : entity(nullptr, nullptr) {
    entity.SetName(name);
    entity.SetCode(code);
    entity.SetAddr(addr);
  }
  CVRKDeviceEntity entity;
};

// A code is four hex digits for the instruction, followed, when takesDevice is set, by two for the
// device's kind and six for its address. The flag also decides which outcome WithoutADevice
// expects.
struct Case {
  Member member;
  const char* text;  // with the device "M0010" (code 2, address 0x10)
  const char* code;
  int steps;  // with that device
  bool takesDevice;
};

// LOAD with M0010 reads as 0010, 02, 000010. The P and F forms of contacts take two steps, while
// OUTP and OUTF take one with this device.
const Case kCases[] = {
    {Member::LOAD, "LOAD M0010", "001002000010", 1, true},
    {Member::LOADN, "LOADN M0010", "001102000010", 1, true},
    {Member::LOADP, "LOADP M0010", "001202000010", 2, true},
    {Member::LOADF, "LOADF M0010", "001302000010", 2, true},
    {Member::AND, "AND M0010", "002002000010", 1, true},
    {Member::ANDN, "ANDN M0010", "002102000010", 1, true},
    {Member::ANDP, "ANDP M0010", "002202000010", 2, true},
    {Member::ANDF, "ANDF M0010", "002302000010", 2, true},
    {Member::ANDL, "ANDL", "0024", 1, false},
    {Member::OR, "OR M0010", "003002000010", 1, true},
    {Member::ORN, "ORN M0010", "003102000010", 1, true},
    {Member::ORP, "ORP M0010", "003202000010", 2, true},
    {Member::ORF, "ORF M0010", "003302000010", 2, true},
    {Member::ORL, "ORL", "0034", 1, false},
    {Member::OUT, "OUT M0010", "004002000010", 1, true},
    {Member::OUTP, "OUTP M0010", "004102000010", 1, true},
    {Member::OUTF, "OUTF M0010", "004202000010", 1, true},
    {Member::SET, "SET M0010", "004302000010", 1, true},
    {Member::RESET, "RST M0010", "004402000010", 1, true},
    {Member::NOT, "NOT", "0A06", 1, false},
    {Member::MPUSH, "MPUSH", "0A07", 1, false},
    {Member::MLOAD, "MLOAD", "0A08", 1, false},
    {Member::MPOP, "MPOP", "0A09", 1, false},
    {Member::NOP, "NOP", "0000", 1, false},
    {Member::END, "END", "FFFF", 1, false},
};

TEST(BasicCommand, EveryMemberWithADevice) {
  // Stops the build when a member is added without a row. Only the counts are compared, so a row
  // listed twice in place of another would pass.
  static_assert(std::size(kCases) == CVRKBasicCommand::kMemberCount);
  Device m(QStringLiteral("M0010"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    CVRKBasicCommand cmd(&m.entity);
    EXPECT_EQ(cmd.MakeLadder(c.member), QString::fromLatin1(c.text));
    EXPECT_EQ(cmd.GetStepCount(), c.steps);
    // A second command that has built no text, so the step count checked below must come from
    // MakeNmemonic and can't be left over from MakeLadder.
    CVRKBasicCommand fresh(&m.entity);
    EXPECT_EQ(fresh.MakeNmemonic(c.member), QString::fromLatin1(c.code));
    EXPECT_EQ(fresh.GetStepCount(), c.steps);
    QString text;
    QString code;
    EXPECT_EQ(cmd.Make(c.member, text, code), 1);
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_EQ(code, QString::fromLatin1(c.code));
  }
}

TEST(BasicCommand, WithoutADevice) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    CVRKBasicCommand cmd;
    // Marker values: a refused Make must leave both outputs as they were, and a successful one
    // must replace them.
    QString text = QStringLiteral("keep");
    QString code = QStringLiteral("keep too");
    if (c.takesDevice) {
      // QString() compares equal to an empty string as well as a null one, so either passes.
      EXPECT_EQ(cmd.MakeLadder(c.member), QString());
      EXPECT_EQ(cmd.MakeNmemonic(c.member), QString());
      EXPECT_EQ(cmd.Make(c.member, text, code), 0);
      EXPECT_EQ(text, QStringLiteral("keep"));
      EXPECT_EQ(code, QStringLiteral("keep too"));
    } else {
      EXPECT_EQ(cmd.Make(c.member, text, code), 1);
      EXPECT_EQ(text, QString::fromLatin1(c.text));
      EXPECT_EQ(code, QString::fromLatin1(c.code));
    }
  }
}

TEST(BasicCommand, NamedBuildersAndCodeForm) {
  Device x(QStringLiteral("X001F"), 0x0A, 0x1F);
  CVRKBasicCommand cmd(&x.entity);
  EXPECT_EQ(cmd.MakeNmemonicLOAD(), QStringLiteral("00100A00001F"));
  EXPECT_EQ(cmd.MakeLadderRESET(), QStringLiteral("RST X001F"));
  // NOT leaves the device out of its text even though one is set.
  EXPECT_EQ(cmd.MakeLadderNOT(), QStringLiteral("NOT"));
  QString text;
  QString code;
  EXPECT_EQ(cmd.MakeAND(text, code), 1);
  EXPECT_EQ(code, QStringLiteral("00200A00001F"));
  // The getters give the text and code of the latest build, here MakeAND.
  EXPECT_EQ(cmd.GetLadderText(), QStringLiteral("AND X001F"));
  EXPECT_EQ(cmd.GetNmemonicCode(), code);

  // The address differs from the number in the name, which shows the code is built from the
  // entity's address: 0040, AB, then BEEF padded to 00BEEF.
  Device high(QStringLiteral("D0100"), 0xAB, 0xBEEF);
  cmd.SetDeviceEntity(&high.entity);
  EXPECT_EQ(cmd.MakeNmemonicOUT(), QStringLiteral("0040AB00BEEF"));
}

TEST(BasicCommand, OutputStepsDependOnTheDeviceLetter) {
  const struct {
    const char* device;
    int steps;
  } devices[] = {{"S0001", 2}, {"M0001", 1}, {"X0001", 1}, {"Y0001", 1}, {"D0001", 1}};
  const Member outputs[] = {Member::OUT, Member::OUTP, Member::OUTF, Member::SET, Member::RESET};
  for (const auto& d : devices) {
    // Kind code and address stay at their defaults for each device, so the name alone can change
    // the step count.
    Device dev(QString::fromLatin1(d.device));
    for (Member m : outputs) {
      SCOPED_TRACE(d.device);
      CVRKBasicCommand cmd(&dev.entity);
      cmd.MakeLadder(m);
      EXPECT_EQ(cmd.GetStepCount(), d.steps);
      // Building again on the same command must not add up: S0001 stays at 2 rather than reaching
      // 4.
      cmd.MakeNmemonic(m);
      EXPECT_EQ(cmd.GetStepCount(), d.steps);
    }
    // Contacts ignore the letter.
    CVRKBasicCommand contact(&dev.entity);
    // LOAD S0001 takes one step where OUT S0001 takes two.
    contact.MakeLadderLOAD();
    EXPECT_EQ(contact.GetStepCount(), 1);
  }
}

}  // namespace
