/*
 * Qt Test cases for the image document windows and the helpers behind them: window placement,
 * untitled names, menu items and their enabled states, the Window menu, closing and quitting with
 * save prompts, status messages, size preferences and the final shut-down. Each test gets a fresh
 * TFormFixture from init, and most begin by calling FormShow on the main form to get the first
 * untitled window from TImageForm::DocumentWindows. That list puts the most recently activated
 * window first, and the helpers in the anonymous namespace rely on this order. Save questions are
 * answered by ScriptedPrompts, whose Shown records the prompt texts, and program ends are counted
 * through the terminate handler that init installs. Cleanup requires every document window to be
 * gone before the next test starts.
 */
#include "formfixture.h"
#include "messages.h"
#include "toolpictures.h"
#include "windowplace.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Returns all document window captions in DocumentWindows order, most recently activated first, so
// tests can compare that order as plain strings.
QStringList Captions() {
  QStringList c;
  for (TImageForm* f : TImageForm::DocumentWindows()) c << f->GetCaption();
  return c;
}

// Makes Form the most recently activated window.
void Activate(TImageForm* Form) {
  Form->activateWindow();
  // Activation is asynchronous, so the test waits for it to finish before it checks the window
  // list or relies on that list.
  QVERIFY(QTest::qWaitForWindowActive(Form));
  // The form must now head DocumentWindows. A failed check here returns only from this helper, and
  // the calling test goes on after the failure is recorded.
  QCOMPARE(TImageForm::DocumentWindows().constFirst(), Form);
}

// The control pretends to hold a pasted picture, so closing asks whether to
// save it.
void MarkUnsaved(TImageForm* Form) { Form->Image()->SetLoaded(true); }

}  // namespace

// Run by QTEST_MAIN. Qt Test calls initTestCase once, then init, one test slot and cleanup for
// each test and for each data row, and finally cleanupTestCase.
class TestImageForm : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void startupShowsUntitledWindow();
  void picturesAndCursors();
  // A slot with a matching _data slot runs once for each row added there.
  void menuItems_data();
  void menuItems();
  void shortcutNeverActsOnStaleState();
  void newWindowCascades();
  void windowPlacement_data();
  void windowPlacement();
  void windowsStayInsideScreen();
  void smallestWindowKeepsToolsAndStatusLine();
  void getUntitled_data();
  void getUntitled();
  void windowMenuListsWindowsInActivationOrder();
  void windowMenuReachesWindowsByIdentity();
  void closingAsksAndRefusalKeepsWindow();
  void exitWithSecondRefusingClosesNone();
  void platformQuitAsksLikeExit();
  void temporaryMessageClearsAfterPeriod();
  void sizeKeptIsNormalSize();
  void maximisedPreferenceOpensMaximised();
  void wildSizeFromSettingsKeepsWindowOnScreen();
  void vanishedFileOnShowKeepsUntitled();
  void lastWindowEndsProgramAndSavesSettings();

 private:
  // Builds the main form and the settings for each test and tears them down. Main() gives the main
  // form, and FilePath and SettingsFile give the paths the tests write to.
  TFormFixture FFix;
  // Counts calls to the terminate handler installed in init, so tests can see whether an exit
  // request got through without the process ending. It is reset to zero before each test.
  int FTerminations = 0;
};

// Fixture work that runs once for the whole run.
void TestImageForm::initTestCase() { FFix.InitTestCase(); }

void TestImageForm::cleanupTestCase() { FFix.CleanupTestCase(); }

void TestImageForm::init() {
  // Each test starts from a fresh fixture. The first window then opens at 500 x 400, as
  // startupShowsUntitledWindow checks.
  FFix.Init(500, 400);
  FTerminations = 0;
  // Replaces the program end with a counter. lastWindowEndsProgramAndSavesSettings clears this
  // handler to get the real shut-down.
  TImageForm::SetTerminateHandler([this] { ++FTerminations; });
}

void TestImageForm::cleanup() {
  // Clears any prompt handler a test installed before the fixture tears down, so prompts raised
  // during cleanup don't reach a handler left over from the finished test.
  SetPromptHandler({});
  FFix.Cleanup();
  // Every window must be gone, so the next test's window list starts empty and its first window is
  // again plain "untitled".
  QVERIFY(TImageForm::DocumentWindows().isEmpty());
}

