// CUPS, which Qt's print engine submits jobs to (cupsPrintFile): after it the
// library's last error is the answer to that job (creating it or sending its
// document).
#include "printsystem.h"

#include <QString>
#include <cups/cups.h>

bool LastPrintJobTaken(QString& Reason) {
  const ipp_status_t status = cupsLastError();
  if (IppStatusSuccessful(status)) {
    Reason.clear();
    return true;
  }
  const char* text = cupsLastErrorString();
  Reason = QString::fromUtf8(text && *text ? text : ippErrorString(status));
  return false;
}
