// The document window: one image with its measurement control, the menus,
// the tool bar and the status line.
#pragma once

#include "global.h"
#include "mousetools.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QImage;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;
class TKvoImage;
class TMeasurementListModel;
struct TWindowPlace;

namespace Ui {
class TImageForm;
}

class TImageForm : public QMainWindow, private TMouseToolHost {
  Q_OBJECT

 public:
  // FormCreate: builds the window, its control and its menus; sized from the
  // preferences and centred on the screen (or maximised).
  explicit TImageForm(QWidget* Parent = nullptr);
  // FormDestroy.
  ~TImageForm() override;

  // ---- all document windows ------------------------------------------------
  // In activation order, the most recently activated first; a new window
  // comes first until another is activated.
  static QList<TImageForm*> DocumentWindows();
  // Asks every document window's closing question in list order and stops at
  // the first refusal (false). Closes nothing.
  static bool CanCloseAll();
  // Ends the event loop without closing any window (the default), or runs
  // the handler that a test installed; an empty handler restores the default.
  static void Terminate();
  static void SetTerminateHandler(std::function<void()> Handler);
  // Destroys every document window (shut-down).
  static void DestroyAll();

  // The caption of a new window given the captions of the existing ones in
  // list order: "untitled", or "untitled N" with N past the numbers in use.
  static QString GetUntitled(const QStringList& Captions);
  static QString GetUntitled();

  // ---- operations for the window's commands --------------------------------
  // Opens a further window, 30 pixels right and down from this one, that
  // pastes the clipboard image or loads FileName when it is shown.
  TImageForm* newImageForm(bool PasteOnShow, const QString& FileName);
  // Hands the preferences to the control and the swatches; SetBars: also the
  // opacity bars.
  void setDefaults(bool SetBars);
  // The control's closing question with this window's caption; true when the
  // control is already gone.
  bool CanClose();
  void SetCaption(const QString& S);
  QString GetCaption() const { return FCaption; }
  QString GetImageName() const;
  // Shows S in the status line until the clearStatus timer (9000 ms) fires;
  // a new message restarts the period.
  void ShowTemporaryMessage(const QString& S);
  void clearStatusTimer();
  void loadText();
  void PaintToolbarButtons();
  TKvoImage* Image() const { return FImage; }
  // The open-picture dialog's filter (label|patterns pairs).
  const QString& PictureFilter() const { return FPictureFilter; }

  // ---- menu states ----------------------------------------------------------
  // A command may run only while it is bound and its rule says so; an item
  // without a command stays disabled whatever its rule. States are set when a
  // menu opens and again right before a shortcut is matched, so a shortcut
  // never acts on a stale state. Rules of commands still to come are
  // registered already: binding the command is all that enables them.
  void SetCommandAllowed(QAction* Action, std::function<bool()> Allowed);
  // For a rule too costly to run on every key press (one that compares the
  // whole list with its file): while states are refreshed for a shortcut key,
  // Quick decides the item's state instead; the full rule still decides when
  // its menu opens and when the command runs.
  void SetQuickRule(QAction* Action, std::function<bool()> Quick);
  bool CommandAllowed(QAction* Action) const;
  void RefreshMenuStates();
  // The same, when Key belongs to some shortcut of this window; quick rules
  // stand in for the costly ones.
  void RefreshMenuStatesForKey(int Key);

  // ---- commands ------------------------------------------------------------
  void newbtnClick();
  void ExitApp();
  void MinimizeMnuClick();
  void WindowMnuClick();
  void ShowWindow(QAction* Sender);

  // ---- measurement list and information panel (imageform_list.cpp) ----------
  // Rebuilds the list from the control; no item is selected afterwards, and
  // the list scrolls so that the control's selected measurement is on top.
  // The information panel then shows that measurement (nothing when none).
  void refreshML();
  // The list's selection was made: one selected item selects its measurement
  // (the selection tool, its tool bar, the information lines); none or
  // several clear the control's selection and the information lines.
  void MLClick();
  // The information lines of measurement Index (nothing for an index outside
  // the list).
  void GetMeasurementInfo(int Index);
  QString GetInfoValue(const QString& S) const;
  // View > Measurements Panel: shows or hides the panel.
  void VMmnuClick();
  // Run when the Edit, Measurements and View menus open (and before a
  // shortcut is matched): captions, shortcuts and check marks.
  void EditMnuClick();
  void measurementsMnuClick();
  void ViewMnuClick();
  // The list's item index: the one selected item, or the current item when
  // several are selected (the first selected one when there is no current
  // item); -1 when none is selected.
  int MLItemIndex() const;
  // Selects exactly item Index (-1: none) without running MLClick.
  void SetMLItemIndex(int Index);

