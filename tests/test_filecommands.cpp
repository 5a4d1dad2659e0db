// The document window's file commands driven through its menus: Open, Open
// Recent, Reload, Save, Save As and the File menu's states.
#include "documentwindow.h"
#include "messages.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <sys/stat.h>

namespace {

// The file's identity: an atomic save replaces it with a new one.
ino_t Inode(const QString& Name) {
  struct stat st {};
  return ::stat(QFile::encodeName(Name).constData(), &st) == 0 ? st.st_ino : 0;
}

QString ZoomText(TImageForm* F) { return F->findChild<QLineEdit*>("zoombox")->text(); }
int ListRows(TImageForm* F) { return F->findChild<QListView*>("ML")->model()->rowCount(); }
QString Status(TImageForm* F) { return F->findChild<QLabel*>("statusLabel")->text(); }

}  // namespace

class TestFileCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void openDialogOffersThePictureFilter();
  void openIntoEmptyWindow();
  void openIntoNewWindowCascades();
  void openFileAlreadyShownComesToFront();
  void ctrlReplacesAfterClosingQuestion_data();
  void ctrlReplacesAfterClosingQuestion();
  void shiftLeavesMeasurementsFileUnread();
  void failedOpenChangesNothing_data();
  void failedOpenChangesNothing();
  void recentSlots_data();
  void recentSlots();
  void vanishedRecentFile_data();
  void vanishedRecentFile();
  void reloadAsksOnlyWithUnsavedMeasurements();
  void reloadThatCannotReadChangesNothing();
  void saveAndSaveAsCaptions();
  void saveFailuresAreShown_data();
  void saveFailuresAreShown();
  void fileMenuStatesAndTip();
  void shortcutKeysDoNotCompareTheList();
  void replacingDropsMeasurementUnderWay();
  void replacedPictureStartsWithNothingUnsaved_data();
  void replacedPictureStartsWithNothingUnsaved();

 private:

  TDocumentFolder FFix;
};

void TestFileCommands::initTestCase() { FFix.InitTestCase(); }

void TestFileCommands::init() { FFix.Init(); }

void TestFileCommands::cleanup() { FFix.Cleanup(); }

void TestFileCommands::openDialogOffersThePictureFilter() {
  TImageForm* f = FirstWindow();
  Act(f, "openMnu")->trigger();  // cancelled
  QCOMPARE(FFix.Run->Prompts.FileRequests.size(), 1u);
  const TFileDialogRequest& r = FFix.Run->Prompts.FileRequests[0];
  QCOMPARE(r.Kind, TFileDialogKind::OpenFile);
  QCOMPARE(r.Title, QStringLiteral("Open Image"));
  const QStringList filters = r.Filter.split(QStringLiteral(";;"));
  QCOMPARE(filters.size(), 12);
  QVERIFY(filters[0].startsWith(QStringLiteral("Graphic (*.png *.xpm *.bmp")));
  QVERIFY(filters[0].endsWith(QStringLiteral("*.PGM *.PPM)")));
  QCOMPARE(filters[1], QStringLiteral("Portable Network Graphic (*.png *.PNG)"));
  QCOMPARE(filters[11], QStringLiteral("All files (*)"));
  QCOMPARE(r.SelectedFilter, filters[0]);
  // Nothing was opened.
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QVERIFY(!f->Image()->Loaded());
  QCOMPARE(f->GetCaption(), QStringLiteral("untitled"));
}

void TestFileCommands::openIntoEmptyWindow() {
  const QString a = MakePicture(FFix.FilePath("a.png"));
  MakeMeasurements(a, {LineM(1, 1, 11, 1), LineM(2, 2, 2, 12)}, 0.5L);
  ImagePrefs.ConvFactor = 2;
  TImageForm* f = FirstWindow();
  // Ctrl in a window without a picture still loads into it.
  const HeldKeys ctrl(Qt::ControlModifier);
  FFix.Run->Prompts.FileAnswers << a;
  Act(f, "openMnu")->trigger();
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QCOMPARE(f->GetCaption(), QStringLiteral("a.png"));
  QCOMPARE(f->GetImageName(), a);
  QVERIFY(f->Image()->Loaded());
  QCOMPARE(f->Image()->NMeasurements(), 2);
  QCOMPARE(ListRows(f), 2);
  // The factor of the measurements file wins over the default one.
  QCOMPARE(f->Image()->Conversion(), 0.5L);
  QVERIFY(f->findChild<QLabel*>("convpanel")->text().startsWith(QStringLiteral("CV: 0.5  DCV: 2")));
  // A small picture in a large window is shown at 100 percent, not enlarged.
  QCOMPARE(ZoomText(f), QStringLiteral("100%"));
  QCOMPARE(FHis, QStringList{a});
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
}

