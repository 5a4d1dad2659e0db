// The measurement commands of the popup menu and the buttons above the list,
// and the Edit menu's Undo/Redo and Delete All, driven in a real window
// holding one measurement of every kind.
#include "convert.h"
#include "infolines.h"
#include "measurecommands.h"
#include "measurefixture.h"
#include "medit.h"
#include "messages.h"
#include "mousewindow.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>

// Each slot drives the form held by TEveryKindWindow, and the fixture's Init and Cleanup run
// around every test function. Several checks that CanUndo is false assume a test starts with
// nothing to undo.
class TestMeasureCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void deleteAsksAndUndoesInOneStep_data();
  void deleteAsksAndUndoesInOneStep();
  void showHideSwapsAMixedSelection();
  void selectAllAfterARebuild();
  void editChangesOnlyEditableMeasurements();
  void editWithOnlyWandsAndBrushes();
  void editWithoutChangeKeepsTheUndo_data();
  void editWithoutChangeKeepsTheUndo();
  void editRotation_data();
  void editRotation();
  void editCancelsOnEscape();
  void closeItemsFollowTheSelection_data();
  void closeItemsFollowTheSelection();
  void closeCommandsCloseAndUndo();
  void invertArcStaysHiddenAndActsOnArcsOnly();
  void popupBelongsToTheList();
  void deleteAllLeavesNothingToUndo();
  void undoRedoAlternate();
  void panelFollowsEachCommand_data();
  void panelFollowsEachCommand();

 private:
  // Every test checks this for null before using it.
  TImageForm* Window() { return FFix.Window(); }
  TEveryKindWindow FFix;
};

void TestMeasureCommands::initTestCase() { FFix.InitTestCase(); }
void TestMeasureCommands::cleanupTestCase() { FFix.CleanupTestCase(); }
void TestMeasureCommands::init() { FFix.Init(); }
void TestMeasureCommands::cleanup() { FFix.Cleanup(); }

// ---- delete, show/hide -------------------------------------------------------------------

void TestMeasureCommands::deleteAsksAndUndoesInOneStep_data() {
  // The rows to select, the answer given to the prompt, the prompt text expected, and the kinds
  // left directly after the delete.
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("question");
  QTest::addColumn<TKinds>("left");
  // Deleting rows 2 and 5 removes the polygon and the arc; several rows get the plural question.
  QTest::newRow("items 2 and 5") << QList<int>{2, 5} << int(mbYes) << R_DELETE_M
                                 << TKinds{mkLine, mkAngle, mkEllipse, mkFreeForm, mkMagicWand, mkCounter,
                                           mkBrush};
  QTest::newRow("one item") << QList<int>{iWand} << int(mbYes) << R_DELETE_M1
                            << TKinds{mkLine, mkAngle, mkPolygon, mkEllipse, mkFreeForm, mkArc, mkCounter,
                                      mkBrush};
  // Answered No, rows 0 and 8 stay, and every kind is still there.
  QTest::newRow("answered No") << QList<int>{0, 8} << int(mbNo) << R_DELETE_M << kEveryKind;
}

void TestMeasureCommands::deleteAsksAndUndoesInOneStep() {
  QFETCH(QList<int>, rows);
  QFETCH(int, answer);
  QFETCH(QString, question);
  QFETCH(TKinds, left);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  // Prompts are answered in order from Answers, and each text shown is recorded in Shown.
  ScriptedPrompts prompts;
  prompts.Answers = {answer};
  prompts.Install();

  Select(f, rows);  // selecting one item shrinks the brush
  const TList before = c->Measurements();
  // The current item is the single row selected, or otherwise the last one.
  QCOMPARE(f->MLItemIndex(), rows.size() == 1 ? rows[0] : rows.last());
  Press(f, "deletebtn");
  QCOMPARE(prompts.Shown, QStringList{question});
  QCOMPARE(Kinds(c), left);
  QCOMPARE(List(f)->model()->rowCount(), left.size());
  // Declining takes no snapshot, so there is still nothing to undo.
  if (answer == mbNo) {
    QVERIFY(!c->CanUndo());
    return;
  }
  // After the delete no measurement is selected and the list has no selected rows.
  QCOMPARE(c->Selection(), -1);
  QVERIFY(List(f)->selectionModel()->selectedRows().isEmpty());

  // One undo brings every deleted one back, masks included.
  Run(f, "UndoRedoMnu");
  QCOMPARE(c->NMeasurements(), int(before.size()));
  for (std::size_t i = 0; i < before.size(); ++i)
    QVERIFY2(SameRecord(c->Measurements()[i], before[i]), qPrintable(QString::number(i)));
  // Looks each mask up with its record's y2; the wand's and brush's masks must both exist again.
  QVERIFY(c->MaskAt(before[iWand].y2) && c->MaskAt(before[iBrush].y2));
  QCOMPARE(List(f)->model()->rowCount(), int(before.size()));
}

