// Printed pages read back: page 1 of a PDF rendered with pdftoppm
// (poppler-utils), and where the pixels of one colour are on it.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdlib>

// Page 1 of Pdf at Dpi, without antialiasing (so colours stay pure), kept in
// Prefix.png. Null when it can't be rendered.
inline QImage RenderPdf(const QString& Pdf, const QString& Prefix, int Dpi) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (tool.isEmpty()) {
    qWarning("pdftoppm (poppler-utils) is missing: run tools/deps.sh");
    return {};
  }
  QProcess p;
  p.start(tool, {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-aa"), QStringLiteral("no"),
                 QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-singlefile"),
                 QStringLiteral("-png"), Pdf, Prefix});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
  return QImage(Prefix + QStringLiteral(".png"));
}

// Within 60 of Target on each channel.
inline bool NearColor(QRgb C, QRgb Target) {
  return std::abs(qRed(C) - qRed(Target)) < 60 && std::abs(qGreen(C) - qGreen(Target)) < 60 &&
         std::abs(qBlue(C) - qBlue(Target)) < 60;
}

// The box around every pixel near Color; empty when there is none.
inline QRect ColorBox(const QImage& Page, QRgb Color) {
  int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
  for (int y = 0; y < Page.height(); ++y)
    for (int x = 0; x < Page.width(); ++x)
      if (NearColor(Page.pixel(x, y), Color)) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Edges within Tolerance pixels of each other (the renderers' rounding).
inline bool NearRect(const QRect& A, const QRect& B, int Tolerance = 1) {
  return std::abs(A.left() - B.left()) <= Tolerance && std::abs(A.top() - B.top()) <= Tolerance &&
         std::abs(A.right() - B.right()) <= Tolerance && std::abs(A.bottom() - B.bottom()) <= Tolerance;
}

inline QString RectText(const QRect& R) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}
