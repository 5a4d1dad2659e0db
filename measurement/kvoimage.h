// The measurement control: one picture with its measurement list, masks,
// undo snapshot and display options.
#pragma once

#include "global.h"

#include <QImage>
#include <QWidget>

class QPainter;

class TKvoCustomImage : public QWidget {
  Q_OBJECT

 public:
  explicit TKvoCustomImage(QWidget* AOwner = nullptr);
  ~TKvoCustomImage() override;

  // ---- picture -----------------------------------------------------------
  // The displayed picture, always held as Format_ARGB32 (straight alpha).
  const QImage& Picture() const { return FPicture; }
  void SetPicture(const QImage& Image);
  bool HasGraphic() const { return !FPicture.isNull(); }
  void PictureChanged(QObject* Sender = nullptr);
  QSize sizeHint() const override;

  // ---- properties --------------------------------------------------------
  int Zoom() const { return FZoom; }
  void SetZoom(int Value);  // never below 1
  int Opacity() const { return FOpacity; }
  void SetOpacity(int Value);
  int Node() const { return FNode; }
  void SetNode(int Value);
  int FontSize() const { return FFontSize; }
  void SetFontSize(int Value);
  bool ShowLabels() const { return FShowLabels; }
  void SetShowLabels(bool Value);
  int CounterSeries() const { return FCounterSeries; }
  void SetCounterSeries(int Value);
  bool ShowValues() const { return FShowValues; }
  void SetShowValues(bool Value);
  bool ImouseDown() const { return FImouseDown; }
  void SetImouseDown(bool Value);
  long double Conversion() const { return FConversion; }
  void SetConversion(long double Value);
  std::uint8_t Numbering() const { return FNumbering; }
  void SetNumbering(std::uint8_t Value);
  bool Loaded() const { return FLoaded; }
  void SetLoaded(bool Value) { FLoaded = Value; }
  int Selection() const { return FSelection; }
  void SetSelection(int Value);
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  int NMeasurements() const { return FNMeasurements; }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value);
  TColor WandColor() const { return FWandColor; }
  void SetWandColor(TColor Value) { FWandColor = Value; }
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int Value);
  bool NoPaint() const { return FNoPaint; }
  void SetNoPaint(bool Value);
  bool AntialiasingMode() const { return FAntialiasing; }
  void SetAntialiasingMode(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  void ResetPrefs();

  // ---- measurement list ----------------------------------------------------
  void ResetMeasurement(Tmeasurement& M) const;
  void AddMeasurement(const Tmeasurement& M);
  bool GetMeasurement(Tmeasurement& M, int Index) const;
  void SetMeasurement(const Tmeasurement& M, int Index);
  void DeleteMeasurement(int Index);
  void ClearMeasurements(bool MarkBrushFiles);
  void SwapMeasurements(int A, int B);
  void Recalculate(int Index);
  void GetWH(int Index, int& W, int& H) const;
  int SelType() const;
  int NCounters(int Series) const;
  QString GetCounterNumber(int Index) const;
  // Read-only view of the list for painting, hit testing and export.
  const std::vector<Tmeasurement>& Measurements() const { return FMeasurements; }

  // ---- measurement being drawn ---------------------------------------------
  void SaveMStatus(const TMeasurementStatus& S) { FMStatus = S; }
  void ReadMStatus(TMeasurementStatus& S) const { S = FMStatus; }

  // ---- coordinates -----------------------------------------------------------
  void CorrectXY(int& X, int& Y) const;  // screen to image
  int GZ(int V) const;                   // image to screen

  // ---- masks -----------------------------------------------------------------
  // Mask slot access; an out-of-range or empty slot gives nullptr.
  const QImage* MaskAt(int Slot) const;
  QImage* MaskAt(int Slot);
  int MaskCount() const { return static_cast<int>(FMasks.size()); }
  const iarray& DelMasks() const { return FDelMasks; }
  // Appends a mask in a new slot and returns the slot number.
  int AddMask(const QImage& Mask);

  // ---- painting (kvoimage_paint.cpp) -------------------------------------------

  // ---- figures (kvoimage_figures.cpp) ------------------------------------------

  // ---- measurements file, loading, saving (kvoimage_file.cpp) -------------------

  // ---- hit testing and node editing (kvoimage_nodes.cpp) ------------------------

  // ---- undo and redo (kvoimage_undo.cpp) -----------------------------------------

  // ---- magic wand (kvoimage_wand.cpp) ---------------------------------------------

  // ---- selection brush (kvoimage_brush.cpp) ----------------------------------------
  QString GetBrushFile(int Number) const;
  void ShrinkBrush(int Index);

  // ---- export (kvoimage_export.cpp) --------------------------------------------------

 signals:
  // Called by PictureChanged (OnPictureChanged).
  void OnPictureChanged(TKvoCustomImage* Sender);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  QImage FPicture;
  bool FModified = false;
  TMeasurementStatus FMStatus;
  bool FAntialiasing = false;
  int FZoom = 100;
  int FOpacity = 128;
  iarray FDelMasks;
  int FNode = -1;
  int FFontSize = 10;
  bool FShowLabels = false;
  int FCounterSeries = 1;
  bool FShowValues = true;
  bool FImouseDown = false;
  long double FConversion = 1.0L;
  std::uint8_t FNumbering = 0;
  bool FLoaded = false;
  int FSelection = -1;
  int FContrast = 0, FBrightness = 0, FGamma = 0;
  QString FFileName;
  int FNMeasurements = 0;
  TColor FLineColor = 0;
  TColor FWandColor = 0;
  int FLineWidth = 0;
  bool FCenter = false, FProportional = false, FTransparent = false, FStretch = false;
  bool FAutoSize = true;
  std::vector<QImage> FMasks;  // slot = y2 of wand and brush records; may be null
  bool FPainting = false;
  std::vector<Tmeasurement> FMeasurements;
  std::vector<Tmeasurement> FUndoList;
  int FUndoState = 0;
  bool FNoPaint = false;

  // ---- private state of the parts above (add below, one block per part) --------
};

// The published form of the control, created by the document window.
class TKvoImage : public TKvoCustomImage {
  Q_OBJECT
 public:
  using TKvoCustomImage::TKvoCustomImage;
};

void CopyMeasurement(const Tmeasurement& Source, Tmeasurement& Dest);
void CopyMStatus(const TMeasurementStatus& Source, TMeasurementStatus& Dest);
