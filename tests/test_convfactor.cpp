// The conversion factors: the numbers typed into the dialogs, and the
// dialogs driven from a real window with the files they save.
#include "convert.h"
#include "convfactor.h"
#include "convset.h"
#include "dialoganswers.h"
#include "formfixture.h"
#include "messages.h"
#include "numberinput.h"
#include "settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Lets long double serve as a QTest column type, so the _data functions can add long double
// columns and QFETCH and QTEST can read them back.
Q_DECLARE_METATYPE(long double)

namespace {

// A horizontal line starting at (10, 10), whose stored measure equals its pixel length. Line(0)
// gives the zero-length line that Window puts in row 2. Dividing a real length by that line's
// length must be refused.
Tmeasurement Line(int Length) {
  Tmeasurement m;
  m.kind = mkLine;
  m.x1 = 10;
  m.y1 = 10;
  m.x2 = 10 + Length;
  m.y2 = 10;
  m.measure = Length;
  m.linewidth = 1;
  return m;
}

// A polygon measurement with fixed point data and a measure of 20. Window puts it in row 1, as the
// selected item that is not a line, so both Set from Line buttons stay disabled for it.
Tmeasurement Polygon() {
  Tmeasurement m;
  m.kind = mkPolygon;
  m.data = QStringLiteral("#0@0#10@0#10@10");
  m.measure = 20;
  return m;
}

// Answers the factor dialog: Text typed into one of its edits, then OK.
std::function<int(QDialog&)> TypeAndConfirm(QLineEdit* (TFConvert::*Edit)() const, QString Text) {
  // A pointer-to-member picks which edit, localc or globalc, gets Text. Any dialog that is not a
  // TFConvert is rejected, so a nested dialog it does not expect cannot be confirmed by mistake.
  return [Edit, Text](QDialog& d) {
    auto* v = qobject_cast<TFConvert*>(&d);
    if (!v) return int(QDialog::Rejected);
    (v->*Edit)()->setText(Text);
    return Answer(v->OKBtn(), d);
  };
}

// Set Conversion Factor... chosen from the Measurements menu.
void Run(TImageForm* F) {
  // Refreshes the menu states first, so the action's enabled state matches the window as the test
  // left it just before the trigger.
  F->RefreshMenuStates();
  F->findChild<QAction*>(QStringLiteral("ConvFactorMnu"))->trigger();
}

}  // namespace

// Tests the text-to-number helpers of the conversion factors on their own, then drives the factor
// dialog from a window and checks the factors, list, panel and files it leaves behind.
class TestConvFactor : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  // Plain parts.
  void parseFiniteNumber_data();
  void parseFiniteNumber();
  void rotation_data();
  void rotation();
  void factorFromLine_data();
  void factorFromLine();
  void factorLeftAsShownIsKeptExactly();

  // The window.
  void lineOf250With5Gives002();
  void setFromLineNeedsASelectedLine_data();
  void setFromLineNeedsASelectedLine();
  void wrongRealLengthIsReported_data();
  void wrongRealLengthIsReported();
  void badFactorReopensTheDialog_data();
  void badFactorReopensTheDialog();
  void confirmingUnchangedChangesNothing();
  void onlyDefaultChanged();
  void onlyImageFactorChanged();
  void defaultNotSavedIsReported();
  void labelClickOpensTheDialog();
  void longCaptionMovesTheImageFactorDown();
  void escapeCancelsTheDialog();

 private:
  TImageForm* Window();

  // Fixture that sets up and tears down the settings folder, the shown window and global state
  // around each test.
  TFormFixture FFix;
};

void TestConvFactor::initTestCase() { FFix.InitTestCase(); }

void TestConvFactor::cleanupTestCase() { FFix.CleanupTestCase(); }

void TestConvFactor::init() { FFix.Init(700, 500); }

void TestConvFactor::cleanup() { FFix.Cleanup(); }

