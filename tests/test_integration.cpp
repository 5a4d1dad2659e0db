// End-to-end runs through the control's public operations where several
// areas meet: the measurements file with the brush files and the restored
// wand masks, undo across deletions and file changes, pasted pictures saved
// under a name, hostile files painted and saved, and the document window's
// closing with the clean-up of brush files at exit.
#include "brushfile.h"
#include "imageform.h"
#include "kmrfile.h"
#include "kvoimage.h"
#include "mainform.h"
#include "settings.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <memory>

namespace {

// White 40 x 30 with a red block (8..19, 4..13) and a blue one (25..34, 18..27).
QImage TestPicture() {
  QImage img = SolidImage(40, 30);
  for (int y = 4; y <= 13; ++y)
    for (int x = 8; x <= 19; ++x) img.setPixel(x, y, 0xFFFF0000);
  for (int y = 18; y <= 27; ++y)
    for (int x = 25; x <= 34; ++x) img.setPixel(x, y, 0xFF0000FF);
  return img;
}

bool HasMask(const Tmeasurement& m) { return m.kind == mkMagicWand || m.kind == mkBrush; }

// What a document holds: the file text of its list and, per record, the mask
// of a wand or brush (null for other kinds).
struct TDocument {
  QByteArray Text;
  QList<QImage> Masks;
};

TDocument Document(const TKvoCustomImage& c) {
  TDocument d;
  d.Text = WriteMeasurementsText(c.Conversion(), c.Measurements());
  for (const Tmeasurement& m : c.Measurements()) {
    const QImage* mask = HasMask(m) ? c.MaskAt(m.y2) : nullptr;
    d.Masks << (mask ? *mask : QImage());
  }
  return d;
}

void CompareDocuments(const TDocument& Actual, const TDocument& Expected) {
  QCOMPARE(Actual.Text, Expected.Text);
  QCOMPARE(Actual.Masks.size(), Expected.Masks.size());
  for (qsizetype i = 0; i < Actual.Masks.size(); ++i) {
    QCOMPARE(Actual.Masks[i].size(), Expected.Masks[i].size());
    QVERIFY2(Actual.Masks[i] == Expected.Masks[i], qPrintable(QStringLiteral("mask of record %1").arg(i)));
  }
}

// No two records of the list name the same mask slot.
bool SlotsDistinct(const TKvoCustomImage& c) {
  QSet<int> seen;
  for (const Tmeasurement& m : c.Measurements()) {
    if (!HasMask(m)) continue;
    if (seen.contains(m.y2)) return false;
    seen.insert(m.y2);
  }
  return true;
}

Tmeasurement Record(int Kind, int X1, int Y1, int X2, int Y2, int X3 = 0, int Y3 = 0) {
  Tmeasurement m;
  m.kind = Kind;
  m.x1 = X1, m.y1 = Y1, m.x2 = X2, m.y2 = Y2, m.x3 = X3, m.y3 = Y3;
  m.color = 0x00FF00;
  m.linewidth = 2;
  return m;
}

// A list of every kind that the file holds: line, angle, closed polygon,
// free form, rotated ellipse, arc, counters, a wand and an inverse wand, and
// brushes left expanded, shrunk and erased. Returns the expanded brush.
int FillEveryKind(TKvoCustomImage& c) {
  Tmeasurement m = Record(mkLine, 1, 1, 11, 11);
  m.measure = 14.142135623730951L;
  c.AddMeasurement(m);
  m = Record(mkAngle, 0, 10, 5, 5, 10, 10);
  m.measure = 90;
  c.AddMeasurement(m);
  m = Record(mkPolygon, 0, 0, 0, 0);
  m.data = QStringLiteral("#2@2#12@2#12@12");
  m.options = 1;
  m.measure = 34.142135623730951L;
  m.measure2 = 66;
  c.AddMeasurement(m);
  m = Record(mkFreeForm, 0, 0, 0, 0);
  m.data = QStringLiteral("#20@20#21@22#23@25");
  m.show = false;
  c.AddMeasurement(m);
  m = Record(mkEllipse, 5, 5, 25, 15);
  m.rotation = 30;
  m.measure = 48.442241102738380L;
  m.measure2 = 172.78759594743863L;
  c.AddMeasurement(m);
  m = Record(mkArc, 16, 2, 18, 16, 2, 4);
  m.center = QPoint(10, 10);
  m.radius = 10;
  m.angle = 270;
  m.measure = 47.12388980384690L;
  c.AddMeasurement(m);
  c.AddMeasurement(Record(mkCounter, 30, 3, 1, 0));
  c.AddMeasurement(Record(mkCounter, 32, 3, 2, 0));

  c.SetWandColor(0xFF0000);
  c.SetOpacity(100);
  m = Record(mkMagicWand, 10, 6, 0, 0);  // inside the red block, tolerance 0
  m.color = c.WandColor();
  m.linewidth = c.Opacity();
  if (!c.AddWandMeasure(m, false, true)) return -1;
  m = Record(mkMagicWand, 30, 20, 10, 0);  // everything but the blue block
  m.color = 0x00FFFF;
  m.linewidth = 60;
  if (!c.AddWandMeasure(m, true, true)) return -1;

  const int shrunk = c.AddBrush(3, 20);
  for (int x = 2; x < 9; ++x) c.EditBrush(x, 20, shrunk, 3, false, false);
  c.MeasureSelection(shrunk);
  const int erased = c.AddBrush(36, 2);
  c.EditBrush(36, 2, erased, 5, false, false);
  c.EditBrush(36, 2, erased, 5, true, false);
  c.MeasureSelection(erased);
  c.SetOpacity(200);
  const int expanded = c.AddBrush(20, 25);
  c.EditBrush(20, 25, expanded, 9, false, false);
  c.EditBrush(0, 29, expanded, 4, false, false);  // clipped at the corner
  c.MeasureSelection(expanded);
  c.SetSelection(expanded);  // shrinks the other two
  return expanded;
}

}  // namespace

