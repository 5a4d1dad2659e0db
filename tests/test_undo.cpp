/*
 * Exercises the one-level undo and redo of TKvoImage, a picture control that holds measurements
 * and their selection masks. Each test prepares a control, takes a snapshot with SetUndo before a
 * change, then checks what ApplyUndo and ApplyRedo restore in the measurement list, the mask slots
 * and UndoState. Wand and brush records point at their mask slot through y2, so several tests
 * follow one slot through delete, undo and later snapshots to see when its mask is kept and when
 * it is freed. Brush strokes recorded in UndoAction are checked to be erased by undo and repainted
 * by redo.
 */
#include "brushfile.h"
#include "kvoimage.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// Builds a line record that tests tell apart by x1 alone; data carries a fixed string that redo
// must bring back unchanged.
Tmeasurement Line(int x1) {
  Tmeasurement m;
  m.kind = mkLine;
  m.x1 = x1;
  m.data = QStringLiteral("#1@2");
  return m;
}

// Counts slots that still hold an image, since a freed slot stays in the table as a null entry and
// MaskCount alone would count it.
int LiveMasks(const TKvoCustomImage& c) {
  int n = 0;
  for (int i = 0; i < c.MaskCount(); ++i) n += c.MaskAt(i) != nullptr;
  return n;
}

// A loaded control with a 20 x 20 picture whose left half is black.
void Prepare(TKvoImage& c) {
  QImage pic = SolidImage(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) pic.setPixel(x, y, 0xFF000000);
  // CanUndo and CanRedo both stay false until the control counts as loaded, as stateTable shows.
  c.SetPicture(pic);
  c.SetLoaded(true);
  // These two values become the colour and opacity of wands and strokes; later tests expect mask
  // pixels of qRgba(0xFF, 0, 0, 128) from them.
  c.SetWandColor(0x0000FF);
  c.SetOpacity(128);
}

// Adds a wand seeded at (x, y) with the control's current colour, storing the opacity in
// linewidth; returns the new record's index, which is the last one, or -1 when AddWandMeasure
// refuses it.
int AddWand(TKvoImage& c, int x, int y) {
  Tmeasurement m;
  m.kind = mkMagicWand;
  m.x1 = x;
  m.y1 = y;
  m.color = c.WandColor();
  m.linewidth = c.Opacity();
  if (!c.AddWandMeasure(m, false, true)) return -1;
  return c.NMeasurements() - 1;
}

}  // namespace

class TestUndo : public QObject {
  Q_OBJECT
 private slots:
  void init() { TempFiles.clear(); }
  void stateTable();
  void lineUndoRedoAlternate();
  void onlyTheLastChangeIsUndone();
  void deletedWandComesBackWithItsMask();
  void parkedMasksFreedOnlyWhenUnused();
  void discardedRedoFreesItsMasks();
  void resetAcrossPicturesAndNoUndoCommands();
  void strokeUndoneAndRedone();
  void erasingStrokeUndone();
  void undoFollowsMaskPlacement();
  void noStrokeReplaysNothing();
};

// UndoState 0 means no snapshot, 1 means an undo is held and 2 means it was applied and a redo is
// held. ApplyRedo in state 1 and a second ApplyUndo in state 2 change nothing, and a new SetUndo
// in state 1 stays at 1.
void TestUndo::stateTable() {
  TKvoImage c;
  QCOMPARE(c.UndoState(), 0);
  QVERIFY(!c.CanUndo() && !c.CanRedo());
  c.ApplyUndo();  // not offered: nothing changes
  c.ApplyRedo();
  QCOMPARE(c.UndoState(), 0);

  c.SetUndo();
  QCOMPARE(c.UndoState(), 1);
  // A snapshot exists, but without a loaded picture nothing is offered.
  QVERIFY(!c.CanUndo());  // no picture loaded
  c.SetLoaded(true);
  QVERIFY(c.CanUndo() && !c.CanRedo());
  c.ApplyRedo();
  QCOMPARE(c.UndoState(), 1);
  c.SetUndo();
  QCOMPARE(c.UndoState(), 1);

  c.ApplyUndo();
  QCOMPARE(c.UndoState(), 2);
  QVERIFY(!c.CanUndo() && c.CanRedo());
  c.ApplyUndo();
  QCOMPARE(c.UndoState(), 2);
  // Unloading hides the redo too; it comes back once the picture is loaded again.
  c.SetLoaded(false);
  QVERIFY(!c.CanRedo());
  c.SetLoaded(true);
  c.ApplyRedo();
  QCOMPARE(c.UndoState(), 1);
  c.ApplyUndo();
  c.SetUndo();  // the redo is lost
  QCOMPARE(c.UndoState(), 1);
}

