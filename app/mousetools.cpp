#include "mousetools.h"

#include "brushfile.h"
#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"
#include "messages.h"
#include "polygon.h"
#include "prompts.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

bool ShiftHeld(Qt::KeyboardModifiers Shift) { return Shift.testFlag(Qt::ShiftModifier); }

// A line (or an angle's side) with Shift: horizontal when it runs more
// across than down, otherwise vertical (also on the diagonal).
void SnapToAxis(const QPoint& From, int& X, int& Y) {
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(X) - From.x());
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(Y) - From.y());
  if (dx > dy)
    Y = From.y();
  else
    X = From.x();
}

// An ellipse with Shift: the smaller extent takes the larger one's length,
// keeping its own direction; a zero extent stays zero.
void SquareEllipse(const QPoint& P1, QPoint& P2) {
  const std::int64_t dx = static_cast<std::int64_t>(P2.x()) - P1.x();
  const std::int64_t dy = static_cast<std::int64_t>(P2.y()) - P1.y();
  if (std::llabs(dx) > std::llabs(dy) && dy != 0)
    P2.setY(SaturateToInt32(P1.y() + (dy < 0 ? -std::llabs(dx) : std::llabs(dx))));
  else if (std::llabs(dy) > std::llabs(dx) && dx != 0)
    P2.setX(SaturateToInt32(P1.x() + (dx < 0 ? -std::llabs(dy) : std::llabs(dy))));
}

}  // namespace


QString StatusBarText(int X, int Y, int Tool, int Drawing, long double Conversion, int SelType) {
  QString s;
  if (Conversion == 1)
    s = QStringLiteral("x: ") + QString::number(X) + QStringLiteral("  y: ") + QString::number(Y);
  else
    s = QStringLiteral("x: ") + GetStrNumber(X * Conversion) + QStringLiteral("  y: ") +
        GetStrNumber(Y * Conversion);
  if (Drawing > 0) {
    switch (Tool) {
      case mkLine: s += R_PRESSSHIFTL; break;
      case mkAngle: s += R_PRESSSHIFTA; break;
      case mkPolygon: s += R_POLEND; break;
      case mkEllipse: s += R_PRESSSHIFTE; break;
      default: break;
    }
  }
  if (Tool == mkSelect && SelType == mkPolygon) s += R_EDITPOL;
  return s;
}

// ---- press ---------------------------------------------------------------------------------