// The angle is hidden first, so the selection mixes shown and hidden items. Each one toggles on
// its own rather than all being set alike. The unselected polygon stays shown.
void TestMeasureCommands::showHideSwapsAMixedSelection() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  Tmeasurement hidden = c->Measurements()[iAngle];
  hidden.show = false;
  c->SetMeasurement(hidden, iAngle);
  // The list is rebuilt so its rows reflect the hidden angle before they are selected.
  f->refreshML();

  Select(f, {iLine, iAngle, iWand});
  Press(f, "ViewBtn");
  QVERIFY(!c->Measurements()[iLine].show);
  QVERIFY(c->Measurements()[iAngle].show);
  QVERIFY(!c->Measurements()[iWand].show);
  QVERIFY(c->Measurements()[iPolygon].show);
  // A hidden item's text starts with 'H'.
  QVERIFY(List(f)->model()->index(iLine, 0).data().toString().startsWith(u'H'));
  QVERIFY(!c->CanUndo());  // no snapshot
  // With several selected, the selection is cleared afterwards.
  QVERIFY(List(f)->selectionModel()->selectedRows().isEmpty());

  // One item: shown again, and still selected afterwards.
  Select(f, {iLine});
  // The popup menu's item toggles in the same way as the button.
  Act(f, "ShowMeasurementMnu")->trigger();
  QVERIFY(c->Measurements()[iLine].show);
  QCOMPARE(f->MLItemIndex(), iLine);
  QVERIFY(!c->CanUndo());
}

void TestMeasureCommands::selectAllAfterARebuild() {
  // A rebuild leaves the list without a current row; Ctrl+A then selects
  // every row. Each command acts on all of them.
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  // Two Yes answers, one for each delete below.
  prompts.Answers = {mbYes, mbYes};
  prompts.Install();
  // An edit dialog gets line width 7 and is confirmed; any other dialog is rejected.
  const DialogAnswers answers([&](QDialog& d) {
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e) return int(QDialog::Rejected);
    e->lw()->setValue(7);
    return Answer(e->OKBtn(), d);
  });
  QAbstractItemView* ml = List(f);
  // The list gets focus first so that Ctrl+A reaches it.
  const auto selectAll = [&] {
    ml->setFocus();
    QTest::keyClick(ml, Qt::Key_A, Qt::ControlModifier);
  };
  // Deleting the angle rebuilds the list, leaving 8 rows and no current row.
  Select(f, {iAngle});
  Press(f, "deletebtn");
  QCOMPARE(c->NMeasurements(), 8);

  selectAll();
  QCOMPARE(ml->selectionModel()->selectedRows().size(), 8);
  // After Ctrl+A, row 0 is current.
  QCOMPARE(f->MLItemIndex(), 0);
  Press(f, "ViewBtn");
  for (const Tmeasurement& m : c->Measurements()) QVERIFY(!m.show);

  selectAll();
  Press(f, "editBtn");
  // Only kinds that EditableKind accepts are checked; the others are not edited.
  for (const Tmeasurement& m : c->Measurements())
    if (EditableKind(m.kind)) QCOMPARE(m.linewidth, 7);

  selectAll();
  Press(f, "deletebtn");
  // The first delete asked the one-item question, and the delete of all eight asked the plural
  // one.
  QCOMPARE(prompts.Shown, (QStringList{R_DELETE_M1, R_DELETE_M}));
  QCOMPARE(c->NMeasurements(), 0);
  QCOMPARE(ml->model()->rowCount(), 0);
  // One undo takes back the last delete and brings all eight back.
  Run(f, "UndoRedoMnu");
  QCOMPARE(c->NMeasurements(), 8);
}

// ---- edit ----------------------------------------------------------------------------------

