#pragma once
// The background of the MDI client area: the logo picture centred on white
// and the version text at the bottom-right corner, drawn once.

#include <QFont>
#include <QImage>
#include <QMdiArea>
#include <QString>

class CLogoMdi : public QMdiArea {
 public:
  explicit CLogoMdi(QWidget* parent = nullptr);

  const QImage& logo() const { return logo_; }
  const QString& versionText() const { return version_; }
  // The rectangle the version text is drawn in, once, in blue, with
  // VersionTextFlags.
  QRect versionRect(const QRect& client) const;
  static int VersionTextFlags() { return Qt::AlignCenter | Qt::TextSingleLine; }
  const QFont& versionFont() const { return font_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFont font_;
  QString version_;
  QImage logo_;
};
