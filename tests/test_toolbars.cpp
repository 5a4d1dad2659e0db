// The magic-wand and brush tool bars and the line-colour swatch: typed
// values, the brush preview, the bars editing the selected wand or brush,
// Convert, and the bars filled from the list.
#include "barvalues.h"
#include "brushfile.h"
#include "formfixture.h"
#include "messages.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// TColor keeps red in the low byte, so blue is 0xFF0000 here. QImage pixels below use 0xAARRGGBB
// instead.
constexpr TColor clBlue = 0xFF0000, clLime = 0x00FF00;

// Grey, with a 20 x 20 red block at (20, 20).
QImage BlockPicture() {
  // The red block covers 20 x 20 = 400 pixels, which is what a wand with tolerance 0 clicked
  // inside it should measure.
  QImage img = SolidImage(120, 90, 0xFF808080);
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) img.setPixel(x, y, 0xFFFF0000);
  return img;
}

TColor SwatchColor(QWidget* Form, const char* Name) {
  // Reads the swatch's "color" property as an unsigned number and returns it as a TColor.
  return static_cast<TColor>(Form->findChild<QWidget*>(QLatin1String(Name))->property("color").toUInt());
}

}  // namespace

class TestToolBars : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void typedValues_data();
  void typedValues();
  void typedInWindow_data();
  void typedInWindow();
  void valuesAtCreation();
  void brushPreviewFollowsSizeAndZoom();
  void wandBarEditsSelectedWand();
  void brushBarEditsSelectedBrush();
  void convert_data();
  void convert();
  void fillingFromTheListWritesNothing();
  void lineColourSwatch();
  void newBrushSelection();

 private:
  // Shows BlockPicture at the given zoom in percent. The result is null if the window could not be
  // exposed, which is why callers QVERIFY it.
  TImageForm* Window(int Zoom = 100);
  static void Click(TImageForm* F, QPoint P) { QTest::mouseClick(F->Image(), Qt::LeftButton, {}, P); }
  // The move event is built by hand so that it reports the left button as held (buttons) while no
  // button changes (button), as during a real drag.
  static void Stroke(TImageForm* F, QPoint From, QPoint To) {
    QTest::mousePress(F->Image(), Qt::LeftButton, {}, From);
    QMouseEvent move(QEvent::MouseMove, QPointF(To), QPointF(F->Image()->mapToGlobal(To)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(F->Image(), &move);
    QTest::mouseRelease(F->Image(), Qt::LeftButton, {}, To);
  }
  // Autosave on, into a measurements file of our own.
  QString AutoSaveInto(TImageForm* F, const QString& Name) {
    ImagePrefs.AutoSave = true;
    const QString picture = FFix.FilePath(Name);
    F->Image()->SetFileName(picture);
    // The measurements file is the picture name plus ".kmr". Its existence after an edit shows
    // whether that edit was saved.
    return picture + ".kmr";
  }

  TFormFixture FFix;
};

void TestToolBars::initTestCase() { FFix.InitTestCase(); }

void TestToolBars::cleanupTestCase() { FFix.CleanupTestCase(); }

void TestToolBars::init() { FFix.Init(800, 600); }

void TestToolBars::cleanup() { FFix.Cleanup(); }

TImageForm* TestToolBars::Window(int Zoom) {
  TImageForm* f = FFix.ShowWindow(BlockPicture());
  f->SetZoom(Zoom);
  return TFormFixture::Exposed(f);
}

// Tolerance keeps only the digits ("12a3" gives 123, "-5" gives 5) and is clamped to 255. Empty
// text, text without digits, or a number beyond 32 bits gives 128, while 2147483647 still clamps
// to 255. Size drops the comma or point ("1,5" gives 15), raises 0 to 1, caps 9999 at 860, and
// takes 8 when the text is empty or too long.
void TestToolBars::typedValues_data() {
  QTest::addColumn<bool>("brush");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");
  QTest::newRow("tolerance 12a3") << false << "12a3" << 123;
  QTest::newRow("tolerance 300") << false << "300" << 255;
  QTest::newRow("tolerance empty") << false << "" << 128;
  QTest::newRow("tolerance without digits") << false << "high" << 128;
  QTest::newRow("tolerance sign skipped") << false << "-5" << 5;
  QTest::newRow("tolerance leading zeros") << false << "0000000000000000000000042" << 42;
  QTest::newRow("tolerance beyond 32 bits") << false << "2147483648" << 128;
  QTest::newRow("tolerance largest 32-bit") << false << "2147483647" << 255;
  QTest::newRow("tolerance of 10,000 digits") << false << QString(10000, u'9') << 128;
  QTest::newRow("size 1,5") << true << "1,5" << 15;
  QTest::newRow("size 0") << true << "0" << 1;
  QTest::newRow("size 9999") << true << "9999" << 860;
  QTest::newRow("size empty") << true << "" << 8;
  QTest::newRow("size 1.5 px") << true << "1.5 px" << 15;
  QTest::newRow("size beyond 32 bits") << true << "99999999999" << 8;
}

void TestToolBars::typedValues() {
  QFETCH(bool, brush);
  QFETCH(QString, text);
  // QTEST compares the result with the current row's "value" column.
  QTEST(brush ? TypedBrushSize(text) : TypedTolerance(text), "value");
}

void TestToolBars::typedInWindow_data() {
  QTest::addColumn<bool>("brush");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("position");
  // Return and keypad Enter apply the text. Tab leaves the typed text in place and the slider at
  // its starting 64.
  QTest::newRow("tolerance 12a3") << false << "12a3" << int(Qt::Key_Return) << "123" << 123;
  QTest::newRow("tolerance 300") << false << "300" << int(Qt::Key_Return) << "255" << 255;
  QTest::newRow("tolerance empty") << false << "" << int(Qt::Key_Return) << "128" << 128;
  QTest::newRow("tolerance, keypad Enter") << false << "77" << int(Qt::Key_Enter) << "77" << 77;
  QTest::newRow("tolerance, another key") << false << "77" << int(Qt::Key_Tab) << "77" << 64;
  // The slider takes the size's position; the box keeps the typed size.
  QTest::newRow("size 1,5") << true << "1,5" << int(Qt::Key_Return) << "15" << 15;
  QTest::newRow("size 0") << true << "0" << int(Qt::Key_Return) << "1" << 1;
  // The brush slider holds a position, not a size. The size 860 sits at position 200 and 91 at
  // position 48, while the box shows the clamped size.
  QTest::newRow("size 9999") << true << "9999" << int(Qt::Key_Return) << "860" << 200;
  QTest::newRow("size 91, slider 48") << true << "91" << int(Qt::Key_Enter) << "91" << 48;
}

void TestToolBars::typedInWindow() {
  QFETCH(bool, brush);
  QFETCH(QString, text);
  QFETCH(int, key);
  QFETCH(QString, shown);
  QFETCH(int, position);
  TImageForm* f = Window();
  QVERIFY(f);
  auto* box = Child<QLineEdit>(f, brush ? "tbrush" : "mwbox");
  auto* slider = Child<QScrollBar>(f, brush ? "brushsize" : "tolerance");
  box->setText(text);
  QTest::keyClick(box, static_cast<Qt::Key>(key));
  QCOMPARE(box->text(), shown);
  QCOMPARE(slider->value(), position);
}

void TestToolBars::valuesAtCreation() {
  // Set before the form is built, so the opacity bars take this value at creation.
  ImagePrefs.Opacity = 99;
  TImageForm f;
  QCOMPARE(Child<QScrollBar>(&f, "tolerance")->value(), 64);
  QCOMPARE(Child<QLineEdit>(&f, "mwbox")->text(), QStringLiteral("64"));
  // The size box's 24 applied as if Enter had been pressed in it.
  QCOMPARE(Child<QLineEdit>(&f, "tbrush")->text(), QStringLiteral("24"));
  // At 24, converting the size to a position and back gives 24 again.
  QCOMPARE(Child<QScrollBar>(&f, "brushsize")->value(), GetBrushPosition(24));
  QCOMPARE(GetBrushSize(Child<QScrollBar>(&f, "brushsize")->value()), 24);
  // The preview keeps its form size until a zoom is applied.
  QCOMPARE(Child<QWidget>(&f, "circle")->geometry(), QRect(0, 0, 26, 26));
  for (const char* bar : {"opacityw", "opacityb"}) {
    QCOMPARE(Child<QScrollBar>(&f, bar)->value(), 99);
    QCOMPARE(Child<QScrollBar>(&f, bar)->toolTip(), R_OPACITY + "99");
  }
  QVERIFY(!Child<QToolButton>(&f, "invert")->isChecked());
  // On a new form, every tool button from T1 to T11 is enabled.
  for (int n = 1; n <= 11; ++n) QVERIFY(Child<QToolButton>(&f, QStringLiteral("T%1").arg(n).toLatin1())->isEnabled());
}

void TestToolBars::brushPreviewFollowsSizeAndZoom() {
  TImageForm* f = Window(50);
  QVERIFY(f);
  auto* circle = Child<QWidget>(f, "circle");
  // At 50% zoom the preview is half the brush size, so 40 gives 20. These numbers fit a y of (26 −
  // height) / 2, which is 3 here and 5 for 15.
  f->setCircle(40);
  QCOMPARE(circle->size(), QSize(20, 20));
  QCOMPARE(circle->y(), 3);
  auto* box = Child<QLineEdit>(f, "tbrush");
  box->setText(QStringLiteral("30"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(circle->size(), QSize(15, 15));
  QCOMPARE(circle->y(), 5);
  // The slider writes its size into the box; above 26 pixels the preview
  // sticks to the top of the bar.
  Child<QScrollBar>(f, "brushsize")->setValue(64);
  // Position 64 stands for size 122. At 50% zoom that is 61 pixels, taller than the 26 pixel bar.
  QCOMPARE(box->text(), QStringLiteral("122"));
  QCOMPARE(circle->size(), QSize(61, 61));
  QCOMPARE(circle->y(), 0);
}

void TestToolBars::wandBarEditsSelectedWand() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  Tool(f, mkMagicWand);
  // A tolerance of 0 makes the click at (25, 25) select exactly the 400 pixels of the red block.
  Child<QScrollBar>(f, "tolerance")->setValue(0);
  Click(f, QPoint(25, 25));
  QCOMPARE(c->NMeasurements(), 1);
  QCOMPARE(c->Selection(), 0);
  QCOMPARE(M(f, 0).measure, 400.0L);
  const QString kmr = AutoSaveInto(f, QStringLiteral("wand.png"));

  // The tolerance re-runs the fill at once, and saves; no undo snapshot.
  Child<QScrollBar>(f, "tolerance")->setValue(200);
  Tmeasurement m = M(f, 0);
  // x2 holds the wand's tolerance. The measure equals the number of selected pixels in the mask
  // found through y2.
  QCOMPARE(m.x2, 200);
  QVERIFY(m.measure > 400);
  QCOMPARE(static_cast<int>(m.measure), CountSelected(*c->MaskAt(m.y2)));
  QCOMPARE(Child<QLineEdit>(f, "mwbox")->text(), QStringLiteral("200"));
  QVERIFY(QFileInfo::exists(kmr));
  QCOMPARE(c->Selection(), 0);
  // Inverted, recoloured, another opacity: each edits the same wand.
  QTest::mouseClick(Child<QToolButton>(f, "invert"), Qt::LeftButton);
  // The invert button sets the wand's options to 1.
  QCOMPARE(M(f, 0).options, 1);
  prompts.ColorAnswers = {clLime};
  // The swatch asks for a colour with the title R_SELCOLOR and receives the first value in
  // ColorAnswers.
  QTest::mouseClick(Child<QWidget>(f, "colsel"), Qt::LeftButton);
  QCOMPARE(prompts.ColorRequests.back().Title, R_SELCOLOR);
  QCOMPARE(M(f, 0).color, clLime);
  QCOMPARE(c->WandColor(), clLime);
  QCOMPARE(SwatchColor(f, "colsel"), clLime);
  Child<QScrollBar>(f, "opacityw")->setValue(77);
  QCOMPARE(c->Opacity(), 77);
  // The wand keeps its opacity in its linewidth field.
  QCOMPARE(M(f, 0).linewidth, 77);
  QCOMPARE(Child<QScrollBar>(f, "opacityw")->toolTip(), R_OPACITY + "77");
  // A cancelled colour changes nothing.
  QTest::mouseClick(Child<QWidget>(f, "colsel"), Qt::LeftButton);
  QCOMPARE(M(f, 0).color, clLime);
  // The bar's edits took no snapshot: undo still takes the wand away.
  c->ApplyUndo();
  QCOMPARE(c->NMeasurements(), 0);
  // Redo brings the wand back for the unselected case that follows.
  c->ApplyRedo();

  // With nothing selected the bar only holds the values for the next wand.
  c->SetSelection(-1);
  const Tmeasurement before = M(f, 0);
  Child<QScrollBar>(f, "tolerance")->setValue(10);
  QCOMPARE(M(f, 0).x2, before.x2);
  QCOMPARE(M(f, 0).measure, before.measure);
  QVERIFY(prompts.Shown.isEmpty());
}

void TestToolBars::brushBarEditsSelectedBrush() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  Tool(f, mkBrush);
  Stroke(f, QPoint(60, 60), QPoint(70, 60));
  QCOMPARE(c->Selection(), 0);
  const QString kmr = AutoSaveInto(f, QStringLiteral("brush.png"));
  prompts.ColorAnswers = {clBlue};
  QTest::mouseClick(Child<QWidget>(f, "colsel1"), Qt::LeftButton);
  // Picking a colour recoloured the selected brush, and because autosave is on, the edit was
  // saved.
  const Tmeasurement painted = M(f, 0);
  QCOMPARE(painted.color, clBlue);
  QCOMPARE(c->WandColor(), clBlue);
  QVERIFY(QFileInfo::exists(kmr));
  Child<QScrollBar>(f, "opacityb")->setValue(50);
  const Tmeasurement m = M(f, 0);
  QCOMPARE(m.linewidth, 50);
  QCOMPARE(m.color, clBlue);
  QCOMPARE(m.measure, painted.measure);  // recoloured, not repainted
  // The mask still counts the same pixels, so the opacity edit only changed the brush's stored
  // value.
  QCOMPARE(CountSelected(*c->MaskAt(m.y2)), static_cast<int>(m.measure));
}

void TestToolBars::convert_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("selected");
  // The dialog answers are stored as int. Escape is answered with mbCancel.
  QTest::newRow("Yes") << int(mbYes) << true;
  QTest::newRow("No") << int(mbNo) << true;
  QTest::newRow("closed with Escape") << int(mbCancel) << true;
  QTest::newRow("Yes, no wand selected") << int(mbYes) << false;
}

