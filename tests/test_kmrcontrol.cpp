// Loading, saving and closing through the control: the measurements file
// beside its picture, brush files, failures that must change nothing.
#include "brushfile.h"
#include "goldenlist.h"
#include "kmrfile.h"
#include "kvoimage.h"
#include "messager.h"
#include "messages.h"
#include "tempfile.h"
#include "testsupport.h"

#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

// A folder holding photo.png (40 x 30, white).
struct Fixture {
  // Dir is declared before Image, so it is already built when Image's initializer asks it for a
  // path; the folder and photo.png go away when the Fixture is destroyed.
  QTemporaryDir Dir;
  QString Image;
  // The picture is written in the constructor, so every case that makes a Fixture starts from a 40
  // x 30 white picture already on disk.
  Fixture() : Image(Dir.filePath(QStringLiteral("photo.png"))) { SolidImage(40, 30).save(Image); }
  // The measurements file sits beside the picture under the picture's full name plus ".kmr", e.g.
  // photo.png.kmr.
  QString Kmr() const { return Image + QStringLiteral(".kmr"); }
};

// A PNG whose header claims Width x Height pixels of 8-bit RGBA.
QByteArray PngHeaderOnly(quint32 Width, quint32 Height) {
  // Standard bitwise CRC-32 as PNG chunks carry it: start all ones, fold in each byte, shift eight
  // times, invert at the end.
  auto crc = [](const QByteArray& d) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : d) {
      c ^= static_cast<quint8>(ch);
      // 0u - (c & 1u) is all ones when the low bit is 1 and zero otherwise, so the polynomial is
      // XORed in only for odd c, with no branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // Big-endian 4 bytes as PNG wants: v = 0x01020304 gives bytes 01 02 03 04, the shift going 24,
  // 16, 8, 0.
  auto be32 = [](quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    return b;
  };
  // The length field counts only the data, while the CRC covers the type and the data; IEND with
  // empty data gets length 0.
  auto chunk = [&](const char* type, const QByteArray& data) {
    const QByteArray td = QByteArray(type) + data;
    return be32(static_cast<quint32>(data.size())) + td + be32(crc(td));
  };
  // Width and height, then bit depth 8, colour type 6 (RGBA) and zero compression, filter and
  // interlace, as the PNG header layout requires.
  const QByteArray ihdr = be32(Width) + be32(Height) + QByteArray("\x08\x06\x00\x00\x00", 5);
  // No IDAT chunk follows, so a reader sees a valid header but no pixels: 10 x 10 is a truncated
  // file, and 100000 x 100000 claims 10^10 pixels, 40 GB at 4 bytes each.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", {});
}

}  // namespace

// Each private slot is one QtTest case; each _data slot feeds rows to the slot of the same name,
// which runs once per row.
class TestKmrControl : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test function, so each starts with TempFiles empty.
  void init() { TempFiles.clear(); }

  void saveAndLoadThroughControl();
  void notSavedComparesWithDisk();
  void brushFilesSavedWithMeasurements();
  void failedSaveKeepsOldFile_data();
  void failedSaveKeepsOldFile();
  void hostileFilesLoadOrAreRefused();
  void loadImageFailureChangesNothing_data();
  void loadImageFailureChangesNothing();
  void loadImageWithShiftSkipsMeasurements();
  void hundredMegapixelPictureOpens();
  void canClose_data();
  void canClose();
  void canCloseOnPastedImage_data();
  void canCloseOnPastedImage();
  void saveImageAsForcesExtension_data();
  void saveImageAsForcesExtension();
  void saveImageAsAsksAboutFinalName();
};

