// The texts the controller receives for a program (instructions, line
// comments, rung comments), the program checksum, the widening of operand
// codes, and the program image kept in the project file.
//
// The image reader takes bytes from a file: every count and length is checked
// against the bytes left before anything is read or allocated.

#include <QChar>

#include <algorithm>
#include <memory>
#include <vector>

#include "DiagramEntity.h"
#include "VRKBlockNmemonicData.h"
#include "VRKBlockNmemonicDataList.h"
#include "VRKDeviceContainer.h"
#include "VRKHexaConv.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderCmtNMManager.h"
#include "VRKRealNmemonicData.h"
#include "VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/NmemonicHexText.h"
#include "platform/codepage.h"

using kv::nmemonic_hex::CutMultiByte;
using kv::nmemonic_hex::Hex4;
using kv::nmemonic_hex::HexBytes;
using kv::nmemonic_hex::kMaxLineCommentBytes;

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

// Smallest records: a block without comment and instructions, an
// instruction with empty texts and no operands, an operand entry with an
// empty text and value text.
constexpr qsizetype kMinBlockRecord = 38;
constexpr qsizetype kMinInstrRecord = 114;
constexpr qsizetype kMinOperandEntry = 38;
constexpr int kMaxCellIndexes = 16;
// An instruction's step count: -1 (not counted yet) up to what a step number
// holds, so that adding up a whole program cannot overflow.
constexpr int kMaxInstructionSteps = 0xFFFF;
constexpr int kMaxRungCommentChars = 128;
constexpr qsizetype kMaxCommentField = 2 * kMaxRungCommentChars;
constexpr qsizetype kMaxTextField = 0xFFFF;

// The reference forms: "%04XFF00%04X" of the id and the reference number.
QString ReferenceText(int id, int reference) { return Hex4(id) + QStringLiteral("FF00") + Hex4(reference); }

// MCS ids of the loads and ORs; 0 for an id without one.
int McsId(int id) {
  if (id >= 0x10 && id <= 0x13) return id + 0x80;
  if (id >= 0x30 && id <= 0x33) return id + 0x80;
  if (id >= 0x1030 && id <= 0x104F) return id + 0x400;
  if (id >= 0x1230 && id <= 0x124F) return id + 0x400;
  return 0;
}

// ---- Image writing ----

void PutU16(QByteArray& out, quint16 v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>(v >> 8));
}