void TestToolBars::convert() {
  QFETCH(int, answer);
  QFETCH(bool, selected);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {answer};
  prompts.Install();
  Tool(f, mkMagicWand);
  Child<QScrollBar>(f, "tolerance")->setValue(0);
  Click(f, QPoint(25, 25));
  QVERIFY(c->CanUndo());
  if (!selected) {
    c->SetSelection(-1);
    // A change the list does not show yet: Convert rebuilds it.
    Tmeasurement hidden = M(f, 0);
    hidden.show = false;
    c->SetMeasurement(hidden, 0);
  }
  // Convert always asks R_CONVERTTOMASK first, whether or not a wand is selected.
  QTest::mouseClick(Child<QToolButton>(f, "convertbtn"), Qt::LeftButton);
  QCOMPARE(prompts.Shown, QStringList{R_CONVERTTOMASK});
  TMeasurementStatus s;
  c->ReadMStatus(s);
  const Tmeasurement m = M(f, 0);
  if (!selected) {
    // Nothing to convert; the rest of Convert still happens.
    QCOMPARE(m.kind, int(mkMagicWand));
    QVERIFY(Child<QWidget>(f, "mwpanel")->isHidden());
    QVERIFY(!Child<QWidget>(f, "brushselpanel")->isHidden());
    QCOMPARE(s.Tool, int(mkBrush));
    QCOMPARE(c->Selection(), -1);
    auto* ml = Child<QAbstractItemView>(f, "ML");
    QVERIFY(ml->model()->index(0, 0).data().toString().startsWith(u'H'));
    QVERIFY(c->CanUndo());  // nothing irreversible happened
  } else if (answer == mbYes) {
    // Yes turns the wand into a brush with options 1 and the same 400 pixels, and switches the
    // tool to the brush.
    QCOMPARE(m.kind, int(mkBrush));
    QCOMPARE(m.options, 1);
    QVERIFY(m.x2 >= 1);
    QCOMPARE(m.measure, 400.0L);
    QVERIFY(Child<QWidget>(f, "mwpanel")->isHidden());
    QVERIFY(!Child<QWidget>(f, "brushselpanel")->isHidden());
    QCOMPARE(s.Tool, int(mkBrush));
    QCOMPARE(c->Selection(), 0);
    QVERIFY(!c->CanUndo() && !c->CanRedo());  // there is no undo for it
  } else {
    QCOMPARE(m.kind, int(mkMagicWand));
    QVERIFY(!Child<QWidget>(f, "mwpanel")->isHidden());
    QCOMPARE(s.Tool, int(mkMagicWand));
    QVERIFY(c->CanUndo());
  }
}

