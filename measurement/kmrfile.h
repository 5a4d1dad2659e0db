// The measurements file (image file name + ".kmr"): INI text with a section
// "Main" (the conversion factor) and one section "MS<i>" per measurement.
// Plain conversions between its bytes and the records; no file system here
// except ReadMeasurementsFile.
#pragma once

#include "fileio.h"
#include "global.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

struct TKmrContents {
  long double Conversion = 1.0L;
  std::vector<Tmeasurement> Measurements;
  bool HasMain = false;  // a section "Main" was found
};

// The whole file as written on save: LF line ends, the last line included,
// an empty line between sections. The y2 of wand and brush measurements is a
// run-time mask slot and is written as -1.
QByteArray WriteMeasurementsText(long double Conversion, const std::vector<Tmeasurement>& List);
// Bytes == WriteMeasurementsText(Conversion, List), found section by section
// without building the whole text, and ending at the first difference.
bool IsMeasurementsText(QByteArrayView Bytes, long double Conversion, const std::vector<Tmeasurement>& List);

// Reads the file leniently: sections MS0, MS1, ... up to the first missing
// number; a missing or unreadable value takes its key's default (non-finite
// floats too, an unreadable colour gives clBlack); wand and brush records get
// y2 = -1 (no mask yet). Never fails and never throws on malformed text.
TKmrContents ReadMeasurementsText(QByteArrayView Bytes);

// Larger measurements files are refused rather than read: a guard against
// running out of memory, far above any real list (10,000 measurements take a
// few megabytes).
inline constexpr qint64 kMaxMeasurementsFileSize = qint64(1024) * 1024 * 1024;

// Reads and parses a measurements file. False with a reason in Error when it
// can't be opened or read, is larger than kMaxMeasurementsFileSize, or holds
// more than blanks but nothing that reads as measurements (no section "Main"
// and no first measurement): a file that a save must not replace unasked.
// Bytes, when given, receives the file's bytes as read.
bool ReadMeasurementsFile(const QString& Name, TKmrContents& Out, QString& Error, QByteArray* Bytes = nullptr);
