// The controller's program texts, the program checksum, the widening of
// operand codes, and the program image in the project file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSize>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "platform/codepage.h"

namespace {

using Block = CVRKBlockNmemonicData;
using RealInstr = CVRKRealNmemonicData;

// Rung comment and line comment texts sent to the controller end with this carriage return;
// instruction texts do not carry it.
const QString kCr(QChar(13));

// A program built block by block, with operand records and cells that live
// as long as the program.
class ImageProgram {
 public:
  // Appends a block holding the given instructions in order. Step numbers are not set here: they
  // come from Renumber(), so a test that asks for a step range must call that after its last
  // block.
  Block* Rung(std::initializer_list<RealInstr*> instrs, int kind = Block::kKindRung) {
    auto* block = new Block;
    block->SetBlockKind(kind);
    block->SetBlockStartLineNo(kind == Block::kKindPlain ? -1 : line_);
    block->SetBlockEndLineNo(kind == Block::kKindPlain ? -1 : line_);
    if (kind != Block::kKindPlain) ++line_;
    block->SetIsRungOK(1);
    for (RealInstr* data : instrs) block->GetRealNmemonicDataList()->Add(data);
    manager.GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // Appends a rung comment as a block of its own. It takes one ladder line but no instruction, so
  // it does not move the step numbers of what follows.
  Block* Comment(const QString& text) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRungComment);
    block->SetBlockStartLineNo(line_);
    // The counter moves on only after both ends are set, so the start and the end name the same
    // line.
    block->SetBlockEndLineNo(line_++);
    block->SetRungComment(text);
    manager.GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // An instruction with a stored text and a step count.
  static RealInstr* I(int id, const QString& code = QString(), int steps = 1, const QString& name = QString()) {
    auto* data = new RealInstr;
    data->SetCommandID(id);
    // Without a text the instruction stores its id as four hex digits, so 0x10 gives "0010" and
    // 0x900 gives "0900". Tests that need operand codes pass a text or call MakeDownloadCode()
    // afterwards.
    data->SetDownloadCode(code.isEmpty() ? QString::asprintf("%04X", static_cast<unsigned>(id)) : code);
    data->SetStepCount(steps);
    data->SetNMemonicName(name);
    return data;
  }
  // Makes an operand that carries its value both as decimal text and as a number. The program
  // keeps the record and hands out a plain pointer, which stays valid when the vector grows
  // because the vector holds only unique_ptrs.
  CVRKUsedDeviceEntity* Constant(qint64 value, int type = 1) {
    auto operand = std::make_unique<CVRKUsedDeviceEntity>();
    operand->SetType(type);
    operand->SetValue(QString::number(value), value);
    operands_.push_back(std::move(operand));
    return operands_.back().get();
  }
  // Makes an operand that has only a name, as jumps, labels and calls use.
  CVRKUsedDeviceEntity* Label(const QString& name) {
    auto operand = std::make_unique<CVRKUsedDeviceEntity>();
    operand->SetType(41);
    operand->SetValue(name);
    operands_.push_back(std::move(operand));
    return operands_.back().get();
  }
  // Fills the operand slots from 0 up and copies each operand's text into the matching name slot.
  // The text is taken at this moment, so the operand must have its device or value before the
  // call; a later change does not reach the name.
  static void Operands(RealInstr* data, std::initializer_list<CVRKUsedDeviceEntity*> operands) {
    int k = 0;
    for (CVRKUsedDeviceEntity* operand : operands) {
      data->SetUsedDeviceEntity(k, operand);
      data->SetOpName(k, operand->GetTextDevice());
      ++k;
    }
  }
  // Makes a cell that belongs to this program and not to a grid. It has no position, so tests
  // attach it to an instruction or put it in a cell array themselves.
  CDiagramEntity* Cell() {
    cells_.push_back(std::make_unique<CDiagramEntity>());
    return cells_.back().get();
  }
  void Renumber() { manager.RebuildDataList(); }

  CVRKLadderCmtNMManager manager;

 private:
  int line_ = 0;
  std::vector<std::unique_ptr<CVRKUsedDeviceEntity>> operands_;
  std::vector<std::unique_ptr<CDiagramEntity>> cells_;
};

// Gives the whole program image: a 12-byte header, then each block record followed by its
// instruction records.
QByteArray Image(const CVRKLadderCmtNMManager& manager) {
  QByteArray image;
  manager.MakeBin(image);
  return image;
}

// Reads a 32-bit little-endian field. Each byte goes through quint8 first; a negative char would
// otherwise spread its sign bit over the higher bytes. FF FF FF FF comes out as -1.
qint32 I32At(const QByteArray& b, qsizetype at) {
  quint32 v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<quint32>(static_cast<quint8>(b.at(at + i))) << (8 * i);
  return static_cast<qint32>(v);
}

// Reads a 16-bit little-endian field, as used for text lengths: 2C 01 gives 300.
quint16 U16At(const QByteArray& b, qsizetype at) {
  return static_cast<quint16>(static_cast<quint8>(b.at(at)) | (static_cast<quint8>(b.at(at + 1)) << 8));
}

// Overwrites four bytes in place, low byte first, and leaves the size of the array alone. Shifting
// the unsigned form makes negative values well defined: -1 becomes FF FF FF FF.
void PutI32At(QByteArray& b, qsizetype at, qint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<quint32>(v) >> (8 * i)) & 0xFF);
}

// ---- Instruction texts ----

TEST(DownloadTexts, ReferenceForms) {
  ImageProgram p;
  struct Case {
    const char* what;
    int id;
    int reference;
    std::vector<CVRKUsedDeviceEntity*> operands;
    QString expected;
  };
  // A reference is written as FF and six hex digits after the id, so 5 gives FF000005 and 12 gives
  // FF00000C. The arguments decide the call's id, not the command: without any it is 0902, with
  // some 0904, followed by the target, the argument count and the arguments. FOR puts its own
  // operand before the distance to NEXT. An unmatched -1 keeps only its low 16 bits, FFFF.
  const std::vector<Case> cases = {
      {"LABEL", 0x901, 5, {p.Label("P5")}, "0901FF000005"},
      {"JMP to it", 0x900, 5, {p.Label("P5")}, "0900FF000005"},
      {"SUBRT", 0x903, 7, {p.Label("S")}, "0903FF000007"},
      {"FUNC", 0x905, 8, {p.Label("F")}, "0905FF000008"},
      {"CALL with its name only", 0x902, 2, {p.Label("S")}, "0902FF000002"},
      {"FCALL with its name only", 0x904, 2, {p.Label("F")}, "0902FF000002"},
      {"FCALL with two arguments", 0x904, 4, {p.Label("F"), p.Constant(2), p.Constant(0x10)},
       "0904FF000004FF000002FF000002FF000010"},
      {"CALL with an argument", 0x902, 4, {p.Label("F"), p.Constant(3)}, "0904FF000004FF000001FF000003"},
      {"FOR 12 steps before its NEXT", 0x920, 12, {p.Constant(5)}, "0920FF000005FF00000C"},
      {"JMP unmatched", 0x900, -1, {p.Label("P9")}, "0900FF00FFFF"},
      {"other ids keep their text", 0x40, 3, {p.Constant(1)}, "stored"},
  };
  for (const Case& c : cases) {
    RealInstr data;
    data.SetCommandID(c.id);
    data.SetReferenceNo(c.reference);
    data.SetDownloadCode(QStringLiteral("stored"));
    for (std::size_t k = 0; k < c.operands.size(); ++k) data.SetUsedDeviceEntity(static_cast<int>(k), c.operands[k]);
    EXPECT_EQ(data.GetDownloadCode(), c.expected) << c.what;
    // The reference forms are made at each read, so reading one must not overwrite the stored
    // text.
    EXPECT_EQ(data.GetStoredDownloadCode(), QStringLiteral("stored")) << c.what;
  }
}

