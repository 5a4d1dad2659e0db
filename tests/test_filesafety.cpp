// Files that are not what they should be: not regular files, damaged or cut
// short, carrying text the encoder refuses, or failing half-way through a
// save.
#include "brushfile.h"
#include "kvoimage.h"
#include "messages.h"
#include "picturecheck.h"
#include "prompts.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

QByteArray Encode(const QImage& Image, const char* Format, bool Progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter w(&buffer, Format);
  w.setProgressiveScanWrite(Progressive);
  w.write(Image);
  return bytes;
}

QByteArray BigEndian32(quint32 V) {
  QByteArray b(4, 0);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((V >> (24 - 8 * i)) & 0xFF);
  return b;
}

QByteArray PngChunk(const QByteArray& Type, const QByteArray& Data, quint32 Length) {
  const QByteArray td = Type + Data;
  quint32 c = 0xFFFFFFFFu;
  for (const char ch : td) {
    c ^= static_cast<quint8>(ch);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return BigEndian32(Length) + td + BigEndian32(c ^ 0xFFFFFFFFu);
}

// The PNG of Image with text chunks inserted after its header; a chunk may
// claim a length of its own.
QByteArray PngWithChunks(const QImage& Image, const QList<QByteArray>& Chunks) {
  QByteArray png = Encode(Image, "PNG");
  png.insert(33, Chunks.join());
  return png;
}
QByteArray TextChunk(const QByteArray& Key, const QByteArray& Value) {
  const QByteArray data = Key + '\0' + Value;
  return PngChunk("tEXt", data, static_cast<quint32>(data.size()));
}

// A picture with detail in every part, so that a cut JPEG loses some.
QImage Pattern(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x ^ y) % 256));
  return img;
}

// A folder with photo.png (40 x 30, white).
struct Fixture {
  QTemporaryDir Dir;
  QString Image;
  Fixture() : Image(Dir.filePath(QStringLiteral("photo.png"))) { SolidImage(40, 30).save(Image); }
  QString Kmr() const { return Image + QStringLiteral(".kmr"); }
  QStringList Files() const { return Entries(Dir.path()); }
};

}  // namespace

class TestFileSafety : public QObject {
  Q_OBJECT
 private slots:
  void init() { TempFiles.clear(); }
  void nonRegularFilesAreNotRead_data();
  void nonRegularFilesAreNotRead();
  void failedSaveKeepsEveryOldFile_data();
  void failedSaveKeepsEveryOldFile();
  void textTheEncoderRefusesIsDropped();
  void incompleteJpegWarns_data();
  void incompleteJpegWarns();
  void jpegCompleteness_data();
  void jpegCompleteness();
  void pngChunksMustFit_data();
  void pngChunksMustFit();
  void pictureRegressions_data();
  void pictureRegressions();
};

void TestFileSafety::nonRegularFilesAreNotRead_data() {
  QTest::addColumn<QString>("file");  // measurements or brush
  QTest::addColumn<QString>("kind");
  // A FIFO used to hang the load for ever; a link to /dev/zero read zeros
  // until memory ran out.
  QTest::newRow("measurements file is a fifo") << "measurements" << "fifo";
  QTest::newRow("measurements file links to /dev/zero") << "measurements" << "zero";
  QTest::newRow("brush file is a fifo") << "brush" << "fifo";
  QTest::newRow("brush file links to /dev/zero") << "brush" << "zero";
}