void TestImageForm::startupShowsUntitledWindow() {
  // Showing the main form opens one document window, while the main form itself stays hidden.
  FFix.Main()->FormShow();
  const QList<TImageForm*> forms = TImageForm::DocumentWindows();
  QCOMPARE(forms.size(), 1);
  TImageForm* f = forms[0];
  QVERIFY(f->isVisible());
  QVERIFY(!FFix.Main()->isVisible());
  QCOMPARE(f->GetCaption(), QStringLiteral("untitled"));
  QCOMPARE(f->windowTitle(), QStringLiteral("untitled"));
  // This size comes from the 500 x 400 given to the fixture in init.
  QCOMPARE(f->size(), QSize(500, 400));

  // The control sits in the scroll box and has the preferences.
  TKvoImage* image = f->Image();
  QVERIFY(image);
  QVERIFY(f->findChild<QWidget*>("ScrollBox1")->isAncestorOf(image));
  QCOMPARE(image->LineColor(), ImagePrefs.Color1);
  QCOMPARE(image->WandColor(), ImagePrefs.Color3);
  QCOMPARE(image->Opacity(), 128);

  // Tool buttons, top to bottom, with their hints and pictures; pan hidden.
  const struct {
    const char* name;
    int top;
    QString hint;
  } tools[] = {{"T4", 1, R_MSEL},
               {"T1", 25, R_MLINE + R_DRAW1},
               {"T2", 49, R_MANGLE + R_DRAW1},
               {"T3", 73, R_MPOL + R_DRAW1},
               {"T7", 97, R_MFREEFORM},
               {"T6", 121, R_MELI + R_DRAW2},
               {"T8", 145, R_MARC},
               {"T9", 169, R_MMAGICWAND},
               {"T11", 193, R_MBRUSH},
               {"T10", 217, R_MMCOUNTER}};
  // The buttons stack 24 pixels apart starting at top 1, and each is 25 x 24, so neighbours touch.
  // For example, the eighth button, T9, sits at 1 + 7 x 24 = 169.
  for (const auto& t : tools) {
    auto* b = f->findChild<QToolButton*>(QLatin1String(t.name));
    QVERIFY2(b, t.name);
    QVERIFY(b->isVisible());
    QCOMPARE(b->geometry(), QRect(1, t.top, 25, 24));
    QCOMPARE(b->toolTip(), t.hint);
    QVERIFY(!b->icon().isNull());
  }
  QVERIFY(!f->findChild<QToolButton*>("T5")->isVisible());
  auto* swatch = f->findChild<QWidget*>("coltools");
  // The swatch sits below the last button, which ends at 217 + 24 = 241.
  QCOMPARE(swatch->geometry(), QRect(4, 253, 18, 18));
  QCOMPARE(swatch->toolTip(), QStringLiteral("Line Color"));

  // Status line: zoom box disabled with "100%", the label empty; the panel
  // hidden until asked for.
  auto* zoom = f->findChild<QWidget*>("zoombox");
  QVERIFY(!zoom->isEnabled());
  QCOMPARE(zoom->property("text").toString(), QStringLiteral("100%"));
  QCOMPARE(zoom->width(), 56);
  QVERIFY(f->findChild<QLabel*>("statusLabel")->text().isEmpty());
  QVERIFY(!f->findChild<QWidget*>("MLPanel")->isVisible());
  // PictureFilter is a '|'-separated list that starts with the graphic formats and ends with a
  // catch-all pair. The separator count fixes how many entries it has.
  QVERIFY(f->PictureFilter().startsWith("Graphic (*.png;*.xpm;"));
  QVERIFY(f->PictureFilter().endsWith("|All files (*)|*"));
  QCOMPARE(f->PictureFilter().count(u'|'), 23);
}

void TestImageForm::picturesAndCursors() {
  // Eleven pictures each for the raised and the pressed tool states.
  QCOMPARE(FFix.Main()->ImagesUp.size(), 11);
  QCOMPARE(FFix.Main()->ImagesDown.size(), 11);
  QImage up, down;
  // For each index, both pictures must be 24 x 24 and differ from each other, and no earlier
  // raised picture may equal this raised one.
  for (int i = 0; i < 11; ++i) {
    FFix.Main()->getTButtonUpImage(i, up);
    FFix.Main()->getTButtonDownImage(i, down);
    QCOMPARE(up.size(), QSize(24, 24));
    QCOMPARE(down.size(), QSize(24, 24));
    QVERIFY(up != down);
    for (int j = 0; j < i; ++j) QVERIFY(FFix.Main()->ImagesUp[j] != up);  // each tool its own picture
  }
  // Index 11 is one past the end and leaves the image null rather than failing.
  FFix.Main()->getTButtonUpImage(11, up);
  QVERIFY(up.isNull());
  QCOMPARE(FFix.Main()->checkbox->pixmap().size(), QSize(12, 12));
  QVERIFY(!FFix.Main()->checkbox->isVisible());

  // Hot spots: the cross centres on (16, 15) and the hand on (8, 7). The pixel checks below are
  // made around these points.
  QCOMPARE(ScreenCursor(cnCross).hotSpot(), QPoint(16, 15));
  QCOMPARE(ScreenCursor(cnHand).hotSpot(), QPoint(8, 7));
  QCOMPARE(ScreenCursor(1).shape(), Qt::ArrowCursor);
  // The cross: black lines through the hot spot, a transparent 3 x 3 centre.
  const TCursorBits cross = CrossCursorBits();
  QCOMPARE(cross.Bitmap.size(), QSize(32, 32));
  // Points at both ends and the middle of the vertical line x = 16 and the horizontal line y = 15
  // must be opaque in the mask. Points on the vertical line must also be set in the bitmap.
  for (int i : {0, 5, 31}) {
    QCOMPARE(cross.Mask.pixelIndex(16, i), 1);
    QCOMPARE(cross.Bitmap.pixelIndex(16, i), 1);
    QCOMPARE(cross.Mask.pixelIndex(i, 15), 1);
  }
  // The 3 x 3 block around the hot spot, x 15 to 17 and y 14 to 16, must be clear in the mask.
  for (int y = 14; y <= 16; ++y)
    for (int x = 15; x <= 17; ++x) QCOMPARE(cross.Mask.pixelIndex(x, y), 0);
  QCOMPARE(cross.Mask.pixelIndex(15, 10), 1);  // white edge near the centre
  QCOMPARE(cross.Bitmap.pixelIndex(15, 10), 0);
  QCOMPARE(cross.Mask.pixelIndex(15, 2), 0);  // none far from it
  const TCursorBits hand = HandCursorBits();
  QCOMPARE(hand.Mask.pixelIndex(8, 7), 1);
  QCOMPARE(hand.Bitmap.pixelIndex(8, 7), 0);  // the hot spot lies in the white palm
}

