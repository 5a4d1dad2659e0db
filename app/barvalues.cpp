#include "barvalues.h"

#include <algorithm>

int TypedBarValue(const QString& Text, int Default, int Min, int Max) {
  QString digits;
  for (const QChar c : Text)
    if (c >= u'0' && c <= u'9') digits += c;
  bool ok = false;
  const int v = digits.toInt(&ok);  // false for no digit and for an overflow
  return std::clamp(ok ? v : Default, Min, Max);
}