// The snapshot holds one line, so undo drops the second and redo restores it with its data string;
// three rounds show that the redo survives repeated use.
void TestUndo::lineUndoRedoAlternate() {
  TKvoImage c;
  Prepare(c);
  c.AddMeasurement(Line(1));
  c.SetUndo();
  c.AddMeasurement(Line(2));
  for (int round = 0; round < 3; ++round) {
    c.ApplyUndo();
    QCOMPARE(c.NMeasurements(), 1);
    QCOMPARE(c.Measurements()[0].x1, 1);
    QVERIFY(c.CanRedo());
    c.ApplyRedo();
    QCOMPARE(c.NMeasurements(), 2);
    QCOMPARE(c.Measurements()[1].x1, 2);
    QCOMPARE(c.Measurements()[1].data, QStringLiteral("#1@2"));
    QVERIFY(c.CanUndo());
  }
}

// The second SetUndo replaces the first, so undo returns to the single line with x1 = 1 rather
// than to an empty list.
void TestUndo::onlyTheLastChangeIsUndone() {
  TKvoImage c;
  Prepare(c);
  c.SetUndo();
  c.AddMeasurement(Line(1));
  c.SetUndo();
  Tmeasurement changed = Line(5);
  c.SetMeasurement(changed, 0);
  c.ApplyUndo();
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(c.Measurements()[0].x1, 1);
  QVERIFY(c.CanRedo());
}

// The restored record keeps its slot, and the slot keeps the very same image buffer (equal
// constBits pointers), so the parked mask is reused and not computed again.
void TestUndo::deletedWandComesBackWithItsMask() {
  TKvoImage c;
  Prepare(c);
  const int w = AddWand(c, 2, 2);
  QVERIFY(w >= 0);
  const int slot = c.Measurements()[w].y2;
  const QImage mask = *c.MaskAt(slot);
  const uchar* bits = c.MaskAt(slot)->constBits();
  c.SetUndo();
  c.DeleteMeasurement(w);
  c.ApplyUndo();
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(c.Measurements()[0].y2, slot);
  QCOMPARE(c.MaskAt(slot)->constBits(), bits);  // not filled again
  QCOMPARE(*c.MaskAt(slot), mask);
}

// After the undo the wand is live again, so the next snapshot must neither free its mask nor leave
// it in DelMasks.
void TestUndo::parkedMasksFreedOnlyWhenUnused() {
  // Delete a wand, undo, then draw a line: the wand keeps its mask.
  TKvoImage c;
  Prepare(c);
  const int w = AddWand(c, 2, 2);
  QVERIFY(w >= 0);
  const int slot = c.Measurements()[w].y2;
  c.SetUndo();
  c.DeleteMeasurement(w);
  c.ApplyUndo();
  c.SetUndo();
  c.AddMeasurement(Line(1));
  QVERIFY(c.MaskAt(slot));
  QVERIFY(c.DelMasks().empty());

  // Delete it and make another change: its mask goes at that snapshot.
  c.SetUndo();
  c.DeleteMeasurement(0);
  // The deleted wand's mask is kept while this undo could still restore it; the next SetUndo drops
  // that undo and frees the slot.
  QVERIFY(c.MaskAt(slot));
  c.SetUndo();
  QVERIFY(!c.MaskAt(slot));
  QVERIFY(c.DelMasks().empty());
}

