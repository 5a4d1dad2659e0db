// Export Measurements with the append-or-overwrite question, and the HTML
// report of the View menu.
#include "append.h"
#include "documentwindow.h"
#include "messages.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

// The Export Measurements command and the View menu's HTML report are driven through the window's
// menus, with file dialogs, message boxes and opened files captured by the fixture instead of
// being shown.
class TestExportCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void appendDialogLooksAsItShould();
  void exportToNewFile_data();
  void exportToNewFile();
  void exportToExistingFile_data();
  void exportToExistingFile();
  void failedExportIsShown_data();
  void failedExportIsShown();
  void htmlReportOpenedOnceWritten();
  void failedHtmlReportIsNotOpened();

 private:
  // Queues the name the save dialog will answer with, then opens the File menu before triggering
  // Export, so the action is in the state the menu gives it.
  void Export(TImageForm* F, const QString& Chosen);

  TDocumentFolder FFix;
};

void TestExportCommands::initTestCase() { FFix.InitTestCase(); }

void TestExportCommands::init() {
  FFix.Init();
  // The export question stores its answer here: 0 for cancel, 1 for append and 2 for overwrite.
  // Every test starts from append, so a leftover value from an earlier test can't leak in.
  FileOperationDefault = 1;
}

void TestExportCommands::cleanup() { FFix.Cleanup(); }

void TestExportCommands::Export(TImageForm* F, const QString& Chosen) {
  // File answers are consumed in order, one for each file dialog the command asks for.
  FFix.Run->Prompts.FileAnswers << Chosen;
  OpenMenu(F, "FileMnu");
  Act(F, "expoMnu")->trigger();
}

void TestExportCommands::appendDialogLooksAsItShould() {
  TFAppend d;
  QCOMPARE(d.windowTitle(), QStringLiteral("Exporting Measurements"));
  QCOMPARE(d.Label1()->text(), R_APPEND);
  QVERIFY(d.Label1()->wordWrap());
  QVERIFY(!d.parentWidget());
  // Equal minimum and maximum sizes mean the dialog can't be resized.
  QCOMPARE(d.minimumSize(), d.maximumSize());  // fixed size
  QCOMPARE(d.appendbtn()->text(), QStringLiteral("Append"));
  QCOMPARE(d.overwritebtn()->text(), QStringLiteral("Overwrite"));
  QCOMPARE(d.cancelbtn()->text(), QStringLiteral("Cancel"));
  // From the right: Cancel, then Overwrite, then Append, 6 pixels apart.
  QCOMPARE(d.cancelbtn()->geometry().right() + 1, d.width() - 12);
  // QRect's right() and bottom() are x + width - 1 and y + height - 1, so the +1 gives the outer
  // edge. Cancel sits 12 pixels from the right and 10 from the bottom.
  QCOMPARE(d.cancelbtn()->geometry().bottom() + 1, d.height() - 10);
  QCOMPARE(d.overwritebtn()->geometry().right() + 1, d.cancelbtn()->x() - 6);
  QCOMPARE(d.appendbtn()->geometry().right() + 1, d.overwritebtn()->x() - 6);

  // No file: nothing is asked and the file is written from scratch.
  QCOMPARE(FileAction(FFix.FilePath("none.csv")), 2);
  // FileAction gives 2, the same code as Overwrite, without putting any dialog on screen.
  QVERIFY(FFix.Run->Shown.isEmpty());
}

void TestExportCommands::exportToNewFile_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("written");
  QTest::newRow("csv") << "data.csv" << "data.csv";
  // Any extension other than csv, in any letter case, is replaced. For example, data.txt is
  // written as data.csv.
  QTest::newRow("other extension") << "data.txt" << "data.csv";
  QTest::newRow("no extension") << "data" << "data.csv";
  QTest::newRow("upper-case CSV keeps its name") << "DATA.CSV" << "DATA.CSV";
  QTest::newRow("mixed case") << "Data.Csv" << "Data.Csv";
  // The dot in v1.2 belongs to the folder, so data is treated as having no extension and becomes
  // v1.2/data.csv.
  QTest::newRow("dot in the folder") << "v1.2/data" << "v1.2/data.csv";
}