bool TMouseTools::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Pos, QPoint GlobalPos,
                            Qt::MouseButtons Held) {
  Held |= Button;
  if (FHeldButton != Qt::NoButton) {
    // Another button while the taken one is still down does nothing: it
    // would break the drag or stroke under way, and a popup menu would
    // swallow the first button's release.
    if (Button != FHeldButton && Held.testFlag(FHeldButton)) return false;
    EndLostPress();  // that button is up, but its release never came
  }
  // Nothing can be drawn on a window without a picture.
  if (!FImage.HasGraphic()) return false;
  TMeasurementStatus s;
  FImage.ReadMStatus(s);
  // The right button acts as the left one while a measurement is under way,
  // and erases with the brush; otherwise it opens the popup menu, which acts
  // on the measurement under the pointer with the selection tool.
  if (Button == Qt::RightButton && s.Drawing <= 0 && s.Tool != mkBrush) {
    if (s.Tool == mkSelect) SelectUnder(Pos);
    FHost.OpenPopup(GlobalPos);
    return false;
  }

  const int old = FImage.Selection();
  const QPoint at = FImage.CorrectXY(Pos);
  const int x = at.x(), y = at.y();
  // The node test runs before anything is held or started: a refused vertex
  // deletion shows its message there, which swallows the release, so that
  // press ends here. A brush press never grabs a node, so its stroke is
  // always measured at the release.
  bool refused = false;
  const int node = s.Tool == mkBrush ? -1 : FImage.ValidNodePoint(x, y, Shift, &refused);
  if (refused) return false;

  FHeldButton = Button;
  FMouseButton = Button;
  FBrushIndex = -1;
  FImage.SetImouseDown(true);
  FNodeMoved = false;
  FImage.SetNode(node);
  if (node == -1) FImage.SetSelection(-1);
  if (node == -2) {
    // A vertex was inserted or deleted: the list and the panel show the new
    // values, as after a node drag.
    const int item = FHost.ListItemIndex();
    FHost.RefreshList();
    FHost.SetListItemIndex(item);
    FHost.ShowInfo(FImage.Selection());
  }

  if (s.Tool == mkBrush) {
    FImage.SetUndo();
    Tmeasurement m;
    if (old >= 0 && FImage.GetMeasurement(m, old) && m.kind == mkBrush)
      FBrushIndex = old;  // painting goes on in the selected brush
    else
      FBrushIndex = FImage.AddBrush(x, y);
    FImage.SetSelection(FBrushIndex);
  }

  if (s.Tool == mkSelect) {
    if (node != -2) {
      // A grabbed node keeps its measurement: the hit test would pick the
      // first one under the point, an earlier one sharing that point too.
      const int i = node >= 0 ? FImage.Selection() : FImage.CheckSelMeasurement(x, y);
      if (i >= 0 && FHost.ListVisible()) {
        FHost.SetListItemIndex(i);
        FHost.ShowInfo(i);
      }
      if (FImage.Selection() != old) FImage.update();
    }
    return true;
  }
  if (node >= 0) return true;  // the moves drag it

  if (s.Drawing <= 0) {
    if (s.Tool != mkBrush) {
      s.Drawing = 1;
      s.Data.clear();
      s.Clicks = 1;
      s.P1 = s.P2 = s.P3 = QPoint(x, y);
      if (s.Tool == mkPolygon || s.Tool == mkFreeForm) AppendDataPoint(s.Data, x, y);
    }
  } else {
    ++s.Clicks;
    switch (s.Tool) {
      case mkLine: {
        int ex = x, ey = y;
        if (ShiftHeld(Shift)) SnapToAxis(s.P1, ex, ey);
        PressFinish(s, QPoint(ex, ey));
        break;
      }
      case mkAngle:
        if (s.Clicks == 2) {
          if (ShiftHeld(Shift)) {
            int px = x, py = y;
            SnapToAxis(s.P1, px, py);
            s.P2 = QPoint(px, py);
          }
        } else if (s.Clicks == 3) {
          int ex = x, ey = y;
          if (ShiftHeld(Shift)) SnapToAxis(s.P2, ex, ey);
          PressFinish(s, QPoint(ex, ey));
        }
        break;
      case mkArc:
        if (s.Clicks == 2)
          s.P2 = QPoint(x, y);
        else if (s.Clicks == 3)
          PressFinish(s, QPoint(x, y));
        break;
      case mkPolygon:
        AppendVertex(s, x, y);
        s.P1 = s.P2 = QPoint(x, y);
        break;
      default:
        break;  // the others only count the press
    }
  }
  FImage.SaveMStatus(s);
  FImage.update();
  return true;
}

void TMouseTools::SelectUnder(QPointF Pos) {
  const int old = FImage.Selection();
  const QPoint at = FImage.CorrectXY(Pos);
  const int x = at.x(), y = at.y();
  // A node of the selected measurement keeps it, as a left press would; no
  // keys: this press edits no vertex.
  int i = FImage.ValidNodePoint(x, y, Qt::NoModifier) >= 0 ? old : -1;
  if (i < 0) {
    FImage.SetSelection(-1);
    i = FImage.CheckSelMeasurement(x, y);
  }
  // The popup menu acts on the list's item, also while the list is hidden:
  // a press on nothing leaves no item (nor panel) behind for it to act on.
  FHost.SetListItemIndex(i);
  if (i >= 0)
    FHost.ShowInfo(i);
  else
    FHost.ClearInfo();
  if (FImage.Selection() != old) FImage.update();
}

