/*
 * Routes the print dialog through a replaceable handler kept in a function-local static; while one
 * is set, PrintDialog calls it and shows no dialog.
 */
#include "printdialog.h"

#include "modal.h"

#include <QPrintDialog>
#include <utility>

namespace {
std::function<bool(QPrinter&)>& Handler() {
  static std::function<bool(QPrinter&)> h;
  return h;
}
}  // namespace

bool PrintDialog(QPrinter& Printer, QWidget* Parent) {
  if (Handler()) return Handler()(Printer);
  QPrintDialog dialog(&Printer, Parent);
  return ExecModal(dialog) == QDialog::Accepted;
}

void SetPrintDialogHandler(std::function<bool(QPrinter&)> H) { Handler() = std::move(H); }