void TestImageForm::menuItems_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("shortcut");
  QTest::addColumn<bool>("enabled");
  // Each row is named after the action's object name, so a failure reports which item failed.
  const auto row = [](const char* menu, const char* name, const char* caption,
                      const char* shortcut, bool enabled) {
    QTest::newRow(name) << menu << name << caption << shortcut << enabled;
  };
  // The enabled column is the state after aboutToShow with only one fresh untitled window open.
  row("FileMnu", "newbtn", "New", "Ctrl+N", true);
  row("FileMnu", "openMnu", "Open", "Ctrl+O", true);
  row("FileMnu", "reloadmnu", "Reload", "", false);
  row("FileMnu", "savemnu", "Save", "Ctrl+S", false);
  row("FileMnu", "saveasMnu", "Save As...", "", false);
  row("FileMnu", "expoMnu", "Export Measurements...", "", false);
  row("FileMnu", "PageSetupMnu", "Page Setup...", "", true);
  row("FileMnu", "printmnu", "Print...", "", false);
  row("FileMnu", "PrintPreviewMnu", "Print Preview", "Ctrl+P", false);
  row("FileMnu", "ExitMnu", "Exit", "Ctrl+Q", true);
  row("EditMnu", "UndoRedoMnu", "Undo", "Ctrl+Z", false);
  row("EditMnu", "copybtn", "Copy Image", "Ctrl+C", false);
  row("EditMnu", "pasteMnu", "Paste Image", "Ctrl+V", false);
  row("EditMnu", "ClearMnu", "Delete All Measurements", "Shift+Del", false);
  row("EditMnu", "applypref1", "Apply Preferences", "", true);
  row("EditMnu", "PreferencesMnu", "Preferences...", "Ctrl+,", true);
  row("measurementsMnu", "selGroupMnu", "Select...", "", false);
  row("measurementsMnu", "ConvFactorMnu", "Set Conversion Factor...", "", true);
  row("measurementsMnu", "setcounterseriesmnu", "Set Counter Series #...", "", false);
  row("measurementsMnu", "showNamesMnu", "Show Names", "", true);
  row("measurementsMnu", "ShowValuesMnu", "Show Values", "", true);
  // "&&" is how a literal ampersand is written in a Qt action text; a single '&' would mark a
  // mnemonic.
  row("measurementsMnu", "hidenamesvaluesmnu", "Hide Names && Values", "", true);
  row("ViewMnu", "ZoomInMnu", "Zoom In", "Ctrl+=", false);
  row("ViewMnu", "zoomoutmnu", "Zoom Out", "Ctrl+-", false);
  row("ViewMnu", "fitmnu", "Fit to Window", "", true);
  row("ViewMnu", "grid1", "Measurements && Image", "Ctrl+G", false);
  row("ViewMnu", "lutMnu", "Color Balance Panel", "Ctrl+B", false);
  row("ViewMnu", "VMmnu", "Measurements Panel", "Ctrl+L", true);
  row("ViewMnu", "imageInfoMnu", "Image Information", "", false);
  row("WindowMnu", "MinimizeMnu", "Minimize", "Ctrl+M", true);
  row("HelpMnu", "MenuItem62", "Contents...", "", true);
  row("HelpMnu", "AboutMnu", "About...", "", true);
}

void TestImageForm::menuItems() {
  QFETCH(QString, menu);
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, shortcut);
  QFETCH(bool, enabled);
  // Each row opens its own window, because init reset the fixture.
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  auto* m = f->findChild<QMenu*>(menu);
  QVERIFY(m);
  QAction* a = Act(f, name.toLatin1().constData());
  QVERIFY(a);
  // The action must belong to the named menu, not merely exist somewhere on the form.
  QVERIFY(m->actions().contains(a));
  QCOMPARE(a->text(), caption);
  // An empty string gives an empty QKeySequence, so rows without a shortcut require the action to
  // have none.
  QCOMPARE(a->shortcut(), QKeySequence(shortcut));
  QVERIFY(a->isVisible());  // no application menu: Preferences, Exit, Help stay
  emit m->aboutToShow();     // states are set when the menu opens
  QCOMPARE(a->isEnabled(), enabled);
  // The top-level menus in their order; Open Recent is always enabled.
  QStringList titles;
  // This is checked on every row, although it doesn't depend on the row's data.
  for (QAction* top : f->menuBar()->actions()) titles << top->text();
  QCOMPARE(titles, QStringList({"File", "Edit", "Measurements", "View", "Window", "Help"}));
  QVERIFY(f->findChild<QMenu*>("OpenRecentMnu")->menuAction()->isEnabled());
}

void TestImageForm::shortcutNeverActsOnStaleState() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  Activate(f);
  QAction* newbtn = Act(f, "newbtn");
  bool allowed = true;
  // Registers the predicate that decides whether New may run. It is read again at each attempt, so
  // flipping allowed changes the outcome without touching the action.
  f->SetCommandAllowed(newbtn, [&allowed] { return allowed; });
  QVERIFY(newbtn->isEnabled());

  // Forbidden after the menu last opened: the shortcut does nothing.
  allowed = false;
  // The key press finds the command forbidden. No second window opens, and the action's shown
  // state is brought up to date, now disabled.
  QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(TImageForm::DocumentWindows().size(), 1);
  QVERIFY(!newbtn->isEnabled());

  // Allowed again, still shown disabled: the shortcut works at once.
  allowed = true;
  // The action still shows disabled from the last press, yet the shortcut opens a second window.
  // The press is therefore judged by the predicate, not by the action's enabled state.
  QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(TImageForm::DocumentWindows().size(), 2);

  // A trigger that bypasses the states (a stale menu) is refused as well.
  allowed = false;
  // Enabling the action by hand and triggering it directly mimics a menu whose states weren't
  // refreshed. The predicate still refuses.
  newbtn->setEnabled(true);
  newbtn->trigger();
  QCOMPARE(TImageForm::DocumentWindows().size(), 2);

  // An item without a command stays disabled whatever the key.
  auto* unbound = new QAction(f);
  unbound->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  f->addAction(unbound);
  // The predicate allows the action, yet the press leaves it disabled because no command of the
  // form's own stands behind it.
  f->SetCommandAllowed(unbound, [] { return true; });
  QTest::keyClick(f, Qt::Key_K, Qt::ControlModifier);
  QVERIFY(!unbound->isEnabled());
}

