// Whole-file reads and atomic whole-file writes.
#pragma once

#include <QByteArray>
#include <QString>

// The raw bytes of a file of at most MaxSize bytes; false with a reason.
bool ReadWholeFile(const QString& Name, qint64 MaxSize, QByteArray& Out, QString& Error);
// Replaces the file with Bytes atomically: either all of them are in place or
// the old file is untouched. False with a reason.
bool WriteWholeFile(const QString& Name, const QByteArray& Bytes, QString& Error);
