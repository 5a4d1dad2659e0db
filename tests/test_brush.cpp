#include "brushfile.h"
#include "kvoimage.h"
#include "testsupport.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using TPixels = QSet<QPair<int, int>>;

TPixels Selected(const QImage& m) {
  TPixels s;
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x)
      if (qAlpha(m.pixel(x, y)) != 0) s.insert({x, y});
  return s;
}

// A loaded control with a plain W x H picture, brush colour red at 128.
void Prepare(TKvoImage& c, int w = 20, int h = 16, const QString& file = {}) {
  c.SetPicture(SolidImage(w, h));
  c.SetLoaded(true);
  c.SetFileName(file);
  c.SetWandColor(0x0000FF);
  c.SetOpacity(128);
}

// The mask of a measurement as its 32-bit pixels, whatever form it is kept in.
QImage MaskOf(TKvoImage& c, int index) { return MaskToArgb(*c.MaskAt(c.Measurements()[index].y2)); }

}  // namespace

class TestBrush : public QObject {
  Q_OBJECT
 private slots:
  void init() { TempFiles.clear(); }
  void brushSizeMapping_data();
  void brushSizeMapping();
  void brushSizeRoundTrip();
  void addBrush();
  void dabShapes_data();
  void dabShapes();
  void dabsClippedAtCorners_data();
  void dabsClippedAtCorners();
  void smallDabClippedAtCorner();
  void eraseAndOpacity();
  void shrinkThenExpand();
  void erasedBrushShrinksToEmpty();
  void paintingExpandsAShrunkBrush();
  void invalidTargetsIgnored();
  void brushNumbers();
  void pastedPictureHasNoBrushFiles();
  void brushFileRoundTrip();
  void compactMasksKeepEveryPixelAndFileByte_data();
  void compactMasksKeepEveryPixelAndFileByte();
  void saveAndReloadKeepsEveryBrush();
  void readOnlyFolderLoads();
  void unusedBrushFilesKeptByTheSavedMeasurements_data();
  void unusedBrushFilesKeptByTheSavedMeasurements();
};

void TestBrush::brushSizeMapping_data() {
  QTest::addColumn<bool>("toSize");
  QTest::addColumn<int>("in");
  QTest::addColumn<int>("out");
  const int sizes[][2] = {{1, 1},     {34, 34},   {35, 52},   {37, 56},   {60, 90},   {61, 116},  {64, 122},
                          {65, 124},  {80, 152},  {85, 196},  {100, 230}, {120, 324}, {140, 434}, {160, 560},
                          {180, 702}, {195, 839}, {200, 860}, {201, 201}};
  for (const auto& s : sizes) QTest::addRow("position %d", s[0]) << true << s[0] << s[1];
  const int positions[][2] = {{51, 51}, {52, 35}, {90, 60}, {91, 48}, {122, 64}, {153, 67}, {860, 200}, {861, 861}};
  for (const auto& p : positions) QTest::addRow("size %d", p[0]) << false << p[0] << p[1];
}

void TestBrush::brushSizeMapping() {
  QFETCH(bool, toSize);
  QFETCH(int, in);
  QFETCH(int, out);
  QCOMPARE(toSize ? GetBrushSize(in) : GetBrushPosition(in), out);
}

void TestBrush::brushSizeRoundTrip() {
  for (int p = 1; p <= 200; ++p) QCOMPARE(GetBrushPosition(GetBrushSize(p)), p);
}

void TestBrush::addBrush() {
  TKvoImage c;
  Prepare(c);
  c.SetOpacity(77);
  c.AddMask(QImage());
  QCOMPARE(c.AddBrush(4, 6), 0);
  const Tmeasurement& m = c.Measurements()[0];
  QCOMPARE(m.kind, int(mkBrush));
  QCOMPARE(QPoint(m.x1, m.y1), QPoint(4, 6));
  QCOMPARE(m.x2, 1);
  QCOMPARE(m.y2, 1);
  QCOMPARE(m.options, 1);
  QCOMPARE(m.linewidth, 77);
  QCOMPARE(MaskOf(c, 0).size(), QSize(20, 16));
  QCOMPARE(CountSelected(MaskOf(c, 0)), 0);
  QCOMPARE(c.AddBrush(1, 1), 1);
  QCOMPARE(c.Measurements()[1].x2, 2);
}