// A bit operand (P0001) and its download code.
struct BitOperand {
  // The code is taken once the device and the type are set, since it is built from them. Tests
  // append it to an id to get the text they expect.
  BitOperand() {
    operand.SetDeviceEntity(c.map.GetDeviceEntity(QStringLiteral("P0001"), 1));
    operand.SetType(0);
    code = operand.GetDownloadCode();
  }
  // Declared before the operand, so that the device map is destroyed after the operand that points
  // into it.
  devmap_test::Controller c;
  CVRKUsedDeviceEntity operand;
  QString code;
};

// Ids from 0x10 to 0x33 in this table gain 0x80 in the MCS form (0x13 becomes 0093), and the
// compare ids gain 0x400 (0x1245 becomes 1645). The rows include the ends of the compare ranges:
// 0x104F has a form while 0x1050 has none.
TEST(DownloadTexts, McsForms) {
  BitOperand bit;
  CVRKUsedDeviceEntity& operand = bit.operand;
  const QString code = bit.code;
  // With no operand code the comparisons below would check the id digits alone and could not tell
  // whether the operand was kept.
  ASSERT_FALSE(code.isEmpty());

  struct Case {
    int id;
    const char* mcs;  // null: no MCS form
  };
  for (const Case& k : std::vector<Case>{{0x10, "0090"},
                                         {0x13, "0093"},
                                         {0x30, "00B0"},
                                         {0x33, "00B3"},
                                         {0x1030, "1430"},
                                         {0x1035, "1435"},
                                         {0x104F, "144F"},
                                         {0x1230, "1630"},
                                         {0x1245, "1645"},
                                         {0x124F, "164F"},
                                         {0x14, nullptr},
                                         {0x40, nullptr},
                                         {0x1050, nullptr}}) {
    RealInstr data;
    data.SetCommandID(k.id);
    data.SetUsedDeviceEntity(0, &operand);
    data.MakeDownloadCode();
    const QString normal = QString::asprintf("%04X", static_cast<unsigned>(k.id)) + code;
    EXPECT_EQ(data.GetDownloadCode(), normal);
    // The text is made in its plain form first and then changed, so an id without an MCS form has
    // something to leave untouched.
    data.MakeMCSDownloadCode();
    if (k.mcs == nullptr) {
      EXPECT_EQ(data.GetDownloadCode(), normal) << k.id;
      EXPECT_EQ(data.GetChangeMCRCode(), 0) << k.id;
      continue;
    }
    EXPECT_EQ(data.GetDownloadCode(), QString::fromLatin1(k.mcs) + code) << k.id;
    EXPECT_EQ(data.GetChangeMCRCode(), 1) << k.id;
    // Only the text and the flag change. The command id stays the plain one, which is what lets
    // MakeDownloadCode() bring the plain text back afterwards.
    EXPECT_EQ(data.GetCommandID(), k.id);
    data.MakeDownloadCode();
    EXPECT_EQ(data.GetDownloadCode(), normal) << k.id;
    EXPECT_EQ(data.GetChangeMCRCode(), 0) << k.id;
  }
}

// Whether the stored text is one the id and the operands make: the id or
// its MCS form, then every operand's code, and nothing else. Jumps, labels,
// calls and FOR build their text when it is read; a refused instruction of
// no steps sends nothing.
TEST(DownloadTexts, StoredTextsTheInstructionMakes) {
  BitOperand bit;
  const QString& code = bit.code;
  const struct {
    int id;
    int steps;
    QString text;
    // The expected answer. The lower-case row is 0 only if the operand's code has letters; in a
    // code of digits alone, lowering changes nothing and the text is the one the instruction
    // makes.
    int made;
  } cases[] = {
      {0x10, 1, QStringLiteral("0010") + code, 1},
      {0x10, 1, QStringLiteral("0090") + code, 1},          // the MCS form
      {0x20, 1, QStringLiteral("00A0") + code, 0},          // AND has none
      {0x10, 1, QStringLiteral("0011") + code, 0},          // another id
      {0x10, 1, QStringLiteral("0010") + code + code, 0},   // an operand more
      {0x10, 1, QStringLiteral("0010") + code.left(4), 0},  // part of one
      {0x10, 1, QStringLiteral("0010") + code.toLower(), code.toLower() == code ? 1 : 0},
      {0x10, 1, QStringLiteral("0010"), 0},
      {0x10, 1, QString(), 0},
      {0x10, 0, QString(), 1},                   // refused: no steps, no text
      {0x900, 3, QStringLiteral("garbage"), 1},  // JMP: built when read
      {0x920, 3, QString(), 1},                  // FOR
  };
  for (const auto& k : cases) {
    RealInstr data;
    data.SetCommandID(k.id);
    // The step count decides how a missing text is judged: with one step it is not a text the
    // instruction makes, with none it is.
    data.SetStepCount(k.steps);
    data.SetUsedDeviceEntity(0, &bit.operand);
    data.SetDownloadCode(k.text);
    EXPECT_EQ(data.StoredDownloadCodeIsMade(), k.made) << k.id << " " << k.text.toStdString();
  }
}

// A load saved in its MCS form is read back with the flag that lets a
// program check give it its plain form again; one in its plain form without.
TEST(ProgramImage, AnMcsFormIsReadBackWithItsFlag) {
  BitOperand bit;
  devmap_test::Controller& c = bit.c;
  CVRKUsedDeviceEntity& operand = bit.operand;
  for (const bool mcs : {true, false}) {
    ImageProgram p;
    RealInstr* data = ImageProgram::I(0x10);
    data->SetUsedDeviceEntity(0, &operand);
    // The operand code must be in the text before the image is made: the test's MCS step changes
    // the id digits and leaves the operand's part as it is.
    data->MakeDownloadCode();
    if (mcs) data->MakeMCSDownloadCode();
    p.Rung({data});
    p.Renumber();
    CVRKLadderCmtNMManager back;
    ASSERT_GT(back.ParsingBin(Image(p.manager), &c.map), 0);
    RealInstr* read = back.GetBlockNmemonicDataFromIndex(0)->GetAtData(0);
    EXPECT_EQ(read->GetChangeMCRCode(), mcs ? 1 : 0);
    EXPECT_EQ(read->GetStoredDownloadCode(), data->GetStoredDownloadCode());
    RealInstr single;
    // Skips the header (12) and the block record (38, as a rung without a comment has no comment
    // bytes), so the instruction's own reader starts at its record. It has to set the flag just as
    // the reader of the whole program does.
    ASSERT_GT(single.ParsingBin(Image(p.manager).mid(12 + 38), &c.map), 0);
    EXPECT_EQ(single.GetChangeMCRCode(), mcs ? 1 : 0);
  }
}

// ---- Comment texts ----

TEST(DownloadTexts, RungComments) {
  ImageProgram p;
  // 0x20 steps put everything up to the next instruction at step 0x20. The second rung's one step
  // then moves the last comment to 0x21.
  p.Rung({ImageProgram::I(0x10, {}, 0x20)});
  p.Comment(QStringLiteral("x"));
  p.Comment(QStringLiteral("abc"));
  // A comment without text is still sent and counted; its line holds only the step, the index and
  // the end mark.
  p.Comment(QString());
  p.Rung({ImageProgram::I(0x10)});
  p.Comment(QStringLiteral("한글"));
  p.Renumber();

  QStringList texts;
  EXPECT_EQ(p.manager.GetDownloadRungComment(0, 0x7FFF, &texts), 4);
  // Each text is the step in four hex digits, the index among comments at that step, the bytes in
  // hex and the end mark. "00201616263" is step 0020, index 1, then 616263 for abc. The index
  // starts again at 0 when the step changes, as the last text shows.
  const QStringList expected = {"0020078" + kCr, "00201616263" + kCr, "00202" + kCr, "00210C7D1B1DB" + kCr};
  EXPECT_EQ(texts, expected);
  // Both ends of the range count.
  EXPECT_EQ(p.manager.GetDownloadRungComment(0x20, 0x20, &texts), 3);
  EXPECT_EQ(p.manager.GetDownloadRungComment(0x21, 0x21, &texts), 1);
  // A range that matches nothing still clears the list, so no texts of the call before are left in
  // it.
  EXPECT_EQ(p.manager.GetDownloadRungComment(0, 0x1F, &texts), 0);
  EXPECT_TRUE(texts.isEmpty());
}