void TestImageForm::newWindowCascades() {
  FFix.Main()->FormShow();
  TImageForm* first = TImageForm::DocumentWindows().constFirst();
  first->move(100, 100);
  // New windows take their size from the preferences, not from the window they cascade from.
  ImagePrefs.Width = 420;
  ImagePrefs.Height = 330;
  Act(first, "newbtn")->trigger();
  TImageForm* second = TImageForm::DocumentWindows().constFirst();
  QVERIFY(second != first);
  // Cascading steps 30 pixels right and down: 100 + 30 = 130, and 160 for the next window.
  QCOMPARE(second->pos(), QPoint(130, 130));
  QCOMPARE(second->size(), QSize(420, 330));
  // Captions number on from the untitled windows already open.
  QCOMPARE(second->GetCaption(), QStringLiteral("untitled 2"));
  // An empty file name gives one more untitled window, placed and named just as the New action's
  // window was.
  TImageForm* third = second->newImageForm(false, QString());
  QCOMPARE(third->pos(), QPoint(160, 160));
  QCOMPARE(third->GetCaption(), QStringLiteral("untitled 3"));
  QVERIFY(third->isVisible());
}

void TestImageForm::windowPlacement_data() {
  QTest::addColumn<bool>("cascade");
  QTest::addColumn<QPoint>("from");  // the frame position of the window cascaded from
  QTest::addColumn<QSize>("wanted");
  QTest::addColumn<QSize>("minimum");
  QTest::addColumn<QRect>("frame");  // the frame's left, top, right and bottom widths
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QRect>("place");  // the frame position and the client size
  // A 1600 x 1000 screen area. none is an empty QRect, so all four frame widths are zero, and
  // small is the minimum client size most rows use.
  const QRect screen(0, 0, 1600, 1000), none;
  const QSize small(161, 320);
  const QPoint any;
  // Centred rows: (1600 - 800) / 2 = 400 and (1000 - 600) / 2 = 200.
  QTest::newRow("centred") << false << any << QSize(800, 600) << small << none << screen
                           << QRect(400, 200, 800, 600);
  // Frame widths of 1, 20, 1 and 1 leave the result at 400, 200, so centring uses the client size
  // rather than the frame's size.
  QTest::newRow("centred by the client size") << false << any << QSize(800, 600) << small << QRect(1, 20, 1, 1)
                                             << screen << QRect(400, 200, 800, 600);
  // (1600 - 801) / 2 = 399.5 and (1000 - 601) / 2 = 199.5 truncate to 399 and 199.
  QTest::newRow("centred, halves truncated") << false << any << QSize(801, 601) << small << none << screen
                                             << QRect(399, 199, 801, 601);
  // A size too large shrinks to the area and starts at its corner.
  QTest::newRow("centred, larger than the area") << false << any << QSize(2000, 1200) << small << none << screen
                                                 << QRect(0, 0, 1600, 1000);
  // An area that starts at y 30 keeps the window below the panel.
  QTest::newRow("centred below a top panel") << false << any << QSize(1600, 1000) << small << none
                                             << QRect(0, 30, 1600, 970) << QRect(0, 30, 1600, 970);
  // Borders count against the area: 1600 - 5 - 5 = 1590 wide and 1000 - 25 - 5 = 970 high, with
  // the frame placed at 0, 0.
  QTest::newRow("centred, the frame counts") << false << any << QSize(1600, 1000) << small << QRect(5, 25, 5, 5)
                                             << screen << QRect(0, 0, 1590, 970);
  // The 700 x 500 minimum wins over the 640 x 480 area, and the window is placed at the area's
  // corner.
  QTest::newRow("centred, minimum beyond the area") << false << any << QSize(600, 400) << QSize(700, 500) << none
                                                    << QRect(0, 0, 640, 480) << QRect(0, 0, 700, 500);
  // The negative width rises to the 161 minimum and the huge height falls to 1000. Then x = (1600
  // - 161) / 2 = 719.5, truncated to 719.
  QTest::newRow("centred, wild size") << false << any << QSize(INT32_MIN, INT32_MAX) << small << none << screen
                                      << QRect(719, 0, 161, 1000);
  // With an empty area, the wanted size is kept and placed at 0, 0.
  QTest::newRow("centred, no screen") << false << any << QSize(800, 600) << small << none << QRect()
                                      << QRect(0, 0, 800, 600);
  // Cascade rows step 30 from the given frame position: 100 + 30 = 130.
  QTest::newRow("cascade") << true << QPoint(100, 100) << QSize(800, 600) << small << none << screen
                           << QRect(130, 130, 800, 600);
  // 770 + 30 + 800 = 1600 ends exactly on the right edge, and 370 + 30 + 600 = 1000 ends exactly
  // on the bottom, so the window still fits.
  QTest::newRow("cascade to the very edge") << true << QPoint(770, 370) << QSize(800, 600) << small << none
                                            << screen << QRect(800, 400, 800, 600);
  // A 30-pixel step would end at 1630, past the right edge, so the window starts again at the
  // area's top-left.
  QTest::newRow("cascade past the right edge") << true << QPoint(0, 12) << QSize(1600, 975) << small << none
                                               << screen << QRect(0, 0, 1600, 975);
  // 400 + 30 + 600 = 1030 passes the bottom edge, so the window wraps to 0, 0.
  QTest::newRow("cascade past the bottom edge") << true << QPoint(100, 400) << QSize(800, 600) << small << none
                                                << screen << QRect(0, 0, 800, 600);
  // One pixel of right border makes 800 + 800 + 1 = 1601, past the edge, so the window wraps.
  QTest::newRow("cascade, the frame past the edge") << true << QPoint(770, 370) << QSize(800, 600) << small
                                                    << QRect(1, 1, 1, 1) << screen << QRect(0, 0, 800, 600);
  // -100 + 30 = -70 lies left of the area, so the window starts at the area's top-left, 0, 30.
  QTest::newRow("cascade from off the area") << true << QPoint(-100, 100) << QSize(800, 600) << small << none
                                             << QRect(0, 30, 1600, 970) << QRect(0, 30, 800, 600);
  // The window wraps to the corner and also shrinks to the area.
  QTest::newRow("cascade, larger than the area") << true << QPoint(100, 100) << QSize(3000, 3000) << small << none
                                                 << screen << QRect(0, 0, 1600, 1000);
  // On a screen running from x 1600 to 2880, the step to 1730, 130 still fits.
  QTest::newRow("cascade on a second screen") << true << QPoint(1700, 100) << QSize(800, 600) << small << none
                                              << QRect(1600, 0, 1280, 1024) << QRect(1730, 130, 800, 600);
  // 2400 + 30 + 800 = 3230 passes 2880, so the window wraps to that screen's corner, 1600, 0.
  QTest::newRow("cascade wraps on a second screen") << true << QPoint(2400, 100) << QSize(800, 600) << small
                                                    << none << QRect(1600, 0, 1280, 1024)
                                                    << QRect(1600, 0, 800, 600);
}

