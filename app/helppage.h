// The help page shipped inside the program, opened in the browser from a
// file of its own so that it works offline.
#pragma once

#include <QString>

// The page written to a private temporary file (once per run; the file is
// deleted at exit). The empty text, with the reason in Error, when it could
// not be written.
QString HelpPage(QString& Error);