TImageForm* TestConvFactor::Window() {
  // A 300×200 grey picture, large enough to hold the lines that Line draws from x = 10.
  TImageForm* f = FFix.ShowWindow(SolidImage(300, 200, 0xFF808080));
  f->Image()->AddMeasurement(Line(250));
  f->Image()->AddMeasurement(Polygon());
  f->Image()->AddMeasurement(Line(0));
  // Refreshes the measurement list so its rows exist before ClickItem selects them by index.
  f->refreshML();
  // Every caller checks the result with QVERIFY, so a null return ends the test early.
  return TFormFixture::Exposed(f);
}

// ---- plain parts ---------------------------------------------------------------------------

void TestConvFactor::parseFiniteNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<long double>("value");
  // A row that must parse successfully and give exactly this value.
  const auto good = [](const char* t, long double v) {
    QTest::newRow(t) << QString::fromUtf8(t) << true << v;
  };
  // A failing row expects -7, the sentinel set before the call, so a refused text must leave the
  // output untouched.
  const auto bad = [](const char* name, const QString& t) { QTest::newRow(name) << t << false << -7.0L; };
  good("0.02", 0.02L);
  good("5", 5.0L);
  good("-3.5", -3.5L);
  good("+4", 4.0L);
  good(".5", 0.5L);
  good("2.", 2.0L);
  good("1E-5", 1e-5L);  // what Set from Line writes for small factors
  good("2.5e3", 2500.0L);
  good(" 0.25\t", 0.25L);
  good("0", 0.0L);
  // A zero mantissa makes a huge negative exponent harmless, unlike "1e-400" below, which would
  // underflow to 0.
  good("0e-400", 0.0L);
  good("5e-324", 5e-324L);  // the smallest double is kept
  bad("inf", QStringLiteral("inf"));
  bad("-Infinity", QStringLiteral("-Infinity"));
  bad("nan", QStringLiteral("nan"));
  bad("past the double range", QStringLiteral("1e999"));
  // 1e-400 is below the smallest double, so accepting it would silently store 0.
  bad("would be written as 0", QStringLiteral("1e-400"));
  bad("negative, written as 0", QStringLiteral("-2e-324"));
  bad("trailing text", QStringLiteral("2x"));
  bad("comma", QStringLiteral("1,5"));
  bad("hexadecimal", QStringLiteral("0x10"));
  bad("two signs", QStringLiteral("+-1"));
  bad("two numbers", QStringLiteral("1 2"));
  bad("empty", QString());
  bad("blanks", QStringLiteral("  "));
  bad("exponent without digits", QStringLiteral("1e"));
  // Only ASCII digits count. An Arabic-Indic digit is refused even though it is a Unicode digit.
  bad("arabic digit", QString(QChar(0x0663)));
}

void TestConvFactor::parseFiniteNumber() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  // Sentinel that the failing rows of parseFiniteNumber_data expect to survive.
  long double v = -7.0L;
  QCOMPARE(ParseFiniteNumber(text, v), ok);
  QTEST(v, "value");
}

void TestConvFactor::rotation_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<long double>("rotation");
  QTest::newRow("number") << "45.5" << 45.5L;
  QTest::newRow("negative") << "-12" << -12.0L;
  // ParseRotation falls back to 0 for any text that is not a finite number; this row and the ones
  // below cover that.
  QTest::newRow("text") << "abc" << 0.0L;
  QTest::newRow("infinite") << "inf" << 0.0L;
  QTest::newRow("too large") << "1e999" << 0.0L;
  QTest::newRow("nan") << "nan" << 0.0L;
  QTest::newRow("empty") << "" << 0.0L;
}

void TestConvFactor::rotation() {
  QFETCH(QString, text);
  QTEST(ParseRotation(text), "rotation");
}