void TestMeasureCommands::editChangesOnlyEditableMeasurements() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  // The colour dialog is answered with blue, and each request records the colour it opened with.
  prompts.ColorAnswers = {clBlue};
  prompts.Install();
  int shown = 0;
  // Counts the dialogs and checks the values filled in. QCOMPARE and QVERIFY return void on
  // failure, which this handler (it returns int) cannot do, so the checks run in a void lambda
  // that is called at once.
  const DialogAnswers answers([&](QDialog& d) {
    ++shown;
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e) return int(QDialog::Rejected);
    [&] {
      // The line's values: the first editable one of the selection.
      QCOMPARE(e->lw()->value(), 2);
      QVERIFY(e->lw()->isEnabled());
      QCOMPARE(e->Color(), clBlack);
      QVERIFY(e->VisibleM()->isChecked());
      QVERIFY(!e->rota()->isEnabled());
      QCOMPARE(e->rota()->text(), QStringLiteral("0"));
    }();
    // Changes the width, the colour and the visibility, so the edit is a real change.
    e->lw()->setValue(5);
    QTest::mouseClick(e->col1(), Qt::LeftButton);  // the colour dialog answers blue
    e->VisibleM()->setChecked(false);
    return Answer(e->OKBtn(), d);
  });

  // Of line, wand and brush, only the line is editable, so one dialog is expected.
  Select(f, {iLine, iWand, iBrush});
  const TList before = c->Measurements();
  Press(f, "editBtn");
  QCOMPARE(shown, 1);
  QCOMPARE(prompts.ColorRequests.size(), std::size_t(1));
  // The colour dialog opens with the line's black.
  QCOMPARE(prompts.ColorRequests[0].Color, clBlack);
  const Tmeasurement& line = c->Measurements()[iLine];
  QCOMPARE(line.linewidth, 5);
  QCOMPARE(line.color, clBlue);
  QVERIFY(!line.show);
  // The unselected angle and the non-editable wand and brush keep their records.
  for (const int i : {iWand, iBrush, iAngle}) QVERIFY(SameRecord(c->Measurements()[i], before[i]));
  QVERIFY(List(f)->selectionModel()->selectedRows().isEmpty());  // several were selected

  // One undo step takes the edit back.
  Run(f, "UndoRedoMnu");
  QVERIFY(SameRecord(c->Measurements()[iLine], before[iLine]));

  // A single counter: no line width to edit; it stays selected afterwards.
  SetDialogHandler([](QDialog& d) {
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e || e->lw()->isEnabled()) return int(QDialog::Rejected);
    e->VisibleM()->setChecked(false);
    return Answer(e->OKBtn(), d);
  });
  Select(f, {iCounter});
  Act(f, "EditMMnu")->trigger();
  QVERIFY(!c->Measurements()[iCounter].show);
  // A single edited item stays current.
  QCOMPARE(f->MLItemIndex(), iCounter);

  // Nothing selected: asked to select one, no dialog.
  shown = 0;
  SetDialogHandler([&](QDialog&) {
    ++shown;
    return int(QDialog::Rejected);
  });
  List(f)->selectionModel()->clear();
  Press(f, "editBtn");
  QCOMPARE(prompts.Shown, QStringList{R_SELECT1});
  QCOMPARE(shown, 0);
}

void TestMeasureCommands::editWithOnlyWandsAndBrushes() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Install();
  int shown = 0;
  // The handler would accept, and the count proves it is never called.
  const DialogAnswers answers([&](QDialog&) {
    ++shown;
    return int(QDialog::Accepted);
  });
  Select(f, {iWand, iBrush});
  Press(f, "editBtn");
  QCOMPARE(prompts.Shown, QStringList{R_NOEDIT});
  QCOMPARE(shown, 0);
  // UndoState 0: no snapshot was taken.
  QCOMPARE(c->UndoState(), 0);  // no snapshot
}

void TestMeasureCommands::editWithoutChangeKeepsTheUndo_data() {
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QList<int>>("rows");
  // After the angle's delete: item 0 the line, 2 the ellipse, 3 the free form.
  QTest::newRow("cancelled") << false << QList<int>{0, 2};
  QTest::newRow("confirmed unchanged, a line first") << true << QList<int>{0, 2};
  QTest::newRow("confirmed unchanged, an ellipse alone") << true << QList<int>{2};
  QTest::newRow("confirmed unchanged, an ellipse first") << true << QList<int>{2, 3};
}