void TestFileCommands::openIntoNewWindowCascades() {
  TImageForm* f = FFix.LoadedWindow();
  f->move(100, 100);
  const QString b = MakePicture(FFix.FilePath("b.png"), QSize(4000, 3000));
  f->OpenImage(b);
  QCOMPARE(TImageForm::DocumentWindows().size(), 2);
  TImageForm* g = FirstWindow();
  QVERIFY(g != f);
  QCOMPARE(g->pos(), QPoint(130, 130));
  QCOMPARE(g->GetCaption(), QStringLiteral("b.png"));
  QCOMPARE(g->Image()->NMeasurements(), 0);
  // A large picture is fitted.
  QVERIFY(g->GetZoom() < 100);
  QCOMPARE(FHis, QStringList({b, FFix.FilePath("a.png")}));
  // The first window is untouched.
  QCOMPARE(f->GetCaption(), QStringLiteral("a.png"));
  QCOMPARE(f->Image()->NMeasurements(), 2);
}

void TestFileCommands::openFileAlreadyShownComesToFront() {
  TImageForm* a = FFix.LoadedWindow();
  const QString b = MakePicture(FFix.FilePath("b.png"));
  a->OpenImage(b);
  TImageForm* bw = FirstWindow();
  bw->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(bw));
  // a.png is shown by the other window: it comes to the front, nothing loads.
  bw->OpenImage(FFix.FilePath("a.png"));
  QCOMPARE(TImageForm::DocumentWindows().size(), 2);
  QTRY_COMPARE(FirstWindow(), a);
  QCOMPARE(bw->GetCaption(), QStringLiteral("b.png"));

  // The file this window shows: its unsaved measurement stays, nothing is asked.
  a->Image()->AddMeasurement(LineM(5, 5, 9, 9));
  a->OpenImage(FFix.FilePath("a.png"));
  QCOMPARE(a->Image()->NMeasurements(), 3);
  QCOMPARE(TImageForm::DocumentWindows().size(), 2);
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
}

void TestFileCommands::ctrlReplacesAfterClosingQuestion_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("replaced");
  QTest::addColumn<int>("savedLines");  // lines in a.png.kmr afterwards
  QTest::newRow("cancel") << int(mbCancel) << false << 2;
  QTest::newRow("no") << int(mbNo) << true << 2;
  QTest::newRow("yes") << int(mbYes) << true << 3;
}

void TestFileCommands::ctrlReplacesAfterClosingQuestion() {
  QFETCH(int, answer);
  QFETCH(bool, replaced);
  QFETCH(int, savedLines);
  TImageForm* f = FFix.LoadedWindow();
  f->Image()->AddMeasurement(LineM(5, 5, 9, 9));  // not saved
  f->SetZoom(50);
  const QString b = MakePicture(FFix.FilePath("b.png"), QSize(20, 10), 0xFF00FF00);
  MakeMeasurements(b, {LineM(0, 0, 3, 4)});
  FFix.Run->Prompts.Answers = {answer};
  {
    const HeldKeys ctrl(Qt::ControlModifier);
    f->OpenImage(b);
  }
  QCOMPARE(FFix.Run->Prompts.Shown, QStringList{R_SAVE2 + "a.png?"});
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QCOMPARE(f->GetCaption(), replaced ? QStringLiteral("b.png") : QStringLiteral("a.png"));
  QCOMPARE(f->GetImageName(), replaced ? b : FFix.FilePath("a.png"));
  QCOMPARE(f->Image()->NMeasurements(), replaced ? 1 : 3);
  QCOMPARE(f->Image()->Picture().size(), replaced ? QSize(20, 10) : QSize(40, 30));
  QCOMPARE(f->Image()->Conversion(), replaced ? 1.0L : 0.5L);
  QCOMPARE(ZoomText(f), replaced ? QStringLiteral("100%") : QStringLiteral("50%"));
  TKmrContents saved;
  QString error;
  QVERIFY(ReadMeasurementsFile(FFix.FilePath("a.png.kmr"), saved, error));
  QCOMPARE(int(saved.Measurements.size()), savedLines);
}