void TestConvFactor::factorFromLine_data() {
  QTest::addColumn<QString>("real");
  QTest::addColumn<long double>("length");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("written");
  // 5 / 250 = 0.02, written without trailing digits.
  QTest::newRow("250 pixels are 5") << "5" << 250.0L << true << "0.02";
  // 1 / 3 is written with 15 significant digits.
  QTest::newRow("a third") << "1" << 3.0L << true << "0.333333333333333";
  // 1 / 200000 = 5e-6; small results are written in exponent form with a capital E.
  QTest::newRow("small") << "1" << 200000.0L << true << "5E-6";
  QTest::newRow("line of length 0") << "5" << 0.0L << false << "";
  QTest::newRow("not a number") << "five" << 250.0L << false << "";
  QTest::newRow("infinite length typed") << "inf" << 250.0L << false << "";
  // 1e300 / 1e-300 = 1e600, past the double range, so it is refused.
  QTest::newRow("result past the range") << "1e300" << 1e-300L << false << "";
  // 1e-320 / 1e6 = 1e-326, below the smallest double (about 5e-324), so it is refused instead of
  // becoming 0.
  QTest::newRow("result that would be 0") << "1e-320" << 1e6L << false << "";
}

void TestConvFactor::factorFromLine() {
  QFETCH(QString, real);
  QFETCH(long double, length);
  QFETCH(bool, ok);
  // Sentinel: a refused line must leave the factor at -1, which the else branch checks.
  long double factor = -1;
  QCOMPARE(FactorFromLine(real, length, factor), ok);
  if (ok) QTEST(LineFactorText(factor), "written");
  else QCOMPARE(factor, -1.0L);
}

// ReadFactor gets the edit's text, the text first shown and the stored value. Text left as shown
// keeps the stored value with all its digits; edited text is parsed.
void TestConvFactor::factorLeftAsShownIsKeptExactly() {
  // A factor derived from a line has more decimals than the dialog shows.
  const long double stored = 1.0L / 3.0L;
  // The dialog shows at most 8 decimals, so 1/3 loses digits when displayed.
  const QString shown = ShownFactorText(stored);
  QCOMPARE(shown, QStringLiteral("0.33333333"));
  long double f = 0;
  QVERIFY(ReadFactor(shown, shown, stored, f));
  QCOMPARE(f, stored);
  // Too small to show in 8 decimals: shown as 0, still kept.
  QCOMPARE(ShownFactorText(1e-9L), QStringLiteral("0"));
  QVERIFY(ReadFactor(QStringLiteral("0"), QStringLiteral("0"), 1e-9L, f));
  QCOMPARE(f, 1e-9L);
  // An edited text is read as typed; a bad one is refused.
  QVERIFY(ReadFactor(QStringLiteral("0.5"), shown, stored, f));
  QCOMPARE(f, 0.5L);
  // A refused read keeps the previous output, 0.5 from the line above.
  QVERIFY(!ReadFactor(QStringLiteral("x"), shown, stored, f));
  QCOMPARE(f, 0.5L);
  // Whole numbers are shown without a decimal point or trailing zeros.
  QCOMPARE(ShownFactorText(1), QStringLiteral("1"));
}

// ---- the window -----------------------------------------------------------------------------