void PutI32(QByteArray& out, qint32 v) {
  const auto u = static_cast<quint32>(v);
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutI64(QByteArray& out, qint64 v) {
  const auto u = static_cast<quint64>(v);
  for (int i = 0; i < 8; ++i) out.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// A text field: u16 byte count, then the multibyte form.
void PutText(QByteArray& out, const QString& text) {
  const QByteArray bytes = CutMultiByte(text, kMaxTextField);
  PutU16(out, static_cast<quint16>(bytes.size()));
  out += bytes;
}

// ---- Image reading ----

// Sequential little-endian reads that never pass the end of the view: a read
// that would clears ok() and yields zero, and every later read fails too.
class Cursor {
 public:
  explicit Cursor(QByteArrayView bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  qsizetype pos() const { return pos_; }
  qsizetype Left() const { return bytes_.size() - pos_; }
  QByteArrayView Rest() const { return bytes_.sliced(pos_); }
  // Room for n more bytes; a failure otherwise.
  bool Need(qsizetype n) {
    if (!ok_ || n < 0 || n > Left()) ok_ = false;
    return ok_;
  }
  void Skip(qsizetype n) {
    if (Need(n)) pos_ += n;
  }
  quint64 Unsigned(int width) {
    if (!Need(width)) return 0;
    quint64 v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<quint64>(static_cast<quint8>(bytes_[pos_ + i])) << (8 * i);
    pos_ += width;
    return v;
  }
  quint16 U16() { return static_cast<quint16>(Unsigned(2)); }
  qint32 I32() { return static_cast<qint32>(static_cast<quint32>(Unsigned(4))); }
  qint64 I64() { return static_cast<qint64>(Unsigned(8)); }
  QByteArray Bytes(qsizetype n) {
    if (!Need(n)) return QByteArray();
    QByteArray out = bytes_.sliced(pos_, n).toByteArray();
    pos_ += n;
    return out;
  }
  // A text field; the text ends at its first zero byte.
  QString Text() {
    const quint16 n = U16();
    return WideFromMultiByte(Bytes(n));
  }
  // A count that must not be negative and whose records, each at least
  // `smallest` bytes, must fit in the bytes left.
  int Count(qsizetype smallest) {
    const qint32 n = I32();
    if (!ok_ || n < 0 || static_cast<qint64>(n) * smallest > Left()) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  QByteArrayView bytes_;
  qsizetype pos_ = 0;
  bool ok_ = true;
};

}  // namespace

// ---- Instruction ----

QString CVRKRealNmemonicData::GetDownloadCode() const {
  const int id = m_nCommandID;
  const auto operandCode = [this](int i) {
    CVRKUsedDeviceEntity* device = GetUsedDeviceEntity(i);
    return device != nullptr ? device->GetDownloadCode() : QString();
  };
  switch (id) {
    case 0x900:
    case 0x901:
    case 0x903:
    case 0x905:
      return ReferenceText(id, m_nReferenceNo);
    case 0x902:
    case 0x904: {
      // Sent as CALL without arguments and as FCALL with them; operand 0,
      // the name, is not sent.
      const int count = GetUsedDeviceEntityCount();
      if (count <= 1) return ReferenceText(0x902, m_nReferenceNo);
      QString text = ReferenceText(0x904, m_nReferenceNo) + QStringLiteral("FF00") + Hex4(count - 1);
      for (int i = 1; i < count; ++i) text += operandCode(i);
      return text;
    }
    case 0x920: {
      QString text = Hex4(id);
      for (int i = 0; i < GetUsedDeviceEntityCount(); ++i) text += operandCode(i);
      return text + QStringLiteral("FF00") + Hex4(m_nReferenceNo);
    }
    default:
      return m_strDownloadCode;
  }
}

void CVRKRealNmemonicData::MakeDownloadCode() {
  QString text = Hex4(m_nCommandID);
  for (CVRKUsedDeviceEntity* device : m_arrUsedDevice) {
    if (device != nullptr) text += device->GetDownloadCode();
  }
  m_strDownloadCode = text;
  m_nChangeMCRCode = 0;
}

void CVRKRealNmemonicData::MakeMCSDownloadCode() {
  const int mcs = McsId(m_nCommandID);
  if (mcs == 0) return;
  QString text = Hex4(mcs);
  for (CVRKUsedDeviceEntity* device : m_arrUsedDevice) {
    if (device != nullptr) text += device->GetDownloadCode();
  }
  m_strDownloadCode = text;
  m_nChangeMCRCode = 1;
}

quint32 CVRKRealNmemonicData::GetProgramCRC() const {
  const QString text = GetDownloadCode();
  const CVRKHexaConv hex;
  quint32 sum = 0;
  for (int at = 0; at < text.size(); at += 4) sum += hex.HexaAsciiToWord(text, at);
  return sum;
}

void CVRKRealNmemonicData::RemakeDownloadCode() {
  const QString& old = m_strDownloadCode;
  if (old.size() < 4) return;
  const QStringList tokens = m_strNMemonicName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString text = old.left(4);
  qsizetype at = 4;
  const QString zeros = QStringLiteral("0000");
  for (qsizetype t = 1; t < tokens.size(); ++t) {
    const QChar first = tokens.at(t).at(0).toUpper();
    if (QStringLiteral("XYMFLTCDRZ").contains(first)) {
      if (at + 8 > old.size()) return;
      text += old.mid(at, 4) + zeros + old.mid(at + 4, 4);
      at += 8;
    } else if (first == QLatin1Char('S')) {
      if (at + 12 > old.size()) return;
      text += old.mid(at, 4) + zeros + old.mid(at + 4, 8);
      at += 12;
    } else {
      if (at + 8 > old.size()) return;
      text += old.mid(at, 8);
      at += 8;
    }
  }
  m_strDownloadCode = text;
}

QString CVRKRealNmemonicData::GetDownloadLineComment() const {
  const CDiagramEntity* first = GetAtDiagramEntity(0);
  if (first == nullptr) return QString();
  const QString comment = first->GetLineComment();
  if (comment.isEmpty()) return QString();
  return Hex4(GetRealStepNo()) + HexBytes(CutMultiByte(comment, kMaxLineCommentBytes)) + QChar(13);
}

int CVRKRealNmemonicData::MakeBin(QByteArray& out) const {
  const qsizetype start = out.size();
  PutI32(out, m_nBreakPoint);
  PutI32(out, m_nSpareNo);
  PutI32(out, m_nStepCount);
  PutI32(out, m_nStepAZ);
  PutI32(out, m_nCommandID);
  PutText(out, m_strCommandName);
  PutText(out, m_strNmemonicCode);
  PutText(out, m_strNMemonicName);
  PutText(out, m_strSpare);
  PutText(out, GetDownloadCode());
  PutI32(out, GetUsedDeviceEntityCount());
  for (int i = 0; i < GetUsedDeviceEntityCount(); ++i) {
    const CVRKUsedDeviceEntity* device = GetUsedDeviceEntity(i);
    const CVRKUsedDeviceEntity none;
    const CVRKUsedDeviceEntity& d = device != nullptr ? *device : none;
    PutText(out, GetOpName(i));
    PutI32(out, d.GetType());
    PutI32(out, d.GetDeviceCode());
    PutI32(out, d.GetDeviceAddr());
    PutI32(out, d.GetPointerDevice());
    PutI32(out, d.GetIndexDeviceCode());
    PutI32(out, d.GetIndexDeviceAddr());
    PutI64(out, d.GetValue());
    const QByteArray value = CutMultiByte(d.GetValueText(), 0x7FFFFFFF);
    PutI32(out, static_cast<qint32>(value.size()));
    out += value;
  }
  PutText(out, m_strLineComment);
  for (const int v : {m_nLineNo, m_nColNo, m_nOffsetLineNo, GetSizeOfDiagramEntity(), m_nFillHLineStartColNo,
                      m_nOnlyThis, m_nOutput, m_nLeftSide, m_nLadderLineNo, m_nLadderColNo, m_nLadderHeight,
                      m_nLadderWidth, m_nLinkLineNo, m_nLinkColNo, m_nReferenceNo}) {
    PutI32(out, v);
  }
  const int k = std::min(m_arrOperandCellIndex.GetSize(), kMaxCellIndexes);
  PutU16(out, static_cast<quint16>(k));
  for (int i = 0; i < kMaxCellIndexes; ++i) {
    out.append(i < k ? static_cast<char>(static_cast<qint8>(m_arrOperandCellIndex.GetAt(i))) : '\0');
  }
  return static_cast<int>(out.size() - start);
}

int CVRKRealNmemonicData::ParsingBin(QByteArrayView bytes, CVRKDeviceContainer* devices) {
  Cursor in(bytes);
  // Everything is read into a fresh record first, so a damaged record
  // leaves this one as it was.
  Instr r;
  r.m_nBreakPoint = in.I32();
  r.m_nSpareNo = in.I32();
  r.m_nStepCount = in.I32();
  if (r.m_nStepCount < -1 || r.m_nStepCount > kMaxInstructionSteps) in.Fail();
  r.m_nStepAZ = in.I32();
  r.m_nCommandID = static_cast<quint16>(in.I32() & 0xFFFF);
  r.m_strCommandName = in.Text();
  r.m_strNmemonicCode = in.Text();
  r.m_strNMemonicName = in.Text();
  r.m_strSpare = in.Text();
  r.m_strDownloadCode = in.Text();
  const int m = in.Count(kMinOperandEntry);
  for (int i = 0; i < m && in.ok(); ++i) {
    const QString name = in.Text();
    const int type = in.I32();
    const int code = in.I32();
    const int addr = in.I32();
    const int pointer = in.I32();
    const int indexCode = in.I32();
    const int indexAddr = in.I32();
    const qint64 value = in.I64();
    const int v = in.I32();
    const QString valueText = WideFromMultiByte(in.Bytes(v));  // a negative length fails
    if (!in.ok()) break;
    if (!name.isEmpty()) r.m_arrOperandName.append(name);

    auto device = std::make_unique<CVRKUsedDeviceEntity>();
    device->SetType(type);
    device->SetPointerDevice(pointer);
    // Codes and addresses are kept even when the map has no such device, so
    // that the record is written back as it was read.
    if (code > -1 && addr > -1) {
      device->SetDeviceEntity(code, addr);
      if (devices != nullptr) {
        if (CVRKDeviceEntity* found = devices->GetDeviceEntity(code, addr)) device->SetDeviceEntity(found);
      }
    }
    if (indexCode > -1 && indexAddr > -1) {
      device->SetIndexRegister(indexCode, indexAddr);
      if (devices != nullptr) {
        if (CVRKDeviceEntity* found = devices->GetDeviceEntity(indexCode, indexAddr)) {
          device->SetIndexRegister(found);
        }
      }
    }
    device->SetValue(value);
    if (!valueText.isEmpty()) device->SetValue(valueText, value);
    device->MakeText();
    r.m_arrUsedDevice.push_back(device.get());
    r.m_ownedOperands.push_back(std::move(device));
  }
  r.m_strLineComment = in.Text();
  r.m_nLineNo = in.I32();
  r.m_nColNo = in.I32();
  r.m_nOffsetLineNo = in.I32();
  in.I32();  // number of cells: taken again from the ladder
  r.m_nFillHLineStartColNo = in.I32();
  r.m_nOnlyThis = in.I32();
  r.m_nOutput = in.I32();
  r.m_nLeftSide = in.I32();
  r.m_nLadderLineNo = in.I32();
  r.m_nLadderColNo = in.I32();
  r.m_nLadderHeight = in.I32();
  r.m_nLadderWidth = in.I32();
  r.m_nLinkLineNo = in.I32();
  r.m_nLinkColNo = in.I32();
  r.m_nReferenceNo = in.I32();
  const int k = in.U16();
  if (k > kMaxCellIndexes) in.Fail();
  const QByteArray indexes = in.Bytes(kMaxCellIndexes);
  if (!in.ok()) return 0;
  for (int i = 0; i < k; ++i) {
    const auto index = static_cast<qint16>(static_cast<qint8>(indexes.at(i)));  // -1 stays -1
    r.m_arrOperandCellIndex.Add(static_cast<quint16>(index));
  }
  // The stack instructions have no cell of their own.
  if (r.m_strCommandName == QLatin1String("MPOP") || r.m_strCommandName == QLatin1String("MPUSH") ||
      r.m_strCommandName == QLatin1String("MLOAD")) {
    r.m_nLineNo = -1;
    r.m_nColNo = -1;
  }

  m_nBreakPoint = r.m_nBreakPoint;
  m_nSpareNo = r.m_nSpareNo;
  m_nStepCount = r.m_nStepCount;
  m_nStepAZ = r.m_nStepAZ;
  m_nCommandID = r.m_nCommandID;
  m_strCommandName = r.m_strCommandName;
  m_strNmemonicCode = r.m_strNmemonicCode;
  m_strNMemonicName = r.m_strNMemonicName;
  m_strSpare = r.m_strSpare;
  m_strDownloadCode = r.m_strDownloadCode;
  m_arrOperandName = r.m_arrOperandName;
  m_arrUsedDevice = r.m_arrUsedDevice;
  for (auto& owned : r.m_ownedOperands) m_ownedOperands.push_back(std::move(owned));
  m_strLineComment = r.m_strLineComment;
  m_nLineNo = r.m_nLineNo;
  m_nColNo = r.m_nColNo;
  m_nOffsetLineNo = r.m_nOffsetLineNo;
  m_nFillHLineStartColNo = r.m_nFillHLineStartColNo;
  m_nOnlyThis = r.m_nOnlyThis;
  m_nOutput = r.m_nOutput;
  m_nLeftSide = r.m_nLeftSide;
  m_nLadderLineNo = r.m_nLadderLineNo;
  m_nLadderColNo = r.m_nLadderColNo;
  m_nLadderHeight = r.m_nLadderHeight;
  m_nLadderWidth = r.m_nLadderWidth;
  m_nLinkLineNo = r.m_nLinkLineNo;
  m_nLinkColNo = r.m_nLinkColNo;
  m_nReferenceNo = r.m_nReferenceNo;
  m_arrOperandCellIndex = r.m_arrOperandCellIndex;
  return static_cast<int>(in.pos());
}

int CVRKRealNmemonicData::RelinkCells(const CObArray& cells) {
  m_arrCells.RemoveAll();
  for (CObject* object : cells) m_arrCells.Add(dynamic_cast<CDiagramEntity*>(object));
  for (const quint16 k : m_arrOperandCellIndex) {
    if (GetAtDiagramEntity(k) == nullptr) return 0;
  }
  m_arrUsedDevice.clear();
  m_arrOperandName.clear();
  for (const quint16 k : m_arrOperandCellIndex) {
    CVRKUsedDeviceEntity* device = GetAtDiagramEntity(k)->GetUsedDeviceEntity();
    m_arrUsedDevice.push_back(device);
    m_arrOperandName.append(device->GetTextDevice());
  }
  m_ownedOperands.clear();
  return 1;
}

// ---- Block ----

quint32 CVRKBlockNmemonicData::GetProgramCRC() const {
  if (m_nBlockKind == kKindRungComment || m_nBlockKind == kKindPlain) return 0;
  quint32 sum = 0;
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    if (const Instr* data = GetAtData(i)) sum += data->GetProgramCRC();
  }
  return sum;
}

int CVRKBlockNmemonicData::MakeBin(QByteArray& out) const {
  const qsizetype start = out.size();
  PutI32(out, m_nRungOK);
  PutI32(out, m_nBlockKind);
  // The field holds two bytes per character of the comment cut to 128
  // characters; the multibyte form is never longer.
  const QString comment = m_strRungComment.left(kMaxRungCommentChars);
  const qsizetype n = 2 * comment.size();
  QByteArray field = CutMultiByte(comment, n);
  field.append(QByteArray(n - field.size(), '\0'));
  PutU16(out, static_cast<quint16>(n));
  out += field;
  std::vector<const Instr*> present;
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    if (const Instr* data = GetAtData(i)) present.push_back(data);
  }
  const bool comment1 = m_nBlockKind == kKindRungComment;
  for (const int v : {m_nStartStepNo, m_nStepCount, m_nStartLineNo, m_nEndLineNo, m_nBlockError, m_niItemBegin,
                      comment1 ? m_niItemCount : static_cast<int>(present.size())}) {
    PutI32(out, v);
  }
  if (!comment1) {
    for (const Instr* data : present) data->MakeBin(out);
  }
  return static_cast<int>(out.size() - start);
}

int CVRKBlockNmemonicData::ParsingBin(QByteArrayView bytes, CVRKDeviceContainer* devices) {
  Cursor in(bytes);
  const int rungOK = in.I32();
  const int kind = in.I32();
  if (kind != kKindRung && kind != kKindRungComment && kind != kKindPlain) in.Fail();
  const quint16 n = in.U16();
  if (n > kMaxCommentField) in.Fail();
  const QString comment = WideFromMultiByte(in.Bytes(n));
  const int startStep = in.I32();
  const int stepCount = in.I32();
  const int startLine = in.I32();
  const int endLine = in.I32();
  const int error = in.I32();
  const int firstRow = in.I32();
  const int rows = kind == kKindRungComment ? in.I32() : in.Count(kMinInstrRecord);
  if (rows < 0) in.Fail();
  if (!in.ok()) return 0;
  std::vector<std::unique_ptr<Instr>> read;
  if (kind != kKindRungComment) {
    read.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
      auto data = std::make_unique<Instr>();
      const int used = data->ParsingBin(in.Rest(), devices);
      if (used == 0) return 0;
      in.Skip(used);
      read.push_back(std::move(data));
    }
  }
  m_nRungOK = rungOK;
  m_nBlockKind = kind;
  m_strRungComment = comment;
  m_nStartStepNo = startStep;
  m_nStepCount = stepCount;
  m_nStartLineNo = startLine;
  m_nEndLineNo = endLine;
  m_nBlockError = error;
  m_niItemBegin = firstRow;
  m_niItemCount = rows;
  for (auto& data : read) m_arrData.Add(data.release());
  return static_cast<int>(in.pos());
}

