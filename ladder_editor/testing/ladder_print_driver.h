#pragma once
// A stand-in for the program view's printing of the ladder: it sets up page
// units of 0.1 mm with y growing upwards (origin at the paper's top-left
// corner), prepares the editor's print job and prints pages 1 to N.

#include <QImage>
#include <QString>

class CDiagramEditor;

namespace kv::testing {

// The page rectangle the program view hands to OnPrint.
inline constexpr int kPageLeft = 155;
inline constexpr int kPageTop = -325;
inline constexpr int kPageRight = 1795;
inline constexpr int kPageBottom = -2410;

// Prints the steps onto A4 pages of a PDF file; the number of pages the job
// named (N), or -1 when the file could not be started.
int PrintLadderToPdf(CDiagramEditor& editor, int firstStep, int lastStep, const QString& path);

// The number of page objects in a PDF file; -1 when it cannot be read.
int CountPdfPages(const QString& path);

// One page of the job (after PrintLadderToPdf or OnPreparePrinting), drawn
// onto a white A4 image of the resolution.
QImage PrintLadderPageToImage(CDiagramEditor& editor, int page, int dpi);

}  // namespace kv::testing
