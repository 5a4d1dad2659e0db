#include "helppage.h"

#include "fileio.h"
#include "global.h"
#include "tempfile.h"

#include <QFileInfo>

QString HelpPage(QString& Error) {
  Q_INIT_RESOURCE(help);  // the resources live in a static library
  static QString written;
  if (!written.isEmpty() && QFileInfo(written).isFile()) return written;
  QByteArray page;
  if (!ReadWholeFile(QStringLiteral(":/help/index.html"), 1 << 20, page, Error)) return {};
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
