// The print system's answer to a job. Qt's print engine hands a job to the
// print system when the painter ends and drops the answer, so a job the
// system refuses (a queue that rejects jobs, a printer that is gone, no print
// service) would vanish unnoticed; the system's client library keeps the
// answer to its last request, per thread, until the next one.
#pragma once

class QString;

// Whether the print system took the job that Qt's engine last handed over
// from this thread; when it did not, false with the system's reason in
// Reason. Ask right after the painter on a printer (not a file) ends, before
// anything else on this thread talks to the print system. Where the engine
// hands jobs to no such system, always true.
bool LastPrintJobTaken(QString& Reason);

// Whether an IPP status code is of the successful class (0x0000 to 0x00ff):
// the request was done, also where the server changed or ignored some of
// what it asked for.
constexpr bool IppStatusSuccessful(int Status) { return Status >= 0 && Status < 0x0100; }
