// One document in two versions, for the tests that kill a saving process:
// a large measurement list with brush masks beside it (three in version 0,
// a fourth added in version 1), and the settings. Every file a save writes
// differs between the versions, and the same version always gives the same
// bytes.
#pragma once

#include "kvoimage.h"
#include "settings.h"

#include <QImage>
#include <QString>
#include <QStringList>

inline constexpr int kSaveDocumentMeasurements = 3000;
inline int SaveDocumentBrushes(int Version) { return 3 + Version; }

// The files a save of version Version of the document writes, beside Picture.
inline QStringList SaveDocumentFiles(const QString& Picture, const QString& Settings, int Version) {
  QStringList files{Picture + QStringLiteral(".kmr")};
  for (int b = 1; b <= SaveDocumentBrushes(Version); ++b)
    files << Picture + QString::number(b) + QStringLiteral(".bsel");
  files << Settings;
  return files;
}

// Puts version Version (0 or 1) of the document into C, which shows Picture
// (not read from disk: the files may hold either version), and into the
// settings of the program.
inline void BuildSaveDocument(TKvoImage& C, const QString& Picture, int Version) {
  C.ClearMeasurements(false);
  C.SetPicture(QImage(Picture));
  C.SetFileName(Picture);
  C.SetLoaded(true);
  C.SetConversion(Version == 0 ? 0.25L : 0.5L);
  for (int i = 0; i < kSaveDocumentMeasurements; ++i) {
    Tmeasurement m;
    const int k = i % 4;
    m.kind = k == 0 ? mkLine : k == 1 ? mkAngle : k == 2 ? mkPolygon : mkCounter;
    m.x1 = i % 500 + Version;
    m.y1 = i / 500 + 3 * Version;
    m.x2 = m.x1 + 40;
    m.y2 = m.y1 + 7;
    m.x3 = m.x1 + 3;
    m.y3 = m.y1 + 30;
    m.color = static_cast<TColor>(0x10203 * (i + Version));
    m.linewidth = 1 + (i + Version) % 3;
    m.measure = 40.6L + i + Version * 0.125L;
    if (m.kind == mkPolygon) {
      m.data = QStringLiteral("#%1@%2#%3@%2#%3@%4").arg(m.x1).arg(m.y1).arg(m.x2).arg(m.y3);
      m.options = 1;
      m.measure2 = 600 + Version;
    }
    C.AddMeasurement(m);
  }
  C.SetWandColor(Version == 0 ? 0x0000FF : 0xFF0000);
  C.SetOpacity(Version == 0 ? 128 : 200);
  for (int b = 0; b < SaveDocumentBrushes(Version); ++b) {
    const int index = C.AddBrush(20, 20);
    Tmeasurement m;
    C.GetMeasurement(m, index);
    m.x2 = b + 1;  // the same numbers in both versions
    C.SetMeasurement(m, index);
    for (int d = 0; d < 40; ++d)
      C.EditBrush(30 + d * 9 + b * 50 + Version * 20, 40 + d * 5 + Version * 60, index, 9 + 4 * Version, false, false);
  }

  ImagePrefs = TImagePrefs{};
  ImagePrefs.LineWidth = 2 + Version;
  ImagePrefs.Decimals = 3 + Version;
  ImagePrefs.Color1 = Version == 0 ? 0x000080 : 0x008000;
  ImagePrefs.ShowLabels = Version == 1;
  ImagePrefs.Width = 800 + Version;
  ImagePrefs.Height = 600 + Version;
  ImagePrefs.ConvFactor = Version == 0 ? 0.125L : 2.5L;
  ImagePrefs.Opacity = 100 + Version;
  ShowRightPane = Version == 1;
  FHis = {QStringLiteral("/pictures/v%1-a.png").arg(Version), QStringLiteral("/pictures/v%1-b.png").arg(Version),
          QStringLiteral("/pictures/v%1-c.png").arg(Version)};
}

// A white picture for the document.
inline bool WriteSaveDocumentPicture(const QString& Picture) {
  QImage img(640, 480, QImage::Format_ARGB32);
  img.fill(0xFFFFFFFF);
  return img.save(Picture, "PNG");
}
