#include "imageform.h"

#include "colortext.h"
#include "eventhook.h"
#include "kvoimage.h"
#include "mainform.h"
#include "messages.h"
#include "prompts.h"
#include "settings.h"
#include "swatch.h"
#include "ui_app_imageform.h"
#include "windowplace.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <utility>

namespace {

constexpr int kStatusPeriodMs = 9000;
constexpr int kCascade = 30;
constexpr int kToolbarFoot = 4;  // below the line-colour swatch
constexpr int kWindowSlots = 45;

QList<TImageForm*>& Forms() {
  static QList<TImageForm*> forms;
  return forms;
}

std::function<void()>& TerminateHandler() {
  static std::function<void()> handler;
  return handler;
}

// Whole-program watcher: refreshes the menu states of the window a shortcut
// is about to be matched in, tells a window of the presses in it (for where
// its keyboard goes), and turns a quit request of the platform (the desktop
// session, the dock) into the same questions as File > Exit.
class TWindowGuard : public QObject {
 public:
  static void Install() {
    static TWindowGuard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new TWindowGuard(qApp);
    qApp->installEventFilter(guard);
#if QT_CONFIG(sessionmanager)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, guard, [](QSessionManager& m) {
      if (m.allowsInteraction()) {
        if (TImageForm::CanCloseAll())
          Granted() = true;
        else
          m.cancel();
        m.release();
      }
    });
#endif
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::ShortcutOverride:
        if (auto* w = qobject_cast<QWidget*>(Watched))
          if (auto* form = qobject_cast<TImageForm*>(w->window()))
            form->RefreshMenuStatesForKey(static_cast<QKeyEvent*>(Event)->key());
        return false;
      case QEvent::MouseButtonPress:
        if (auto* w = qobject_cast<QWidget*>(Watched))
          if (auto* form = qobject_cast<TImageForm*>(w->window())) form->KeyboardAfterPress(w);
        [[fallthrough]];
      case QEvent::KeyPress:
        // The session's consent covers only the quit that follows it: a
        // cancelled logout and further work must be asked about again.
        Granted() = false;
        return false;
      case QEvent::Quit: {
        if (Watched != qApp) return false;
        const bool granted = std::exchange(Granted(), false);
        if (granted || TImageForm::CanCloseAll()) TImageForm::Terminate();
        Event->ignore();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  using QObject::QObject;
  // The session already had every window's consent.
  static bool& Granted() {
    static bool granted = false;
    return granted;
  }
};

// Reads a decimal integer that fills the whole text (an optional sign, then
// digits); used on the at most two characters after an untitled caption's
// blank.
bool ParseSmallInt(const QString& S, int& Out) {
  qsizetype i = 0;
  bool neg = false;
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) {
    neg = S[i] == u'-';
    ++i;
  }
  if (i >= S.size()) return false;
  int v = 0;
  for (; i < S.size(); ++i) {
    if (S[i] < u'0' || S[i] > u'9') return false;
    v = v * 10 + (S[i].unicode() - u'0');
  }
  Out = neg ? -v : v;
  return true;
}

}  // namespace

// ---- creation and destruction ---------------------------------------------------

