// Text entries that pictures carry from their files (PNG text chunks, JPEG
// comments) and that an encoder writes back.
#pragma once

#include <QByteArray>
#include <QImage>

// The image with only the text entries that the encoder of Format accepts:
// the PNG encoder refuses a whole picture for one key without a printable
// character, so such an entry must not reach it. The pixels are shared when
// nothing has to go.
QImage WithEncodableText(const QImage& Image, const QByteArray& Format);

// The image without any text entry (the pixels shared when it has none).
QImage WithoutText(const QImage& Image);
