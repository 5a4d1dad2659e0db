#include "exporter.h"

#include "imautil.h"
#include "messages.h"

#include <QUrl>
#include <array>
#include <cstdio>
#include <map>

namespace {

QString Length(long double V, long double C) { return GetStrNumber(V * C); }
// Pixel area to real area: first times C, then times C again.
QString Area(long double V, long double C) { return GetStrNumber(V * C * C); }
QString Coord(std::int32_t V, long double C) { return GetStrNumber(static_cast<long double>(V) * C); }

bool IsClosed(const Tmeasurement& M) { return M.options == 1; }

}  // namespace

QStringList ExportCells(const Tmeasurement& M, int Number, long double C) {
  QStringList c(ExportCellCount);
  const QString n = QString::number(Number);
  switch (M.kind) {
    case mkLine:
      c[0] = R_LINE + n;
      c[1] = Length(M.measure, C);
      break;
    case mkAngle:
      c[0] = R_ANGLE + n;
      c[3] = GetStrNumber(M.measure);
      break;
    case mkPolygon:
    case mkFreeForm:
      c[0] = (M.kind == mkPolygon ? R_POL : R_FF) + n;
      c[1] = Length(M.measure, C);
      if (IsClosed(M)) c[2] = Area(M.measure2, C);
      break;
    case mkEllipse:
    case mkArc:
      c[0] = (M.kind == mkEllipse ? R_ELI : R_ARC) + n;
      c[1] = Length(M.measure, C);
      c[2] = Area(M.measure2, C);
      c[3] = GetStrNumber(M.angle);
      c[4] = Coord(M.center.x(), C);
      c[5] = Coord(M.center.y(), C);
      break;
    case mkMagicWand:
    case mkBrush:
      c[0] = (M.kind == mkMagicWand ? R_WAND : R_BRUSH) + n;
      c[2] = Area(M.measure, C);
      c[4] = Coord(M.x1, C);
      c[5] = Coord(M.y1, C);
      break;
    case mkCounter:
      c[0] = R_COUNTER + n;
      c[4] = Coord(M.x1, C);
      c[5] = Coord(M.y1, C);
      break;
    default:  // no kind of measurement: every cell stays empty and no row is written
      break;
  }
  return c;
}

QString CsvCell(const QString& Cell) {
  if (!Cell.contains(u',') && !Cell.contains(u'"') && !Cell.contains(u'\n') && !Cell.contains(u'\r'))
    return Cell;
  QString q = Cell;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

QString CsvRowLine(const QStringList& Cells) {
  qsizetype last = Cells.size();
  while (last > 0 && Cells[last - 1].isEmpty()) --last;
  QStringList kept;
  kept.reserve(last);
  for (qsizetype i = 0; i < last; ++i) kept << CsvCell(Cells[i]);
  return kept.join(u',');
}

QString HtmlRowLine(const QStringList& Cells) {
  QStringList escaped;
  escaped.reserve(Cells.size());
  for (const QString& c : Cells) escaped << c.toHtmlEscaped();
  return escaped.join(QStringLiteral("</td><td class=center>"));
}

QString ConversionText(long double Conversion) {
  char buf[128];
  const TCNumericScope cLocale;
  std::snprintf(buf, sizeof buf, "%.8Lf", Conversion);
  return QString::fromLatin1(buf);
}

QString ReportDateTime(const QDateTime& Now) {
  // Format strings are interpreted in the C locale, so no locale can change these.
  return Now.date().toString(QStringLiteral("d-M-yy")) + QStringLiteral("  ") +
         Now.time().toString(QStringLiteral("hh:mm:ss"));
}

QStringList CsvPreamble(const QString& ImageFile, long double Conversion, const QDateTime& Now) {
  return {CsvCell(ImageFile), R_CONVERSION + ConversionText(Conversion), ReportDateTime(Now), QString(),
          R_CSV_HEADER};
}

QStringList HtmlPreamble(const QString& ImageFile, long double Conversion, const QDateTime& Now) {
  return {QStringLiteral("<html>"),
          R_HEADER1,
          QStringLiteral("<body>"),
          QStringLiteral("<h2>") + ImageFile.toHtmlEscaped() + QStringLiteral("</h2>"),
          QStringLiteral("<p>") + (R_CONVERSION + ConversionText(Conversion)).toHtmlEscaped() + QStringLiteral("</p>"),
          QStringLiteral("<p>") + ReportDateTime(Now).toHtmlEscaped() + QStringLiteral("</p>"),
          QStringLiteral("<table border=1 cellpadding=\"6\">"),
          R_HTML_HEADER};
}

namespace {
// A record of no known kind (from a foreign or damaged file) has nothing to
// report: it gets no row, rather than an empty line among the rows.
template <typename RowFn>
void ForEachNumbered(const std::vector<Tmeasurement>& List, RowFn Row) {
  std::map<std::int32_t, int> counters;  // running number per kind
  for (const Tmeasurement& m : List)
    if (IsMeasurementKind(m.kind)) Row(m, ++counters[m.kind]);
}
}  // namespace

QStringList CsvRows(const std::vector<Tmeasurement>& List, long double Conversion) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(List.size()));
  ForEachNumbered(List, [&](const Tmeasurement& m, int n) { lines << CsvRowLine(ExportCells(m, n, Conversion)); });
  return lines;
}

QStringList HtmlRows(const std::vector<Tmeasurement>& List, long double Conversion) {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(List.size()) * 3);
  ForEachNumbered(List, [&](const Tmeasurement& m, int n) {
    lines << QStringLiteral("<tr><td>") << HtmlRowLine(ExportCells(m, n, Conversion))
          << QStringLiteral("</td></tr>");
  });
  return lines;
}

QString HtmlImageLine(const QString& PngPath, int PictureWidth, int ScreenWidth) {
  QString attr;
  if (ScreenWidth > 0) {
    const long long w = static_cast<long long>(ScreenWidth) - 100;
    if (PictureWidth > w) attr = QStringLiteral(" width=") + QString::number(w);
  }
  const QString url = QString::fromLatin1(QUrl::fromLocalFile(PngPath).toEncoded());
  return QStringLiteral("<p><img src=\"") + url.toHtmlEscaped() + u'"' + attr + QStringLiteral("></p>");
}

QList<QByteArray> SplitReportLines(const QByteArray& Text) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = Text[i];
    if (c != '\n' && c != '\r') continue;
    lines << Text.mid(start, i - start);
    if (c == '\r' && i + 1 < n && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines << Text.mid(start);
  return lines;
}

QByteArray JoinReportLines(const QStringList& Lines) {
  QByteArray out;
  for (const QString& l : Lines) {
    out += l.toUtf8();
    out += '\n';
  }
  return out;
}