TImageForm::TImageForm(QWidget* Parent) : QMainWindow(Parent), ui(new Ui::TImageForm) {
  TWindowGuard::Install();
  ui->setupUi(this);
  setWindowTitle(QString());  // a new window does not count as untitled yet
  Forms().prepend(this);

  // Appearance. The Linux build has no application menu: Preferences, Exit,
  // About and Help stay in the main menu.
  QFont statusFont(QStringLiteral("Sans"));
  statusFont.setPixelSize(11);
  ui->statusPanel->setFont(statusFont);
  ui->Splitter1->setStretchFactor(0, 1);
  ui->Splitter1->setStretchFactor(1, 0);
  ui->Splitter1->setSizes({600, 170});
  ui->selGroupMnu->setVisible(true);
  // The window can't be made so low that the lowest tool or the line-colour
  // swatch is cut off; the status line stays below them.
  ui->Toolbar->setMinimumHeight(ui->coltools->geometry().bottom() + 1 + kToolbarFoot);
  for (int i = 0; i <= 5; ++i)
    if (QAction* r = findChild<QAction*>(QStringLiteral("r%1").arg(i))) r->setData(i);

  // Size and place.
  if (ImagePrefs.Maxi) {
    setWindowState(windowState() | Qt::WindowMaximized);
    FWasMaximized = true;
  } else {
    FWasMaximized = false;
    PlaceCentred();
  }

  clearStatus = new QTimer(this);
  clearStatus->setObjectName(QStringLiteral("clearStatus"));
  clearStatus->setInterval(kStatusPeriodMs);
  clearStatus->setSingleShot(true);
  connect(clearStatus, &QTimer::timeout, this, &TImageForm::clearStatusTimer);

  // The measurement control lives in the scroll box; its mouse events come here.
  FImage = new TKvoImage(ui->ScrollBoxCanvas);
  FImage->setObjectName(QStringLiteral("FImage"));
  FImage->installEventFilter(this);
  FImage->setMouseTracking(true);
  // The frameless scroll box shows nothing of the keyboard focus, but Qt
  // repaints a widget as it gains or loses it, and with it the whole
  // control: with many measurements every dialog would cost a full paint.
  HookEvents(ui->ScrollBox1, [](QEvent* E) { return E->type() == QEvent::FocusIn || E->type() == QEvent::FocusOut; });

  setDefaults(true);  // also sets the opacity bars
  FPictureFilter = R_GRAPHIC + R_OPENFILTER;

  // Commands of this window; every other item waits for its command and
  // stays disabled.
  const auto always = [] { return true; };
  BindCommand(ui->newbtn, [this] { newbtnClick(); }, always);
  BindCommand(ui->ExitMnu, [this] { ExitApp(); }, always);
  BindCommand(ui->MinimizeMnu, [this] { MinimizeMnuClick(); }, always);
  for (int i = 11; i <= 55; ++i) {
    QAction* slot = findChild<QAction*>(QStringLiteral("MenuItem%1").arg(i));
    FSlots.append(slot);
    FSlotTargets.append(nullptr);
    connect(slot, &QAction::triggered, this, [this, slot] { ShowWindow(slot); });
  }
  for (QMenu* m : {ui->FileMnu, ui->EditMnu, ui->measurementsMnu, ui->ViewMnu, ui->HelpMnu})
    connect(m, &QMenu::aboutToShow, this, [this, m] { RefreshMenu(m); });
  connect(ui->WindowMnu, &QMenu::aboutToShow, this, [this] {
    RefreshMenu(ui->WindowMnu);
    WindowMnuClick();
  });
  POPM = new QMenu(this);
  POPM->setObjectName(QStringLiteral("POPM"));
  // One part per concern, each in its own file.
  InitListPanel();
  InitZoomPanel();
  InitMenuStates();
  InitMeasureCommands();
  InitPrefsAndPrinting();
  InitMouse();
  InitFileCommands();
  RefreshMenuStates();

  PaintToolbarButtons();
  loadText();
  if (ShowRightPane) VMmnuClick();
}

TImageForm::~TImageForm() {
  Forms().removeAll(this);
  delete ui;
}

QList<TImageForm*> TImageForm::DocumentWindows() { return Forms(); }

void TImageForm::DestroyAll() {
  while (!Forms().isEmpty()) delete Forms().constFirst();
}

void TImageForm::PlaceCentred() {
  // The preference size, no larger than the screen's available area: a
  // window can't open with its status line or an edge out of reach.
  Place(CentredPlace(PreferredSize(), MinimumWindowSize(), KnownFrameMargins(), AvailableArea()));
}

QSize TImageForm::PreferredSize() { return {ImagePrefs.Width, ImagePrefs.Height}; }

QSize TImageForm::MinimumWindowSize() const { return minimumSizeHint().expandedTo(minimumSize()); }

QRect TImageForm::AvailableArea() const { return screen() ? screen()->availableGeometry() : QRect(); }

QMargins TImageForm::KnownFrameMargins() const {
  // The window manager's frame is known once a window is shown; document
  // windows all get the same one.
  const auto margins = [](const QWidget* W) {
    const QRect in = W->geometry(), out = W->frameGeometry();
    return QMargins(in.left() - out.left(), in.top() - out.top(), out.right() - in.right(),
                    out.bottom() - in.bottom());
  };
  if (isVisible()) return margins(this);
  for (const TImageForm* f : std::as_const(Forms()))
    if (f != this && f->isVisible()) return margins(f);
  return {};
}

void TImageForm::Place(const TWindowPlace& Where) {
  resize(Where.Size);
  move(Where.FramePos);
}

