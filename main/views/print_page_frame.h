#pragma once
// The page frame of every print-out (ladder, mnemonic, parameters,
// variables, used devices): an outer border, a title box, the body box and a
// footer with the project's title, company, writer and date and the page
// number. Page units are 0.1 mm with y growing upward, so every y below is
// negative.

#include <QString>

#include "CellRect.h"
#include "Painter.h"

namespace kv {

struct PageFooter {
  QString title;    // "Program : %s"
  QString company;  // "Company : %s"
  QString writer;   // "Writer : %s"
  QString date;     // "Date : %s"
};

class PrintPageFrame {
 public:
  // The page font: Arial, 3 mm high, normal weight.
  static FontSpec PageFont() { return FontSpec{QStringLiteral("Arial"), 30, 400}; }
  // The rectangle the print-out fills inside the frame.
  static constexpr CellRect Body() { return CellRect(155, -325, 1795, -2410); }
  static constexpr CellRect Outer() { return CellRect(150, -250, 1800, -2610); }

  // Draws the frame of page `page` of `lastPage` with `pageTitle` centred
  // in the title box and `body` as the body box (Body() unless a print-out
  // starts it lower). Pen, brush and font are as before afterwards.
  static void Draw(Painter* dc, const QString& pageTitle, const PageFooter& footer, int page, int lastPage,
                   const CellRect& body = Body());
};

}  // namespace kv
