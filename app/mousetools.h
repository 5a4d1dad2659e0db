// The tools' mouse state machine: turns presses, moves, releases and double
// clicks on the measurement control into measurements, node drags and brush
// strokes. The document window forwards its control's events here; tests
// drive it with or without a window through a host of their own.
#pragma once

#include "global.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <Qt>

class TKvoCustomImage;

// What the state machine needs of the window around the control.
class TMouseToolHost {
 public:
  virtual ~TMouseToolHost() = default;
  // The tool bars: the wand's tolerance and inversion, the brush size
  // slider's position and its erase button.
  virtual int Tolerance() const = 0;
  virtual bool InvertDown() const = 0;
  virtual int BrushSizePosition() const = 0;
  virtual bool EraseDown() const = 0;
  // The measurement list and the information panel.
  virtual bool ListVisible() const = 0;
  virtual int ListItemIndex() const = 0;
  virtual void SetListItemIndex(int Index) = 0;
  virtual void RefreshList() = 0;
  virtual void ShowInfo(int Index) = 0;
  virtual void ClearInfo() = 0;
  // The status line, and the magnifier (which shows image point X, Y while
  // it is open).
  virtual void ShowStatus(const QString& Text) = 0;
  virtual void PointerAt(int X, int Y) = 0;
  // Opens the popup menu at a screen position; false when there is none
  // for the active tool.
  virtual bool OpenPopup(const QPoint& GlobalPos) = 0;
};

// The status line for image point (X, Y): the position (scaled by the
// conversion factor unless it is exactly 1) and the active tool's hint.
QString StatusBarText(int X, int Y, int Tool, int Drawing, long double Conversion, int SelType);

class TMouseTools {
 public:
  TMouseTools(TKvoCustomImage& Image, TMouseToolHost& Host) : FImage(Image), FHost(Host) {}

  // The control's events; positions in control (screen) pixels, exact (a
  // high-density screen reports positions between them). A press
  // returns false when it was not taken (no picture, a right press that
  // opened the popup menu, another button pressed while a taken one is still
  // down, a refused vertex deletion): its release and double click are then
  // ignored. Held are the buttons down at the press, Button included; left
  // empty, only Button is taken to be down.
  bool MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Pos, QPoint GlobalPos,
                 Qt::MouseButtons Held = Qt::NoButton);
  void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, QPointF Pos);
  void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Pos);
  void DblClick();
  void MouseLeave();

  // Drops whatever the mouse has under way (a measurement, a node drag, a
  // brush stroke): for a picture that is being replaced. The tool stays.
  void DropUnderWay();

  int BrushIndex() const { return FBrushIndex; }
  void SetBrushIndex(int Index) { FBrushIndex = Index; }
  bool UndoArmed() const { return FUndoArmed; }

 private:
  // A right press of the selection tool: selects what a left press would
  // (the list's item and the panel follow, and are cleared on a miss)
  // without grabbing a node.
  void SelectUnder(QPointF Pos);
  void PressFinish(TMeasurementStatus& S, QPoint End);
  // The end of a node drag: a dragged polygon or free form is measured once,
  // here; the list (keeping its item), the panel and the measurements file
  // follow. False when no node was held.
  bool FinishNodeDrag();
  // The end of a brush stroke: its area is measured. False when no stroke
  // was painted.
  bool FinishStroke(const TMeasurementStatus& S);
  // A taken press whose release never came (a window that opened meanwhile
  // took it): its node drag or brush stroke ends as a release would end it,
  // so no measure is left stale; nothing else happens.
  void EndLostPress();
  void ReleaseFinish(TMeasurementStatus& S, const Tmeasurement& M, bool Counter);
  void ReleaseFreeForm(TMeasurementStatus& S);
  void ReleaseWand(TMeasurementStatus& S, int X, int Y);
  // Appends a vertex to the figure under way through the control, which
  // extends its own text in place; S follows.
  void AppendVertex(TMeasurementStatus& S, int X, int Y);
  // The release point of a counter or wand, kept inside the picture; false
  // for one released beyond the control.
  bool PointInPicture(QPointF Pos, int& X, int& Y) const;
  // Pos lies on the control (right and bottom edges excluded).
  bool OnControl(QPointF Pos) const;

  TKvoCustomImage& FImage;
  TMouseToolHost& FHost;
  Qt::MouseButton FMouseButton = Qt::LeftButton;  // of the last press; right erases
  int FBrushIndex = -1;                           // the brush being painted
  bool FNodeMoved = false;                        // a node was dragged since the press
  bool FUndoArmed = true;                         // the next drag takes an undo snapshot
  // The button of the taken press that is still down; none between presses
  // and after a press that was not taken.
  Qt::MouseButton FHeldButton = Qt::NoButton;
};