void TestImageForm::windowPlacement() {
  QFETCH(bool, cascade);
  QFETCH(QPoint, from);
  QFETCH(QSize, wanted);
  QFETCH(QSize, minimum);
  QFETCH(QRect, frame);
  QFETCH(QRect, area);
  QFETCH(QRect, place);
  // The frame column stores the four widths in a QRect's x, y, width and height. This line turns
  // them back into left, top, right and bottom margins.
  const QMargins margins(frame.left(), frame.top(), frame.width(), frame.height());
  // 30 is the cascade step that the rows' numbers assume.
  const TWindowPlace got = cascade ? CascadePlace(from, 30, wanted, minimum, margins, area)
                                   : CentredPlace(wanted, minimum, margins, area);
  QCOMPARE(QRect(got.FramePos, got.Size), place);
}

void TestImageForm::windowsStayInsideScreen() {
  // A window as wide as the screen's area and nearly as high: the next one
  // can't step 30 pixels on, it starts again at the top-left.
  FFix.Main()->FormShow();
  TImageForm* first = TImageForm::DocumentWindows().constFirst();
  // Until the window is exposed, the window manager's frame may not be known yet, and
  // frameGeometry could equal the client geometry.
  QVERIFY(QTest::qWaitForWindowExposed(first));
  const QRect area = first->screen()->availableGeometry();
  const QSize frame = first->frameGeometry().size() - first->size();  // the window manager's border
  // This client size, plus the frame, fills the area's width and leaves 25 pixels of height.
  // Placed 12 down, a 30-pixel step would push the next window past both the right and the bottom
  // edge.
  const QSize wide = area.size() - frame - QSize(0, 25);
  first->resize(wide);
  first->move(area.topLeft() + QPoint(0, 12));
  ImagePrefs.Width = wide.width();
  ImagePrefs.Height = wide.height();
  Act(first, "newbtn")->trigger();
  TImageForm* second = TImageForm::DocumentWindows().constFirst();
  QVERIFY(second != first);
  QCOMPARE(second->size(), wide);
  QCOMPARE(second->pos(), area.topLeft());
  QVERIFY(area.contains(second->frameGeometry()));

  // A preference size beyond the area is reduced to it, for a new window
  // and for one restored from maximised.
  ImagePrefs.Width = area.width() + 500;
  ImagePrefs.Height = area.height() + 300;
  TImageForm* third = second->newImageForm(false, QString());
  QVERIFY(area.contains(third->frameGeometry()));
  // Shrunk so that the client plus the frame exactly fills the area.
  QCOMPARE(third->size(), area.size() - frame);
  third->showMaximized();
  QTRY_VERIFY(third->isMaximized());
  // The preference changes while the window is maximised. After restoring, the frame must still
  // lie within the area.
  ImagePrefs.Width = area.width() * 2;
  ImagePrefs.Height = area.height() * 2;
  third->showNormal();
  QTRY_VERIFY(!third->isMaximized());
  // QTRY waits because the restored geometry is applied asynchronously.
  QTRY_VERIFY(area.contains(third->frameGeometry()));
}

void TestImageForm::smallestWindowKeepsToolsAndStatusLine() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  QVERIFY(QTest::qWaitForWindowExposed(f));
  auto* toolbar = f->findChild<QWidget*>("Toolbar");
  auto* status = f->findChild<QWidget*>("statusPanel");
  auto* zoom = f->findChild<QWidget*>("zoombox");
  // Every size down to the smallest the window takes.
  for (const QSize size : {QSize(420, 300), QSize(1, 1)}) {
    f->resize(size);
    // A 1 x 1 request is clamped to the window's minimum size, and the tools, the swatch and the
    // status line must still fit at that size.
    QTRY_COMPARE(f->size(), size.expandedTo(f->minimumSize()));
    const QString at = QStringLiteral("at %1 x %2").arg(f->width()).arg(f->height());
    // The ten visible tools in their top-to-bottom order; T5 is left out.
    for (int n : {4, 1, 2, 3, 7, 6, 8, 9, 11, 10}) {
      auto* tool = f->findChild<QWidget*>(QStringLiteral("T%1").arg(n));
      QVERIFY2(toolbar->rect().contains(tool->geometry()), qPrintable(tool->objectName() + " cut off " + at));
    }
    QVERIFY2(toolbar->rect().contains(f->findChild<QWidget*>("coltools")->geometry()),
             qPrintable("the colour swatch cut off " + at));
    QVERIFY2(QRect(QPoint(), f->size()).contains(QRect(status->mapTo(f, QPoint()), status->size())),
             qPrintable("the status line cut off " + at));
    QVERIFY2(status->rect().contains(zoom->geometry()), qPrintable("the zoom box cut off " + at));
    // The toolbar's bottom edge may not reach below the top of the status line.
    QVERIFY(toolbar->mapTo(f, QPoint(0, toolbar->height())).y() <= status->mapTo(f, QPoint()).y());
  }
}

