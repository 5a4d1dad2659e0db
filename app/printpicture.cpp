#include "printpicture.h"

#include "fileio.h"
#include "geometry.h"
#include "messages.h"
#include "printsystem.h"
#include "prompts.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using Real = long double;

// A rectangle from its edges (right and bottom exclusive).
QRect FromEdges(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
  return QRect(SaturateToInt32(Left), SaturateToInt32(Top), SaturateToInt32(Right - Left),
               SaturateToInt32(Bottom - Top));
}

// The real factor that fits Image into Page both ways.
Real FitFactor(const QSize& Page, const QSize& Image) {
  return std::min(static_cast<Real>(Page.width()) / Image.width(),
                  static_cast<Real>(Page.height()) / Image.height());
}

}  // namespace

QRect PrintRect(const QSize& Page, const QSize& Image) {
  if (Page.isEmpty() || Image.isEmpty()) return {};
  const std::int64_t pw = Page.width(), ph = Page.height(), w = Image.width(), h = Image.height();
  const std::int64_t k = std::min(pw / w, ph / h);
  std::int64_t W, H;
  if (k >= 1) {
    W = w * k;
    H = h * k;
  } else {
    const Real f = FitFactor(Page, Image);
    W = RoundToInt32(w * f);
    H = RoundToInt32(h * f);
  }
  const std::int64_t l = (pw - W) / 2, t = (ph - H) / 2;
  return FromEdges(l, t, l + W, t + H);
}

QRect PreviewPrintRect(const QSize& Page, const QSize& Image, int Scale) {
  if (Page.isEmpty() || Image.isEmpty()) return {};
  const std::int64_t pw = Page.width(), ph = Page.height(), iw = Image.width(), ih = Image.height();
  const std::int64_t k = std::min(pw / iw, ph / ih);
  std::int64_t w = iw, h = ih;
  if (Scale != 100) {
    w = RoundToInt32(static_cast<Real>(iw) / 100 * Scale);
    h = RoundToInt32(static_cast<Real>(ih) / 100 * Scale);
  }
  std::int64_t W, H;
  if (k >= 1) {
    W = k * w;
    H = k * h;
  } else {
    const Real f = FitFactor(Page, Image);
    W = RoundToInt32(static_cast<Real>(iw) / 100 * Scale * f);
    H = RoundToInt32(static_cast<Real>(ih) / 100 * Scale * f);
  }
  const std::int64_t l = (pw - W) / 2, t = (ph - H) / 2;
  return FromEdges(l, t, pw - l, ph - t);
}

TPreviewLayout PreviewLayout(const QSize& Window, int TopPanelHeight, int ButtonHeight, const QSize& Page,
                             const QSize& Image, int Scale) {
  TPreviewLayout out;
  const std::int64_t aw = std::int64_t{Window.width()} - 18;
  const std::int64_t ah = std::int64_t{Window.height()} - TopPanelHeight - ButtonHeight - 28;
  if (aw <= 0 || ah <= 0 || Page.isEmpty()) return out;
  const Real r = std::max(static_cast<Real>(Page.width()) / aw, static_cast<Real>(Page.height()) / ah);
  const std::int64_t bw = RoundToInt32(Page.width() / r), bh = RoundToInt32(Page.height() / r);
  if (bw <= 0 || bh <= 0) return out;
  const std::int64_t left = (Window.width() - bw) / 2, top = (ah - bh) / 2 + TopPanelHeight + 9;
  out.PageBox = FromEdges(left, top, left + bw, top + bh);
  if (Image.isEmpty()) return out;
  const Real f = FitFactor(QSize(static_cast<int>(bw), static_cast<int>(bh)), Image);
  const std::int64_t w = RoundToInt32(static_cast<Real>(Image.width()) / 100 * Scale * f);
  const std::int64_t h = RoundToInt32(static_cast<Real>(Image.height()) / 100 * Scale * f);
  const std::int64_t dl = (bw - w) / 2, dt = (bh - h) / 2;
  out.ImageRect = FromEdges(dl, dt, bw - dl, bh - dt);
  return out;
}

QSize PrintablePage(QPrinter& Printer) { return QSize(Printer.width(), Printer.height()); }

namespace {

// Draws the page, one per copy when the printer can't make the copies itself.
bool RunJob(QPrinter& Printer, const QImage& Picture, const std::function<QRect(const QSize&)>& Place,
            QString& Error) {
  QPainter canvas;
  if (!canvas.begin(&Printer)) {
    Error = R_PRINTNOTSTARTED;
    return false;
  }
  const QRect target = Place(PrintablePage(Printer));
  const int copies = Printer.supportsMultipleCopies() ? 1 : std::max(1, Printer.copyCount());
  bool ok = true;
  for (int i = 0; i < copies && ok; ++i) {
    if (i > 0) ok = Printer.newPage();
    if (ok && !target.isEmpty()) canvas.drawImage(target, Picture);
  }
  ok = canvas.end() && ok && Printer.printerState() != QPrinter::Error;
  if (!ok) {
    Error = R_PRINTFAILED;
    return false;
  }
  // A printer's job went to the print system, which may have refused it.
  QString reason;
  if (Printer.outputFormat() == QPrinter::NativeFormat && Printer.outputFileName().isEmpty() &&
      !LastPrintJobTaken(reason)) {
    Error = R_PRINTFAILED + u'\n' + reason;
    return false;
  }
  return true;
}

// A PDF as the engine finishes it: its header first, its end-of-file mark
// last (only line ends and blanks after it).
bool IsCompletePdf(const QByteArray& Bytes) {
  if (!Bytes.startsWith("%PDF-")) return false;
  return Bytes.trimmed().endsWith("%%EOF");
}

}  // namespace

bool PrintPicture(QPrinter& Printer, const QString& Title, const QImage& Picture,
                  const std::function<QRect(const QSize&)>& Place, QString& Error) {
  Error.clear();
  const QString file = Printer.outputFileName();
  // PDF output without a file can't start; asked to, the printer would stay
  // marked busy and refuse every later setting.
  if (Printer.outputFormat() == QPrinter::PdfFormat && file.isEmpty()) {
    Error = R_PRINTNOTSTARTED;
    return false;
  }
  Printer.setDocName(Title);
  if (file.isEmpty()) return RunJob(Printer, Picture, Place, Error);

  // The engine ignores write errors and would truncate the chosen file before
  // the first page: it writes a private file instead, which is checked and
  // then put in place in one step, so a failure leaves the old file as it was.
  QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/kalvoroim-print-XXXXXX"));
  if (!temp.open()) {
    Error = R_PRINTFAILED + u'\n' + temp.errorString();
    return false;
  }
  Printer.setOutputFileName(temp.fileName());
  const bool ok = RunJob(Printer, Picture, Place, Error);
  Printer.setOutputFileName(file);
  if (!ok) return false;
  QByteArray pdf;
  QString why;
  if (!ReadWholeFile(temp.fileName(), std::numeric_limits<qint64>::max(), pdf, why)) {
    Error = R_PRINTFAILED + u'\n' + why;
    return false;
  }
  if (!IsCompletePdf(pdf)) {
    Error = R_PRINTFAILED + u'\n' + R_PRINTINCOMPLETE;
    return false;
  }
  if (!WriteWholeFile(file, pdf, why)) {
    Error = R_PRINTFAILED + u'\n' + FormatMsg(R_PRINTNOTSAVED, QDir::toNativeSeparators(file)) + why;
    return false;
  }
  return true;
}
