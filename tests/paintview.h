// A control showing a solid picture the way the document window shows it,
// and the colours and pixel tests the painting tests share.
#pragma once

#include "kvoimage.h"
#include "testsupport.h"

#include <QList>
#include <QPair>
#include <QtTest>

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kGreen = 0xFF00C800;
constexpr QRgb kRed = 0xFFFF0000;
constexpr TColor kRedColor = 0x0000FF;  // $BBGGRR
constexpr TColor kGreenColor = 0x00C800;
constexpr TColor kBlueColor = 0xFF0000;

inline Tmeasurement Line(int x1, int y1, int x2, int y2, TColor color = kRedColor, int width = 1) {
  return LineRecord(x1, y1, x2, y2, width, color);
}

// A control showing a solid picture at the given zoom, sized the way the
// document window sizes it. Labels and values are off unless a test turns
// them on.
struct View {
  TKvoImage c;
  explicit View(int w, int h, QRgb bg = kGrey, int zoom = 100) {
    c.SetPicture(SolidImage(w, h, bg));
    c.SetAutoSize(false);  // the document window sizes the control itself
    c.SetShowLabels(false);
    c.SetShowValues(false);
    c.SetLineColor(kRedColor);
    c.SetLineWidth(1);
    SetZoom(zoom);
  }
  void SetZoom(int zoom) {
    c.SetZoom(zoom);
    c.SetStretch(zoom != 100);
    c.resize(c.Picture().width() * zoom / 100, c.Picture().height() * zoom / 100);
  }
  QImage Shot() {
    QImage img;
    c.GetScreen(img);
    return img;
  }
};

// Runs of consecutive rows (first, last) that hold a pixel for which Pred
// holds; the same for columns.
template <class P>
QList<QPair<int, int>> Runs(const QImage& img, bool rows, P Pred) {
  QList<QPair<int, int>> out;
  const int n = rows ? img.height() : img.width(), m = rows ? img.width() : img.height();
  int start = -1;
  for (int i = 0; i <= n; ++i) {
    bool hit = false;
    for (int j = 0; i < n && j < m && !hit; ++j) hit = Pred(rows ? img.pixel(j, i) : img.pixel(i, j));
    if (hit && start < 0) start = i;
    if (!hit && start >= 0) {
      out.append({start, i - 1});
      start = -1;
    }
  }
  return out;
}

inline bool NotGreen(QRgb p) { return p != kGreen; }
// Mostly line colour: an antialiased curve rarely covers a pixel in full.
inline bool Reddish(QRgb p) { return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100; }