void TestFileCommands::shiftLeavesMeasurementsFileUnread() {
  ImagePrefs.ConvFactor = 2;
  const QString a = MakePicture(FFix.FilePath("a.png"));
  MakeMeasurements(a, {LineM(1, 1, 11, 1)}, 0.5L);
  TImageForm* f = FirstWindow();
  {
    const HeldKeys shift(Qt::ShiftModifier);
    f->OpenImage(a);
  }
  QCOMPARE(f->GetCaption(), QStringLiteral("a.png"));
  QCOMPARE(f->Image()->NMeasurements(), 0);
  QCOMPARE(f->Image()->Conversion(), 2.0L);

  // Ctrl and Shift: the picture is replaced and the old list goes with it,
  // although no measurements file was read.
  f->Image()->AddMeasurement(LineM(3, 3, 4, 4));
  const QString b = MakePicture(FFix.FilePath("b.png"));
  MakeMeasurements(b, {LineM(0, 0, 1, 1), LineM(0, 0, 2, 2)});
  FFix.Run->Prompts.Answers = {mbNo};
  {
    const HeldKeys both(Qt::ControlModifier | Qt::ShiftModifier);
    f->OpenImage(b);
  }
  QCOMPARE(f->GetCaption(), QStringLiteral("b.png"));
  QCOMPARE(f->Image()->NMeasurements(), 0);
  QCOMPARE(ListRows(f), 0);
}

void TestFileCommands::failedOpenChangesNothing_data() {
  QTest::addColumn<QString>("where");  // "empty", "replace" or "new" window
  QTest::addColumn<bool>("vanished");   // else not a picture
  for (const char* where : {"empty", "replace", "new"}) {
    QTest::addRow("%s, vanished", where) << where << true;
    QTest::addRow("%s, unreadable", where) << where << false;
  }
}

void TestFileCommands::failedOpenChangesNothing() {
  QFETCH(QString, where);
  QFETCH(bool, vanished);
  ImagePrefs.ConvFactor = 2;
  TImageForm* f = where == "empty" ? FirstWindow() : FFix.LoadedWindow();
  if (where != "empty") f->SetZoom(50);
  const QStringList recentBefore = FHis;
  const QString bad = FFix.FilePath("bad.png");
  if (!vanished) QVERIFY(WriteAll(bad, "not a picture"));
  // The dialog named the file; it vanished (or is no picture) by the time it opens.
  FFix.Run->Prompts.FileAnswers << bad;
  std::unique_ptr<HeldKeys> ctrl;
  if (where == "replace") ctrl = std::make_unique<HeldKeys>(Qt::ControlModifier);
  Act(f, "openMnu")->trigger();
  ctrl.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  QCOMPARE(FFix.Run->Prompts.Shown.size(), 1);
  if (vanished)
    QCOMPARE(FFix.Run->Prompts.Shown[0], bad + " is missing");
  else
    QVERIFY2(FFix.Run->Prompts.Shown[0].contains("bad.png"), qPrintable(FFix.Run->Prompts.Shown[0]));
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QCOMPARE(FirstWindow(), f);
  QCOMPARE(FHis, recentBefore);
  if (where == "empty") {
    QVERIFY(!f->Image()->Loaded());
    QCOMPARE(f->GetCaption(), QStringLiteral("untitled"));
    QVERIFY(!f->findChild<QLineEdit*>("zoombox")->isEnabled());
  } else {
    QCOMPARE(f->GetCaption(), QStringLiteral("a.png"));
    QCOMPARE(f->GetImageName(), FFix.FilePath("a.png"));
    QCOMPARE(f->Image()->NMeasurements(), 2);
    QCOMPARE(ListRows(f), 2);
    QCOMPARE(f->Image()->Conversion(), 0.5L);
    QCOMPARE(ZoomText(f), QStringLiteral("50%"));
    QCOMPARE(f->Image()->Picture().size(), QSize(40, 30));
  }
}

void TestFileCommands::recentSlots_data() {
  QTest::addColumn<int>("count");
  QTest::newRow("none") << 0;
  QTest::newRow("three") << 3;
  QTest::newRow("six from the settings file") << 6;
}

