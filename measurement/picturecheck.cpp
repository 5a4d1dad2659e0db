#include "picturecheck.h"

#include <QFile>

bool JpegDataIsComplete(QByteArrayView Data) {
  const auto at = [&Data](qsizetype i) { return static_cast<unsigned char>(Data[i]); };
  const qsizetype n = Data.size();
  if (n < 2 || at(0) != 0xFF || at(1) != 0xD8) return true;
  // The segments before the first scan carry their lengths; they are skipped
  // whole, so that the end marker of an embedded thumbnail does not count.
  qsizetype pos = 2;
  for (;;) {
    while (pos < n && at(pos) != 0xFF) ++pos;  // stray bytes, as the decoder skips them
    while (pos < n && at(pos) == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return false;
    const unsigned marker = at(pos++);
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (pos + 2 > n) return false;
    const qsizetype length = (qsizetype(at(pos)) << 8) | at(pos + 1);
    if (length < 2) return true;  // broken beyond what this check judges
    pos += length;
    if (marker == 0xDA) break;  // the first scan's header
  }
  // Scan data hold no 0xFF 0xD9 pair except the end marker (0xFF is stuffed).
  for (qsizetype i = pos; i + 1 < n; ++i)
    if (at(i) == 0xFF && at(i + 1) == 0xD9) return true;
  return false;
}

bool PngChunksFit(QByteArrayView Data) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (Data.size() < 8 || Data.first(8) != QByteArrayView(kSignature, 8)) return true;
  const auto at = [&Data](qsizetype i) { return static_cast<quint32>(static_cast<unsigned char>(Data[i])); };
  qsizetype pos = 8;
  // Each chunk: length, type, data, checksum. Data cut at a chunk boundary
  // are left to the decoder, which reports them.
  while (Data.size() - pos >= 8) {
    const quint32 length = at(pos) << 24 | at(pos + 1) << 16 | at(pos + 2) << 8 | at(pos + 3);
    if (length > 0x7FFFFFFFu || qint64(length) + 12 > Data.size() - pos) return false;
    if (Data.sliced(pos + 4, 4) == QByteArrayView("IEND", 4)) return true;
    pos += qsizetype(length) + 12;
  }
  return true;
}

TPictureFileCheck CheckPictureFile(const QString& FileName) {
  const auto check = [](QByteArrayView Data) { return TPictureFileCheck{PngChunksFit(Data), JpegDataIsComplete(Data)}; };
  // Read when small (mapping costs more than reading a few pages), mapped
  // when possible otherwise.
  constexpr qint64 kReadBelow = qint64(1) << 20;
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  const qint64 size = f.size();
  if (size <= 0) return {};
  if (size < kReadBelow) return check(QByteArrayView(f.read(size)));
  if (const uchar* p = f.map(0, size))
    return check(QByteArrayView(reinterpret_cast<const char*>(p), static_cast<qsizetype>(size)));
  return check(QByteArrayView(f.readAll()));
}
