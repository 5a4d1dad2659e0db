// Checks on picture files that their decoders pass over in silence.
#pragma once

#include <QByteArrayView>
#include <QString>

// False when the JPEG data stop before the end-of-image marker that follows
// the image's scan data: the decoder then fills the missing part with grey
// and reports success. Data that are not JPEG at all are not judged (true).
bool JpegDataIsComplete(QByteArrayView Data);
// The same for a file; true when the file can't be read for the check.
bool JpegFileIsComplete(const QString& FileName);
