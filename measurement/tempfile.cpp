#include "tempfile.h"

#include <QDir>
#include <QTemporaryFile>

QString GetTempFile(const QString& Ext) {
  QTemporaryFile f(QDir::tempPath() + QStringLiteral("/kalvoroim-XXXXXX") + Ext);
  f.setAutoRemove(false);
  if (!f.open()) return {};
  return f.fileName();
}
