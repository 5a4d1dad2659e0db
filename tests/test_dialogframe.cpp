/*
 * Checks the layout and behaviour that the program's dialogs share through TKvoDialog. Buttons sit
 * in the bottom-right corner, 12 pixels from the right edge and 10 from the bottom, with 6 pixels
 * between them, and they stay there when the dialog is resized. A timer resets the window state,
 * and Escape rejects the dialog. Seams let a test answer modal dialogs, colour requests and URL
 * opening in place of a user. Each slot builds its own dialog, and the slots that set a dialog
 * handler or URL opener set an empty one before they end.
 */
#include "dialogframe.h"
#include "colortext.h"
#include "convert.h"
#include "convset.h"
#include "counter.h"
#include "medit.h"
#include "opener.h"
#include "prompts.h"
#include "selmgroup.h"
#include "testsupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <QTimer>
#include <QtTest>

class TestDialogFrame : public QObject {
  Q_OBJECT

 private slots:
  void buttonsLaidOutFromTheRight();
  void measurementDialogsUseTheLayout_data();
  void measurementDialogsUseTheLayout();
  void timerRestoresMinimised_data();
  void timerRestoresMinimised();
  void escapeCancels();
  void seamAnswersForTheUser();
  void urlSeam();
  void colourDialogOffersTheNamedColours();
  void editSwatchAnswersAnyButton_data();
  void editSwatchAnswersAnyButton();
};

void TestDialogFrame::buttonsLaidOutFromTheRight() {
  TKvoDialog d;
  d.resize(400, 200);
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &d);
  auto* third = new QPushButton(QStringLiteral("Other"), &d);
  ok->resize(75, 25);
  cancel->resize(80, 25);
  third->resize(60, 30);
  // Buttons are placed right to left in list order, each bottom-aligned 10 pixels above the
  // dialog's bottom: OK at x = 400-75-12 = 313, y = 165; Cancel at 313-6-80 = 227; the
  // 30-pixel-tall third at 227-6-60 = 161, y = 160.
  d.LayoutButtonsFromRight({ok, cancel, third});
  QCOMPARE(ok->pos(), QPoint(400 - 75 - 12, 200 - 25 - 10));
  QCOMPARE(cancel->pos(), QPoint(ok->x() - 6 - 80, 165));
  QCOMPARE(third->pos(), QPoint(cancel->x() - 6 - 60, 200 - 30 - 10));
  // A resized dialog keeps its buttons in the corner.
  d.show();
  d.resize(500, 300);
  // QTRY_COMPARE waits for the shown window to take its new size. OK then sits at 500-75-12 = 413,
  // y = 265, which shows the layout is redone on resize and not fixed at the call.
  QTRY_COMPARE(d.size(), QSize(500, 300));
  QCOMPARE(ok->pos(), QPoint(500 - 75 - 12, 300 - 25 - 10));
}

void TestDialogFrame::measurementDialogsUseTheLayout_data() {
  QTest::addColumn<int>("dialog");
  QTest::newRow("edit") << 0;
  QTest::newRow("select measurements") << 1;
  QTest::newRow("counter series") << 2;
  QTest::newRow("conversion factor") << 3;
  QTest::newRow("real length") << 4;
}

// Each dialog comes from its real constructor and must have buttons named OKBtn and CancelBtn in
// the corner layout. The containment check fails if Cancel is pushed past the left edge of a
// narrow dialog.
void TestDialogFrame::measurementDialogsUseTheLayout() {
  QFETCH(int, dialog);
  std::unique_ptr<TKvoDialog> d;
  switch (dialog) {
    case 0: d = std::make_unique<TFMEdit>(); break;
    case 1: d = std::make_unique<TFSelMGroup>(); break;
    case 2: d = std::make_unique<TFcounter>(); break;
    case 3: d = std::make_unique<TFConvert>(); break;
    default: d = std::make_unique<TFCOnvSet>(); break;
  }
  auto* ok = d->findChild<QPushButton*>(QStringLiteral("OKBtn"));
  auto* cancel = d->findChild<QPushButton*>(QStringLiteral("CancelBtn"));
  QVERIFY(ok && cancel);
  QCOMPARE(ok->pos(), QPoint(d->width() - ok->width() - 12, d->height() - ok->height() - 10));
  QCOMPARE(cancel->pos(), QPoint(ok->x() - 6 - cancel->width(), ok->y()));
  QVERIFY(d->rect().contains(cancel->geometry()));
  // qobject_cast yields null for the other dialogs, so only the counter dialog gets these extra
  // checks.
  if (auto* k = qobject_cast<TFcounter*>(d.get())) {
    // Add above OK's left edge; the list and its label from the left margin.
    QCOMPARE(k->addbtn()->x(), ok->x());
    QVERIFY(k->addbtn()->geometry().bottom() < k->ListBox1()->y());
    QCOMPARE(k->Label1()->x(), 12);
    // The list keeps the 12-pixel margin on both sides, so its width is the dialog's width minus
    // 24.
    QCOMPARE(k->ListBox1()->geometry(), QRect(12, k->ListBox1()->y(), k->width() - 24, k->ListBox1()->height()));
  }
}