// ---- Block list ----

namespace {

// Calls visit(block, instruction) for each instruction of the blocks that
// are not rung comments whose step lies in the range.
template <typename Visit>
void ForEachInRange(const CVRKBlockNmemonicDataList& list, int fromStep, int toStep, Visit visit) {
  for (int i = 0; i < list.GetSize(); ++i) {
    const Block* block = list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      Instr* data = block->GetAtData(k);
      if (data == nullptr) continue;
      const int step = data->GetRealStepNo();
      if (step >= fromStep && step <= toStep) visit(data);
    }
  }
}

}  // namespace

int CVRKBlockNmemonicDataList::MakeDownloadData(int fromStep, int toStep, QStringList* texts) const {
  if (texts == nullptr || m_niItemCount == 0) return 0;
  texts->clear();
  ForEachInRange(*this, fromStep, toStep, [texts](const Instr* data) { texts->append(data->GetDownloadCode()); });
  return static_cast<int>(texts->size());
}

int CVRKBlockNmemonicDataList::MakeDownloadLineComment(int fromStep, int toStep, QStringList* texts) const {
  if (texts == nullptr || m_niItemCount == 0) return 0;
  texts->clear();
  ForEachInRange(*this, fromStep, toStep, [texts](const Instr* data) {
    const QString text = data->GetDownloadLineComment();
    if (!text.isEmpty()) texts->append(text);
  });
  return static_cast<int>(texts->size());
}

