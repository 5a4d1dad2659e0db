// The measurements-file text reader: any bytes read without failing, and
// whatever was read is written so that it reads back the same; the bytes
// are that text exactly when the comparison with it says so.
#include "fuzzsupport.h"
#include "kmrfile.h"

#include <cmath>

namespace {

// Compares every field exactly except the five floating-point ones, which need only agree to the
// relative precision SameStoredFloat allows.
void CheckSameRecord(const Tmeasurement& A, const Tmeasurement& B) {
  FUZZ_CHECK(A.x1 == B.x1 && A.y1 == B.y1 && A.x2 == B.x2 && A.y2 == B.y2 && A.x3 == B.x3 && A.y3 == B.y3);
  FUZZ_CHECK(A.color == B.color);
  FUZZ_CHECK(A.linewidth == B.linewidth);
  FUZZ_CHECK(A.kind == B.kind);
  FUZZ_CHECK(A.show == B.show);
  FUZZ_CHECK(A.center == B.center);
  FUZZ_CHECK(A.data == B.data);
  FUZZ_CHECK(A.options == B.options);
  const std::pair<long double, long double> floats[] = {
      {A.measure, B.measure}, {A.measure2, B.measure2}, {A.radius, B.radius}, {A.angle, B.angle},
      {A.rotation, B.rotation}};
  for (const auto& [a, b] : floats)
    FUZZ_CHECK_MSG(SameStoredFloat(a, b), QStringLiteral("%1 came back as %2")
                                              .arg(static_cast<double>(a), 0, 'g', 17)
                                              .arg(static_cast<double>(b), 0, 'g', 17));
}

}  // namespace

int FuzzKmrText(const std::uint8_t* Data, std::size_t Size) {
  const TKmrContents first = ReadMeasurementsText(QByteArrayView(Data, static_cast<qsizetype>(Size)));
  for (const Tmeasurement& m : first.Measurements) {
    // Every magic-wand or brush record that is read must come out with y2 equal to -1.
    if (m.kind == mkMagicWand || m.kind == mkBrush) FUZZ_CHECK(m.y2 == -1);
    FUZZ_CHECK(std::isfinite(m.measure) && std::isfinite(m.measure2) && std::isfinite(m.radius) &&
               std::isfinite(m.angle) && std::isfinite(m.rotation));
  }
  FUZZ_CHECK(std::isfinite(first.Conversion));

  const QByteArray text = WriteMeasurementsText(first.Conversion, first.Measurements);
  FUZZ_CHECK(text.endsWith('\n'));
  // The comparison without the whole text agrees with comparing the bytes.
  const QByteArrayView bytes(Data, static_cast<qsizetype>(Size));
  // IsMeasurementsText must report a match on the raw input exactly when those bytes equal the
  // text written from what they decoded to.
  FUZZ_CHECK(IsMeasurementsText(bytes, first.Conversion, first.Measurements) == (bytes == text));
  // The freshly written text must always be recognised as the text of the contents it came from.
  FUZZ_CHECK(IsMeasurementsText(text, first.Conversion, first.Measurements));
  const TKmrContents second = ReadMeasurementsText(text);
  FUZZ_CHECK_MSG(SameStoredFloat(first.Conversion, second.Conversion),
                 QStringLiteral("conversion %1 came back as %2")
                     .arg(static_cast<double>(first.Conversion), 0, 'g', 17)
                     .arg(static_cast<double>(second.Conversion), 0, 'g', 17));
  // A second read of the written text must give the same number of records, each equal field by
  // field to the first read.
  FUZZ_CHECK(first.Measurements.size() == second.Measurements.size());
  for (std::size_t i = 0; i < first.Measurements.size(); ++i)
    CheckSameRecord(first.Measurements[i], second.Measurements[i]);
  return 0;
}
