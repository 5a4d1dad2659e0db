// Whole-file reads and atomic whole-file writes.
#pragma once

#include <QByteArray>
#include <QString>

// The raw bytes of a regular file of at most MaxSize bytes; false with a
// reason. Anything else (a folder, a FIFO, a device, also behind a symbolic
// link) is refused without reading, and never more than MaxSize bytes are
// read, even from a file that grows meanwhile.
bool ReadWholeFile(const QString& Name, qint64 MaxSize, QByteArray& Out, QString& Error);
// Replaces the file with Bytes atomically: either all of them are in place or
// the old file is untouched. False with a reason; also when the name is taken
// by something that is not a regular file (a folder, a FIFO, a device, also
// behind a symbolic link), which stays as it is.
bool WriteWholeFile(const QString& Name, const QByteArray& Bytes, QString& Error);
