/*
 * Every open request goes through OpenURL, which asks the installed handler when there is one and
 * the desktop's services otherwise; the variants that tell the user add a warning naming the file
 * path or address when opening fails.
 */
#include "opener.h"

#include "messages.h"
#include "prompts.h"

#include <QDesktopServices>
#include <QDir>

namespace {
std::function<bool(const QUrl&)>& Opener() {
  // A function-local static, so it is built on first use and stays empty until SetUrlOpener
  // installs a handler.
  static std::function<bool(const QUrl&)> o;
  return o;
}
}  // namespace

bool OpenURL(const QUrl& Url) {
  // An installed handler's answer replaces the desktop's entirely; the desktop is not tried after
  // it fails.
  if (Opener()) return Opener()(Url);
  return QDesktopServices::openUrl(Url);
}

bool OpenDocument(const QString& FileName) { return OpenURL(QUrl::fromLocalFile(FileName)); }

bool OpenURLOrTell(const QUrl& Url) {
  if (OpenURL(Url)) return true;
  const QString name = Url.isLocalFile() ? QDir::toNativeSeparators(Url.toLocalFile()) : Url.toString();
  ShowWarning(FormatMsg(R_NOOPENER, name));
  return false;
}

bool OpenDocumentOrTell(const QString& FileName) { return OpenURLOrTell(QUrl::fromLocalFile(FileName)); }

void SetUrlOpener(std::function<bool(const QUrl&)> O) { Opener() = std::move(O); }