class TestIntegration : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void everyKindSurvivesSaveEditAndReload();
  void deletionUndoneThenSavedAndReloaded();
  void vertexEditsUndoneBesideMasks();
  void pastedPictureSavedAsThenSavedAgain();
  void failedInverseRefillConvertsToAPaintableBrush();
  void brushFilesOfTheOldNameSurviveANameChange_data();
  void brushFilesOfTheOldNameSurviveANameChange();
  void hostileFileLoadsPaintsAndSaves();
  void paintsSwallowedWhileSavingAreMadeUp();
  void documentWindowClosingKeepsBrushFilesInUse();

 private:
  QString Path(const QString& Name) const { return FDir->filePath(Name); }
  // A picture file with its measurements and brush files, saved by a control
  // holding every kind; returns the saved document.
  TDocument MakeSavedDocument(const QString& File);

  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<ScriptedPrompts> FPrompts;
  std::unique_ptr<HeldKeys> FKeys;
};

void TestIntegration::init() {
  TempFiles.clear();
  ImagePrefs = TImagePrefs{};
  FDir = std::make_unique<QTemporaryDir>();
  QVERIFY(FDir->isValid());
  FPrompts = std::make_unique<ScriptedPrompts>();
  FPrompts->Install();
  FKeys = std::make_unique<HeldKeys>(Qt::NoModifier);
}

void TestIntegration::cleanup() {
  FKeys.reset();
  FPrompts.reset();
  FDir.reset();
  TempFiles.clear();
}

TDocument TestIntegration::MakeSavedDocument(const QString& File) {
  if (!TestPicture().save(File)) return {};
  TKvoImage c;
  if (!c.LoadImage(File)) return {};
  c.SetConversion(0.25L);
  if (FillEveryKind(c) < 0 || !c.SaveMeasurements(true)) return {};
  return Document(c);
}

