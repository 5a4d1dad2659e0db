// View > Image Information: the lines about the picture, its measurements
// file and its brush files, and the window that shows them.
#include "documentwindow.h"
#include "info.h"
#include "messages.h"

#include <QDir>
#include <QPlainTextEdit>

class TestImageInfo : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void fileTimeText_data();
  void fileTimeText();
  void infoLines_data();
  void infoLines();
  void windowShowsTheLines();

 private:

  // Fixture shared by every test here: its InitTestCase, Init and Cleanup run at the matching Qt
  // Test stages; it also gives file paths inside its folder and, through Run, the titles of
  // dialogs shown (Shown) and a Dialogs hook that answers them.
  TDocumentFolder FFix;
};

void TestImageInfo::initTestCase() { FFix.InitTestCase(); }

void TestImageInfo::init() { FFix.Init(); }

void TestImageInfo::cleanup() { FFix.Cleanup(); }

void TestImageInfo::fileTimeText_data() {
  QTest::addColumn<QDateTime>("time");
  QTest::addColumn<QString>("text");
  // Day and month have no leading zero, the year has two digits and each time field has two, so 5
  // March 2014 at 13:45:02 gives "5-3-14 13:45:02".
  QTest::newRow("afternoon") << QDateTime(QDate(2014, 3, 5), QTime(13, 45, 2)) << "5-3-14 13:45:02";
  QTest::newRow("morning, two-digit day and month") << QDateTime(QDate(2009, 12, 31), QTime(9, 5, 7))
                                                    << "31-12-09 09:05:07";
  QTest::newRow("midnight leaves the time out") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << "1-1-00";
  // Only an exact midnight drops the time; one second later it comes back as "00:00:01".
  QTest::newRow("a second after midnight") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1)) << "1-1-00 00:00:01";
}

void TestImageInfo::fileTimeText() {
  QFETCH(QDateTime, time);
  QFETCH(QString, text);
  QCOMPARE(FileTimeText(time), text);
}

void TestImageInfo::infoLines_data() {
  QTest::addColumn<QString>("picture");  // "file", "vanished" (its file since) or "pasted"
  QTest::addColumn<int>("lines");         // measurements of kind line
  QTest::addColumn<int>("brushes");       // brushes
  QTest::addColumn<bool>("saved");        // measurements file (and brush files) written
  QTest::newRow("no measurements") << "file" << 0 << 0 << false;
  QTest::newRow("one measurement") << "file" << 1 << 0 << false;
  QTest::newRow("two unsaved brushes") << "file" << 0 << 2 << false;
  QTest::newRow("saved lines") << "file" << 2 << 0 << true;
  QTest::newRow("saved line and brush") << "file" << 1 << 1 << true;
  QTest::newRow("vanished file, a line") << "vanished" << 1 << 0 << false;
  QTest::newRow("pasted, nothing") << "pasted" << 0 << 0 << false;
  QTest::newRow("pasted, line and brush") << "pasted" << 1 << 1 << false;
}

