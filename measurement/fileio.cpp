#include "fileio.h"

#include <QFile>
#include <QSaveFile>

bool ReadWholeFile(const QString& Name, qint64 MaxSize, QByteArray& Out, QString& Error) {
  QFile f(Name);
  if (!f.open(QIODevice::ReadOnly)) {
    Error = f.errorString();
    return false;
  }
  const qint64 size = f.size();
  if (size > MaxSize) {
    Error = QStringLiteral("the file is too large (%1 bytes)").arg(size);
    return false;
  }
  QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    Error = f.errorString();
    return false;
  }
  if (bytes.size() > MaxSize) {
    Error = QStringLiteral("the file is too large");
    return false;
  }
  Out = std::move(bytes);
  return true;
}

bool WriteWholeFile(const QString& Name, const QByteArray& Bytes, QString& Error) {
  // Unbuffered, so that a short write (disk full, file size limit) shows in
  // write()'s result; a buffered QSaveFile can commit a truncated file.
  QSaveFile f(Name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    Error = f.errorString();
    return false;
  }
  if (f.write(Bytes) != Bytes.size()) {
    Error = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("the data could not all be written");
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    Error = f.errorString();
    return false;
  }
  return true;
}
