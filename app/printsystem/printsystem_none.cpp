// Platforms whose Qt print engine hands jobs to no separate print system:
// the engine's own end of the job is the answer.
#include "printsystem.h"

#include <QString>

bool LastPrintJobTaken(QString& Reason) {
  Reason.clear();
  return true;
}
