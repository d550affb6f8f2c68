/*
 * Builds and parses the frames exchanged with the controller, and encodes and decodes the hex
 * fields inside their payloads. Requests, acknowledgements, refusals and data answers are all
 * assembled by one helper that ends by appending the check digits, and parseFrame undoes that
 * work, handing back a payload only after the check byte agrees. PayloadWriter then builds such
 * payloads field by field, and PayloadReader must take the fields in the same order and widths.
 * The reader holds a reference to its bytes, so they must outlive it. Lookups at the end turn
 * codes into readable names.
 */
#include "comm/protocol.h"

#include "foundation/app_command/VRKAppCommandTable.h"
#include "platform/codepage.h"

namespace kv::comm {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes the highest digit first and keeps only the low 4 * digits bits: 0x123 with two digits
// gives "23". A caller must therefore choose a width that holds the value, since nothing reports
// the lost part.
void putHex(QByteArray& out, quint64 value, int digits) {
  for (int i = digits - 1; i >= 0; --i) out.append(kHex[(value >> (4 * i)) & 0xF]);
}

QByteArray frame(char kind, int code, int seq, const QByteArray& middle) {
  QByteArray f;
  // Eleven bytes surround the payload: kind, "00", four code digits and the sequence digit make
  // eight, ETX and two check digits make three. parseFrame relies on the same sum.
  f.reserve(middle.size() + 11);
  f.append(kind);
  f.append("00");
  putHex(f, static_cast<quint64>(code) & 0xFFFF, 4);
  // Only the low four bits travel, so sequence 16 goes out as 0 and a comparison with the answer
  // must use the wrapped number.
  putHex(f, static_cast<quint64>(seq) & 0xF, 1);
  f.append(middle);
  f.append(kEtx);
  // Must come last, because the check byte covers everything from index 5 through the ETX just
  // appended.
  appendBcc(f);
  return f;
}

// On false, value may hold the digits read so far, so it counts only after true. An int holds the
// widths used here, four digits at most; eight could overflow it.
bool readHex(const QByteArray& bytes, qsizetype pos, int digits, int& value) {
  if (pos < 0 || pos + digits > bytes.size()) return false;
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = hexDigit(bytes[pos + i]);
    if (d < 0) return false;
    value = value * 16 + d;
  }
  return true;
}

}  // namespace

// Takes lower case as well, although the writers here produce upper case, so parsed frames may use
// either.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Bytes 0 to 4 stay out of the sum: the kind, "00" and the two high code digits. An ACK for code
// 30 (001E), sequence 0, sums '1' ^ 'E' ^ '0' ^ ETX = 31 ^ 45 ^ 30 ^ 03 = 47 in hex, so it ends in
// "47".
quint8 xorFrom5(const QByteArray& bytes, qsizetype end) {
  quint8 x = 0;
  for (qsizetype i = 5; i < end && i < bytes.size(); ++i) x ^= static_cast<quint8>(bytes[i]);
  return x;
}

// The sum is computed as an argument, before putHex appends anything, so the check digits never
// enter it.
void appendBcc(QByteArray& frameWithEtx) { putHex(frameWithEtx, xorFrom5(frameWithEtx, frameWithEtx.size()), 2); }

QByteArray makeRequest(int code, int seq, const QByteArray& payload) { return frame(kEnq, code, seq, payload); }
QByteArray makeAck(int code, int seq) { return frame(kAck, code, seq, {}); }
QByteArray makeRefusal(int code, int seq, int error) {
  QByteArray err;
  putHex(err, static_cast<quint64>(error) & 0xFF, 2);
  return frame(kNak, code, seq, err);
}
// Sends ten digits: error 5, step 18, instruction 0x1A become "050012001A". A step of -1 would be
// sent as "FFFF" and read back as 65535; the form without a step is the two-digit refusal.
QByteArray makeRefusal(int code, int seq, int error, int step, int instruction) {
  QByteArray detail;
  putHex(detail, static_cast<quint64>(error) & 0xFF, 2);
  putHex(detail, static_cast<quint64>(step) & 0xFFFF, 4);
  putHex(detail, static_cast<quint64>(instruction) & 0xFFFF, 4);
  return frame(kNak, code, seq, detail);
}
QByteArray makeData(int code, int seq, const QByteArray& payload) { return frame(kStx, code, seq, payload); }

