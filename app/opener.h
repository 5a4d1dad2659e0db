// Opening documents and web pages with the desktop's own programs, through
// one seam that tests replace.
#pragma once

#include <QUrl>
#include <functional>

// Opens Url with the desktop's handler (the browser for a web page or an
// HTML file); false when none could be started. A test's handler is asked
// instead when one is installed.
bool OpenURL(const QUrl& Url);
// A local file, by its path.
bool OpenDocument(const QString& FileName);
// The same, but when the desktop has no program for it the user is told so,
// with the address or the file's path, to open it by hand.
bool OpenURLOrTell(const QUrl& Url);
bool OpenDocumentOrTell(const QString& FileName);
// An empty handler restores the desktop's.
void SetUrlOpener(std::function<bool(const QUrl&)> Opener);
