// Draws the two-line items of the measurement list from their texts.
#pragma once

#include <QImage>
#include <QStyledItemDelegate>

class QPainter;

constexpr int kListItemHeight = 37;

// Draws one item into Rect: the background, the name and the value line
// (black when selected, white otherwise), the 15 x 15 colour swatch and,
// for a shown measurement, the check mark. An item of a kind without fields
// gets its background and check mark only.
void MLDrawItem(QPainter& Canvas, const QRect& Rect, const QString& Text, int Kind, int Series, bool Selected,
                const QBrush& Background, const QFont& Font, const QImage& CheckMark);

// The tooltip of an item Width pixels wide: its name and value lines, when
// either is cut at that width with Font; empty when both fit (or the item
// has no fields).
QString MLItemToolTip(const QString& Text, int Kind, int Series, int Width, const QFont& Font);

class TMeasurementItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TMeasurementItemDelegate(QImage CheckMark, QObject* Parent = nullptr);

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  // An item cut by the list's width shows its whole text as its tooltip.
  bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                 const QModelIndex& Index) override;

 private:
  QImage FCheckMark;
};