TEST(DownloadTexts, LineComments) {
  ImageProgram p;
  RealInstr* commented = ImageProgram::I(0x10);
  RealInstr* plain = ImageProgram::I(0x20);        // a cell without comment
  RealInstr* cellless = ImageProgram::I(0x20);     // no cell
  RealInstr* longOne = ImageProgram::I(0x40, {}, 2);
  RealInstr* oddCut = ImageProgram::I(0x40);
  // The steps are 0 for the five-step instruction, then 5, 6 and 7. The next rung puts longOne at
  // 8 and, after its two steps, oddCut at 10, which appears as 000A in the texts.
  p.Rung({ImageProgram::I(0x10, {}, 5), commented, plain, cellless});
  p.Comment(QStringLiteral("rung comments have no line comments"));
  p.Rung({longOne, oddCut});
  p.Renumber();
  p.manager.GetBlockNmemonicDataFromIndex(0)->GetAtData(0)->SetDiagramEntity(0, p.Cell());
  commented->SetDiagramEntity(0, p.Cell());
  commented->GetAtDiagramEntity(0)->SetLineComment(QStringLiteral("한글"));
  plain->SetDiagramEntity(0, p.Cell());
  // The texts come from the cells. A comment held only by the instruction is not sent, so this one
  // must not raise the count of three.
  cellless->SetLineComment(QStringLiteral("only on the instruction"));
  // 600 syllables are 1,200 bytes: cut to 1,024; after one ASCII character
  // the cut falls before the syllable that would be split.
  longOne->SetDiagramEntity(0, p.Cell());
  longOne->GetAtDiagramEntity(0)->SetLineComment(QString(600, QChar(0xD55C)));
  oddCut->SetDiagramEntity(0, p.Cell());
  oddCut->GetAtDiagramEntity(0)->SetLineComment(QStringLiteral("a") + QString(600, QChar(0xD55C)));

  QStringList texts;
  ASSERT_EQ(p.manager.GetDownloadLineComment(0, 100, &texts), 3);
  EXPECT_EQ(texts[0], "0005C7D1B1DB" + kCr);
  // Four digits of step, 1,024 bytes at two digits each, and the end mark. Line comments carry no
  // index digit, unlike rung comments.
  EXPECT_EQ(texts[1].size(), 4 + 2048 + 1);
  EXPECT_TRUE(texts[1].startsWith(QStringLiteral("0008C7D1C7D1")));
  // The letter and 511 syllables make 1 + 1,022 = 1,023 bytes. One more syllable would need 1,025,
  // so the last byte of the limit stays unused.
  EXPECT_EQ(texts[2].size(), 4 + 2 * 1023 + 1);
  EXPECT_TRUE(texts[2].startsWith(QStringLiteral("000A61C7D1")));
  EXPECT_TRUE(texts[2].endsWith(QStringLiteral("C7D1") + kCr));
  EXPECT_EQ(p.manager.GetDownloadLineComment(5, 5, &texts), 1);
  // Steps 6 and 7 hold the instruction whose cell has no comment and the one without a cell;
  // neither gives a text.
  EXPECT_EQ(p.manager.GetDownloadLineComment(6, 7, &texts), 0);
}

// ---- The three lists ----

TEST(DownloadTexts, InstructionListOfAStepRange) {
  ImageProgram empty;
  QStringList kept = {QStringLiteral("keep")};
  // On a program without blocks the three calls return before they touch the caller's list. A
  // program with blocks clears it even when nothing matches, as the end of this test shows.
  EXPECT_EQ(empty.manager.GetDownloadData(0, 100, &kept), 0);
  EXPECT_EQ(empty.manager.GetDownloadLineComment(0, 100, &kept), 0);
  EXPECT_EQ(empty.manager.GetDownloadRungComment(0, 100, &kept), 0);
  EXPECT_EQ(kept, QStringList{QStringLiteral("keep")});

  ImageProgram p;
  // These take step 0 and steps 1 to 3, so the two zero instructions of the plain block below
  // stand at steps 4 and 5.
  p.Rung({ImageProgram::I(0x10, QStringLiteral("0010A"), 1), ImageProgram::I(0x40, QStringLiteral("0040B"), 3)});
  p.Comment(QStringLiteral("c"));
  p.Rung({}, Block::kKindRung);  // an empty rung sends nothing
  p.Rung({ImageProgram::I(0, QStringLiteral("0000"), 1), ImageProgram::I(0, QStringLiteral("0000"), 1)}, Block::kKindPlain);
  p.Renumber();
  QStringList texts = {QStringLiteral("old")};
  // The rung comment sends nothing here, but the plain block does: its two instructions are part
  // of the list.
  EXPECT_EQ(p.manager.GetDownloadData(0, 100, &texts), 4);
  EXPECT_EQ(texts, (QStringList{"0010A", "0040B", "0000", "0000"}));
  EXPECT_EQ(p.manager.GetDownloadData(1, 4, &texts), 2);  // steps 1 and 4
  EXPECT_EQ(texts, (QStringList{"0040B", "0000"}));
  // An instruction belongs to a range only if its first step lies in it. This one starts at 1, so
  // a range of 2 to 3 misses it although it covers two of its steps.
  EXPECT_EQ(p.manager.GetDownloadData(2, 3, &texts), 0);  // inside the 3-step instruction
  EXPECT_TRUE(texts.isEmpty());
}

// ---- Checksum ----

TEST(ProgramCrc, SumsSixteenBitGroups) {
  ImageProgram p;
  RealInstr* jmp = ImageProgram::I(0x900);
  jmp->SetReferenceNo(3);
  // The text is made from the reference, 0900FF000003, and summed in groups of four digits: 0x0900
  // + 0xFF00 + 0x0003 = 0x10803. The carry past 16 bits is kept.
  EXPECT_EQ(jmp->GetProgramCRC(), 0x10803u);
  RealInstr* label = ImageProgram::I(0x901);
  label->SetReferenceNo(3);
  EXPECT_EQ(label->GetProgramCRC(), 0x10804u);
  p.Comment(QStringLiteral("comment"));
  p.Rung({jmp, ImageProgram::I(0x40, QStringLiteral("002002000010"))});
  p.Rung({ImageProgram::I(0), ImageProgram::I(0)});
  p.Rung({ImageProgram::I(0x40, QStringLiteral("FFFF"))}, Block::kKindPlain);  // plain blocks add nothing
  p.Rung({label});
  p.Renumber();
  // The jump and the label give 0x10803 + 0x10804 = 0x21007, and 002002000010 gives 0x0020 +
  // 0x0200 + 0x0010 = 0x0230. The comment, the zero instructions and the plain block leave the sum
  // as it is.
  EXPECT_EQ(p.manager.GetProgramCRC(), 0x21007u + 0x0230u);

  // A last group of fewer than four digits is read as it stands.
  RealInstr shortText;
  // The groups are 0040 and the single digit 1. The short one counts as 1 and is not filled up to
  // 1000, so the sum is 0x41.
  shortText.SetDownloadCode(QStringLiteral("00401"));
  EXPECT_EQ(shortText.GetProgramCRC(), 0x41u);

  ImageProgram only;
  only.Comment(QStringLiteral("a"));
  only.Rung({ImageProgram::I(0), ImageProgram::I(0)});
  only.Renumber();
  EXPECT_EQ(only.manager.GetProgramCRC(), 0u);

  // 65,537 groups of FFFF make FFFFFFFF; one more 0002 wraps to 1.
  ImageProgram wrap;
  // 65,537 times 0xFFFF is exactly 0xFFFFFFFF, the largest 32-bit sum, so the last group is the
  // one that must carry past it.
  wrap.Rung({ImageProgram::I(0x40, QString(65537 * 4, QLatin1Char('F')) + QStringLiteral("0002"))});
  EXPECT_EQ(wrap.manager.GetProgramCRC(), 1u);
}

// ---- Widening ----

