// Selection-brush measurements: creating, painting, expanding and shrinking
// their masks, brush numbers and brush-file names.
#include "brushfile.h"
#include "kmrfile.h"
#include "kvoimage.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

namespace {

// One dab: a pixel (size 1), a 2 x 2 block (size 2), else the filled circle
// inscribed in the square of half-width Size div 2 around (X, Y); clipped.
void PaintDab(QImage& Mask, int X, int Y, int Size, QRgb Value) {
  if (Mask.isNull()) return;
  TMaskRunWriter paint(Mask, Value);
  long long left, top, right, bottom;
  long long r = 0;
  if (Size == 1) {
    left = right = X;
    top = bottom = Y;
  } else if (Size == 2) {
    left = X - 1LL, right = X, top = Y - 1LL, bottom = Y;
  } else {
    r = Size / 2;
    if (r < 0) return;
    left = X - r, right = X + r, top = Y - r, bottom = Y + r;
  }
  const long long y0 = std::max(0LL, top), y1 = std::min<long long>(Mask.height() - 1, bottom);
  for (long long y = y0; y <= y1; ++y) {
    long long l = left, rt = right;
    if (Size != 1 && Size != 2) {
      // Pixel centres within radius r + 1/2 of the centre: dx^2 + dy^2 <= r^2 + r.
      const long long dy = y - Y, limit = r * r + r - dy * dy;
      long long hw = static_cast<long long>(std::sqrt(static_cast<long double>(limit)));
      while (hw * hw > limit) --hw;
      while ((hw + 1) * (hw + 1) <= limit) ++hw;
      l = X - hw;
      rt = X + hw;
    }
    l = std::max(0LL, l);
    rt = std::min<long long>(Mask.width() - 1, rt);
    if (l > rt) continue;
    paint.Run(static_cast<int>(y), static_cast<int>(l), static_cast<int>(rt));
  }
}

}  // namespace

int TKvoCustomImage::AddBrush(int X, int Y) {
  Tmeasurement m;
  ResetMeasurement(m);
  m.kind = mkBrush;
  m.color = FWandColor;
  m.linewidth = FOpacity;
  m.x1 = X;
  m.y1 = Y;
  m.x2 = GetNewBrushNumber();
  m.options = 1;
  m.x3 = m.y3 = 0;
  FMasks.push_back(BlankMask(FPicture.width(), FPicture.height()));
  m.y2 = MaskCount() - 1;
  AddMeasurement(m);
  FModified = true;
  return NMeasurements() - 1;
}

void TKvoCustomImage::EditBrush(int X, int Y, int Index, int Size, bool Erase, bool Replay) {
  if (Index < 0 || Index >= NMeasurements()) return;
  if (FMeasurements[static_cast<std::size_t>(Index)].kind != mkBrush) return;
  if (!MaskAt(FMeasurements[static_cast<std::size_t>(Index)].y2)) return;

  if (!Replay) {
    TUndoAction& a = FUndoAction;
    if (a.Points.empty()) {
      a.Kind = mkBrush;
      a.Index = Index;
      a.Color = FWandColor;
      a.Size = Size;
      a.Erase = Erase;
      a.Opacity = FOpacity;
    }
    a.Points.push_back(QPoint(X, Y));
  }
  FModified = true;

  // Dabs are painted on the full-size mask.
  if (FMeasurements[static_cast<std::size_t>(Index)].options != 1) ExpandBrush(Index);
  Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  QImage* mask = MaskAt(m.y2);
  if (!mask) return;
  const QRgb paint = MaskPixel(FWandColor, FOpacity);
  if (FWandColor != m.color || FOpacity != m.linewidth) {
    ChangeColor(*mask, paint);
    m.color = FWandColor;
    m.linewidth = FOpacity;
  }
  PaintDab(*mask, X, Y, Size, Erase ? 0u : paint);
}

void TKvoCustomImage::ExpandBrush(int Index) {
  if (Index < 0 || Index >= NMeasurements()) return;
  Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind != mkBrush || m.options == 1 || !MaskAt(m.y2)) return;
  ExpandBitmap(m);
  m.x3 = 0;
  m.y3 = 0;
  m.options = 1;
}

void TKvoCustomImage::ShrinkBrush(int Index) {
  if (Index < 0 || Index >= NMeasurements()) return;
  Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind != mkBrush || m.options == 0) return;
  const QImage* old = MaskAt(m.y2);
  if (!old) return;
  m.options = 0;
  QRect box;
  if (!SelectedBox(*old, box)) {  // nothing selected
    m.x3 = m.y3 = 99999;
    FMasks[static_cast<std::size_t>(m.y2)] = EmptyMask();
    return;
  }
  QImage cropped = BlankMask(box.width(), box.height());
  CopySelected(*old, cropped, -static_cast<long long>(box.x()), -static_cast<long long>(box.y()));
  m.x3 = box.x();
  m.y3 = box.y();
  FMasks[static_cast<std::size_t>(m.y2)] = cropped;
}

void TKvoCustomImage::ExpandBitmap(const Tmeasurement& M) {
  if (M.y2 < 0 || M.y2 >= MaskCount()) return;
  QImage full = BlankMask(FPicture.width(), FPicture.height());
  if (const QImage* old = MaskAt(M.y2)) CopySelected(*old, full, M.x3, M.y3);
  FMasks[static_cast<std::size_t>(M.y2)] = full.isNull() ? EmptyMask() : full;
}

QString TKvoCustomImage::GetBrushFile(int Number) const {
  // A pasted picture has no file, so its brushes have no files either.
  if (FFileName.isEmpty()) return {};
  return FFileName + QString::number(Number) + QStringLiteral(".bsel");
}

int TKvoCustomImage::GetNewBrushNumber() const {
  std::set<std::int32_t> used;
  for (const Tmeasurement& m : FMeasurements)
    if (m.kind == mkBrush) used.insert(m.x2);
  for (int n = 1;; ++n) {
    if (used.count(n)) continue;
    const QString f = GetBrushFile(n);
    if (f.isEmpty()) return n;
    // The name as it is, links included (a dangling one too): a save never
    // writes through a link, so a brush on one could never be saved. The
    // first brush of a list takes a regular file's name all the same.
    const QFileInfo info(f);
    if (info.isSymLink() || (info.exists() && (!FMeasurements.empty() || !info.isFile()))) continue;
    return n;
  }
}

void TKvoCustomImage::RemoveUnusedBrushesFromDelList() {
  try {
    if (TempFiles.isEmpty() || FFileName.isEmpty()) return;
    // Read exactly as loading reads it: a brush file that the load would use
    // must never be deleted.
    TKmrContents contents;
    QString error;
    if (!ReadMeasurementsFile(FFileName + QStringLiteral(".kmr"), contents, error)) return;
    QStringList inUse;
    for (const Tmeasurement& m : contents.Measurements)
      if (m.kind == mkBrush) inUse << GetBrushFile(m.x2);
    for (qsizetype i = TempFiles.size() - 1; i >= 0; --i)
      if (inUse.contains(TempFiles.at(i), Qt::CaseSensitive)) TempFiles.removeAt(i);
  } catch (const std::exception&) {
    // Runs from the destructor: leaving the list as it is beats aborting.
  }
}
