// The cached rendering behind every paint of the control on screen: the
// picture with every finished measurement except the selected one, that
// rendering with the selected one over it (and the sides of a polygon or
// free form under way), and the label layout that lets a rendering of part
// of the control draw only the figures and labels that reach it. Internal
// to the control's painting.
#pragma once

#include "global.h"
#include "labels.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

// Everything besides the list that the cached pixels depend on.
struct TPaintKey {
  qint64 Picture = 0;
  QSize Size;
  // The device the paint goes to and where the control lies on it: thin
  // antialiased lines are clipped at the device's edges, which moves their
  // pixels, so the cache is rendered on a device of the same geometry.
  QSize DeviceSize;
  QPoint Offset;
  TRect Dest;
  int Zoom = 0, Contrast = 0, Brightness = 0, Gamma = 0;
  bool ShowLabels = false, ShowValues = false;
  int FontSize = 0;
  std::uint8_t Numbering = 0;
  long double Conversion = 0;
  int Decimals = 0;
  bool Transparency = false, DrawFFNodes = false;
  QFont Font;
  int DpiX = 0, DpiY = 0;
  bool MouseDown = false;  // brushes hide their labels while it is held
  // The selected measurement is drawn over the cache, but its kind, whether
  // it shows and its series give the numbers of the others.
  int Selection = -1;
  std::int32_t SelKind = 0;
  bool SelShow = false;
  std::int32_t SelSeries = 0;
  bool operator==(const TPaintKey&) const = default;
};

// What the label texts' widths depend on besides the records and their numbers.
struct TTextKey {
  bool ShowLabels = false, ShowValues = false;
  int FontSize = 0;
  std::uint8_t Numbering = 0;
  long double Conversion = 0;
  int Decimals = 0;
  QFont Font;
  int DpiX = 0, DpiY = 0;
  bool operator==(const TTextKey&) const = default;
};

// Where every label lands and what every figure covers, in control
// coordinates: label placement depends on every label placed before, so it
// is made for the whole list, once per state, without drawing anything.
struct TOverlayLayout {
  bool Valid = false;
  // The state it was made for, besides the list (compared with the cache's).
  TTextKey Text;
  TRect Dest;
  int Zoom = 0;
  bool DrawFFNodes = false, MouseDown = false;
  int Selection = -1;
  Tmeasurement Selected;
  qint64 SelectedMask = 0;
  std::shared_ptr<const TLabelState> Others;  // the labels placed before the selected one
  int Height = 0;                              // of every label text
  std::vector<TRect> Bounds;         // per record: its figure and label; empty: draws nothing
  std::vector<std::int32_t> LabelY;  // per record with a label: its top once placed
  // Per record, the width of its label text (-1 none) and the numbers the
  // text was made with; kept while the text key and the record stay.
  bool WidthsValid = false;
  std::vector<std::int32_t> Widths, Numbers, Counters;
};

// Records equal field for field (values bit for bit, texts by content).
bool SameRecord(const Tmeasurement& A, const Tmeasurement& B);

struct TPaintCache {
  TPaintKey Key;
  std::vector<Tmeasurement> List;  // the list it was made from
  std::vector<qint64> Masks;       // per record, the cache key of its mask (0: none)
  QRect Area;                      // the part of the control it holds (control coordinates)
  QImage Base;                     // device-sized; only Area is rendered
  QImage Strip;                    // where a scroll renders what it exposes
  TOverlayLayout Layout;
  int SelNumber = 0, SelCounter = 0;  // the selected measurement's label numbers
  int Generation = 0;                 // counts the renderings of Base

  // Base with the selected measurement and, while a polygon or free form is
  // drawn (Sides), the sides of it drawn so far.
  struct {
    QImage Image;
    int Generation = -1;  // of the Base it was made from; -1 none
    bool Sides = false;
    bool HasSelected = false;
    Tmeasurement Selected;
    qint64 SelectedMask = 0;
    int Serial = 0;  // of the vertices under way
    std::int32_t Tool = 0;
    TColor Color = 0;
    int Width = 0;
    std::size_t Drawn = 0;  // sides drawn
    bool Stopped = false;   // a side left the 32-bit range: nothing more is drawn
  } Layer;
};
