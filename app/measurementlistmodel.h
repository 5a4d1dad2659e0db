// The measurement list's model: one row per measurement, rebuilt whole
// whenever the measurements change. Row i always stands for measurement i.
#pragma once

#include "listitems.h"

#include <QAbstractListModel>
#include <vector>

class TMeasurementListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // Roles besides Qt::DisplayRole (the item text).
  enum { KindRole = Qt::UserRole + 1, SeriesRole };

  using QAbstractListModel::QAbstractListModel;

  // Replaces every row (a model reset: views lose their selection).
  void SetItems(std::vector<TListItem> Items);
  const std::vector<TListItem>& Items() const { return FItems; }

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

 private:
  std::vector<TListItem> FItems;
};
