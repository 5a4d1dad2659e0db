// The measurement control: one picture with its measurement list, masks,
// undo snapshot and display options.
#pragma once

#include "brushfile.h"
#include "global.h"
#include "savedcheck.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QFontMetrics;
class QPainter;
class QIODevice;

// The cached rendering behind the paints made while the mouse draws
// (kvoimage_paintcache.cpp).
struct TPaintCache;
struct TOverlayLayout;
struct TPaintCacheDeleter {
  void operator()(TPaintCache* C) const;
};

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
  int NMeasurements() const { return static_cast<int>(FMeasurements.size()); }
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
  void SaveMStatus(const TMeasurementStatus& S);
  void ReadMStatus(TMeasurementStatus& S) const { S = FMStatus; }
  // Appends vertex (X, Y) to the vertex text of the measurement being drawn,
  // in place: while no copy of the status shares the text, a free form that
  // grows by one vertex per move costs time linear in its length.
  void AddMStatusPoint(int X, int Y);
  // The vertices of that text, parsed once and then extended vertex by
  // vertex; Ok false when the text is no vertex list.
  const dparray& MStatusPoints(bool& Ok) const;

  // ---- coordinates -----------------------------------------------------------
  // Screen to image: the picture pixel under control position Pos, the floor
  // of Pos * 100 / Zoom. Taken from the exact position, so a pointer between
  // two logical points (a high-density screen) lands on the pixel drawn there.
  QPoint CorrectXY(const QPointF& Pos) const;
  void CorrectXY(int& X, int& Y) const;  // the same for a whole control pixel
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
  // Draws the picture (through the colour table when one is set), every
  // visible measurement with its label, the selected one on top and the
  // figure in progress: onto the control from its paint event, or into the
  // GetScreen target. Never throws.
  void Paint();
  // Where the picture goes on the control (right and bottom exclusive).
  virtual TRect DestRect() const;
  // Renders exactly what the control shows into Bmp (Format_ARGB32, sized to
  // DestRect's right and bottom edges); a null image when nothing is painted.
  void GetScreen(QImage& Bmp);
  // Colour balance of the display (-100..100 each, 0 neutral); the picture
  // itself never changes.
  void SetLut(int Contrast, int Brightness, int Gamma);
  // The selection arrow, 30 px tall, tip at (X, Y), pointing down. Leaves the
  // white brush and the black pen of width 2 set for the caller.
  void DrawPointer(QPainter& Canvas, int X, int Y);
  // How often the cached rendering of the picture and the finished
  // measurements was made in full, how often it was moved with the view and
  // completed (a scroll), and whether the control's last paint event (on
  // screen or grabbed; GetScreen never uses it) drew from it
  // (kvoimage_paintcache.cpp).
  int PaintCacheBuilds() const { return FPaintCacheBuilds; }
  int PaintCacheScrolls() const { return FPaintCacheScrolls; }
  bool LastPaintCached() const { return FLastPaintCached; }
  // On by default. Off, every paint is made in full: the reference that the
  // cached paints equal pixel for pixel.
  void SetPaintCache(bool On);

  // ---- figures (kvoimage_figures.cpp) ------------------------------------------

  // ---- measurements file, loading, saving (kvoimage_file.cpp) -------------------
  // Load true reads FileName + ".kmr" into the list (false: no file name or no
  // file, or the file could not be read: FileError() says why; the list is
  // then empty). Load false writes it atomically (false: Save As cancelled,
  // or the save failed with FileError() set; the old file is then intact).
  // ShowProgress shows the please-wait window and writes the brush files.
  bool LoadSaveMeasurements(bool Load, bool ShowProgress);
  bool SaveMeasurements(bool ShowProgress);
  // The autosave step after an edit: the measurements file is written at
  // once when autosave is on and the picture has a file name (the result is
  // not examined).
  void AutoSave();
  // Reads the picture, then its measurements file unless Shift is held. False
  // when the picture can't be read; nothing has changed then and FileError()
  // holds the reason. True with FileError() set when only the measurements
  // file could not be read.
  bool LoadImage(const QString& FileName);
  // The measurements differ from the file on disk (or a brush mask changed).
  bool MeasurementsNotSaved() const;
  // Asks whether to save before the document goes; false: keep it open.
  // Reports a failed save itself.
  bool CanClose(const QString& Caption);
  // Save As dialog, then the picture and the measurements under the new name.
  // False when cancelled (FileError() empty) or failed (FileError() set).
  bool SaveImageAs();
  // Why the last load, save or export failed; empty after success or a cancel.
  const QString& FileError() const { return FFileError; }
  // Run with the new file name after Save Image As (the recent-files list).
  static void SetFileSavedAsHook(std::function<void(const QString&)> Hook);
  // Lets pictures of up to 2 GiB decoded be read anywhere in the program
  // (files, the clipboard), not only by LoadImage; called at program start.
  static void AllowLargePictures();

  // ---- hit testing and node editing (kvoimage_nodes.cpp) ------------------------
  // Node tolerance in image pixels: 8 screen pixels at the current zoom.
  int NOffset2() const;
  // (X, Y) lies within NOffset2 of (PX, PY) on both axes.
  bool NearPlace(int X, int Y, int PX, int PY) const;
  // The node of the selected measurement under (X, Y); -1 none. On a polygon
  // or free form Shift inserts a vertex and Ctrl deletes the one hit; both
  // give -2 (nothing to drag). Refused, when given, tells whether a deletion
  // was refused with a message.
  int ValidNodePoint(int X, int Y, Qt::KeyboardModifiers Shift, bool* Refused = nullptr);
  // Inserts (X, Y) into the first side of measurement Index near it (the
  // closing side of a closed shape last); Points are its vertices.
  bool AddMPoint(int Index, int X, int Y, const dparray& Points);
  void InsertPoint(QPoint P, int Pos, int Index, const dparray& Points);
  // Refuses, with a warning, to leave fewer than two vertices, and returns
  // false only then.
  bool DeleteMPoint(int Index, int Pos, const dparray& Points);
  // Selects the first visible measurement under (X, Y) and returns its index;
  // -1, selection unchanged, when none is hit.
  int CheckSelMeasurement(int X, int Y);
  // The node drag: moves node Node() of the selected measurement to (X, Y).
  // Recalc false leaves a polygon's perimeter and area for Recalculate.
  void MoveNode(int X, int Y, bool Recalc);

  // ---- undo and redo (kvoimage_undo.cpp) -----------------------------------------
  // The last brush stroke, replayed with the opposite effect on undo.
  struct TUndoAction {
    dparray Points;         // image points in painting order; empty: no stroke
    std::uint8_t Kind = 0;  // mkBrush once a stroke was recorded
    std::int32_t Index = 0;
    TColor Color = 0;
    std::int32_t Size = 0;
    bool Erase = false;
    std::int32_t Opacity = 0;  // the alpha the stroke was painted with
  };
  void SetUndo();
  bool CanUndo() const;
  bool CanRedo() const;
  void ApplyUndo();
  void ApplyRedo();
  void ClearUndoRedo();
  // Nothing to undo or redo afterwards; parked masks are freed. For commands
  // that undo must not cross: another picture, Reload, Paste, Delete All.
  void ResetUndoState();
  int UndoState() const { return FUndoState; }
  const TUndoAction& UndoAction() const { return FUndoAction; }

  // ---- magic wand (kvoimage_wand.cpp) ---------------------------------------------
  bool AddWandMeasure(Tmeasurement& M, bool Inverse, bool New);
  // A new wand from the mouse: the fill runs first, and only when it selects
  // something is the undo snapshot taken and the wand appended. False (list,
  // masks and snapshot as they were) when nothing is selected.
  bool AddWandMeasureWithUndo(Tmeasurement& M, bool Inverse);
  bool ChangeWandMeasure(int Index, bool Inverse, int Tolerance, TColor Color);
  void ChangeWandColor(int Index);
  void ConvertWandToBrush(int Index);
  void MeasureSelection(int Index);
  bool CheckWands();

  // ---- selection brush (kvoimage_brush.cpp) ----------------------------------------
  // Free helpers (sizes, recolouring, brush-file reading and writing): brushfile.h.
  int AddBrush(int X, int Y);
  void EditBrush(int X, int Y, int Index, int Size, bool Erase, bool Replay);
  void ExpandBrush(int Index);
  void ShrinkBrush(int Index);
  void ExpandBitmap(const Tmeasurement& M);
  QString GetBrushFile(int Number) const;
  int GetNewBrushNumber() const;
  void RemoveUnusedBrushesFromDelList();

  // ---- export (kvoimage_export.cpp) --------------------------------------------------
  // Writes every measurement as a report: CSV when FileName ends in ".csv"
  // (any case), HTML otherwise. Append keeps the existing file's lines in
  // front. ToStream writes the rows alone to Stream instead of the file. The
  // file is replaced atomically; false (old file intact) on any failure and
  // for an empty list; FileError() then says why (empty for an empty list).
  bool ExportMeasurements(const QString& FileName, bool Append, bool ToStream, QIODevice* Stream = nullptr);

 signals:
  // Called by PictureChanged (OnPictureChanged).
  void OnPictureChanged(TKvoCustomImage* Sender);
  // Fired at the end of every Paint, after the overlays are drawn (OnPaint).
  void OnPaint(TKvoCustomImage* Sender);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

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
  bool FPaintRefused = false;  // a paint event came while NoPaint was set

  // ---- private state of the parts above (add below, one block per part) --------

  // measurements file
  QString FFileError;
  // Files of this picture that existed but could not be read at open (the
  // measurements file, brush files that could not be decoded): a save asks
  // before it replaces one of them.
  QStringList FUnreadFiles;
  // The user declined to replace them; autosaves then leave them unasked.
  bool FKeepUnreadFiles = false;
  bool FAutoSaving = false;
  // Before a save replaces Targets (full names; kvoimage_save.cpp): a save of
  // this picture cut short is undone or finished and staging files left over
  // go; no target may be a symbolic link; unreadable files are replaced only
  // when the user agrees. False when the save must not go on, with
  // FFileError set unless the user declined: nothing of this save was
  // written, but files of the one cut short may have been renamed or
  // removed by then.
  bool PrepareSave(const QStringList& Targets);
  // Called after a save replaced Targets.
  void SavedFiles(const QStringList& Targets);
  // The last answer of MeasurementsNotSaved, for the file and list it was
  // found for, and when it was found (nanoseconds since the epoch). A save
  // and a load, which have the file's text at hand, leave it too.
  struct TSavedCheck {
    bool Valid = false;
    TFileStamp Stamp;
    TListDigest Digest;
    bool NotSaved = true;
    std::int64_t Found = 0;
  };
  mutable TSavedCheck FSavedCheck;
  // The wait cursor while it lives (none without a GUI application).
  class TBusyCursor {
   public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

   private:
    bool FOn;
  };

  // undo, wand and brush
  TUndoAction FUndoAction;
  void FreeUnusedMasks();
  void ExchangeWithSnapshot(int NewState, bool Redo);

  // hit testing: vertices parsed from a polygon's or free form's data text and
  // their bounding box (GetRectPol: right and bottom inclusive). An entry is
  // current while it shares the record's text buffer, so any change of the
  // list or of a record's vertices is noticed.
  struct THitShape {
    bool Valid = false;
    QString Data;
    dparray Points;
    TRect Box;
  };
  std::vector<THitShape> FHitShapes;
  const THitShape& HitShape(int Index);
  void AfterVertexEdit(int Index);

  // painting and figures
  QImage* FScreen = nullptr;  // GetScreen's target while it runs
  // Labels whose box misses this area (logical coordinates) are placed but
  // not drawn: the target's own area, or the cached part of the control.
  QRectF FLabelArea;
  // The picture through the colour table, premultiplied for drawing; rebuilt
  // only when the picture (FLutKey: its cache key) or the table changes.
  QImage FLutPicture;
  qint64 FLutKey = 0;
  // Number within its series of the counter being drawn (Paint counts them
  // in its walk over the list); 0 outside Paint.
  int FPaintCounterNumber = 0;
  const QImage& LutPicture();
  void PaintOverlays(QPainter& Canvas);
  // The parts of PaintOverlays, in its order: the label font, every visible
  // measurement but the selected one, the selected one, the figure under way.
  void SetLabelFont(QPainter& Canvas);
  void PaintOthers(QPainter& Canvas, const iarray& Numbers, const iarray& Counters);
  void PaintSelected(QPainter& Canvas, int Number, int CounterNumber);
  void PaintUnderWay(QPainter& Canvas);
  // Side I of the polygon or free form under way: vertex I to I + 1, and the
  // last vertex to P2 (the rubber band). False when it leaves the 32-bit
  // range: the sides after it are not drawn either.
  bool DrawUnderWaySide(QPainter& Canvas, const dparray& Points, std::size_t I);
  // Sets the pen of the figure under way; false (nothing to draw) for an
  // absurd line width.
  bool SetUnderWayPen(QPainter& Canvas) const;
  void DrawFigure(QPainter& Canvas, int Number, const Tmeasurement& M, bool Selected, bool Drawing);
  // Image to control, false when the result leaves the 32-bit range.
  bool ZoomPoint(std::int64_t X, std::int64_t Y, QPoint& P) const;
  QString LabelText(const Tmeasurement& M, int Number) const;
  // Extent of a label's text in the painter's font (empty text: no width).
  QSize TextExtent(const QPainter& Canvas, const QString& Text) const;
  // Places the label (CheckTextos) and writes it, background per the label
  // rules; TextDy moves only the text (the counter's label).
  void DrawLabel(QPainter& Canvas, const QString& Text, int X, int Y, QSize Size, bool SelectedBack,
                 int TextDy = 0);
  void DrawLine(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
                bool Selected, bool Drawing);
  void DrawAngle(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
                 bool Selected, bool Drawing);
  void DrawPol(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
               bool Selected, bool Drawing);
  void DrawEli(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
               bool Selected, bool Drawing);
  void DrawArc(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
               bool Selected, bool Drawing);
  void DrawCounter(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
                   bool Selected, bool Drawing);
  void DrawWand(int Number, QPainter& Canvas, const Tmeasurement& M, const TMeasurementStatus& Status,
                bool Selected);
  // Centre of an arc's label box in control coordinates.
  void GetElliseTextCenter(const Tmeasurement& M, int& X, int& Y) const;

  // the measurement being drawn: its vertices parsed from FMStatus.Data;
  // FMStatusSerial changes whenever they stop being an extension of the
  // vertices parsed before.
  mutable dparray FMStatusPoints;
  mutable bool FMStatusParsed = true;
  mutable bool FMStatusPointsOk = false;
  int FMStatusSerial = 0;

  // paint cache (kvoimage_paintcache.cpp)
  std::unique_ptr<TPaintCache, TPaintCacheDeleter> FPaintCache;
  QRect FPaintArea;  // the area of the paint event being served; null outside one
  int FPaintCacheBuilds = 0;
  int FPaintCacheScrolls = 0;
  bool FLastPaintCached = false;
  bool FPaintCacheOn = true;
  // Paints from the cached rendering of the visible part (made again, for
  // the figures that reach it, when the state or the view changed) and draws
  // only the figure under way over it; false when the paint has to be made
  // in full (a picture that does not cover the control opaquely, a scaled
  // device, a cache switched off).
  bool PaintFromCache(QPainter& Canvas, const TRect& R);
  bool PictureOpaque();
  // The cache key of a wand's or brush's mask; 0 for other kinds or none.
  qint64 MaskStamp(const Tmeasurement& M) const;
  // Renders Area of the control in full for C.Key. SameList: the cache's
  // list is the control's, the selected record apart.
  void BuildPaintBase(TPaintCache& C, const QRect& Area, QSize DeviceSize, bool SameList);
  // The same state with the control moved on the device since From (its old
  // offset there): the rendered pixels still in Area move with it, and only
  // the rest of Area is rendered, from the layout.
  void ScrollPaintBase(TPaintCache& C, const QRect& Area, QPoint From);
  // Renders Part (control coordinates) of Into, a device like C.Base: the
  // picture and the figures and labels that reach it, those clipped to Clip.
  bool RenderPart(TPaintCache& C, QImage& Into, const QRect& Part, const QRect& Clip, const iarray& Numbers,
                  const iarray& Counters);
  void KeepSelectedRecord(TPaintCache& C) const;
  // Copies the exposed part of the rendering with the selected measurement
  // (made again when it changed) and draws the figure under way over it;
  // Sides: a polygon or free form, whose placed sides are kept drawn.
  bool PaintLayer(TPaintCache& C, QPainter& Canvas, const QRect& Exposed, bool Sides);

  // label layout (kvoimage_layout.cpp): while a layout is in force, labels
  // go where it placed them and figures that miss FLayoutArea are skipped.
  const TOverlayLayout* FLayout = nullptr;
  QRect FLayoutArea;
  int FLayoutIndex = -1;  // the record being drawn
  class TLayoutScope {
   public:
    TLayoutScope(TKvoCustomImage& C, const TOverlayLayout& L, const QRect& Area);
    ~TLayoutScope();
    TLayoutScope(const TLayoutScope&) = delete;
    TLayoutScope& operator=(const TLayoutScope&) = delete;

   private:
    TKvoCustomImage& FC;
  };
  bool LayoutReaches(int Index) const;
  QFont LabelFont() const;
  // The width of the label text of M with its numbers; -1 when it has none.
  int LabelWidth(const Tmeasurement& M, int Number, int Counter, const QFontMetrics& Metrics);
  // Makes the layout for the current state unless it is; the list is the
  // cache's own except for the selected record.
  void UpdateLayout(TPaintCache& C, const iarray& Numbers, const iarray& Counters);
  void PlaceSelected(TPaintCache& C, int Number, int Counter);
  // Every visible record but the selected one, in list order, the labels
  // placed in one batch.
  void PlaceOthers(TOverlayLayout& L, int Height);
  // Where a figure proposes its label for a text of extent Text (HasText
  // false: none), and a box holding every pixel it paints, label apart.
  // False when the figure draws nothing at all (kvoimage_figures.cpp).
  struct TFigurePlace {
    bool HasLabel = false;
    int X = 0, Y = 0, TextDy = 0;
    bool SelectedBack = false;
    TRect Bounds;
  };
  bool PlaceFigure(const Tmeasurement& M, bool Selected, bool HasText, QSize Text, TFigurePlace& P) const;
  qint64 FOpaqueKey = 0;
  bool FOpaque = false;
};

// The published form of the control, created by the document window.
class TKvoImage : public TKvoCustomImage {
  Q_OBJECT
 public:
  using TKvoCustomImage::TKvoCustomImage;
};

// Places one label during a Paint: (X, Y) is the proposed top-left corner
// and Size the text extent. The first earlier label it overlaps moves it up
// (or down, when it lies lower) by 1.5 text heights, once; X never changes.
// The final rectangle is recorded for the labels that follow.
void CheckTextos(int& X, int& Y, QSize Size);

void CopyMeasurement(const Tmeasurement& Source, Tmeasurement& Dest);
void CopyMStatus(const TMeasurementStatus& Source, TMeasurementStatus& Dest);