int CVRKBlockNmemonicDataList::MakeDownloadRungComment(int fromStep, int toStep, QStringList* texts) const {
  if (texts == nullptr || m_niItemCount == 0) return 0;
  texts->clear();
  for (int i = 0; i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() == 0) continue;
    const int step = block->GetBlockStartStepNo();
    if (step < fromStep || step > toStep) continue;
    texts->append(Hex4(step) + QString::asprintf("%1X", static_cast<unsigned>(block->GetRungCommentIndex())) +
                  HexBytes(MultiByteFromWide(block->GetRungComment())) + QChar(13));
  }
  return static_cast<int>(texts->size());
}

void CVRKBlockNmemonicDataList::RemakeDownloadCode(int fromStep, int toStep) {
  ForEachInRange(*this, fromStep, toStep, [](Instr* data) { data->RemakeDownloadCode(); });
}

quint32 CVRKBlockNmemonicDataList::GetProgramCRC() const {
  quint32 sum = 0;
  for (int i = 0; i < GetSize(); ++i) {
    if (const Block* block = GetBlockNmemonicDataFromIndex(i)) sum += block->GetProgramCRC();
  }
  return sum;
}

int CVRKBlockNmemonicDataList::MakeBin(QByteArray& out) const {
  out.clear();
  const qsizetype start = 0;
  std::vector<const Block*> blocks;
  for (int i = 0; i < GetSize(); ++i) {
    if (const Block* block = GetBlockNmemonicDataFromIndex(i)) blocks.push_back(block);
  }
  PutI32(out, m_niItemCount);
  PutI32(out, m_nStepCount);
  PutI32(out, static_cast<qint32>(blocks.size()));
  for (const Block* block : blocks) block->MakeBin(out);
  return static_cast<int>(out.size() - start);
}

