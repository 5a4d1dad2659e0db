/*
 * Builds the one-string items of the measurement list and takes them apart again. ListItemText
 * joins the visibility letter, the kind's name word with its number, ValueText's value and the
 * colour text with "#". BuildListItems does this for the whole list with numbers from
 * GetLabelNumbers. ParseListItem splits such a text back into its fields for drawing.
 */
#include "listitems.h"

#include "colortext.h"
#include "imautil.h"
#include "labels.h"
#include "measurevalues.h"
#include "messages.h"

namespace {

QString AreaText(const TMeasurementValues& V) { return R_A + NumberText(V.Area); }

QString ValueText(const Tmeasurement& M, long double C) {
  const TMeasurementValues v = MeasurementValues(M, C);
  switch (M.kind) {
    case mkLine:
      return R_L + NumberText(v.Length);
    case mkAngle:
      return NumberText(v.Angle) + R_DEGREE;
    case mkPolygon:
    case mkFreeForm: {
      QString s = R_L + NumberText(v.Length);
      // A second "#" separates the area part; ParseListItem later removes it, joining both parts
      // into one value line.
      if (v.Area) s += u'#' + AreaText(v);
      return s;
    }
    case mkEllipse:
      return R_PERI + NumberText(v.Length) + u'#' + AreaText(v);
    case mkArc:
      return R_RADIUS + NumberText(v.Radius) + u'#' + R_ANGLE2 + NumberText(v.Angle);
    case mkMagicWand:
    case mkBrush:
      return AreaText(v);
    case mkCounter:
      return CounterPixelText(M);
    default:
      return {};
  }
}

QString NameWord(std::int32_t Kind) {
  switch (Kind) {
    case mkLine: return R_LINE;
    case mkAngle: return R_ANGLE;
    case mkPolygon: return R_POL;
    case mkEllipse: return R_ELI;
    case mkFreeForm: return R_FREEFORM;
    case mkArc: return R_ARC;
    case mkMagicWand: return R_WAND;
    case mkBrush: return R_BRUSH;
    case mkCounter: return R_COUNTER;
    default: return {};
  }
}

}  // namespace

bool HasListFields(std::int32_t Kind) {
  // Two ranges of kind codes; any kind outside both becomes the visibility letter alone.
  return (Kind >= mkLine && Kind <= mkPolygon) || (Kind >= mkEllipse && Kind <= mkBrush);
}

QString ListItemText(const Tmeasurement& M, int Number, long double Conversion) {
  QString s = M.show ? QStringLiteral("S") : QStringLiteral("H");
  // Such a text holds no "#", so ParseListItem reads it with HasFields false.
  if (!HasListFields(M.kind)) return s;
  // The name word and number run together with no separator, as in the line word followed by "3",
  // then "#", the value, "#" and the colour.
  s += NameWord(M.kind) + QString::number(Number) + u'#' + ValueText(M, Conversion) + u'#' +
       ColorToString(M.color);
  return s;
}

std::vector<TListItem> BuildListItems(const std::vector<Tmeasurement>& List, std::uint8_t Numbering,
                                      long double Conversion) {
  // The labels' numbering, with hidden measurements numbered too.
  iarray numbers, counterNumbers;
  // true numbers hidden measurements too; numbers and counterNumbers are indexed like List.
  GetLabelNumbers(List, Numbering, numbers, counterNumbers, true);
  std::vector<TListItem> items;
  items.reserve(List.size());
  for (std::size_t i = 0; i < List.size(); ++i) {
    const Tmeasurement& m = List[i];
    const bool counter = m.kind == mkCounter;
    // A counter takes its number within its series from counterNumbers, and every other kind takes
    // its number from numbers with a series of 0.
    items.push_back({ListItemText(m, counter ? counterNumbers[i] : numbers[i], Conversion), m.kind,
                     counter ? m.x2 : 0});
  }
  return items;
}

TParsedListItem ParseListItem(const QString& Text) {
  TParsedListItem p;
  // Any text not starting with "S", the empty one included, reads as hidden.
  p.Visible = Text.startsWith(u'S');
  const qsizetype first = Text.indexOf(u'#');
  if (first < 0) return p;
  const qsizetype last = Text.lastIndexOf(u'#');
  p.HasFields = true;
  // Starts at 1 to skip the visibility letter.
  p.Name = Text.mid(1, first - 1);
  p.ColorText = Text.mid(last + 1);
  // With a single "#", first equals last, so Value stays empty while Name and ColorText split at
  // that one "#".
  if (last > first) {
    p.Value = Text.mid(first + 1, last - first - 1);
    // The inner "#" of a two-part value is removed, so the parts join on one line.
    p.Value.remove(u'#');
  }
  return p;
}