void TestBrush::dabShapes_data() {
  QTest::addColumn<int>("size");
  QTest::newRow("1") << 1;
  QTest::newRow("2") << 2;
  QTest::newRow("3") << 3;
  QTest::newRow("4") << 4;
  QTest::newRow("5") << 5;
  QTest::newRow("9") << 9;
}

void TestBrush::dabShapes() {
  QFETCH(int, size);
  TKvoImage c;
  Prepare(c);
  const int b = c.AddBrush(10, 10);
  c.EditBrush(10, 10, b, size, false, false);
  const TPixels got = Selected(MaskOf(c, b));
  if (size == 1) {
    QCOMPARE(got, (TPixels{{10, 10}}));
    return;
  }
  if (size == 2) {
    QCOMPARE(got, (TPixels{{9, 9}, {10, 9}, {9, 10}, {10, 10}}));
    return;
  }
  // A filled circle inscribed in the square of half-width size div 2.
  const int r = size / 2;
  for (const auto& p : got) {
    QVERIFY(std::abs(p.first - 10) <= r && std::abs(p.second - 10) <= r);
    QVERIFY(got.contains({20 - p.first, p.second}) && got.contains({p.second, p.first}));  // symmetric
  }
  for (int d = -r; d <= r; ++d) {  // it touches every side and is solid across
    QVERIFY(got.contains({10 + d, 10}));
    QVERIFY(got.contains({10, 10 + d}));
  }
  if (r >= 2) QVERIFY(!got.contains({10 + r, 10 + r}));  // round, not square
  if (size == 4) {
    TKvoImage five;
    Prepare(five);
    five.EditBrush(10, 10, five.AddBrush(10, 10), 5, false, false);
    QCOMPARE(Selected(MaskOf(five, 0)), got);
  }
  QCOMPARE(MaskOf(c, b).pixel(10, 10), qRgba(0xFF, 0, 0, 128));
}

void TestBrush::dabsClippedAtCorners_data() {
  QTest::addColumn<QPoint>("centre");
  QTest::newRow("top left") << QPoint(0, 0);
  QTest::newRow("top right") << QPoint(11, 0);
  QTest::newRow("bottom left") << QPoint(0, 9);
  QTest::newRow("bottom right") << QPoint(11, 9);
  QTest::newRow("outside top left") << QPoint(-2, -2);
  QTest::newRow("outside bottom right") << QPoint(13, 11);
  QTest::newRow("far outside") << QPoint(-40, 5);
}

// A size-7 dab near the edges of a 12 x 10 picture selects the part of the
// dab's shape that lies inside.
void TestBrush::dabsClippedAtCorners() {
  QFETCH(QPoint, centre);
  // The dab's shape, from the middle of a large picture.
  TKvoImage big;
  Prepare(big, 40, 40);
  big.EditBrush(20, 20, big.AddBrush(0, 0), 7, false, false);
  const TPixels shape = Selected(MaskOf(big, 0));

  TKvoImage c;
  Prepare(c, 12, 10);
  const int b = c.AddBrush(0, 0);
  c.EditBrush(centre.x(), centre.y(), b, 7, false, false);
  TPixels expected;
  for (const auto& p : shape) {
    const int x = p.first - 20 + centre.x(), y = p.second - 20 + centre.y();
    if (x >= 0 && y >= 0 && x < 12 && y < 10) expected.insert({x, y});
  }
  QCOMPARE(Selected(MaskOf(c, b)), expected);
}

void TestBrush::smallDabClippedAtCorner() {
  TKvoImage c;
  Prepare(c, 12, 10);
  c.EditBrush(0, 0, c.AddBrush(0, 0), 2, false, false);
  QCOMPARE(Selected(MaskOf(c, 0)), (TPixels{{0, 0}}));
}

