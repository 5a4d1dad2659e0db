/*
 * Gives every dialog a timer that undoes minimising, plus buttons pinned to the bottom right. Both
 * survive resizes because resizeEvent reapplies the layout. ExecDialog sends each modal run
 * through a replaceable handler held in a function-local static.
 */
#include "dialogframe.h"

#include "modal.h"

#include <QTimer>

namespace {
std::function<int(QDialog&)>& Handler() {
  static std::function<int(QDialog&)> h;
  return h;
}
}  // namespace

TKvoDialog::TKvoDialog(QWidget* Parent, int RestoreMs, bool AlsoMaximized)
    : QDialog(Parent), FTimer1(new QTimer(this)), FAlsoMaximized(AlsoMaximized) {
  FTimer1->setObjectName(QStringLiteral("Timer1"));
  FTimer1->setInterval(RestoreMs);
  connect(FTimer1, &QTimer::timeout, this, &TKvoDialog::Timer1Timer);
  FTimer1->start();
}

void TKvoDialog::Timer1Timer() {
  const Qt::WindowStates s = windowState();
  // Only the minimised and maximised bits are cleared; any other state bits are kept.
  if (s & Qt::WindowMinimized || (FAlsoMaximized && s & Qt::WindowMaximized))
    setWindowState(s & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void TKvoDialog::LayoutButtonsFromRight(const QList<QWidget*>& Buttons) {
  FRightButtons = Buttons;
  PlaceButtons();
}

void TKvoDialog::PlaceButtons() {
  int right = width() - 12;
  // Example: a client width of 400 and two buttons 75 wide place the first at x 313 and the next
  // at 307 − 75 = 232. Null entries are skipped without taking space.
  for (QWidget* b : std::as_const(FRightButtons)) {
    if (!b) continue;
    b->move(right - b->width(), height() - b->height() - 10);
    right = b->x() - 6;
  }
}

void TKvoDialog::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  PlaceButtons();
}

int ExecDialog(QDialog& Dialog) {
  // An installed handler replaces the modal loop entirely.
  if (Handler()) return Handler()(Dialog);
  return ExecModal(Dialog);
}

void SetDialogHandler(std::function<int(QDialog&)> H) { Handler() = std::move(H); }