bool readRefusal(const QByteArray& payload, int& error, int& step, int& instruction) {
  // These defaults remain for the two-digit form, which names no instruction.
  step = -1;
  instruction = 0;
  if ((payload.size() != 2 && payload.size() != 10) || !readHex(payload, 0, 2, error)) return false;
  return payload.size() == 2 || (readHex(payload, 2, 4, step) && readHex(payload, 6, 4, instruction));
}

FrameStatus parseFrame(const QByteArray& bytes, Frame& out) {
  // Cleared first and filled only at the end, so any status but Ok leaves an empty Frame.
  out = Frame{};
  if (bytes.isEmpty()) return FrameStatus::Empty;
  const char kind = bytes[0];
  if (kind != kEnq && kind != kAck && kind != kNak && kind != kStx) return FrameStatus::Bad;
  // The header: "00", four code digits and the sequence digit.
  const qsizetype header = std::min<qsizetype>(bytes.size(), 8);
  // Checks however much of the header has arrived, so a short input with a wrong character is Bad
  // at once rather than Unfinished.
  for (qsizetype i = 1; i < header; ++i) {
    if (hexDigit(bytes[i]) < 0) return FrameStatus::Bad;
  }
  if (bytes.size() >= 3 && (bytes[1] != '0' || bytes[2] != '0')) return FrameStatus::Bad;
  // A frame that stops before its ETX and check digits is unfinished.
  if (bytes.size() < 11 || bytes[bytes.size() - 3] != kEtx) {
    // Without any ETX the input is Unfinished at any length, as is anything under eleven bytes.
    // From eleven bytes on, an ETX found only elsewhere than third from the end means Bad. An ETX
    // byte inside the payload does not end a frame.
    return bytes.indexOf(kEtx) < 0 || bytes.size() < 11 ? FrameStatus::Unfinished : FrameStatus::Bad;
  }
  int code = 0;
  int seq = 0;
  int bcc = 0;
  if (!readHex(bytes, 3, 4, code) || !readHex(bytes, 7, 1, seq) || !readHex(bytes, bytes.size() - 2, 2, bcc)) {
    return FrameStatus::Bad;
  }
  // Ends the sum at size - 2, so ETX is included and the two received digits are not, as when
  // appendBcc ran.
  if (xorFrom5(bytes, bytes.size() - 2) != bcc) return FrameStatus::BadBcc;
  QByteArray payload = bytes.mid(8, bytes.size() - 11);
  // An ACK carries nothing, and a NAK carries either the error alone (2) or error, step and
  // instruction (2 + 4 + 4 = 10).
  if ((kind == kAck && !payload.isEmpty()) || (kind == kNak && payload.size() != 2 && payload.size() != 10)) {
    return FrameStatus::Bad;
  }
  out.kind = kind;
  out.code = code;
  out.seq = seq;
  out.payload = std::move(payload);
  return FrameStatus::Ok;
}

QByteArray toCodePage(const QString& text) { return MultiByteFromWide(text); }
QString fromCodePage(const QByteArray& bytes) { return WideFromMultiByte(bytes); }

bool isCodePageText(const QString& text) { return fromCodePage(toCodePage(text)) == text; }

// Gives two digits per code-page byte, not per character; toUpper is needed because toHex yields
// lower case.
QByteArray hexOfText(const QString& text) { return toCodePage(text).toHex().toUpper(); }

