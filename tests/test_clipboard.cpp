// Copy Image and Paste Image through the real (in-process) clipboard.
#include "documentwindow.h"
#include "messages.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>

namespace {

// What a desktop clipboard hands over when another program copied a
// picture: encoded bytes, decoded only when the picture is asked for.
class TEncodedPicture : public QMimeData {
 public:
  explicit TEncodedPicture(QByteArray Png) : FPng(std::move(Png)) {}
  QStringList formats() const override { return {QStringLiteral("application/x-qt-image")}; }
  bool hasFormat(const QString& Mime) const override { return formats().contains(Mime); }

 protected:
  QVariant retrieveData(const QString& Mime, QMetaType) const override {
    return hasFormat(Mime) ? QVariant(QImage::fromData(FPng, "PNG")) : QVariant();
  }

 private:
  QByteArray FPng;
};

QByteArray Png(const QImage& Image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  Image.save(&buffer, "PNG");
  return bytes;
}

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

}  // namespace

class TestClipboard : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void copyThenPasteIntoNewWindow();
  void pasteIntoWindowWithoutPicture();
  void pasteWithoutPictureChangesNothing_data();
  void pasteWithoutPictureChangesNothing();
  void pasteWithShiftStartsUnnamedDocument();
  void replacingKeepsBrushFilesOfReplacedPicture_data();
  void replacingKeepsBrushFilesOfReplacedPicture();
  void pasteWithShiftRefusedChangesNothing();
  void largePictureFromClipboardBeforeAnyOpen();

 private:
  // a.png with a saved line and a saved brush (a.png1.bsel), loaded.
  TImageForm* WindowWithBrush();

  TDocumentFolder FFix;
};

void TestClipboard::initTestCase() { FFix.InitTestCase(); }

void TestClipboard::init() {
  Clipboard()->clear();
  FFix.Init();
}

void TestClipboard::cleanup() {
  FFix.Cleanup();
  Clipboard()->clear();
}

TImageForm* TestClipboard::WindowWithBrush() {
  const QString a = MakePicture(FFix.FilePath("a.png"));
  TImageForm* f = FirstWindow();
  f->OpenImage(a);
  TKvoImage* c = f->Image();
  c->AddMeasurement(LineM(1, 1, 20, 1));
  const int b = c->AddBrush(10, 10);
  c->EditBrush(10, 10, b, 5, false, false);
  c->MeasureSelection(b);
  if (!c->SaveMeasurements(true)) qWarning() << c->FileError();
  return f;
}

void TestClipboard::copyThenPasteIntoNewWindow() {
  TImageForm* f = WindowWithBrush();
  f->move(100, 100);
  f->SetZoom(200);
  OpenMenu(f, "EditMnu");
  QVERIFY(!Act(f, "pasteMnu")->isEnabled());
  Act(f, "copybtn")->trigger();
  // The picture as the window shows it, measurements and zoom included.
  QImage shown;
  f->Image()->GetScreen(shown);
  QCOMPARE(Clipboard()->image().convertToFormat(QImage::Format_ARGB32), shown);
  QCOMPARE(shown.size(), QSize(80, 60));

  OpenMenu(f, "EditMnu");
  QVERIFY(Act(f, "pasteMnu")->isEnabled());
  Act(f, "pasteMnu")->trigger();
  QCOMPARE(TImageForm::DocumentWindows().size(), 2);
  TImageForm* g = FirstWindow();
  QVERIFY(g != f);
  QCOMPARE(g->pos(), QPoint(130, 130));
  QCOMPARE(g->GetCaption(), QStringLiteral("untitled"));
  QVERIFY(g->Image()->Loaded());
  QVERIFY(g->GetImageName().isEmpty());
  QCOMPARE(g->Image()->NMeasurements(), 0);
  QCOMPARE(g->Image()->Picture(), shown);
  QVERIFY(g->findChild<QLineEdit*>("zoombox")->isEnabled());
  // The copying window is untouched.
  QCOMPARE(f->Image()->NMeasurements(), 2);
  QCOMPARE(f->GetCaption(), QStringLiteral("a.png"));
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
}

