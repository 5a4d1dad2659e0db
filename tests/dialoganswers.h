// Answering the program's dialogs in tests, through the modal seam.
#pragma once

#include "dialogframe.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>
#include <functional>

// Installs a dialog handler for the lifetime of the object.
struct DialogAnswers {
  explicit DialogAnswers(std::function<int(QDialog&)> H) { SetDialogHandler(std::move(H)); }
  ~DialogAnswers() { SetDialogHandler({}); }
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;
};

// Clicks one of the dialog's buttons and returns the result it gave.
inline int Answer(QPushButton* Button, QDialog& D) {
  QTest::mouseClick(Button, Qt::LeftButton);
  return D.result();
}