void TestIntegration::everyKindSurvivesSaveEditAndReload() {
  const QString file = Path(QStringLiteral("photo.png"));
  const TDocument saved = MakeSavedDocument(file);
  QVERIFY(!saved.Text.isEmpty());
  for (int n = 1; n <= 3; ++n) QVERIFY(QFile::exists(file + QString::number(n) + ".bsel"));

  // Reloaded: the same records, the wand masks filled again and the brush
  // masks read back, and nothing to save.
  TDocument edited;
  {
    TKvoImage c;
    QVERIFY(c.LoadImage(file));
    QVERIFY(c.FileError().isEmpty());
    CompareDocuments(Document(c), saved);
    QVERIFY(SlotsDistinct(c));
    QVERIFY(!c.MeasurementsNotSaved());
    QVERIFY(FPrompts->Shown.isEmpty());

    // Edited: a stroke on the shrunk brush (painted expanded), the erased
    // brush deleted; saved again.
    const int shrunk = 10, erased = 11;
    QCOMPARE(c.Measurements()[shrunk].options, 0);
    c.SetUndo();
    c.EditBrush(4, 24, shrunk, 3, false, false);
    c.MeasureSelection(shrunk);
    QVERIFY(c.MeasurementsNotSaved());
    c.SetUndo();
    c.DeleteMeasurement(erased);
    QCOMPARE(TempFiles, QStringList{file + "2.bsel"});
    QVERIFY(c.SaveMeasurements(true));
    QVERIFY(!c.MeasurementsNotSaved());
    edited = Document(c);
  }
  // The saved file no longer uses the erased brush's file: it goes at exit,
  // the others stay.
  QCOMPARE(TempFiles, QStringList{file + "2.bsel"});
  DeleteTempFiles();
  QVERIFY(QFile::exists(file + "1.bsel"));
  QVERIFY(!QFile::exists(file + "2.bsel"));
  QVERIFY(QFile::exists(file + "3.bsel"));

  TKvoImage c;
  QVERIFY(c.LoadImage(file));
  CompareDocuments(Document(c), edited);
  QVERIFY(!c.MeasurementsNotSaved());
  QVERIFY(FPrompts->Shown.isEmpty());
}

void TestIntegration::deletionUndoneThenSavedAndReloaded() {
  const QString file = Path(QStringLiteral("photo.png"));
  const TDocument saved = MakeSavedDocument(file);
  QVERIFY(!saved.Text.isEmpty());

  TKvoImage c;
  QVERIFY(c.LoadImage(file));
  // Delete a wand and a brush in one step, undo, and draw a line: the two
  // come back with their masks, which the next snapshot keeps.
  c.SetUndo();
  c.DeleteMeasurement(12);  // the expanded brush
  c.DeleteMeasurement(8);   // the first wand
  QCOMPARE(c.NMeasurements(), 11);
  c.ApplyUndo();
  CompareDocuments(Document(c), saved);
  c.SetUndo();
  c.AddMeasurement(Record(mkLine, 0, 0, 5, 5));
  QVERIFY(SlotsDistinct(c));
  TDocument withLine = Document(c);
  QVERIFY(c.SaveMeasurements(true));
  // The brush was brought back and saved, so its file is no longer on its way out.
  QVERIFY(TempFiles.isEmpty());
  {
    TKvoImage d;
    QVERIFY(d.LoadImage(file));
    CompareDocuments(Document(d), withLine);
  }

  // Undo the line, redo it, then delete the brush for good and save.
  c.ApplyUndo();
  c.ApplyRedo();
  CompareDocuments(Document(c), withLine);
  c.SetUndo();
  c.DeleteMeasurement(12);
  QVERIFY(c.SaveMeasurements(true));
  const TDocument last = Document(c);
  c.ApplyUndo();  // back in memory only; the saved file doesn't use it
  QCOMPARE(TempFiles, QStringList{file + "3.bsel"});

  TKvoImage d;
  QVERIFY(d.LoadImage(file));
  CompareDocuments(Document(d), last);
}

void TestIntegration::vertexEditsUndoneBesideMasks() {
  const QString file = Path(QStringLiteral("photo.png"));
  QVERIFY(!MakeSavedDocument(file).Text.isEmpty());
  TKvoImage c;
  QVERIFY(c.LoadImage(file));
  const TDocument loaded = Document(c);

  // Delete a wand, then insert a vertex into the polygon (its own snapshot)
  // and delete one: each undo takes back only the last vertex edit, and the
  // masks of the records still listed stay.
  c.SetUndo();
  c.DeleteMeasurement(9);  // the inverse wand
  c.SetSelection(2);
  QCOMPARE(c.ValidNodePoint(7, 2, Qt::ShiftModifier), -2);  // on the side (2,2)-(12,2)
  QCOMPARE(c.Measurements()[2].data, QStringLiteral("#2@2#7@2#12@2#12@12"));
  const TDocument inserted = Document(c);
  QCOMPARE(c.ValidNodePoint(12, 12, Qt::ControlModifier), -2);
  QCOMPARE(c.Measurements()[2].data, QStringLiteral("#2@2#7@2#12@2"));
  c.ApplyUndo();
  CompareDocuments(Document(c), inserted);
  c.ApplyRedo();
  c.ApplyUndo();
  CompareDocuments(Document(c), inserted);
  QVERIFY(SlotsDistinct(c));

  // The wand's deletion is beyond the one level of undo now.
  QVERIFY(c.SaveMeasurements(true));
  TKvoImage d;
  QVERIFY(d.LoadImage(file));
  CompareDocuments(Document(d), inserted);
  QCOMPARE(d.NMeasurements(), loaded.Masks.size() - 1);
}