void TestClipboard::pasteIntoWindowWithoutPicture() {
  Clipboard()->setImage(SolidImage(12, 7, 0xFF00FF00));
  TImageForm* f = FirstWindow();
  OpenMenu(f, "EditMnu");
  Act(f, "pasteMnu")->trigger();
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QVERIFY(f->Image()->Loaded());
  QCOMPARE(f->Image()->Picture().size(), QSize(12, 7));
  QCOMPARE(f->Image()->Picture().pixel(3, 3), 0xFF00FF00u);
  QCOMPARE(f->GetCaption(), QStringLiteral("untitled"));
  // A pasted picture can be copied at once.
  OpenMenu(f, "EditMnu");
  QVERIFY(Act(f, "copybtn")->isEnabled());
}

void TestClipboard::pasteWithoutPictureChangesNothing_data() {
  QTest::addColumn<QString>("clipboard");  // "empty", "text" or "too wide" to convert
  QTest::addColumn<QString>("window");     // "empty", "picture" or "shift"
  for (const char* clip : {"empty", "text", "too wide"})
    for (const char* window : {"empty", "picture", "shift"}) QTest::addRow("%s, %s", clip, window) << clip << window;
}

void TestClipboard::pasteWithoutPictureChangesNothing() {
  QFETCH(QString, clipboard);
  QFETCH(QString, window);
  TImageForm* f = FirstWindow();
  if (window != "empty") {
    f->OpenImage(MakePicture(FFix.FilePath("a.png")));
    f->Image()->AddMeasurement(LineM(1, 1, 5, 5));  // not saved: a question would be asked
  }
  if (clipboard == "text") Clipboard()->setText(QStringLiteral("not a picture"));
  if (clipboard == "too wide") {
    // Cheap in one bit per pixel, beyond what a 32-bit picture may hold.
    QImage wide(100'000'000, 1, QImage::Format_Mono);
    QVERIFY(!wide.isNull());
    wide.fill(1);
    QVERIFY(wide.convertToFormat(QImage::Format_ARGB32).isNull());
    Clipboard()->setImage(wide);
  }
  OpenMenu(f, "EditMnu");
  QCOMPARE(Act(f, "pasteMnu")->isEnabled(), clipboard == "too wide");
  // The shortcut may still reach the command.
  std::unique_ptr<HeldKeys> shift;
  if (window == "shift") shift = std::make_unique<HeldKeys>(Qt::ShiftModifier);
  f->pasteMnuClick();
  shift.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QCOMPARE(FirstWindow(), f);
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
  QCOMPARE(f->Image()->Loaded(), window != "empty");
  if (window != "empty") {
    QCOMPARE(f->GetImageName(), FFix.FilePath("a.png"));
    QCOMPARE(f->Image()->NMeasurements(), 1);
  }
}

void TestClipboard::pasteWithShiftStartsUnnamedDocument() {
  TImageForm* f = WindowWithBrush();
  f->SetZoom(50);
  TMeasurementStatus s;
  s.Tool = mkLine;
  s.Drawing = 1;
  s.Clicks = 1;
  f->Image()->SaveMStatus(s);
  f->Image()->SetUndo();
  f->Image()->AddMeasurement(LineM(2, 2, 3, 3));
  QVERIFY(f->Image()->CanUndo());
  const QByteArray kmr = ReadAll(FFix.FilePath("a.png.kmr"));
  Clipboard()->setImage(SolidImage(30, 20, 0xFFFF0000));
  FFix.Run->Prompts.Answers = {mbNo};  // the added line is not kept
  {
    const HeldKeys shift(Qt::ShiftModifier);
    OpenMenu(f, "EditMnu");
    Act(f, "pasteMnu")->trigger();
  }
  QCOMPARE(FFix.Run->Prompts.Shown, QStringList{R_SAVE2 + "a.png?"});
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QCOMPARE(f->Image()->Picture().size(), QSize(30, 20));
  QCOMPARE(f->Image()->NMeasurements(), 0);
  QVERIFY(f->GetImageName().isEmpty());
  QCOMPARE(f->GetCaption(), QStringLiteral("untitled"));
  QVERIFY(!f->Image()->CanUndo() && !f->Image()->CanRedo());
  QCOMPARE(f->GetZoom(), 50);  // the zoom shown stays
  QCOMPARE(f->Image()->Zoom(), 50);
  TMeasurementStatus after;
  f->Image()->ReadMStatus(after);
  QVERIFY(after.Drawing == 0 && after.Clicks == 0 && after.Tool == mkLine);

  // Saving now asks for a new file; cancelled, the old one is untouched.
  f->Image()->AddMeasurement(LineM(4, 4, 9, 9));
  OpenMenu(f, "FileMnu");
  Act(f, "savemnu")->trigger();
  QCOMPARE(FFix.Run->Prompts.FileRequests.size(), 1u);
  QCOMPARE(ReadAll(FFix.FilePath("a.png.kmr")), kmr);
  QVERIFY(QFileInfo::exists(FFix.FilePath("a.png1.bsel")));
}