void TImageForm::setDefaults(bool SetBars) {
  FImage->SetLineColor(ImagePrefs.Color1);
  FImage->SetWandColor(ImagePrefs.Color3);
  SetSwatch(ui->colsel, FImage->WandColor());
  SetSwatch(ui->coltools, ImagePrefs.Color1);
  FImage->SetLineWidth(ImagePrefs.LineWidth);
  FImage->SetFontSize(ImagePrefs.FontSize);
  FImage->SetShowValues(ImagePrefs.ShowValues);
  FImage->SetShowLabels(ImagePrefs.ShowLabels);
  FImage->SetConversion(ImagePrefs.ConvFactor);
  FImage->SetNumbering(ImagePrefs.Numb);
  FImage->SetOpacity(ImagePrefs.Opacity);
  if (SetBars) {
    ui->opacityw->setValue(ImagePrefs.Opacity);
    ui->opacityb->setValue(ImagePrefs.Opacity);
  }
}

void TImageForm::loadText() {
  const struct {
    QWidget* w;
    QString hint;
  } hints[] = {
      {ui->T4, R_MSEL},
      {ui->T1, R_MLINE + R_DRAW1},
      {ui->T2, R_MANGLE + R_DRAW1},
      {ui->T3, R_MPOL + R_DRAW1},
      {ui->T7, R_MFREEFORM},
      {ui->T6, R_MELI + R_DRAW2},
      {ui->T8, R_MARC},
      {ui->T9, R_MMAGICWAND},
      {ui->T11, R_MBRUSH},
      {ui->T10, R_MMCOUNTER},
      {ui->T5, R_MPALM},
      {ui->coltools, R_SELTOOLCOLOR},
      {ui->convertbtn, R_CONVERTTOMASKHINT},
      {ui->editBtn, R_MLEDIT},
      {ui->deletebtn, R_MLDEL},
      {ui->ViewBtn, R_MLVIEW},
      {ui->Detailbtn, R_DETAILPANE},
      {ui->colsel, R_SELCOLOR},
  };
  for (const auto& h : hints) h.w->setToolTip(h.hint);
  ui->statusLabel->clear();
  setConversionLabel();
}

void TImageForm::PaintToolbarButtons() {
  QImage bmp;
  for (int n = 1; n <= 11; ++n) {
    auto* button = findChild<QToolButton*>(QStringLiteral("T%1").arg(n));
    if (!button) continue;
    if (MainForm) MainForm->getTButtonUpImage(n - 1, bmp);
    button->setIcon(QPixmap::fromImage(bmp));
  }
}

// ---- captions and new windows -----------------------------------------------------

void TImageForm::SetCaption(const QString& S) {
  FCaption = S;
  setWindowTitle(S);
}

QString TImageForm::GetImageName() const { return FImage ? FImage->FileName() : QString(); }

QString TImageForm::GetUntitled(const QStringList& Captions) {
  bool any = false;
  for (const QString& c : Captions)
    if (c.startsWith(R_UNTITLED)) any = true;
  if (!any) return R_UNTITLED;
  int n = 2;
  for (const QString& c : Captions) {
    if (!c.startsWith(R_UNTITLED) || c.endsWith(R_U)) continue;
    const qsizetype blank = c.indexOf(u' ');
    if (blank < 0) continue;
    int number = 0;
    if (ParseSmallInt(c.mid(blank + 1, 2), number) && number >= n) n = number + 1;
  }
  return R_UNTITLED + u' ' + QString::number(n);
}

QString TImageForm::GetUntitled() {
  QStringList captions;
  for (const TImageForm* f : std::as_const(Forms())) captions << f->GetCaption();
  return GetUntitled(captions);
}

TImageForm* TImageForm::newImageForm(bool PasteOnShow, const QString& FileName) {
  auto* form = new TImageForm();
  form->SetCaption(GetUntitled());
  // The cascade replaces the centring, on this window's screen; a step that
  // would take the new window past the area's edge starts again at its
  // top-left.
  form->Place(CascadePlace(pos(), kCascade, PreferredSize(), form->MinimumWindowSize(), KnownFrameMargins(),
                           AvailableArea()));
  form->FPasteOnShow = PasteOnShow;
  form->FFileToOpen = FileName;
  form->show();
  form->activateWindow();
  return form;
}

void TImageForm::newbtnClick() { newImageForm(false, QString()); }

// ---- show, close, resize ------------------------------------------------------------

void TImageForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // A window restored from the task bar is shown again by the window system;
  // only the program's own show loads or pastes.
  if (!Event->spontaneous()) FormShow();
}

