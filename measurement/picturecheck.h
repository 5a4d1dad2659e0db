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

// False when a PNG chunk claims more bytes than the data hold. libpng takes
// such a length at its word and spends seconds and more than a gigabyte on a
// file of a few hundred bytes before it fails; such data are damaged anyway.
// Data that are not PNG are not judged (true).
bool PngChunksFit(QByteArrayView Data);

// Both checks on a picture file, which is read once for them; each is true
// when the file can't be read.
struct TPictureFileCheck {
  bool PngChunksFit = true;
  bool JpegComplete = true;
};
TPictureFileCheck CheckPictureFile(const QString& FileName);