TEST(RemakeDownloadCode, WidensOperandCodes) {
  // The instruction's name tells which operands to widen. For Y the operand code 02000010 becomes
  // 020000000010. For S the four zeros go in after its first four digits, so AABBCCDDEEFF becomes
  // AABB0000CCDDEEFF. In the MOV row the constant keeps its eight digits and only the D operand
  // grows. A code too short for its operand is left whole.
  struct Case {
    const char* name;
    const char* old;
    const char* wide;
  };
  for (const Case& c : std::vector<Case>{
           {"OUT Y10", "004002000010", "0040020000000010"},
           {"OUT  y10", "004002000010", "0040020000000010"},  // repeated blanks, lower case
           {"SET S0001", "0050AABBCCDDEEFF", "0050AABB0000CCDDEEFF"},
           {"MOV K10 D0", "1000FF00000AA8000000", "1000FF00000AA80000000000"},
           {"JMP P5", "0900FF000005", "0900FF000005"},
           {"NOP", "0000", "0000"},
           {"OUT Y10", "00400200", "00400200"},              // too short: unchanged
           {"SET S0001", "0050AABBCCDDEE", "0050AABBCCDDEE"},  // too short for S
           {"OUT Y10", "", ""}}) {
    RealInstr data;
    data.SetNMemonicName(QString::fromLatin1(c.name));
    data.SetDownloadCode(QString::fromLatin1(c.old));
    data.RemakeDownloadCode();
    // Compares the stored text, which is what the call rewrites, and not one that might be built
    // when it is read.
    EXPECT_EQ(data.GetStoredDownloadCode(), QString::fromLatin1(c.wide)) << c.name << " " << c.old;
  }

  ImageProgram p;
  p.Rung({ImageProgram::I(0x40, "004002000010", 1, "OUT Y10"), ImageProgram::I(0x40, "004002000011", 1, "OUT Y11")});
  p.Renumber();
  // The range goes by step number, so the first instruction, at step 0, keeps its old code and the
  // second, at step 1, is widened. Without the renumbering above there would be no steps to select
  // by.
  p.manager.RemakeDownloadCode(1, 65000);
  const Block* rung = p.manager.GetBlockNmemonicDataFromIndex(0);
  EXPECT_EQ(rung->GetAtData(0)->GetStoredDownloadCode(), QStringLiteral("004002000010"));
  EXPECT_EQ(rung->GetAtData(1)->GetStoredDownloadCode(), QStringLiteral("0040020000000011"));
}

// ---- The program image ----

TEST(ProgramImage, EmptyProgram) {
  ImageProgram p;
  const QByteArray image = Image(p.manager);
  // The header alone is written, and its block count at offset 8 is zero.
  EXPECT_EQ(image, QByteArray(12, '\0'));
  CVRKLadderCmtNMManager back;
  EXPECT_EQ(back.ParsingBin(image, nullptr), 12);
  EXPECT_EQ(back.GetBlockCount(), 0);
  // The array is replaced, not appended to.
  QByteArray reused("junk");
  // The program's MakeBin() clears the array first and returns the full length. An instruction's
  // MakeBin() appends to the array and returns only its own length, so the two are not
  // interchangeable.
  EXPECT_EQ(p.manager.MakeBin(reused), 12);
  EXPECT_EQ(reused.size(), 12);
}

TEST(ProgramImage, RungCommentFields) {
  struct Case {
    QString comment;
    // The length of the comment field in bytes. It is two per character whatever the characters
    // are, with at most 128 characters: abc takes 6, two syllables take 4, and 130 letters are cut
    // to 256.
    int n;
    QString readBack;
  };
  const QString long130 = QString(130, QLatin1Char('c'));
  for (const Case& c : std::vector<Case>{{QStringLiteral("abc"), 6, QStringLiteral("abc")},
                                         {long130, 256, long130.left(128)},
                                         {QString(), 0, QString()},
                                         {QStringLiteral("한글"), 4, QStringLiteral("한글")}}) {
    ImageProgram p;
    Block* block = p.Comment(c.comment);
    // The row count is written as given, yet no instruction records follow, so a reader must look
    // at the block kind before it takes this number as a count of records.
    block->SetiItemCount(3);  // a rung comment has no records, whatever its row count
    const QByteArray image = Image(p.manager);
    ASSERT_EQ(image.size(), 12 + 38 + c.n);
    // The comment's length stands at offset 8 of the block record and its bytes follow at 10.
    // Fields behind the comment, such as the count at 34, move back by that length.
    EXPECT_EQ(U16At(image, 12 + 8), c.n);
    EXPECT_EQ(I32At(image, 12 + 34 + c.n), 3);
    // Writing must cut a copy. The program in memory would otherwise lose its last two characters
    // by being saved.
    EXPECT_EQ(block->GetRungComment(), c.comment);  // memory keeps the whole comment
    if (c.n == 6) {
      // Offset 22 is the header (12) plus the comment's place in the block record (10). The bytes
      // that the one-byte letters do not use are zeros.
      EXPECT_EQ(image.mid(22, 6), QByteArray("abc\0\0\0", 6));
    }

    CVRKLadderCmtNMManager back;
    ASSERT_EQ(back.ParsingBin(image, nullptr), image.size());
    ASSERT_EQ(back.GetBlockCount(), 1);
    EXPECT_EQ(back.GetBlockNmemonicDataFromIndex(0)->GetRungComment(), c.readBack);
    EXPECT_EQ(back.GetBlockNmemonicDataFromIndex(0)->GetBlockKind(), Block::kKindRungComment);
  }
}

TEST(ProgramImage, EmptyRungIsWrittenWithoutRecords) {
  ImageProgram p;
  Block* empty = p.Rung({});
  p.Renumber();
  // After renumbering an empty rung still takes one row. The image must hold the real number of
  // instructions, 0, or a reader would look for a record that was never written.
  EXPECT_EQ(empty->GetStoredItemCount(), 1);
  const QByteArray image = Image(p.manager);
  ASSERT_EQ(image.size(), 12 + 38);
  EXPECT_EQ(I32At(image, 12 + 34), 0);  // R: the instruction count
  CVRKLadderCmtNMManager back;
  ASSERT_EQ(back.ParsingBin(image, nullptr), 50);
  EXPECT_EQ(back.GetiItemCount(), 1);  // renumbering gives the row back
}

TEST(ProgramImage, InstructionRecordFields) {
  ImageProgram p;
  RealInstr* data = ImageProgram::I(0x40, QStringLiteral("0040FF000001"), 2, QStringLiteral("OUT 1"));
  data->SetCommandName(QStringLiteral("OUT"));
  data->SetLineComment(QStringLiteral("한글"));
  p.Operands(data, {p.Constant(1)});
  // Cell indexes are kept in one byte each. The -1 is here to check what a negative one becomes
  // after it has been written and read.
  data->AddOperandCellIndex(1);
  data->AddOperandCellIndex(-1);
  p.Rung({data});
  p.Renumber();
  const QByteArray image = Image(p.manager);
  // Header, block record, then the instruction record.
  qsizetype at = 12 + 38;
  // The command id closes the fixed 20 bytes at the start of an instruction record; the texts
  // begin right behind it.
  EXPECT_EQ(I32At(image, at + 16), 0x40);
  at += 20;
  // Five texts follow one another, each with a 16-bit length: the command name, one left empty
  // here, the mnemonic name, another left empty, and the download code. An empty text still takes
  // its two length bytes.
  for (const QString& text : {QStringLiteral("OUT"), QString(), QStringLiteral("OUT 1"), QString(),
                              QStringLiteral("0040FF000001")}) {
    const QByteArray bytes = text.toLatin1();
    ASSERT_EQ(U16At(image, at), bytes.size());
    EXPECT_EQ(image.mid(at + 2, bytes.size()), bytes);
    at += 2 + bytes.size();
  }
  EXPECT_EQ(I32At(image, at), 1);  // M
  // Steps over M (4), the operand text (2 + 1), fixed fields of 24 and 8 bytes, and the value text
  // with its 32-bit length (4 + 1).
  at += 4 + 2 + 1 + 24 + 8 + 4 + 1;  // operand text "1", ..., value text "1"
  EXPECT_EQ(U16At(image, at), 4);     // the line comment's two syllables
  EXPECT_EQ(image.mid(at + 2, 4), QByteArray("\xC7\xD1\xB1\xDB"));
  // Steps over the line comment (2 + 4) and 60 bytes of fixed fields to reach the number of cell
  // indexes.
  at += 6 + 60;
  EXPECT_EQ(U16At(image, at), 2);  // K
  // The index area is 16 bytes long whatever the count is, with the unused slots zero. The record
  // therefore ends 18 bytes after the start of K.
  EXPECT_EQ(image.mid(at + 2, 16), QByteArray("\x01\xFF", 2) + QByteArray(14, '\0'));
  EXPECT_EQ(image.size(), at + 18);

  CVRKLadderCmtNMManager back;
  ASSERT_EQ(back.ParsingBin(image, nullptr), image.size());
  const RealInstr* read = back.GetBlockNmemonicDataFromIndex(0)->GetAtData(0);
  EXPECT_EQ(read->GetLineComment(), QStringLiteral("한글"));
  ASSERT_EQ(read->GetOperandCellIndex()->GetSize(), 2);
  // The byte FF is widened with its sign into a 16-bit entry, so it reads 0xFFFF and not 0x00FF.
  // It still names no cell.
  EXPECT_EQ(read->GetOperandCellIndex()->GetAt(1), 0xFFFF);  // -1, sign-extended
  EXPECT_EQ(read->GetUserFuncKind(), 0);
  EXPECT_EQ(read->GetRungOK(), 1);  // from its block
}

