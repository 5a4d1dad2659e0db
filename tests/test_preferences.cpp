// The preferences dialog and applying the preferences to a window: pages,
// every control both ways, clamping, Set and Cancel, the settings file, and
// what the window's swatches, bars and control show afterwards.
#include "brushfile.h"
#include "dialogframe.h"
#include "formfixture.h"
#include "messages.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Colours are stored with red in the low byte and blue in the high byte, so clRed is 0x0000FF. The
// hex strings the tests compare read in that order too: teal prints as 808000.
constexpr TColor clBlack = 0x000000, clRed = 0x0000FF, clGreen = 0x008000, clBlue = 0xFF0000,
                 clTeal = 0x808000, clPurple = 0x800080, clLime = 0x00FF00;

// Reads a swatch widget's colour from its "color" property, so a dialog swatch and a window swatch
// are checked the same way.
TColor Swatch(QObject* O, const char* Name) { return Child<QWidget>(O, Name)->property("color").toUInt(); }

// Gives an empty string when the file can't be opened, so a later contains() check fails instead
// of the test stopping.
QString ReadFile(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Compares every preference field one by one. The closing test uses it to prove that nothing at
// all changed, not just the fields it edited.
bool SamePrefs(const TImagePrefs& A, const TImagePrefs& B) {
  return A.LineWidth == B.LineWidth && A.Decimals == B.Decimals && A.Color1 == B.Color1 && A.Color3 == B.Color3 &&
         A.AutoSave == B.AutoSave && A.ShowLabels == B.ShowLabels && A.ShowValues == B.ShowValues &&
         A.FontSize == B.FontSize && A.Width == B.Width && A.Height == B.Height && A.Maxi == B.Maxi &&
         A.ConvFactor == B.ConvFactor && A.DrawFFNodes == B.DrawFFNodes && A.Transparency == B.Transparency &&
         A.Numb == B.Numb && A.Opacity == B.Opacity;
}

// The integer preferences that have a spin box, by name.
std::int32_t TImagePrefs::*IntField(const QString& Name) {
  // Any name other than the first three falls through to Opacity, so the data rows may only use
  // these four names.
  if (Name == u"Decimals") return &TImagePrefs::Decimals;
  if (Name == u"LineWidth") return &TImagePrefs::LineWidth;
  if (Name == u"FontSize") return &TImagePrefs::FontSize;
  return &TImagePrefs::Opacity;
}

}  // namespace

// Each private slot is one Qt Test case. init and cleanup run around every case, and the _data
// slots supply the rows for the case of the same name.
class TestPreferences : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void opensOnPageOneAndTurnsPages();
  void everyControlBothWays();
  void outOfRangeShownClamped_data();
  void outOfRangeShownClamped();
  void settingsFileDecimalsForty();
  void hiddenAutosavePassesThrough_data();
  void hiddenAutosavePassesThrough();
  void numberingWithoutChoiceKeepsOld_data();
  void numberingWithoutChoiceKeepsOld();
  void closingWithoutSetChangesNothing_data();
  void closingWithoutSetChangesNothing();
  void failedWriteIsShownAndStillApplies();
  void setAppliesHereAndApplyElsewhere();
  void applyingKeepsBarsInStep_data();
  void applyingKeepsBarsInStep();

 private:
  // Shows a window with a 200 by 150 solid grey image and waits until it is exposed. It may return
  // null, which is why every test checks it first.
  TImageForm* Window();
  // Opens the preferences from F; Act fills the dialog, then Set is pressed
  // (or the dialog is left as Act left it when Press is false).
  void Preferences(TImageForm* F, const std::function<void(QDialog&)>& Act, bool Press = true);

  // Holds the window, settings-file and temporary-folder setup that init and cleanup reset for
  // each case.
  TFormFixture FFix;
};

void TestPreferences::initTestCase() { FFix.InitTestCase(); }

// By default any dialog opened during a test is answered Rejected at once, so a test that doesn't
// script a dialog never blocks on one.
void TestPreferences::init() {
  FFix.Init(700, 500);
  SetDialogHandler([](QDialog&) { return int(QDialog::Rejected); });
}

// everyControlBothWays sets the global ShowRightPane to true. Resetting it here keeps later cases
// starting with the pane off.
void TestPreferences::cleanup() {
  FFix.Cleanup();
  ShowRightPane = false;
}