void TestBrush::eraseAndOpacity() {
  TKvoImage c;
  Prepare(c);
  const int b = c.AddBrush(5, 5);
  c.EditBrush(5, 5, b, 5, false, false);
  c.EditBrush(14, 5, b, 1, false, false);
  c.MeasureSelection(b);
  const long double area = c.Measurements()[b].measure;
  c.EditBrush(6, 5, b, 2, true, false);  // four painted pixels
  c.MeasureSelection(b);
  QCOMPARE(c.Measurements()[b].measure, area - 4);
  QCOMPARE(MaskOf(c, b).pixel(5, 4), 0u);

  c.SetOpacity(50);  // only the opacity changed: one dab recolours it all
  c.EditBrush(0, 0, b, 1, false, false);
  QCOMPARE(c.Measurements()[b].linewidth, 50);
  QCOMPARE(MaskOf(c, b).pixel(14, 5), qRgba(0xFF, 0, 0, 50));
  QCOMPARE(MaskOf(c, b).pixel(0, 0), qRgba(0xFF, 0, 0, 50));

  // Painted at opacity 0 the pixels keep their colour bytes unselected; a
  // dab at another opacity then makes a third value, which the mask keeps.
  c.SetOpacity(0);
  c.EditBrush(5, 10, b, 3, false, false);
  c.SetOpacity(128);
  c.EditBrush(8, 10, b, 3, false, false);
  QCOMPARE(MaskOf(c, b).pixel(5, 10), qRgba(0xFF, 0, 0, 0));
  QCOMPARE(MaskOf(c, b).pixel(8, 10), qRgba(0xFF, 0, 0, 128));
  QCOMPARE(MaskOf(c, b).pixel(14, 5), qRgba(0xFF, 0, 0, 0));  // recoloured at opacity 0
  c.MeasureSelection(b);
  QCOMPARE(c.Measurements()[b].measure, 9);
}

void TestBrush::shrinkThenExpand() {
  TKvoImage c;
  Prepare(c);
  const int b = c.AddBrush(0, 0);
  for (int i = 0; i < 6; ++i) c.EditBrush(12 - i, 3 + i, b, 1, false, false);  // top right to bottom left
  const QImage full = MaskOf(c, b);
  c.ShrinkBrush(b);
  const Tmeasurement& m = c.Measurements()[b];
  QCOMPARE(m.options, 0);
  QCOMPARE(QPoint(m.x3, m.y3), QPoint(7, 3));
  QCOMPARE(MaskOf(c, b).size(), QSize(6, 6));
  QCOMPARE(CountSelected(MaskOf(c, b)), 6);
  c.ShrinkBrush(b);  // already shrunk: nothing
  QCOMPARE(MaskOf(c, b).size(), QSize(6, 6));
  c.ExpandBrush(b);
  QCOMPARE(c.Measurements()[b].options, 1);
  QCOMPARE(QPoint(c.Measurements()[b].x3, c.Measurements()[b].y3), QPoint(0, 0));
  QCOMPARE(MaskOf(c, b), full);

  // Another selection shrinks every other expanded brush.
  const int other = c.AddBrush(1, 1);
  c.EditBrush(1, 1, other, 1, false, false);
  c.SetSelection(b);
  QCOMPARE(c.Measurements()[other].options, 0);
  QCOMPARE(c.Measurements()[b].options, 1);
}

void TestBrush::erasedBrushShrinksToEmpty() {
  TKvoImage c;
  Prepare(c);
  const int b = c.AddBrush(3, 3);
  c.EditBrush(3, 3, b, 3, false, false);
  c.EditBrush(3, 3, b, 5, true, false);
  c.ShrinkBrush(b);
  const Tmeasurement& m = c.Measurements()[b];
  QCOMPARE(m.options, 0);
  QCOMPARE(QPoint(m.x3, m.y3), QPoint(99999, 99999));
  QVERIFY(c.MaskAt(m.y2));  // empty, not missing
  QCOMPARE(CountSelected(MaskOf(c, b)), 0);
  QVERIFY(!c.CheckWands());
  c.ExpandBrush(b);
  QCOMPARE(MaskOf(c, b), SolidImage(20, 16, 0));
  QCOMPARE(QPoint(c.Measurements()[b].x3, c.Measurements()[b].y3), QPoint(0, 0));
}

void TestBrush::paintingExpandsAShrunkBrush() {
  TKvoImage c;
  Prepare(c);
  const int b = c.AddBrush(0, 0);
  c.EditBrush(15, 12, b, 1, false, false);
  c.ShrinkBrush(b);
  c.EditBrush(2, 2, b, 1, false, false);
  QCOMPARE(c.Measurements()[b].options, 1);
  QCOMPARE(Selected(MaskOf(c, b)), (TPixels{{15, 12}, {2, 2}}));
}