void TestFileCommands::recentSlots() {
  QFETCH(int, count);
  FHis.clear();
  for (int i = 0; i < count; ++i) FHis << FFix.FilePath(QStringLiteral("r%1 & co.png").arg(i));
  TImageForm* f = FirstWindow();
  OpenMenu(f, "FileMnu");
  emit f->findChild<QMenu*>("OpenRecentMnu")->aboutToShow();
  QVERIFY(f->findChild<QMenu*>("OpenRecentMnu")->menuAction()->isEnabled());
  for (int i = 0; i < 6; ++i) {
    QAction* r = Act(f, qPrintable(QStringLiteral("r%1").arg(i)));
    QCOMPARE(r->isVisible(), i < count);
    if (i < count) {
      QCOMPARE(r->text(), QStringLiteral("r%1 && co.png").arg(i));
      QVERIFY(r->isEnabled());
    }
  }
  if (count < 3) return;
  // A slot opens its file.
  MakePicture(FHis[2]);
  Act(f, "r2")->trigger();
  QCOMPARE(f->GetImageName(), FFix.FilePath("r2 & co.png"));
  QCOMPARE(FHis.constFirst(), FFix.FilePath("r2 & co.png"));
}

void TestFileCommands::vanishedRecentFile_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("kept");
  QTest::newRow("yes removes it") << int(mbYes) << false;
  QTest::newRow("no keeps it") << int(mbNo) << true;
}

void TestFileCommands::vanishedRecentFile() {
  QFETCH(int, answer);
  QFETCH(bool, kept);
  const QString gone = FFix.FilePath("gone.png");
  FHis = {FFix.FilePath("x.png"), gone};
  FFix.Run->Prompts.Answers = {answer};
  TImageForm* f = FirstWindow();
  emit f->findChild<QMenu*>("OpenRecentMnu")->aboutToShow();
  Act(f, "r1")->trigger();
  QCOMPARE(FFix.Run->Prompts.Shown,
           QStringList{gone + " is missing!\nDo you want to remove it from the Recently Opened Images Menu?"});
  QCOMPARE(FHis, kept ? QStringList({FFix.FilePath("x.png"), gone}) : QStringList{FFix.FilePath("x.png")});
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QVERIFY(!f->Image()->Loaded());
}

void TestFileCommands::reloadAsksOnlyWithUnsavedMeasurements() {
  TImageForm* f = FFix.LoadedWindow();
  f->SetZoom(50);
  // Saved: Reload is disabled and, reached anyway, reads the files again
  // without a question.
  OpenMenu(f, "FileMnu");
  QVERIFY(!Act(f, "reloadmnu")->isEnabled());
  MakePicture(FFix.FilePath("a.png"), QSize(40, 30), 0xFFFF0000);
  f->reloadmnuClick();
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
  QCOMPARE(f->Image()->Picture().pixel(0, 0), 0xFFFF0000u);
  QCOMPARE(f->Image()->NMeasurements(), 2);
  QCOMPARE(f->Image()->Conversion(), 0.5L);
  QCOMPARE(ZoomText(f), QStringLiteral("50%"));  // the zoom shown is kept
  QCOMPARE(f->Image()->Zoom(), 50);

  // Unsaved: enabled, and the question decides.
  f->Image()->AddMeasurement(LineM(3, 3, 6, 6));
  OpenMenu(f, "FileMnu");
  QVERIFY(Act(f, "reloadmnu")->isEnabled());
  FFix.Run->Prompts.Answers = {mbNo};
  Act(f, "reloadmnu")->trigger();
  QCOMPARE(FFix.Run->Prompts.Shown, QStringList{R_RELOAD});
  QCOMPARE(f->Image()->NMeasurements(), 3);
  FFix.Run->Prompts.Answers = {mbYes};
  Act(f, "reloadmnu")->trigger();
  QCOMPARE(FFix.Run->Prompts.Shown.size(), 2);
  QCOMPARE(f->Image()->NMeasurements(), 2);
  QCOMPARE(ListRows(f), 2);

  // A pasted picture has no file to read again.
  TImageForm* g = f->newImageForm(false, QString());
  g->Image()->SetPicture(SolidImage(8, 8));
  g->Image()->SetLoaded(true);
  g->Image()->AddMeasurement(LineM(0, 0, 5, 5));
  OpenMenu(g, "FileMnu");
  QVERIFY(!Act(g, "reloadmnu")->isEnabled());
}