void TestMeasureCommands::editWithoutChangeKeepsTheUndo() {
  QFETCH(bool, ok);
  QFETCH(QList<int>, rows);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {mbYes};
  prompts.Install();
  // The angle is deleted first so there is an undo step that an edit could replace.
  Select(f, {iAngle});
  Press(f, "deletebtn");
  QCOMPARE(c->NMeasurements(), 8);

  // With the ellipse first the dialog shows its rotation rounded
  // ("12.3"); leaving that text is no change either.
  const TList before = c->Measurements();
  int shown = 0;
  QString rotation;
  const DialogAnswers answers([&](QDialog& d) {
    ++shown;
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e) return int(QDialog::Rejected);
    // The rotation text is recorded only when its field is enabled, which here happens only with
    // the ellipse first.
    rotation = e->rota()->isEnabled() ? e->rota()->text() : QString();
    return Answer(ok ? e->OKBtn() : e->CancelBtn(), d);
  });
  Select(f, rows);
  Press(f, "editBtn");
  QCOMPARE(shown, 1);
  // Line first gives a disabled field and an empty string; ellipse first shows 12.34 rounded to
  // "12.3".
  QCOMPARE(rotation, rows.first() == 2 ? QStringLiteral("12.3") : QString());
  for (std::size_t i = 0; i < before.size(); ++i)
    QVERIFY2(SameRecord(c->Measurements()[i], before[i]), qPrintable(QString::number(i)));

  // No snapshot was taken: Undo still takes back the delete before it.
  QVERIFY(c->CanUndo());
  Run(f, "UndoRedoMnu");
  // Undo restores every kind, so the delete's step survived the edits.
  QCOMPARE(Kinds(c), kEveryKind);
}

void TestMeasureCommands::editRotation_data() {
  QTest::addColumn<QList<int>>("rows");
  // Whether the rotation field is enabled, the text it shows, the text typed, the added ellipse's
  // rotation, and the rotations expected afterwards for items 3 and 9.
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<long double>("secondBefore");
  QTest::addColumn<long double>("first");
  QTest::addColumn<long double>("second");
  // Items 3 and 9 are ellipses (rotations 12.34 and secondBefore), item 0 a line.
  QTest::newRow("two ellipses after a line")
      << QList<int>{0, 3, 9} << false << "0" << "45" << 80.0L << 12.34L << 80.0L;
  QTest::newRow("typed") << QList<int>{3, 9} << true << "12.3" << "45.5" << 80.0L << 45.5L << 45.5L;
  // Text that is not a number sets both ellipses to 0.
  QTest::newRow("not a number") << QList<int>{3, 9} << true << "12.3" << "abc" << 80.0L << 0.0L << 0.0L;
  // An infinite value sets the only selected ellipse to 0, and the unselected item 9 keeps 80.
  QTest::newRow("infinite") << QList<int>{3} << true << "12.3" << "1e999" << 80.0L << 0.0L << 80.0L;
  // Left as shown: exact only for an ellipse that shows as that text too;
  // the other gets the number the user saw.
  QTest::newRow("left as shown") << QList<int>{3, 9} << true << "12.3" << "12.3" << 80.0L << 12.34L << 12.3L;
  // 12.26 also shows as "12.3", so leaving the text keeps both rotations exactly.
  QTest::newRow("left as shown, both show it")
      << QList<int>{3, 9} << true << "12.3" << "12.3" << 12.26L << 12.34L << 12.26L;
}

void TestMeasureCommands::editRotation() {
  QFETCH(QList<int>, rows);
  QFETCH(bool, enabled);
  QFETCH(QString, shown);
  QFETCH(QString, typed);
  QFETCH(long double, secondBefore);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  // Adds a tenth measurement, an ellipse with rotation secondBefore, and rebuilds the list so it
  // has a row.
  c->AddMeasurement(Ellipse(100, 80, 140, 90, secondBefore));
  f->refreshML();
  bool seen = false;
  const DialogAnswers answers([&](QDialog& d) {
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e) return int(QDialog::Rejected);
    seen = true;
    // The same void-lambda wrapper, because the handler returns int.
    [&] {
      QCOMPARE(e->rota()->isEnabled(), enabled);
      QCOMPARE(e->rota()->text(), shown);
    }();
    e->rota()->setText(typed);
    return Answer(e->OKBtn(), d);
  });
  Select(f, rows);
  Press(f, "editBtn");
  QVERIFY(seen);
  // QTEST compares with the data column of that name.
  QTEST(c->Measurements()[3].rotation, "first");
  QTEST(c->Measurements()[9].rotation, "second");
}

