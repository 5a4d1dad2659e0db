#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

int ExecModal(QDialog& Dialog) {
  QWidget* owner = Dialog.parentWidget() ? Dialog.parentWidget()->window() : QApplication::activeWindow();
  const QPointer<QWidget> opener = owner != &Dialog ? owner : nullptr;
  const int result = Dialog.exec();
  // A window closed, hidden or minimised meanwhile is left as it is; the
  // activation gives the keyboard to the widget that had it in the window.
  if (opener && opener->isVisible() && !opener->isMinimized()) opener->activateWindow();
  return result;
}