void TestFileSafety::nonRegularFilesAreNotRead() {
  QFETCH(QString, file);
  QFETCH(QString, kind);
  Fixture f;
  const bool brush = file == QLatin1String("brush");
  const QString name = brush ? f.Image + QStringLiteral("1.bsel") : f.Kmr();
  if (brush) QVERIFY(WriteAll(f.Kmr(), "[Main]\nconversion=2\n\n[MS0]\nkind=11\nx2=1\noptions=1\n"));
  if (kind == QLatin1String("fifo"))
    QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
  else
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));

  ScriptedPrompts prompts;
  prompts.Install();
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QVERIFY(c.Loaded());
  if (brush) {
    // The record stays, with an empty mask, and the user is told once.
    QCOMPARE(static_cast<double>(c.Conversion()), 2.0);
    QCOMPARE(c.NMeasurements(), 1);
    QCOMPARE(prompts.Shown.size(), 1);
    QVERIFY(prompts.Shown[0].contains(QStringLiteral("photo.png1.bsel")));
    QVERIFY(c.FileError().isEmpty());
  } else {
    QCOMPARE(c.NMeasurements(), 0);
    QVERIFY(c.FileError().contains(QStringLiteral("photo.png.kmr")));
    QVERIFY(c.FileError().contains(QStringLiteral("not a regular file")));
    QVERIFY(c.MeasurementsNotSaved());
  }
  // Saving does not replace it either: the save fails with a reason.
  c.AddMeasurement(Tmeasurement{});
  QVERIFY(!c.SaveMeasurements(true));
  QVERIFY(!c.FileError().isEmpty());
  QVERIFY(QFileInfo(name).isSymLink() || !QFileInfo(name).isFile());
}

void TestFileSafety::failedSaveKeepsEveryOldFile_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("second brush file can't be written") << "brush";
  QTest::newRow("measurements file fails after the brush files") << "file size limit";
}

void TestFileSafety::failedSaveKeepsEveryOldFile() {
  QFETCH(QString, how);
  Fixture f;
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  c.SetWandColor(0x0000FF);
  c.SetOpacity(200);
  for (int b = 0; b < 2; ++b) {
    const int i = c.AddBrush(10, 10);
    c.EditBrush(10 + b * 10, 10, i, 5, false, false);
  }
  QVERIFY(c.SaveMeasurements(true));
  const QString brush1 = f.Image + QStringLiteral("1.bsel"), brush2 = f.Image + QStringLiteral("2.bsel");
  const QByteArray oldKmr = ReadAll(f.Kmr()), oldBrush1 = ReadAll(brush1);
  QVERIFY(!oldBrush1.isEmpty());

  // Both masks change and the list grows well past the brush files' size.
  c.EditBrush(30, 20, 0, 7, false, false);
  c.EditBrush(5, 25, 1, 7, false, false);
  Tmeasurement line;
  line.kind = mkLine;
  line.x2 = 100;
  line.measure = 100;
  for (int i = 0; i < 60; ++i) c.AddMeasurement(line);

  bool ok = true;
  if (how == QLatin1String("brush")) {
    QVERIFY(QFile::remove(brush2));
    QVERIFY(QDir(f.Dir.path()).mkpath(QStringLiteral("photo.png2.bsel/x")));
    ok = c.SaveMeasurements(true);
  } else {
    FileSizeLimit limit(4000);
    ok = c.SaveMeasurements(true);
  }
  QVERIFY(!ok);
  QVERIFY(!c.FileError().isEmpty());
  // The first brush file was written in full, yet nothing was replaced.
  QCOMPARE(ReadAll(brush1), oldBrush1);
  QCOMPARE(ReadAll(f.Kmr()), oldKmr);
  QStringList expected{"photo.png", "photo.png.kmr", "photo.png1.bsel", "photo.png2.bsel"};
  QCOMPARE(f.Files(), expected);  // no staged file left behind
  QVERIFY(c.MeasurementsNotSaved());
}

