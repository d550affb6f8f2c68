#pragma once
// Draws a comment into a rectangle with the painter's current font, wrapped
// into lines at spaces, honouring the control words "\b1" "\b0" (bold),
// "\i1" "\i0" (italic), "\ul1" "\ul0" (underline) and "\par" (line break).
// A carriage return followed by a line feed also breaks the line; a
// backslash that starts no control word is dropped. Bold, italic and
// underline carry over into wrapped lines. A surrogate pair is one
// character: it is never split, measured or wrapped apart.
//
// The ladder editor draws every line and rung comment through a renderer
// made for that one call.

#include <QString>
#include <QStringView>

#include "CellRect.h"
#include "Painter.h"

class CVRKTextRender {
 public:
  // Alignment flags: horizontal 1 left, 2 centre, 4 right; vertical 8 top,
  // 16 centre, 32 bottom.
  // kClip: nothing is drawn right of the area (a word wider than a line is
  // cut at the area's right edge instead of being drawn whole).
  // kBreakWords: a word wider than a line wraps before the character that
  // would pass the area's right edge (never inside a character), so nothing
  // of the text is cut.
  enum : int { kLeft = 1, kCentre = 2, kRight = 4, kTop = 8, kMiddle = 16, kBottom = 32, kClip = 64, kBreakWords = 128 };

  CVRKTextRender();
  virtual ~CVRKTextRender();
  CVRKTextRender(const CVRKTextRender&) = delete;
  CVRKTextRender& operator=(const CVRKTextRender&) = delete;

  // Draws the first count units of the text (count is clamped to the text)
  // in the rectangle less the margins (left, top, right and bottom insets).
  // Nothing is drawn when that area is less than 1 pixel wide; lines below
  // its bottom are not drawn. The painter's font is selected back at the end.
  void Render(kv::Painter* dc, const QString& text, int count, const CellRect& rect, const CellRect& margins,
              int flags);
  // The height of the text wrapped into lines of the width.
  int MeasureText(kv::Painter* dc, const QString& text, int count, const CellRect& rect, const CellRect& margins,
                  int width);
  // The height Render lays the whole text out to in the rectangle less the
  // margins with the flags (its lines, its own line breaks and those it
  // wraps at), in the painter's font; 0 for an area less than 1 pixel wide.
  int LaidOutHeight(kv::Painter* dc, const QString& text, const CellRect& rect, const CellRect& margins, int flags);
  // Draws the first length units of one wrapped line at (x, y), in runs
  // switched by its control words and shifted by the horizontal alignment.
  void DrawTextLine(kv::Painter* dc, int x, int y, int areaWidth, int areaHeight, QStringView line, int length,
                    int draw);
  // Recognises the control word after the introducing character at the
  // start of text (remaining units from there), applies it and returns the
  // number of units it matched after the introducing one; 0 for none.
  int ParseControlWord(QStringView text, int remaining);

 private:
  struct FormedLine {
    int end = 0;             // the line's text ends here
    int next = 0;            // where the next line starts (before spaces)
    bool breakWord = false;  // the line ended at a line-breaking control word
    bool empty = true;       // no character was measured
    int height = 0;          // measured height
  };

  // Forms one line from start: measures character by character until the
  // width reaches limit, then wraps at the last space. While rendering a
  // carriage return or line feed also introduces a control word.
  FormedLine FormLine(kv::Painter* dc, QStringView text, int start, int limit, bool rendering,
                      bool breakWords = false);
  // The control word after the introducing character: its length (0 for
  // none) and its index in the table (-1 for none).
  int MatchControlWord(QStringView text, int remaining, int* word) const;
  void ApplyControlWord(int word);

  int m_nAlign = kLeft | kTop;
  int m_nLineTop = 0;
  int m_bLineBreak = 0;
  kv::FontSpec m_curFont;
  kv::FontSpec m_lineStartFont;
  QString m_controlWords[9];
};