void TestMeasureCommands::editCancelsOnEscape() {
  // The real modal loop: Escape cancels what was typed, and takes no snapshot.
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  const TList before = c->Measurements();
  QString title;
  // A zero-delay timer runs once the dialog's own event loop is processing events, so the active
  // modal widget is the dialog. If it is not an edit dialog, title stays empty and the check below
  // fails.
  QTimer::singleShot(0, [&] {
    auto* e = qobject_cast<TFMEdit*>(QApplication::activeModalWidget());
    if (!e) return;
    title = e->windowTitle();
    e->lw()->setValue(9);
    e->rota()->setText(QStringLiteral("45"));
    // Escape on a QDialog rejects it, so what was typed is dropped.
    QTest::keyClick(e, Qt::Key_Escape);
  });
  Select(f, {iEllipse});
  Press(f, "editBtn");
  QCOMPARE(title, QStringLiteral("Edit"));
  QVERIFY(SameRecord(c->Measurements()[iEllipse], before[iEllipse]));
  // Cancelling took no snapshot, so there is still nothing to undo.
  QVERIFY(!c->CanUndo());
}

// ---- close, invert, popup ----------------------------------------------------------------------

void TestMeasureCommands::closeItemsFollowTheSelection_data() {
  // Whether Close Polygon and Close Free Form are visible and whether Edit is enabled for each
  // selection.
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<bool>("polygon");
  QTest::addColumn<bool>("freeForm");
  QTest::addColumn<bool>("edit");
  QTest::newRow("open polygon") << QList<int>{iPolygon} << true << false << true;
  QTest::newRow("open free form") << QList<int>{iFreeForm} << false << true << true;
  QTest::newRow("both") << QList<int>{iPolygon, iFreeForm} << false << false << true;
  QTest::newRow("a line") << QList<int>{iLine} << false << false << true;
  // A wand alone, or a wand with a brush, disables Edit; a brush with a counter does not.
  QTest::newRow("a wand") << QList<int>{iWand} << false << false << false;
  QTest::newRow("a wand and a brush") << QList<int>{iWand, iBrush} << false << false << false;
  QTest::newRow("a brush and a counter") << QList<int>{iCounter, iBrush} << false << false << true;
  // With nothing selected Edit stays enabled, and pressing it only asks for a selection.
  QTest::newRow("nothing") << QList<int>{} << false << false << true;
}

void TestMeasureCommands::closeItemsFollowTheSelection() {
  QFETCH(QList<int>, rows);
  TImageForm* f = Window();
  QVERIFY(f);
  auto* popm = f->findChild<QMenu*>("POPM");
  Select(f, rows);
  // Emitting aboutToShow runs the menu's update without opening it.
  emit popm->aboutToShow();
  QTEST(Act(f, "polclosemnu")->isVisible(), "polygon");
  QTEST(Act(f, "FFclosemnu")->isVisible(), "freeForm");
  QTEST(Act(f, "EditMMnu")->isEnabled(), "edit");
  // None of these selections includes the arc, so Invert Arc stays hidden.
  QVERIFY(!Act(f, "invertArcMnu")->isVisible());
  QVERIFY(Act(f, "ShowMeasurementMnu")->isVisible() && Act(f, "ShowMeasurementMnu")->isEnabled());
  QVERIFY(Act(f, "MenuItem6")->isVisible() && Act(f, "MenuItem6")->isEnabled());
}

void TestMeasureCommands::closeCommandsCloseAndUndo() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  auto* popm = f->findChild<QMenu*>("POPM");
  const TList before = c->Measurements();

  Select(f, {iPolygon});
  Act(f, "polclosemnu")->trigger();
  const Tmeasurement& pol = c->Measurements()[iPolygon];
  // Closing sets options to 1, gives a positive measure2 and adds the closing side to measure.
  QCOMPARE(pol.options, 1);
  QVERIFY(pol.measure2 > 0);
  QVERIFY(pol.measure > before[iPolygon].measure);  // with the closing side
  // The list text gains R_A.
  QVERIFY(List(f)->model()->index(iPolygon, 0).data().toString().contains(R_A));

  // Closed now: the item is no longer offered.
  Select(f, {iPolygon});
  emit popm->aboutToShow();
  QVERIFY(!Act(f, "polclosemnu")->isVisible());

  Select(f, {iFreeForm});
  Act(f, "FFclosemnu")->trigger();
  QCOMPARE(c->Measurements()[iFreeForm].options, 1);
  QVERIFY(c->Measurements()[iFreeForm].measure2 > 0);
  Run(f, "UndoRedoMnu");  // the free form only
  QVERIFY(SameRecord(c->Measurements()[iFreeForm], before[iFreeForm]));
  // The polygon's close is a separate undo step, so it stays.
  QCOMPARE(c->Measurements()[iPolygon].options, 1);

  // On another kind they do nothing.
  Select(f, {iLine});
  Act(f, "polclosemnu")->trigger();
  Act(f, "FFclosemnu")->trigger();
  QVERIFY(SameRecord(c->Measurements()[iLine], before[iLine]));
  // CanRedo is still true, so the two commands that did nothing left the redo from the undo above
  // in place.
  QVERIFY(c->CanRedo());
}

