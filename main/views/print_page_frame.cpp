/*
 * Draws the fixed parts of a printed page at constant page coordinates; only the texts and the
 * body box come from the caller.
 */
#include "main/views/print_page_frame.h"

namespace kv {

void PrintPageFrame::Draw(Painter* dc, const QString& pageTitle, const PageFooter& footer, int page, int lastPage,
                          const CellRect& body) {
  if (dc == nullptr) return;
  const PenSpec oldPen = dc->Pen();
  const BrushSpec oldBrush = dc->Brush();
  const FontSpec oldFont = dc->Font();
  dc->SetBrush(BrushSpec{false, kColorWhite});

  dc->SetPen(PenSpec{kColorBlack, 2, PenStyle::Solid});
  dc->Rectangle(Outer());
  const CellRect titleBox(155, -255, 1795, -320);
  dc->Rectangle(titleBox);
  dc->Rectangle(body);
  dc->Rectangle(CellRect(155, -2415, 1795, -2605));
  dc->DrawText(pageTitle, titleBox, kTextCenter | kTextVCenter | kTextSingleLine);

  dc->SetPen(PenSpec{kColorBlack, 1, PenStyle::Solid});
  // The first rule retraces the footer box's top edge; the other two split its 190 units into rows
  // of 65, 65 and 60.
  for (int y : {-2415, -2480, -2545}) dc->Line(155, y, 1795, y);
  // The divider begins under the Program row, so the project title keeps the full width.
  dc->Line(1000, -2480, 1000, -2605);
  dc->TextOut(180, -2435, QStringLiteral("Program : %1").arg(footer.title));
  dc->TextOut(180, -2500, QStringLiteral("Company : %1").arg(footer.company));
  dc->TextOut(1030, -2500, QStringLiteral("Writer : %1").arg(footer.writer));
  dc->TextOut(180, -2565, QStringLiteral("Date : %1").arg(footer.date));
  dc->TextOut(1030, -2565, QStringLiteral("Page : %1/%2").arg(page).arg(lastPage));

  dc->SetFont(oldFont);
  dc->SetBrush(oldBrush);
  dc->SetPen(oldPen);
}

}  // namespace kv
