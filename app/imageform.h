// The document window: one image with its measurement control, the menus,
// the tool bar and the status line.
#pragma once

#include "global.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QTimer;
class TKvoImage;

namespace Ui {
class TImageForm;
}

class TImageForm : public QMainWindow {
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
  // A command may run only while Allowed() says so. Commands without a rule
  // stay disabled. States are set when a menu opens and again right before a
  // shortcut is matched, so a shortcut never acts on a stale state.
  void SetCommandAllowed(QAction* Action, std::function<bool()> Allowed);
  bool CommandAllowed(QAction* Action) const;
  void RefreshMenuStates();
  // The same, when Key belongs to some shortcut of this window.
  void RefreshMenuStatesForKey(int Key);

  // ---- commands ------------------------------------------------------------
  void newbtnClick();
  void ExitApp();
  void MinimizeMnuClick();
  void WindowMnuClick();
  void ShowWindow(QAction* Sender);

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
  void PlaceCentred();
  void SetSwatch(QWidget* Swatch, TColor Color);
  void BindCommand(QAction* Action, std::function<void()> Handler, std::function<bool()> Allowed);
  void RefreshMenu(QMenu* Menu);

  // Mouse events of the control, routed here; the tool handling fills them.
  void ImageMouseDown(QMouseEvent*) {}
  void ImageMouseMove(QMouseEvent*) {}
  void ImageMouseUp(QMouseEvent*) {}
  void ImageDblClick(QMouseEvent*) {}
  void ImageMouseLeave() {}

  Ui::TImageForm* ui = nullptr;
  QTimer* clearStatus = nullptr;
  QString FCaption;
  QString FPictureFilter;
  QList<QAction*> FSlots;                    // the Window menu's 45 slots
  QList<QPointer<TImageForm>> FSlotTargets;  // the window each slot stands for
  QHash<QAction*, std::function<bool()>> FAllowed;

  TKvoImage* FImage = nullptr;
  bool FPasteOnShow = false;
  QString FFileToOpen;
  bool FWasMaximized = false;
  bool FNodeMoved = false;
  bool FUndoArmed = true;
  std::int32_t FBrushIndex = -1;
  Qt::MouseButton FMouseButton = Qt::LeftButton;
  bool FKeepWandPanel = false;
  bool FKeepBrushPanel = false;
  bool FUpdatingBars = false;
  bool FLoadingWand = false;
  bool FBrushSizeSync = false;
};
