// Where the document window's keyboard goes. The typing boxes (zoom,
// tolerance, brush size) keep their own editing keys, Ctrl+Z among them,
// while the user types; once he is done with a box the keyboard goes back to
// the picture, where the window's shortcuts work.
#include "eventhook.h"
#include "imageform.h"
#include "ui_app_imageform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

void TImageForm::HookTypingBox(QLineEdit* Box, std::function<void()> Apply) {
  // Released keys, as the value is taken when Enter comes up.
  HookEvents(Box, [this, Box, Apply = std::move(Apply)](QEvent* Event) {
    if (Event->type() != QEvent::KeyRelease) return false;
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Apply();
    } else if (key == Qt::Key_Escape) {
      // Back to the text the program last wrote: every text it sets starts
      // the box's undo history afresh.
      while (Box->isUndoAvailable()) Box->undo();
    } else {
      return false;
    }
    GiveKeyboardToPicture();
    return false;
  });
}

void TImageForm::GiveKeyboardToPicture() { ui->ScrollBox1->setFocus(Qt::OtherFocusReason); }

bool TImageForm::TypingBoxHasKeyboard() const {
  const QWidget* w = QApplication::focusWidget();
  return w && (w == ui->zoombox || w == ui->mwbox || w == ui->tbrush);
}

void TImageForm::KeyboardAfterPress(QWidget* Target) {
  // Qt has given the keyboard already to a widget that takes it on a click
  // (the list, the picture, another box); a button or a bar doesn't take it.
  if (!TypingBoxHasKeyboard() || !Target || !centralWidget()->isAncestorOf(Target)) return;
  QWidget* box = QApplication::focusWidget();
  if (Target == box || box->isAncestorOf(Target)) return;
  GiveKeyboardToPicture();
}