// Each round leaves a redo that holds a new brush mask; the next SetUndo discards it, so after 20
// rounds no mask may remain.
void TestUndo::discardedRedoFreesItsMasks() {
  TKvoImage c;
  Prepare(c);
  for (int i = 0; i < 20; ++i) {
    c.SetUndo();
    c.AddBrush(3, 3);
    c.ApplyUndo();
    QCOMPARE(c.NMeasurements(), 0);
  }
  c.SetUndo();
  QCOMPARE(LiveMasks(c), 0);

  // Same for wands; a kept wand keeps its mask throughout.
  const int kept = AddWand(c, 15, 15);
  QVERIFY(kept >= 0);
  for (int i = 0; i < 20; ++i) {
    c.SetUndo();
    AddWand(c, 2, 2);
    c.ApplyUndo();
  }
  c.SetUndo();
  // Only the kept wand's mask is still live; each undone wand's mask went with its discarded redo.
  QCOMPARE(LiveMasks(c), 1);
  QVERIFY(c.MaskAt(c.Measurements()[kept].y2));
}

void TestUndo::resetAcrossPicturesAndNoUndoCommands() {
  TKvoImage c;
  Prepare(c);
  const int w = AddWand(c, 2, 2);
  QVERIFY(w >= 0);
  c.SetUndo();
  c.DeleteMeasurement(w);  // its mask is parked
  QVERIFY(c.CanUndo());
  // Reset drops the parked mask along with the undo, so the later ApplyUndo has nothing to restore
  // and the list stays empty.
  c.ResetUndoState();  // e.g. another picture loaded
  QVERIFY(!c.CanUndo() && !c.CanRedo());
  QCOMPARE(LiveMasks(c), 0);
  c.ApplyUndo();
  QCOMPARE(c.NMeasurements(), 0);

  // Delete All: undo can't bring records back whose slots are reused.
  AddWand(c, 2, 2);
  c.SetUndo();
  c.AddMeasurement(Line(3));
  // Clearing with true also clears undo and redo, so the new wand may reuse slots without an old
  // snapshot pointing into them.
  c.ClearMeasurements(true);
  QVERIFY(!c.CanUndo() && !c.CanRedo());
  const int fresh = AddWand(c, 15, 15);
  QVERIFY(fresh >= 0);
  c.ApplyUndo();
  QCOMPARE(c.NMeasurements(), 1);
  QCOMPARE(c.Measurements()[fresh].x1, 15);

  // After undo and redo the stroke record is kept; a reset drops it.
  const int b = c.AddBrush(1, 1);
  c.SetUndo();
  c.EditBrush(1, 1, b, 1, false, false);
  // A stroke after a snapshot is recorded point by point; one EditBrush call adds one point, and a
  // reset empties the record but leaves the brush mask.
  QCOMPARE(c.UndoAction().Points.size(), std::size_t(1));
  c.ResetUndoState();
  QVERIFY(c.UndoAction().Points.empty());
  QVERIFY(c.MaskAt(c.Measurements()[b].y2));
}