void TestFileSafety::textTheEncoderRefusesIsDropped() {
  // A text key without a printable character reads in fine but makes the PNG
  // encoder refuse the whole picture.
  Fixture f;
  QImage source(8, 6, QImage::Format_ARGB32);
  source.fill(0xFF336699);
  QVERIFY(WriteAll(f.Image, PngWithChunks(source, {TextChunk("\x01", "bad"), TextChunk("Title", "kept")})));
  QVERIFY(WriteAll(f.Image + QStringLiteral("1.bsel"),
                     PngWithChunks(SolidImage(8, 6, 0x80FF0000), {TextChunk(" ", "bad"), TextChunk("Title", "mask")})));
  QVERIFY(WriteAll(f.Kmr(), "[Main]\nconversion=1\n\n[MS0]\nkind=11\nx2=1\noptions=1\n"));

  QStringList shown, answers;
  SetPromptHandler({[&](const TMessageRequest& r) {
                      shown << r.Text;
                      return int(mbOK);
                    },
                    [&](TFileDialogRequest& r) {
                      const QString chosen = answers.takeFirst();
                      const QStringList filters = r.Filter.split(QStringLiteral(";;"));
                      r.SelectedFilter = filters.value(chosen.endsWith(QLatin1String(".jpg")) ? 2 : 0);
                      return chosen;
                    }, {}});
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QCOMPARE(c.NMeasurements(), 1);
  QVERIFY(shown.isEmpty());
  QVERIFY(c.Picture().textKeys().contains(QStringLiteral("\x01")));
  // The brush file is saved again, without any text.
  QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
  QImageReader brush(f.Image + QStringLiteral("1.bsel"));
  QVERIFY(brush.textKeys().isEmpty());
  QCOMPARE(brush.read().size(), QSize(8, 6));

  // Save As keeps the text the encoder accepts, in PNG and JPEG alike.
  for (const QString& target : {QStringLiteral("copy.png"), QStringLiteral("copy.jpg")}) {
    answers << f.Dir.filePath(target);
    QVERIFY2(c.SaveImageAs(), qPrintable(c.FileError()));
    QCOMPARE(c.FileName(), f.Dir.filePath(target));
    QImageReader saved(c.FileName());
    const QImage back = saved.read();
    QCOMPARE(back.size(), QSize(8, 6));
    if (target.endsWith(QLatin1String(".png"))) {
      QCOMPARE(back.textKeys(), QStringList{QStringLiteral("Title")});
      QCOMPARE(back.text(QStringLiteral("Title")), QStringLiteral("kept"));
    }
    QVERIFY(QFileInfo::exists(c.FileName() + QStringLiteral("1.bsel")));
  }
  SetPromptHandler({});
}

void TestFileSafety::incompleteJpegWarns_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("warned");
  const QByteArray whole = Encode(Pattern(320, 240), "JPEG");
  const QByteArray progressive = Encode(Pattern(320, 240), "JPEG", true);
  QTest::newRow("complete") << whole << false;
  QTest::newRow("cut in the middle") << whole.left(whole.size() / 2) << true;
  QTest::newRow("end marker missing") << whole.chopped(2) << true;
  QTest::newRow("bytes after the end") << whole + QByteArray(100, '\x55') << false;
  QTest::newRow("progressive, complete") << progressive << false;
  QTest::newRow("progressive, cut") << progressive.left(progressive.size() * 3 / 4) << true;
}

void TestFileSafety::incompleteJpegWarns() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, warned);
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("scan.jpg"));
  QVERIFY(WriteAll(name, bytes));
  QVERIFY(WriteAll(name + QStringLiteral(".kmr"), "[Main]\nconversion=2\n\n[MS0]\nkind=10\n"));
  TKvoImage c;
  QVERIFY(c.LoadImage(name));
  // Opened all the same, measurements included, and the user is told.
  QCOMPARE(c.Picture().size(), QSize(320, 240));
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(c.FileError(), warned ? FormatMsg(R_IMAGEINCOMPLETE, QStringLiteral("scan.jpg")) : QString());

  // With a measurements file that can't be read too, both are said.
  if (!warned) return;
  QFile::remove(name + QStringLiteral(".kmr"));
  QCOMPARE(::mkfifo(QFile::encodeName(name + QStringLiteral(".kmr")).constData(), 0600), 0);
  QVERIFY(c.LoadImage(name));
  QVERIFY(c.FileError().startsWith(FormatMsg(R_IMAGEINCOMPLETE, QStringLiteral("scan.jpg"))));
  QVERIFY(c.FileError().contains(QStringLiteral("scan.jpg.kmr")));
}

void TestFileSafety::jpegCompleteness_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("complete");
  const QByteArray thumbnail = Encode(Pattern(8, 8), "JPEG");
  const QByteArray main = Encode(Pattern(32, 32), "JPEG");
  // An APP1 segment holding a whole small JPEG (an Exif thumbnail) before the
  // main picture: its end marker is not the picture's.
  const QByteArray app1 = QByteArray("\xFF\xE1", 2) +
                          QByteArray(1, static_cast<char>((thumbnail.size() + 2) >> 8)) +
                          QByteArray(1, static_cast<char>((thumbnail.size() + 2) & 0xFF)) + thumbnail;
  const QByteArray withThumbnail = main.left(2) + app1 + main.mid(2);
  QTest::newRow("with thumbnail") << withThumbnail << true;
  QTest::newRow("with thumbnail, main cut") << withThumbnail.chopped(40) << false;
  QTest::newRow("cut in the headers") << main.left(20) << false;
  QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2) << false;
  QTest::newRow("not a jpeg") << QByteArray("GIF89a") << true;
  QTest::newRow("empty") << QByteArray() << true;
}

