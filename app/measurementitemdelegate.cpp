/*
 * Draws the measurement list's two-line items and their tooltips from the texts the model
 * supplies. paint and helpEvent read the text, kind and series through the model's roles and pass
 * them to MLDrawItem and MLItemToolTip, which take the text apart with ParseListItem. Both use the
 * same 12-point font and the same left offsets, so the tooltip appears exactly when a drawn line
 * would be cut. sizeHint gives every row the fixed kListItemHeight.
 */
#include "measurementitemdelegate.h"

#include "colortext.h"
#include "listitems.h"
#include "measurementlistmodel.h"
#include "messages.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace {
constexpr QRgb kListColor = 0xFF373737;
constexpr int kFontPoints = 12;
constexpr int kNameLeft = 45;  // right of the swatch and the check mark
constexpr int kValueLeft = 2;

QFont ItemFont(const QFont& Font) {
  QFont f = Font;
  // Only the point size is replaced; the family and other attributes come from the view's font.
  f.setPointSize(kFontPoints);
  return f;
}

// The name line: a counter's name carries its series.
QString NameLine(const TParsedListItem& Item, int Kind, int Series) {
  // Series comes from the model's SeriesRole, so a counter of series 3 shows its name,
  // R_COUNTERSERIES and 3.
  return Kind == mkCounter ? Item.Name + R_COUNTERSERIES + QString::number(Series) : Item.Name;
}
}  // namespace

void MLDrawItem(QPainter& Canvas, const QRect& Rect, const QString& Text, int Kind, int Series, bool Selected,
                const QBrush& Background, const QFont& Font, const QImage& CheckMark) {
  Canvas.save();
  // The background is always filled, even for an item with nothing else to show.
  Canvas.fillRect(Rect, Background);
  const TParsedListItem item = ParseListItem(Text);
  const int l = Rect.left(), t = Rect.top();
  // An item of an unknown kind has no name, values or colour to show.
  if (HasListFields(Kind) && item.HasFields) {
    Canvas.setFont(ItemFont(Font));
    Canvas.setPen(Selected ? Qt::black : Qt::white);
    // QRect's right() is inclusive, hence the + 1 to get the width. Clamping to 0 keeps a narrow
    // row from producing negative text widths.
    const int wide = std::max(0, Rect.right() + 1 - l);
    // The name starts 45 pixels in and 4 down; the value line starts 2 pixels in and 20 down
    // within the 37-pixel row.
    Canvas.drawText(QRect(l + kNameLeft, t + 4, std::max(0, wide - kNameLeft), kListItemHeight),
                    Qt::AlignLeft | Qt::AlignTop, NameLine(item, Kind, Series));
    Canvas.drawText(QRect(l + kValueLeft, t + 20, std::max(0, wide - kValueLeft), kListItemHeight),
                    Qt::AlignLeft | Qt::AlignTop, item.Value);
    TColor c = 0;
    // A colour text that StringToColor can't read leaves out only the swatch.
    if (StringToColor(item.ColorText, c)) Canvas.fillRect(QRect(l + 4, t + 4, 15, 15), ToQColor(c));
  }
  // Drawn for any shown measurement, whatever its kind, at x + 25, between the swatch and the
  // name.
  if (item.Visible && !CheckMark.isNull()) Canvas.drawImage(QPoint(l + 25, t + 4), CheckMark);
  Canvas.restore();
}

QString MLItemToolTip(const QString& Text, int Kind, int Series, int Width, const QFont& Font) {
  const TParsedListItem item = ParseListItem(Text);
  if (!HasListFields(Kind) || !item.HasFields) return {};
  const QString name = NameLine(item, Kind, Series);
  const QFontMetrics metrics(ItemFont(Font));
  // Each line is measured against the space it is drawn in, with the same font as paint, so either
  // line being cut brings up the tooltip.
  const bool cut = metrics.horizontalAdvance(name) > Width - kNameLeft ||
                   metrics.horizontalAdvance(item.Value) > Width - kValueLeft;
  return cut ? name + u'\n' + item.Value : QString();
}

TMeasurementItemDelegate::TMeasurementItemDelegate(QImage CheckMark, QObject* Parent)
    : QStyledItemDelegate(Parent), FCheckMark(std::move(CheckMark)) {}

void TMeasurementItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                     const QModelIndex& Index) const {
  const bool selected = Option.state.testFlag(QStyle::State_Selected);
  // Selected rows use the palette's highlight; all other rows use the fixed dark list colour.
  const QBrush back = selected ? Option.palette.highlight() : QBrush(QColor::fromRgb(kListColor));
  MLDrawItem(*Painter, Option.rect, Index.data(Qt::DisplayRole).toString(),
             Index.data(TMeasurementListModel::KindRole).toInt(),
             Index.data(TMeasurementListModel::SeriesRole).toInt(), selected, back, Option.font, FCheckMark);
}

QSize TMeasurementItemDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const {
  // Only the height is fixed; the width follows the view.
  return {Option.rect.width(), kListItemHeight};
}

bool TMeasurementItemDelegate::helpEvent(QHelpEvent* Event, QAbstractItemView* View,
                                         const QStyleOptionViewItem& Option, const QModelIndex& Index) {
  // Other help events, and events on an invalid index, go to the base class.
  if (Event->type() != QEvent::ToolTip || !Index.isValid())
    return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
  const QString tip = MLItemToolTip(Index.data(Qt::DisplayRole).toString(),
                                    Index.data(TMeasurementListModel::KindRole).toInt(),
                                    Index.data(TMeasurementListModel::SeriesRole).toInt(), Option.rect.width(),
                                    Option.font);
  // Hiding when the text fits stops the previous item's tip from lingering. Passing the item's
  // rect makes Qt hide the tip once the pointer leaves that item.
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(Event->globalPos(), tip, View, Option.rect);
  return true;
}