void TestFileCommands::reloadThatCannotReadChangesNothing() {
  TImageForm* f = FFix.LoadedWindow();
  f->Image()->AddMeasurement(LineM(3, 3, 6, 6));
  f->SetZoom(75);
  ImagePrefs.ConvFactor = 3;
  QVERIFY(WriteAll(FFix.FilePath("a.png"), "no longer a picture"));
  FFix.Run->Prompts.Answers = {mbYes};
  OpenMenu(f, "FileMnu");
  Act(f, "reloadmnu")->trigger();
  QCOMPARE(FFix.Run->Prompts.Shown.size(), 2);
  QCOMPARE(FFix.Run->Prompts.Shown[0], R_RELOAD);
  QVERIFY2(FFix.Run->Prompts.Shown[1].contains("a.png"), qPrintable(FFix.Run->Prompts.Shown[1]));
  QCOMPARE(f->Image()->NMeasurements(), 3);
  QCOMPARE(f->Image()->Conversion(), 0.5L);
  QCOMPARE(ZoomText(f), QStringLiteral("75%"));
  QCOMPARE(f->Image()->Picture().pixel(0, 0), 0xFF336699u);

  // Vanished: said so, nothing changes either.
  QVERIFY(QFile::remove(FFix.FilePath("a.png")));
  Act(f, "reloadmnu")->trigger();
  QCOMPARE(FFix.Run->Prompts.Shown.constLast(), FFix.FilePath("a.png") + " is missing");
  QCOMPARE(f->Image()->NMeasurements(), 3);
}

void TestFileCommands::saveAndSaveAsCaptions() {
  TImageForm* f = FFix.LoadedWindow();
  f->Image()->AddMeasurement(LineM(3, 3, 6, 6));
  f->SetCaption(QStringLiteral("changed"));
  OpenMenu(f, "FileMnu");
  Act(f, "savemnu")->trigger();
  QCOMPARE(f->GetCaption(), QStringLiteral("a.png"));
  QVERIFY(!f->Image()->MeasurementsNotSaved());

  // Save As: the picture under the new name, its measurements beside it.
  FFix.Run->Prompts.FileAnswers << FFix.FilePath("c.png");
  Act(f, "saveasMnu")->trigger();
  QCOMPARE(FFix.Run->Prompts.FileRequests.back().Title, R_SAVE4);
  QCOMPARE(f->GetCaption(), QStringLiteral("c.png"));
  QCOMPARE(f->GetImageName(), FFix.FilePath("c.png"));
  QVERIFY(QFileInfo::exists(FFix.FilePath("c.png")));
  TKmrContents saved;
  QString error;
  QVERIFY(ReadMeasurementsFile(FFix.FilePath("c.png.kmr"), saved, error));
  QCOMPARE(saved.Measurements.size(), 3u);
  QCOMPARE(FHis.constFirst(), FFix.FilePath("c.png"));
  // Cancelled: the caption stays.
  Act(f, "saveasMnu")->trigger();
  QCOMPARE(f->GetCaption(), QStringLiteral("c.png"));

  // Save of a picture without a file asks for one first.
  TImageForm* g = f->newImageForm(false, QString());
  g->Image()->SetPicture(SolidImage(8, 8));
  g->Image()->SetLoaded(true);
  g->Image()->AddMeasurement(LineM(0, 0, 5, 5));
  FFix.Run->Prompts.FileAnswers << FFix.FilePath("pasted");
  OpenMenu(g, "FileMnu");
  Act(g, "savemnu")->trigger();
  QCOMPARE(g->GetCaption(), QStringLiteral("pasted.png"));
  QVERIFY(QFileInfo::exists(FFix.FilePath("pasted.png.kmr")));
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
}

void TestFileCommands::saveFailuresAreShown_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("saveAs");
  for (bool saveAs : {false, true}) {
    const char* cmd = saveAs ? "save as" : "save";
    QTest::addRow("%s, read-only folder", cmd) << "read-only" << saveAs;
    QTest::addRow("%s, file in the way", cmd) << "folder in the way" << saveAs;
    QTest::addRow("%s, folder turned into a file", cmd) << "parent is a file" << saveAs;
    QTest::addRow("%s, disk full", cmd) << "size limit" << saveAs;
  }
}