  // ---- zoom, magnifier and colour balance (imageform_zoom.cpp) ---------------
  // The zoom typed in the zoom box, limited to 10 .. MaxZoom.
  int GetZoom() const;
  // Shows Zoom in the zoom box and applies it; does not limit it.
  void SetZoom(int Zoom);
  void showimage(int Zoom);
  void centerImage();
  int MaxZoom() const;
  // The zoom that fits the picture in the scroll box; 0 without a picture or
  // with an empty box.
  int getfitzoom() const;
  void ZoomInMnuClick();
  void zoomoutmnuClick();
  void fitmnuClick();
  void DetailbtnClick();
  void PlusDetailClick();
  void MinusDetailClick();
  void lutMnuClick();
  void lutSliderChange();
  void ResetLutClick();
  void setConversionLabel();
  // The magnifier shows image point (X, Y) while it is open.
  void UpdateMagnifier(int X, int Y);

  // ---- tools (imageform_tools.cpp) ---------------------------------------------
  // Makes the tool of button Sender (its "tag") the active one.
  void toolClick(QToolButton* Sender);
  // Sizes the brush preview for a diameter in image pixels at the zoom.
  void setCircle(int Size);

  // ---- the keyboard (imageform_keyboard.cpp) ---------------------------------------
  // A mouse press on Target in this window, after Qt gave the keyboard to
  // whatever takes it on a click: a press that left it in a typing box (on a
  // button, a tool, a bar) gives it back to the picture.
  void KeyboardAfterPress(QWidget* Target);

  // ---- the popup menu of the list and the image -----------------------------------
  // Opens POPM at GlobalPos when the active tool has it (every tool but the
  // brush); false when it was not opened.
  bool OpenImagePopup(const QPoint& GlobalPos);

  // ---- mouse handlers ------------------------------------------------------------

  // ---- wand and brush tool bars ----------------------------------------------------
  // Re-applies the bars to the selected wand (a new fill) or brush (a new
  // colour and opacity); nothing while the list loads a wand into the bar.
  void editSelectedWand();
  void toleranceChange();
  // Enter (Return or the keypad's) released in the tolerance box.
  void mwget(int Key);
  void InvertChange();
  // Either opacity bar moved.
  void OpacityChange(QScrollBar* Sender);
  // Either selection-colour swatch clicked.
  void colselMouseUp(QWidget* Sender);
  void convertbtnClick();
  void brushsizeChange();
  // Enter released in the brush-size box.
  void mbrushget(int Key);
  void newSelBrushBtnClick();
  void coltoolsMouseUp();

  // ---- file commands (imageform_file.cpp, imageform_clipboard.cpp) -----------------------
  // File > Open: the open-picture dialog, then OpenImage.
  void LoadImage();
  // Opens FileName: a missing one is reported (and offered for removal from
  // the recent files); a window that shows it already comes to the front;
  // an empty window loads it; Ctrl replaces this window's picture after the
  // closing question; otherwise a new window opens it.
  void OpenImage(const QString& FileName);
  // Open Recent: fills the slots r0 .. r5 from the recent files.
  void OpenRecentMnuClick();
  // A slot of Open Recent was chosen.
  void ReOpen(QAction* Sender);
  void reloadmnuClick();
  void savemnuClick();
  void saveasMnuClick();
  void expoMnuClick();
  // The File menu opened: the tip in the status line (the states are the
  // menu's rules).
  void FileMnuClick();
  void copybtnClick();
  // Into this window when it has no picture; with Shift in place of its
  // picture; otherwise into a new window. Nothing without a picture on the
  // clipboard.
  void pasteMnuClick();
  void grid1Click();
  void imageInfoMnuClick();