// A text field holds the multibyte form up to the text's first zero, cut to
// 0xFFFF bytes without splitting a two-byte character; an operand's value
// text has a 32-bit count and is not cut.
TEST(ProgramImage, TextFieldsTakeTheMultiByteFormCut) {
  const QString han = QStringLiteral("한");  // C7 D1
  const auto hanBytes = [](qsizetype n) {
    QByteArray b;
    for (qsizetype i = 0; i < n; ++i) b += QByteArray("\xC7\xD1");
    return b;
  };
  struct Case {
    QString text;
    QByteArray field;
  };
  // The last two rows meet the limit of 65,535 bytes from both sides. One letter and 0x7FFF
  // syllables make 1 + 65,534 and fill it exactly. Two letters and 0x7FFE syllables make 65,534,
  // and another syllable would go one byte past, so it is dropped whole.
  const std::vector<Case> cases{
      {QStringLiteral("LD"), QByteArray("LD")},
      {QString(), QByteArray()},
      {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QByteArray("ab")},
      {QStringLiteral("a") + QChar(0) + han, QByteArray("a")},
      {QStringLiteral("x") + han, QByteArray("x") + hanBytes(1)},
      {QString(0x10000 + 5, QLatin1Char('y')), QByteArray(0xFFFF, 'y')},
      {QStringLiteral("x") + han.repeated(0x8000), QByteArray("x") + hanBytes(0x7FFF)},
      {QStringLiteral("xx") + han.repeated(0x8000), QByteArray("xx") + hanBytes(0x7FFE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.left(8).toStdString());
    ImageProgram p;
    RealInstr* data = ImageProgram::I(0x40);
    data->SetCommandName(c.text);
    CVRKUsedDeviceEntity* operand = p.Constant(1);
    // The text is doubled so that the long rows far exceed 0xFFFF bytes; a limit applied to the
    // value text by mistake would show.
    operand->SetValue(c.text + c.text);
    ImageProgram::Operands(data, {operand});
    // Replaces the name that Operands() copied from the operand. With the long rows that name
    // would be huge, and the offsets below count on two bytes.
    data->SetOpName(0, QStringLiteral("K1"));
    p.Rung({data});
    p.Renumber();

    // The instruction's own record appended to what the array holds.
    QByteArray record("xy");
    const int length = data->MakeBin(record);
    // The returned length counts only the record and leaves out the two bytes that were there
    // before.
    ASSERT_EQ(record.size(), 2 + length);
    ASSERT_TRUE(record.startsWith("xy"));
    record.remove(0, 2);
    const QByteArray image = Image(p.manager);
    EXPECT_EQ(image.mid(12 + 38), record);

    qsizetype at = 20;
    ASSERT_EQ(U16At(record, at), c.field.size());
    EXPECT_EQ(record.mid(at + 2, c.field.size()), c.field);
    // Four more texts follow the command name, each with a two-byte length. Only the download code
    // has content, the four digits 0040, and M takes the last four bytes.
    at += 2 + c.field.size() + 4 * 2 + 4 + 4;  // empty texts, M
    ASSERT_EQ(U16At(record, at), 2);
    EXPECT_EQ(record.mid(at + 2, 2), QByteArray("K1"));
    at += 2 + 2 + 24 + 8;
    // A zero ends the value text as it ends every text.
    const QByteArray value = c.text.contains(QChar(0)) ? c.field : MultiByteFromWide(c.text + c.text);
    ASSERT_EQ(I32At(record, at), value.size());
    EXPECT_EQ(record.mid(at + 4, value.size()), value);

    CVRKLadderCmtNMManager back;
    ASSERT_EQ(back.ParsingBin(image, nullptr), image.size());
    EXPECT_EQ(back.GetBlockNmemonicDataFromIndex(0)->GetAtData(0)->GetCommandName(), WideFromMultiByte(c.field));
    // The cut is made at the first save. What was read already fits, so a second save must change
    // nothing more.
    EXPECT_EQ(Image(back), image);
  }
}

TEST(ProgramImage, StackInstructionsLoseTheirPlace) {
  ImageProgram p;
  struct Stack {
    int id;
    const char* name;
  };
  for (const Stack& s : std::vector<Stack>{{0x0A07, "MPUSH"}, {0x0A08, "MLOAD"}, {0x0A09, "MPOP"}, {0x10, "LOAD"}}) {
    RealInstr* data = ImageProgram::I(s.id);
    data->SetCommandName(QString::fromLatin1(s.name));
    data->SetLineNo(4);
    data->SetColNo(2);
    // Each has a cell, as the LOAD of a program has.
    data->SetDiagramEntity(0, p.Cell());
    // Each instruction gets a rung of its own, so the block index in the checks below equals its
    // row in the table.
    p.Rung({data});
  }
  p.Renumber();
  CVRKLadderCmtNMManager back;
  ASSERT_GT(back.ParsingBin(Image(p.manager), nullptr), 0);
  for (int i = 0; i < 4; ++i) {
    const RealInstr* data = back.GetBlockNmemonicDataFromIndex(i)->GetAtData(0);
    // The three stack instructions come back with -1 for line and column although each had a cell
    // when saved. Their ladder line, checked last, is kept; the LOAD keeps all three numbers.
    EXPECT_EQ(data->GetLineNo(), i < 3 ? -1 : 4) << i;
    EXPECT_EQ(data->GetColNo(), i < 3 ? -1 : 2) << i;
    EXPECT_EQ(data->GetLadderLineNo(), 4) << i;
  }
}

// A program with every kind of block and operand.
struct FullProgram : ImageProgram {
  // Blocks 0 and 1 are the comments, 2 holds the LOAD, MOV and JMP, 3 is plain, 4 holds the label
  // and 5 is empty. Tests reach the MOV as block 2, instruction 1, so new blocks belong at the
  // end.
  explicit FullProgram(CVRKDeviceContainer* map) {
    Comment(QStringLiteral("첫 rung"));
    Comment(QStringLiteral("second"));
    RealInstr* load = I(0x10, {}, 1, QStringLiteral("LOAD P0001"));
    load->SetCommandName(QStringLiteral("LOAD"));
    CVRKUsedDeviceEntity* p1 = Device(map, "P0001", 1, 0);
    Operands(load, {p1});
    // The code is made from the operands, so they have to be in place before this call.
    load->MakeDownloadCode();
    load->AddOperandCellIndex(0);
    load->SetBreakPoint(1);
    load->SetLineComment(QStringLiteral("start"));
    load->SetLineNo(2);
    load->SetColNo(0);
    RealInstr* mov = I(0x1000, {}, 3, QStringLiteral("MOV D0010[D0020] *D0030"));
    mov->SetCommandName(QStringLiteral("MOV"));
    CVRKUsedDeviceEntity* indexed = Device(map, "D0010", 0, 1);
    // The first MOV operand refers to two devices, the base and the index register. Both must be
    // found again in the map when the image is read.
    indexed->SetIndexRegister(map->GetDeviceEntity(QStringLiteral("D0020"), 0));
    CVRKUsedDeviceEntity* pointer = Device(map, "D0030", 0, 1);
    pointer->SetPointerDevice(1);
    Operands(mov, {indexed, pointer, Constant(-5, 2)});
    mov->MakeDownloadCode();
    // The three operands are tied to cells 1 to 3, so cell 0 carries none. Relinking the MOV
    // therefore needs at least four collected cells.
    for (int k : {1, 2, 3}) mov->AddOperandCellIndex(k);
    mov->SetLadderHeight(2);
    mov->SetLadderWidth(3);
    mov->SetLinkLineNo(2);
    mov->SetLinkColNo(4);
    mov->SetSpareNo(-1);
    mov->SetSpareText(QStringLiteral("spare"));
    RealInstr* jmp = I(0x900, {}, 2, QStringLiteral("JMP P5"));
    jmp->SetCommandName(QStringLiteral("JMP"));
    Operands(jmp, {Label(QStringLiteral("P5"))});
    jmp->SetReferenceNo(5);
    Rung({load, mov, jmp});
    Rung({I(0), I(0)}, Block::kKindPlain);
    RealInstr* label = I(0x901, {}, 1, QStringLiteral("LABEL P5"));
    label->SetReferenceNo(5);
    Rung({label});
    Rung({});
    // Comes last, as steps and rows depend on all the blocks above.
    Renumber();
  }
  // Starts from a constant so that the program owns the record, then clears the value text before
  // it binds the device. The text must be made after the binding because Operands() copies it into
  // the instruction.
  CVRKUsedDeviceEntity* Device(CVRKDeviceContainer* map, const char* name, int isBit, int type) {
    CVRKUsedDeviceEntity* operand = Constant(0, type);
    operand->SetValue(QString());
    operand->SetDeviceEntity(map->GetDeviceEntity(QString::fromLatin1(name), isBit));
    operand->MakeText();
    return operand;
  }
};

TEST(ProgramImage, RoundTripGivesTheSameBytes) {
  devmap_test::Controller c;
  FullProgram p(&c.map);
  const QByteArray image = Image(p.manager);

  CVRKLadderCmtNMManager back;
  ASSERT_EQ(back.ParsingBin(image, &c.map), image.size());
  // Compares all the bytes, which covers fields that have no check of their own below.
  EXPECT_EQ(Image(back), image);
  EXPECT_EQ(back.GetBlockCount(), p.manager.GetBlockCount());
  EXPECT_EQ(back.GetiItemCount(), p.manager.GetiItemCount());
  EXPECT_EQ(back.GetStepCount(), p.manager.GetStepCount());
  EXPECT_EQ(back.GetProgramCRC(), p.manager.GetProgramCRC());
  // The second of two comments in a row has index 1. The index is what separates comments at the
  // same step when they are sent.
  EXPECT_EQ(back.GetBlockNmemonicDataFromIndex(1)->GetRungCommentIndex(), 1);

  const RealInstr* mov = back.GetBlockNmemonicDataFromIndex(2)->GetAtData(1);
  ASSERT_EQ(mov->GetUsedDeviceEntityCount(), 3);
  // Compares pointers: the operand must refer to the map's own device entity and not to a second
  // one with the same name.
  EXPECT_EQ(mov->GetUsedDeviceEntity(0)->GetDeviceEntity(), c.map.GetDeviceEntity(QStringLiteral("D0010"), 0));
  EXPECT_EQ(mov->GetUsedDeviceEntity(0)->GetIndexRegister(), c.map.GetDeviceEntity(QStringLiteral("D0020"), 0));
  EXPECT_EQ(mov->GetUsedDeviceEntity(1)->GetPointerDevice(), 1);
  EXPECT_EQ(mov->GetUsedDeviceEntity(2)->GetValue(), -5);
  // Operands read from an image belong to the instruction until it is linked to cells, which then
  // supply theirs.
  EXPECT_EQ(mov->GetOwnedOperandCount(), 3);
  EXPECT_EQ(mov->GetOpName(0), p.manager.GetBlockNmemonicDataFromIndex(2)->GetAtData(1)->GetOpName(0));
  EXPECT_EQ(mov->GetSpareText(), QStringLiteral("spare"));
  EXPECT_EQ(mov->GetLinkColNo(), 4);
  QStringList sent;
  QStringList sentBack;
  p.manager.GetDownloadData(0, 100, &sent);
  back.GetDownloadData(0, 100, &sentBack);
  EXPECT_EQ(sentBack, sent);

  // Without a device map the codes are kept and written back as they were.
  CVRKLadderCmtNMManager unbound;
  // The devices cannot be looked up here, so the operand fields must survive as plain data for the
  // second save to match.
  ASSERT_EQ(unbound.ParsingBin(image, nullptr), image.size());
  EXPECT_EQ(Image(unbound), image);

  // Reading replaces what the list held.
  ASSERT_EQ(back.ParsingBin(QByteArray(12, '\0'), nullptr), 12);
  EXPECT_EQ(back.GetBlockCount(), 0);
}

TEST(ProgramImage, RelinkedInstructionsShareTheCellsOperands) {
  devmap_test::Controller c;
  FullProgram p(&c.map);
  CVRKLadderCmtNMManager back;
  ASSERT_GT(back.ParsingBin(Image(p.manager), &c.map), 0);
  RealInstr* mov = back.GetBlockNmemonicDataFromIndex(2)->GetAtData(1);
  const CVRKUsedDeviceEntity* fromImage = mov->GetUsedDeviceEntity(0);

  // An index naming no collected cell keeps the operands read.
  CObArray two;
  // Two cells give indexes 0 and 1 while the MOV asks for 1, 2 and 3. One index without a cell is
  // enough to refuse the whole exchange, so even the operand for index 1 stays the one from the
  // image.
  two.Add(p.Cell());
  two.Add(p.Cell());
  EXPECT_EQ(mov->RelinkCells(two), 0);
  EXPECT_EQ(mov->GetUsedDeviceEntity(0), fromImage);
  // The cells are attached to the instruction although its operands were not replaced.
  EXPECT_EQ(mov->GetSizeOfDiagramEntity(), 2);

  CObArray cells;
  for (int i = 0; i < 4; ++i) cells.Add(p.Cell());
  auto* d1 = dynamic_cast<CDiagramEntity*>(cells.GetAt(1));
  ASSERT_NE(d1, nullptr);
  d1->GetUsedDeviceEntity()->SetType(1);
  d1->GetUsedDeviceEntity()->SetDeviceEntity(c.map.GetDeviceEntity(QStringLiteral("D0010"), 0));
  ASSERT_EQ(mov->RelinkCells(cells), 1);
  // The operands read from the image are given up when the cells' operands take their place. From
  // here on the instruction only borrows, so the cells must outlive it.
  EXPECT_EQ(mov->GetOwnedOperandCount(), 0);
  ASSERT_EQ(mov->GetUsedDeviceEntityCount(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(mov->GetUsedDeviceEntity(k), dynamic_cast<CDiagramEntity*>(cells.GetAt(k + 1))->GetUsedDeviceEntity());
  }
  // The operand's name is taken again from the cell's device, so it follows what the ladder shows
  // and not what was saved.
  EXPECT_EQ(mov->GetOpName(0), QStringLiteral("D0010"));
  // Changing the cell's device changes the instruction's operand.
  d1->GetUsedDeviceEntity()->SetDeviceEntity(c.map.GetDeviceEntity(QStringLiteral("D0011"), 0));
  EXPECT_EQ(mov->GetUsedDeviceEntity(0)->GetDeviceEntity(), c.map.GetDeviceEntity(QStringLiteral("D0011"), 0));
}

TEST(ProgramImage, CopyOfALoadedInstructionOwnsItsOperands) {
  devmap_test::Controller c;
  FullProgram p(&c.map);
  RealInstr copy;
  {
    CVRKLadderCmtNMManager back;
    ASSERT_GT(back.ParsingBin(Image(p.manager), &c.map), 0);
    // The manager, with the instruction that was copied, is gone at the end of this scope. Had the
    // copy only shared the operands, the checks below would read freed memory.
    back.GetBlockNmemonicDataFromIndex(2)->GetAtData(1)->CopyTo(&copy, 1);
  }
  ASSERT_EQ(copy.GetUsedDeviceEntityCount(), 3);
  EXPECT_EQ(copy.GetUsedDeviceEntity(2)->GetValue(), -5);  // still alive
  EXPECT_EQ(copy.GetOwnedOperandCount(), 3);
}

// Loads an image into a manager bound to a grid, as a project load does.
class RelinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.SetCmtSize(QSize(40, 20));
    grid.AddLineObArray(5);
    manager.SetVRKLadderCmtManager(&grid);
  }
  // Puts a new cell on the grid and checks that the grid took it. Cells must be placed before
  // Boxed() is called for the same position, since that function looks up what stands there at
  // that moment.
  CDiagramEntity* Place(int line, int col, int lineCnt = 1, int colCnt = 1) {
    auto* cell = new CDiagramEntity;  // the grid owns it
    cell->SetLineCnt(lineCnt);
    cell->SetColCnt(colCnt);
    EXPECT_EQ(grid.Add(line, col, cell), 1);
    return cell;
  }
  // An instruction at the grid place whose operands are two constants
  // carried by cells 0 and 1 of its rectangle; it holds the cell standing
  // there, as in the program that was saved (a stack instruction none).
  RealInstr* Boxed(ImageProgram& p, int id, int line, int col, const char* name = "MOV") {
    RealInstr* data = ImageProgram::I(id);
    data->SetCommandName(QString::fromLatin1(name));
    data->SetLineNo(line);
    data->SetColNo(col);
    // The saved image keeps a place only for an instruction that holds a cell. An empty position
    // and the stack instruction are therefore left without one on purpose.
    if (CDiagramEntity* cell = grid.GetEntity(line, col); cell != nullptr && id != 0x0A07) data->SetDiagramEntity(0, cell);
    p.Operands(data, {p.Constant(1), p.Constant(2)});
    data->AddOperandCellIndex(0);
    data->AddOperandCellIndex(1);
    return data;
  }
  RealInstr* Loaded(int block, int i) { return manager.GetBlockNmemonicDataFromIndex(block)->GetAtData(i); }

  // Destroyed last of the three, as cells on the grid and operands in the manager point at its
  // devices.
  devmap_test::Controller c;
  CVRKLadderCmtManager grid;  // outlives the manager, which links its cells' records
  CVRKLadderCmtNMManager manager;
};

