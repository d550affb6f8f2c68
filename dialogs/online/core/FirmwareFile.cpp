/*
 * Checks firmware files made of S-records, reads the product information embedded in them and cuts
 * files into chunks. CheckFirmwareFile first verifies the length and checksum of every record,
 * then has ReadInformation find the record that starts with a given address text. From there the
 * data of the records is joined and decoded at fixed positions into a FirmwareInfo. Splitting into
 * chunks works on the plain bytes and does not depend on the check. The functions share no state.
 */
#include "dialogs/online/core/FirmwareFile.h"
#include <QList>

#include <algorithm>

namespace kv::firmware {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of `count` hex characters from `from`; -1 when any is not hex
// or the text ends first.
qint64 HexValue(const QByteArray& text, qsizetype from, int count) {
  if (from < 0 || from + count > text.size()) return -1;
  qint64 value = 0;
  for (int i = 0; i < count; ++i) {
    const int d = HexDigit(text[from + i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Four characters from eight hex digits; a zero byte ends the text. False
// when a digit is not hex.
bool DecodeText(const QByteArray& hex, qsizetype from, QString& out) {
  out.clear();
  bool ended = false;
  for (int i = 0; i < 4; ++i) {
    const qint64 byte = HexValue(hex, from + 2 * i, 2);
    if (byte < 0) return false;
    if (byte == 0) ended = true;
    // Pairs after the zero byte are still checked for hex but add nothing. "56313035" gives
    // "V105".
    if (!ended) out += QChar::fromLatin1(static_cast<char>(byte));
  }
  return true;
}

// Anything outside 1 to highest becomes 0.
int FieldOf(int value, int highest) { return value >= 1 && value <= highest ? value : 0; }

QByteArray WithoutLineEnd(QByteArray line) {
  while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r'))) line.chop(1);
  return line;
}

// The file as the reader takes it: lines, each cut into pieces of at most
// 255 characters.
std::vector<QByteArray> Pieces(const QByteArray& file) {
  std::vector<QByteArray> pieces;
  qsizetype start = 0;
  while (start < file.size()) {
    qsizetype end = file.indexOf('\n', start);
    end = end < 0 ? file.size() : end + 1;
    // Line ends stay in the pieces and count towards the 255: a line of 300 characters gives
    // pieces of 255 and 45.
    for (qsizetype p = start; p < end; p += 255) pieces.push_back(file.mid(p, std::min<qsizetype>(255, end - p)));
    start = end;
  }
  return pieces;
}

// Where a record's data starts, by its kind; -1 for other kinds.
int DataStart(const QByteArray& line) {
  // The header is two characters of kind, two of byte count and an address of 4, 6 or 8 digits,
  // hence 8, 10 or 12.
  if (line.size() < 2 || line[0] != 'S') return -1;
  switch (line[1]) {
    case '0':
    case '1': return 8;
    case '2': return 10;
    case '3': return 12;
    default: return -1;
  }
}

}  // namespace

// Drops the points, so "2011.03.05" becomes 20110305 and later dates give larger numbers.
qint64 FirmwareInfo::DateNumber() const {
  qint64 n = 0;
  bool any = false;
  for (QChar c : date) {
    if (c.isDigit()) {
      n = n * 10 + c.digitValue();
      any = true;
    }
  }
  return any ? n : 0;
}

// Each hex digit of the code is one field. 0x1142 gives cpu 1, version kind 1, language 4 and
// package 2; a digit above its limit is stored as 0.
void SetInformationCode(FirmwareInfo& info, quint16 code) {
  info.code = code;
  info.cpu = FieldOf((code >> 12) & 0xF, 2);
  info.versionKind = FieldOf((code >> 8) & 0xF, 2);
  info.language = FieldOf((code >> 4) & 0xF, 4);
  info.package = FieldOf(code & 0xF, 2);
}

QString LanguageName(int language) {
  static const char* const names[] = {"KOR", "JAPAN", "CHINA", "ENGLISH", "TAIWAN"};
  // Numbers outside the table fall back to the first name.
  return QLatin1String(names[language >= 0 && language <= 4 ? language : 0]);
}

void SetVersionNumbers(FirmwareInfo& info) {
  info.hasNumber = false;
  info.major = 0;
  info.minor = 0;
  // "V1.05": the major number is the character after "V", the minor number
  // the digits after the point.
  const QString& v = info.version;
  // QChar::isDigit also accepts digits of other scripts, so the limit of 127 keeps the major
  // number to ASCII.
  if (v.size() < 2 || !v[1].isDigit() || v[1].unicode() > 127) return;
  // The point is optional: "V1.05" and "V105" both give major 1 and minor 5.
  const QString rest = v.mid(2).startsWith(QLatin1Char('.')) ? v.mid(3) : v.mid(2);
  for (QChar c : rest) {
    if (c.unicode() < '0' || c.unicode() > '9') return;
  }
  info.major = v[1].digitValue();
  info.minor = rest.isEmpty() ? 0 : rest.toInt();
  // Set last, so a text that is refused on the way leaves no number and both parts at 0.
  info.hasNumber = true;
}

bool RecordsValid(const QByteArray& file) {
  // SplitChunks cuts a block at a zero byte, so a file that passes here loses nothing there.
  if (file.contains('\0')) return false;
  for (const QByteArray& raw : file.split('\n')) {
    const QByteArray line = WithoutLineEnd(raw);
    if (line.isEmpty()) continue;
    if (line.size() < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9' || line.size() % 2 != 0) return false;
    const qsizetype bytes = (line.size() - 2) / 2;
    unsigned sum = 0;
    for (qsizetype i = 0; i < bytes; ++i) {
      const qint64 b = HexValue(line, 2 + 2 * i, 2);
      if (b < 0) return false;
      // The last byte is the checksum itself and stays out of the sum. For "S9030000FC" there are
      // 4 bytes, the count is 3, the sum is 3, and its low byte inverted is FC.
      if (i < bytes - 1) sum += static_cast<unsigned>(b);
    }
    const qint64 count = HexValue(line, 2, 2);
    if (count != bytes - 1) return false;
    const qint64 checksum = HexValue(line, line.size() - 2, 2);
    if (checksum != ((~sum) & 0xFF)) return false;
  }
  return true;
}

// The fields in info count only when the result is true, because a late failure leaves those
// already decoded.
bool ReadInformation(const QByteArray& file, const QByteArray& address, int offset, FirmwareInfo& info) {
  info = FirmwareInfo();
  if (address.isEmpty()) return false;
  const std::vector<QByteArray> pieces = Pieces(file);
  std::size_t at = 0;
  while (at < pieces.size() && !pieces[at].startsWith(address)) ++at;
  if (at == pieces.size()) return false;
  const int first = DataStart(pieces[at]);
  if (first < 0) return false;
  // The offset counts from the start of the found line, header included, while p counts within the
  // joined data. With an S1 record, offset 12 gives p = 4; a negative p would point into the
  // header.
  const qsizetype p = static_cast<qsizetype>(offset) - first;
  if (p < 0) return false;
  QByteArray t;
  int start = first;
  for (; at < pieces.size() && t.size() < p + 24; ++at) {
    const QByteArray line = WithoutLineEnd(pieces[at]);
    if (line.size() < 2) return false;
    // Leaves out the two checksum digits, which would otherwise end up between the data of two
    // records.
    const QByteArray body = line.left(line.size() - 2);
    const int kind = DataStart(line);
    if (kind >= 0) start = kind;
    if (start < body.size()) t += body.mid(start);
  }
  if (t.size() < p + 24) return false;

  // From p on, the layout is four characters that are not read, four of code, eight of version,
  // eight of model and eight of date.
  const qint64 code = HexValue(t, p + 4, 4);
  if (code < 0) return false;
  SetInformationCode(info, static_cast<quint16>(code));

  QString version;
  if (!DecodeText(t, p + 8, version) || version.size() < 2) return false;
  info.version = version.left(2) + QLatin1Char('.') + version.mid(2);
  SetVersionNumbers(info);

  if (!DecodeText(t, p + 16, info.model) || !info.model.contains(QStringLiteral("82"))) return false;
  bool ok = false;
  // The decoded model holds two hex numbers: "8241" gives series 0x82 and type 0x41. A half that
  // is not hex becomes 0 without failing the read.
  info.series = info.model.left(2).toInt(&ok, 16);
  if (!ok) info.series = 0;
  info.type = info.model.mid(2).toInt(&ok, 16);
  if (!ok) info.type = 0;

  const QByteArray date = t.mid(p + 24, 8);
  // The date is optional. The loop above only guarantees the 24 characters before it, so the size
  // is checked here, and a missing or odd date stays empty.
  if (date.size() == 8 && date[0] == '2' && (date[1] == '0' || date[1] == '1')) {
    info.date = QString::fromLatin1(date.left(4) + '.' + date.mid(4, 2) + '.' + date.mid(6, 2));
  }
  return true;
}

bool CheckFirmwareFile(const QByteArray& file, const QByteArray& address, int offset, FirmwareInfo& info) {
  if (!RecordsValid(file)) {
    // ReadInformation resets info itself, but it is not reached on this path, so old values have
    // to be cleared here.
    info = FirmwareInfo();
    return false;
  }
  return ReadInformation(file, address, offset, info);
}

std::vector<QByteArray> SplitChunks(const QByteArray& file) {
  std::vector<QByteArray> chunks;
  for (qsizetype at = 0; at < file.size(); at += kChunkSize) {
    QByteArray block = file.mid(at, kChunkSize);
    const qsizetype zero = block.indexOf('\0');
    // Only the rest of this block is dropped; the next one still starts at the next multiple of
    // kChunkSize. A block that begins with a zero byte gives no chunk.
    if (zero >= 0) block.truncate(zero);
    if (!block.isEmpty()) chunks.push_back(block);
  }
  return chunks;
}

}  // namespace kv::firmware
