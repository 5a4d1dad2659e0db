// A full load through the control: a fixed small picture with two brush
// files beside it and the fuzzed bytes as its measurements file; then a CSV
// export to memory and the list written and read back. One input in 16 is
// also painted, saved (which must succeed) and loaded again from what was
// saved, which must give the same list; the others are read back in memory.
#include "brushfile.h"
#include "fuzzsupport.h"
#include "imautil.h"
#include "kmrfile.h"
#include "kvoimage.h"
#include "prompts.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

namespace {

struct TFixture {
  QString Dir, Picture;
  QByteArray Brush1, Brush2;
};

// The picture has areas of a few colours, so that wands select regions of
// different sizes; brush 1 is a full-size mask, brush 2 a cropped one.
const TFixture& Fixture() {
  static const TFixture f = [] {
    TFixture x;
    x.Dir = FuzzWorkDir() + QStringLiteral("/kmrload");
    QDir().mkpath(x.Dir);
    // A bitmap: reading it costs next to nothing beside the measurements.
    x.Picture = x.Dir + QStringLiteral("/photo.bmp");
    QImage picture(48, 32, QImage::Format_ARGB32);
    picture.fill(0xFFFFFFFF);
    {
      QPainter p(&picture);
      p.fillRect(4, 4, 16, 10, QColor(200, 30, 30));
      p.fillRect(24, 8, 20, 20, QColor(30, 30, 200));
      p.setPen(Qt::black);
      p.drawLine(0, 31, 47, 0);
    }
    picture.save(x.Picture, "BMP");
    QImage full(48, 32, QImage::Format_ARGB32);
    full.fill(0);
    for (int y = 10; y < 20; ++y)
      for (int xx = 5; xx < 30; ++xx) full.setPixel(xx, y, qRgba(255, 0, 0, 128));
    EncodeBrushFile(full, x.Brush1);
    QImage crop(5, 4, QImage::Format_ARGB32);
    crop.fill(qRgba(0, 0, 255, 200));
    crop.setPixel(0, 0, 0);
    EncodeBrushFile(crop, x.Brush2);
    return x;
  }();
  return f;
}

}  // namespace

int FuzzKmrLoad(const std::uint8_t* Data, std::size_t Size) {
  const TFixture& f = Fixture();
  // Every run starts from the same folder: the picture, the two brush files
  // and the fuzzed measurements file. Only a save changes the rest of it.
  static bool saved = true;
  if (saved) {
    QDir dir(f.Dir);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (name != QLatin1String("photo.bmp")) dir.remove(name);
    FUZZ_CHECK(FuzzWriteFile(f.Picture + QStringLiteral("1.bsel"), f.Brush1));
    FUZZ_CHECK(FuzzWriteFile(f.Picture + QStringLiteral("2.bsel"), f.Brush2));
    saved = false;
  }
  FUZZ_CHECK(FuzzWriteFile(f.Picture + QStringLiteral(".kmr"), FuzzBytes(Data, Size)));
  TempFiles.clear();
  // A paint of the whole picture with every figure and label, the save and
  // the load of what it wrote cost more than all the rest: one input in 16,
  // chosen by its size, takes them. The others check the list's text both
  // ways in memory.
  const bool throughFiles = Size % 16 == 15;

  int count = 0;
  {
    TKvoImage c;
    c.resize(48, 32);
    c.SetShowLabels(true);
    FUZZ_CHECK_MSG(c.LoadImage(f.Picture), c.FileError());
    // Only the measurements file can be unreadable here; it is replaced only
    // when the user agrees.
    const bool unread = !c.FileError().isEmpty();
    c.SetSelection(c.NMeasurements() - 1);
    if (throughFiles) {
      QImage screen;
      c.GetScreen(screen);
    }
    QByteArray csv;
    QBuffer stream(&csv);
    stream.open(QIODevice::WriteOnly);
    if (c.NMeasurements() > 0) {
      FUZZ_CHECK(c.ExportMeasurements(QStringLiteral("rows.csv"), false, true, &stream));
      // One line per measurement of a known kind, none empty.
      FUZZ_CHECK(csv.isEmpty() || csv.endsWith('\n'));
      const QList<QByteArray> lines = csv.isEmpty() ? QList<QByteArray>() : csv.chopped(1).split('\n');
      int known = 0;
      for (const Tmeasurement& m : c.Measurements()) known += IsMeasurementKind(m.kind);
      FUZZ_CHECK(lines.size() == known);
      for (const QByteArray& l : lines) FUZZ_CHECK(!l.isEmpty());
    }
    // A figure whose vertices can't be read keeps its stored measures.
    for (int i = 0; i < c.NMeasurements(); ++i) {
      const Tmeasurement before = c.Measurements()[static_cast<std::size_t>(i)];
      dparray points;
      if (before.data.isEmpty() || GetDataPoints(before.data, points)) continue;
      c.Recalculate(i);
      const Tmeasurement& after = c.Measurements()[static_cast<std::size_t>(i)];
      FUZZ_CHECK(SameStoredFloat(after.measure, before.measure) && SameStoredFloat(after.measure2, before.measure2));
    }
    count = c.NMeasurements();
    if (!throughFiles) {
      const QByteArray text = WriteMeasurementsText(c.Conversion(), c.Measurements());
      const TKmrContents back = ReadMeasurementsText(text);
      FUZZ_CHECK(static_cast<int>(back.Measurements.size()) == count);
      FUZZ_CHECK(WriteMeasurementsText(back.Conversion, back.Measurements) == text);
      return 0;
    }
    saved = true;
    if (unread) {
      FuzzSetAnswer(mbNo);
      FUZZ_CHECK(!c.SaveMeasurements(true) && c.FileError().isEmpty());
      FUZZ_CHECK(FuzzReadFile(f.Picture + QStringLiteral(".kmr")) == FuzzBytes(Data, Size));
      FuzzSetAnswer(mbYes);
    }
    const bool ok = c.SaveMeasurements(true);
    FuzzSetAnswer(mbOK);
    FUZZ_CHECK_MSG(ok, c.FileError());
    FUZZ_CHECK(!c.MeasurementsNotSaved());
  }
  TKvoImage d;
  FUZZ_CHECK_MSG(d.LoadImage(f.Picture), d.FileError());
  FUZZ_CHECK(d.FileError().isEmpty());
  FUZZ_CHECK(d.NMeasurements() == count);
  FUZZ_CHECK(!d.MeasurementsNotSaved());
  return 0;
}