void TestMeasureCommands::invertArcStaysHiddenAndActsOnArcsOnly() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  const TList before = c->Measurements();
  // Not an arc: nothing, and no snapshot.
  Select(f, {iLine});
  Act(f, "invertArcMnu")->trigger();
  QVERIFY(SameRecord(c->Measurements()[iLine], before[iLine]));
  // UndoState 0 means no snapshot was taken.
  QCOMPARE(c->UndoState(), 0);

  // An arc whose points lie on one line measures nothing: left alone.
  Tmeasurement flat = before[iArc];
  // Three points on one straight line.
  flat.x1 = 0, flat.y1 = 0, flat.x2 = 5, flat.y2 = 5, flat.x3 = 10, flat.y3 = 10;
  c->SetMeasurement(flat, iArc);
  f->refreshML();
  Select(f, {iArc});
  Act(f, "invertArcMnu")->trigger();
  QVERIFY(SameRecord(c->Measurements()[iArc], flat));
  QCOMPARE(c->UndoState(), 0);

  // A proper arc: flipped and undoable.
  c->SetMeasurement(before[iArc], iArc);
  f->refreshML();
  Select(f, {iArc});
  Act(f, "invertArcMnu")->trigger();
  QCOMPARE(c->Measurements()[iArc].options, 1);
  QVERIFY(c->CanUndo());
}

void TestMeasureCommands::popupBelongsToTheList() {
  TImageForm* f = Window();
  QVERIFY(f);
  auto* popm = f->findChild<QMenu*>("POPM");
  // Eight actions, separators included, in the order of the captions below.
  QCOMPARE(popm->actions().size(), 8);
  QStringList captions;
  for (QAction* a : popm->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  QCOMPARE(captions, (QStringList{"Edit", "-", "Show/Hide", "Close Polygon", "Close Free Form", "Invert Arc",
                                  "-", "Delete"}));

  // A right click on an item selects it and opens the menu there.
  QAbstractItemView* ml = List(f);
  // The centre of the polygon's row.
  const QPoint at = ml->visualRect(ml->model()->index(iPolygon, 0)).center();
  // The right click selects the row, and the context menu event is then sent explicitly at the
  // same point.
  QTest::mouseClick(ml->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, ml->viewport()->mapToGlobal(at));
  QApplication::sendEvent(ml->viewport(), &menu);
  // QTRY_VERIFY polls until the menu is visible or the timeout passes.
  QTRY_VERIFY(popm->isVisible());
  QVERIFY(Act(f, "polclosemnu")->isVisible());
  popm->close();

  // The image offers it too, except with the brush tool.
  QVERIFY(f->OpenImagePopup(f->mapToGlobal(QPoint(50, 50))));
  QTRY_VERIFY(popm->isVisible());
  popm->close();
  f->toolClick(f->findChild<QToolButton*>("T11"));
  QVERIFY(!f->OpenImagePopup(f->mapToGlobal(QPoint(50, 50))));
}

// ---- Edit menu ----------------------------------------------------------------------------------

void TestMeasureCommands::deleteAllLeavesNothingToUndo() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  // Three answers: Yes to the delete, No to the first Delete All, and Yes to the second.
  prompts.Answers = {mbYes, mbNo, mbYes};
  prompts.Install();
  Select(f, {iLine});
  Press(f, "deletebtn");
  QVERIFY(c->CanUndo());

  // The menu states are refreshed before the enabled check reads them.
  f->RefreshMenuStates();
  QVERIFY(Act(f, "ClearMnu")->isEnabled());
  Run(f, "ClearMnu");  // No
  QCOMPARE(c->NMeasurements(), 8);
  Run(f, "ClearMnu");  // Yes
  // The second Delete All asked R_DELETE_MA, three prompts in all.
  QCOMPARE(prompts.Shown.last(), R_DELETE_MA);
  QCOMPARE(prompts.Shown.size(), 3);
  QCOMPARE(c->NMeasurements(), 0);
  QCOMPARE(List(f)->model()->rowCount(), 0);

  // Undo offers nothing: the older snapshot never comes back.
  QVERIFY(!c->CanUndo() && !c->CanRedo());
  f->RefreshMenuStates();
  QVERIFY(!Act(f, "UndoRedoMnu")->isEnabled());
  QVERIFY(!Act(f, "ClearMnu")->isEnabled());
  // Neither the menu item nor the direct slot call brings anything back.
  Run(f, "UndoRedoMnu");
  f->UndoRedoMnuClick();
  QCOMPARE(c->NMeasurements(), 0);
}

