#include "helppage.h"

#include "fileio.h"
#include "global.h"
#include "tempfile.h"

#include <QFile>
#include <QFileInfo>

QString HelpPage(QString& Error) {
  Q_INIT_RESOURCE(help);  // the resources live in a static library
  static QString written;
  if (!written.isEmpty() && QFileInfo(written).isFile()) return written;
  // The page is built into the program (a resource, not a file on disk).
  QFile resource(QStringLiteral(":/help/index.html"));
  if (!resource.open(QIODevice::ReadOnly)) {
    Error = resource.errorString();
    return {};
  }
  const QByteArray page = resource.readAll();
  const QString name = GetTempFile(QStringLiteral(".html"));
  if (name.isEmpty()) {
    Error = QStringLiteral("no temporary file could be created");
    return {};
  }
  TempFiles.append(name);
  if (!WriteWholeFile(name, page, Error)) return {};
  written = name;
  return name;
}