void TestToolBars::fillingFromTheListWritesNothing() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  Tmeasurement wand;
  wand.kind = mkMagicWand;
  wand.x1 = 25;
  wand.y1 = 25;
  wand.x2 = 30;
  wand.color = clLime;
  // For a wand, linewidth holds the opacity that the bar shows.
  wand.linewidth = 99;
  QVERIFY(c->AddWandMeasure(wand, true, true));
  c->SetWandColor(clBlue);
  // The brush is made at 140 and the image opacity is then set to 60, so picking the brush must
  // bring 140 back.
  c->SetOpacity(140);
  const int b = c->AddBrush(60, 60);
  c->EditBrush(60, 60, b, 9, false, false);
  c->MeasureSelection(b);
  c->SetOpacity(60);
  f->refreshML();
  // Autosave is switched on only after the setup, so any file that appears later would come from
  // picking a row.
  const QString kmr = AutoSaveInto(f, QStringLiteral("list.png"));
  const Tmeasurement wandBefore = M(f, 0), brushBefore = M(f, b);

  ClickItem(f, 0);
  QCOMPARE(Child<QScrollBar>(f, "tolerance")->value(), 30);
  QVERIFY(Child<QToolButton>(f, "invert")->isChecked());
  QCOMPARE(Child<QScrollBar>(f, "opacityw")->value(), 99);
  QCOMPARE(SwatchColor(f, "colsel"), clLime);
  QCOMPARE(M(f, 0).measure, wandBefore.measure);
  QCOMPARE(M(f, 0).color, wandBefore.color);
  // Picking the wand sets the image opacity to the wand's own value, so the next bar edit starts
  // from 99.
  QCOMPARE(c->Opacity(), 99);  // the wand's own, for the next bar edit

  ClickItem(f, b);
  QCOMPARE(Child<QScrollBar>(f, "opacityb")->value(), 140);
  QCOMPARE(SwatchColor(f, "colsel1"), clBlue);
  QCOMPARE(M(f, b).linewidth, brushBefore.linewidth);
  // Filling the bars from the list saved nothing, even though autosave is on.
  QVERIFY(!QFileInfo::exists(kmr));
  // A stroke in the picked brush keeps its opacity: nothing recoloured.
  Stroke(f, QPoint(62, 60), QPoint(66, 60));
  const Tmeasurement after = M(f, b);
  QCOMPARE(after.linewidth, 140);
  QCOMPARE(after.color, clBlue);
  QVERIFY(after.measure > brushBefore.measure);
}

