#include "measurementlistmodel.h"

#include <utility>

void TMeasurementListModel::SetItems(std::vector<TListItem> Items) {
  beginResetModel();
  FItems = std::move(Items);
  endResetModel();
}

int TMeasurementListModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FItems.size());
}

QVariant TMeasurementListModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() < 0 || Index.row() >= rowCount()) return {};
  const TListItem& item = FItems[static_cast<std::size_t>(Index.row())];
  switch (Role) {
    case Qt::DisplayRole: return item.Text;
    case KindRole: return item.Kind;
    case SeriesRole: return item.Series;
    default: return {};
  }
}
