#include "kvoimage.h"

#include "geometry.h"
#include "imautil.h"

#include <algorithm>
#include <cmath>
#include <utility>

void CopyMeasurement(const Tmeasurement& Source, Tmeasurement& Dest) { Dest = Source; }
void CopyMStatus(const TMeasurementStatus& Source, TMeasurementStatus& Dest) { Dest = Source; }

TKvoCustomImage::TKvoCustomImage(QWidget* AOwner) : QWidget(AOwner) {
  // Not opaque: the window behind shows where the picture is transparent.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setGeometry(0, 0, 90, 90);
}

TKvoCustomImage::~TKvoCustomImage() {
  FNoPaint = true;
  ClearMeasurements(false);  // also drops the undo snapshot, stroke and parked masks
  RemoveUnusedBrushesFromDelList();
}

void TKvoCustomImage::SetPicture(const QImage& Image) {
  if (Image.isNull())
    FPicture = QImage();
  else if (Image.format() == QImage::Format_ARGB32)
    FPicture = Image;
  else
    FPicture = Image.convertToFormat(QImage::Format_ARGB32);
  PictureChanged(this);
}

QSize TKvoCustomImage::sizeHint() const {
  return HasGraphic() ? FPicture.size() : QSize(90, 90);
}

void TKvoCustomImage::PictureChanged(QObject*) {
  if (HasGraphic() && FAutoSize) {
    updateGeometry();
    resize(FPicture.size());
  }
  update();
  emit OnPictureChanged(this);
}

// ---- property setters: each does nothing when the value is unchanged ----------

void TKvoCustomImage::SetZoom(int Value) {
  FZoom = std::max(1, Value);  // coordinates are divided by it
}
void TKvoCustomImage::SetOpacity(int Value) { FOpacity = Value; }
void TKvoCustomImage::SetNode(int Value) { FNode = Value; }
void TKvoCustomImage::SetFontSize(int Value) {
  if (Value == FFontSize) return;
  FFontSize = Value;
  PictureChanged(this);
}
void TKvoCustomImage::SetShowLabels(bool Value) {
  if (Value == FShowLabels) return;
  FShowLabels = Value;
  PictureChanged(this);
}
void TKvoCustomImage::SetCounterSeries(int Value) { FCounterSeries = Value; }
void TKvoCustomImage::SetShowValues(bool Value) {
  if (Value == FShowValues) return;
  FShowValues = Value;
  PictureChanged(this);
}
void TKvoCustomImage::SetImouseDown(bool Value) { FImouseDown = Value; }
void TKvoCustomImage::SetConversion(long double Value) { FConversion = Value; }
void TKvoCustomImage::SetNumbering(std::uint8_t Value) { FNumbering = Value; }
void TKvoCustomImage::SetLineColor(TColor Value) { FLineColor = Value; }
void TKvoCustomImage::SetLineWidth(int Value) { FLineWidth = Value; }
void TKvoCustomImage::SetNoPaint(bool Value) {
  FNoPaint = Value;
  // A paint event refused meanwhile left the control's area to be drawn.
  if (!Value && std::exchange(FPaintRefused, false)) update();
}
void TKvoCustomImage::SetAntialiasingMode(bool Value) {
  if (Value == FAntialiasing) return;
  FAntialiasing = Value;
  PictureChanged(this);
}
void TKvoCustomImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  PictureChanged(this);
}
void TKvoCustomImage::SetProportional(bool Value) {
  if (Value == FProportional) return;
  FProportional = Value;
  PictureChanged(this);
}
void TKvoCustomImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  PictureChanged(this);
}
void TKvoCustomImage::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  PictureChanged(this);
}

void TKvoCustomImage::ResetPrefs() {
  FShowLabels = ImagePrefs.ShowLabels;
  FShowValues = ImagePrefs.ShowValues;
  FFontSize = ImagePrefs.FontSize;
  FOpacity = ImagePrefs.Opacity;
  FLineColor = ImagePrefs.Color1;
  FWandColor = ImagePrefs.Color3;
  FLineWidth = ImagePrefs.LineWidth;
  FNumbering = ImagePrefs.Numb;
  PictureChanged(this);
}

// ---- measurement list ------------------------------------------------------------

void TKvoCustomImage::ResetMeasurement(Tmeasurement& M) const {
  M.x1 = M.y1 = M.x2 = M.y2 = M.x3 = M.y3 = 0;
  M.show = true;
  M.measure = M.measure2 = M.radius = M.angle = M.rotation = 0;
  M.center = QPoint(0, 0);
  M.data.clear();
  M.options = 0;
}

void TKvoCustomImage::AddMeasurement(const Tmeasurement& M) {
  FMeasurements.push_back(M);
}

bool TKvoCustomImage::GetMeasurement(Tmeasurement& M, int Index) const {
  if (Index < 0 || Index >= NMeasurements() || !HasGraphic()) return false;
  M = FMeasurements[static_cast<std::size_t>(Index)];
  return true;
}

void TKvoCustomImage::SetMeasurement(const Tmeasurement& M, int Index) {
  if (Index < 0 || Index >= NMeasurements()) return;
  FMeasurements[static_cast<std::size_t>(Index)] = M;
}

void TKvoCustomImage::DeleteMeasurement(int Index) {
  if (Index < 0 || Index >= NMeasurements()) return;
  const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind == mkBrush) {
    const QString f = GetBrushFile(m.x2);
    if (!f.isEmpty()) TempFiles.append(f);
  }
  // The mask stays in its slot so an undo can bring the measurement back.
  if (m.kind == mkBrush || m.kind == mkMagicWand) FDelMasks.push_back(m.y2);
  FMeasurements.erase(FMeasurements.begin() + Index);
}

