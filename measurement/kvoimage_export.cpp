// Writing the measurements as a CSV file or an HTML report.
#include "exporter.h"
#include "fileio.h"
#include "imautil.h"
#include "kvoimage.h"
#include "messages.h"
#include "prompts.h"
#include "tempfile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QScreen>
#include <exception>
#include <limits>

namespace {

int ScreenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

}  // namespace

bool TKvoCustomImage::ExportMeasurements(const QString& FileName, bool Append, bool ToStream, QIODevice* Stream) {
  FFileError.clear();
  // Every failure leaves its reason for the command to show.
  const auto fail = [this, &FileName](const QString& Reason) {
    FFileError = FormatMsg(R_EXPORTFAILED, QFileInfo(FileName).fileName()) + Reason;
    return false;
  };
  try {
    if (NMeasurements() < 1) return false;
    if (ToStream && !Stream) return false;
    const bool html = QFileInfo(FileName).suffix().toLower() != QStringLiteral("csv");
    const QDateTime now = QDateTime::currentDateTime();

    // The old lines are kept as bytes: re-encoding a file that is not UTF-8
    // would corrupt them.
    QString error;
    QByteArray text;
    if (!ToStream && Append && QFile::exists(FileName)) {
      QByteArray bytes;
      if (!ReadWholeFile(FileName, std::numeric_limits<qint64>::max(), bytes, error)) return fail(error);
      for (const QByteArray& l : SplitReportLines(bytes)) text += l + '\n';
      text += '\n';
    }
    QStringList lines;
    if (!ToStream) lines += html ? HtmlPreamble(FFileName, FConversion, now) : CsvPreamble(FFileName, FConversion, now);
    lines += html ? HtmlRows(FMeasurements, FConversion) : CsvRows(FMeasurements, FConversion);

    if (html) {
      lines << QStringLiteral("</table>");
      // GetTempFile creates the file exclusively; it is listed for deletion at exit.
      const QString png = GetTempFile(QStringLiteral(".png"));
      if (png.isEmpty()) return fail(FormatMsg(R_TEMPFILEFAILED, TempFolder()));
      TempFiles.append(png);
      QImage shot;
      GetScreen(shot);
      QByteArray pngBytes;
      QBuffer buf(&pngBytes);
      if (shot.isNull() || !buf.open(QIODevice::WriteOnly) || !shot.save(&buf, "PNG")) return fail(R_RENDERFAILED);
      if (!WriteWholeFile(png, pngBytes, error)) return fail(error);
      lines << HtmlImageLine(png, FPicture.width(), ScreenWidth());
      lines << QStringLiteral("</body></html>");
    }

    text += JoinReportLines(lines);
    if (ToStream) return Stream->write(text) == text.size() || fail(Stream->errorString());
    return WriteWholeFile(FileName, text, error) || fail(error);
  } catch (const std::exception& e) {
    // Nothing may escape into the event loop.
    return fail(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return fail(QString());
  }
}