void TestConvFactor::lineOf250With5Gives002() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  // Selects the 250-pixel line so both Set from Line buttons can be enabled.
  ClickItem(f, 0);
  QVERIFY(!f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText().isEmpty());
  QString label;
  QString written;
  // One handler answers two dialogs. The outer TFConvert's SetL click opens a nested TFCOnvSet
  // asking for the real length, and 5 is typed into it. Back in TFConvert, localc then reads 5 /
  // 250 = 0.02.
  const DialogAnswers answers([&](QDialog& d) {
    if (auto* s = qobject_cast<TFCOnvSet*>(&d)) {
      label = s->Label1()->text();
      // The real-length edit must start empty; otherwise the dialog is rejected and the checks
      // below fail.
      if (!s->m()->text().isEmpty()) return int(QDialog::Rejected);
      QTest::keyClicks(s->m(), QStringLiteral("5"));
      return Answer(s->OKBtn(), d);
    }
    auto* v = qobject_cast<TFConvert*>(&d);
    // If either button is disabled the dialog is rejected, leaving written empty so the comparison
    // fails.
    if (!v || !v->SetL()->isEnabled() || !v->setG()->isEnabled()) return int(QDialog::Rejected);
    QTest::mouseClick(v->SetL(), Qt::LeftButton);
    written = v->localc()->text();
    return Answer(v->OKBtn(), d);
  });
  Run(f);
  QCOMPARE(label, FormatMsg(R_CONVLINE, QStringLiteral("250")));
  QVERIFY(label.startsWith(QStringLiteral("The selected line is 250 pixels long.\n")));
  QCOMPARE(written, QStringLiteral("0.02"));
  QCOMPARE(c->Conversion(), 0.02L);
  // Set from Line changes only the image factor; the default stays 1.
  QCOMPARE(ImagePrefs.ConvFactor, 1.0L);
  // The list and the panel show the new values, the label follows.
  QCOMPARE(List(f)->model()->index(0, 0).data().toString(),
           QStringLiteral("SLine 1#Length: 5#clBlack"));
  QCOMPARE(f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText(), QStringLiteral("Length: 5"));
  QCOMPARE(f->findChild<QLabel*>("convpanel")->text(), QStringLiteral("CV: 0.02  DCV: 1"));
  // With the default unchanged, no settings file is written.
  QVERIFY(!QFile::exists(FFix.SettingsFile()));
}

void TestConvFactor::setFromLineNeedsASelectedLine_data() {
  QTest::addColumn<int>("row");
  QTest::newRow("nothing selected") << -1;
  QTest::newRow("a polygon") << 1;
}

void TestConvFactor::setFromLineNeedsASelectedLine() {
  QFETCH(int, row);
  TImageForm* f = Window();
  QVERIFY(f);
  if (row >= 0) ClickItem(f, row);
  // -1 means the dialog never appeared. The sum of the two booleans is 0 only when both buttons
  // are disabled.
  int enabled = -1;
  const DialogAnswers answers([&](QDialog& d) {
    auto* v = qobject_cast<TFConvert*>(&d);
    if (!v) return int(QDialog::Rejected);
    enabled = int(v->setG()->isEnabled()) + int(v->SetL()->isEnabled());
    return Answer(v->CancelBtn(), d);
  });
  Run(f);
  QCOMPARE(enabled, 0);
}

void TestConvFactor::wrongRealLengthIsReported_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("typed");
  QTest::newRow("not a number") << 0 << "abc";
  QTest::newRow("infinite") << 0 << "inf";
  // Row 2 is the zero-length line: "5" is a valid number, but dividing it by a length of 0 is
  // refused.
  QTest::newRow("line of length 0") << 2 << "5";
}

void TestConvFactor::wrongRealLengthIsReported() {
  QFETCH(int, row);
  QFETCH(QString, typed);
  TImageForm* f = Window();
  QVERIFY(f);
  ClickItem(f, row);
  ScriptedPrompts prompts;
  prompts.Install();
  QString local, global;
  const DialogAnswers answers([&](QDialog& d) {
    if (auto* s = qobject_cast<TFCOnvSet*>(&d)) {
      s->m()->setText(typed);
      return Answer(s->OKBtn(), d);
    }
    auto* v = qobject_cast<TFConvert*>(&d);
    if (!v) return int(QDialog::Rejected);
    // A value typed beforehand; the failed Set from Line must not overwrite it.
    v->localc()->setText(QStringLiteral("7"));
    QTest::mouseClick(v->SetL(), Qt::LeftButton);
    // setG asks for a real length as well, so each bad entry shows R_WRONGNUMBER once, two in all.
    QTest::mouseClick(v->setG(), Qt::LeftButton);
    local = v->localc()->text();
    global = v->globalc()->text();
    return Answer(v->CancelBtn(), d);
  });
  Run(f);
  QCOMPARE(prompts.Shown, (QStringList{R_WRONGNUMBER, R_WRONGNUMBER}));
  QCOMPARE(local, QStringLiteral("7"));
  // The default edit keeps its shown value of 1.
  QCOMPARE(global, QStringLiteral("1"));
  QCOMPARE(f->Image()->Conversion(), 1.0L);
}