// Collects all bytes before converting, since a Korean character spans two bytes and cannot be
// decoded from one pair of digits. Empty input gives an empty text, not nullopt.
std::optional<QString> textOfHex(const QByteArray& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(hex.size() / 2);
  for (qsizetype i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]);
    const int lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.append(static_cast<char>(hi * 16 + lo));
  }
  return fromCodePage(bytes);
}

PayloadWriter& PayloadWriter::hex(quint64 value, int digits) {
  putHex(data_, value, digits);
  return *this;
}

// The prefix counts bytes, so "AB" is written as "00000002AB" and the content may hold any byte,
// CR and ETX included.
PayloadWriter& PayloadWriter::bytes(const QByteArray& data) {
  putHex(data_, static_cast<quint64>(data.size()), kLengthDigits);
  data_.append(data);
  return *this;
}

// Adds no length, so the reader must find the end by a fixed width, a CR or the end of the
// payload.
PayloadWriter& PayloadWriter::raw(const QByteArray& data) {
  data_.append(data);
  return *this;
}

// Sixteen digits fill the 64-bit result, hence the limit. The 0 returned on failure looks like a
// real zero, so callers must check fail() or done().
quint64 PayloadReader::hex(int digits) {
  if (failed_ || digits <= 0 || digits > 16 || pos_ + digits > data_.size()) {
    failed_ = true;
    return 0;
  }
  quint64 value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = hexDigit(data_[pos_ + i]);
    if (d < 0) {
      failed_ = true;
      return 0;
    }
    value = value * 16 + static_cast<quint64>(d);
  }
  pos_ += digits;
  return value;
}

QByteArray PayloadReader::bytes() {
  const auto length = static_cast<qsizetype>(hex(kLengthDigits));
  // Compares the length with the bytes remaining, so a prefix larger than the payload fails before
  // anything is copied. A length of 0 is valid and returns empty without failing.
  if (failed_ || length > data_.size() - pos_) {
    failed_ = true;
    return {};
  }
  QByteArray out = data_.mid(pos_, length);
  pos_ += length;
  return out;
}

// Suits only fields that cannot contain a CR themselves, such as hex text. A missing CR is a
// failure, not a field running to the end.
QByteArray PayloadReader::untilCr() {
  if (failed_) return {};
  const qsizetype cr = data_.indexOf(kCr, pos_);
  if (cr < 0) {
    failed_ = true;
    return {};
  }
  QByteArray out = data_.mid(pos_, cr - pos_);
  pos_ = cr + 1;
  return out;
}

// Takes everything left, possibly nothing, so done() holds afterwards unless an earlier read
// failed.
QByteArray PayloadReader::rest() {
  if (failed_) return {};
  QByteArray out = data_.mid(pos_);
  pos_ = data_.size();
  return out;
}