void TestImageForm::getUntitled_data() {
  QTest::addColumn<QStringList>("captions");
  QTest::addColumn<QString>("expected");
  // With no captions, or none starting with "untitled", the plain name is free.
  QTest::newRow("none") << QStringList() << "untitled";
  QTest::newRow("only plain") << QStringList{"untitled"} << "untitled 2";
  QTest::newRow("plain and 2") << QStringList{"untitled 2", "untitled"} << "untitled 3";
  QTest::newRow("only 7") << QStringList{"untitled 7"} << "untitled 8";
  QTest::newRow("no untitled") << QStringList{"photo.png", "a.jpg"} << "untitled";
  QTest::newRow("123 reads 12") << QStringList{"untitled 123"} << "untitled 13";
  // This row and the three that follow it also expect "untitled 2": captions without a plain
  // number after "untitled " count like the plain name.
  QTest::newRow("image named untitled") << QStringList{"untitled shot.png"} << "untitled 2";
  QTest::newRow("ends with d skipped") << QStringList{"untitled 9d"} << "untitled 2";
  // Captions are taken in list order: 5 then 3 gives 6, which is not simply one past the last
  // entry.
  QTest::newRow("order matters") << QStringList{"untitled 5", "untitled 3"} << "untitled 6";
  QTest::newRow("rising") << QStringList{"untitled 2", "untitled 3", "untitled 4"}
                          << "untitled 5";
  QTest::newRow("one below two") << QStringList{"untitled 1"} << "untitled 2";
  QTest::newRow("no blank") << QStringList{"untitledX"} << "untitled 2";
  // An empty caption counts as no untitled window.
  QTest::newRow("empty caption") << QStringList{""} << "untitled";
}

void TestImageForm::getUntitled() {
  QFETCH(QStringList, captions);
  QFETCH(QString, expected);
  // GetUntitled is static, so it is checked on the caption list alone, without opening windows.
  QCOMPARE(TImageForm::GetUntitled(captions), expected);
}

void TestImageForm::windowMenuListsWindowsInActivationOrder() {
  FFix.Main()->FormShow();
  TImageForm* a = TImageForm::DocumentWindows().constFirst();
  TImageForm* b = a->newImageForm(false, QString());
  TImageForm* c = b->newImageForm(false, QString());
  // Activating b, a, c and then b leaves the list b, c, a.
  Activate(b);
  Activate(a);
  Activate(c);
  Activate(b);
  QCOMPARE(Captions(), QStringList({"untitled 2", "untitled 3", "untitled"}));

  auto* menu = c->findChild<QMenu*>("WindowMnu");
  emit menu->aboutToShow();
  const QList<QAction*> items = menu->actions();
  // The menu holds Minimize, a separator and 45 window slots. The slots exist whether or not they
  // are in use, and unused ones are hidden.
  QCOMPARE(items.size(), 2 + 45);
  QCOMPARE(items[0]->objectName(), QStringLiteral("MinimizeMnu"));
  QVERIFY(items[1]->isSeparator());
  QStringList shown;
  QList<bool> checked;
  for (int i = 2; i < items.size(); ++i)
    if (items[i]->isVisible()) {
      shown << items[i]->text();
      checked << items[i]->isChecked();
    }
  QCOMPARE(shown, QStringList({"untitled 2", "untitled 3", "untitled"}));
  // Only the slot of c, the window whose menu this is, is checked.
  QCOMPARE(checked, QList<bool>({false, true, false}));

  // Choosing a slot brings that window to the front; one fewer after a close.
  items[4]->trigger();
  QVERIFY(QTest::qWaitForWindowActive(a));
  QCOMPARE(TImageForm::DocumentWindows().constFirst(), a);
  // Closing b drops its slot, and the next aboutToShow rebuilds the slots from the list a, c.
  QVERIFY(b->close());
  emit menu->aboutToShow();
  shown.clear();
  for (int i = 2; i < items.size(); ++i)
    if (items[i]->isVisible()) shown << items[i]->text();
  QCOMPARE(shown, QStringList({"untitled", "untitled 3"}));
}

void TestImageForm::windowMenuReachesWindowsByIdentity() {
  FFix.Main()->FormShow();
  TImageForm* a = TImageForm::DocumentWindows().constFirst();
  TImageForm* b = a->newImageForm(false, QString());
  TImageForm* c = b->newImageForm(false, QString());
  a->SetCaption("same.png");
  b->SetCaption("same.png");
  c->SetCaption("R&D.png");
  Activate(a);
  Activate(b);  // list: b, a, c

  auto* menu = b->findChild<QMenu*>("WindowMnu");
  emit menu->aboutToShow();
  const QList<QAction*> items = menu->actions();
  // The slots follow the list b, a, c even when captions are equal.
  QCOMPARE(items[2]->text(), QStringLiteral("same.png"));
  QCOMPARE(items[3]->text(), QStringLiteral("same.png"));
  QCOMPARE(items[4]->text(), QStringLiteral("R&&D.png"));  // shown as "R&D.png"
  // Only this window's own slot is checked, though both carry its caption.
  QVERIFY(items[2]->isChecked());
  QVERIFY(!items[3]->isChecked());
  // The second "same.png" slot reaches the second window, not the first.
  items[3]->trigger();
  QVERIFY(QTest::qWaitForWindowActive(a));
  QCOMPARE(TImageForm::DocumentWindows().constFirst(), a);
  // Its own slot does nothing.
  emit menu->aboutToShow();
  // After this aboutToShow the list is a, b, c. items[3] is now b's slot, the menu's own window,
  // so triggering it changes nothing.
  items[3]->trigger();
  QCOMPARE(TImageForm::DocumentWindows().constFirst(), a);
}