void TestConvFactor::badFactorReopensTheDialog_data() {
  QTest::addColumn<bool>("inLocal");
  QTest::addColumn<QString>("typed");
  // Each bad text is tried in the image edit and in the default edit; the empty text is included.
  for (const char* t : {"abc", "inf", "nan", "1e999", "2x", "1,5", ""}) {
    QTest::newRow(qPrintable(QStringLiteral("image: ") + t)) << true << QString::fromLatin1(t);
    QTest::newRow(qPrintable(QStringLiteral("default: ") + t)) << false << QString::fromLatin1(t);
  }
}

void TestConvFactor::badFactorReopensTheDialog() {
  QFETCH(bool, inLocal);
  QFETCH(QString, typed);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  c->SetConversion(0.125L);
  ImagePrefs.ConvFactor = 2.0L;
  ScriptedPrompts prompts;
  prompts.Install();
  QStringList seen;  // local|global per pass
  const DialogAnswers answers([&](QDialog& d) {
    auto* v = qobject_cast<TFConvert*>(&d);
    if (!v) return int(QDialog::Rejected);
    seen << v->localc()->text() + u'|' + v->globalc()->text();
    // The second pass proves the dialog reopened; cancelling there ends the loop.
    if (seen.size() > 1) return Answer(v->CancelBtn(), d);
    // The other edit gets a good new value: it must not take effect either.
    v->localc()->setText(inLocal ? typed : QStringLiteral("3"));
    v->globalc()->setText(inLocal ? QStringLiteral("3") : typed);
    return Answer(v->OKBtn(), d);
  });
  Run(f);
  // Both passes show the original values, so the good "3" typed into the other edit was not
  // applied before the dialog reopened.
  QCOMPARE(seen, (QStringList{"0.125|2", "0.125|2"}));
  // A bad factor reopens the dialog without showing a message.
  QVERIFY(prompts.Shown.isEmpty());
  QCOMPARE(c->Conversion(), 0.125L);
  QCOMPARE(ImagePrefs.ConvFactor, 2.0L);
  QVERIFY(!QFile::exists(FFix.SettingsFile()));
}

void TestConvFactor::confirmingUnchangedChangesNothing() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  // Neither value survives its shown text: 1/3 shows as 0.33333333 and 1e-9 shows as 0. Confirming
  // with the edits untouched must still keep both exactly.
  const long double image = 1.0L / 3.0L;
  const long double def = 1e-9L;
  c->SetConversion(image);
  ImagePrefs.ConvFactor = def;
  f->refreshML();
  ClickItem(f, 0);
  const QString memo = f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText();
  const DialogAnswers answers([&](QDialog& d) {
    auto* v = qobject_cast<TFConvert*>(&d);
    return v ? Answer(v->OKBtn(), d) : int(QDialog::Rejected);
  });
  Run(f);
  QCOMPARE(c->Conversion(), image);
  QCOMPARE(ImagePrefs.ConvFactor, def);
  QVERIFY(!QFile::exists(FFix.SettingsFile()));
  // Nothing changed: the list keeps its selection and the memo its lines.
  QCOMPARE(f->MLItemIndex(), 0);
  QCOMPARE(f->findChild<QPlainTextEdit*>("infoMemo")->toPlainText(), memo);
}