TImageForm* TestPreferences::Window() {
  TImageForm* f = FFix.ShowWindow(SolidImage(200, 150, 0xFF808080));
  return TFormFixture::Exposed(f, false);
}

// The handler runs synchronously inside PreferencesClick, while Act and Press are still in scope.
// Its return value is the result the window sees from the modal dialog. The result is read after
// Set is clicked, or after Act closed the dialog itself, and before hiding.
void TestPreferences::Preferences(TImageForm* F, const std::function<void(QDialog&)>& Act, bool Press) {
  SetDialogHandler([&](QDialog& d) {
    d.show();
    Act(d);
    if (Press) QTest::mouseClick(Child<QPushButton>(&d, "SetBtn"), Qt::LeftButton);
    const int result = d.result();
    d.hide();
    return result;
  });
  F->PreferencesClick();
}

// ---- the dialog ----------------------------------------------------------------------

void TestPreferences::opensOnPageOneAndTurnsPages() {
  TImageForm* f = Window();
  QVERIFY(f);
  QStringList captions;
  QList<int> pages;
  SetDialogHandler([&](QDialog& d) {
    d.show();
    auto* book = Child<QStackedWidget>(&d, "Notebook1");
    captions << d.windowTitle();
    pages << book->currentIndex();
    for (const char* b : {"MeBtn", "GenBtn", "MeBtn"}) {
      QTest::mouseClick(Child<QToolButton>(&d, b), Qt::LeftButton);
      captions << d.windowTitle();
      pages << book->currentIndex();
    }
    return int(QDialog::Rejected);
  });
  // The menu action is triggered rather than calling PreferencesClick, so the action's connection
  // is covered too.
  Child<QAction>(f, "PreferencesMnu")->trigger();
  QCOMPARE(captions, QStringList({QStringLiteral("Preferences: Page 1"), QStringLiteral("Preferences: Page 2"),
                                  QStringLiteral("Preferences: Page 1"), QStringLiteral("Preferences: Page 2")}));
  QCOMPARE(pages, QList<int>({0, 1, 0, 1}));
}