void TestDialogFrame::timerRestoresMinimised_data() {
  QTest::addColumn<bool>("alsoMaximized");
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("expected");
  QTest::newRow("minimised") << false << int(Qt::WindowMinimized) << int(Qt::WindowNoState);
  QTest::newRow("maximised kept") << false << int(Qt::WindowMaximized) << int(Qt::WindowMaximized);
  QTest::newRow("about box: maximised") << true << int(Qt::WindowMaximized) << int(Qt::WindowNoState);
  QTest::newRow("about box: minimised") << true << int(Qt::WindowMinimized) << int(Qt::WindowNoState);
}

// The second constructor argument sets the timer's interval and the third decides whether a
// maximised window is reset too. Timer1Timer is called directly, so the outcome does not depend on
// the timer firing in time.
void TestDialogFrame::timerRestoresMinimised() {
  QFETCH(bool, alsoMaximized);
  QFETCH(int, state);
  QFETCH(int, expected);
  TKvoDialog d(nullptr, alsoMaximized ? 1000 : 100, alsoMaximized);
  QCOMPARE(d.Timer1()->interval(), alsoMaximized ? 1000 : 100);
  QVERIFY(d.Timer1()->isActive());
  d.setWindowState(Qt::WindowStates(state));
  d.Timer1Timer();
  QCOMPARE(int(d.windowState()), expected);
}

// The single-shot runs once exec's event loop is going, so the Escape press reaches the open
// dialog. The result is Rejected even though OK is wired to accept.
void TestDialogFrame::escapeCancels() {
  TKvoDialog d;
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
  QCOMPARE(d.exec(), int(QDialog::Rejected));
}

void TestDialogFrame::seamAnswersForTheUser() {
  TKvoDialog d;
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QDialog* seen = nullptr;
  // ExecDialog hands the dialog to this handler instead of running it. The handler clicks OK,
  // which accepts, and returns the dialog's result.
  SetDialogHandler([&](QDialog& dlg) {
    seen = &dlg;
    QTest::mouseClick(ok, Qt::LeftButton);
    return dlg.result();
  });
  QCOMPARE(ExecDialog(d), int(QDialog::Accepted));
  QCOMPARE(seen, &d);
  SetDialogHandler({});
}

void TestDialogFrame::urlSeam() {
  QList<QUrl> opened;
  // The opener records each URL and reports success. The path, which contains a space, must arrive
  // as a single local-file URL.
  SetUrlOpener([&](const QUrl& u) {
    opened << u;
    return true;
  });
  QVERIFY(OpenDocument(QStringLiteral("/some folder/report.html")));
  QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/some folder/report.html"))});
  SetUrlOpener({});
}

void TestDialogFrame::colourDialogOffersTheNamedColours() {
  // The real dialog: the twenty named colours lead its basic grid, it starts
  // at the given colour and returns the one chosen.
  QString title;
  QList<QColor> grid;
  // Runs once ColorDialog's modal loop has started, when the active modal widget is the colour
  // dialog. A QVERIFY that fails here leaves only the lambda, and the later comparisons catch the
  // effect.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    QVERIFY(dlg);
    title = dlg->windowTitle();
    for (int i = 0; i < 20; ++i) grid << QColorDialog::standardColor(i);
    QCOMPARE(dlg->currentColor(), ToQColor(0x0000FF));
    dlg->setCurrentColor(ToQColor(0xF0CAA6));
    dlg->accept();
  });
  TColorDialogRequest r{QStringLiteral("Line Color"), 0x0000FF};
  QVERIFY(ColorDialog(r));
  QCOMPARE(r.Color, TColor(0xF0CAA6));
  QCOMPARE(title, QStringLiteral("Line Color"));
  QList<QColor> named;
  for (TColor c : NamedColorValues()) named << ToQColor(c);
  QCOMPARE(named.size(), 20);
  QCOMPARE(grid, named);

  // Closing the dialog cancels it: ColorDialog returns false and the request keeps its starting
  // colour.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  TColorDialogRequest cancelled{QString(), 0x123456};
  QVERIFY(!ColorDialog(cancelled));
  QCOMPARE(cancelled.Color, TColor(0x123456));
}

void TestDialogFrame::editSwatchAnswersAnyButton_data() {
  QTest::addColumn<int>("button");
  QTest::newRow("left") << int(Qt::LeftButton);
  QTest::newRow("right") << int(Qt::RightButton);
  QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestDialogFrame::editSwatchAnswersAnyButton() {
  QFETCH(int, button);
  // ScriptedPrompts answers colour requests from ColorAnswers and records each request. The click
  // therefore opens no real dialog, and the queued answer becomes the edit dialog's colour.
  ScriptedPrompts prompts;
  prompts.Install();
  prompts.ColorAnswers = {0x00FF00};
  TFMEdit d;
  d.SetColor(0x0000FF);
  QTest::mouseClick(d.col1(), Qt::MouseButton(button));
  QCOMPARE(prompts.ColorRequests.size(), size_t(1));
  QCOMPARE(prompts.ColorRequests[0].Color, TColor(0x0000FF));
  QCOMPARE(d.Color(), TColor(0x00FF00));
  // A press dragged off the swatch opens nothing.
  QTest::mousePress(d.col1(), Qt::MouseButton(button));
  // The release lands at (-5, -5), outside the swatch, so the press alone must not open a request.
  QTest::mouseRelease(d.col1(), Qt::MouseButton(button), {}, QPoint(-5, -5));
  QCOMPARE(prompts.ColorRequests.size(), size_t(1));
}

QTEST_MAIN(TestDialogFrame)
#include "test_dialogframe.moc"
