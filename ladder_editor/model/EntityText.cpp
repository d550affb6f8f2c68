/*
 * Replaces reserved characters in text with backslash words and restores them, and hands out
 * running entity numbers. The base and entity forms share one encoder and one decoder and differ
 * only in their table. Text must be decoded with the table that encoded it: the base table leaves
 * \bar and \hash as they stand.
 */
#include <array>
#include <utility>

#include "ladder_editor/model/DiagramEntity.h"

namespace {

struct Escape {
  QStringView plain;
  QStringView escaped;
};

// In writing order; the backslash goes first so that the escapes the others
// write are not escaped again.
constexpr std::array kBaseEscapes = {
    Escape{u"\\", u"\\backslash"}, Escape{u":", u"\\colon"},      Escape{u";", u"\\semicolon"},
    Escape{u",", u"\\comma"},      Escape{u"\r\n", u"\\newline"},
};
constexpr std::array kEntityEscapes = {
    Escape{u"\\", u"\\backslash"}, Escape{u":", u"\\colon"}, Escape{u";", u"\\semicolon"},
    Escape{u",", u"\\comma"},      Escape{u"|", u"\\bar"},   Escape{u"#", u"\\hash"},
    Escape{u"\r\n", u"\\newline"},
};

template <std::size_t N>
QString Encode(const QString& text, const std::array<Escape, N>& escapes) {
  QString out = text;
  // Each pass rewrites the whole text, so a\: first becomes a\backslash: and then
  // a\backslash\colon.
  for (const Escape& e : escapes) out.replace(e.plain.toString(), e.escaped.toString());
  return out;
}

// One pass from left to right: an escape is replaced where it starts, and
// what it gives is never read again.
template <std::size_t N>
QString Decode(const QString& text, const std::array<Escape, N>& escapes) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == u'\\') {
      const QStringView rest = QStringView(text).mid(i);
      for (const Escape& e : escapes) {
        // No escape in either table is a prefix of another, so at most one entry can match here.
        if (rest.startsWith(e.escaped)) {
          out += e.plain;
          i += e.escaped.size();
          replaced = true;
          break;
        }
      }
    }
    // A backslash that starts no known escape is kept as an ordinary character.
    if (!replaced) out += text[i++];
  }
  return out;
}

int g_nextEntityName = 0;

}  // namespace

QString EncodeBaseEntityText(const QString& text) { return Encode(text, kBaseEscapes); }

QString DecodeBaseEntityText(const QString& text) { return Decode(text, kBaseEscapes); }

void EncodeEntityText(QString& text) { text = Encode(text, kEntityEscapes); }

void DecodeEntityText(QString& text) { text = Decode(text, kEntityEscapes); }

// The first call gives 0. NextEntityName draws on the same counter, so either call uses up a
// number.
int NextEntityNumber() { return g_nextEntityName++; }

QString EntityNameText(int number) { return QString::number(number); }

QString NextEntityName() { return EntityNameText(NextEntityNumber()); }

QString ColorToHexText(quint32 colour) {
  return QString::asprintf("%x%x%x", colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu);
}
