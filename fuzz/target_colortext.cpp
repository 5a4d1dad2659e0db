// The colour texts: any text is read without failing, and any colour is
// written as a name or "$" and eight upper-case hex digits that reads back
// as the same colour.
#include "colortext.h"
#include "fuzzsupport.h"

#include <cstring>

namespace {

void CheckWritten(TColor C) {
  const QString text = ColorToString(C);
  const bool hex = text.size() == 9 && text[0] == u'$' &&
                   std::all_of(text.begin() + 1, text.end(), [](QChar ch) {
                     return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F');
                   });
  FUZZ_CHECK_MSG(hex || text.startsWith(QLatin1String("cl")), text);
  TColor back = ~C;
  FUZZ_CHECK_MSG(StringToColor(text, back), text);
  FUZZ_CHECK(back == C);
  FUZZ_CHECK(FromQColor(ToQColor(C)) == (C & 0xFFFFFFu));
}

}  // namespace

int FuzzColorText(const std::uint8_t* Data, std::size_t Size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  TColor c = 0x12345678;
  if (StringToColor(text, c))
    CheckWritten(c);
  else
    FUZZ_CHECK(c == 0x12345678);
  if (Size >= sizeof(TColor)) {
    TColor raw;
    std::memcpy(&raw, Data, sizeof raw);
    CheckWritten(raw);
  }
  return 0;
}