int CVRKBlockNmemonicDataList::ParsingBin(QByteArrayView image, CVRKDeviceContainer* devices) {
  ClearAll();
  Cursor in(image);
  const int rows = in.I32();
  const int steps = in.I32();
  const int n = in.Count(kMinBlockRecord);
  if (!in.ok()) return 0;
  std::vector<std::unique_ptr<Block>> read;
  read.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto block = std::make_unique<Block>();
    const int used = block->ParsingBin(in.Rest(), devices);
    if (used == 0) return 0;
    in.Skip(used);
    read.push_back(std::move(block));
  }
  m_niItemCount = rows;
  m_nStepCount = steps;
  for (auto& block : read) Add(block.release());
  RebuildDataList();
  // The image keeps the rung judgement per block only.
  for (int i = 0; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      if (Instr* data = block->GetAtData(k)) data->SetRungOK(block->IsRungOK());
    }
  }
  return static_cast<int>(in.pos());
}

// ---- Manager ----

int CVRKLadderCmtNMManager::GetDownloadData(int fromStep, int toStep, QStringList* texts) {
  return m_list.MakeDownloadData(fromStep, toStep, texts);
}

int CVRKLadderCmtNMManager::GetDownloadLineComment(int fromStep, int toStep, QStringList* texts) {
  return m_list.MakeDownloadLineComment(fromStep, toStep, texts);
}