void TestBrush::invalidTargetsIgnored() {
  TKvoImage c;
  Prepare(c);
  Tmeasurement line;
  line.kind = mkLine;
  c.AddMeasurement(line);
  Tmeasurement noMask;
  noMask.kind = mkBrush;
  noMask.y2 = 7;
  noMask.options = 0;
  c.AddMeasurement(noMask);
  for (int index : {-1, 0, 1, 2}) {
    c.SetUndo();
    c.EditBrush(1, 1, index, 3, false, false);
    c.ExpandBrush(index);
    c.ShrinkBrush(index);
    c.MeasureSelection(index);
    QVERIFY(c.UndoAction().Points.empty());
  }
  QCOMPARE(c.Measurements()[1].options, 0);
  QCOMPARE(c.MaskCount(), 0);
}

void TestBrush::brushNumbers() {
  QTemporaryDir dir;
  TKvoImage c;
  Prepare(c, 20, 16, dir.filePath(QStringLiteral("photo.png")));
  QCOMPARE(c.GetBrushFile(3), dir.filePath(QStringLiteral("photo.png3.bsel")));
  QVERIFY(WriteAll(c.GetBrushFile(1), "x"));
  QCOMPARE(c.AddBrush(0, 0), 0);
  QCOMPARE(c.Measurements()[0].x2, 1);  // the first brush is 1 whatever is on disk
  QCOMPARE(c.GetNewBrushNumber(), 2);
  c.AddBrush(0, 0);
  QCOMPARE(c.GetNewBrushNumber(), 3);
  c.DeleteMeasurement(1);
  QVERIFY(WriteAll(c.GetBrushFile(2), "x"));
  QCOMPARE(c.GetNewBrushNumber(), 3);
}

void TestBrush::pastedPictureHasNoBrushFiles() {
  QTemporaryDir dir;
  const QString keep = QDir::currentPath();
  QVERIFY(QDir::setCurrent(dir.path()));
  const auto back = qScopeGuard([&keep] { QDir::setCurrent(keep); });
  QVERIFY(WriteAll(QStringLiteral("2.bsel"), "x"));
  {
    TKvoImage c;
    Prepare(c);
    QVERIFY(c.GetBrushFile(1).isEmpty());
    c.AddBrush(0, 0);
    QCOMPARE(c.GetNewBrushNumber(), 2);  // nothing probed in the working folder
    c.DeleteMeasurement(0);
    QVERIFY(TempFiles.isEmpty());
  }
  QVERIFY(TempFiles.isEmpty());
}

void TestBrush::brushFileRoundTrip() {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("photo.png3.bsel"));
  const QString bystander = dir.filePath(QStringLiteral("photo.png3.png"));
  QVERIFY(WriteAll(bystander, "someone else's file"));

  QImage mask = SolidImage(5, 3, 0);
  mask.setPixel(1, 1, qRgba(10, 20, 30, 128));
  mask.setPixel(4, 2, qRgba(255, 0, 0, 1));
  TempFiles << name << bystander;
  QVERIFY(SaveBrushFile(mask, name));
  QCOMPARE(TempFiles, QStringList{bystander});  // written again: no longer to be deleted
  QVERIFY(ReadAll(name).startsWith("\x89PNG"));
  QImageReader reader(name);
  QCOMPARE(reader.imageFormat(), QImage::Format_ARGB32);

  QImage back;
  QVERIFY(LoadBrushFile(back, name));
  QCOMPARE(back, mask);
  QCOMPARE(back.pixel(4, 2), qRgba(255, 0, 0, 1));

  // An empty mask is one transparent pixel on disk and reads back empty.
  QVERIFY(SaveBrushFile(QImage(), name));
  QVERIFY(LoadBrushFile(back, name));
  QCOMPARE(back.size(), QSize(1, 1));
  QCOMPARE(CountSelected(back), 0);

  QCOMPARE(ReadAll(bystander), QByteArray("someone else's file"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no leftovers

  // A short write (a full disk) fails the save and keeps the old file.
  {
    QImage noisy = SolidImage(40, 40, 0);  // noise: its PNG is well over the limit
    std::uint32_t seed = 12345;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        seed = seed * 1664525u + 1013904223u;
        noisy.setPixel(x, y, seed | 0x01000000u);
      }
    const QByteArray before = ReadAll(name);
    bool ok = true;
    {
      FileSizeLimit limit(1000);
      ok = SaveBrushFile(noisy, name);
    }
    QVERIFY(!ok);
    QCOMPARE(ReadAll(name), before);
  }

  // Failures answer false; nothing is thrown and nothing is created.
  QVERIFY(!SaveBrushFile(mask, dir.filePath(QStringLiteral("missing/a1.bsel"))));
  QVERIFY(!LoadBrushFile(back, dir.filePath(QStringLiteral("none.bsel"))));
  QVERIFY(back.isNull());
  QVERIFY(!LoadBrushFile(back, bystander));
}

