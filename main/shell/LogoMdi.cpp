#include "main/shell/LogoMdi.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QResizeEvent>

#include "main/shell/Resource.h"

// The resources live in a static library; make sure they are registered.
// (Q_INIT_RESOURCE must be used outside any namespace.)
static void initResources() { Q_INIT_RESOURCE(kelvarion); }

CLogoMdi::CLogoMdi(QWidget* parent) : QMdiArea(parent), version_(resource::versionText()) {
  font_ = QFont(QStringLiteral("Arial"));
  font_.setPixelSize(20);
  font_.setBold(true);
  font_.setFixedPitch(true);
  font_.setStyleHint(QFont::TypeWriter);

  initResources();
  QImageReader reader(resource::logoResource(), "JPG");
  logo_ = reader.read();  // an image that does not decode stays null and is not drawn
}

QRect CLogoMdi::versionRect(const QRect& client) const {
  const QFontMetrics fm(font_);
  const int textWidth = fm.horizontalAdvance(version_);
  const int textHeight = fm.height();
  const int charWidth = fm.averageCharWidth();
  const int left = client.right() + 1 - textWidth - charWidth / 2;
  const int top = client.bottom() + 1 - textHeight - textHeight / 5;
  return QRect(left, top, textWidth, textHeight);
}

void CLogoMdi::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(viewport());
  const QRect client = viewport()->rect();
  if (!logo_.isNull()) {
    p.fillRect(client, Qt::white);
    const int left = (client.width() - logo_.width()) / 2;
    const int top = (client.height() - logo_.height()) / 2;
    p.setClipRect(client);
    p.drawImage(QPoint(left, top), logo_);
    p.setClipping(false);
  } else {
    p.fillRect(client, palette().color(QPalette::Window));
  }

  // Once, in blue: copies of the text in other colours a few pixels apart
  // read as the text drawn twice.
  p.setFont(font_);
  p.setPen(Qt::blue);
  p.drawText(versionRect(client), VersionTextFlags(), version_);
}

void CLogoMdi::resizeEvent(QResizeEvent* event) {
  QMdiArea::resizeEvent(event);
  if (!event->oldSize().isEmpty() && event->oldSize() != event->size()) viewport()->update();
}