  // ---- measurement commands ------------------------------------------------------------
  // (imageform_measure.cpp) They act on the items selected in the list.
  // POPM is opening: shows Close Polygon / Close Free Form for exactly one
  // open one, enables Edit unless only wands and brushes are selected.
  void POPMPopup();
  void polclosemnuClick();
  void FFclosemnuClick();
  // Its item stays hidden; acts only on an arc whose measure succeeds.
  void invertArcMnuClick();
  // Asks, then deletes every selected measurement in one undo step.
  void deleteMnuClick();
  // Inverts the visibility of every selected measurement; no undo.
  void ShowMeasurementMnuClick();
  // The edit dialog for the editable measurements of the selection; the
  // undo snapshot is taken only when OK changes one of them.
  void EditMeasurement();
  // Asks, then removes every measurement; nothing to undo afterwards.
  void ClearMnuClick();
  void UndoRedoMnuClick();
  // Selects the list items of the kinds checked in the dialog.
  void selGroupMnuClick();
  // Chooses the series of the counters drawn from now on.
  void setcounterseriesmnuClick();
  void showNamesMnuClick();
  void ShowValuesMnuClick();
  void hidenamesvaluesmnuClick();
  // (imageform_convert.cpp) The image's and the default conversion factor,
  // typed or derived from the selected line; a text that is not a number
  // reopens the dialog.
  void ConvFactorMnuClick();

  // ---- printing ---------------------------------------------------------------------------
  // File > Print...: the print dialog, then the annotated picture centred on
  // one page. An empty rendering is refused with a message; a job that can't
  // start or fails is reported. An output file chosen in the dialog serves
  // this print only.
  void printmnuClick();
  // File > Print Preview: the preview window, which can print.
  void PrintPreviewMnuClick();
  // File > Page Setup...: printer, copies and orientation for every window.
  void PageSetupMnuClick();

  // ---- preferences and about ------------------------------------------------------------
  // Edit > Preferences...: the dialog; after Set the preferences apply to
  // this window without a question.
  void PreferencesClick();
  // Edit > Apply Preferences: RefreshImage(true).
  void applypref1Click();
  // Applies ImagePrefs to this window's control and its swatches and bars
  // (asking first when Ask is set). A selected wand or brush whose bar is
  // showing keeps its colour and opacity on the bars and in the control.
  void RefreshImage(bool Ask);
  // Help > About...: the About box.
  void AboutCmdClick();
  // Help > Contents...: the help page in the browser (or the page's path, to
  // open by hand, when the desktop has no program for it).
  void MenuItem62Click();