// Every preference with a control gets a distinctive value. Each control is read to check it shows
// that value, then changed, and after Set both the globals and the settings file are checked.
void TestPreferences::everyControlBothWays() {
  TImageForm* f = Window();
  QVERIFY(f);
  TImagePrefs& p = ImagePrefs;
  p.LineWidth = 3;
  p.Decimals = 5;
  p.Color1 = clTeal;
  p.Color3 = clPurple;
  p.Transparency = true;
  p.ShowLabels = true;
  p.ShowValues = false;
  p.DrawFFNodes = false;
  p.Numb = 1;
  p.Opacity = 17;
  p.FontSize = 33;
  ShowRightPane = true;
  const TImagePrefs before = p;
  ScriptedPrompts prompts;
  // The colour prompt answers lime first, then blue, in the order the swatches are clicked.
  prompts.ColorAnswers = {clLime, clBlue};
  prompts.Install();

  QStringList shown;
  QString hint;
  Preferences(f, [&](QDialog& d) {
    const auto spin = [&](const char* n) { return QString::number(Child<QSpinBox>(&d, n)->value()); };
    const auto box = [&](const char* n) { return QString::number(Child<QCheckBox>(&d, n)->isChecked()); };
    shown << spin("lw") << spin("deci") << QString::number(Swatch(&d, "col1"), 16)
          << QString::number(Swatch(&d, "col2"), 16) << box("tt") << box("ShowLabels") << box("ShowValues")
          << box("dffn") << QString::number(Child<QComboBox>(&d, "num")->currentIndex()) << box("srp")
          << spin("opacity") << spin("fontsize");
    hint = Child<QPushButton>(&d, "SetBtn")->toolTip();
    // The page is turned before editing, so the edits below are made with page 2 current.
    Child<QToolButton>(&d, "MeBtn")->click();
    // Every control changed, the swatches through the colour dialog.
    Child<QSpinBox>(&d, "lw")->setValue(7);
    Child<QSpinBox>(&d, "deci")->setValue(9);
    // A left click on col1 and a right click on col2 both open the colour prompt. Each request
    // records the swatch's current colour, teal then purple.
    QTest::mouseClick(Child<QWidget>(&d, "col1"), Qt::LeftButton);
    QTest::mouseClick(Child<QWidget>(&d, "col2"), Qt::RightButton);
    // toggle() flips each box, so every expected boolean below is the inverse of what was set
    // above.
    for (const char* n : {"tt", "ShowLabels", "ShowValues", "dffn", "srp"}) Child<QCheckBox>(&d, n)->toggle();
    Child<QComboBox>(&d, "num")->setCurrentIndex(0);
    Child<QSpinBox>(&d, "opacity")->setValue(250);
    Child<QSpinBox>(&d, "fontsize")->setValue(12);
  });
  // The expected values follow the setup: col1 shows Color1 (teal) and col2 shows Color3 (purple).
  // The combo index is Numb (1), and srp reflects ShowRightPane.
  QCOMPARE(shown, QStringList({"3", "5", "808000", "800080", "1", "1", "0", "0", "1", "1", "17", "33"}));
  QCOMPARE(hint, R_PREF_SET);
  QCOMPARE(prompts.ColorRequests.size(), size_t(2));
  QCOMPARE(prompts.ColorRequests[0].Title, R_SELECTCOLOR);
  QCOMPARE(prompts.ColorRequests[0].Color, clTeal);
  QCOMPARE(prompts.ColorRequests[1].Color, clPurple);
  QCOMPARE(prompts.Shown, QStringList());  // applied without a question

  QCOMPARE(p.LineWidth, 7);
  QCOMPARE(p.Decimals, 9);
  QCOMPARE(p.Color1, clLime);
  QCOMPARE(p.Color3, clBlue);
  QCOMPARE(p.Transparency, false);
  QCOMPARE(p.ShowLabels, false);
  QCOMPARE(p.ShowValues, true);
  QCOMPARE(p.DrawFFNodes, true);
  QCOMPARE(p.Numb, std::uint8_t(0));
  QCOMPARE(p.Opacity, 250);
  QCOMPARE(p.FontSize, 12);
  QCOMPARE(ShowRightPane, false);
  // What has no control stays.
  QCOMPARE(p.Width, before.Width);
  QCOMPARE(p.ConvFactor, before.ConvFactor);
  QCOMPARE(p.AutoSave, before.AutoSave);

  // Colours are written by name (clLime), booleans as 0 or 1, and the right-pane key starts with a
  // lower-case s.
  const QString file = ReadFile(FFix.SettingsFile());
  for (const char* line : {"Color1=clLime\n", "Color3=clBlue\n", "LineWidth=7\n", "Decimals=9\n", "Transparency=0\n",
                           "ShowLabels=0\n", "ShowValues=1\n", "FontSize=12\n", "DrawFFNodes=1\n",
                           "showRightPane=0\n", "Numb=0\n", "Opacity=250\n"})
    QVERIFY2(file.contains(QLatin1String(line)), line);
}

// Each row stores a value outside a control's range. The shown value is the nearest bound:
// Decimals 2 to 12, LineWidth up to 10, FontSize from 4, Opacity 0 to 255.
void TestPreferences::outOfRangeShownClamped_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("shown");
  QTest::newRow("decimals above") << "Decimals" << "deci" << 40 << 12;
  QTest::newRow("decimals below") << "Decimals" << "deci" << 0 << 2;
  QTest::newRow("line width above") << "LineWidth" << "lw" << 25 << 10;
  QTest::newRow("font size below") << "FontSize" << "fontsize" << 2 << 4;
  QTest::newRow("opacity above") << "Opacity" << "opacity" << 300 << 255;
  QTest::newRow("opacity below") << "Opacity" << "opacity" << -5 << 0;
}

void TestPreferences::outOfRangeShownClamped() {
  QFETCH(QString, field);
  QFETCH(QString, control);
  QFETCH(int, stored);
  QFETCH(int, shown);
  TImageForm* f = Window();
  QVERIFY(f);
  // The pointer to member chooses which integer preference gets the out-of-range value.
  ImagePrefs.*IntField(field) = stored;
  int seen = -1;
  // Child takes a C string, hence the conversion of the row's control name.
  Preferences(f, [&](QDialog& d) { seen = Child<QSpinBox>(&d, control.toLatin1().constData())->value(); });
  QCOMPARE(seen, shown);
  // Pressing Set stores the clamped value, so for example a stored 300 opacity becomes 255 in the
  // globals and in the file.
  QCOMPARE(ImagePrefs.*IntField(field), shown);
  QVERIFY(ReadFile(FFix.SettingsFile()).contains(field + u'=' + QString::number(shown) + u'\n'));
}