void TKvoCustomImage::ClearMeasurements(bool MarkBrushFiles) {
  if (!FMasks.empty()) {
    if (MarkBrushFiles) {
      for (const Tmeasurement& m : FMeasurements) {
        if (m.kind != mkBrush) continue;
        const QString f = GetBrushFile(m.x2);
        if (!f.isEmpty()) TempFiles.append(f);
      }
    }
    FMasks.clear();
  }
  FMeasurements.clear();
  FSelection = -1;
  // The changed brush masks went with the list: none is left to write, so a
  // picture that starts over with an empty list has nothing unsaved.
  FModified = false;
  // The masks went with the list: no snapshot may name their slots any more.
  ResetUndoState();
  PictureChanged(this);
}

void TKvoCustomImage::SwapMeasurements(int A, int B) {
  std::swap(FMeasurements.at(static_cast<std::size_t>(A)),
            FMeasurements.at(static_cast<std::size_t>(B)));
}

void TKvoCustomImage::GetWH(int Index, int& W, int& H) const {
  if (Index < 0 || Index >= NMeasurements()) return;
  const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind != mkEllipse) return;
  W = static_cast<int>(std::llabs(static_cast<long long>(m.x2) - m.x1) + 1);
  H = static_cast<int>(std::llabs(static_cast<long long>(m.y2) - m.y1) + 1);
}

void TKvoCustomImage::SetSelection(int Value) {
  if (Value == FSelection) return;
  FSelection = Value;
  if (Value == -1) return;
  for (int i = 0; i < NMeasurements(); ++i) {
    const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(i)];
    if (i != Value && m.kind == mkBrush && m.options == 1) ShrinkBrush(i);
  }
}

int TKvoCustomImage::SelType() const {
  if (FSelection >= 0 && FSelection < NMeasurements())
    return FMeasurements[static_cast<std::size_t>(FSelection)].kind;
  return FSelection;
}

int TKvoCustomImage::NCounters(int Series) const {
  return static_cast<int>(std::count_if(FMeasurements.begin(), FMeasurements.end(), [&](const Tmeasurement& m) {
    return m.kind == mkCounter && m.x2 == Series;
  }));
}

QString TKvoCustomImage::GetCounterNumber(int Index) const {
  if (Index <= 0) return QStringLiteral("1");
  const int series = FMeasurements.at(static_cast<std::size_t>(Index)).x2;
  int n = 1;
  for (int i = 0; i < Index; ++i) {
    const Tmeasurement& m = FMeasurements[static_cast<std::size_t>(i)];
    if (m.kind == mkCounter && m.x2 == series) ++n;
  }
  return QString::number(n);
}

// ---- measurement being drawn ----------------------------------------------------------

void TKvoCustomImage::SaveMStatus(const TMeasurementStatus& S) {
  // A status read out and written back shares the text buffer with the one
  // stored (both are alive here, so the same buffer is the same text): its
  // vertices stay parsed. Any other text is parsed again when needed.
  const bool sameText = S.Data.constData() == FMStatus.Data.constData() && S.Data.size() == FMStatus.Data.size();
  FMStatus = S;
  if (!sameText) {
    FMStatusParsed = false;
    ++FMStatusSerial;
  }
}

void TKvoCustomImage::AddMStatusPoint(int X, int Y) {
  const bool wasEmpty = FMStatus.Data.isEmpty();
  AppendDataPoint(FMStatus.Data, X, Y);
  if (FMStatusParsed && (FMStatusPointsOk || wasEmpty)) {
    FMStatusPoints.emplace_back(X, Y);
    FMStatusPointsOk = true;
  } else if (FMStatusParsed) {
    FMStatusParsed = false;  // text that was no vertex list stays none
    ++FMStatusSerial;
  }
}

const dparray& TKvoCustomImage::MStatusPoints(bool& Ok) const {
  if (!FMStatusParsed) {
    FMStatusPoints.clear();
    FMStatusPointsOk = GetDataPoints(FMStatus.Data, FMStatusPoints);
    if (!FMStatusPointsOk) FMStatusPoints.clear();
    FMStatusParsed = true;
  }
  Ok = FMStatusPointsOk;
  return FMStatusPoints;
}

// ---- coordinates -------------------------------------------------------------------

QPoint TKvoCustomImage::CorrectXY(const QPointF& Pos) const {
  // A position a rounding error short of a pixel's edge (screen positions
  // are whole device pixels divided by the scale) counts as on the edge.
  constexpr long double kSlack = 1e-6L;
  const auto map = [this](qreal V) {
    return RoundToInt32(std::floor(static_cast<long double>(V) * 100 / FZoom + kSlack));
  };
  return {map(Pos.x()), map(Pos.y())};
}

void TKvoCustomImage::CorrectXY(int& X, int& Y) const {
  const QPoint p = CorrectXY(QPointF(X, Y));
  X = p.x();
  Y = p.y();
}

int TKvoCustomImage::GZ(int V) const { return RoundToInt32(static_cast<long double>(V) * FZoom / 100); }

// ---- masks ---------------------------------------------------------------------------

const QImage* TKvoCustomImage::MaskAt(int Slot) const {
  if (Slot < 0 || Slot >= static_cast<int>(FMasks.size())) return nullptr;
  const QImage& m = FMasks[static_cast<std::size_t>(Slot)];
  return m.isNull() ? nullptr : &m;
}

QImage* TKvoCustomImage::MaskAt(int Slot) {
  return const_cast<QImage*>(static_cast<const TKvoCustomImage*>(this)->MaskAt(Slot));
}

int TKvoCustomImage::AddMask(const QImage& Mask) {
  FMasks.push_back(Mask);
  return static_cast<int>(FMasks.size()) - 1;
}
