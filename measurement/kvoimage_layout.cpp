// The label layout of the cached paints: every label placed once per state,
// in the order and at the places of a full paint, without drawing anything;
// the widths of the label texts measured once per record and text.
#include "geometry.h"
#include "kvoimage.h"
#include "labels.h"
#include "paintcache.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// R with the rectangle (X, Y)-(X + W, Y + H) and a margin of M around it.
TRect Joined(const TRect& R, std::int64_t X, std::int64_t Y, std::int64_t W, std::int64_t H, std::int64_t M) {
  std::int64_t l = X - M, t = Y - M, r = X + W + M, b = Y + H + M;
  if (R.Right > R.Left) {
    l = std::min<std::int64_t>(l, R.Left);
    t = std::min<std::int64_t>(t, R.Top);
    r = std::max<std::int64_t>(r, R.Right);
    b = std::max<std::int64_t>(b, R.Bottom);
  }
  return {SaturateToInt32(l), SaturateToInt32(t), SaturateToInt32(r), SaturateToInt32(b)};
}

// The box B of a figure joined with its label T, whose text lies TextDy
// below it. Text may reach a little past its advance (italics, overhangs): a
// margin of one text height around it.
TRect LabelBounds(const TRect& B, const TTextPlace& T, int TextDy) {
  const int h = T.Size.height();
  return Joined(B, T.X, static_cast<std::int64_t>(T.Y) + std::min(0, TextDy), T.Size.width(), h + std::abs(TextDy), h);
}

}  // namespace

TKvoCustomImage::TLayoutScope::TLayoutScope(TKvoCustomImage& C, const TOverlayLayout& L, const QRect& Area) : FC(C) {
  FC.FLayout = &L;
  FC.FLayoutArea = Area;
}

TKvoCustomImage::TLayoutScope::~TLayoutScope() { FC.FLayout = nullptr; }

bool TKvoCustomImage::LayoutReaches(int Index) const {
  const TRect& b = FLayout->Bounds[static_cast<std::size_t>(Index)];
  return b.Right > b.Left && b.Bottom > b.Top && b.Left <= FLayoutArea.right() && b.Right > FLayoutArea.left() &&
         b.Top <= FLayoutArea.bottom() && b.Bottom > FLayoutArea.top();
}

QFont TKvoCustomImage::LabelFont() const {
  QFont f = font();
  if (FFontSize > 0) f.setPointSize(FFontSize);
  return f;
}

int TKvoCustomImage::LabelWidth(const Tmeasurement& M, int Number, int Counter, const QFontMetrics& Metrics) {
  // The text the figure would write (see DrawFigure and LabelText).
  if (M.kind == mkCounter && !FShowLabels) return -1;
  FPaintCounterNumber = Counter;
  const QString text = LabelText(M, M.kind == mkCounter ? -1 : Number);
  FPaintCounterNumber = 0;
  return text.isEmpty() ? -1 : Metrics.horizontalAdvance(text);
}

void TKvoCustomImage::PlaceOthers(TOverlayLayout& L, int Height) {
  // Each figure proposes its label; the labels are placed all at once, in
  // list order, and then join their figures' boxes.
  struct TLabelled {
    int Index, TextDy;
  };
  std::vector<TLabelled> labelled;
  std::vector<TTextPlace> texts;
  const int n = NMeasurements();
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (k == FSelection || !FMeasurements[i].show) continue;
    TFigurePlace p;
    const int w = L.Widths[i];
    if (!PlaceFigure(FMeasurements[i], false, w >= 0, QSize(std::max(w, 0), Height), p)) continue;
    L.Bounds[i] = p.Bounds;
    if (!p.HasLabel) continue;
    labelled.push_back({k, p.TextDy});
    texts.push_back({p.X, p.Y, QSize(w, Height)});
  }
  PlaceTextos(texts);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const auto i = static_cast<std::size_t>(labelled[k].Index);
    L.LabelY[i] = texts[k].Y;
    L.Bounds[i] = LabelBounds(L.Bounds[i], texts[k], labelled[k].TextDy);
  }
}