void TestPreferences::settingsFileDecimalsForty() {
  {
    QFile f(FFix.SettingsFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Main]\nDecimals=40\n");
  }
  LoadSaveSettings(true);
  TImageForm* f = Window();
  QVERIFY(f);
  int seen = -1;
  Preferences(f, [&](QDialog& d) { seen = Child<QSpinBox>(&d, "deci")->value(); });
  // The 40 read from the settings file reaches the dialog clamped to 12, and Set then writes 12
  // back.
  QCOMPARE(seen, 12);
  QCOMPARE(ImagePrefs.Decimals, 12);
  QVERIFY(ReadFile(FFix.SettingsFile()).contains(QLatin1String("Decimals=12\n")));
}

void TestPreferences::hiddenAutosavePassesThrough_data() {
  QTest::addColumn<bool>("autosave");
  QTest::newRow("off, as after every start") << false;
  QTest::newRow("on") << true;
}

void TestPreferences::hiddenAutosavePassesThrough() {
  QFETCH(bool, autosave);
  TImageForm* f = Window();
  QVERIFY(f);
  ImagePrefs.AutoSave = autosave;
  // checked starts opposite to the expected value, so the comparison fails if the handler never
  // ran.
  bool hidden = false, checked = !autosave;
  Preferences(f, [&](QDialog& d) {
    auto* box = Child<QCheckBox>(&d, "Autosave");
    hidden = box->isHidden();
    checked = box->isChecked();
  });
  QVERIFY(hidden);
  QCOMPARE(checked, autosave);
  QCOMPARE(ImagePrefs.AutoSave, autosave);
  // The hidden box passes its value through to the globals, but no AutoSave key is written to the
  // file.
  QVERIFY(!ReadFile(FFix.SettingsFile()).contains(QLatin1String("AutoSave")));
}

// Index 1 is continuous numbering and 0 is by tool. Index -1 leaves the combo with no item chosen.
void TestPreferences::numberingWithoutChoiceKeepsOld_data() {
  QTest::addColumn<int>("before");
  QTest::addColumn<int>("chosen");
  QTest::addColumn<int>("after");
  QTest::newRow("continuous chosen") << 0 << 1 << 1;
  QTest::newRow("by tool chosen") << 1 << 0 << 0;
  QTest::newRow("nothing chosen keeps continuous") << 1 << -1 << 1;
  QTest::newRow("nothing chosen keeps by tool") << 0 << -1 << 0;
}

void TestPreferences::numberingWithoutChoiceKeepsOld() {
  QFETCH(int, before);
  QFETCH(int, chosen);
  QFETCH(int, after);
  TImageForm* f = Window();
  QVERIFY(f);
  ImagePrefs.Numb = static_cast<std::uint8_t>(before);
  Preferences(f, [&](QDialog& d) { Child<QComboBox>(&d, "num")->setCurrentIndex(chosen); });
  QCOMPARE(int(ImagePrefs.Numb), after);
  // The open image's numbering follows the preference, including when the old value is kept.
  QCOMPARE(int(f->Image()->Numbering()), after);
}

void TestPreferences::closingWithoutSetChangesNothing_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Cancel") << "cancel";
  QTest::newRow("Escape") << "escape";
  QTest::newRow("close box") << "close";
}

// Each way of leaving without Set must discard the edits: a colour chosen through the prompt, a
// line width and the right-pane box.
void TestPreferences::closingWithoutSetChangesNothing() {
  QFETCH(QString, how);
  TImageForm* f = Window();
  QVERIFY(f);
  ScriptedPrompts prompts;
  prompts.ColorAnswers = {clLime, clBlue};
  prompts.Install();
  const TImagePrefs before = ImagePrefs;
  TColor shownAfterChoice = 0;
  Preferences(
      f,
      [&](QDialog& d) {
        QTest::mouseClick(Child<QWidget>(&d, "col1"), Qt::LeftButton);
        QTest::mouseClick(Child<QWidget>(&d, "col2"), Qt::LeftButton);
        // The swatch already shows lime, so the choice reached the dialog even though it is never
        // applied.
        shownAfterChoice = Swatch(&d, "col1");
        Child<QSpinBox>(&d, "lw")->setValue(9);
        Child<QCheckBox>(&d, "srp")->setChecked(true);
        if (how == u"cancel")
          QTest::mouseClick(Child<QPushButton>(&d, "CancelBtn"), Qt::LeftButton);
        else if (how == u"escape")
          QTest::keyClick(&d, Qt::Key_Escape);
        else
          d.close();
      },
      false);
  QCOMPARE(shownAfterChoice, clLime);
  QVERIFY(SamePrefs(ImagePrefs, before));
  QCOMPARE(ShowRightPane, false);
  // No settings file exists afterwards, because nothing is saved when the dialog is left without
  // Set.
  QVERIFY(!QFile::exists(FFix.SettingsFile()));
  QCOMPARE(f->Image()->LineWidth(), before.LineWidth);
}