void TMouseTools::PressFinish(TMeasurementStatus& S, QPoint End) {
  S.Drawing = 0;
  Tmeasurement m;
  FImage.ResetMeasurement(m);
  m.x1 = S.P1.x();
  m.y1 = S.P1.y();
  if (S.Tool == mkLine) {
    m.x2 = End.x();
    m.y2 = End.y();
  } else {
    m.x2 = S.P2.x();
    m.y2 = S.P2.y();
    m.x3 = End.x();
    m.y3 = End.y();
  }
  m.color = FImage.LineColor();
  m.linewidth = FImage.LineWidth();
  m.kind = S.Tool;
  if (S.Tool == mkLine)
    m.measure = GetLineMeasure(m);
  else if (S.Tool == mkAngle)
    m.measure = GetAngleMeasure(m);
  else
    GetArcMeasure(m);  // three points on one line: added with its measures 0
  FImage.SaveMStatus(S);  // settled before the autosave's window
  FImage.SetUndo();
  FImage.AddMeasurement(m);
  FHost.ClearInfo();
  FImage.AutoSave();
  FHost.RefreshList();
}

void TMouseTools::AppendVertex(TMeasurementStatus& S, int X, int Y) {
  S.Data = QString();  // let go of the control's text, which then grows in place
  FImage.AddMStatusPoint(X, Y);
  TMeasurementStatus now;
  FImage.ReadMStatus(now);
  S.Data = now.Data;
}

// ---- move ---------------------------------------------------------------------------------------

void TMouseTools::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, QPointF Pos) {
  // No button held: a press whose release never came (a window that opened
  // meanwhile took it) ends here, and nothing else happens.
  if (Buttons == Qt::NoButton && (FHeldButton != Qt::NoButton || FImage.ImouseDown() || FImage.Node() >= 0)) {
    EndLostPress();
    return;
  }
  TMeasurementStatus s;
  FImage.ReadMStatus(s);
  if (FImage.ImouseDown() && s.Tool == mkBrush) {
    if (OnControl(Pos)) {
      const QPoint at = FImage.CorrectXY(Pos);
      const int x = at.x(), y = at.y();
      if (FBrushIndex >= 0) {
        const bool erase = FMouseButton == Qt::RightButton || FHost.EraseDown();
        FImage.EditBrush(x, y, FBrushIndex, GetBrushSize(FHost.BrushSizePosition()), erase, false);
        FImage.update();
      }
      return;
    }
    // Leaving the control stops the painting until the next press.
    FImage.SetImouseDown(false);
  }

  const QPoint at = FImage.CorrectXY(Pos);
  int x = at.x(), y = at.y();
  FHost.PointerAt(x, y);

  if (FImage.Node() >= 0) {
    if (FImage.ImouseDown() && FUndoArmed) {
      FImage.SetUndo();  // one snapshot per drag
      FUndoArmed = false;
    }
    FImage.MoveNode(x, y, false);
    FNodeMoved = true;
    return;
  }

  if (s.Drawing > 0) {
    switch (s.Tool) {
      case mkLine:
        if (ShiftHeld(Shift)) SnapToAxis(s.P1, x, y);
        s.P2 = QPoint(x, y);
        break;
      case mkAngle:
      case mkArc:
        if (s.Clicks == 1)
          s.P2 = QPoint(x, y);
        else
          s.P3 = QPoint(x, y);
        break;
      case mkPolygon:
        s.P2 = QPoint(x, y);
        break;
      case mkEllipse:
        s.P2 = QPoint(x, y);
        if (ShiftHeld(Shift)) SquareEllipse(s.P1, s.P2);
        break;
      case mkFreeForm:
        AppendVertex(s, x, y);
        s.P1 = s.P2 = QPoint(x, y);
        break;
      default:
        break;
    }
    FImage.SaveMStatus(s);
    // The arc, the wand and the counter show nothing while under way.
    if (s.Tool != mkArc && s.Tool != mkMagicWand && s.Tool != mkCounter) FImage.update();
  }
  FHost.ShowStatus(StatusBarText(x, y, s.Tool, s.Drawing, FImage.Conversion(), FImage.SelType()));
}