void TestToolBars::lineColourSwatch() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  Tool(f, mkLine);
  Click(f, QPoint(10, 10));
  Click(f, QPoint(50, 10));
  // The colour before any change, which the request must offer and the first line must keep.
  const TColor old = c->LineColor();
  auto* swatch = Child<QWidget>(f, "coltools");
  QTest::mouseClick(swatch, Qt::LeftButton);  // cancelled
  QCOMPARE(c->LineColor(), old);
  prompts.ColorAnswers = {clBlue};
  QTest::mouseClick(swatch, Qt::RightButton);  // any button
  // The cancelled request also counts, which makes two in all.
  QCOMPARE(prompts.ColorRequests.size(), std::size_t(2));
  QCOMPARE(prompts.ColorRequests.back().Title, R_SELTOOLCOLOR);
  QCOMPARE(prompts.ColorRequests.back().Color, old);
  QCOMPARE(c->LineColor(), clBlue);
  QCOMPARE(SwatchColor(f, "coltools"), clBlue);
  QCOMPARE(M(f, 0).color, old);  // drawn before: unchanged
  Click(f, QPoint(10, 30));
  Click(f, QPoint(50, 30));
  QCOMPARE(M(f, 1).color, clBlue);
}

void TestToolBars::newBrushSelection() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  Tool(f, mkBrush);
  Stroke(f, QPoint(30, 60), QPoint(40, 60));
  Stroke(f, QPoint(50, 60), QPoint(60, 60));
  // With the brush still selected, the second stroke painted into it instead of making a new
  // brush.
  QCOMPARE(c->NMeasurements(), 1);  // painting went on in the selected brush
  // The button clears the selection, so the next stroke starts brush number 1.
  QTest::mouseClick(Child<QPushButton>(f, "newSelBrushBtn"), Qt::LeftButton);
  QCOMPARE(c->Selection(), -1);
  Stroke(f, QPoint(80, 60), QPoint(90, 60));
  QCOMPARE(c->NMeasurements(), 2);
  QCOMPARE(c->Selection(), 1);
}

QTEST_MAIN(TestToolBars)
#include "test_toolbars.moc"