void TestBrush::compactMasksKeepEveryPixelAndFileByte_data() {
  QTest::addColumn<QImage>("pixels");  // a mask as 32-bit pixels
  QTest::addColumn<bool>("oneBit");    // kept in one bit per pixel
  auto pattern = [](QRgb on, QRgb off, QRgb third = 0, bool useThird = false) {
    QImage m = SolidImage(37, 11, off);
    for (int y = 0; y < m.height(); ++y)
      for (int x = 0; x < m.width(); ++x)
        if ((x * 7 + y * 3) % 5 < 2) m.setPixel(x, y, useThird && x % 3 == 0 ? third : on);
    return m;
  };
  QTest::newRow("painted") << pattern(0x80FF0000, 0) << true;
  QTest::newRow("inverse wand") << pattern(0, 0x400000FF) << true;
  QTest::newRow("opacity 0 keeps its colour bytes") << pattern(0x00123456, 0) << true;
  QTest::newRow("transparent with colour bytes beside paint") << pattern(0x80FF0000, 0x00ABCDEF) << true;
  QTest::newRow("all one value") << SolidImage(9, 4, 0x7F00FF00) << true;
  QTest::newRow("three values") << pattern(0x80FF0000, 0, 0x8000FF00, true) << false;
}

// A mask kept in one bit per pixel holds exactly the 32-bit pixels it came
// from, and its brush file has the bytes that those pixels give.
void TestBrush::compactMasksKeepEveryPixelAndFileByte() {
  QFETCH(QImage, pixels);
  QFETCH(bool, oneBit);
  const QImage compact = CompactMask(pixels);
  QCOMPARE(compact.format() == QImage::Format_MonoLSB, oneBit);
  QCOMPARE(MaskToArgb(compact), pixels);
  QCOMPARE(CountSelected(compact), CountSelected(pixels));
  QRect a, b;
  QCOMPARE(SelectedBox(compact, a), SelectedBox(pixels, b));
  QCOMPARE(a, b);

  QTemporaryDir dir;
  const QString fromCompact = dir.filePath(QStringLiteral("a.bsel")), fromPixels = dir.filePath(QStringLiteral("b.bsel"));
  QVERIFY(SaveBrushFile(compact, fromCompact));
  QVERIFY(SaveBrushFile(pixels, fromPixels));
  QCOMPARE(ReadAll(fromCompact), ReadAll(fromPixels));
  TempFiles.clear();
}

void TestBrush::saveAndReloadKeepsEveryBrush() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("photo.png"));
  TKvoImage c;
  Prepare(c, 20, 16, file);
  const int expanded = c.AddBrush(2, 2);
  c.EditBrush(2, 2, expanded, 3, false, false);
  const int shrunk = c.AddBrush(9, 9);
  c.EditBrush(9, 9, shrunk, 5, false, false);
  const int erased = c.AddBrush(15, 4);
  c.EditBrush(15, 4, erased, 3, false, false);
  c.EditBrush(15, 4, erased, 3, true, false);
  c.SetSelection(expanded);  // shrinks the other two
  QCOMPARE(c.Measurements()[shrunk].options, 0);
  QCOMPARE(c.Measurements()[erased].options, 0);

  for (const Tmeasurement& m : c.Measurements()) QVERIFY(SaveBrushFile(*c.MaskAt(m.y2), c.GetBrushFile(m.x2)));

  TKvoImage d;  // as the measurements file brings them back
  Prepare(d, 20, 16, file);
  for (Tmeasurement m : c.Measurements()) {
    m.y2 = -1;
    d.AddMeasurement(m);
  }
  QVERIFY(d.CheckWands());
  QCOMPARE(d.NMeasurements(), 3);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(MaskOf(d, i), MaskOf(c, i));
    QCOMPARE(d.Measurements()[i].options, c.Measurements()[i].options);
  }
  d.ExpandBrush(erased);
  QCOMPARE(CountSelected(MaskOf(d, erased)), 0);
  d.ExpandBrush(shrunk);
  c.ExpandBrush(shrunk);
  QCOMPARE(MaskOf(d, shrunk), MaskOf(c, shrunk));
}