void TestFileCommands::saveFailuresAreShown() {
  QFETCH(QString, how);
  QFETCH(bool, saveAs);
  // The other rows fail the save as root too (CI runs as root).
  if (how == "read-only" && ::geteuid() == 0) QSKIP("folder permissions don't bind root");
  const QString sub = FFix.FilePath("sub");
  QVERIFY(QDir().mkpath(sub));
  const QString a = MakePicture(sub + "/a.png");
  TImageForm* f = FirstWindow();
  f->OpenImage(a);
  f->Image()->AddMeasurement(LineM(3, 3, 6, 6));
  // Save As writes the picture again under the name chosen: the same one.
  if (saveAs) FFix.Run->Prompts.FileAnswers << a;
  FFix.Run->Prompts.Answers = {mbYes};  // overwrite a.png
  std::unique_ptr<FileSizeLimit> limit;
  if (how == "read-only") QVERIFY(QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner));
  if (how == "folder in the way") QVERIFY(QDir().mkpath(a + ".kmr"));
  // The picture's folder is gone and a file has its name: nothing can be
  // written below it (Save As fails on the picture already).
  if (how == "parent is a file") QVERIFY(QDir(sub).removeRecursively() && WriteAll(sub, "a file"));
  OpenMenu(f, "FileMnu");
  if (how == "size limit") limit = std::make_unique<FileSizeLimit>(saveAs ? 100 : 20);
  Act(f, saveAs ? "saveasMnu" : "savemnu")->trigger();
  limit.reset();
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QVERIFY(!FFix.Run->Prompts.Shown.isEmpty());
  const QString shown = FFix.Run->Prompts.Shown.constLast();
  QVERIFY2(shown.contains("could not be saved"), qPrintable(shown));
  QVERIFY2(shown.contains("a.png"), qPrintable(shown));
  QCOMPARE(f->GetCaption(), QStringLiteral("a.png"));
  QVERIFY(f->Image()->MeasurementsNotSaved());
}

void TestFileCommands::fileMenuStatesAndTip() {
  TImageForm* f = FirstWindow();
  const auto enabled = [&](const char* name) { return Act(f, name)->isEnabled(); };
  OpenMenu(f, "FileMnu");
  QCOMPARE(Status(f), R_OPENIMAGETIP);
  QVERIFY(enabled("openMnu") && enabled("newbtn"));
  for (const char* off : {"reloadmnu", "savemnu", "saveasMnu", "expoMnu", "printmnu", "PrintPreviewMnu"})
    QVERIFY2(!enabled(off), off);

  // Saved measurements: nothing to save or reload.
  MakeMeasurements(MakePicture(FFix.FilePath("a.png")), {LineM(1, 1, 4, 4)});
  f->OpenImage(FFix.FilePath("a.png"));
  OpenMenu(f, "FileMnu");
  QVERIFY(enabled("saveasMnu") && enabled("expoMnu"));
  QVERIFY(!enabled("savemnu") && !enabled("reloadmnu"));
  // A change: both.
  f->Image()->AddMeasurement(LineM(2, 2, 5, 5));
  OpenMenu(f, "FileMnu");
  QVERIFY(enabled("savemnu") && enabled("reloadmnu"));
  // Every measurement gone while the file still holds one: Save writes that.
  f->Image()->ClearMeasurements(false);
  OpenMenu(f, "FileMnu");
  QVERIFY(enabled("savemnu") && !enabled("expoMnu"));
  // No measurements and no file: nothing to save.
  QVERIFY(QFile::remove(FFix.FilePath("a.png.kmr")));
  OpenMenu(f, "FileMnu");
  QVERIFY(!enabled("savemnu"));
}

