#include "opener.h"

#include <QDesktopServices>

namespace {
std::function<bool(const QUrl&)>& Opener() {
  static std::function<bool(const QUrl&)> o;
  return o;
}
}  // namespace

bool OpenURL(const QUrl& Url) {
  if (Opener()) return Opener()(Url);
  return QDesktopServices::openUrl(Url);
}

bool OpenDocument(const QString& FileName) { return OpenURL(QUrl::fromLocalFile(FileName)); }

void SetUrlOpener(std::function<bool(const QUrl&)> O) { Opener() = std::move(O); }
