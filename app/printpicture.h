// Where the annotated picture goes on the printed page and in the print
// preview, and the print job itself.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QImage;
class QPrinter;

// The picture's rectangle on a page of Page printer pixels (origin at the
// top-left corner of the printable area), centred: the largest whole
// multiple of the picture that fits both ways, or the picture shrunk to fit
// when it is wider or taller than the page. Empty when the page or the
// picture has no area.
QRect PrintRect(const QSize& Page, const QSize& Image);

// The same from the print preview at Scale percent: the whole multiple comes
// from the unscaled picture and applies to the scaled one; a picture larger
// than the page is shrunk as the preview shows it. Margins are equal on
// opposite sides, so the rectangle may be one pixel larger than the scaled
// picture.
QRect PreviewPrintRect(const QSize& Page, const QSize& Image, int Scale);

// The preview window's page box (window coordinates; the page's proportions,
// filling the room between the top panel and the buttons in one direction)
// and the picture's rectangle inside it (box coordinates; fitted to the box
// at 100 percent, margins equal on opposite sides). A window without room
// or a page without area gives an empty box; a picture without area gives
// an empty picture rectangle.
struct TPreviewLayout {
  QRect PageBox;
  QRect ImageRect;
};
TPreviewLayout PreviewLayout(const QSize& Window, int TopPanelHeight, int ButtonHeight, const QSize& Page,
                             const QSize& Image, int Scale);

// The printable area of Printer's current page, in its device pixels.
QSize PrintablePage(QPrinter& Printer);

// One page with Picture stretched into the rectangle that Place gives for the
// printable area (one page per copy when the printer can't make the copies
// itself). Output to a file replaces that file only once the whole document
// is written (a failed print leaves it as it was). False, with the message
// for the user in Error, when the job could not start (no printer and no
// output file) or failed: for a file, also when it could not be written
// whole; for a printer, also when the print system refused the job (then
// with the system's reason).
bool PrintPicture(QPrinter& Printer, const QString& Title, const QImage& Picture,
                  const std::function<QRect(const QSize&)>& Place, QString& Error);