void TestKmrControl::saveAndLoadThroughControl() {
  Fixture f;
  {
    // The control lives in its own scope so it is destroyed before the file is read back.
    TKvoImage c;
    QVERIFY(c.LoadImage(f.Image));
    QVERIFY(c.Loaded());
    QCOMPARE(c.NMeasurements(), 0);
    // 0.25 is exact in binary, so the double cast compared later still equals 0.25.
    c.SetConversion(0.25L);
    for (const Tmeasurement& m : GoldenList())
      if (m.kind != mkMagicWand) c.AddMeasurement(m);
    // QVERIFY2 prints the control's error text if the save fails.
    QVERIFY2(c.SaveMeasurements(true), qPrintable(c.FileError()));
    QVERIFY(c.FileError().isEmpty());
  }
  std::vector<Tmeasurement> expected = GoldenList();
  // The loop skipped the magic-wand record; dropping the last golden record leaves the six that
  // were saved, which the reload must count.
  expected.pop_back();
  QCOMPARE(ReadAll(f.Kmr()), WriteMeasurementsText(0.25L, expected));

  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QCOMPARE(c.NMeasurements(), 6);
  QCOMPARE(static_cast<double>(c.Conversion()), 0.25);
  QVERIFY(!c.NoPaint());
  Tmeasurement m;
  QVERIFY(c.GetMeasurement(m, 2));
  CompareRecords(m, expected[2]);
  // A list just read from disk counts as saved.
  QVERIFY(!c.MeasurementsNotSaved());
  // Saving again without changes writes the same bytes.
  QVERIFY(c.SaveMeasurements(true));
  QCOMPARE(ReadAll(f.Kmr()), WriteMeasurementsText(0.25L, expected));

  // No file name or no measurements file: nothing read, the list is cleared.
  c.SetFileName(f.Dir.filePath(QStringLiteral("other.png")));
  // other.png has no .kmr beside it, so the call returns false and the list ends empty, without an
  // error text.
  QVERIFY(!c.LoadSaveMeasurements(true, false));
  QCOMPARE(c.NMeasurements(), 0);
  QVERIFY(c.FileError().isEmpty());
}

// "Not saved" is a comparison of the current text with the file, not a flag set by any change.
void TestKmrControl::notSavedComparesWithDisk() {
  Fixture f;
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  // No measurements file: unsaved exactly when there is something to save.
  QVERIFY(!c.MeasurementsNotSaved());
  c.AddMeasurement(GoldenList()[0]);
  QVERIFY(c.MeasurementsNotSaved());

  QVERIFY(c.SaveMeasurements(false));
  QVERIFY(!c.MeasurementsNotSaved());
  Tmeasurement m = GoldenList()[0];
  m.x1 = 11;
  c.SetMeasurement(m, 0);
  QVERIFY(c.MeasurementsNotSaved());
  // Trace: x1 goes 10 to 11 and back to 10, but conversion is now 2 against the saved 1, so it
  // still differs; conversion 1 then matches the disk again.
  c.SetConversion(2);
  m.x1 = 10;
  c.SetMeasurement(m, 0);
  QVERIFY(c.MeasurementsNotSaved());
  c.SetConversion(1);
  QVERIFY(!c.MeasurementsNotSaved());
  // A file that differs only in its line ends is not the saved state.
  QVERIFY(WriteAll(f.Kmr(), ReadAll(f.Kmr()).replace("\n", "\r\n")));
  // Only the line ends differ, so the comparison is of bytes, not of parsed values.
  QVERIFY(c.MeasurementsNotSaved());
}

void TestKmrControl::brushFilesSavedWithMeasurements() {
  Fixture f;
  QImage mask;
  {
    TKvoImage c;
    QVERIFY(c.LoadImage(f.Image));
    c.SetWandColor(0x0000FF);
    c.SetOpacity(200);
    // The returned index is the brush the strokes then paint into.
    const int i = c.AddBrush(10, 10);
    c.EditBrush(10, 10, i, 5, false, false);
    QVERIFY(c.MeasurementsNotSaved());
    // Without the progress window no brush file is written, so the masks
    // still count as unsaved.
    QVERIFY(c.SaveMeasurements(false));
    // A brush's mask goes to its own file, named the picture path plus "1.bsel".
    QVERIFY(!QFileInfo::exists(f.Image + QStringLiteral("1.bsel")));
    QVERIFY(c.MeasurementsNotSaved());
    QVERIFY(c.SaveMeasurements(true));
    QVERIFY(QFileInfo::exists(f.Image + QStringLiteral("1.bsel")));
    QVERIFY(!c.MeasurementsNotSaved());
    // The .kmr record points at the mask by x2 and y2 rather than holding the pixels.
    QVERIFY(ReadAll(f.Kmr()).contains("\nx2=1\ny2=-1\n"));
    // The mask is copied before the next stroke, so the reload is checked against what was saved,
    // not the later stroke.
    mask = *c.MaskAt(c.Measurements()[0].y2);
    // A stroke changes the mask, not the text: still unsaved.
    c.EditBrush(20, 20, i, 3, false, false);
    QVERIFY(c.MeasurementsNotSaved());
  }
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QCOMPARE(c.NMeasurements(), 1);
  const QImage* back = c.MaskAt(c.Measurements()[0].y2);
  QVERIFY(back);
  QCOMPARE(back->size(), mask.size());
  // Masks are compared by size and selected-pixel count, not pixel by pixel.
  QCOMPARE(CountSelected(*back), CountSelected(mask));
}