void TImageForm::FormShow() {
  toolClick(ui->T4);
  if (FPasteOnShow) {
    // A window made to paste: this window has no picture, so the paste goes
    // into it.
    FPasteOnShow = false;
    pasteMnuClick();
    return;
  }
  if (FFileToOpen.isEmpty() || !FImage) return;
  const QString file = std::exchange(FFileToOpen, QString());
  // A file that vanished or can't be read leaves the window untitled.
  LoadAImage(file);
}

void TImageForm::closeEvent(QCloseEvent* Event) { FormClose(Event); }

void TImageForm::FormClose(QCloseEvent* Event) {
  const qsizetype count = Forms().size();
  if (!CanClose()) {
    Event->ignore();
    return;
  }
  delete FImage;
  FImage = nullptr;
  Event->accept();
  if (count == 1) {
    // The last window is only hidden; shut-down destroys it.
    Terminate();
  } else {
    Forms().removeAll(this);  // gone from the Window menu at once
    deleteLater();
  }
}

bool TImageForm::CanClose() { return !FImage || FImage->CanClose(GetCaption()); }

void TImageForm::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  FormResize();
}

void TImageForm::changeEvent(QEvent* Event) {
  QMainWindow::changeEvent(Event);
  if (Event->type() == QEvent::WindowStateChange) FormResize();
}

void TImageForm::FormResize() {
  const bool maxi = isMaximized();
  const bool mini = isMinimized();
  ImagePrefs.Maxi = maxi;
  const bool restored = FWasMaximized && !maxi && !mini;
  FWasMaximized = maxi;
  if (restored) PlaceCentred();
  // Only the normal size is kept: never one taken while minimised.
  if (!maxi && !mini) {
    ImagePrefs.Width = width();
    ImagePrefs.Height = height();
  }
}

bool TImageForm::event(QEvent* Event) {
  // A closed window waiting for its deletion never comes back to the list,
  // whatever activation reaches it late.
  if (Event->type() == QEvent::WindowActivate && Forms().removeAll(this) > 0)
    Forms().prepend(this);
  return QMainWindow::event(Event);
}