int CVRKLadderCmtNMManager::GetDownloadRungComment(int fromStep, int toStep, QStringList* texts) {
  return m_list.MakeDownloadRungComment(fromStep, toStep, texts);
}

void CVRKLadderCmtNMManager::RemakeDownloadCode(int fromStep, int toStep) {
  m_list.RemakeDownloadCode(fromStep, toStep);
}

quint32 CVRKLadderCmtNMManager::GetProgramCRC() const { return m_list.GetProgramCRC(); }

int CVRKLadderCmtNMManager::MakeBin(QByteArray& out) const { return m_list.MakeBin(out); }

int CVRKLadderCmtNMManager::ParsingBin(QByteArrayView image, CVRKDeviceContainer* devices) {
  const int read = m_list.ParsingBin(image, devices);
  m_nImageRefused = read == 0 ? 1 : 0;
  return read;
}

void CVRKLadderCmtNMManager::BuildDiagramEntityBeforeFileLoad() {
  if (m_nImageRefused != 0) {
    // An empty list under a full ladder would pass the check and download
    // an empty program.
    m_nImageRefused = 0;
    AllRefreshRealNmemonic();
    return;
  }
  if (m_pGrid == nullptr) return;
  const int lines = m_pGrid->GetSize();
  const int columns = m_pGrid->GetColumnCount();
  for (int i = 0; i < m_list.GetSize(); ++i) {
    Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      Instr* data = block->GetAtData(k);
      if (data == nullptr || data->GetLineNo() == -1 || data->GetColNo() == -1) continue;
      const int line = data->GetLineNo();
      const int column = data->GetColNo();
      const CDiagramEntity* first = m_pGrid->GetEntity(line, column);
      if (first == nullptr) continue;
      // The rectangle, line by line, kept inside the grid; empty slots are
      // skipped.
      const qint64 lastLine = std::min<qint64>(static_cast<qint64>(line) + std::max(first->GetLineCnt(), 1), lines);
      const qint64 lastColumn =
          std::min<qint64>(static_cast<qint64>(column) + std::max(first->GetColCnt(), 1), columns);
      CObArray cells;
      for (int l = line; l < lastLine; ++l) {
        for (int c = column; c < lastColumn; ++c) {
          if (CDiagramEntity* cell = m_pGrid->GetEntity(l, c)) cells.Add(cell);
        }
      }
      data->RelinkCells(cells);
    }
  }
}
