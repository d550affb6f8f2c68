/*
 * Turns the program paths of the profile into toolbar pictures and into started processes. Load
 * and Run both ask ProgramPath afresh, so the class keeps pictures but no paths.
 */
#include "main/shell/ExternalPrograms.h"

#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStyle>

namespace {

const QString kSection = QStringLiteral("EXE_FILES");

// A 16-pixel picture: a frame with a text in it.
QIcon Picture(const QString& text, const QColor& color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(color);
  p.drawRect(1, 1, 13, 13);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, text);
  return QIcon(pixmap);
}

}  // namespace

CVRKExternalPrograms::CVRKExternalPrograms(kv::Profile ini) : ini_(std::move(ini)) {
  launcher_ = [](const QString& program) { return QProcess::startDetached(program, QStringList()); };
}

QString CVRKExternalPrograms::ProgramPath(int n) const {
  // An n outside 1 to 3 gives an empty path, which Run answers with false.
  if (n < 1 || n > kPrograms) return QString();
  return ini_.readString(kSection, QStringLiteral("PROGRAM_%1").arg(n));
}

const std::vector<CVRKExternalPrograms::Image>& CVRKExternalPrograms::Load() {
  // A repeated Load starts over, so the list holds four entries: the settings picture at index 0
  // and program n at index n.
  images_.clear();
  images_.push_back({ImageKind::Settings, Picture(QStringLiteral("S"), QColor(0x30, 0x60, 0xA0))});
  const QFileIconProvider provider;
  for (int n = 1; n <= kPrograms; ++n) {
    const QString path = ProgramPath(n);
    QFile file(path);
    // The open is only a trial of read access; the file is closed before its icon is fetched.
    if (!path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
      file.close();
      const QIcon icon = provider.icon(QFileInfo(path));
      // An icon can be non-null and still hold no picture, hence both tests.
      if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
        images_.push_back({ImageKind::FileIcon, icon});
      } else {
        images_.push_back(
            {ImageKind::GenericProgram, QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)});
      }
    } else {
      images_.push_back({ImageKind::Default, Picture(QString::number(n), Qt::darkGray)});
    }
  }
  return images_;
}

bool CVRKExternalPrograms::Run(int n) const {
  const QString path = ProgramPath(n);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  // Calling an empty std::function would throw.
  return launcher_ ? launcher_(path) : false;
}
