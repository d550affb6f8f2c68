#include "ladder_editor/model/draw/VRKTextRender.h"

#include <algorithm>

namespace {

enum ControlWord : int { kBoldOn, kBoldOff, kItalicOn, kItalicOff, kUnderlineOn, kUnderlineOff, kPar, kCr, kLf };

constexpr int kControlWordCount = 9;
constexpr int kLongestControlWord = 10;

bool IsPairAt(QStringView text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

}  // namespace

CVRKTextRender::CVRKTextRender()
    : m_controlWords{QStringLiteral("b1"),  QStringLiteral("b0"),  QStringLiteral("i1"),
                     QStringLiteral("i0"),  QStringLiteral("ul1"), QStringLiteral("ul0"),
                     QStringLiteral("par"), QStringLiteral("\r"),  QStringLiteral("\n")} {}

CVRKTextRender::~CVRKTextRender() = default;

int CVRKTextRender::MatchControlWord(QStringView text, int remaining, int* word) const {
  *word = -1;
  const int longest = std::min<int>(remaining - 1, kLongestControlWord);
  for (int n = 1; n <= longest && n < text.size(); ++n) {
    const QStringView candidate = text.mid(1, n);
    for (int w = 0; w < kControlWordCount; ++w) {
      if (candidate == m_controlWords[w]) {
        *word = w;
        return n;
      }
    }
  }
  return 0;
}

void CVRKTextRender::ApplyControlWord(int word) {
  switch (word) {
    case kBoldOn: m_curFont.weight = 700; break;
    case kBoldOff: m_curFont.weight = 400; break;
    case kItalicOn: m_curFont.italic = true; break;
    case kItalicOff: m_curFont.italic = false; break;
    case kUnderlineOn: m_curFont.underline = true; break;
    case kUnderlineOff: m_curFont.underline = false; break;
    case kPar:
    case kLf: m_bLineBreak = 1; break;
    default: break;
  }
}

int CVRKTextRender::ParseControlWord(QStringView text, int remaining) {
  int word = -1;
  const int n = MatchControlWord(text, remaining, &word);
  if (n > 0) ApplyControlWord(word);
  return n;
}

CVRKTextRender::FormedLine CVRKTextRender::FormLine(kv::Painter* dc, QStringView text, int start, int limit,
                                                    bool rendering, bool breakWords) {
  const int n = static_cast<int>(text.size());
  const auto introduces = [rendering](QChar c) {
    return c == u'\\' || (rendering && (c == u'\r' || c == u'\n'));
  };
  FormedLine line;
  line.height = dc->TextExtent(QString()).height();
  QString measured;
  int i = start;
  int lastTake = 1;
  bool reached = false;
  while (i < n) {
    if (introduces(text[i])) {
      const int k = ParseControlWord(text.mid(i), n - i);
      if (m_bLineBreak != 0) {
        line.end = i;
        line.next = i + 1 + k;
        line.breakWord = true;
        line.empty = measured.isEmpty();
        return line;
      }
      i += 1 + k;
      continue;
    }
    lastTake = IsPairAt(text, i) ? 2 : 1;
    measured += text.mid(i, lastTake);
    i += lastTake;
    const QSize extent = dc->TextExtent(measured);
    line.height = extent.height();
    if (extent.width() >= limit) {
      reached = true;
      break;
    }
  }
  line.empty = measured.isEmpty();
  line.end = i;
  line.next = i;
  if (!reached || i >= n) return line;

  // The character that reached the width goes to the next line, and with it
  // the word it belongs to.
  const int back = i - lastTake;
  int end = back;
  if (text[back] != u' ') {
    int space = -1;
    for (int j = back - 1; j >= start; --j) {
      if (text[j] == u' ') {
        space = j;
        break;
      }
    }
    if (space >= 0) {
      end = space + 1;
    } else if (breakWords) {
      // No space to wrap at: the word wraps before the character that
      // reached the width.
      end = back;
    } else {
      // No space to wrap at: a word longer than the line is drawn whole.
      end = start;
      while (end < n && text[end] != u' ') {
        if (introduces(text[end])) {
          int word = -1;
          const int k = MatchControlWord(text.mid(end), n - end, &word);
          if (word == kPar || word == kLf) break;
          end += 1 + k;
        } else {
          end += IsPairAt(text, end) ? 2 : 1;
        }
      }
    }
  }
  // A line always takes at least what reached the width, so the text moves on.
  if (end <= start) end = i;
  line.end = end;
  line.next = end;
  return line;
}

int CVRKTextRender::MeasureText(kv::Painter* dc, const QString& text, int count, const CellRect&, const CellRect&,
                                int width) {
  const int n = std::clamp(count, 0, static_cast<int>(text.size()));
  const QStringView view = QStringView(text).left(n);
  m_nLineTop = 0;
  int pos = 0;
  while (pos < n) {
    const FormedLine line = FormLine(dc, view, pos, width, false);
    m_nLineTop += line.height;
    m_bLineBreak = 0;
    if (line.next <= pos) break;
    pos = line.next;
    while (pos < n && view[pos] == u' ') ++pos;
  }
  return m_nLineTop;
}

int CVRKTextRender::LaidOutHeight(kv::Painter* dc, const QString& text, const CellRect& rect,
                                  const CellRect& margins, int flags) {
  const kv::FontSpec saved = dc->Font();
  m_curFont = saved;
  m_bLineBreak = 0;
  const int width = rect.right - margins.right - rect.left - margins.left;
  if (width < 1) return 0;
  // As Render forms its lines.
  const int reserve = dc->TextExtent(QStringLiteral(" 0")).width();
  const QStringView view(text);
  const int n = static_cast<int>(view.size());
  int height = 0;
  int pos = 0;
  while (pos < n) {
    const FormedLine line = FormLine(dc, view, pos, width - reserve, true, (flags & kBreakWords) != 0);
    height += line.height;
    m_bLineBreak = 0;
    if (line.next <= pos) break;
    pos = line.next;
    while (pos < n && view[pos] == u' ') ++pos;
  }
  m_curFont = saved;
  return height;
}

void CVRKTextRender::Render(kv::Painter* dc, const QString& text, int count, const CellRect& rect,
                            const CellRect& margins, int flags) {
  const kv::FontSpec saved = dc->Font();
  m_curFont = saved;
  m_lineStartFont = saved;
  m_nAlign = flags;
  m_nLineTop = 0;
  m_bLineBreak = 0;
  const int x0 = rect.left + margins.left;
  const int y0 = rect.top + margins.top;
  const int width = rect.right - margins.right - rect.left - margins.left;
  const int height = rect.bottom - margins.bottom - rect.top - margins.top;
  if (width < 1) return;

  const int n = std::clamp(count, 0, static_cast<int>(text.size()));
  const QStringView view = QStringView(text).left(n);

  const int total = MeasureText(dc, text, n, rect, margins, width);
  // Measuring parses the control words too; drawing starts from the
  // painter's font again.
  m_curFont = saved;
  m_lineStartFont = saved;
  m_nLineTop = 0;
  if (total < height && (flags & kTop) == 0) {
    if (flags & kMiddle)
      m_nLineTop = (height - total) / 2;
    else if (flags & kBottom)
      m_nLineTop = height - total - 1;
  }

  const int reserve = dc->TextExtent(QStringLiteral(" 0")).width();
  int pos = 0;
  while (pos < n) {
    const FormedLine line = FormLine(dc, view, pos, width - reserve, true, (flags & kBreakWords) != 0);
    if (m_nLineTop + line.height - 1 <= height && !line.empty)
      DrawTextLine(dc, x0, y0 + m_nLineTop, width, height, view.mid(pos), line.end - pos, 1);
    m_nLineTop += line.height;
    m_bLineBreak = 0;
    if (line.next <= pos) break;
    pos = line.next;
    while (pos < n && view[pos] == u' ') ++pos;
  }
  dc->SetFont(saved);
}

void CVRKTextRender::DrawTextLine(kv::Painter* dc, int x, int y, int areaWidth, int, QStringView line, int length,
                                  int draw) {
  const int n = std::clamp(length, 0, static_cast<int>(line.size()));
  const QStringView text = line.left(n);
  const int lineBreak = m_bLineBreak;

  QString plain;
  for (int i = 0; i < n;) {
    if (text[i] == u'\\') {
      i += 1 + ParseControlWord(text.mid(i), n - i);
    } else {
      plain += text[i];
      ++i;
    }
  }
  m_curFont = m_lineStartFont;

  dc->SetFont(m_curFont);
  const int plainWidth = dc->TextExtent(plain).width();
  int cx = x;
  if (plainWidth < areaWidth) {
    if (m_nAlign & kCentre)
      cx += (areaWidth - plainWidth) / 2;
    else if (m_nAlign & kRight)
      cx += areaWidth - plainWidth;
  }

  QString run;
  const int rightEdge = x + areaWidth;
  const auto flush = [&] {
    if (run.isEmpty()) return;
    dc->SetFont(m_curFont);
    if ((m_nAlign & kClip) != 0) {
      QString shown = run;
      while (!shown.isEmpty() && cx + dc->TextExtent(shown).width() > rightEdge)
        shown.chop(shown.size() >= 2 && shown.back().isLowSurrogate() && shown[shown.size() - 2].isHighSurrogate()
                       ? 2
                       : 1);
      if (draw == 1 && !shown.isEmpty()) dc->TextOut(cx, y, shown);
    } else if (draw == 1) {
      dc->TextOut(cx, y, run);
    }
    cx += dc->TextExtent(run).width();
    run.clear();
  };
  for (int i = 0; i < n;) {
    if (text[i] == u'\\') {
      int word = -1;
      const int k = MatchControlWord(text.mid(i), n - i, &word);
      if (k > 0) {
        flush();
        ApplyControlWord(word);
      }
      i += 1 + k;
    } else {
      const int take = IsPairAt(text, i) ? 2 : 1;
      run += text.mid(i, take);
      i += take;
    }
  }
  flush();
  m_lineStartFont = m_curFont;
  m_bLineBreak = lineBreak;
}
