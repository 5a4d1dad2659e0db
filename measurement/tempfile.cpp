#include "tempfile.h"

#include <QDir>
#include <QTemporaryFile>

QString GetTempFile(const QString& Ext) {
  // A temporary folder that doesn't exist gives no path at all, which must
  // not put the file into the root folder.
  const QString folder = QDir::tempPath();
  if (folder.isEmpty()) return {};
  QTemporaryFile f(folder + QStringLiteral("/kalvoroim-XXXXXX") + Ext);
  f.setAutoRemove(false);
  if (!f.open()) return {};
  return f.fileName();
}

QString TempFolder() {
  const QString folder = QDir::tempPath();
  return folder.isEmpty() ? qEnvironmentVariable("TMPDIR") : folder;
}
