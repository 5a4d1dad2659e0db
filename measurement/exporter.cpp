/*
 * Turns a measurement list into report lines. ExportCells fills the six cells of one measurement
 * from MeasurementValues. CsvRows and HtmlRows number the measurements per kind and format each
 * row, and the preamble functions give the lines above the rows. Cells stay plain text until the
 * row formatters quote or escape them. SplitReportLines and JoinReportLines convert between lines
 * and file bytes.
 */
#include "exporter.h"

#include "imautil.h"
#include "measurevalues.h"
#include "messages.h"

#include <QUrl>
#include <array>
#include <cstdio>
#include <map>

namespace {

// Row name prefix per kind; a kind not listed gives an empty string.
QString KindName(std::int32_t Kind) {
  switch (Kind) {
    case mkLine: return R_LINE;
    case mkAngle: return R_ANGLE;
    case mkPolygon: return R_POL;
    case mkEllipse: return R_ELI;
    case mkFreeForm: return R_FF;
    case mkArc: return R_ARC;
    case mkMagicWand: return R_WAND;
    case mkCounter: return R_COUNTER;
    case mkBrush: return R_BRUSH;
    default: return {};
  }
}

}  // namespace

QStringList ExportCells(const Tmeasurement& M, int Number, long double C) {
  QStringList c(ExportCellCount);
  // No kind of measurement: every cell stays empty and no row is written.
  if (!IsMeasurementKind(M.kind)) return c;
  // Each column holds the value of that name, where the kind has one.
  const TMeasurementValues v = MeasurementValues(M, C);
  // Label followed by the running number, so the third line of a list gets R_LINE's text and "3".
  c[0] = KindName(M.kind) + QString::number(Number);
  if (v.Length) c[1] = GetStrNumber(*v.Length);
  if (v.Area) c[2] = GetStrNumber(*v.Area);
  if (v.Angle) c[3] = GetStrNumber(*v.Angle);
  // Position fills both coordinate cells or neither.
  if (v.Position) {
    c[4] = GetStrNumber(v.Position->X);
    c[5] = GetStrNumber(v.Position->Y);
  }
  return c;
}

QString CsvCell(const QString& Cell) {
  if (!Cell.contains(u',') && !Cell.contains(u'"') && !Cell.contains(u'\n') && !Cell.contains(u'\r'))
    return Cell;
  QString q = Cell;
  // Inner quotes are doubled, so a"b becomes "a""b".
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
  // Joins with the separator only; HtmlRows adds the opening and closing row tags around it.
  return escaped.join(QStringLiteral("</td><td class=center>"));
}

QString ConversionText(long double Conversion) {
  char buf[128];
  const TCNumericScope cLocale;
  // Eight decimals, so 0.5 gives "0.50000000".
  std::snprintf(buf, sizeof buf, "%.8Lf", Conversion);
  return QString::fromLatin1(buf);
}

QString ReportDateTime(const QDateTime& Now) {
  // Format strings are interpreted in the C locale, so no locale can change these.
  return Now.date().toString(QStringLiteral("d-M-yy")) + QStringLiteral("  ") +
         Now.time().toString(QStringLiteral("hh:mm:ss"));
}

QStringList CsvPreamble(const QString& ImageFile, long double Conversion, const QDateTime& Now) {
  // The image name is CSV-quoted, and the empty entry leaves a blank line before the header row.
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
  // A new map entry starts at zero, so ++ makes the first of each kind 1; kinds count separately,
  // so a line, an angle and a line are numbered 1, 1 and 2.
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
  // Three list entries per row: opening tags, cells, closing tags.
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
    // With a 1280-pixel screen, a 1500-pixel picture gets width=1180; a 1000-pixel one gets no
    // width attribute.
    const long long w = static_cast<long long>(ScreenWidth) - 100;
    if (PictureWidth > w) attr = QStringLiteral(" width=") + QString::number(w);
  }
  // The path becomes a percent-encoded file URL, then it is HTML-escaped for the attribute.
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
    // CR followed by LF counts as one break, so "a\r\nb" gives two lines with no empty one
    // between.
    if (c == '\r' && i + 1 < n && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Empty text gives no lines.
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
