#include "measurementitemdelegate.h"

#include "colortext.h"
#include "listitems.h"
#include "measurementlistmodel.h"
#include "messages.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace {
constexpr QRgb kListColor = 0xFF373737;
constexpr int kFontPoints = 12;
}  // namespace

void MLDrawItem(QPainter& Canvas, const QRect& Rect, const QString& Text, int Kind, int Series, bool Selected,
                const QBrush& Background, const QFont& Font, const QImage& CheckMark) {
  Canvas.save();
  Canvas.fillRect(Rect, Background);
  const TParsedListItem item = ParseListItem(Text);
  const int l = Rect.left(), t = Rect.top();
  // An item of an unknown kind has no name, values or colour to show.
  if (HasListFields(Kind) && item.HasFields) {
    QFont f = Font;
    f.setPointSize(kFontPoints);
    Canvas.setFont(f);
    Canvas.setPen(Selected ? Qt::black : Qt::white);
    QString name = item.Name;
    if (Kind == mkCounter) name += R_COUNTERSERIES + QString::number(Series);
    const int wide = std::max(0, Rect.right() + 1 - l);
    Canvas.drawText(QRect(l + 45, t + 4, std::max(0, wide - 45), kListItemHeight), Qt::AlignLeft | Qt::AlignTop,
                    name);
    Canvas.drawText(QRect(l + 2, t + 20, std::max(0, wide - 2), kListItemHeight), Qt::AlignLeft | Qt::AlignTop,
                    item.Value);
    TColor c = 0;
    if (StringToColor(item.ColorText, c)) Canvas.fillRect(QRect(l + 4, t + 4, 15, 15), ToQColor(c));
  }
  if (item.Visible && !CheckMark.isNull()) Canvas.drawImage(QPoint(l + 25, t + 4), CheckMark);
  Canvas.restore();
}

TMeasurementItemDelegate::TMeasurementItemDelegate(QImage CheckMark, QObject* Parent)
    : QStyledItemDelegate(Parent), FCheckMark(std::move(CheckMark)) {}

void TMeasurementItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                     const QModelIndex& Index) const {
  const bool selected = Option.state.testFlag(QStyle::State_Selected);
  const QBrush back = selected ? Option.palette.highlight() : QBrush(QColor::fromRgb(kListColor));
  MLDrawItem(*Painter, Option.rect, Index.data(Qt::DisplayRole).toString(),
             Index.data(TMeasurementListModel::KindRole).toInt(),
             Index.data(TMeasurementListModel::SeriesRole).toInt(), selected, back, Option.font, FCheckMark);
}

QSize TMeasurementItemDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const {
  return {Option.rect.width(), kListItemHeight};
}