void TestBrush::readOnlyFolderLoads() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("photo.png"));
  QImage mask = SolidImage(20, 16, 0);
  mask.setPixel(3, 4, qRgba(255, 0, 0, 128));
  QVERIFY(SaveBrushFile(mask, file + QStringLiteral("1.bsel")));
  // Permissions don't bind root; the load must work either way. Writable
  // again afterwards, so the folder can be removed even if a check fails.
  QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
  const auto writable = qScopeGuard(
      [&dir] { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

  TKvoImage c;
  Prepare(c, 20, 16, file);
  Tmeasurement m;
  m.kind = mkBrush;
  m.x2 = 1;
  m.y2 = -1;
  m.options = 1;
  c.AddMeasurement(m);
  QVERIFY(c.CheckWands());
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(MaskOf(c, 0), mask);
}

void TestBrush::unusedBrushFilesKeptByTheSavedMeasurements_data() {
  // The measurements file, and which of the brush files 1, 2, 3 it still uses
  // (as loading it would read it).
  QTest::addColumn<QByteArray>("kmr");
  QTest::addColumn<QList<int>>("used");
  // MS2 is missing, so MS3 is never read; MS1 is not a brush.
  QTest::newRow("up to the first gap")
      << QByteArray("[Main]\nconversion=1\n\n[MS0]\nx1=1\nx2=1\nkind=11\ncolor=not a colour\n\n"
                    "[MS1]\nx2=2\nkind=9\n\n[MS3]\nx2=3\nkind=11\n")
      << QList<int>{1};
  // The first of repeated keys and sections counts.
  QTest::newRow("repeated keys and sections")
      << QByteArray("[MS0]\nkind=11\nx2=2\nkind=9\nx2=3\n\n[MS1]\nkind=11\nx2=1\n\n[MS1]\nkind=11\nx2=3\n")
      << QList<int>{1, 2};
  // Every section is read, however many there are.
  QByteArray many("[Main]\nconversion=1\n");
  for (int i = 0; i < 10000; ++i) many += "\n[MS" + QByteArray::number(i) + "]\nkind=1\nx2=1\n";
  many += "\n[MS10000]\nx2=3\nkind=11\n";
  QTest::newRow("beyond 10000 sections") << many << QList<int>{3};
}

void TestBrush::unusedBrushFilesKeptByTheSavedMeasurements() {
  QFETCH(QByteArray, kmr);
  QFETCH(QList<int>, used);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("photo.png"));
  QVERIFY(WriteAll(file + QStringLiteral(".kmr"), kmr));
  // Brush files 1 to 3 and an unrelated temporary file (a report picture).
  const QStringList names{file + "1.bsel", file + "2.bsel", file + "3.bsel", dir.filePath(QStringLiteral("123.png"))};
  ScriptedPrompts prompts;
  prompts.Install();
  {
    TKvoImage c;
    Prepare(c, 20, 16, file);
    c.AddBrush(0, 0);  // the unsaved list plays no part
    TempFiles = names + QStringList{file + "1.bsel"};
  }
  QStringList left = names + QStringList{file + "1.bsel"};
  for (int n : used) left.removeAll(names[n - 1]);
  QCOMPARE(TempFiles, left);
  QVERIFY(prompts.Shown.isEmpty());

  // No measurements file, or a pasted picture: the list stays.
  TempFiles = names;
  { TKvoImage pasted; }
  {
    TKvoImage other;
    Prepare(other, 20, 16, dir.filePath(QStringLiteral("other.png")));
  }
  QCOMPARE(TempFiles, names);
}

QTEST_MAIN(TestBrush)
#include "test_brush.moc"