void TestKmrControl::failedSaveKeepsOldFile_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("read-only folder") << "folder";
  QTest::newRow("write fails midway") << "file size limit";
  QTest::newRow("brush file fails") << "brush";
}

void TestKmrControl::failedSaveKeepsOldFile() {
  QFETCH(QString, how);
  Fixture f;
  const QByteArray old = "[Main]\nconversion=3\n";
  QVERIFY(WriteAll(f.Kmr(), old));
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  // Fifty records cycling through the first six golden ones make the text long enough to cross the
  // 1000-byte limit below.
  for (int i = 0; i < 50; ++i) c.AddMeasurement(GoldenList()[static_cast<std::size_t>(i % 6)]);

  bool ok = true;
  if (how == QLatin1String("folder")) {
    // Root ignores folder permissions, so this row could not fail the save.
    if (::geteuid() == 0) QSKIP("folder permissions don't bind root; the other rows fail the save");
    // Read and search but no write: no new file can be created in the folder.
    QFile::setPermissions(f.Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    ok = c.SaveMeasurements(true);
    // Write is given back so QTemporaryDir can delete the folder afterwards.
    QFile::setPermissions(f.Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  } else if (how == QLatin1String("file size limit")) {
    // Any write past 1000 bytes fails (EFBIG) after the file was created.
    FileSizeLimit limit(1000);
    // No brushes here, so the progress window is not needed for the text to be written.
    ok = c.SaveMeasurements(false);
  } else {
    // The brush file's name is taken by a folder, so it can't be written.
    Tmeasurement brush = Rec(mkBrush, 0x0000FF, 128);
    brush.x2 = 1;
    // Same x2 and y2 as a saved brush record, so the save tries to write photo.png1.bsel.
    brush.y2 = -1;
    c.AddMeasurement(brush);
    QVERIFY(QDir(f.Dir.path()).mkdir(QStringLiteral("photo.png1.bsel")));
    // The inner folder makes photo.png1.bsel non-empty, so a plain rmdir can't clear the name.
    QVERIFY(QDir(f.Dir.path()).mkdir(QStringLiteral("photo.png1.bsel/x")));
    ok = c.SaveMeasurements(true);
  }
  QVERIFY(!ok);
  QVERIFY(!c.FileError().isEmpty());
  QCOMPARE(ReadAll(f.Kmr()), old);
  // QDir::Files lists no folders, so this proves no temporary or partial file was left beside the
  // old one.
  QCOMPARE(QDir(f.Dir.path()).entryList(QDir::Files), QStringList({"photo.png", "photo.png.kmr"}));
  // The failed save leaves the list counted as unsaved.
  QVERIFY(c.MeasurementsNotSaved());
  QVERIFY(!c.NoPaint());
}

void TestKmrControl::hostileFilesLoadOrAreRefused() {
  Fixture f;
  // Seeds far outside the picture, absurd sizes, broken vertex text, an
  // infinite radius, a brush without its file.
  const QByteArray hostile =
      "[Main]\nconversion=inf\n"
      "[MS0]\nkind=9\nx1=-2147483648\ny1=2147483647\nx2=300\nx3=99999\ny3=-5\nlinewidth=-7\noptions=1\n"
      "[MS1]\nkind=9\nx1=100000\ny1=5\nx2=10\noptions=0\n"
      "[MS2]\nkind=3\ndata=#1@\noptions=1\n"
      "[MS3]\nkind=8\nradius=inf\nangle=nan\ncenterX=2147483647\n"
      "[MS4]\nkind=11\nx2=5\nx3=-100\ny3=-100\noptions=0\n"
      "[MS5]\nkind=7\ndata=#a@b#1\nlinewidth=2147483647\n"
      "[MS6]\nkind=10\nx2=-2147483648\n"
      "[MS7]\nkind=6\nx1=-2147483648\ny1=-2147483648\nx2=2147483647\ny2=2147483647\n";
  QVERIFY(WriteAll(f.Kmr(), hostile));
  {
    TKvoImage c;
    // A size is set so GetScreen and grab below really paint the hostile records.
    c.resize(40, 30);
    QVERIFY(c.LoadImage(f.Image));
    QVERIFY(c.Loaded());
    // conversion=inf is not kept; the default 1 stays.
    QCOMPARE(static_cast<double>(c.Conversion()), 1.0);
    QVERIFY(c.NMeasurements() >= 6);  // the brush without its file may go
    QImage screen(40, 30, QImage::Format_ARGB32);
    c.GetScreen(screen);
    c.grab();
  }
  // Too large to be a measurements file: refused with a reason; the picture is in.
  QFile big(f.Kmr());
  QVERIFY(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // One byte over the limit; resize fills the file with zero bytes.
  QVERIFY(big.resize(kMaxMeasurementsFileSize + 1));
  big.close();
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QVERIFY(c.Loaded());
  QCOMPARE(c.NMeasurements(), 0);
  // The error names the refused file.
  QVERIFY(c.FileError().contains(QStringLiteral("photo.png.kmr")));
}

void TestKmrControl::loadImageFailureChangesNothing_data() {
  QTest::addColumn<QByteArray>("content");  // empty: no such file
  // No file is written for this row.
  QTest::newRow("missing") << QByteArray();
  QTest::newRow("not a picture") << QByteArray("hello, this is text");
  QTest::newRow("truncated png") << PngHeaderOnly(10, 10);
  QTest::newRow("decompression bomb") << PngHeaderOnly(100000, 100000);
}

void TestKmrControl::loadImageFailureChangesNothing() {
  QFETCH(QByteArray, content);
  Fixture f;
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  c.AddMeasurement(GoldenList()[0]);
  const QString bad = f.Dir.filePath(QStringLiteral("bad.png"));
  if (!content.isEmpty()) {
    QVERIFY(WriteAll(bad, content));
    // A .kmr beside the bad picture whose conversion 5 would show if it were wrongly read.
    QVERIFY(WriteAll(bad + QStringLiteral(".kmr"), "[Main]\nconversion=5\n"));
  }
  QVERIFY(!c.LoadImage(bad));
  QVERIFY(c.FileError().contains(QStringLiteral("bad.png")));
  // A failed load keeps the old file name, picture, list and conversion.
  QCOMPARE(c.FileName(), f.Image);
  QCOMPARE(c.Picture().size(), QSize(40, 30));
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(static_cast<double>(c.Conversion()), 1.0);

  // A control that never loaded anything stays empty after a failed load.
  TKvoImage fresh;
  QVERIFY(!fresh.LoadImage(bad));
  QVERIFY(!fresh.Loaded());
  QVERIFY(fresh.FileName().isEmpty());
  QVERIFY(!fresh.HasGraphic());
}

void TestKmrControl::loadImageWithShiftSkipsMeasurements() {
  Fixture f;
  QVERIFY(WriteAll(f.Kmr(), "[Main]\nconversion=2\n\n[MS0]\nkind=1\n"));
  {
    // Shift is held while in scope; loading with it skips the measurements file.
    HeldKeys shift(Qt::ShiftModifier);
    TKvoImage c;
    QVERIFY(c.LoadImage(f.Image));
    QVERIFY(c.Loaded());
    QCOMPARE(c.NMeasurements(), 0);
    QCOMPARE(static_cast<double>(c.Conversion()), 1.0);

    // A list kept across a new picture (Shift held) can't undo into the old one.
    Tmeasurement m;
    m.kind = mkLine;
    // SetUndo before the change gives Undo something to go back to.
    c.SetUndo();
    c.AddMeasurement(m);
    QVERIFY(c.CanUndo());
    // Same picture, Shift still held: the list of one is kept, but undo and redo are cleared.
    QVERIFY(c.LoadImage(f.Image));
    QCOMPARE(c.NMeasurements(), 1);
    QVERIFY(!c.CanUndo());
    QVERIFY(!c.CanRedo());
  }
  // Shift released: the file is read, one record and conversion 2, so the kept list was never
  // written over it.
  TKvoImage c;
  QVERIFY(c.LoadImage(f.Image));
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(static_cast<double>(c.Conversion()), 2.0);
}

void TestKmrControl::hundredMegapixelPictureOpens() {
  // 10,000 x 10,000 in colour decodes to 400 MB, above Qt's default limit.
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("big.jpg"));
  {
    // 10^8 pixels at 4 bytes each is 400,000,000 bytes once decoded.
    QImage big(10000, 10000, QImage::Format_RGB32);
    big.fill(0xFF336699);
    // JPEG quality 50 keeps the file on disk small though the decoded size stays 400 MB.
    QVERIFY(big.save(name, "JPEG", 50));
  }
  TKvoImage c;
  QVERIFY2(c.LoadImage(name), qPrintable(c.FileError()));
  QCOMPARE(c.Picture().size(), QSize(10000, 10000));
  // The control holds ARGB32 even though JPEG stores no alpha.
  QCOMPARE(c.Picture().format(), QImage::Format_ARGB32);
}

void TestKmrControl::canClose_data() {
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<bool>("changed");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("result");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("savedAfter");
  // A never-loaded control closes without asking, even with a measurement added.
  QTest::newRow("never loaded") << false << true << int(mbCancel) << true << false << false;
  QTest::newRow("saved") << true << false << int(mbCancel) << true << false << true;
  QTest::newRow("changed, cancel") << true << true << int(mbCancel) << false << true << false;
  QTest::newRow("changed, no") << true << true << int(mbNo) << true << true << false;
  QTest::newRow("changed, yes") << true << true << int(mbYes) << true << true << true;
}

void TestKmrControl::canClose() {
  QFETCH(bool, loaded);
  QFETCH(bool, changed);
  QFETCH(int, answer);
  QFETCH(bool, result);
  QFETCH(bool, asked);
  QFETCH(bool, savedAfter);
  Fixture f;
  TKvoImage c;
  if (loaded) {
    QVERIFY(c.LoadImage(f.Image));
    c.AddMeasurement(GoldenList()[0]);
    // Saving first gives a baseline on disk, so "changed" is the only difference.
    QVERIFY(c.SaveMeasurements(true));
  }
  if (changed) c.AddMeasurement(GoldenList()[1]);
  ScriptedPrompts prompts;
  // The one scripted answer is given to the first question shown.
  prompts.Answers = {answer};
  prompts.Install();
  QCOMPARE(c.CanClose(QStringLiteral("photo.png")), result);
  QCOMPARE(prompts.Shown.size(), asked ? 1 : 0);
  if (asked) QCOMPARE(prompts.Shown[0], QStringLiteral("Do you Want to Save the Measurement/s for photo.png?"));
  // Only a loaded control has a file to compare with.
  if (loaded) QCOMPARE(!c.MeasurementsNotSaved(), savedAfter);
}

void TestKmrControl::canCloseOnPastedImage_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("saveAs");  // name given in Save As; empty: cancelled
  QTest::addColumn<bool>("blockFile");  // the chosen name can't be written
  QTest::addColumn<bool>("result");
  QTest::newRow("cancel") << int(mbCancel) << QString() << false << false;
  QTest::newRow("no") << int(mbNo) << QString() << false << true;
  QTest::newRow("yes, save as cancelled") << int(mbYes) << QString() << false << false;
  QTest::newRow("yes, saved") << int(mbYes) << "pasted.png" << false << true;
  QTest::newRow("yes, save fails") << int(mbYes) << "pasted.png" << true << false;
}

void TestKmrControl::canCloseOnPastedImage() {
  QFETCH(int, answer);
  QFETCH(QString, saveAs);
  QFETCH(bool, blockFile);
  QFETCH(bool, result);
  QTemporaryDir dir;
  TKvoImage c;
  // A picture with no file name, as after a paste, so Yes leads to Save As.
  c.SetPicture(SolidImage(8, 6, 0xFF00FF00));
  c.SetLoaded(true);
  ScriptedPrompts prompts;
  // Answers after the first are ready for any later prompts.
  prompts.Answers = {answer, mbYes, mbOK};
  if (!saveAs.isEmpty()) prompts.FileAnswers << dir.filePath(saveAs);
  // A folder with a child takes the chosen name, so the picture can't be written there.
  if (blockFile) QVERIFY(QDir(dir.path()).mkpath(saveAs + QStringLiteral("/x")));
  prompts.Install();
  QCOMPARE(c.CanClose(QStringLiteral("untitled")), result);
  // value(0) gives an empty string when nothing was shown, so the check fails instead of crashing.
  QCOMPARE(prompts.Shown.value(0), QStringLiteral("Do you Want to Save untitled?"));
  if (answer == mbYes && !saveAs.isEmpty()) {
    if (blockFile) {
      QVERIFY(c.FileName().isEmpty());
      QVERIFY(prompts.Shown.last().contains(saveAs));  // the failure was reported
    } else {
      QCOMPARE(c.FileName(), dir.filePath(saveAs));
      QCOMPARE(QImage(c.FileName()).size(), QSize(8, 6));
      // The measurements file is written beside the new picture, with only the conversion.
      QCOMPARE(ReadAll(c.FileName() + QStringLiteral(".kmr")), QByteArray("[Main]\nconversion=1\n"));
    }
  }
}

void TestKmrControl::saveImageAsForcesExtension_data() {
  QTest::addColumn<QString>("current");  // the control's file name
  QTest::addColumn<int>("initialFilter");
  QTest::addColumn<QString>("chosen");
  // The filter is a 1-based index into the dialog's filter list.
  QTest::addColumn<int>("filter");  // 1 PNG, 2 BMP, 3 JPEG
  QTest::addColumn<QString>("final");
  QTest::addColumn<QByteArray>("format");
  QTest::newRow("jpe stays") << "photo.png" << 1 << "scan.jpe" << 3 << "scan.jpe" << QByteArray("jpeg");
  QTest::newRow("png to jpg") << "photo.jpeg" << 3 << "scan.png" << 3 << "scan.jpg" << QByteArray("jpeg");
  QTest::newRow("none to png") << "photo.bmp" << 2 << "scan" << 1 << "scan.png" << QByteArray("png");
  QTest::newRow("upper bmp stays") << "photo.tif" << 1 << "scan.BMP" << 2 << "scan.BMP" << QByteArray("bmp");
  // "pe" is not one of the JPEG extensions, so it is replaced, not kept.
  QTest::newRow("pe is no jpeg") << "photo.pe" << 1 << "scan.pe" << 3 << "scan.jpg" << QByteArray("jpeg");
  // The dot in the folder name is not an extension, so .bmp is appended.
  QTest::newRow("dot in folder") << "photo.JPG" << 3 << "a.b/scan" << 2 << "a.b/scan.bmp" << QByteArray("bmp");
}

void TestKmrControl::saveImageAsForcesExtension() {
  QFETCH(QString, current);
  QFETCH(int, initialFilter);
  QFETCH(QString, chosen);
  QFETCH(int, filter);
  QFETCH(QString, final);
  QFETCH(QByteArray, format);
  QTemporaryDir dir;
  // The a.b folder is needed only by the last row.
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a.b")));
  TKvoImage c;
  c.SetPicture(SolidImage(8, 6, 0xFF336699));
  c.SetLoaded(true);
  c.SetFileName(dir.filePath(current));
  QStringList added;
  // The hook records each name the control reports as saved, so the test can check it was told
  // once with the final name.
  TKvoCustomImage::SetFileSavedAsHook([&](const QString& n) { added << n; });
  std::vector<TFileDialogRequest> requests;
  QStringList filters;
  SetPromptHandler({[](const TMessageRequest&) { return int(mbCancel); },
                    [&](TFileDialogRequest& r) {
                      requests.push_back(r);
                      filters = r.Filter.split(QStringLiteral(";;"));
                      // The handler plays the user: it picks the row's filter and returns the
                      // chosen name.
                      r.SelectedFilter = filters.value(filter - 1);
                      return dir.filePath(chosen);
                    },
                    {}});
  const bool ok = c.SaveImageAs();
  // Both hooks are reset before any check, since a failing QVERIFY returns at once and would leave
  // them set for later tests.
  SetPromptHandler({});
  TKvoCustomImage::SetFileSavedAsHook({});
  QVERIFY2(ok, qPrintable(c.FileError()));
  QCOMPARE(filters, QStringList({"Portable Network Graphic (*.png)", "Bitmaps (*.bmp)",
                                 "JPEG Image (*.jpeg *.jpg *.jpe)"}));
  QCOMPARE(requests.size(), 1u);
  QCOMPARE(requests[0].Title, QStringLiteral("Save Image As"));
  // The dialog opens on the filter matching the current extension: .png, .tif and .pe start on
  // PNG, .bmp on BMP, .jpeg and .JPG on JPEG.
  QCOMPARE(requests[0].SelectedFilter, filters.value(initialFilter - 1));
  QCOMPARE(c.FileName(), dir.filePath(final));
  QCOMPARE(added, QStringList{dir.filePath(final)});
  QImageReader reader(c.FileName());
  // The format is read from the bytes, so a wrong extension can't hide the wrong encoder.
  reader.setDecideFormatFromContent(true);
  QCOMPARE(reader.format(), format);
  QVERIFY(QFileInfo::exists(c.FileName() + QStringLiteral(".kmr")));
}

void TestKmrControl::saveImageAsAsksAboutFinalName() {
  QTemporaryDir dir;
  const QString existing = dir.filePath(QStringLiteral("scan.png"));
  QVERIFY(WriteAll(existing, "keep me"));
  TKvoImage c;
  c.SetPicture(SolidImage(8, 6));
  c.SetLoaded(true);
  c.AddMeasurement(GoldenList()[0]);
  ScriptedPrompts prompts;
  // Cancel answers the first overwrite question, Yes the second.
  prompts.Answers = {mbCancel, mbYes};
  prompts.FileAnswers << dir.filePath(QStringLiteral("scan")) << dir.filePath(QStringLiteral("scan"));
  prompts.Install();
  // "scan" becomes scan.png, which exists: asked, and Cancel changes nothing.
  QVERIFY(!c.SaveImageAs());
  QVERIFY(c.FileError().isEmpty());
  QCOMPARE(prompts.FileRequests.at(0).Title, QStringLiteral("Save Image and Measurements As"));
  // The dialog does not ask, since the typed name "scan" is not the name written; the control asks
  // once the extension is added.
  QVERIFY(!prompts.FileRequests.at(0).ConfirmOverwrite);
  QCOMPARE(prompts.Shown, QStringList{QStringLiteral("Do you want to overwrite scan.png?")});
  QCOMPARE(ReadAll(existing), QByteArray("keep me"));
  // After Cancel the control still has no file name.
  QVERIFY(c.FileName().isEmpty());
  // Yes overwrites.
  QVERIFY(c.SaveImageAs());
  QCOMPARE(c.FileName(), existing);
  QCOMPARE(QImage(existing).size(), QSize(8, 6));
  // The measurements are written with the picture.
  QVERIFY(!c.MeasurementsNotSaved());
}
// Builds main, which creates an application object and runs every slot of TestKmrControl.
QTEST_MAIN(TestKmrControl)
#include "test_kmrcontrol.moc"