// ---- release ----------------------------------------------------------------------------------

void TMouseTools::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Pos) {
  // Only the release of the taken press counts: not that of a press that was
  // not taken, nor of another button pressed meanwhile.
  if (Button != FHeldButton) return;
  FHeldButton = Qt::NoButton;
  if (!FImage.HasGraphic()) return;
  FImage.SetImouseDown(false);
  FUndoArmed = true;
  const QPoint at = FImage.CorrectXY(Pos);
  const int x = at.x(), y = at.y();

  if (FinishNodeDrag()) return;

  TMeasurementStatus s;
  FImage.ReadMStatus(s);
  if (FinishStroke(s)) return;
  if (s.Drawing <= 0) return;

  switch (s.Tool) {
    case mkEllipse: {
      s.Drawing = 0;
      if (x == s.P1.x() && y == s.P1.y()) {
        FImage.SaveMStatus(s);
        MessageDlg(R_BADELLIPSE, TMsgDlgType::mtInformation, mbOK);
        return;
      }
      Tmeasurement m;
      FImage.ResetMeasurement(m);
      QPoint p2 = s.P2;  // where the last move put it, not the release point
      if (ShiftHeld(Shift)) SquareEllipse(s.P1, p2);
      m.x1 = s.P1.x();
      m.y1 = s.P1.y();
      m.x2 = p2.x();
      m.y2 = p2.y();
      m.color = FImage.LineColor();
      m.linewidth = FImage.LineWidth();
      m.kind = mkEllipse;
      GetEliMeasure(m);
      ReleaseFinish(s, m, false);
      break;
    }
    case mkFreeForm:
      ReleaseFreeForm(s);
      break;
    case mkMagicWand: {
      s.Drawing = 0;
      int wx = 0, wy = 0;
      if (!PointInPicture(Pos, wx, wy)) {
        FImage.SaveMStatus(s);
        return;
      }
      ReleaseWand(s, wx, wy);
      break;
    }
    case mkCounter: {
      s.Drawing = 0;
      int cx = 0, cy = 0;
      if (!PointInPicture(Pos, cx, cy)) {
        FImage.SaveMStatus(s);
        return;
      }
      Tmeasurement m;
      FImage.ResetMeasurement(m);
      m.x1 = cx;
      m.y1 = cy;
      m.x2 = FImage.CounterSeries();
      m.color = FImage.LineColor();
      m.linewidth = FImage.LineWidth();
      m.kind = mkCounter;
      ReleaseFinish(s, m, true);
      break;
    }
    default:
      break;
  }
}

bool TMouseTools::OnControl(QPointF Pos) const {
  return Pos.x() >= 0 && Pos.y() >= 0 && Pos.x() < FImage.width() && Pos.y() < FImage.height();
}

bool TMouseTools::PointInPicture(QPointF Pos, int& X, int& Y) const {
  if (!OnControl(Pos)) return false;
  const QPoint at = FImage.CorrectXY(Pos);
  X = at.x();
  Y = at.y();
  X = std::clamp(X, 0, std::max(0, FImage.Picture().width() - 1));
  Y = std::clamp(Y, 0, std::max(0, FImage.Picture().height() - 1));
  return true;
}