void TestExportCommands::exportToNewFile() {
  QFETCH(QString, chosen);
  QFETCH(QString, written);
  // The folder is made in every row, so its contents are counted in the single-file check below.
  QVERIFY(QDir().mkpath(FFix.FilePath("v1.2")));
  TImageForm* f = FFix.LoadedWindow();
  Export(f, FFix.FilePath(chosen));
  const TFileDialogRequest& r = FFix.Run->Prompts.FileRequests.back();
  QCOMPARE(r.Kind, TFileDialogKind::SaveFile);
  QCOMPARE(r.Title, QStringLiteral("Export Measurements as"));
  QCOMPARE(r.Filter, QStringLiteral("CSV Files (*.csv *.CSV)"));
  // The dialog's own overwrite check is off because the append dialog decides what happens to an
  // existing file.
  QVERIFY(!r.ConfirmOverwrite);  // the append question is the only one
  QVERIFY(FFix.Run->Shown.isEmpty());
  QStringList files = QDir(FFix.Folder()).entryList({"*.csv", "*.CSV", "*.txt", "*.Csv"}, QDir::Files);
  files += QDir(FFix.FilePath("v1.2")).entryList(QDir::Files);
  // Exactly one file in both folders means nothing was left under the chosen name beside the
  // written one.
  QCOMPARE(files.size(), 1);
  const QByteArray report = ReadAll(FFix.FilePath(written));
  QVERIFY(report.startsWith(FFix.FilePath("a.png").toUtf8() + "\nConversion Factor: 0.50000000\n"));
  // The header line is pinned exactly as written.
  QVERIFY(report.endsWith("\n\nName,Length/Perimeter,Area,Angle,Center X, Center Y\nLine 1,5\nLine 2,5\n"));
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
}

void TestExportCommands::exportToExistingFile_data() {
  QTest::addColumn<QString>("chosen");  // the name given to the dialog; out.csv exists
  QTest::addColumn<QString>("how");     // the way the question is left
  QTest::addColumn<int>("before");      // the answer left by an earlier export
  QTest::addColumn<int>("answer");      // FileOperationDefault afterwards
  // In each row, before differs from answer, so the test sees the stored value change rather than
  // an unchanged default.
  QTest::newRow("append") << "out.csv" << "appendbtn" << 2 << 1;
  QTest::newRow("overwrite") << "out.csv" << "overwritebtn" << 1 << 2;
  QTest::newRow("cancel") << "out.csv" << "cancelbtn" << 1 << 0;
  QTest::newRow("close box after an append") << "out.csv" << "close" << 1 << 0;
  QTest::newRow("close box after an overwrite") << "out.csv" << "close" << 2 << 0;
  QTest::newRow("escape") << "out.csv" << "escape" << 2 << 0;
  // Choosing out.txt writes out.csv, which exists, so the question is still asked, and out.txt is
  // never made.
  QTest::newRow("other extension, cancel") << "out.txt" << "cancelbtn" << 2 << 0;
  QTest::newRow("other extension, append") << "out.txt" << "appendbtn" << 2 << 1;
}

void TestExportCommands::exportToExistingFile() {
  QFETCH(QString, chosen);
  QFETCH(QString, how);
  QFETCH(int, before);
  QFETCH(int, answer);
  TImageForm* f = FFix.LoadedWindow();
  const QString out = FFix.FilePath("out.csv");
  const QByteArray old = "old line\r\nsecond\n";
  QVERIFY(WriteAll(out, old));
  FileOperationDefault = before;
  // The hook runs in place of the dialog's modal loop and returns its result code. Any other
  // dialog is rejected.
  FFix.Run->Dialogs = [&](QDialog& D) {
    auto* dlg = qobject_cast<TFAppend*>(&D);
    if (!dlg) return int(QDialog::Rejected);
    // The dialog is shown first so the close, the key press or the click reaches a visible widget.
    dlg->show();
    if (how == "close")
      dlg->close();
    else if (how == "escape")
      QTest::keyClick(dlg, Qt::Key_Escape);
    else
      QTest::mouseClick(dlg->findChild<QPushButton*>(how), Qt::LeftButton);
    // Closing or pressing Escape rejects the dialog, giving 0, the same as Cancel.
    return dlg->result();
  };
  Export(f, FFix.FilePath(chosen));
  // The question is about the file written, asked before anything is.
  QCOMPARE(FFix.Run->Shown, QStringList{"Exporting Measurements"});
  QCOMPARE(FileOperationDefault, answer);
  if (chosen != "out.csv") QVERIFY(!QFileInfo::exists(FFix.FilePath(chosen)));
  const QByteArray now = ReadAll(out);
  // On cancel the bytes are untouched, the \r\n included.
  if (answer == 0) {
    QCOMPARE(now, old);
  } else if (answer == 1) {
    // The old lines as they were (line ends made uniform), an empty line,
    // then the whole new report.
    QVERIFY(now.startsWith("old line\nsecond\n\n" + FFix.FilePath("a.png").toUtf8() + "\nConversion Factor: "));
    QVERIFY(now.endsWith("Line 1,5\nLine 2,5\n"));
  } else {
    QVERIFY(now.startsWith(FFix.FilePath("a.png").toUtf8() + "\n"));
    QVERIFY(now.endsWith("Line 1,5\nLine 2,5\n"));
  }
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
}

