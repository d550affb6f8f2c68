/*
 * Builds the nine menu pictures at run time from pen strokes and filled shapes, so no image files
 * are needed. MenuIcon picks a drawing by index on a transparent 16 x 16 pixmap. It borrows
 * Magnifier and Sheet for the shapes that several icons share. Both helpers leave their own pen
 * and brush set on the painter, so a drawing step after them has to choose its colours again.
 */
#include "ladder_editor/editor/NmemonicMenuIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kv::nm {
namespace {

// x and y are the top left corner of the lens, and the handle ends at (x + 10, y + 10). An x of 6
// therefore just reaches the right edge of the 16-pixel icon.
void Magnifier(QPainter& p, int x, int y) {
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.setBrush(QColor(200, 230, 255));
  p.drawEllipse(QRectF(x, y, 7, 7));
  p.setPen(QPen(QColor(90, 60, 20), 2.0));
  p.drawLine(QPointF(x + 6.5, y + 6.5), QPointF(x + 10, y + 10));
}

void Sheet(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(60, 60, 60), 1.0));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setPen(QPen(QColor(150, 150, 150), 1.0));
  // Text lines stand 2 pixels apart and stop short of the lower edge. A sheet with top 1.5 and
  // height 10 gets lines at 4.5, 6.5 and 8.5.
  for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

}  // namespace

QIcon MenuIcon(int index) {
  if (index < 0 || index > 8) return QIcon();
  QPixmap pixmap(16, 16);
  // A new pixmap has undefined content, so it must be cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0: {  // Undo: a curved arrow to the left
      QPainterPath path;
      path.moveTo(13, 12);
      path.cubicTo(13, 5, 7, 4, 4, 7);
      p.setPen(QPen(QColor(30, 80, 160), 2.0));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      p.setBrush(QColor(30, 80, 160));
      p.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(6, 3.5), QPointF(6.5, 9.5)}));
      break;
    }
    case 1:  // Cut: scissors
      p.setPen(QPen(QColor(60, 60, 60), 1.5));
      p.drawLine(QPointF(4, 1), QPointF(10, 10));
      p.drawLine(QPointF(12, 1), QPointF(6, 10));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(180, 30, 30), 1.5));
      p.drawEllipse(QRectF(2, 10, 4, 4));
      p.drawEllipse(QRectF(10, 10, 4, 4));
      break;
    case 2:  // Copy: two sheets
      Sheet(p, QRectF(1.5, 1.5, 8, 10));
      // Drawn second, so its white fill covers the overlapped corner of the first sheet.
      Sheet(p, QRectF(6.5, 4.5, 8, 10));
      break;
    case 3:  // Paste: a sheet on a clipboard
      p.setPen(QPen(QColor(90, 60, 20), 1.0));
      p.setBrush(QColor(190, 140, 70));
      p.drawRect(QRectF(1.5, 2.5, 10, 12));
      p.setBrush(QColor(120, 120, 120));
      p.drawRect(QRectF(4.5, 1.5, 4, 2));
      Sheet(p, QRectF(6.5, 6.5, 8, 8));
      break;
    case 4:  // Delete: a red cross
      p.setPen(QPen(QColor(200, 20, 20), 2.5));
      p.drawLine(QPointF(3, 3), QPointF(13, 13));
      p.drawLine(QPointF(13, 3), QPointF(3, 13));
      break;
    case 5:  // Find
      Magnifier(p, 3, 3);
      break;
    case 6:  // Replace: a magnifier and a swap arrow
      Magnifier(p, 1, 1);
      p.setPen(QPen(QColor(30, 130, 30), 1.5));
      p.drawLine(QPointF(9, 13), QPointF(15, 13));
      p.drawLine(QPointF(13, 11), QPointF(15, 13));
      p.drawLine(QPointF(13, 15), QPointF(15, 13));
      break;
    case 7:  // Find Step: a magnifier over a step mark
      p.setPen(QPen(QColor(30, 80, 160), 1.5));
      p.drawLine(QPointF(1, 14), QPointF(6, 14));
      p.drawLine(QPointF(6, 14), QPointF(6, 10));
      p.drawLine(QPointF(6, 10), QPointF(11, 10));
      Magnifier(p, 6, 1);
      break;
    case 8:  // Change Present value: a pencil over a value box
      p.setPen(QPen(QColor(60, 60, 60), 1.0));
      p.setBrush(QColor(255, 250, 200));
      p.drawRect(QRectF(1.5, 8.5, 9, 6));
      p.setPen(QPen(QColor(200, 120, 20), 2.5));
      p.drawLine(QPointF(7, 9), QPointF(14, 2));
      break;
    default: break;
  }
  // The icon is made before p would go out of scope, so painting is ended by hand first.
  p.end();
  return QIcon(pixmap);
}

}  // namespace kv::nm