void TestFileSafety::jpegCompleteness() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, complete);
  QCOMPARE(JpegDataIsComplete(bytes), complete);
}

void TestFileSafety::pngChunksMustFit_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("fit");
  const QImage img = SolidImage(3, 2);
  QTest::newRow("plain") << Encode(img, "PNG") << true;
  QTest::newRow("with text") << PngWithChunks(img, {TextChunk("Title", "x")}) << true;
  // A few hundred bytes that used to cost seconds and over a gigabyte.
  QTest::newRow("text claims 1.2 GB") << PngWithChunks(img, {PngChunk("tEXt", "k\0v", 0x48000007u)}) << false;
  QTest::newRow("length past 2^31") << PngWithChunks(img, {PngChunk("tEXt", "k\0v", 0x80000003u)}) << false;
  QTest::newRow("cut at a chunk boundary") << Encode(img, "PNG").chopped(12) << true;
  QTest::newRow("not a png") << QByteArray("BM....") << true;
}

void TestFileSafety::pngChunksMustFit() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, fit);
  QCOMPARE(PngChunksFit(bytes), fit);
  // As a brush file a damaged one is unreadable; as a picture it is refused.
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("photo.png"));
  QVERIFY(WriteAll(name, bytes));
  if (fit) return;
  QImage mask;
  QVERIFY(!LoadBrushFile(mask, name));
  TKvoImage c;
  QVERIFY(!c.LoadImage(name));
  QVERIFY(c.FileError().contains(QStringLiteral("damaged")));
  QVERIFY(!c.Loaded());
}

void TestFileSafety::pictureRegressions_data() {
  // Pictures that once went wrong, by what must happen now: "incomplete-"
  // opens with the warning, "damaged-" is refused, "savable-" opens and is
  // saved again under another name.
  QTest::addColumn<QString>("file");
  const QDir dir(QStringLiteral(KVO_TEST_DATA_DIR "/regressions/pictures"));
  for (const QString& f : dir.entryList(QDir::Files, QDir::Name)) QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestFileSafety::pictureRegressions() {
  QFETCH(QString, file);
  const QString name = QFileInfo(file).fileName();
  QTemporaryDir dir;
  const QString copy = dir.filePath(name);
  QVERIFY(QFile::copy(file, copy));
  QStringList answers{dir.filePath(QStringLiteral("again.png"))};
  SetPromptHandler({[](const TMessageRequest&) { return int(mbOK); },
                    [&answers](TFileDialogRequest&) { return answers.isEmpty() ? QString() : answers.takeFirst(); }, {}});
  TKvoImage c;
  const bool loaded = c.LoadImage(copy);
  bool saved = false;
  const QString loadError = c.FileError();
  if (loaded && name.startsWith(QLatin1String("savable-"))) saved = c.SaveImageAs();
  SetPromptHandler({});
  if (name.startsWith(QLatin1String("incomplete-"))) {
    QVERIFY(loaded);
    QCOMPARE(loadError, FormatMsg(R_IMAGEINCOMPLETE, name));
  } else if (name.startsWith(QLatin1String("damaged-"))) {
    QVERIFY(!loaded);
    QVERIFY(loadError.contains(QStringLiteral("damaged")));
  } else {
    QVERIFY(name.startsWith(QLatin1String("savable-")));
    QVERIFY2(loaded, qPrintable(loadError));
    QVERIFY2(saved, qPrintable(c.FileError()));
    QCOMPARE(QImage(dir.filePath(QStringLiteral("again.png"))).size(), c.Picture().size());
  }
}

QTEST_MAIN(TestFileSafety)
#include "test_filesafety.moc"
