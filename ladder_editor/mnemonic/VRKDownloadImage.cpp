// The texts the controller receives for a program (instructions, line
// comments, rung comments), the program checksum, the widening of operand
// codes, and the program image kept in the project file.
//
// The image reader takes bytes from a file: every count and length is checked
// against the bytes left before anything is read or allocated.

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/NmemonicHexText.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "platform/codepage.h"

using kv::nmemonic_hex::CutMultiByte;
using kv::nmemonic_hex::Hex4;
using kv::nmemonic_hex::HexBytes;
using kv::nmemonic_hex::kMaxLineCommentBytes;

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

// MPUSH, MLOAD and MPOP: instructions that never have a cell.
bool IsStackInstructionName(const QString& name) {
  return name == QLatin1String("MPOP") || name == QLatin1String("MPUSH") || name == QLatin1String("MLOAD");
}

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

// Whether the text's first four characters are the id as Hex4 writes it.
bool HeadIsId(QStringView text, int id) {
  qsizetype at = 0;
  return id >= 0 && CVRKHexaConv::MatchHex(text, at, static_cast<quint32>(id), 4);
}

// ---- Image reading ----

// The text of a field's bytes: they end at their first zero.
QString DecodeText(QByteArrayView field) { return WideFromMultiByte(field); }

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
  // The next n bytes, in place; empty after a failure.
  QByteArrayView Bytes(qsizetype n) {
    if (!Need(n)) return QByteArrayView();
    const QByteArrayView out = bytes_.sliced(pos_, n);
    pos_ += n;
    return out;
  }
  // A text field (u16 byte count, then the bytes).
  QByteArrayView TextField() { return Bytes(U16()); }
  QString Text() { return DecodeText(TextField()); }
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