void TestPreferences::failedWriteIsShownAndStillApplies() {
  // The settings file's folder can't be made: a file stands in its place.
  const QString blocker = FFix.FilePath(QStringLiteral("blocker"));
  {
    QFile b(blocker);
    QVERIFY(b.open(QIODevice::WriteOnly));
  }
  const QString path = blocker + QStringLiteral("/kalvoroim.cfg");
  // The settings path is passed as the program's second argument, and the error message below
  // quotes it.
  SetProgramArguments({QStringLiteral("kalvoroim"), path});
  TImageForm* f = Window();
  QVERIFY(f);
  ScriptedPrompts prompts;
  prompts.Install();
  Preferences(f, [&](QDialog& d) { Child<QSpinBox>(&d, "lw")->setValue(6); });
  QCOMPARE(prompts.Shown.size(), 1);
  // The one prompt is the formatted not-saved message followed directly by the write error text.
  // The preferences still reach both the globals and the image.
  QCOMPARE(prompts.Shown[0], FormatMsg(R_PREFSNOTSAVED, path) + SettingsWriteError());
  QVERIFY(!SettingsWriteError().isEmpty());
  QCOMPARE(ImagePrefs.LineWidth, 6);
  QCOMPARE(f->Image()->LineWidth(), 6);
  QFile::remove(blocker);
}

// ---- applying to windows ----------------------------------------------------------------

void TestPreferences::setAppliesHereAndApplyElsewhere() {
  // Set in window a applies there at once without asking. Window b keeps its old state until its
  // own apply-preferences command is confirmed.
  TImageForm* a = Window();
  QVERIFY(a);
  TImageForm* b = a->newImageForm(false, QString());
  QVERIFY(QTest::qWaitForWindowExposed(b));
  ScriptedPrompts prompts;
  prompts.ColorAnswers = {clTeal};
  prompts.Install();
  Preferences(a, [&](QDialog& d) {
    QTest::mouseClick(Child<QWidget>(&d, "col1"), Qt::LeftButton);
    Child<QSpinBox>(&d, "lw")->setValue(5);
    Child<QCheckBox>(&d, "ShowLabels")->setChecked(true);
    Child<QCheckBox>(&d, "ShowValues")->setChecked(false);
  });
  QCOMPARE(prompts.Shown, QStringList());
  // The state string is line colour (hex), line width, labels, values and the tool swatch (hex).
  // Color1 drives both the line colour and the coltools swatch.
  const auto state = [](TImageForm* F) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(F->Image()->LineColor(), 0, 16)
        .arg(F->Image()->LineWidth())
        .arg(F->Image()->ShowLabels())
        .arg(F->Image()->ShowValues())
        .arg(Swatch(F, "coltools"), 0, 16);
  };
  QCOMPARE(state(a), QStringLiteral("808000 5 1 0 808000"));
  QCOMPARE(state(b), QStringLiteral("0 1 0 1 0"));

  // Cancel at the R_PREF_APPLY question leaves b unchanged. OK on the second try, through the menu
  // action, applies teal, width 5, labels on and values off.
  prompts.Answers = {mbCancel};
  b->applypref1Click();
  QCOMPARE(prompts.Shown, QStringList{R_PREF_APPLY});
  QCOMPARE(state(b), QStringLiteral("0 1 0 1 0"));

  prompts.Answers = {mbOK};
  Child<QAction>(b, "applypref1")->trigger();
  QCOMPARE(prompts.Shown, QStringList({R_PREF_APPLY, R_PREF_APPLY}));
  QCOMPARE(state(b), QStringLiteral("808000 5 1 0 808000"));
}

