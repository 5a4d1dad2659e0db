// Where the keyboard goes in a document window: back to the picture once the
// user is done with a typing box or clicks a button, and back to the window
// that opened a dialog or message box when it closes, so that the window's
// shortcuts (Ctrl+Z here) work at once. Keys are typed as a keyboard types
// them: into whatever has the keyboard in the active window.
#include "dialogframe.h"
#include "medit.h"
#include "mousewindow.h"
#include "prompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace mousewindow;

namespace {

void Type(Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
  QWidget* w = QApplication::focusWidget();
  QVERIFY2(w, "nothing has the keyboard");
  QTest::keyClick(w, Key, Mods);
}

void TypeText(const QString& Text) {
  QWidget* w = QApplication::focusWidget();
  QVERIFY2(w, "nothing has the keyboard");
  QTest::keyClicks(w, Text);
}

QString Keyboard() {
  const QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QStringLiteral("nobody");
}

// Closes the next modal dialog that opens, as the user's Escape would, for as
// long as the returned watch lives: a case that fails before its dialog opens
// leaves nothing behind to close the next case's.
[[nodiscard]] std::unique_ptr<QTimer> CancelNextDialog() {
  auto poll = std::make_unique<QTimer>();
  QTimer* p = poll.get();
  QObject::connect(p, &QTimer::timeout, p, [p] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      p->stop();
      d->reject();
    }
  });
  p->start(10);
  return poll;
}

}  // namespace

class TestKeyboard : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { FFix.InitTestCase(); }
  void cleanupTestCase() { FFix.CleanupTestCase(); }
  void init() { FFix.Init(); }
  void cleanup() {
    SetPromptHandler({});
    FFix.Cleanup();
  }

  void typingBoxGivesKeyboardBack_data();
  void typingBoxGivesKeyboardBack();
  void clickOffBoxTakesKeyboardFromIt_data();
  void clickOffBoxTakesKeyboardFromIt();
  void closedDialogGivesKeyboardBack_data();
  void closedDialogGivesKeyboardBack();
  void nestedDialogGivesKeyboardToItsOpener();

 private:
  // The active window with its list, a picture and one line drawn (so Ctrl+Z
  // has something to undo); the picture has the keyboard.
  TImageForm* WindowWithLine();
  TFixture FFix;
};

TImageForm* TestKeyboard::WindowWithLine() {
  TImageForm* f = FFix.Window(100);
  if (!f) return nullptr;
  f->activateWindow();
  if (!QTest::qWaitForWindowActive(f)) return nullptr;
  Tool(f, mkLine);
  Click(f, 20, 20);
  Click(f, 80, 20);
  Tool(f, mkSelect);
  if (f->Image()->NMeasurements() != 1 || Keyboard() != "ScrollBox1") return nullptr;
  return f;
}

void TestKeyboard::typingBoxGivesKeyboardBack_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("tool");  // the tool whose bar holds the box
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("after");
  QTest::newRow("zoom, Enter") << "zoombox" << int(mkSelect) << "150" << int(Qt::Key_Return) << "150%";
  QTest::newRow("zoom, Escape") << "zoombox" << int(mkSelect) << "150" << int(Qt::Key_Escape) << "100%";
  QTest::newRow("tolerance, keypad Enter") << "mwbox" << int(mkMagicWand) << "30" << int(Qt::Key_Enter) << "30";
  QTest::newRow("tolerance, Escape") << "mwbox" << int(mkMagicWand) << "30" << int(Qt::Key_Escape) << "64";
  QTest::newRow("brush size, Enter") << "tbrush" << int(mkBrush) << "40" << int(Qt::Key_Return) << "40";
  QTest::newRow("brush size, Escape") << "tbrush" << int(mkBrush) << "40" << int(Qt::Key_Escape) << "24";
}

