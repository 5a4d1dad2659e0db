// Hit testing and node editing of the measurement control.
#include "geometry.h"
#include "imautil.h"
#include "kvoimage.h"
#include "linelibrary.h"
#include "messages.h"
#include "polygon.h"
#include "prompts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Works in 64 bits, so the difference of two extreme 32-bit coordinates cannot overflow:
// Dist(-2147483648, 2147483647) is 4294967295.
std::int64_t Dist(std::int64_t A, std::int64_t B) { return std::llabs(A - B); }
}  // namespace

// The zoom is a percentage: at 100 the reach is 8 picture pixels, at 200 it is 4, at 400 it is 2.
int TKvoCustomImage::NOffset2() const {
  // 8 screen pixels; the zoom is at least 1, so the value stays small.
  return static_cast<int>(std::nearbyint(100.0L / FZoom * 8));
}

// A square test, not a circle: with a reach of 8, (10, 10) is near (18, 2) because each axis
// differs by at most 8.
bool TKvoCustomImage::NearPlace(int X, int Y, int PX, int PY) const {
  const int r = NOffset2();
  return Dist(X, PX) <= r && Dist(Y, PY) <= r;
}

// Returns the node index of the selected measurement under the pointer, or -1 for none. It returns
// -2 when a modifier click edited a polygon's vertices instead, so there is nothing to drag. Nodes
// are tested in order, so where they overlap the lowest index wins. Refused becomes true only when
// a deletion was turned down.
int TKvoCustomImage::ValidNodePoint(int X, int Y, Qt::KeyboardModifiers Shift, bool* Refused) {
  if (Refused) *Refused = false;
  if (FSelection < 0 || FSelection >= NMeasurements()) return -1;
  const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(FSelection)];
  switch (m.kind) {
    case mkLine:
      if (NearPlace(X, Y, m.x1, m.y1)) return 0;
      if (NearPlace(X, Y, m.x2, m.y2)) return 1;
      return -1;
    case mkAngle:
    case mkArc:
      if (NearPlace(X, Y, m.x1, m.y1)) return 0;
      if (NearPlace(X, Y, m.x2, m.y2)) return 1;
      if (NearPlace(X, Y, m.x3, m.y3)) return 2;
      return -1;
    case mkEllipse: {
      if (NearPlace(X, Y, m.x1, m.y1)) return 0;
      // Corners are numbered 0 to 3 in the same way MoveNode sets them.
      if (NearPlace(X, Y, m.x2, m.y1)) return 1;
      if (NearPlace(X, Y, m.x1, m.y2)) return 2;
      if (NearPlace(X, Y, m.x2, m.y2)) return 3;
      // The rotation handle as the ellipse figure draws it.
      const std::int64_t a = (Dist(m.x2, m.x1) + 1) / 2;
      const std::int64_t b = (Dist(m.y2, m.y1) + 1) / 2;
      // The half axes are rounded up: with x1 = 10 and x2 = 19, a is 5, c.x is 15 and the handle
      // lies 2 from the centre along the rotation.
      const QPoint c(static_cast<int>(std::min(m.x1, m.x2) + a), static_cast<int>(std::min(m.y1, m.y2) + b));
      const QPoint h = GetPointAtAngle(c, m.rotation, static_cast<std::int32_t>(a / 2));
      return NearPlace(X, Y, h.x(), h.y()) ? 4 : -1;
    }
    case mkPolygon:
    case mkFreeForm: {
      dparray pts;
      GetDataPoints(m.data, pts);
      int hit = -1;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        if (NearPlace(X, Y, pts[i].x(), pts[i].y())) {
          hit = static_cast<int>(i);
          break;
        }
      }
      const int index = FSelection;
      // Shift is checked before Control and adds a vertex even when no vertex was hit; it only
      // changes anything when some side is near.
      if (Shift.testFlag(Qt::ShiftModifier)) {
        AddMPoint(index, X, Y, pts);
        return -2;
      }
      // Control deletes only a vertex that was hit; otherwise the result is the plain hit, here
      // -1.
      if (Shift.testFlag(Qt::ControlModifier) && hit >= 0) {
        if (!DeleteMPoint(index, hit, pts) && Refused) *Refused = true;
        return -2;
      }
      return hit;
    }
    default:
      return -1;
  }
}