void TKvoCustomImage::UpdateLayout(TPaintCache& C, const iarray& Numbers, const iarray& Counters) {
  TOverlayLayout& L = C.Layout;
  const int n = NMeasurements();
  const bool hasSel = FSelection >= 0 && FSelection < n;
  const QFont font = LabelFont();
  const TTextKey text{FShowLabels, FShowValues, FFontSize, FNumbering, FConversion, ImagePrefs.Decimals,
                      font,        logicalDpiX(), logicalDpiY()};
  const QFontMetrics metrics(font, &C.Base);
  const int height = metrics.height();
  const TRect dest = DestRect();
  // The selected record numbers the others too: its kind and whether it shows.
  const bool same = L.Valid && L.Text == text && L.Dest == dest && L.Zoom == FZoom &&
                    L.DrawFFNodes == ImagePrefs.DrawFFNodes && L.MouseDown == FImouseDown &&
                    L.Selection == FSelection && L.Numbers == Numbers && L.Counters == Counters;
  if (same) {
    // The list is the cache's; only the selected record may differ.
    if (hasSel) PlaceSelected(C, Numbers[static_cast<std::size_t>(FSelection)], Counters[static_cast<std::size_t>(FSelection)]);
    return;
  }
  // Widths of records whose text cannot have changed are kept.
  const bool keep = L.WidthsValid && L.Text == text;
  std::vector<std::int32_t> widths(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const Tmeasurement& m = FMeasurements[i];
    if (keep && i < C.List.size() && i < L.Widths.size() && L.Numbers[i] == Numbers[i] &&
        L.Counters[i] == Counters[i] && SameRecord(C.List[i], m))
      widths[i] = L.Widths[i];
    else
      widths[i] = LabelWidth(m, Numbers[i], Counters[i], metrics);
  }
  L.Widths = std::move(widths);
  L.Numbers = Numbers;
  L.Counters = Counters;
  L.WidthsValid = true;
  L.Text = text;
  L.Dest = dest;
  L.Zoom = FZoom;
  L.DrawFFNodes = ImagePrefs.DrawFFNodes;
  L.MouseDown = FImouseDown;
  L.Selection = FSelection;
  L.Bounds.assign(static_cast<std::size_t>(n), TRect{});
  L.LabelY.assign(static_cast<std::size_t>(n), 0);
  L.Valid = false;
  // The labels of the previous layout lend their memory to these.
  RecycleLabelState(std::move(L.Others));
  ResetTextos(n);
  {
    struct Release {
      ~Release() { ReleaseTextos(); }
    } release;
    PlaceOthers(L, height);
    // The selected measurement is placed last, also again on its own.
    L.Others = TakeLabelState();
  }
  L.Height = height;
  L.Valid = true;
  L.Selected = Tmeasurement();
  L.SelectedMask = -1;
  if (hasSel) PlaceSelected(C, Numbers[static_cast<std::size_t>(FSelection)], Counters[static_cast<std::size_t>(FSelection)]);
}

void TKvoCustomImage::PlaceSelected(TPaintCache& C, int Number, int Counter) {
  TOverlayLayout& L = C.Layout;
  if (!L.Valid || FSelection < 0 || FSelection >= NMeasurements() || !L.Others) return;
  const auto i = static_cast<std::size_t>(FSelection);
  const Tmeasurement& m = FMeasurements[i];
  const qint64 stamp = MaskStamp(m);
  if (SameRecord(L.Selected, m) && L.SelectedMask == stamp) return;
  const QFontMetrics metrics(L.Text.Font, &C.Base);
  L.Widths[i] = LabelWidth(m, Number, Counter, metrics);
  L.Numbers[i] = Number;
  L.Counters[i] = Counter;
  L.Bounds[i] = TRect{};
  TFigurePlace p;
  const int w = L.Widths[i];
  if (m.show && PlaceFigure(m, true, w >= 0, QSize(std::max(w, 0), L.Height), p)) {
    L.Bounds[i] = p.Bounds;
    if (p.HasLabel) {
      TTextPlace t{p.X, p.Y, QSize(w, L.Height)};
      CheckTextosAfter(*L.Others, t.X, t.Y, t.Size);
      L.LabelY[i] = t.Y;
      L.Bounds[i] = LabelBounds(p.Bounds, t, p.TextDy);
    }
  }
  L.Selected = m;
  L.SelectedMask = stamp;
}
