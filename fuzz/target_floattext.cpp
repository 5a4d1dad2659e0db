// The float texts of the measurements and settings files: any text is read
// without failing, and any value (read from text, or any 64-bit pattern) is
// written so that it reads back as the same value.
#include "floattext.h"
#include "fuzzsupport.h"

#include <cmath>
#include <cstring>

namespace {

bool WellFormed(const QByteArray& T) {
  if (T == "Nan" || T == "+Inf" || T == "-Inf") return true;
  for (const char c : T)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'E')) return false;
  return !T.isEmpty();
}

void CheckWritten(double V) {
  const QByteArray text = FloatToLatin1(V);
  FUZZ_CHECK_MSG(WellFormed(text), QString::fromLatin1(text));
  double back = 0;
  FUZZ_CHECK_MSG(TextToFloat(QByteArrayView(text), back), QString::fromLatin1(text));
  if (std::isnan(V)) {
    FUZZ_CHECK(std::isnan(back));
    return;
  }
  FUZZ_CHECK_MSG(SameStoredFloat(V, back), QStringLiteral("%1 written as %2 reads back as %3")
                                                .arg(V, 0, 'g', 17)
                                                .arg(QString::fromLatin1(text))
                                                .arg(back, 0, 'g', 17));
  // The text of what was read back is the same text.
  FUZZ_CHECK(FloatToLatin1(back) == text);
  FUZZ_CHECK(FloatToText(V) == QString::fromLatin1(text));
}

}  // namespace

int FuzzFloatText(const std::uint8_t* Data, std::size_t Size) {
  const QByteArrayView bytes(Data, static_cast<qsizetype>(Size));
  double v = 12345;
  const bool ok = TextToFloat(bytes, v);
  if (!ok) FUZZ_CHECK(v == 12345);
  if (ok) CheckWritten(v);
  // The text as characters gives the same answer (nothing outside ASCII is a number).
  double w = 12345;
  const bool okText = TextToFloat(QStringView(QString::fromLatin1(bytes)), w);
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  FUZZ_CHECK(okText == (ok && ascii));
  if (okText) FUZZ_CHECK(std::memcmp(&v, &w, sizeof v) == 0);

  if (Size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, Data, sizeof raw);
    CheckWritten(raw);
  }
  return 0;
}