void TestIntegration::pastedPictureSavedAsThenSavedAgain() {
  auto owner = std::make_unique<TKvoImage>();
  TKvoImage& c = *owner;
  c.SetPicture(TestPicture());  // pasted: no file name
  c.SetLoaded(true);
  c.SetWandColor(0x0000FF);
  const int gone = c.AddBrush(1, 1);
  c.EditBrush(1, 1, gone, 3, false, false);
  c.DeleteMeasurement(gone);  // no file, so nothing to delete at exit
  QVERIFY(TempFiles.isEmpty());
  const int brush = c.AddBrush(5, 5);
  QCOMPARE(c.Measurements()[brush].x2, 1);
  c.EditBrush(5, 5, brush, 5, false, false);
  Tmeasurement w = Record(mkMagicWand, 10, 6, 0, 0);
  QVERIFY(c.AddWandMeasure(w, false, true));

  // Saving asks for a name first; the picture, its measurements and the
  // brush file land beside each other.
  const QString file = Path(QStringLiteral("pasted.png"));
  FPrompts->FileAnswers = {Path(QStringLiteral("pasted"))};
  QVERIFY(c.SaveMeasurements(true));
  QCOMPARE(FPrompts->FileRequests.size(), std::size_t(1));
  QCOMPARE(c.FileName(), file);
  QVERIFY(QFile::exists(file));
  QVERIFY(QFile::exists(file + ".kmr"));
  QVERIFY(QFile::exists(file + "1.bsel"));
  QVERIFY(!c.MeasurementsNotSaved());

  // Saved again under that name, without a dialog, with the new stroke.
  c.EditBrush(30, 25, brush, 5, false, false);
  QVERIFY(c.MeasurementsNotSaved());
  QVERIFY(c.SaveMeasurements(true));
  QCOMPARE(FPrompts->FileRequests.size(), std::size_t(1));
  const TDocument saved = Document(c);
  QImage onDisk;
  QVERIFY(LoadBrushFile(onDisk, file + "1.bsel"));
  QCOMPARE(onDisk, MaskToArgb(*c.MaskAt(c.Measurements()[brush].y2)));

  // A brush deleted now has a file: kept while the saved list uses it.
  c.DeleteMeasurement(brush);
  QCOMPARE(TempFiles, QStringList{file + "1.bsel"});
  owner.reset();
  QVERIFY(TempFiles.isEmpty());
  TKvoImage d;
  QVERIFY(d.LoadImage(file));
  CompareDocuments(Document(d), saved);
}

void TestIntegration::failedInverseRefillConvertsToAPaintableBrush() {
  // A lone black pixel on white: at tolerance 255 the wand takes everything,
  // at 0 nothing, so the inverse re-fill fails and leaves an empty mask.
  QImage picture = SolidImage(5, 5);
  picture.setPixel(2, 2, 0xFF000000);
  const QString file = Path(QStringLiteral("lone.png"));
  QVERIFY(picture.save(file));
  TKvoImage c;
  QVERIFY(c.LoadImage(file));
  Tmeasurement w = Record(mkMagicWand, 2, 2, 255, 0);
  QVERIFY(c.AddWandMeasure(w, false, true));
  QVERIFY(!c.ChangeWandMeasure(0, true, 0, 0x0000FF));
  QCOMPARE(c.Measurements()[0].measure, 0.0L);

  // Converted, it is a full-size brush that takes every dab.
  c.ConvertWandToBrush(0);
  const Tmeasurement& b = c.Measurements()[0];
  QCOMPARE(b.options, 1);
  QCOMPARE(c.MaskAt(b.y2)->size(), picture.size());
  c.EditBrush(4, 4, 0, 1, false, false);
  c.EditBrush(0, 3, 0, 1, false, false);
  c.MeasureSelection(0);
  QCOMPARE(c.Measurements()[0].measure, 2.0L);
  const TDocument painted = Document(c);
  QVERIFY(c.SaveMeasurements(true));
  TKvoImage d;
  QVERIFY(d.LoadImage(file));
  CompareDocuments(Document(d), painted);
}