// Two width-1 stroke points select two pixels, so measure is 2. Undo clears them and sets measure
// to 0 but leaves the control's current colour and opacity alone; redo repaints with the values
// the stroke was made with, 0x0000FF and 128, not with the later ones.
void TestUndo::strokeUndoneAndRedone() {
  TKvoImage c;
  Prepare(c);
  const int b = c.AddBrush(5, 5);
  c.SetUndo();
  c.EditBrush(5, 5, b, 1, false, false);
  c.EditBrush(8, 5, b, 1, false, false);
  c.MeasureSelection(b);
  QCOMPARE(c.Measurements()[b].measure, 2.0L);
  const int slot = c.Measurements()[b].y2;

  c.SetWandColor(0x00FF00);  // changed since the stroke
  c.SetOpacity(40);
  c.ApplyUndo();
  QCOMPARE(CountSelected(*c.MaskAt(slot)), 0);
  QCOMPARE(c.Measurements()[b].measure, 0.0L);
  QCOMPARE(c.WandColor(), TColor(0x00FF00));
  QCOMPARE(c.Opacity(), 40);

  c.ApplyRedo();
  const QImage* mask = c.MaskAt(slot);
  QCOMPARE(CountSelected(*mask), 2);
  QCOMPARE(mask->pixel(5, 5), qRgba(0xFF, 0, 0, 128));
  QCOMPARE(mask->pixel(8, 5), qRgba(0xFF, 0, 0, 128));
  QCOMPARE(c.Measurements()[b].color, TColor(0x0000FF));
  QCOMPARE(c.Measurements()[b].linewidth, 128);
  QCOMPARE(c.Measurements()[b].measure, 2.0L);

  // Undo and redo alternate as often as wanted.
  for (int i = 0; i < 3; ++i) {
    c.ApplyUndo();
    QCOMPARE(CountSelected(*c.MaskAt(slot)), 0);
    c.ApplyRedo();
    QCOMPARE(CountSelected(*c.MaskAt(slot)), 2);
  }
}

// A width-5 brush is painted at opacity 90 and then partly erased with width 1. Undo must select
// the same pixels as before and paint them at the stroke's opacity of 90 even though the control
// is at 200 by then.
void TestUndo::erasingStrokeUndone() {
  TKvoImage c;
  Prepare(c);
  c.SetOpacity(90);
  const int b = c.AddBrush(5, 5);
  c.EditBrush(5, 5, b, 5, false, false);
  const int before = CountSelected(*c.MaskAt(c.Measurements()[b].y2));
  c.SetUndo();
  c.EditBrush(5, 5, b, 1, true, false);
  c.SetOpacity(200);
  c.ApplyUndo();
  const QImage* mask = c.MaskAt(c.Measurements()[b].y2);
  QCOMPARE(CountSelected(*mask), before);
  // Painted back with the stroke's opacity: the brush is not recoloured.
  QCOMPARE(mask->pixel(5, 5), qRgba(0xFF, 0, 0, 90));
  QCOMPARE(mask->pixel(4, 5), qRgba(0xFF, 0, 0, 90));
  QCOMPARE(c.Measurements()[b].linewidth, 90);
}

void TestUndo::undoFollowsMaskPlacement() {
  // Selecting another measurement shrinks a brush without a snapshot; the
  // restored record must describe the mask as it lies now.
  TKvoImage c;
  Prepare(c);
  const int b = c.AddBrush(5, 5);
  c.EditBrush(6, 7, b, 1, false, false);
  c.SetUndo();
  c.AddMeasurement(Line(1));
  c.SetSelection(1);  // shrinks the brush
  // An options value of 0 marks the shrunk brush; the restored record must keep it and keep (6, 7)
  // in x3, y3, so that ExpandBrush rebuilds the one selected pixel at the prepared opacity.
  QCOMPARE(c.Measurements()[b].options, 0);
  c.ApplyUndo();
  const Tmeasurement& r = c.Measurements()[b];
  QCOMPARE(r.options, 0);
  QCOMPARE(QPoint(r.x3, r.y3), QPoint(6, 7));
  c.ExpandBrush(b);
  QCOMPARE(qAlpha(c.MaskAt(r.y2)->pixel(6, 7)), 128);
  QCOMPARE(CountSelected(*c.MaskAt(r.y2)), 1);
}

// The snapshot taken after the stroke holds no stroke, so undoing and redoing the line leave the
// brush's one pixel as it is.
void TestUndo::noStrokeReplaysNothing() {
  TKvoImage c;
  Prepare(c);
  const int b = c.AddBrush(5, 5);
  c.EditBrush(5, 5, b, 1, false, false);
  c.SetUndo();  // forgets the stroke
  c.AddMeasurement(Line(1));
  c.ApplyUndo();
  QCOMPARE(CountSelected(*c.MaskAt(c.Measurements()[b].y2)), 1);
  c.ApplyRedo();
  QCOMPARE(CountSelected(*c.MaskAt(c.Measurements()[b].y2)), 1);
}

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