void TestMeasureCommands::undoRedoAlternate() {
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  ScriptedPrompts prompts;
  prompts.Answers = {mbYes};
  prompts.Install();
  auto* edit = f->findChild<QMenu*>("EditMnu");
  Select(f, {iCounter});
  Press(f, "deletebtn");
  // Runs twice, to show that undo and redo keep alternating on the same item, its text switching
  // between R_UNDO and R_REDO on aboutToShow.
  for (int i = 0; i < 2; ++i) {
    emit edit->aboutToShow();
    QCOMPARE(Act(f, "UndoRedoMnu")->text(), R_UNDO);
    QVERIFY(Act(f, "UndoRedoMnu")->isEnabled());
    // A row is selected before the undo to show that the undo clears the selection.
    Select(f, {0});
    Run(f, "UndoRedoMnu");
    // Undo brings back the deleted counter: 9 measurements.
    QCOMPARE(c->NMeasurements(), 9);
    QCOMPARE(c->Selection(), -1);
    QVERIFY(List(f)->selectionModel()->selectedRows().isEmpty());
    emit edit->aboutToShow();
    QCOMPARE(Act(f, "UndoRedoMnu")->text(), R_REDO);
    Run(f, "UndoRedoMnu");
    QCOMPARE(c->NMeasurements(), 8);
    QCOMPARE(List(f)->model()->rowCount(), 8);
  }
}

// ---- the information panel -----------------------------------------------------------------

namespace {

// The commands panelFollowsEachCommand can run; the data column stores them as int.
enum TCommand { cmEditRotation, cmClosePolygon, cmNodeDrag, cmDrawnNodeDrag, cmUndo, cmRedo, cmInvertArc, cmNewFactor };

// Edit, OK'd with the ellipse's rotation typed as 30.
void EditRotation30(TImageForm* F) {
  const DialogAnswers answers([](QDialog& d) {
    auto* e = qobject_cast<TFMEdit*>(&d);
    if (!e) return int(QDialog::Rejected);
    e->rota()->setText(QStringLiteral("30"));
    return Answer(e->OKBtn(), d);
  });
  Press(F, "editBtn");
}

// The text shown in the form's infoMemo.
QString Panel(TImageForm* F) { return F->findChild<QPlainTextEdit*>("infoMemo")->toPlainText(); }

// What the panel must show: the selected measurement as it is now, or nothing.
QString CurrentInfo(TImageForm* F) {
  TKvoImage* c = F->Image();
  Tmeasurement m;
  if (!c->GetMeasurement(m, c->Selection())) return {};
  return GetInfoLines(m, c->Conversion(), m.kind == mkCounter ? c->NCounters(m.x2) : 0).join(u'\n');
}

}  // namespace

void TestMeasureCommands::panelFollowsEachCommand_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<int>("row");
  // A text the panel shows afterwards, or "" for an empty panel.
  QTest::addColumn<QString>("shows");
  // Expected parts of the panel's text afterwards; an empty text means no selection.
  QTest::newRow("edit rotation") << int(cmEditRotation) << int(iEllipse) << QStringLiteral("Rotation: 30.0°");
  QTest::newRow("close polygon") << int(cmClosePolygon) << int(iPolygon) << QStringLiteral("Area: 1260 pixels");
  QTest::newRow("node drag") << int(cmNodeDrag) << int(iLine) << QStringLiteral("Length: 58.31 pixels");
  // A new ellipse is selected, with no list item; its corner dragged at once
  // with the ellipse tool still active.
  QTest::newRow("node drag, new ellipse") << int(cmDrawnNodeDrag) << int(iLine)
                                          << QStringLiteral("MajorRadius: 31 pixels");
  // Undo and Redo leave nothing selected, so the panel is empty.
  QTest::newRow("undo") << int(cmUndo) << int(iEllipse) << QString();
  QTest::newRow("redo") << int(cmRedo) << int(iEllipse) << QString();
  // The other way round the same circle: the values stay, and so does the panel.
  QTest::newRow("invert arc") << int(cmInvertArc) << int(iArc) << QStringLiteral("Angle:270°");
  QTest::newRow("new factor") << int(cmNewFactor) << int(iLine) << QStringLiteral("Length: 100");
}