void TestIntegration::brushFilesOfTheOldNameSurviveANameChange_data() {
  // How the control leaves photo.png, and whether photo.png's saved
  // measurements still use the deleted brush's file afterwards.
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("stillUsed");
  QTest::newRow("Save Image As another name") << "other.png" << true;
  QTest::newRow("another picture loaded") << "load" << true;
  QTest::newRow("Save Image As the same name") << "photo.png" << false;
}

void TestIntegration::brushFilesOfTheOldNameSurviveANameChange() {
  QFETCH(QString, how);
  QFETCH(bool, stillUsed);
  const QString file = Path(QStringLiteral("photo.png"));
  const TDocument saved = MakeSavedDocument(file);
  QVERIFY(!saved.Text.isEmpty());
  const QString other = Path(QStringLiteral("other.png"));
  QVERIFY(SolidImage(40, 30).save(other));

  TDocument left;
  {
    TKvoImage c;
    QVERIFY(c.LoadImage(file));
    // Painted and deleted but not saved: photo.png.kmr still uses the file.
    c.SetUndo();
    c.EditBrush(30, 5, 10, 3, false, false);
    c.SetUndo();
    c.DeleteMeasurement(12);
    left = Document(c);
    QCOMPARE(TempFiles, QStringList{file + "3.bsel"});
    if (how == QLatin1String("load")) {
      QVERIFY(c.LoadImage(other));
      // The stroke went with the old list: nothing of the new one is unsaved.
      QVERIFY(!c.MeasurementsNotSaved());
    } else {
      FPrompts->FileAnswers = {Path(how)};
      FPrompts->Answers = {mbYes};  // overwrite
      QVERIFY(c.SaveImageAs());
      QCOMPARE(c.FileName(), Path(how));
    }
  }
  DeleteTempFiles();
  QCOMPARE(QFile::exists(file + "3.bsel"), stillUsed);
  TKvoImage c;
  QVERIFY(c.LoadImage(file));
  CompareDocuments(Document(c), stillUsed ? saved : left);
}