void TMouseTools::ReleaseFreeForm(TMeasurementStatus& S) {
  S.Drawing = 0;
  Tmeasurement m;
  FImage.ResetMeasurement(m);
  m.color = FImage.LineColor();
  m.linewidth = FImage.LineWidth();
  m.kind = mkFreeForm;
  m.data = S.Data;
  // The control keeps showing the free form while the question is open; the
  // idle status is written after the answer.
  const bool closing = MessageDlg(R_AUTOCLOSEFF, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mbYes;
  GetPolMeasure(m, closing);
  ReleaseFinish(S, m, false);
}

void TMouseTools::ReleaseWand(TMeasurementStatus& S, int X, int Y) {
  Tmeasurement m;
  FImage.ResetMeasurement(m);
  m.x1 = X;
  m.y1 = Y;
  m.x2 = FHost.Tolerance();
  m.color = FImage.WandColor();
  m.linewidth = FImage.Opacity();
  m.kind = mkMagicWand;
  FImage.SaveMStatus(S);  // settled before any message
  // The snapshot is taken only when the fill selects something, so a failed
  // click keeps the undo of the last real change.
  if (!FImage.AddWandMeasureWithUndo(m, FHost.InvertDown())) {
    MessageDlg(R_WANDFAILURE, TMsgDlgType::mtInformation, mbOK);
    return;
  }
  FHost.ClearInfo();
  FImage.AutoSave();
  FImage.SetSelection(FImage.NMeasurements() - 1);
  FHost.RefreshList();
  FImage.update();
}

void TMouseTools::ReleaseFinish(TMeasurementStatus& S, const Tmeasurement& M, bool Counter) {
  FImage.SetUndo();
  FImage.AddMeasurement(M);
  FHost.ClearInfo();
  FImage.SaveMStatus(S);
  FImage.AutoSave();
  // A new counter is selected after the list is rebuilt, so the list does
  // not scroll to it.
  if (Counter) FHost.RefreshList();
  FImage.SetSelection(FImage.NMeasurements() - 1);
  if (!Counter) FHost.RefreshList();
  FImage.update();
}

bool TMouseTools::FinishNodeDrag() {
  if (std::exchange(FNodeMoved, false)) {
    FImage.Recalculate(FImage.Selection());  // polygons are measured once per drag
    FImage.update();
  }
  if (FImage.Node() < 0) return false;
  FImage.SetNode(-1);
  const int item = FHost.ListItemIndex();
  FHost.RefreshList();
  FHost.SetListItemIndex(item);
  FImage.AutoSave();
  FHost.ShowInfo(FImage.Selection());  // also when the list shows no item for it
  return true;
}

bool TMouseTools::FinishStroke(const TMeasurementStatus& S) {
  if (S.Tool != mkBrush || FBrushIndex < 0) return false;
  FImage.MeasureSelection(FBrushIndex);
  FImage.update();
  FHost.RefreshList();
  return true;
}

void TMouseTools::EndLostPress() {
  FHeldButton = Qt::NoButton;
  FImage.SetImouseDown(false);
  FUndoArmed = true;
  FImage.update();  // brushes show their labels again
  if (FImage.Node() >= 0 && !FNodeMoved) {
    FImage.SetNode(-1);  // held without a drag: nothing changed
    return;
  }
  if (FinishNodeDrag()) return;
  TMeasurementStatus s;
  FImage.ReadMStatus(s);
  FinishStroke(s);
}

// ---- double click and leave ---------------------------------------------------------------------

void TMouseTools::DblClick() {
  if (!FImage.HasGraphic()) return;
  TMeasurementStatus s;
  FImage.ReadMStatus(s);
  if (s.Tool != mkPolygon) return;  // the presses of the others are handled as presses
  s.Drawing = 0;
  Tmeasurement m;
  FImage.ResetMeasurement(m);
  m.color = FImage.LineColor();
  m.linewidth = FImage.LineWidth();
  m.kind = mkPolygon;
  m.data = s.Data;
  GetPolMeasure(m, true);  // drops the vertex the double click's press added again
  m.show = true;
  FImage.SetUndo();
  FImage.AddMeasurement(m);
  FHost.ClearInfo();
  FImage.SaveMStatus(s);
  FImage.AutoSave();
  FHost.RefreshList();
  FImage.update();
}

void TMouseTools::MouseLeave() { FImage.SetImouseDown(false); }

void TMouseTools::DropUnderWay() {
  TMeasurementStatus old;
  FImage.ReadMStatus(old);
  TMeasurementStatus idle;
  idle.Tool = old.Tool;
  FImage.SaveMStatus(idle);
  FImage.SetNode(-1);
  FImage.SetImouseDown(false);
  FBrushIndex = -1;
  FNodeMoved = false;
  FUndoArmed = true;
  FHeldButton = Qt::NoButton;
}