// Inserts at the first side, in vertex order, that lies near the point. A new vertex between i and
// i + 1 takes position i + 1. Returns false, with nothing changed, when no side is near or the
// index is out of range.
bool TKvoCustomImage::AddMPoint(int Index, int X, int Y, const dparray& Points) {
  if (Index < 0 || Index >= NMeasurements()) return false;
  const QPoint p(X, Y);
  const std::size_t n = Points.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (NearLine(p, Points[i], Points[i + 1])) {
      InsertPoint(p, static_cast<int>(i + 1), Index, Points);
      return true;
    }
  }
  // The closing side: the new vertex becomes the last one. It goes through
  // InsertPoint too, so it is measured, saved and repainted like any other.
  if (FMeasurements[static_cast<std::size_t>(Index)].options == 1 && n >= 1 &&
      NearLine(p, Points[n - 1], Points[0])) {
    InsertPoint(p, static_cast<int>(n), Index, Points);
    return true;
  }
  return false;
}

void TKvoCustomImage::InsertPoint(QPoint P, int Pos, int Index, const dparray& Points) {
  if (Index < 0 || Index >= NMeasurements()) return;
  // Pos may equal the count, which appends. A rejected index or position changes nothing, not even
  // the undo step.
  if (Pos < 0 || static_cast<std::size_t>(Pos) > Points.size()) return;
  dparray pts = Points;
  pts.insert(pts.begin() + Pos, P);
  SetUndo();  // the insertion can be undone on its own
  FMeasurements[static_cast<std::size_t>(Index)].data = SetDataFromPoints(pts);
  AfterVertexEdit(Index);
}