void TestIntegration::hostileFileLoadsPaintsAndSaves() {
  const QString file = Path(QStringLiteral("hostile.png"));
  QVERIFY(TestPicture().save(file));
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Brush 1: not a picture. Brush 2: a full-size mask of another size.
  // Brush 3: a huge cropped mask far outside. Brush 4: missing.
  {
    QFile f(file + "1.bsel");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG garbage");
  }
  QImage big = SolidImage(300, 5, qRgba(255, 0, 0, 90));
  QVERIFY(SaveBrushFile(big, file + "2.bsel"));
  QVERIFY(SaveBrushFile(SolidImage(2000, 2000, qRgba(0, 255, 0, 50)), file + "3.bsel"));
  QByteArray kmr("[Main]\nconversion=nan\n");
  const auto section = [&kmr](int i, const QByteArray& body) {
    kmr += "\n[MS" + QByteArray::number(i) + "]\n" + body;
  };
  const QByteArray mn = QByteArray::number(kMin), mx = QByteArray::number(kMax);
  int i = 0;
  section(i++, "kind=1\nx1=" + mn + "\ny1=" + mn + "\nx2=" + mx + "\ny2=" + mx + "\nlinewidth=" + mx + "\n");
  section(i++, "kind=1\nx1=" + mn + "\ny1=0\nx2=" + mx + "\ny2=5\nlinewidth=3\n");
  section(i++, "kind=2\nx1=" + mn + "\ny1=" + mx + "\nx2=0\ny2=0\nx3=" + mx + "\ny3=" + mn + "\n");
  section(i++, "kind=3\noptions=1\ndata=#" + mn + "@" + mn + "#" + mx + "@" + mn + "#" + mx + "@" + mx + "\n");
  section(i++, "kind=3\noptions=1\ndata=#1@\n");
  section(i++, "kind=7\ndata=#99999999999@1#2@2\n");
  section(i++, "kind=7\noptions=1\ndata=#5@5\n");
  section(i++, "kind=6\nx1=" + mn + "\ny1=" + mn + "\nx2=" + mx + "\ny2=" + mx + "\nrotation=1e300\n");
  section(i++, "kind=6\nx1=-2000000000\ny1=-5\nx2=2000000000\ny2=5\nrotation=33\nlinewidth=10000\n");
  section(i++, "kind=6\nx1=-2000000000\ny1=-2000000000\nx2=2000000000\ny2=2000000000\nlinewidth=9999\n");
  section(i++, "kind=6\nx1=3\ny1=3\nx2=3\ny2=3\nrotation=inf\n");
  section(i++, "kind=8\nx1=16\ny1=2\nx2=18\ny2=16\nx3=2\ny3=4\ncenterX=10\ncenterY=10\nradius=inf\nangle=270\n");
  section(i++, "kind=8\nx1=" + mn + "\ny1=0\nx2=0\ny2=" + mx + "\nx3=" + mx + "\ny3=0\ncenterX=0\ncenterY=0\n"
               "radius=2147483647\nangle=-1e308\n");
  section(i++, "kind=8\nx1=1\ny1=1\nx2=2\ny2=2\nx3=3\ny3=3\ncenterX=-2000000000\ncenterY=2000000000\n"
               "radius=1e9\nangle=90\nlinewidth=10000\n");
  section(i++, "kind=10\nx1=" + mx + "\ny1=" + mn + "\nx2=" + mn + "\ncolor=$FFFFFFFFF\n");
  section(i++, "kind=9\nx1=40\ny1=30\nx2=" + mx + "\ny2=7\nlinewidth=" + mn + "\n");
  section(i++, "kind=9\nx1=10\ny1=6\nx2=-5\ny2=0\noptions=1\nlinewidth=9999\n");
  section(i++, "kind=9\nx1=" + mn + "\ny1=" + mx + "\noptions=7\n");
  section(i++, "kind=11\nx1=" + mn + "\ny1=" + mn + "\nx2=1\ny2=3\noptions=1\n");
  section(i++, "kind=11\nx1=5\ny1=5\nx2=2\noptions=1\nlinewidth=-7\n");
  section(i++, "kind=11\nx1=" + mx + "\ny1=" + mx + "\nx2=3\noptions=0\nx3=" + mx + "\ny3=" + mn + "\n");
  section(i++, "kind=11\nx1=1\ny1=1\nx2=4\noptions=1\n");
  section(i++, "kind=11\nx1=1\ny1=1\nx2=" + mn + "\noptions=1\n");
  section(i++, "kind=0\nx1=1\n");
  section(i++, "kind=5\nx1=1\n");
  section(i++, "kind=" + mx + "\nx1=1\n");
  section(i++, "kind=-1\nx1=1\nshow=0\n");
  {
    QFile f(file + ".kmr");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kmr);
  }

  TKvoImage c;
  c.resize(40, 30);
  c.SetShowLabels(true);
  QVERIFY(c.LoadImage(file));
  // Brush 1 is unreadable (told once) and kept empty; brush 4 and the one
  // numbered kMin have no file and are dropped.
  QCOMPARE(FPrompts->Shown.size(), 1);
  QVERIFY(FPrompts->Shown[0].contains(QStringLiteral("hostile.png1.bsel")));
  QCOMPARE(c.NMeasurements(), i - 2);
  QVERIFY(SlotsDistinct(c));

  // Painted at every zoom, with each record selected in turn, and with a
  // figure in progress.
  TMeasurementStatus s;
  s.Drawing = 1;
  s.Tool = mkPolygon;
  s.Data = QStringLiteral("#") + mn + "@0#" + mx + "@" + mx;
  s.P2 = QPoint(kMin, kMax);
  for (int zoom : {1, 100, 1000}) {
    c.SetZoom(zoom);
    for (int sel = -1; sel < c.NMeasurements(); ++sel) {
      c.SetSelection(sel);
      QImage shot;
      c.GetScreen(shot);
      QVERIFY(!shot.isNull());
    }
    c.SaveMStatus(s);
    QImage shot;
    c.GetScreen(shot);
    QVERIFY(!shot.isNull());
    c.SaveMStatus(TMeasurementStatus{});
  }

  // Edited through the public operations, then saved and loaded again.
  for (int k = 0; k < c.NMeasurements(); ++k) {
    c.ExpandBrush(k);
    c.EditBrush(kMax, kMin, k, 860, false, false);
    c.EditBrush(39, 29, k, 860, false, false);
    c.ShrinkBrush(k);
    c.ChangeWandColor(k);
    c.MeasureSelection(k);
    c.Recalculate(k);
    c.SetSelection(k);
    c.ValidNodePoint(kMax, kMin, Qt::NoModifier);
  }
  c.CheckSelMeasurement(kMin, kMax);
  c.CheckSelMeasurement(5, 5);
  QBuffer csv;
  QVERIFY(csv.open(QIODevice::WriteOnly));
  QVERIFY(c.ExportMeasurements(Path(QStringLiteral("out.csv")), false, true, &csv));
  // Brush 1's file could not be read: the save asks before replacing it.
  FPrompts->Answers = {mbYes};
  QVERIFY(c.SaveMeasurements(true));
  QCOMPARE(FPrompts->Shown.size(), 2);
  QVERIFY(FPrompts->Shown[1].contains(QStringLiteral("hostile.png1.bsel")));
  QVERIFY(SlotsDistinct(c));
  const TDocument saved = Document(c);
  TKvoImage d;
  QVERIFY(d.LoadImage(file));
  QCOMPARE(d.NMeasurements(), c.NMeasurements());
  QCOMPARE(Document(d).Text, saved.Text);
}

