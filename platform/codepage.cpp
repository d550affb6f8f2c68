#include "platform/codepage.h"

#include <QList>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// One iconv descriptor per thread and direction, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as far as the input is valid and returns the bytes produced.
  std::vector<char> run(const char* input, size_t length) {
    std::vector<char> out;
    if (!valid()) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    out.resize(length * 2 + 16);
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    char* dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
      const size_t rc = iconv(cd_, &in, &inLeft, &dst, &outLeft);
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        const size_t used = out.size() - outLeft;
        out.resize(out.size() * 2);
        dst = out.data() + used;
        outLeft = out.size() - used;
        continue;
      }
      break;  // EILSEQ or EINVAL: the text ends here
    }
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& encoder() {
  thread_local Converter c("CP949", "UTF-16LE");
  return c;
}

Converter& decoder() {
  thread_local Converter c("UTF-16LE", "CP949");
  return c;
}

}  // namespace

QByteArray MultiByteFromWide(const QString& text) {
  // QString holds host-order UTF-16; iconv is told little-endian, which is
  // the byte order of every platform we build for.
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "UTF-16LE input assumed");
  // Plain ASCII is the same in the code page: up to the text's end or a zero
  // character, whichever comes first, it is copied as it stands.
  if (text.isNull()) return QByteArray();
  const QChar* chars = text.constData();
  qsizetype ascii = 0;
  while (ascii < text.size() && chars[ascii].unicode() - 1u < 0x7Fu) ++ascii;
  if (ascii == text.size() || chars[ascii].unicode() == 0) {
    QByteArray bytes(ascii, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < ascii; ++i) out[i] = static_cast<char>(chars[i].unicode());
    return bytes;
  }
  const auto* data = reinterpret_cast<const char*>(text.utf16());
  const std::vector<char> out = encoder().run(data, static_cast<size_t>(text.size()) * 2);
  const size_t end = std::find(out.begin(), out.end(), '\0') - out.begin();
  return QByteArray(out.data(), static_cast<qsizetype>(end));
}

QString WideFromMultiByte(QByteArrayView bytes) {
  const qsizetype zero = bytes.indexOf('\0');
  const qsizetype length = zero < 0 ? bytes.size() : zero;
  if (length == 0) return QString();
  const bool ascii =
      std::all_of(bytes.cbegin(), bytes.cbegin() + length, [](char c) { return static_cast<quint8>(c) < 0x80; });
  if (ascii) return QString::fromLatin1(bytes.data(), length);
  const std::vector<char> out = decoder().run(bytes.data(), static_cast<size_t>(length));
  QString text(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(out.size() / 2));
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  return text;
}

bool MultiByteReadsAs(QByteArrayView bytes, const QString& text) {
  const QChar* chars = text.constData();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<quint8>(bytes[i]);
    if (byte == 0) return i == n;
    // Past the first byte above ASCII the code page decides; before it each
    // byte is its own character, whatever follows.
    if (byte >= 0x80) return WideFromMultiByte(bytes) == text;
    if (i >= n || chars[i].unicode() != byte) return false;
  }
  return bytes.size() == n;
}

namespace kv {

QString FirstCharacterWithoutCodePageForm(const QString& text, qsizetype* index) {
  if (index != nullptr) *index = -1;
  // The whole text in one conversion first: a text that comes back as it
  // went has no such character.
  if (WideFromMultiByte(MultiByteFromWide(text)) == text) return QString();
  qsizetype at = 0;
  while (at < text.size()) {
    const bool pair =
        text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    const QString character = text.mid(at, pair ? 2 : 1);
    const QByteArray stored = MultiByteFromWide(character);
    if (stored.isEmpty() || WideFromMultiByte(stored) != character) {
      if (index != nullptr) *index = at;
      return character;
    }
    at += character.size();
  }
  return QString();
}

CodePageFit FitCodePageField(const QString& text, qsizetype fieldBytes) {
  CodePageFit fit;
  qsizetype index = -1;
  const QString refused = FirstCharacterWithoutCodePageForm(text, &index);
  if (!refused.isEmpty()) {
    fit.verdict = CodePageFit::kNoCodePageForm;
    fit.character = refused;
    fit.characterIndex = index;
    fit.bytes = MultiByteFromWide(text.left(index)).size();
    return fit;
  }
  fit.bytes = MultiByteFromWide(text).size();
  if (fit.bytes > fieldBytes) fit.verdict = CodePageFit::kTooLong;
  return fit;
}

QString NamedCharacter(const QString& character) {
  // Half a surrogate pair is named by its own code, not the replacement
  // character a conversion would give.
  QList<uint> points;
  for (qsizetype at = 0; at < character.size(); ++at) {
    const QChar c = character.at(at);
    if (c.isHighSurrogate() && at + 1 < character.size() && character.at(at + 1).isLowSurrogate()) {
      points.push_back(QChar::surrogateToUcs4(c, character.at(at + 1)));
      ++at;
    } else {
      points.push_back(c.unicode());
    }
  }
  QString code;
  for (const uint point : points) {
    if (!code.isEmpty()) code += QLatin1Char(' ');
    code += QStringLiteral("U+%1").arg(point, 4, 16, QLatin1Char('0')).toUpper();
  }
  // A control character is shown by its code alone.
  const bool printable =
      !points.isEmpty() && std::all_of(points.cbegin(), points.cend(), [](uint point) { return QChar::isPrint(point); });
  if (!printable) return code;
  return QStringLiteral("\"%1\" (%2)").arg(character, code);
}

}  // namespace kv