void TestImageForm::closingAsksAndRefusalKeepsWindow() {
  FFix.Main()->FormShow();
  TImageForm* a = TImageForm::DocumentWindows().constFirst();
  TImageForm* b = a->newImageForm(false, QString());
  MarkUnsaved(b);
  // Answers save questions from Answers and records each question's text in Shown.
  ScriptedPrompts prompts;
  prompts.Install();
  prompts.Answers = {mbCancel};
  // Cancel refuses the close. close() returns false, and the window, its image control and the
  // program all stay.
  QVERIFY(!b->close());
  QVERIFY(b->isVisible());
  QVERIFY(b->Image());
  QCOMPARE(prompts.Shown, QStringList({"Do you Want to Save untitled 2?"}));
  QCOMPARE(FTerminations, 0);

  prompts.Answers = {mbNo};
  QPointer<TImageForm> gone(b);
  // No means close without saving.
  QVERIFY(b->close());
  // An activation that reaches the closed window late doesn't list it again.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(b, &activate);
  QCOMPARE(TImageForm::DocumentWindows(), QList<TImageForm*>({a}));
  QTRY_VERIFY(gone.isNull());  // released, not just hidden
  QCOMPARE(TImageForm::DocumentWindows(), QList<TImageForm*>({a}));
  // Closing one of two windows doesn't end the program.
  QCOMPARE(FTerminations, 0);
}

void TestImageForm::exitWithSecondRefusingClosesNone() {
  FFix.Main()->FormShow();
  TImageForm* a = TImageForm::DocumentWindows().constFirst();
  TImageForm* b = a->newImageForm(false, QString());
  TImageForm* c = b->newImageForm(false, QString());
  Activate(c);
  Activate(b);
  Activate(a);  // list: a, b, c
  for (TImageForm* f : {a, b, c}) MarkUnsaved(f);
  ScriptedPrompts prompts;
  prompts.Install();
  // No answers a and Cancel answers b, so the exit stops at b. c is never asked, and nothing
  // closes.
  prompts.Answers = {mbNo, mbCancel};
  // Exit from b's menu still asks the windows in list order, starting with a rather than b.
  Act(b, "ExitMnu")->trigger();
  QCOMPARE(prompts.Shown, QStringList({"Do you Want to Save untitled?",
                                       "Do you Want to Save untitled 2?"}));
  QCOMPARE(FTerminations, 0);
  QCOMPARE(TImageForm::DocumentWindows().size(), 3);
  for (TImageForm* f : {a, b, c}) {
    QVERIFY(f->isVisible());
    QVERIFY(f->Image());
  }

  // All agree: the program ends without closing the windows one by one.
  prompts.Shown.clear();
  prompts.Answers = {mbNo};
  // Ctrl+Q from a reaches the same exit path through the shortcut.
  QTest::keyClick(a, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(prompts.Shown.size(), 3);
  QCOMPARE(FTerminations, 1);
  // A non-null Image() on all three windows confirms they weren't torn down before the counted
  // end.
  for (TImageForm* f : {a, b, c}) QVERIFY(f->Image());
}

void TestImageForm::platformQuitAsksLikeExit() {
  FFix.Main()->FormShow();
  TImageForm* a = TImageForm::DocumentWindows().constFirst();
  TImageForm* b = a->newImageForm(false, QString());
  MarkUnsaved(a);
  MarkUnsaved(b);
  ScriptedPrompts prompts;
  prompts.Install();
  prompts.Answers = {mbCancel};
  // A QEvent::Quit sent to the application, as a platform quit request would be, goes through the
  // same save questions as Exit.
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &quit);
  QCOMPARE(prompts.Shown.size(), 1);  // stopped at the first refusal
  QCOMPARE(FTerminations, 0);
  QVERIFY(a->isVisible() && b->isVisible());

  prompts.Answers = {mbNo};
  // This time both windows are asked, so Shown totals 1 + 2 = 3, and the program end is requested
  // once.
  QCoreApplication::sendEvent(qApp, &quit);
  QCOMPARE(prompts.Shown.size(), 3);
  QCOMPARE(FTerminations, 1);
}

void TestImageForm::temporaryMessageClearsAfterPeriod() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  auto* label = f->findChild<QLabel*>("statusLabel");
  auto* timer = f->findChild<QTimer*>("clearStatus");
  QVERIFY(timer);
  QVERIFY(!timer->isActive());
  f->ShowTemporaryMessage("<b>tip</b>");
  QCOMPARE(label->text(), QStringLiteral("<b>tip</b>"));
  // Plain text format, so the markup is shown literally rather than rendered.
  QCOMPARE(label->textFormat(), Qt::PlainText);
  QVERIFY(timer->isActive());
  QVERIFY(timer->isSingleShot());
  QCOMPARE(timer->interval(), 9000);

  // The label is emptied when the period ends, whatever it shows then.
  label->setText("x: 10 y: 20");
  // A 20 ms interval avoids waiting nine seconds. Restarting the same timer keeps its connection
  // to the clearing code.
  timer->setInterval(20);
  timer->start();
  QTRY_VERIFY(label->text().isEmpty());
  QVERIFY(!timer->isActive());
}

void TestImageForm::sizeKeptIsNormalSize() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  f->resize(610, 470);
  // Resizes reach the preferences through events, hence QTRY.
  QTRY_COMPARE(ImagePrefs.Width, 610);
  QCOMPARE(ImagePrefs.Height, 470);
  QCOMPARE(ImagePrefs.Maxi, false);

  Act(f, "MinimizeMnu")->trigger();
  QTRY_VERIFY(f->isMinimized());
  // A resize while minimised must leave the kept size at 610 x 470.
  f->resize(90, 80);
  QCoreApplication::processEvents();
  QCOMPARE(ImagePrefs.Width, 610);
  QCOMPARE(ImagePrefs.Height, 470);

  f->showNormal();
  // Maximising sets Maxi but keeps the normal size in Width and Height.
  f->showMaximized();
  QTRY_VERIFY(ImagePrefs.Maxi);
  QCOMPARE(ImagePrefs.Width, 610);
}