void TestClipboard::replacingKeepsBrushFilesOfReplacedPicture_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("paste with shift") << "paste";
  QTest::newRow("open with ctrl") << "ctrl";
  QTest::newRow("open with ctrl and shift") << "ctrl+shift";
}

void TestClipboard::replacingKeepsBrushFilesOfReplacedPicture() {
  QFETCH(QString, how);
  TImageForm* f = WindowWithBrush();
  TKvoImage* c = f->Image();
  const int second = c->AddBrush(20, 20);
  c->EditBrush(20, 20, second, 5, false, false);
  QVERIFY(c->SaveMeasurements(true));
  const QString kept = FFix.FilePath("a.png1.bsel");
  const QString deleted = FFix.FilePath("a.png2.bsel");
  QVERIFY(QFileInfo::exists(kept) && QFileInfo::exists(deleted));
  // The second brush is deleted but not saved: its file is listed for
  // deletion, yet the measurements file on disk still uses it.
  c->DeleteMeasurement(second);
  QVERIFY(TempFiles.contains(deleted));
  Clipboard()->setImage(SolidImage(30, 20));
  const QString b = MakePicture(FFix.FilePath("b.png"));
  FFix.Run->Prompts.Answers = {mbNo};
  ReplacePicture(f, how, b);
  QCOMPARE(FFix.Run->Prompts.Shown, QStringList{R_SAVE2 + "a.png?"});
  QCOMPARE(f->GetImageName(), how == "paste" ? QString() : b);
  QVERIFY(!TempFiles.contains(deleted));
  // A brush drawn and deleted on the new picture gives no file of the old one.
  const int n = c->AddBrush(3, 3);
  c->EditBrush(3, 3, n, 3, false, false);
  c->DeleteMeasurement(n);
  // The program ends: the replaced picture's brush files are still there.
  FFix.Run->Main.reset();
  QVERIFY(QFileInfo::exists(kept));
  QVERIFY(QFileInfo::exists(deleted));
  QVERIFY(QFileInfo::exists(FFix.FilePath("a.png.kmr")));
}

void TestClipboard::pasteWithShiftRefusedChangesNothing() {
  TImageForm* f = WindowWithBrush();
  f->Image()->AddMeasurement(LineM(2, 2, 3, 3));
  Clipboard()->setImage(SolidImage(30, 20));
  FFix.Run->Prompts.Answers = {mbCancel};
  {
    const HeldKeys shift(Qt::ShiftModifier);
    f->pasteMnuClick();
  }
  QCOMPARE(FFix.Run->Prompts.Shown.size(), 1);
  QCOMPARE(f->GetImageName(), FFix.FilePath("a.png"));
  QCOMPARE(f->GetCaption(), QStringLiteral("a.png"));
  QCOMPARE(f->Image()->NMeasurements(), 3);
  QCOMPARE(f->Image()->Picture().size(), QSize(40, 30));
}

void TestClipboard::largePictureFromClipboardBeforeAnyOpen() {
  // Qt's own allocation limit (here made small) refuses the picture ...
  FFix.Run.reset();
  QImageReader::setAllocationLimit(1);
  const QByteArray png = Png(SolidImage(1000, 400));
  QVERIFY(QImage::fromData(png, "PNG").isNull());
  Clipboard()->setMimeData(new TEncodedPicture(png));
  // ... until the program starts, before any picture file was opened.
  FFix.Run = std::make_unique<TProgramRun>(FFix.FilePath("kalvoroim.cfg"));
  TImageForm* f = FirstWindow();
  f->pasteMnuClick();
  QVERIFY(f->Image()->Loaded());
  QCOMPARE(f->Image()->Picture().size(), QSize(1000, 400));
}

QTEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