void TestKeyboard::typingBoxGivesKeyboardBack() {
  QFETCH(QString, box);
  QFETCH(int, tool);
  QFETCH(QString, typed);
  QFETCH(int, key);
  QFETCH(QString, after);
  TImageForm* f = WindowWithLine();
  QVERIFY(f);
  Tool(f, tool);
  auto* edit = f->findChild<QLineEdit*>(box);
  QVERIFY(edit->isVisible());
  QTest::mouseClick(edit, Qt::LeftButton);
  QCOMPARE(Keyboard(), box);

  // While the user types, the box keeps its editing keys: Ctrl+Z undoes the
  // typing, not the line.
  Type(Qt::Key_A, Qt::ControlModifier);
  TypeText(typed);
  Type(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f->Image()->NMeasurements(), 1);
  QCOMPARE(Keyboard(), box);
  QVERIFY(edit->text() != typed);

  // Done with the box: the picture has the keyboard and Ctrl+Z undoes the line.
  Type(Qt::Key_A, Qt::ControlModifier);
  TypeText(typed);
  Type(Qt::Key(key));
  QCOMPARE(edit->text(), after);
  QCOMPARE(Keyboard(), QStringLiteral("ScrollBox1"));
  if (box == "zoombox") QCOMPARE(f->Image()->Zoom(), key == Qt::Key_Escape ? 100 : 150);
  Type(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f->Image()->NMeasurements(), 0);
}

void TestKeyboard::clickOffBoxTakesKeyboardFromIt_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("keyboard");  // who has it afterwards
  QTest::newRow("tool button") << "T1" << "ScrollBox1";
  QTest::newRow("panel button") << "Detailbtn" << "ScrollBox1";
  QTest::newRow("list item") << "ML" << "ML";
}

void TestKeyboard::clickOffBoxTakesKeyboardFromIt() {
  QFETCH(QString, target);
  QFETCH(QString, keyboard);
  TImageForm* f = WindowWithLine();
  QVERIFY(f);
  auto* zoom = f->findChild<QLineEdit*>("zoombox");
  QTest::mouseClick(zoom, Qt::LeftButton);
  TypeText("3");
  QCOMPARE(Keyboard(), QStringLiteral("zoombox"));
  if (target == "ML")
    ClickItem(f, 0);
  else
    QTest::mouseClick(f->findChild<QWidget*>(target), Qt::LeftButton);
  QCOMPARE(Keyboard(), keyboard);
  Type(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f->Image()->NMeasurements(), 0);
}

void TestKeyboard::closedDialogGivesKeyboardBack_data() {
  QTest::addColumn<QString>("dialog");
  QTest::newRow("dialog") << "about";
  QTest::newRow("message box") << "message";
  QTest::newRow("colour dialog") << "colour";
}

void TestKeyboard::closedDialogGivesKeyboardBack() {
  // The real modal loops, as where no window manager hands the keyboard back.
  QFETCH(QString, dialog);
  TImageForm* f = WindowWithLine();
  QVERIFY(f);
  const auto cancel = CancelNextDialog();
  if (dialog == "about") {
    f->AboutCmdClick();
  } else if (dialog == "message") {
    ShowMessage(QStringLiteral("Hello"));
  } else {
    TColorDialogRequest r{QStringLiteral("Line Color"), 0};
    QVERIFY(!ColorDialog(r));
  }
  QTRY_COMPARE(QApplication::activeWindow(), f);
  QCOMPARE(Keyboard(), QStringLiteral("ScrollBox1"));
  Type(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f->Image()->NMeasurements(), 0);
}

void TestKeyboard::nestedDialogGivesKeyboardToItsOpener() {
  // The colour dialog opened from the Edit dialog returns the keyboard to
  // the Edit dialog, which returns it to the document window.
  TImageForm* f = WindowWithLine();
  QVERIFY(f);
  TFMEdit edit(f);
  const auto editActive = [&] { return QApplication::activeWindow() == &edit; };
  bool openedFromEdit = false, backToEdit = false;
  QTimer::singleShot(0, &edit, [&] {
    openedFromEdit = QTest::qWaitFor(editActive);
    const auto cancel = CancelNextDialog();
    QTest::mouseClick(edit.col1(), Qt::LeftButton);  // the colour dialog, cancelled
    backToEdit = QTest::qWaitFor(editActive);
    edit.reject();
  });
  QCOMPARE(ExecDialog(edit), int(QDialog::Rejected));
  QVERIFY(openedFromEdit);
  QVERIFY(backToEdit);
  QTRY_COMPARE(QApplication::activeWindow(), f);
  QCOMPARE(Keyboard(), QStringLiteral("ScrollBox1"));
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