void TestImageForm::maximisedPreferenceOpensMaximised() {
  // Set before FormShow so that the first window opens maximised.
  ImagePrefs.Maxi = true;
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  QVERIFY(f->isMaximized());
  // Restored, it takes the preference size (above the window's smallest),
  // centred on the screen.
  ImagePrefs.Width = 300;
  ImagePrefs.Height = 350;
  f->showNormal();
  QTRY_COMPARE(f->size(), QSize(300, 350));
  const QSize screen = f->screen()->geometry().size();
  // Centred on the full screen geometry. For a 1920 x 1080 screen, (1920 - 300) / 2 = 810 and
  // (1080 - 350) / 2 = 365.
  QCOMPARE(f->pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 350) / 2));
  // Restoring the window clears Maxi.
  QCOMPARE(ImagePrefs.Maxi, false);
}

void TestImageForm::wildSizeFromSettingsKeepsWindowOnScreen() {
  // The most negative size a settings file can hold: the window takes the
  // size Qt allows and is centred by that, without overflow.
  ImagePrefs.Width = INT32_MIN;
  ImagePrefs.Height = INT32_MIN;
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  // The window's corner must land on the screen. Overflow in the centring arithmetic would throw
  // it far off.
  QVERIFY(f->screen()->geometry().contains(f->pos()));
}

void TestImageForm::vanishedFileOnShowKeepsUntitled() {
  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  ScriptedPrompts prompts;
  prompts.Install();
  const QString missing = FFix.FilePath("gone.png");
  // A missing file gives one prompt naming it. The window stays untitled, numbered 2 after the
  // first.
  TImageForm* g = f->newImageForm(false, missing);
  QCOMPARE(prompts.Shown, QStringList({missing + " is missing"}));
  QCOMPARE(g->GetCaption(), QStringLiteral("untitled 2"));

  // Not a picture: the reader's reason, still untitled.
  const QString bad = FFix.FilePath("bad.png");
  QFile file(bad);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  prompts.Shown.clear();
  TImageForm* h = g->newImageForm(false, bad);
  QCOMPARE(prompts.Shown.size(), 1);
  // The prompt must name the file. Only the name is checked, since the rest of the text comes from
  // the reader.
  QVERIFY(prompts.Shown[0].contains("bad.png"));
  QCOMPARE(h->GetCaption(), QStringLiteral("untitled 3"));

  // A readable picture gives the window its file name.
  const QString good = FFix.FilePath("good.png");
  // A small solid picture saved as PNG loads without any prompt.
  QVERIFY(SolidImage(8, 6).save(good));
  prompts.Shown.clear();
  TImageForm* k = h->newImageForm(false, good);
  QVERIFY(prompts.Shown.isEmpty());
  QCOMPARE(k->GetCaption(), QStringLiteral("good.png"));
  // The caption is the bare file name, while GetImageName keeps the full path.
  QCOMPARE(k->GetImageName(), good);
}

void TestImageForm::lastWindowEndsProgramAndSavesSettings() {
  // The real shut-down: closing the only window ends the event loop; the
  // main form's end deletes the temporary files and writes the settings.
  TImageForm::SetTerminateHandler({});
  const QString keep = FFix.FilePath("keep.txt");
  const QString tmp1 = FFix.FilePath("t1.tmp");
  const QString tmp2 = FFix.FilePath("t2.tmp");
  for (const QString& p : {keep, tmp1, tmp2}) {
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  // The list includes a file that doesn't exist. The checks below show that it doesn't stop tmp2
  // from being deleted, and that the list ends up empty.
  TempFiles = {tmp1, FFix.FilePath("already-gone.tmp"), tmp2};
  // One history entry, expected later in the [FileH] section of the written settings.
  FHis = {"/pics/a.png"};

  FFix.Main()->FormShow();
  TImageForm* f = TImageForm::DocumentWindows().constFirst();
  f->resize(640, 480);
  MarkUnsaved(f);
  ScriptedPrompts prompts;
  prompts.Install();
  prompts.Answers = {mbNo};
  bool closed = false;
  // The close runs inside the event loop that exec starts below, so closing the last window can
  // end that loop.
  QTimer::singleShot(0, f, [f, &closed] { closed = f->close(); });
  QTimer watchdog;  // ends a hung loop; stopped with the test
  watchdog.setSingleShot(true);
  // If the loop never ends, exit code 99 ends it, and the comparison below then fails instead of
  // the test hanging.
  connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(30000);
  // 0 means the loop ended normally when the last window closed.
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(closed);
  QCOMPARE(prompts.Shown, QStringList({"Do you Want to Save untitled?"}));
  QVERIFY(!f->isVisible());
  // The image control is released with the closed window.
  QVERIFY(!f->Image());

  // Destroying the main form runs its end, which deletes the temporary files and writes the
  // settings.
  FFix.DeleteMain();
  QVERIFY(TImageForm::DocumentWindows().isEmpty());
  QVERIFY(!QFile::exists(tmp1));
  QVERIFY(!QFile::exists(tmp2));
  // Files not listed in TempFiles are left alone.
  QVERIFY(QFile::exists(keep));
  QVERIFY(TempFiles.isEmpty());
  QFile cfg(FFix.SettingsFile());
  QVERIFY(cfg.open(QIODevice::ReadOnly));
  const QByteArray text = cfg.readAll();
  // The settings text starts with the [Main] section, carries the 640 x 480 size set above and
  // ends with the history section.
  QVERIFY(text.startsWith("[Main]\nColor1=clBlack\n"));
  QVERIFY(text.contains("\nWidth=640\nHeight=480\n"));
  QVERIFY(text.endsWith("\n\n[FileH]\nFile0=/pics/a.png\n"));
  // The history list is emptied once it has been written.
  QVERIFY(FHis.isEmpty());
}

// Creates the application and runs every test slot in the order declared.
QTEST_MAIN(TestImageForm)
#include "test_imageform.moc"