void TestFileCommands::shortcutKeysDoNotCompareTheList() {
  TImageForm* f = FFix.LoadedWindow();
  f->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f));
  const QString kmr = FFix.FilePath("a.png.kmr");
  OpenMenu(f, "FileMnu");
  QVERIFY(!Act(f, "savemnu")->isEnabled());  // the menu compared the list
  // Typing in the zoom box: S and O are shortcut keys, yet the list is not
  // compared with its file (Save only looks possible).
  auto* zoombox = f->findChild<QLineEdit*>("zoombox");
  zoombox->setFocus();
  QTest::keyClicks(zoombox, "so");
  QVERIFY(Act(f, "savemnu")->isEnabled());
  // Ctrl+S with nothing to save: the command compares and writes nothing.
  const ino_t before = Inode(kmr);
  QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(Inode(kmr), before);
  // With a change, Ctrl+S saves.
  f->Image()->AddMeasurement(LineM(2, 2, 5, 5));
  QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(Inode(kmr) != before);
  QVERIFY(!f->Image()->MeasurementsNotSaved());
  // The other menus' shortcuts still follow their states: Copy (Ctrl+C)
  // works on a picture.
  // (The please-wait window of the save took the activation.)
  f->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f));
  QTest::keyClick(f, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(!QGuiApplication::clipboard()->image().isNull());
}

void TestFileCommands::replacingDropsMeasurementUnderWay() {
  const auto underWay = [](TImageForm* F) {
    TMeasurementStatus s;
    s.Tool = mkPolygon;
    s.Drawing = 1;
    s.Clicks = 2;
    s.P1 = QPoint(3, 4);
    s.Data = QStringLiteral("#3@4#5@6");
    F->Image()->SaveMStatus(s);
    F->Image()->SetNode(2);
  };
  const auto dropped = [](TImageForm* F) {
    TMeasurementStatus s;
    F->Image()->ReadMStatus(s);
    return s.Drawing == 0 && s.Clicks == 0 && s.Data.isEmpty() && s.Tool == mkPolygon && F->Image()->Node() == -1;
  };
  TImageForm* f = FFix.LoadedWindow();
  underWay(f);
  f->reloadmnuClick();
  QVERIFY(dropped(f));
  underWay(f);
  {
    const HeldKeys ctrl(Qt::ControlModifier);
    f->OpenImage(MakePicture(FFix.FilePath("b.png")));
  }
  QCOMPARE(f->GetCaption(), QStringLiteral("b.png"));
  QVERIFY(dropped(f));
  // A failed replacement keeps what is under way.
  underWay(f);
  QVERIFY(WriteAll(FFix.FilePath("bad.png"), "x"));
  {
    const HeldKeys ctrl(Qt::ControlModifier);
    f->OpenImage(FFix.FilePath("bad.png"));
  }
  QVERIFY(!dropped(f));
}

void TestFileCommands::replacedPictureStartsWithNothingUnsaved_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("open with ctrl") << "ctrl";
  QTest::newRow("open with ctrl and shift") << "ctrl+shift";
  QTest::newRow("paste with shift") << "paste";
}

void TestFileCommands::replacedPictureStartsWithNothingUnsaved() {
  QFETCH(QString, how);
  // a.png with a brush never saved; its closing question is answered No.
  TImageForm* f = FirstWindow();
  f->OpenImage(MakePicture(FFix.FilePath("a.png")));
  const int brush = f->Image()->AddBrush(10, 10);
  f->Image()->EditBrush(10, 10, brush, 5, false, false);
  const QString b = MakePicture(FFix.FilePath("b.png"));  // without a measurements file
  QGuiApplication::clipboard()->setImage(SolidImage(30, 20));
  FFix.Run->Prompts.Answers = {mbNo};
  ReplacePicture(f, how, b);
  QCOMPARE(FFix.Run->Prompts.Shown, QStringList{R_SAVE2 + "a.png?"});
  QCOMPARE(f->GetImageName(), how == "paste" ? QString() : b);
  QCOMPARE(f->Image()->NMeasurements(), 0);
  // The old brush's changed mask went with the old list.
  QVERIFY(!f->Image()->MeasurementsNotSaved());
  OpenMenu(f, "FileMnu");
  QVERIFY(!Act(f, "savemnu")->isEnabled());
  QVERIFY(!Act(f, "reloadmnu")->isEnabled());
  // Closing asks nothing and writes nothing (a pasted picture, without a
  // file, is always asked about).
  if (how != "paste") {
    QVERIFY(f->close());
    QCOMPARE(FFix.Run->Prompts.Shown.size(), 1);
    QVERIFY(!QFileInfo::exists(b + ".kmr"));
  }
}

QTEST_MAIN(TestFileCommands)
#include "test_filecommands.moc"
