// The platform's print dialog, behind a seam that tests answer.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

// Shows the print dialog on Printer (printer, copies, print to a file ...);
// true when the user chose to print. An installed handler answers instead:
// it may change the printer as the user would and returns the choice.
bool PrintDialog(QPrinter& Printer, QWidget* Parent);
// An empty handler restores the real dialog.
void SetPrintDialogHandler(std::function<bool(QPrinter&)> Handler);