void TestPreferences::applyingKeepsBarsInStep_data() {
  // Row 0 is the line, row 1 the wand and row 2 the brush measurement, in the order they are added
  // below.
  QTest::addColumn<int>("row");  // the list item selected; -1 none
  QTest::addColumn<bool>("hideBar");
  QTest::addColumn<bool>("kept");  // the selected measurement keeps its colour and opacity
  QTest::newRow("nothing selected") << -1 << false << false;
  QTest::newRow("line selected") << 0 << false << false;
  QTest::newRow("wand selected, bar showing") << 1 << false << true;
  QTest::newRow("brush selected, bar showing") << 2 << false << true;
  QTest::newRow("wand selected, bar hidden") << 1 << true << false;
}

// Builds three measurements, optionally selects one and hides the wand bar, then refreshes with
// new preferences. A selected wand or brush with the bar showing keeps its own colour and opacity;
// any other case takes the preferences.
void TestPreferences::applyingKeepsBarsInStep() {
  QFETCH(int, row);
  QFETCH(bool, hideBar);
  QFETCH(bool, kept);
  TImageForm* f = Window();
  QVERIFY(f);
  f->VMmnuClick();
  TKvoImage* c = f->Image();
  Tmeasurement line;
  line.kind = mkLine;
  line.x2 = 10;
  c->AddMeasurement(line);
  Tmeasurement wand;
  wand.kind = mkMagicWand;
  wand.color = clGreen;
  wand.linewidth = 99;
  wand.measure = 10;
  // y2 holds the mask index that AddMask returns.
  wand.y2 = c->AddMask(BlankMask(200, 150));
  c->AddMeasurement(wand);
  // The current colour and opacity at this point, purple and 77, become the brush measurement's
  // colour and linewidth when MeasureSelection records it.
  c->SetWandColor(clPurple);
  c->SetOpacity(77);
  const int brush = c->AddBrush(50, 50);
  c->EditBrush(50, 50, brush, 9, false, false);
  c->MeasureSelection(brush);
  // Red and 128 differ from every expected outcome, so a value left unchanged is caught.
  c->SetWandColor(clRed);
  c->SetOpacity(128);
  f->refreshML();
  if (row >= 0) {
    auto* ml = Child<QAbstractItemView>(f, "ML");
    // The click goes to the centre of the row's rectangle in viewport coordinates, which selects
    // that measurement.
    QTest::mouseClick(ml->viewport(), Qt::LeftButton, {}, ml->visualRect(ml->model()->index(row, 0)).center());
    QCOMPARE(c->Selection(), row);
  }
  if (hideBar) Child<QWidget>(f, "mwpanel")->hide();

  ImagePrefs.Color3 = clBlue;
  ImagePrefs.Opacity = 200;
  f->RefreshImage(false);

  // For example row 1 with the bar showing expects green and 99, the wand's stored values. Row 2
  // expects purple and 77, and the remaining rows expect blue and 200.
  const TColor colour = !kept ? clBlue : row == 1 ? clGreen : clPurple;
  const int opacity = !kept ? 200 : row == 1 ? 99 : 77;
  QCOMPARE(c->WandColor(), colour);
  QCOMPARE(c->Opacity(), opacity);
  QCOMPARE(Child<QScrollBar>(f, "opacityw")->value(), opacity);
  QCOMPARE(Child<QScrollBar>(f, "opacityb")->value(), opacity);
  if (!kept) {
    QCOMPARE(Swatch(f, "colsel"), clBlue);
    QCOMPARE(Swatch(f, "colsel1"), clBlue);
  } else {
    // When kept, only the swatch of the selected kind is checked: colsel for the wand and colsel1
    // for the brush.
    QCOMPARE(Swatch(f, row == 1 ? "colsel" : "colsel1"), colour);
  }
  // The measurements themselves are untouched.
  Tmeasurement m;
  QVERIFY(c->GetMeasurement(m, 1));
  QCOMPARE(m.color, clGreen);
  QCOMPARE(m.linewidth, 99);
  QVERIFY(c->GetMeasurement(m, 2));
  QCOMPARE(m.color, clPurple);
  QCOMPARE(m.linewidth, 77);
}

QTEST_MAIN(TestPreferences)
#include "test_preferences.moc"
