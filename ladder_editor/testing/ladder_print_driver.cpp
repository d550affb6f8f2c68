/*
 * Drives the editor's OnPrint into a PDF or an image, with both devices scaled to the same page
 * units so that one page rectangle serves both. The PDF path prepares the job itself, while the
 * image path uses the layout an earlier preparation left in the editor. Page counting only scans
 * the file's bytes for page objects.
 */
#include "ladder_editor/testing/ladder_print_driver.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderPrint.h"
#include "ladder_editor/editor/QtPainter.h"

namespace kv::testing {

namespace {

constexpr double kTenthMmPerInch = 254.0;

const CellRect kPage(kPageLeft, kPageTop, kPageRight, kPageBottom);

// Page units of 0.1 mm, y up, for a device of the resolution.
void SetPageUnits(QPainter& painter, int dpi) {
  // At 508 dpi one unit becomes 2 device pixels. The negative y factor turns the device's downward
  // axis up, so kPageTop, -325, lies 32.5 mm below the paper's edge.
  const double s = dpi / kTenthMmPerInch;
  painter.scale(s, -s);
}

}  // namespace

int PrintLadderToPdf(CDiagramEditor& editor, int firstStep, int lastStep, const QString& path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  CPrintInfo info;
  editor.OnPreparePrinting(&info, firstStep, lastStep);
  const int pages = info.GetMaxPage();
  if (pages < 1) return 0;
  QPainter painter;
  if (!painter.begin(&printer)) return -1;
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) printer.newPage();
    // Without the save and restore the scale would multiply from page to page.
    painter.save();
    SetPageUnits(painter, printer.resolution());
    QtPainter dc(&painter);
    info.m_nCurPage = page;
    editor.OnPrint(&dc, &info, kPage);
    painter.restore();
  }
  painter.end();
  return pages;
}

int CountPdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QString text = QString::fromLatin1(file.readAll());
  // The lookahead rejects the page tree's /Type /Pages, which would otherwise count as a page.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  int count = 0;
  for (auto it = page.globalMatch(text); it.hasNext(); it.next()) ++count;
  return count;
}

QImage PrintLadderPageToImage(CDiagramEditor& editor, int page, int dpi) {
  // A4 is 2100 x 2970 units; at 100 dpi the fractions are cut off, giving 826 x 1169 pixels.
  const QSize size(static_cast<int>(2100 * dpi / kTenthMmPerInch), static_cast<int>(2970 * dpi / kTenthMmPerInch));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  SetPageUnits(painter, dpi);
  QtPainter dc(&painter);
  CPrintInfo info;
  info.SetMinPage(0);
  info.SetMaxPage(editor.PrintLayout().PageCount());
  info.m_nCurPage = page;
  editor.OnPrint(&dc, &info, kPage);
  painter.end();
  return image;
}

}  // namespace kv::testing
