/*
 * A please-wait window governed by one process-wide flag: while it is off, Open makes no window
 * and setVisible refuses to show one. The constructor starts a 200 ms timer that cycles the bar
 * and re-shows the window. That re-show passes through setVisible, so the flag still holds. Pace
 * throttles forced repaints and event processing.
 */
#include "messager.h"

#include "ui_measurement_messager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
bool& Shown() {
  // A function-local static, on by default, so it exists before any caller reads or sets it.
  static bool shown = true;
  return shown;
}
}  // namespace

void TFMessager::SetShown(bool Value) { Shown() = Value; }

std::unique_ptr<TFMessager> TFMessager::Open(const QString& Text) {
  if (!Shown()) return nullptr;
  auto m = std::make_unique<TFMessager>();
  m->Label1()->setText(Text);
  m->show();
  return m;
}

void TFMessager::setVisible(bool Visible) {
  if (Visible && !Shown()) return;
  QWidget::setVisible(Visible);
}

TFMessager::TFMessager(QWidget* Parent)
    : QWidget(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::FMessager>()) {
  ui->setupUi(this);
  setFixedSize(317, 130);
  Timer1.setInterval(200);
  connect(&Timer1, &QTimer::timeout, this, &TFMessager::Timer1Timer);
  Timer1.start();
}

TFMessager::~TFMessager() = default;

QLabel* TFMessager::Label1() const { return ui->Label1; }
QProgressBar* TFMessager::ProgressBar1() const { return ui->ProgressBar1; }

void TFMessager::Timer1Timer() {
  QProgressBar* bar = ui->ProgressBar1;
  bar->setValue(bar->value() >= 100 ? 0 : bar->value() + 10);
  // show() reaches the overridden setVisible, so with windows off the timer never brings one up.
  if (!isVisible()) show();
  if (isMinimized()) showNormal();
}

void TFMessager::Pace(bool Force) {
  constexpr qint64 kPaceMs = 50;
  // FLastPace is invalid before the first call, so the first Pace always runs.
  if (!Force && FLastPace.isValid() && FLastPace.elapsed() < kPaceMs) return;
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  FLastPace.start();
}

void TFMessager::showEvent(QShowEvent* Event) {
  // Centred on the screen it appears on.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    // Uses the frame geometry, so the title bar is included when centring within the screen's
    // available area.
    r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
  }
  QWidget::showEvent(Event);
}