TEST_F(RelinkTest, InstructionsShareTheirCellsOperands) {
  // A box of three columns at (1, 2) whose middle slot is empty, a box at
  // (2, 0) whose sizes run far past the grid, and no cell at (3, 0).
  CDiagramEntity* first = Place(1, 2, 1, 3);
  CDiagramEntity* last = Place(1, 4);
  CDiagramEntity* wide = Place(2, 0, 0x7FFFFFFF, 0x7FFFFFFF);
  CDiagramEntity* below = Place(3, 1);
  last->GetUsedDeviceEntity()->SetType(1);
  last->GetUsedDeviceEntity()->SetDeviceEntity(c.map.GetDeviceEntity(QStringLiteral("D0010"), 0));
  ImageProgram p;
  p.Comment(QStringLiteral("comment"));
  // In block 1 these are the box with its two cells, the stack instruction, the one at the empty
  // place (3, 0) and the oversized box. The checks below go by these positions.
  p.Rung({Boxed(p, 0x1000, 1, 2), Boxed(p, 0x0A07, 1, 2, "MPUSH"), Boxed(p, 0x1000, 3, 0), Boxed(p, 0x1000, 2, 0)});
  p.Renumber();
  ASSERT_GT(manager.ParsingBin(Image(p.manager), &c.map), 0);
  // Linking is a second step after reading, because it needs the grid with its cells in place.
  // Until then each instruction uses the operands from the image.
  manager.BuildDiagramEntityBeforeFileLoad();

  RealInstr* box = Loaded(1, 0);
  // Empty slots are skipped when the cells are collected. Index 1 is thus the cell at column 4,
  // the second one found, and not the empty column 3.
  ASSERT_EQ(box->GetSizeOfDiagramEntity(), 2);
  EXPECT_EQ(box->GetAtDiagramEntity(0), first);
  EXPECT_EQ(box->GetAtDiagramEntity(1), last);
  ASSERT_EQ(box->GetUsedDeviceEntityCount(), 2);
  EXPECT_EQ(box->GetUsedDeviceEntity(0), first->GetUsedDeviceEntity());
  EXPECT_EQ(box->GetUsedDeviceEntity(1), last->GetUsedDeviceEntity());
  EXPECT_EQ(box->GetOpName(1), QStringLiteral("D0010"));
  EXPECT_EQ(box->GetOwnedOperandCount(), 0);
  last->GetUsedDeviceEntity()->SetDeviceEntity(c.map.GetDeviceEntity(QStringLiteral("D0011"), 0));
  EXPECT_EQ(box->GetUsedDeviceEntity(1)->GetDeviceEntity(), c.map.GetDeviceEntity(QStringLiteral("D0011"), 0));

  // MPUSH has no place; an instruction without a cell keeps what it read.
  for (int i : {1, 2}) {
    EXPECT_EQ(Loaded(1, i)->GetSizeOfDiagramEntity(), 0) << i;
    EXPECT_EQ(Loaded(1, i)->GetOwnedOperandCount(), 2) << i;
  }
  // The oversized box is cut at the grid's edges: line 2 col 0 on, then
  // lines 3 and 4; index 1 names the cell at (3, 1).
  RealInstr* clipped = Loaded(1, 3);
  EXPECT_EQ(clipped->GetSizeOfDiagramEntity(), 2);
  EXPECT_EQ(clipped->GetUsedDeviceEntity(0), wide->GetUsedDeviceEntity());
  EXPECT_EQ(clipped->GetUsedDeviceEntity(1), below->GetUsedDeviceEntity());
}