namespace kv::nmemonic_image {

// Writes little-endian fields and text fields straight into the image: the
// buffer grows ahead of the writing and is cut to what was written when the
// writer ends.
class Writer {
 public:
  // Appends to `out`; `expected` bytes are made room for at once.
  Writer(QByteArray& out, qsizetype expected) : out_(out), at_(out.size()) {
    if (expected > 0) Grow(expected);
  }
  ~Writer() { out_.resize(at_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  qsizetype Size() const { return at_; }

  void U16(quint16 v) {
    char* p = Room(2);
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
  }
  void I32(qint32 v) { Put(static_cast<quint32>(v), 4); }
  void I64(qint64 v) { Put(static_cast<quint64>(v), 8); }
  void Byte(char c) { *Room(1) = c; }
  void Bytes(const char* data, qsizetype n) {
    if (n > 0) std::memcpy(Room(n), data, static_cast<size_t>(n));
  }
  void Zeros(qsizetype n) {
    if (n > 0) std::memset(Room(n), 0, static_cast<size_t>(n));
  }
  // A text field: the byte count (u16, or i32 with wideCount), then the
  // multibyte form cut to `limit` bytes.
  void Text(const QString& text, qsizetype limit, bool wideCount = false) {
    const qsizetype n = text.size();
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    // Plain ASCII is its own multibyte form, up to its first zero: it is
    // copied in the one pass that checks it, after room for the count and
    // the whole text is made; the count is filled in at the end.
    const qsizetype countSize = wideCount ? 4 : 2;
    const qsizetype start = at_;
    char* p = Room(countSize + n) + countSize;
    qsizetype length = 0;
    bool ascii = true;
    for (; length < n; ++length) {
      const char16_t c = chars[length];
      if (c >= 0x80) {
        ascii = false;
        break;
      }
      if (c == 0) break;
      p[length] = static_cast<char>(c);
    }
    // A zero ends an ASCII text only when no character above ASCII follows.
    if (ascii && length < n) {
      for (qsizetype i = length; i < n && ascii; ++i) ascii = chars[i] < 0x80;
    }
    at_ = start;
    if (ascii) {
      length = std::min(length, limit);
      Count(length, wideCount);
      at_ += length;
      return;
    }
    const QByteArray bytes = CutMultiByte(text, limit);
    Count(bytes.size(), wideCount);
    Bytes(bytes.constData(), bytes.size());
  }

 private:
  void Count(qsizetype n, bool wide) {
    if (wide) {
      I32(static_cast<qint32>(n));
    } else {
      U16(static_cast<quint16>(n));
    }
  }
  void Put(quint64 v, int width) {
    char* p = Room(width);
    for (int i = 0; i < width; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  char* Room(qsizetype n) {
    if (n > room_ - at_) Grow(n);
    char* p = data_ + at_;
    at_ += n;
    return p;
  }
  void Grow(qsizetype n) {
    room_ = std::max(at_ + n, 2 * room_);
    out_.resize(room_);
    data_ = out_.data();
  }

  QByteArray& out_;
  qsizetype at_;
  qsizetype room_ = 0;
  char* data_ = nullptr;
};

// The texts of the records read from one image. The few short texts that
// recur from record to record (instruction names, empty operand values) are
// read once and shared by the records that hold them.
class Texts {
 public:
  QString Shared(QByteArrayView field) {
    if (field.isEmpty() || field.size() > kLongest) return DecodeText(field);
    unsigned hash = 2166136261u;
    for (const char c : field) hash = (hash ^ static_cast<quint8>(c)) * 16777619u;
    Slot& slot = slots_[hash % kSlots];
    if (slot.bytes == field) return slot.text;
    slot.bytes = field;
    slot.text = DecodeText(field);
    return slot.text;
  }

 private:
  static constexpr qsizetype kLongest = 16;
  static constexpr unsigned kSlots = 61;
  // The bytes stay in the image the records are read from.
  struct Slot {
    QByteArrayView bytes;
    QString text;
  };
  std::array<Slot, kSlots> slots_{};
};

}  // namespace kv::nmemonic_image

using kv::nmemonic_image::Texts;
using kv::nmemonic_image::Writer;

namespace {

// A rough size of an image, so that it is made room for once.
constexpr qsizetype kImageHeader = 12;
constexpr qsizetype kBlockRecordGuess = 64;
constexpr qsizetype kInstrRecordGuess = 192;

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

int CVRKRealNmemonicData::StoredDownloadCodeIsMade() const {
  const int id = m_nCommandID;
  if ((id >= 0x900 && id <= 0x905) || id == 0x920) return 1;
  const QStringView stored(m_strDownloadCode);
  if (stored.isEmpty() && m_nStepCount == 0) return 1;
  const int mcs = McsId(id);
  if (!HeadIsId(stored, id) && (mcs == 0 || !HeadIsId(stored, mcs))) return 0;
  // The operands' codes, held against the text without making them (a
  // whole program is checked when a file is opened).
  qsizetype at = 4;
  for (const CVRKUsedDeviceEntity* device : m_arrUsedDevice) {
    if (device != nullptr && !device->MatchDownloadCode(stored, at)) return 0;
  }
  return at == stored.size() ? 1 : 0;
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
  Writer w(out, kInstrRecordGuess);
  WriteImage(w);
  return static_cast<int>(w.Size() - start);
}

void CVRKRealNmemonicData::WriteImage(Writer& out) const {
  out.I32(m_nBreakPoint);
  out.I32(m_nSpareNo);
  out.I32(m_nStepCount);
  out.I32(m_nStepAZ);
  out.I32(m_nCommandID);
  out.Text(m_strCommandName, kMaxTextField);
  out.Text(m_strNmemonicCode, kMaxTextField);
  out.Text(m_strNMemonicName, kMaxTextField);
  out.Text(m_strSpare, kMaxTextField);
  // Jumps, labels, calls and FOR build their text from the reference number;
  // the others keep it.
  const int id = m_nCommandID;
  if ((id >= 0x900 && id <= 0x905) || id == 0x920) {
    out.Text(GetDownloadCode(), kMaxTextField);
  } else {
    out.Text(m_strDownloadCode, kMaxTextField);
  }
  const int count = GetUsedDeviceEntityCount();
  out.I32(count);
  const auto operand = [&out](const QString& name, const CVRKUsedDeviceEntity& d) {
    out.Text(name, kMaxTextField);
    out.I32(d.GetType());
    out.I32(d.GetDeviceCode());
    out.I32(d.GetDeviceAddr());
    out.I32(d.GetPointerDevice());
    out.I32(d.GetIndexDeviceCode());
    out.I32(d.GetIndexDeviceAddr());
    out.I64(d.GetValue());
    out.Text(d.GetValueText(), 0x7FFFFFFF, true);
  };
  const QString noName;
  for (int i = 0; i < count; ++i) {
    const QString& name = i < m_arrOperandName.size() ? m_arrOperandName.at(i) : noName;
    if (const CVRKUsedDeviceEntity* device = m_arrUsedDevice[i]) {
      operand(name, *device);
    } else {
      operand(name, CVRKUsedDeviceEntity());
    }
  }
  out.Text(m_strLineComment, kMaxTextField);
  // An instruction without a cell (a stack instruction, a join, one whose
  // cells were lost) has no place in the ladder: its place is written as
  // -1, as the reader gives a stack instruction's back, however it came in
  // (a rebuilt upload places joins and stack instructions at grid
  // positions). A saved program then reads and saves again to the same
  // bytes, and opening it never binds such an instruction to the cell of
  // another that stands at its old place.
  bool hasCell = false;
  for (int i = 0; i < m_arrCells.GetSize() && !hasCell; ++i) hasCell = m_arrCells.GetAt(i) != nullptr;
  const bool placed = hasCell && !IsStackInstructionName(m_strCommandName);
  const int line = placed ? m_nLineNo : -1;
  const int column = placed ? m_nColNo : -1;
  for (const int v : {line, column, m_nOffsetLineNo, GetSizeOfDiagramEntity(), m_nFillHLineStartColNo,
                      m_nOnlyThis, m_nOutput, m_nLeftSide, m_nLadderLineNo, m_nLadderColNo, m_nLadderHeight,
                      m_nLadderWidth, m_nLinkLineNo, m_nLinkColNo, m_nReferenceNo}) {
    out.I32(v);
  }
  const int k = std::min(m_arrOperandCellIndex.GetSize(), kMaxCellIndexes);
  out.U16(static_cast<quint16>(k));
  for (int i = 0; i < k; ++i) out.Byte(static_cast<char>(static_cast<qint8>(m_arrOperandCellIndex.GetAt(i))));
  out.Zeros(kMaxCellIndexes - k);
}

int CVRKRealNmemonicData::ParsingBin(QByteArrayView bytes, CVRKDeviceContainer* devices) {
  // Everything is read into a fresh record first, so a damaged record
  // leaves this one as it was.
  Instr r;
  Texts texts;
  const int used = r.ReadImage(bytes, devices, texts);
  if (used == 0) return 0;
  m_nBreakPoint = r.m_nBreakPoint;
  m_nSpareNo = r.m_nSpareNo;
  m_nStepCount = r.m_nStepCount;
  m_nStepAZ = r.m_nStepAZ;
  m_nCommandID = r.m_nCommandID;
  m_strCommandName = std::move(r.m_strCommandName);
  m_strNmemonicCode = std::move(r.m_strNmemonicCode);
  m_strNMemonicName = std::move(r.m_strNMemonicName);
  m_strSpare = std::move(r.m_strSpare);
  m_strDownloadCode = std::move(r.m_strDownloadCode);
  m_nChangeMCRCode = r.m_nChangeMCRCode;
  m_arrOperandName = std::move(r.m_arrOperandName);
  m_arrUsedDevice = std::move(r.m_arrUsedDevice);
  for (auto& owned : r.m_ownedOperands) m_ownedOperands.push_back(std::move(owned));
  m_strLineComment = std::move(r.m_strLineComment);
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
  return used;
}

int CVRKRealNmemonicData::ReadImage(QByteArrayView bytes, CVRKDeviceContainer* devices, Texts& texts) {
  Cursor in(bytes);
  m_nBreakPoint = in.I32();
  m_nSpareNo = in.I32();
  m_nStepCount = in.I32();
  if (m_nStepCount < -1 || m_nStepCount > kMaxInstructionSteps) in.Fail();
  m_nStepAZ = in.I32();
  m_nCommandID = static_cast<quint16>(in.I32() & 0xFFFF);
  m_strCommandName = texts.Shared(in.TextField());
  const QByteArrayView codeField = in.TextField();
  m_strNmemonicCode = texts.Shared(codeField);
  const QByteArrayView nameField = in.TextField();
  // The name usually repeats the code.
  m_strNMemonicName = nameField == codeField ? m_strNmemonicCode : DecodeText(nameField);
  m_strSpare = texts.Shared(in.TextField());
  m_strDownloadCode = in.Text();
  // A load or OR saved in its MCS form keeps the flag that lets a program
  // check give it its plain form back.
  if (const int mcs = McsId(m_nCommandID); mcs != 0) m_nChangeMCRCode = HeadIsId(m_strDownloadCode, mcs) ? 1 : 0;
  const int m = in.Count(kMinOperandEntry);
  for (int i = 0; i < m && in.ok(); ++i) {
    const QByteArrayView operandName = in.TextField();
    const int type = in.I32();
    const int code = in.I32();
    const int addr = in.I32();
    const int pointer = in.I32();
    const int indexCode = in.I32();
    const int indexAddr = in.I32();
    const qint64 value = in.I64();
    const int v = in.I32();
    const QByteArrayView valueText = in.Bytes(v);  // a negative length fails
    if (!in.ok()) break;
    // A name that reads as no text is left out.
    if (QString text = DecodeText(operandName); !text.isEmpty()) m_arrOperandName.append(std::move(text));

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
    if (const QString text = texts.Shared(valueText); !text.isEmpty()) device->SetValue(text, value);
    m_arrUsedDevice.push_back(device.get());
    m_ownedOperands.push_back(std::move(device));
  }
  m_strLineComment = texts.Shared(in.TextField());
  m_nLineNo = in.I32();
  m_nColNo = in.I32();
  m_nOffsetLineNo = in.I32();
  in.I32();  // number of cells: taken again from the ladder
  m_nFillHLineStartColNo = in.I32();
  m_nOnlyThis = in.I32();
  m_nOutput = in.I32();
  m_nLeftSide = in.I32();
  m_nLadderLineNo = in.I32();
  m_nLadderColNo = in.I32();
  m_nLadderHeight = in.I32();
  m_nLadderWidth = in.I32();
  m_nLinkLineNo = in.I32();
  m_nLinkColNo = in.I32();
  m_nReferenceNo = in.I32();
  const int k = in.U16();
  if (k > kMaxCellIndexes) in.Fail();
  const QByteArrayView indexes = in.Bytes(kMaxCellIndexes);
  if (!in.ok()) return 0;
  m_arrOperandCellIndex.SetSize(k);
  for (int i = 0; i < k; ++i) {
    const auto index = static_cast<qint16>(static_cast<qint8>(indexes[i]));  // -1 stays -1
    m_arrOperandCellIndex.SetAt(i, static_cast<quint16>(index));
  }
  // The stack instructions have no cell of their own.
  if (IsStackInstructionName(m_strCommandName)) {
    m_nLineNo = -1;
    m_nColNo = -1;
  }
  return static_cast<int>(in.pos());
}

int CVRKRealNmemonicData::RelinkCells(const CObArray& cells) {
  std::vector<CDiagramEntity*> typed;
  typed.reserve(static_cast<std::size_t>(cells.GetSize()));
  for (CObject* object : cells) typed.push_back(dynamic_cast<CDiagramEntity*>(object));
  return RelinkCells(typed);
}

int CVRKRealNmemonicData::RelinkCells(std::span<CDiagramEntity* const> cells) {
  m_arrCells.RemoveAll();
  m_arrCells.SetSize(static_cast<int>(cells.size()));
  for (std::size_t i = 0; i < cells.size(); ++i) m_arrCells.SetAt(static_cast<int>(i), cells[i]);
  for (const quint16 k : m_arrOperandCellIndex) {
    if (k >= cells.size() || cells[k] == nullptr) return 0;
  }
  m_arrUsedDevice.clear();
  // The names read with the list give way to the cells' in place: the
  // list's storage is kept.
  m_arrOperandName.resize(m_arrOperandCellIndex.GetSize());
  qsizetype at = 0;
  for (const quint16 k : m_arrOperandCellIndex) {
    CVRKUsedDeviceEntity* device = cells[k]->GetUsedDeviceEntity();
    m_arrUsedDevice.push_back(device);
    m_arrOperandName[at++] = device->GetTextDevice();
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
  Writer w(out, kBlockRecordGuess + kInstrRecordGuess * m_arrData.GetSize());
  WriteImage(w);
  return static_cast<int>(w.Size() - start);
}

void CVRKBlockNmemonicData::WriteImage(Writer& out) const {
  out.I32(m_nRungOK);
  out.I32(m_nBlockKind);
  // The field holds two bytes per character of the comment cut to 128
  // characters; the multibyte form is never longer.
  if (m_strRungComment.isEmpty()) {
    out.U16(0);
  } else {
    const QString comment = m_strRungComment.left(kMaxRungCommentChars);
    const qsizetype n = 2 * comment.size();
    const QByteArray field = CutMultiByte(comment, n);
    out.U16(static_cast<quint16>(n));
    out.Bytes(field.constData(), field.size());
    out.Zeros(n - field.size());
  }
  int present = 0;
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    if (GetAtData(i) != nullptr) ++present;
  }
  const bool comment1 = m_nBlockKind == kKindRungComment;
  for (const int v : {GetBlockStartStepNo(), m_nStepCount, GetBlockStartLineNo(), GetBlockEndLineNo(), m_nBlockError,
                      m_niItemBegin, comment1 ? m_niItemCount : present}) {
    out.I32(v);
  }
  if (comment1) return;
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    if (const Instr* data = GetAtData(i)) data->WriteImage(out);
  }
}

int CVRKBlockNmemonicData::ParsingBin(QByteArrayView bytes, CVRKDeviceContainer* devices) {
  // Read into a fresh block first, so a damaged record leaves this one as
  // it was.
  Block r;
  Texts texts;
  const int used = r.ReadImage(bytes, devices, texts);
  if (used == 0) return 0;
  m_nRungOK = r.m_nRungOK;
  m_nBlockKind = r.m_nBlockKind;
  m_strRungComment = std::move(r.m_strRungComment);
  m_nStepCount = r.m_nStepCount;
  StorePlaces(r.m_nStartStepNo, r.m_nStartLineNo, r.m_nEndLineNo);
  LayoutChanged();
  StepsChanged();
  m_nBlockError = r.m_nBlockError;
  m_niItemBegin = r.m_niItemBegin;
  m_niItemCount = r.m_niItemCount;
  for (CObject* data : r.m_arrData) m_arrData.Add(data);
  r.m_arrData.RemoveAll();
  return used;
}

int CVRKBlockNmemonicData::ReadImage(QByteArrayView bytes, CVRKDeviceContainer* devices, Texts& texts) {
  Cursor in(bytes);
  m_nRungOK = in.I32();
  m_nBlockKind = in.I32();
  const int kind = m_nBlockKind;
  if (kind != kKindRung && kind != kKindRungComment && kind != kKindPlain) in.Fail();
  const quint16 n = in.U16();
  if (n > kMaxCommentField) in.Fail();
  m_strRungComment = DecodeText(in.Bytes(n));
  const int startStep = in.I32();
  m_nStepCount = in.I32();
  const int startLine = in.I32();
  const int endLine = in.I32();
  StorePlaces(startStep, startLine, endLine);
  m_nBlockError = in.I32();
  m_niItemBegin = in.I32();
  const int rows = kind == kKindRungComment ? in.I32() : in.Count(kMinInstrRecord);
  if (rows < 0) in.Fail();
  if (!in.ok()) return 0;
  m_niItemCount = rows;
  if (kind == kKindRungComment) return static_cast<int>(in.pos());
  // The count was checked against the bytes left.
  m_arrData.SetSize(rows);
  for (int i = 0; i < rows; ++i) {
    auto* data = new Instr;
    m_arrData.SetAt(i, data);
    const int used = data->ReadImage(in.Rest(), devices, texts);
    if (used == 0) return 0;
    in.Skip(used);
  }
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
  int blocks = 0;
  qsizetype expected = kImageHeader;
  for (int i = 0; i < GetSize(); ++i) {
    if (const Block* block = GetBlockNmemonicDataFromIndex(i)) {
      ++blocks;
      expected += kBlockRecordGuess + kInstrRecordGuess * block->GetDataCount();
    }
  }
  Writer w(out, expected);
  w.I32(m_niItemCount);
  w.I32(m_nStepCount);
  w.I32(blocks);
  for (int i = 0; i < GetSize(); ++i) {
    if (const Block* block = GetBlockNmemonicDataFromIndex(i)) block->WriteImage(w);
  }
  return static_cast<int>(w.Size());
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
  Texts texts;
  for (int i = 0; i < n; ++i) {
    auto block = std::make_unique<Block>();
    const int used = block->ReadImage(in.Rest(), devices, texts);
    if (used == 0) return 0;
    in.Skip(used);
    // The image keeps the rung judgement per block only.
    for (int k = 0; k < block->GetDataCount(); ++k) {
      if (Instr* data = block->GetAtData(k)) data->SetRungOK(block->IsRungOK());
    }
    read.push_back(std::move(block));
  }
  m_niItemCount = rows;
  m_nStepCount = steps;
  for (auto& block : read) Add(block.release());
  RebuildDataList();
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
  // The instructions with their first cells, then the binding, which reads
  // the cells' operands and their devices a few instructions ahead.
  struct Job {
    Instr* data;
    CDiagramEntity* first;
  };
  std::vector<Job> jobs;
  std::size_t count = 0;
  for (int i = 0; i < m_list.GetSize(); ++i) {
    if (const Block* block = m_list.GetBlockNmemonicDataFromIndex(i)) {
      count += static_cast<std::size_t>(block->GetDataCount());
    }
  }
  jobs.reserve(count);
  for (int i = 0; i < m_list.GetSize(); ++i) {
    Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      Instr* data = block->GetAtData(k);
      if (data == nullptr || data->GetLineNo() == -1 || data->GetColNo() == -1) continue;
      if (CDiagramEntity* first = m_pGrid->GetEntity(data->GetLineNo(), data->GetColNo())) {
        jobs.push_back(Job{data, first});
      }
    }
  }
  constexpr std::size_t kAhead = 8;
  std::vector<CDiagramEntity*> cells;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (j + kAhead < jobs.size()) __builtin_prefetch(jobs[j + kAhead].first->GetUsedDeviceEntity());
    if (j + kAhead / 2 < jobs.size()) {
      if (const CVRKDeviceEntity* device = jobs[j + kAhead / 2].first->GetUsedDeviceEntity()->GetDeviceEntity()) {
        __builtin_prefetch(device);
      }
    }
    Instr* data = jobs[j].data;
    CDiagramEntity* first = jobs[j].first;
    const int line = data->GetLineNo();
    const int column = data->GetColNo();
    // The rectangle, line by line, kept inside the grid; empty slots are
    // skipped.
    const qint64 lastLine = std::min<qint64>(static_cast<qint64>(line) + std::max(first->GetLineCnt(), 1), lines);
    const qint64 lastColumn = std::min<qint64>(static_cast<qint64>(column) + std::max(first->GetColCnt(), 1), columns);
    cells.clear();
    if (lastLine == line + 1 && lastColumn == column + 1) {
      cells.push_back(first);
    } else {
      for (int l = line; l < lastLine; ++l) {
        for (int c = column; c < lastColumn; ++c) {
          if (CDiagramEntity* cell = m_pGrid->GetEntity(l, c)) cells.push_back(cell);
        }
      }
    }
    data->RelinkCells(cells);
  }
}