 protected:
  bool event(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FormShow();
  void FormClose(QCloseEvent* Event);
  void FormResize();
  // Sized from the preferences and centred in the screen's available area.
  void PlaceCentred();
  void Place(const TWindowPlace& Where);
  static QSize PreferredSize();
  QSize MinimumWindowSize() const;
  // The available area of this window's screen (less the desktop's panels).
  QRect AvailableArea() const;
  // The window manager's frame around a document window, once one is shown.
  QMargins KnownFrameMargins() const;
  // A command for Action; it runs only while the rule that SetCommandAllowed
  // registered (or Allowed, when given) allows it. Without a rule it always may.
  void BindCommand(QAction* Action, std::function<void()> Handler, std::function<bool()> Allowed = {});
  // Handler runs whenever Menu's states are refreshed, before the enabled
  // states are set.
  void SetMenuOpening(QMenu* Menu, std::function<void()> Handler);
  void RefreshMenu(QMenu* Menu);
  // Whether the list differs from its file, for the rules of Save and
  // Reload: one refresh of the menus compares it once; a command about to
  // run compares afresh.
  bool NotSavedForRules();

  // ---- the keyboard (imageform_keyboard.cpp) --------------------------------------------
  // Enter released in Box applies it (Apply); Escape drops what was typed.
  // Either way the keyboard goes back to the picture.
  void HookTypingBox(QLineEdit* Box, std::function<void()> Apply);
  // The picture (its scroll box) takes the keyboard: the window's shortcuts
  // and the scroll keys work there.
  void GiveKeyboardToPicture();
  // The zoom, tolerance or brush-size box has the keyboard.
  bool TypingBoxHasKeyboard() const;

  // ---- mouse handlers --------------------------------------------------------------
  // Mouse events of the control, routed here and on to FMouse
  // (imageform_mouse.cpp).
  void InitMouse();
  void ImageMouseDown(QMouseEvent* Event);
  void ImageMouseMove(QMouseEvent* Event);
  void ImageMouseUp(QMouseEvent* Event);
  // Qt reports the second press of a double click only as a double click:
  // it is handled as a press, then as the double click.
  void ImageDblClick(QMouseEvent* Event);
  void ImageMouseLeave();
  std::unique_ptr<TMouseTools> FMouse;
  // What the state machine asks of the window.
  int Tolerance() const override;
  bool InvertDown() const override;
  int BrushSizePosition() const override;
  bool EraseDown() const override;
  bool ListVisible() const override;
  int ListItemIndex() const override;
  void SetListItemIndex(int Index) override;
  void RefreshList() override;
  void ShowInfo(int Index) override;
  void ClearInfo() override;
  void ShowStatus(const QString& Text) override;
  void PointerAt(int X, int Y) override;
  bool OpenPopup(const QPoint& GlobalPos) override;

  // ---- list and information panel (imageform_list.cpp) -------------------------
  void InitListPanel();
  void InitMenuStates();
  TMeasurementListModel* FMLModel = nullptr;
  bool FMLUpdating = false;        // code is changing the list's selection
  bool FMLSelectionChanged = false;  // since the last press on the list

  // ---- zoom, magnifier and colour balance (imageform_zoom.cpp) -----------------
  void InitZoomPanel();
  void DetailPBPaint();

  // ---- tools (imageform_tools.cpp) ------------------------------------------------
  // The control's popup menu is attached (every tool but the brush).
  bool FImagePopup = true;
  // The popup menu of the list and the control; its items come with the
  // measurement commands.
  QMenu* POPM = nullptr;

  // ---- wand and brush tool bars ------------------------------------------------------
  // Connects the bars and the line-colour swatch (imageform_bars.cpp).
  void InitToolBars();

  // ---- file commands ---------------------------------------------------------------------
  void InitFileCommands();
  // Loads FileName into this window: the picture first (nothing changes when
  // it can't be read: the reason is shown and false returned), then its
  // measurements file unless Shift is held, the caption, the fitted zoom, the
  // list and the recent files. Replace: the window's own picture and
  // measurements are being replaced.
  bool LoadAImage(const QString& FileName, bool Replace = false);
  // The steps that Open and Reload share: the picture and its measurements
  // file read with the preferences applied; false, nothing changed and the
  // reason shown, when the picture can't be read.
  bool ReadPicture(const QString& FileName, bool Replace);
  // Puts Picture (the clipboard's) into the control; false, nothing
  // changed, for a null picture (the clipboard held none) or one that can't
  // be converted to the control's format.
  bool PasteAImage(const QImage& Picture);
  // A line or polygon begun, a node being dragged or a brush being painted
  // on the old picture can't be finished on a new one.
  void DropMeasurementUnderWay();

  // ---- measurement commands ----------------------------------------------------------------
  void InitMeasureCommands();
  void InitConvFactor();  // imageform_convert.cpp
  // The selected list items, in list order.
  QList<int> SelectedMLItems() const;
  // The popup menu's items.
  QAction* EditMMnu = nullptr;
  QAction* ShowMeasurementMnu = nullptr;
  QAction* polclosemnu = nullptr;
  QAction* FFclosemnu = nullptr;
  QAction* invertArcMnu = nullptr;
  QAction* MenuItem6 = nullptr;  // Delete

  // ---- printing -------------------------------------------------------------------------------
  void InitPrintCommands();
  // The rendering to print or preview; a null image, after telling the user,
  // when there is nothing to print.
  QImage PrintableScreen();

  // ---- preferences and about ----------------------------------------------------------------
  // Binds the preferences, about, help and printing commands.
  void InitPrefsAndPrinting();

  // ---- fields of the window ------------------------------------------------------------------

  Ui::TImageForm* ui = nullptr;
  QTimer* clearStatus = nullptr;
  QString FCaption;
  QString FPictureFilter;
  QList<QAction*> FSlots;                    // the Window menu's 45 slots
  QList<QPointer<TImageForm>> FSlotTargets;  // the window each slot stands for
  QHash<QAction*, std::function<bool()>> FAllowed;  // the rules
  QHash<QAction*, std::function<bool()>> FQuick;    // quick stand-ins of costly rules
  bool FRefreshingForKey = false;                    // states refreshed for a shortcut key
  bool FRefreshing = false;                          // menu states being refreshed
  std::optional<bool> FNotSavedInRefresh;            // NotSavedForRules of this refresh
  QSet<QAction*> FBound;                             // the actions with a command
  QHash<QMenu*, std::function<void()>> FMenuOpening;

  TKvoImage* FImage = nullptr;
  bool FPasteOnShow = false;
  QString FFileToOpen;
  bool FWasMaximized = false;
  bool FKeepWandPanel = false;
  bool FKeepBrushPanel = false;
  bool FUpdatingBars = false;
  bool FLoadingWand = false;
  bool FBrushSizeSync = false;
};
