#include "ladder_editor/model/draw/VRKTextRender.h"

#include <QSize>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

enum ControlWord : int { kBoldOn, kBoldOff, kItalicOn, kItalicOff, kUnderlineOn, kUnderlineOff, kPar, kCr, kLf };

constexpr int kControlWordCount = 9;
constexpr int kLongestControlWord = 10;
// Up to this many characters (a stored comment holds no more) a line's text
// is measured whole before its beginnings are.
constexpr int kWholeFirst = 256;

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

  // The characters the line may take, up to a line-breaking control word or
  // the end of the text: the measured text (a surrogate pair is one take),
  // where each take ends in the text and in the measured text, and the
  // control words passed on the way with the number of takes before each.
  QString measured;
  std::vector<int> ends;
  std::vector<int> lengths;
  std::vector<std::pair<int, int>> words;
  int breakAt = -1;
  int breakNext = -1;
  int breakWord = -1;
  for (int i = start; i < n;) {
    if (introduces(text[i])) {
      int word = -1;
      const int k = MatchControlWord(text.mid(i), n - i, &word);
      if (word == kPar || word == kLf) {
        breakAt = i;
        breakNext = i + 1 + k;
        breakWord = word;
        break;
      }
      words.emplace_back(static_cast<int>(ends.size()), word);
      i += 1 + k;
      continue;
    }
    const int take = IsPairAt(text, i) ? 2 : 1;
    measured += text.mid(i, take);
    i += take;
    ends.push_back(i);
    lengths.push_back(static_cast<int>(measured.size()));
  }

  // The first take whose text reaches the limit, measured as the line grows
  // (the width of a line's beginning grows with it): found by doubling the
  // number of takes, then halving the step, instead of measuring every take.
  // A text of a comment's length is measured whole first: most fit a line.
  const int takes = static_cast<int>(ends.size());
  const auto extent = [&](int count) { return dc->TextExtent(measured.left(lengths[count - 1])); };
  int reach = 0;  // 0: the limit is not reached
  QSize size = dc->TextExtent(QString());
  if (takes > 0) {
    int below = 0;  // takes known to stay under the limit
    int above = 0;  // takes known to reach it
    for (int probe = takes <= kWholeFirst ? takes : 8;; probe *= 2) {
      const int count = std::min(probe, takes);
      const QSize at = extent(count);
      if (at.width() >= limit) {
        above = count;
        size = at;
        break;
      }
      below = count;
      size = at;
      if (count == takes) break;
    }
    while (above > 0 && above - below > 1) {
      const int middle = below + (above - below) / 2;
      const QSize at = extent(middle);
      if (at.width() >= limit) {
        above = middle;
        size = at;
      } else {
        below = middle;
      }
    }
    reach = above;
  }
  line.height = size.height();
  // The control words the line passed before it ended take effect.
  for (const auto& [before, word] : words) {
    if (reach > 0 && before >= reach) break;
    if (word >= 0) ApplyControlWord(word);
  }

  if (reach == 0) {
    line.empty = measured.isEmpty();
    if (breakAt >= 0) {
      ApplyControlWord(breakWord);
      line.end = breakAt;
      line.next = breakNext;
      line.breakWord = true;
    } else {
      line.end = n;
      line.next = n;
    }
    return line;
  }
  const int i = ends[static_cast<std::size_t>(reach - 1)];
  const int lastTake = lengths[static_cast<std::size_t>(reach - 1)] -
                       (reach > 1 ? lengths[static_cast<std::size_t>(reach - 2)] : 0);
  line.empty = false;
  line.end = i;
  line.next = i;
  if (i >= n) return line;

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