bool TImageForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FImage && FImage) {
    switch (Event->type()) {
      case QEvent::MouseButtonPress: ImageMouseDown(static_cast<QMouseEvent*>(Event)); break;
      case QEvent::MouseMove: ImageMouseMove(static_cast<QMouseEvent*>(Event)); break;
      case QEvent::MouseButtonRelease: ImageMouseUp(static_cast<QMouseEvent*>(Event)); break;
      case QEvent::MouseButtonDblClick: ImageDblClick(static_cast<QMouseEvent*>(Event)); break;
      case QEvent::Leave: ImageMouseLeave(); break;
      default: break;
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}

// ---- quitting ---------------------------------------------------------------------------

bool TImageForm::CanCloseAll() {
  const QList<QPointer<TImageForm>> forms(Forms().cbegin(), Forms().cend());
  for (const QPointer<TImageForm>& f : forms)
    if (f && !f->CanClose()) return false;
  return true;
}

void TImageForm::Terminate() {
  if (TerminateHandler())
    TerminateHandler()();
  else
    QCoreApplication::exit(0);  // unlike quit(), asks no window to close again
}

void TImageForm::SetTerminateHandler(std::function<void()> Handler) {
  TerminateHandler() = std::move(Handler);
}

void TImageForm::ExitApp() {
  if (CanCloseAll()) Terminate();
}

// ---- Window menu --------------------------------------------------------------------------

void TImageForm::MinimizeMnuClick() { setWindowState(windowState() | Qt::WindowMinimized); }

void TImageForm::WindowMnuClick() {
  for (qsizetype i = 0; i < FSlots.size(); ++i) {
    FSlots[i]->setVisible(false);
    FSlotTargets[i] = nullptr;
  }
  qsizetype slot = 0;
  for (TImageForm* f : std::as_const(Forms())) {
    if (slot >= FSlots.size()) break;
    QAction* a = FSlots[slot];
    FSlotTargets[slot] = f;
    QString text = f->GetCaption();
    a->setText(text.replace(u'&', QStringLiteral("&&")));
    a->setChecked(f == this);
    a->setVisible(true);
    ++slot;
  }
}

void TImageForm::ShowWindow(QAction* Sender) {
  const qsizetype i = FSlots.indexOf(Sender);
  if (i < 0) return;
  TImageForm* target = FSlotTargets[i];
  if (!target || target == this) return;
  if (target->isMinimized()) target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
  target->raise();
  target->activateWindow();
}

// ---- menu states --------------------------------------------------------------------------

void TImageForm::BindCommand(QAction* Action, std::function<void()> Handler,
                             std::function<bool()> Allowed) {
  if (Allowed)
    FAllowed.insert(Action, std::move(Allowed));
  else if (!FAllowed.contains(Action))
    FAllowed.insert(Action, [] { return true; });
  FBound.insert(Action);
  connect(Action, &QAction::triggered, this, [this, Action, Handler = std::move(Handler)] {
    if (CommandAllowed(Action)) Handler();
  });
  Action->setEnabled(CommandAllowed(Action));
}

void TImageForm::SetCommandAllowed(QAction* Action, std::function<bool()> Allowed) {
  FAllowed.insert(Action, std::move(Allowed));
  Action->setEnabled(CommandAllowed(Action));
}

void TImageForm::SetQuickRule(QAction* Action, std::function<bool()> Quick) {
  FQuick.insert(Action, std::move(Quick));
}

bool TImageForm::CommandAllowed(QAction* Action) const {
  if (!FBound.contains(Action)) return false;
  const auto it = FAllowed.constFind(Action);
  return it != FAllowed.cend() && it.value() && it.value()();
}

void TImageForm::SetMenuOpening(QMenu* Menu, std::function<void()> Handler) {
  FMenuOpening.insert(Menu, std::move(Handler));
}

void TImageForm::RefreshMenu(QMenu* Menu) {
  // Answers that the rules of one refresh share go with it.
  const bool outer = !std::exchange(FRefreshing, true);
  const auto done = qScopeGuard([this, outer] {
    if (!outer) return;
    FRefreshing = false;
    FNotSavedInRefresh.reset();
  });
  if (const auto it = FMenuOpening.constFind(Menu); it != FMenuOpening.cend() && it.value()) it.value()();
  for (QAction* a : Menu->actions()) {
    if (a->isSeparator() || FSlots.contains(a)) continue;
    if (QMenu* sub = a->menu()) {
      // A submenu is no command: it always opens, its items have their rules.
      a->setEnabled(true);
      RefreshMenu(sub);
      continue;
    }
    const auto quick = FRefreshingForKey ? FQuick.constFind(a) : FQuick.cend();
    if (quick != FQuick.cend() && quick.value())
      // The command runs its full rule when the shortcut triggers it.
      a->setEnabled(FBound.contains(a) && quick.value()());
    else
      a->setEnabled(CommandAllowed(a));
  }
}

bool TImageForm::NotSavedForRules() {
  if (!FImage) return false;
  if (!FRefreshing) return FImage->MeasurementsNotSaved();
  if (!FNotSavedInRefresh) FNotSavedInRefresh = FImage->MeasurementsNotSaved();
  return *FNotSavedInRefresh;
}

void TImageForm::RefreshMenuStatesForKey(int Key) {
  // Only a key that some shortcut uses can trigger a command; the modifiers
  // are left to the shortcut matching. Any key typed into a box may be one,
  // so costly rules are not run here.
  for (QAction* a : findChildren<QAction*>())
    for (const QKeySequence& k : a->shortcuts())
      if (!k.isEmpty() && k[k.count() - 1].key() == Key) {
        const bool old = std::exchange(FRefreshingForKey, true);
        RefreshMenuStates();
        FRefreshingForKey = old;
        return;
      }
}

void TImageForm::RefreshMenuStates() {
  for (QMenu* m : {ui->FileMnu, ui->EditMnu, ui->measurementsMnu, ui->ViewMnu, ui->WindowMnu,
                   ui->HelpMnu})
    RefreshMenu(m);
}

// ---- popup menu ---------------------------------------------------------------------------------

bool TImageForm::OpenImagePopup(const QPoint& GlobalPos) {
  if (!FImagePopup || POPM->actions().isEmpty()) return false;
  POPM->popup(GlobalPos);
  return true;
}

// ---- status line ----------------------------------------------------------------------------

// The status label elides what doesn't fit and keeps the whole text as its
// tooltip, so no text can widen the window.
void TImageForm::ShowTemporaryMessage(const QString& S) {
  ui->statusLabel->setText(S);
  clearStatus->start();
}

void TImageForm::clearStatusTimer() {
  clearStatus->stop();
  ui->statusLabel->clear();
}