QString codeName(int code) {
  switch (code) {
    case kEnquiry: return QStringLiteral("ENQ");
    case kDownloadBegin: return QStringLiteral("DownloadBegin");
    case kDownloadProgram: return QStringLiteral("DownloadProgram");
    case kDownloadRungComments: return QStringLiteral("DownloadRungComments");
    case kDownloadLineComments: return QStringLiteral("DownloadLineComments");
    case kDownloadVariables: return QStringLiteral("DownloadVariables");
    case kDownloadLabels: return QStringLiteral("DownloadLabels");
    case kDownloadParameters: return QStringLiteral("DownloadParameters");
    case kDownloadCommit: return QStringLiteral("DownloadCommit");
    case kReadArea: return QStringLiteral("ReadArea");
    case kUploadHeader: return QStringLiteral("UploadHeader");
    case kReadPassword: return QStringLiteral("ReadPassword");
    case kWritePassword: return QStringLiteral("WritePassword");
    case kDeletePassword: return QStringLiteral("DeletePassword");
    case kClearProgram: return QStringLiteral("ClearProgram");
    case kClearDevice: return QStringLiteral("ClearDevice");
    case kReadVersion1:
    case kReadVersion2:
    // All three version requests share one name, so the name alone does not identify the code.
    case kReadVersion3: return QStringLiteral("ReadVersion");
    case kModeRead: return QStringLiteral("ModeRead");
    case kModeRun: return QStringLiteral("ModeRun");
    case kModeStop: return QStringLiteral("ModeStop");
    case kModePause: return QStringLiteral("ModePause");
    case kModeDebug: return QStringLiteral("ModeDebug");
    case kReadProgramCRC: return QStringLiteral("ReadProgramCRC");
    case kWriteProjectID: return QStringLiteral("WriteProjectID");
    case kReadModule: return QStringLiteral("ReadMoudule");
    case kReadWordValue: return QStringLiteral("ReadWordDeviceValue");
    case kWriteWordValue: return QStringLiteral("WriteWordDeviceValue");
    case kWriteBitValue: return QStringLiteral("WriteBitDeviceValue");
    case kProgramPatch: return QStringLiteral("ProgramPatch");
    case kInsertVariable: return QStringLiteral("InsertVariable");
    case kDeleteVariable: return QStringLiteral("DeleteVariable");
    case kEditVariable: return QStringLiteral("EditVariable");
    case kInsertLabel: return QStringLiteral("InsertLabel");
    case kEditLabel: return QStringLiteral("EditLabel");
    case kDeleteLabel: return QStringLiteral("DeleteLabel");
    case kInsertRungComment: return QStringLiteral("InsertRungComment");
    case kEditRungComment: return QStringLiteral("EditRungComment");
    case kDeleteRungComment: return QStringLiteral("DeleteRungComment");
    case kInsertLineComment: return QStringLiteral("InsertLineComment");
    case kDeleteLineComment: return QStringLiteral("DeleteLineComment");
    case kMonitorRead: return QStringLiteral("MonitorRead");
    case kGoStartEnd: return QStringLiteral("GoStartEnd");
    case kGoStart: return QStringLiteral("GoStart");
    case kGo: return QStringLiteral("Go");
    case kStepGo: return QStringLiteral("StepGo");
    case kGoEnd: return QStringLiteral("GoEnd");
    case kGoExitFunc: return QStringLiteral("GoExitFunc");
    case kScanGo: return QStringLiteral("ScanGo");
    case kStop: return QStringLiteral("Stop");
    case kSetStepBreak: return QStringLiteral("SetBreakPointStep");
    case kResetStepBreak: return QStringLiteral("ResetBreakPointStep");
    case kSetBitBreak: return QStringLiteral("SetBreakPointBitDevice");
    case kSetWordBreak: return QStringLiteral("SetBreakPointWordDevice");
    case kReadBitBreaks: return QStringLiteral("ReadBreakPointBitDevice");
    case kReadWordBreaks: return QStringLiteral("ReadBreakPointWordDevice");
    case kClearDeviceBreaks: return QStringLiteral("ClearAllDeviceBreakPoint");
    case kGo1Scan: return QStringLiteral("Go1Scan");
    case kStopReport: return QStringLiteral("StopReport");
    case kSetEffectIO: return QStringLiteral("SetEffectIO");
    case kReadEffectIO: return QStringLiteral("ReadEffectIO");
    // Also reached by kModeHardwareStop, which is a mode value and not a request: it gives
    // "Code35".
    default: return QStringLiteral("Code%1").arg(code);
  }
}

QString instructionName(int instruction) {
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) {
    // The first row with the code wins, and '|' characters are stripped from its text.
    if (row.wID == instruction) return VRKAppCommandText(row.szName).remove(QLatin1Char('|'));
  }
  // The mask keeps the fallback at four digits: 26 gives "001A" and -1 gives "FFFF".
  return QString::asprintf("%04X", static_cast<unsigned>(instruction) & 0xFFFFu);
}

}  // namespace kv::comm