// Builds a 40 x 30 picture, names it unless pasted, adds the rows' lines and brushes, optionally
// saves, then builds the expected lines in their order and compares them with ImageInfoLines.
void TestImageInfo::infoLines() {
  QFETCH(QString, picture);
  QFETCH(int, lines);
  QFETCH(int, brushes);
  QFETCH(bool, saved);
  const QString a = FFix.FilePath("a.png");
  TKvoImage c;
  c.SetPicture(SolidImage(40, 30));
  c.SetLoaded(true);
  const bool named = picture != "pasted";
  if (named) c.SetFileName(MakePicture(a));
  // The name stays on the control but the file is gone, so the Created and Changed lines below are
  // expected only for "file".
  if (picture == "vanished") QVERIFY(QFile::remove(a));
  // Each line ends at a different x (5, 6, ...) so the measurements differ.
  for (int i = 0; i < lines; ++i) c.AddMeasurement(LineM(1, 1, 5 + i, 5));
  for (int i = 0; i < brushes; ++i) c.AddBrush(3, 3);
  if (saved) QVERIFY(c.SaveMeasurements(true));

  QStringList expected{"Image File Name:", named ? a : QString(), "Width: 40 pixels", "Height: 30 pixels"};
  QDateTime modified, changed;
  if (picture == "file") {
    QVERIFY(GetCreationTime(a, modified, changed));
    expected << "Created on: " + FileTimeText(modified) << "Changed on: " + FileTimeText(changed);
  }
  const int n = lines + brushes;
  // Lines and brushes are counted together: 1 gives "1 Measurement", while 0 or 2 give "0
  // Measurements" or "2 Measurements".
  expected << (n == 1 ? QStringLiteral("1 Measurement") : QStringLiteral("%1 Measurements").arg(n));
  if (n > 0) {
    // The measurements file is the picture path plus ".kmr", e.g. a.png.kmr; a pasted picture has
    // no path, so the line is empty.
    const QString kmr = named ? a + ".kmr" : QString();
    expected << QString() << (saved ? QStringLiteral("Measurements file:") : "Measurements file: (not yet saved)")
             << kmr;
    if (saved) {
      QVERIFY(GetCreationTime(kmr, modified, changed));
      expected << "Changed on: " + FileTimeText(changed);
    }
    // A line of a single space ends the measurements file block.
    expected << " ";
    if (brushes > 0) expected << "Additional Files:";
    // Brush files are numbered from 1 after the picture path (a.png1.bsel, a.png2.bsel); when
    // unsaved each gets " (not yet saved)", and a pasted picture shows only that suffix.
    for (int i = 1; i <= brushes; ++i)
      expected << (named ? a + QString::number(i) + ".bsel" : QString()) + (saved ? "" : " (not yet saved)");
  }
  QCOMPARE(ImageInfoLines(c), expected);
}

void TestImageInfo::windowShowsTheLines() {
  TImageForm* f = FirstWindow();
  // No picture: nothing to show.
  OpenMenu(f, "ViewMnu");
  QVERIFY(!Act(f, "imageInfoMnu")->isEnabled());
  // The handler is called directly as well, to show it shows nothing on its own even with the menu
  // entry disabled.
  f->imageInfoMnuClick();
  QVERIFY(FFix.Run->Shown.isEmpty());

  f->OpenImage(MakePicture(FFix.FilePath("a.png")));
  QString text;
  bool readOnly = false, ownedByWindow = false, resizable = false;
  // Each dialog shown is handed here instead of run: only the information dialog is read, its memo
  // text and state are kept, and every dialog is answered Rejected.
  FFix.Run->Dialogs = [&](QDialog& D) {
    auto* info = qobject_cast<Tfinfo*>(&D);
    if (!info) return int(QDialog::Rejected);
    text = info->Memo1()->toPlainText();
    readOnly = info->Memo1()->isReadOnly();
    ownedByWindow = info->parentWidget() == f;
    // A fixed-size dialog has equal minimum and maximum sizes, so any difference means it can be
    // resized.
    resizable = info->minimumSize() != info->maximumSize();
    info->close();
    return int(QDialog::Rejected);
  };
  OpenMenu(f, "ViewMnu");
  Act(f, "imageInfoMnu")->trigger();
  QCOMPARE(FFix.Run->Shown, QStringList{"Image Information"});
  // The memo holds the same lines as ImageInfoLines joined with newlines.
  QCOMPARE(text, ImageInfoLines(*f->Image()).join(u'\n'));
  QVERIFY(text.startsWith("Image File Name:\n" + FFix.FilePath("a.png") + "\nWidth: 40 pixels\n"));
  QVERIFY(readOnly && ownedByWindow && resizable);
}

QTEST_MAIN(TestImageInfo)
#include "test_imageinfo.moc"