void TestExportCommands::failedExportIsShown_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("folder in the way") << "folder";
  QTest::newRow("disk full") << "limit";
}

void TestExportCommands::failedExportIsShown() {
  QFETCH(QString, how);
  TImageForm* f = FFix.LoadedWindow();
  const QString out = FFix.FilePath("out.csv");
  if (how == "folder") {
    // A folder named out.csv counts as an existing file, so the question is asked and Overwrite is
    // clicked, but writing then fails.
    QVERIFY(QDir().mkpath(out));
    FileOperationDefault = 2;
    FFix.Run->Dialogs = [](QDialog& D) {
      D.findChild<QPushButton*>("overwritebtn")->click();
      return D.result();
    };
  }
  std::unique_ptr<FileSizeLimit> limit;
  // The limit is held only around the export and released right after, so the checks below run
  // without it.
  if (how == "limit") limit = std::make_unique<FileSizeLimit>(40);
  Export(f, out);
  limit.reset();
  QCOMPARE(FFix.Run->Prompts.Shown.size(), 1);
  QVERIFY2(FFix.Run->Prompts.Shown[0].startsWith("The measurements could not be exported to out.csv:\n"),
           qPrintable(FFix.Run->Prompts.Shown[0]));
  // Text after the prefix means a reason was given.
  QVERIFY(FFix.Run->Prompts.Shown[0].size() > QStringLiteral("The measurements could not be exported to out.csv:\n").size());
  // A failed write leaves no partial file.
  if (how == "limit") QVERIFY(!QFileInfo::exists(out));
}

void TestExportCommands::htmlReportOpenedOnceWritten() {
  TImageForm* f = FFix.LoadedWindow();
  OpenMenu(f, "ViewMnu");
  Act(f, "grid1")->trigger();
  // Opened records each URL handed on for display. Exactly one means the report was opened once.
  QCOMPARE(FFix.Run->Opened.size(), 1);
  const QString report = FFix.Run->Opened[0].toLocalFile();
  QVERIFY(report.endsWith(".html"));
  // The report is written in the run's temporary folder.
  QCOMPARE(QFileInfo(report).absolutePath(), FFix.Run->Temp.Path());
  // It was complete when the browser was asked to show it.
  QCOMPARE(FFix.Run->OpenedSizes[0], QFileInfo(report).size());
  const QByteArray html = ReadAll(report);
  QVERIFY(html.startsWith("<html>\n"));
  QVERIFY(html.endsWith("</body></html>\n"));
  QVERIFY(html.contains("<tr><td>\nLine 1</td><td class=center>5</td>"));
  // Registering it in TempFiles is what removes it when the program ends.
  QVERIFY(TempFiles.contains(report));
  QVERIFY(FFix.Run->Prompts.Shown.isEmpty());
  // It goes at the end of the program.
  FFix.Run->Main.reset();
  QVERIFY(!QFileInfo::exists(report));
}

void TestExportCommands::failedHtmlReportIsNotOpened() {
  TImageForm* f = FFix.LoadedWindow();
  OpenMenu(f, "ViewMnu");
  {
    // The rendering of the picture can't be written.
    const FileSizeLimit limit(20);
    // The braces limit the size cap to this one trigger.
    Act(f, "grid1")->trigger();
  }
  QVERIFY(FFix.Run->Opened.isEmpty());
  QCOMPARE(FFix.Run->Prompts.Shown.size(), 1);
  QVERIFY2(FFix.Run->Prompts.Shown[0].startsWith("The measurements could not be exported to "),
           qPrintable(FFix.Run->Prompts.Shown[0]));

  // No temporary file can be made at all (and none lands in the root folder).
  const QByteArray tmp = qgetenv("TMPDIR");
  // A folder that doesn't exist makes creating a temporary file fail. The variable is restored
  // before the checks so later tests use the normal temporary folder.
  qputenv("TMPDIR", FFix.FilePath("missing/folder").toUtf8());
  Act(f, "grid1")->trigger();
  qputenv("TMPDIR", tmp);
  QVERIFY(FFix.Run->Opened.isEmpty());
  QCOMPARE(FFix.Run->Prompts.Shown.size(), 2);
  // The message names the folder that was tried.
  QCOMPARE(FFix.Run->Prompts.Shown[1], "No temporary file could be created in " + FFix.FilePath("missing/folder") + ".");
}

QTEST_MAIN(TestExportCommands)
#include "test_exportcommands.moc"