// Instructions without a cell (an OUT, a SEG and an INC whose cells were
// lost, a join) are written without a place: a cell that stands where they
// once stood never becomes theirs, and saving, opening and saving again
// gives the same bytes. An instruction with its cell keeps its place.
TEST_F(RelinkTest, InstructionsWithoutACellAreWrittenWithoutAPlace) {
  CDiagramEntity* contact = Place(0, 0);
  contact->GetUsedDeviceEntity()->SetType(1);
  contact->GetUsedDeviceEntity()->SetDeviceEntity(c.map.GetDeviceEntity(QStringLiteral("D0010"), 0));
  Place(2, 3, 1, 3);
  ImageProgram p;
  // Made after its cell was placed, so it holds that cell and is the one instruction here whose
  // place is saved.
  RealInstr* placed = Boxed(p, 0x1000, 2, 3);
  std::vector<RealInstr*> loose;
  // OUT and INC name the position of the contact and SEG that of the box, so a link made by
  // position would hand them a wrong cell. ORL names an empty position. None of them is given a
  // cell.
  for (const auto& [name, id, line, col] : {std::tuple{"OUT", 0x40, 0, 0}, std::tuple{"SEG", 0x5860, 2, 3},
                                            std::tuple{"INC", 0x3403, 0, 0}, std::tuple{"ORL", 0x34, 1, 2}}) {
    RealInstr* data = ImageProgram::I(id);
    data->SetCommandName(QString::fromLatin1(name));
    data->SetLineNo(line);
    data->SetColNo(col);
    p.Operands(data, {p.Constant(7)});
    data->AddOperandCellIndex(0);
    loose.push_back(data);
  }
  p.Rung({placed, loose[0], loose[1], loose[2], loose[3]});
  p.Renumber();
  const QByteArray first = Image(p.manager);
  ASSERT_GT(manager.ParsingBin(first, &c.map), 0);
  manager.BuildDiagramEntityBeforeFileLoad();
  EXPECT_EQ(Loaded(0, 0)->GetLineNo(), 2);
  EXPECT_EQ(Loaded(0, 0)->GetColNo(), 3);
  // The box covers three columns but only its own cell stands there. The instruction also asks for
  // index 1, so it gets the cell and keeps the operands it read.
  EXPECT_EQ(Loaded(0, 0)->GetSizeOfDiagramEntity(), 1);
  for (int i = 1; i <= 4; ++i) {
    const RealInstr* read = Loaded(0, i);
    EXPECT_EQ(read->GetLineNo(), -1) << i;
    EXPECT_EQ(read->GetColNo(), -1) << i;
    EXPECT_EQ(read->GetSizeOfDiagramEntity(), 0) << i;
    // The constant 7 shows that the operands are those of the image; the contact's cell carries
    // D0010.
    EXPECT_EQ(read->GetUsedDeviceEntity(0)->GetValue(), 7) << i;
  }
  const QByteArray second = Image(manager);
  // Linking the program to the grid must not leak into the image, or each open and save would
  // change the project file.
  EXPECT_EQ(second, first);
  CVRKLadderCmtNMManager again;
  again.SetVRKLadderCmtManager(&grid);
  ASSERT_GT(again.ParsingBin(second, &c.map), 0);
  again.BuildDiagramEntityBeforeFileLoad();
  EXPECT_EQ(Image(again), second);
}