void TestIntegration::paintsSwallowedWhileSavingAreMadeUp() {
  const QString file = Path(QStringLiteral("photo.png"));
  QVERIFY(!MakeSavedDocument(file).Text.isEmpty());
  TKvoImage c;
  QVERIFY(c.LoadImage(file));
  QSignalSpy painted(&c, &TKvoCustomImage::OnPaint);
  c.show();
  QVERIFY(QTest::qWaitForWindowExposed(&c));
  QTRY_VERIFY(painted.count() > 0);

  // A repaint requested just before the save (a menu closing over the
  // picture) is due while the save runs its events and paints nothing.
  c.update();
  painted.clear();
  QVERIFY(c.SaveMeasurements(true));
  QCOMPARE(painted.count(), 0);
  QTRY_VERIFY(painted.count() > 0);
}

void TestIntegration::documentWindowClosingKeepsBrushFilesInUse() {
  SetProgramArguments({QStringLiteral("kalvoroim"), Path(QStringLiteral("kalvoroim.cfg"))});
  const QString kept = Path(QStringLiteral("kept.png"));
  const QString dropped = Path(QStringLiteral("dropped.png"));
  QVERIFY(!MakeSavedDocument(kept).Text.isEmpty());
  QVERIFY(!MakeSavedDocument(dropped).Text.isEmpty());

  auto* main = new TMainForm();
  int terminations = 0;
  TImageForm::SetTerminateHandler([&terminations] { ++terminations; });
  main->FormShow();
  TImageForm* first = TImageForm::DocumentWindows().constFirst();
  TImageForm* a = first->newImageForm(false, kept);
  TImageForm* b = a->newImageForm(false, dropped);
  QCOMPARE(a->GetImageName(), kept);
  QCOMPARE(b->GetImageName(), dropped);

  // In both a brush goes. The second window is closed and saves its change;
  // then Exit, where the first one's change is not saved and its control
  // goes only with the window at shut-down.
  for (TImageForm* f : {a, b}) {
    f->Image()->SetUndo();
    f->Image()->DeleteMeasurement(11);
  }
  FPrompts->Answers = {mbYes};
  QVERIFY(b->close());
  QCOMPARE(terminations, 0);
  FPrompts->Answers = {mbNo};
  a->ExitApp();
  QCOMPARE(terminations, 1);
  QCOMPARE(FPrompts->Shown, QStringList({"Do you Want to Save the Measurement/s for dropped.png?",
                                         "Do you Want to Save the Measurement/s for kept.png?"}));
  QVERIFY(a->Image());

  // Shut-down: the windows go, then the files on the list.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete main;
  TImageForm::SetTerminateHandler({});
  QVERIFY(TImageForm::DocumentWindows().isEmpty());
  QVERIFY(QFile::exists(kept + "2.bsel"));
  QVERIFY(!QFile::exists(dropped + "2.bsel"));
  QVERIFY(QFile::exists(dropped + "1.bsel"));
  TKvoImage c;
  QVERIFY(c.LoadImage(kept));
  QCOMPARE(c.NMeasurements(), 13);
}

QTEST_MAIN(TestIntegration)
#include "test_integration.moc"