void TestConvFactor::onlyDefaultChanged() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  // A saved image, and autosave on: a changed image factor would be saved.
  const QString png = FFix.FilePath(QStringLiteral("shot.png"));
  QVERIFY(SolidImage(30, 20).save(png));
  QVERIFY(c->LoadImage(png));
  c->AddMeasurement(Line(100));
  QVERIFY(c->SaveMeasurements(false));
  const QByteArray kmr = ReadAll(png + QStringLiteral(".kmr"));
  QVERIFY(!kmr.isEmpty());
  f->refreshML();
  // Autosave on, with a saved .kmr, so a change to the image factor would rewrite that file.
  ImagePrefs.AutoSave = true;

  const DialogAnswers answers(TypeAndConfirm(&TFConvert::globalc, QStringLiteral("2.5")));
  Run(f);
  QCOMPARE(ImagePrefs.ConvFactor, 2.5L);
  QCOMPARE(c->Conversion(), 1.0L);
  QVERIFY(ReadAll(FFix.SettingsFile()).contains("\nConvFactor=2.5\n"));
  // Only the default changed, so the measurements file is byte-for-byte the same.
  QCOMPARE(ReadAll(png + QStringLiteral(".kmr")), kmr);
  QCOMPARE(f->findChild<QLabel*>("convpanel")->text(), QStringLiteral("CV: 1  DCV: 2.5"));
}

void TestConvFactor::onlyImageFactorChanged() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  const QString png = FFix.FilePath(QStringLiteral("photo.png"));
  QVERIFY(SolidImage(30, 20).save(png));
  QVERIFY(c->LoadImage(png));
  c->AddMeasurement(Line(100));
  f->refreshML();
  // This picture's measurements were never saved, so any .kmr found afterwards was written by
  // autosave.
  ImagePrefs.AutoSave = true;

  const DialogAnswers answers(TypeAndConfirm(&TFConvert::localc, QStringLiteral("0.5")));
  Run(f);
  QCOMPARE(c->Conversion(), 0.5L);
  QCOMPARE(ImagePrefs.ConvFactor, 1.0L);
  QVERIFY(!QFile::exists(FFix.SettingsFile()));
  // Autosave wrote the factor beside the image.
  QVERIFY(ReadAll(png + QStringLiteral(".kmr")).startsWith("[Main]\nconversion=0.5\n"));
  // The length shown is 100 × 0.5 = 50.
  QCOMPARE(List(f)->model()->index(0, 0).data().toString(),
           QStringLiteral("SLine 1#Length: 50#clBlack"));
}

void TestConvFactor::defaultNotSavedIsReported() {
  TImageForm* f = Window();
  QVERIFY(f);
  // The settings file's folder can't be made: a file stands in its place.
  const QString blocker = FFix.FilePath(QStringLiteral("blocker"));
  {
    // Creates an ordinary file, so a folder of the same name cannot be made under that path.
    QFile b(blocker);
    QVERIFY(b.open(QIODevice::WriteOnly));
  }
  const QString path = blocker + QStringLiteral("/kalvoroim.cfg");
  // Points the program at a settings path inside the blocking file, so writing the settings must
  // fail.
  SetProgramArguments({QStringLiteral("kalvoroim"), path});
  ScriptedPrompts prompts;
  prompts.Install();
  const DialogAnswers answers(TypeAndConfirm(&TFConvert::globalc, QStringLiteral("2.5")));
  Run(f);
  QCOMPARE(prompts.Shown.size(), 1);
  // The message names the path and appends the error text from the failed write.
  QCOMPARE(prompts.Shown[0], FormatMsg(R_PREFSNOTSAVED, path) + SettingsWriteError());
  // Makes sure the appended error is not empty, so the comparison above really checks it.
  QVERIFY(!SettingsWriteError().isEmpty());
  // The new default still applies to this run.
  QCOMPARE(ImagePrefs.ConvFactor, 2.5L);
  QCOMPARE(f->findChild<QLabel*>("convpanel")->text(), QStringLiteral("CV: 1  DCV: 2.5"));
}