bool TKvoCustomImage::DeleteMPoint(int Index, int Pos, const dparray& Points) {
  if (Index < 0 || Index >= NMeasurements()) return true;
  // The vertex count is checked before the position, so a polygon of two vertices always gives the
  // warning. Only this case returns false; the other rejections return true without changing
  // anything.
  if (Points.size() < 3) {
    MessageDlg(R_CANNOTDELPOL, TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  if (Pos < 0 || static_cast<std::size_t>(Pos) >= Points.size()) return true;
  dparray pts = Points;
  pts.erase(pts.begin() + Pos);
  SetUndo();  // the deletion can be undone on its own
  FMeasurements[static_cast<std::size_t>(Index)].data = SetDataFromPoints(pts);
  AfterVertexEdit(Index);
  return true;
}

// After a vertex insertion or deletion: perimeter and area, the autosave
// step and an immediate repaint.
void TKvoCustomImage::AfterVertexEdit(int Index) {
  GetPolMeasure(FMeasurements[static_cast<std::size_t>(Index)], false);
  AutoSave();
  repaint();
}

// Keeps the decoded vertices and their box per record. The resize only adds invalid entries when
// the list grew. The returned reference holds until the next call resizes the vector.
const TKvoCustomImage::THitShape& TKvoCustomImage::HitShape(int Index) {
  FHitShapes.resize(FMeasurements.size());
  const QString& data = FMeasurements[static_cast<std::size_t>(Index)].data;
  THitShape& s = FHitShapes[static_cast<std::size_t>(Index)];
  // Implicit sharing: while the entry holds the text, a changed record owns a
  // different buffer, so the same buffer means the same vertices.
  if (s.Valid && s.Data.constData() == data.constData() && s.Data.size() == data.size()) return s;
  // The entry is reset as a whole before it is filled, so no old points or box survive.
  s = THitShape();
  s.Valid = true;
  s.Data = data;
  GetDataPoints(data, s.Points);
  s.Box = GetRectPol(s.Points);
  return s;
}

// The first shown measurement in list order whose outline is near wins; it is selected and
// repainted at once. A miss returns -1 and leaves the selection as it was.
int TKvoCustomImage::CheckSelMeasurement(int X, int Y) {
  if (NMeasurements() < 1) return -1;
  const QPoint p(X, Y);
  const int reach = NOffset2();
  // A point near a segment lies within the tolerance of the segment's box.
  const auto nearBox = [&](std::int64_t minX, std::int64_t minY, std::int64_t maxX, std::int64_t maxY) {
    return X >= minX - NearLineTolerance && X <= maxX + NearLineTolerance && Y >= minY - NearLineTolerance &&
           Y <= maxY + NearLineTolerance;
  };
  for (int i = 0; i < NMeasurements(); ++i) {
    const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(i)];
    if (!m.show) continue;
    bool hit = false;
    switch (m.kind) {
      case mkLine: {
        const QPoint a(m.x1, m.y1), b(m.x2, m.y2);
        hit = NearLine(p, a, b) || (m.options == 1 && NearLine(p, b, a));
        break;
      }
      case mkAngle: {
        const QPoint a(m.x1, m.y1), b(m.x2, m.y2), c(m.x3, m.y3);
        hit = NearLine(p, a, b) || NearLine(p, b, c) || (m.options == 1 && NearLine(p, c, a));
        break;
      }
      case mkPolygon:
      case mkFreeForm: {
        const THitShape& s = HitShape(i);
        // The box test skips the side loop for far polygons; a record without vertices never hits.
        if (s.Points.empty() || !nearBox(s.Box.Left, s.Box.Top, s.Box.Right, s.Box.Bottom)) break;
        const dparray& v = s.Points;
        for (std::size_t k = 0; k + 1 < v.size() && !hit; ++k) hit = NearLine(p, v[k], v[k + 1]);
        // The side from the last vertex back to the first counts only when options is 1.
        if (!hit && m.options == 1) hit = NearLine(p, v.back(), v.front());
        break;
      }
      case mkEllipse: {
        const QPoint c = GetCenterEllipse(m);
        // Only a square around the centre hits, of half the smaller half axis: a 40 by 20 box
        // gives r = 10.
        const std::int64_t r = std::min(Dist(m.x2, m.x1) / 2, Dist(m.y2, m.y1) / 2);
        hit = Dist(c.x(), X) <= r && Dist(c.y(), Y) <= r;
        break;
      }
      case mkArc: {
        if (Dist(m.center.x(), X) <= reach && Dist(m.center.y(), Y) <= reach) {
          hit = true;
          break;
        }
        // The arc's label sits in the middle of the box of start, end and centre.
        const auto mid = [](std::int64_t a, std::int64_t b, std::int64_t c) {
          const std::int64_t lo = std::min({a, b, c}), hi = std::max({a, b, c});
          return lo + (hi - lo) / 2;
        };
        const std::int64_t lx = mid(m.x1, m.x3, m.center.x());
        const std::int64_t ly = mid(m.y1, m.y3, m.center.y());
        // The label zone is three reaches wide and one reach tall: with a reach of 8, 24 sideways
        // and 8 up or down.
        hit = Dist(lx, X) <= 3 * static_cast<std::int64_t>(reach) && Dist(ly, Y) <= reach;
        break;
      }
      default:  // selections, wands, counters and brushes are not picked here
        break;
    }
    if (hit) {
      FSelection = i;  // directly: selecting here must not shrink brushes
      repaint();
      return i;
    }
  }
  return -1;
}

// Edits a copy and writes the whole record back, then reports the change. Recalc matters only for
// polygons; lines, angles, arcs and ellipses are always measured again. A node number unknown to
// the kind leaves the coordinates as they were.
void TKvoCustomImage::MoveNode(int X, int Y, bool Recalc) {
  if (FNode < 0 || FSelection < 0 || FSelection >= NMeasurements()) return;
  Tmeasurement m = FMeasurements[static_cast<std::size_t>(FSelection)];
  const auto moveTo = [&](std::int32_t& px, std::int32_t& py) {
    px = X;
    py = Y;
  };
  switch (m.kind) {
    case mkLine:
      if (FNode == 0) moveTo(m.x1, m.y1);
      else if (FNode == 1) moveTo(m.x2, m.y2);
      m.measure = GetLineMeasure(m);
      break;
    case mkAngle:
    case mkArc:
      if (FNode == 0) moveTo(m.x1, m.y1);
      else if (FNode == 1) moveTo(m.x2, m.y2);
      else if (FNode == 2) moveTo(m.x3, m.y3);
      if (m.kind == mkAngle)
        m.measure = GetAngleMeasure(m);
      else
        GetArcMeasure(m);  // no circle: the previous measures stay
      break;
    case mkPolygon:
    case mkFreeForm: {
      dparray pts;
      GetDataPoints(m.data, pts);
      const std::size_t n = pts.size();
      // A node past the last vertex writes the record back unchanged.
      if (static_cast<std::size_t>(FNode) >= n) break;
      const std::size_t last = n - 1;
      const QPoint to(X, Y);
      // A ring whose last vertex repeats its first stays closed.
      if (pts[0] == pts[last] && (static_cast<std::size_t>(FNode) == 0 || static_cast<std::size_t>(FNode) == last)) {
        pts[0] = to;
        pts[last] = to;
      } else {
        pts[static_cast<std::size_t>(FNode)] = to;
      }
      m.data = SetDataFromPoints(pts);
      if (Recalc) GetPolMeasure(m, false);
      break;
    }
    case mkEllipse:
      switch (FNode) {
        case 0: m.x1 = X; m.y1 = Y; break;
        case 1: m.x2 = X; m.y1 = Y; break;
        case 2: m.x1 = X; m.y2 = Y; break;
        case 3: m.x2 = X; m.y2 = Y; break;
        // Node 4 is the rotation handle: only the angle changes, the box stays.
        case 4: m.rotation = GetEllipseAngle(m, X, Y); break;
        default: break;
      }
      GetEliMeasure(m);
      break;
    default:
      break;
  }
  FMeasurements[static_cast<std::size_t>(FSelection)] = m;
  PictureChanged(this);
}