// Each command that changes the selected measurement or the factor leaves the
// panel showing the current values, without another click on the list.
void TestMeasureCommands::panelFollowsEachCommand() {
  QFETCH(int, command);
  QFETCH(int, row);
  QFETCH(QString, shows);
  TImageForm* f = Window();
  QVERIFY(f);
  TKvoImage* c = f->Image();
  // Before the command, the panel must already match the selected measurement.
  Select(f, {row});
  QCOMPARE(c->Selection(), row);
  QCOMPARE(Panel(f), CurrentInfo(f));

  switch (command) {
    case cmEditRotation:
      EditRotation30(f);
      break;
    case cmClosePolygon:
      Act(f, "polclosemnu")->trigger();
      break;
    case cmNodeDrag: {
      // The line's end (60, 10) dragged to (60, 40) with the selection tool.
      const Tmeasurement line = c->Measurements()[iLine];
      QCOMPARE(QPoint(line.x2, line.y2), QPoint(60, 10));
      // Press, one move halfway, a move to the end, then release, so the drag passes through a
      // move event.
      mousewindow::Press(f, 60, 10);
      mousewindow::Move(f, 60, 25, Qt::LeftButton);
      mousewindow::Move(f, 60, 40, Qt::LeftButton);
      mousewindow::Release(f, 60, 40);
      QCOMPARE(QPoint(c->Measurements()[iLine].x2, c->Measurements()[iLine].y2), QPoint(60, 40));
      break;
    }
    case cmDrawnNodeDrag:
      // Draws a new ellipse with the ellipse tool, which must leave the new last measurement
      // selected.
      Tool(f, mkEllipse);
      mousewindow::Press(f, 100, 100);
      mousewindow::Move(f, 140, 120, Qt::LeftButton);
      mousewindow::Release(f, 140, 120);
      QCOMPARE(c->Selection(), c->NMeasurements() - 1);
      // Presses on the new ellipse's corner while the ellipse tool is still active, and drags it.
      mousewindow::Press(f, 140, 120);
      mousewindow::Move(f, 150, 125, Qt::LeftButton);
      mousewindow::Move(f, 160, 130, Qt::LeftButton);
      mousewindow::Release(f, 160, 130);
      QCOMPARE(c->Measurements().back().x2, 160);
      QCOMPARE(c->Selection(), c->NMeasurements() - 1);
      break;
    case cmUndo:
      // Reselects after the edit so the panel shows 30.0°; the undo that follows clears the
      // selection.
      EditRotation30(f);
      Select(f, {row});
      QVERIFY(Panel(f).contains(QStringLiteral("Rotation: 30.0°")));
      Run(f, "UndoRedoMnu");
      break;
    case cmRedo:
      // Edits, undoes, then reselects to see 12.3° before the redo.
      EditRotation30(f);
      Run(f, "UndoRedoMnu");
      Select(f, {row});
      QVERIFY(Panel(f).contains(QStringLiteral("Rotation: 12.3°")));
      Run(f, "UndoRedoMnu");
      QVERIFY(c->CanUndo());  // it was the redo
      break;
    case cmInvertArc:
      Act(f, "invertArcMnu")->trigger();
      QCOMPARE(c->Measurements()[iArc].options, 1);
      break;
    case cmNewFactor: {
      // The conversion dialog's field is set to 2 and confirmed.
      const DialogAnswers answers([](QDialog& d) {
        auto* v = qobject_cast<TFConvert*>(&d);
        if (!v) return int(QDialog::Rejected);
        v->localc()->setText(QStringLiteral("2"));
        return Answer(v->OKBtn(), d);
      });
      Run(f, "ConvFactorMnu");
      QCOMPARE(c->Conversion(), 2.0L);
      break;
    }
    default:
      // A command value with no case fails the row.
      QFAIL("no such command");
  }

  const QString after = Panel(f);
  // After the command, the panel must still match the model, whatever it shows.
  QCOMPARE(after, CurrentInfo(f));
  // An empty expected text also requires that nothing is selected.
  if (shows.isEmpty())
    QCOMPARE(c->Selection(), -1);
  else
    QVERIFY2(after.contains(shows), qPrintable(after));
}

QTEST_MAIN(TestMeasureCommands)
#include "test_measurecommands.moc"