TEST(ProgramImageLoad, RefusedImageRebuildsTheListFromTheLadder) {
  ImageProgram p;
  p.Rung({ImageProgram::I(0x10)});
  p.Renumber();
  const QByteArray good = Image(p.manager);

  // The fake notes the rebuild call instead of carrying it out, so the test can count how often it
  // is made.
  kv::testing::FakeLadderCmtNMManager manager;
  // One missing byte refuses the whole image. The reader also remembers the refusal, and the next
  // linking call rebuilds the list from the ladder.
  EXPECT_EQ(manager.ParsingBin(good.left(good.size() - 1), nullptr), 0);
  manager.BuildDiagramEntityBeforeFileLoad();
  EXPECT_EQ(manager.calls, std::vector<QString>{QStringLiteral("AllRefreshRealNmemonic()")});
  manager.BuildDiagramEntityBeforeFileLoad();  // once per refusal
  EXPECT_EQ(manager.calls.size(), 1u);

  manager.calls.clear();
  EXPECT_EQ(manager.ParsingBin(good, nullptr), good.size());
  manager.BuildDiagramEntityBeforeFileLoad();  // no grid: nothing to bind
  // A good image after a refused one must not cause another rebuild, which would replace the list
  // just read.
  EXPECT_TRUE(manager.calls.empty());
  EXPECT_EQ(manager.GetBlockCount(), 1);
}

// ---- Damaged images ----

TEST(ProgramImage, EveryCutIsRefused) {
  devmap_test::Controller c;
  FullProgram p(&c.map);
  const QByteArray image = Image(p.manager);
  CVRKLadderCmtNMManager back;
  for (qsizetype length = 0; length < image.size(); ++length) {
    // Loads the full image before each cut. The zero count below then shows that the refusal
    // emptied the list, and not that it had been empty before.
    ASSERT_GT(back.ParsingBin(image, &c.map), 0);
    // Cut copies, so the sanitizer sees any read past the end.
    const QByteArray cut = image.left(length);
    ASSERT_EQ(back.ParsingBin(cut, &c.map), 0) << length;
    ASSERT_EQ(back.GetBlockCount(), 0) << length;
  }
}

TEST(ProgramImage, DamagedCountsAndLengthsAreRefused) {
  ImageProgram p;
  p.Comment(QStringLiteral("abc"));
  RealInstr* data = ImageProgram::I(0x40, QStringLiteral("0040FF000001"), 1, QStringLiteral("OUT 1"));
  p.Operands(data, {p.Constant(1)});
  data->AddOperandCellIndex(0);
  p.Rung({data});
  p.Renumber();
  const QByteArray good = Image(p.manager);
  // The offsets follow the records: the header (12), the comment block with the 6 bytes of abc (38
  // + 6), then the rung's block record and its instruction record.
  const qsizetype rung = 12 + 38 + 6;      // the rung's block record
  const qsizetype instr = rung + 38;       // its instruction record
  // The fixed 20 bytes, then the five texts with their lengths. Only OUT 1 (5) and the download
  // code (12) have content, so this is where M stands.
  const qsizetype afterTexts = instr + 20 + 2 + 2 + 2 + 5 + 2 + 2 + 12;
  // From M over one operand of 40 bytes, the length of the absent line comment and the 60 fixed
  // bytes to K, the number of cell indexes.
  const qsizetype k = afterTexts + 4 + (2 + 1 + 24 + 8 + 4 + 1) + 2 + 60;
  // Confirms the sums above. If the record layout changes, this stops the test before the cases
  // damage the wrong bytes.
  ASSERT_EQ(U16At(good, k), 1);

  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  };
  const std::vector<Case> cases = {
      {"N = 0x7FFFFFFF", [](QByteArray& b) { PutI32At(b, 8, 0x7FFFFFFF); }},
      {"N negative", [](QByteArray& b) { PutI32At(b, 8, -1); }},
      {"N one too many", [](QByteArray& b) { PutI32At(b, 8, 3); }},
      {"kind 2", [rung](QByteArray& b) { PutI32At(b, rung + 4, 2); }},
      {"comment field of 300 bytes",
       [](QByteArray& b) {
         // 300 in two bytes, low byte first: 0x2C and 0x01. That is past the 256 bytes a comment
         // field can have.
         b[20] = static_cast<char>(300 & 0xFF);
         b[21] = static_cast<char>(300 >> 8);
       }},
      {"R = 0x7FFFFFFF", [rung](QByteArray& b) { PutI32At(b, rung + 34, 0x7FFFFFFF); }},
      {"R negative", [rung](QByteArray& b) { PutI32At(b, rung + 34, -2); }},
      {"rung-comment R negative", [](QByteArray& b) { PutI32At(b, 12 + 34 + 6, -1); }},
      {"text past the end", [instr](QByteArray& b) { b[instr + 20] = '\xFF'; }},
      {"M = 0x7FFFFFFF", [afterTexts](QByteArray& b) { PutI32At(b, afterTexts, 0x7FFFFFFF); }},
      {"M negative", [afterTexts](QByteArray& b) { PutI32At(b, afterTexts, -1); }},
      {"value text past the end",
       [afterTexts](QByteArray& b) { PutI32At(b, afterTexts + 4 + 2 + 1 + 24 + 8, 0x7FFFFFF0); }},
      {"value text length negative",
       [afterTexts](QByteArray& b) { PutI32At(b, afterTexts + 4 + 2 + 1 + 24 + 8, -1); }},
      {"K = 17", [k](QByteArray& b) { b[k] = 17; }},
      {"step count past a step number", [instr](QByteArray& b) { PutI32At(b, instr + 8, 0x30000002); }},
      {"step count below -1", [instr](QByteArray& b) { PutI32At(b, instr + 8, -2); }},
  };
  for (const Case& c : cases) {
    QByteArray bad = good;
    c.damage(bad);
    CVRKLadderCmtNMManager back;
    // Fills the list first, so that the zero count after the damaged image proves the old blocks
    // were dropped.
    ASSERT_GT(back.ParsingBin(good, nullptr), 0);
    EXPECT_EQ(back.ParsingBin(bad, nullptr), 0) << c.what;
    EXPECT_EQ(back.GetBlockCount(), 0) << c.what;
  }
  // K = 16 is the most the field holds.
  QByteArray full = good;
  full[k] = 16;
  CVRKLadderCmtNMManager back;
  // The 16 index slots are in the record whatever K says. Raising K moves nothing, and the length
  // read stays that of the good image.
  EXPECT_EQ(back.ParsingBin(full, nullptr), good.size());
  EXPECT_EQ(back.GetBlockNmemonicDataFromIndex(1)->GetAtData(0)->GetOperandCellIndex()->GetSize(), 16);
}

}  // namespace