void TestConvFactor::labelClickOpensTheDialog() {
  TImageForm* f = Window();
  QVERIFY(f);
  int shown = 0;
  const DialogAnswers answers([&](QDialog& d) {
    auto* v = qobject_cast<TFConvert*>(&d);
    if (!v) return int(QDialog::Rejected);
    ++shown;
    return Answer(v->CancelBtn(), d);
  });
  auto* label = f->findChild<QLabel*>("convpanel");
  QTest::mouseClick(label, Qt::LeftButton);
  QCOMPARE(shown, 1);
  // A right click must not open the dialog; the count stays 1.
  QTest::mouseClick(label, Qt::RightButton);
  QCOMPARE(shown, 1);
  f->RefreshMenuStates();
  QVERIFY(f->findChild<QAction*>("ConvFactorMnu")->isEnabled());
}

void TestConvFactor::longCaptionMovesTheImageFactorDown() {
  TImageForm* f = Window();
  QVERIFY(f);
  QList<int> tops;  // localc's and SetL's tops, short caption then long
  QString caption;
  const DialogAnswers answers([&](QDialog& d) {
    auto* v = qobject_cast<TFConvert*>(&d);
    if (!v) return int(QDialog::Rejected);
    caption = v->LocalCL()->text();
    tops << v->localc()->y() << v->SetL()->y();
    // QCOMPARE returns from the function it is in. Wrapping it in a lambda returning void lets a
    // failure return from there instead of from the int-returning handler.
    [&] { QCOMPARE(v->setG()->toolTip(), R_SETC); }();
    return Answer(v->CancelBtn(), d);
  });
  f->SetCaption(QStringLiteral("shot.png"));
  Run(f);
  QCOMPARE(caption, QStringLiteral("Conversion Factor for \"shot.png\""));
  // An 84-character caption, long enough for the caption label to wrap onto another line.
  f->SetCaption(QString(80, u'w') + QStringLiteral(".png"));
  Run(f);
  QCOMPARE(tops.size(), 4);
  // A fresh dialog is used only to measure the height of one label line.
  auto* probe = new TFConvert();
  const int line = probe->globalcl()->height();
  delete probe;
  // The long caption pushes localc down by exactly one label line.
  QCOMPARE(tops[2], tops[0] + line);
  QCOMPARE(tops[3], tops[2]);  // the button at its edit's height
}

void TestConvFactor::escapeCancelsTheDialog() {
  // The real modal loop: Escape is Cancel, which is no error, so the dialog
  // does not come back and nothing typed takes effect.
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  int shown = 0;
  QTimer escape;
  // Each tick looks for the factor dialog as the active modal widget and presses Escape on it
  // after typing values that must not take effect.
  connect(&escape, &QTimer::timeout, [&] {
    auto* v = qobject_cast<TFConvert*>(QApplication::activeModalWidget());
    // Ticks that find no visible TFConvert, before it opens or after it closes, do nothing.
    if (!v || !v->isVisible()) return;
    ++shown;
    v->localc()->setText(QStringLiteral("0.5"));
    v->globalc()->setText(QStringLiteral("3"));
    QTest::keyClick(v, Qt::Key_Escape);
  });
  // A 0 ms timer fires from the modal dialog's own event loop once that loop runs.
  escape.start(0);
  Run(f);
  // Stopped once Run returns, so no later tick touches another modal widget.
  escape.stop();
  // Escape counts as Cancel, so the dialog is not shown a second time.
  QCOMPARE(shown, 1);
  QCOMPARE(c->Conversion(), 1.0L);
  QCOMPARE(ImagePrefs.ConvFactor, 1.0L);
  QVERIFY(!QFile::exists(FFix.SettingsFile()));
}

QTEST_MAIN(TestConvFactor)
#include "test_convfactor.moc"
