// The measurement list's model: one row per measurement of the control.
// Row i always stands for measurement i. A row's item is made when a view
// asks for it (a view of uniform rows asks only for those it shows), from
// the control's list and the numbers taken when the rows were last set.
#pragma once

#include "listitems.h"

#include <QAbstractListModel>
#include <QPointer>
#include <vector>

class TKvoCustomImage;

class TMeasurementListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // Roles besides Qt::DisplayRole (the item text).
  enum { KindRole = Qt::UserRole + 1, SeriesRole };

  using QAbstractListModel::QAbstractListModel;

  // One row per measurement of Image (none for null); a model reset: views
  // lose their selection.
  void SetList(const TKvoCustomImage* Image);
  // The item of row Row as it shows now.
  TListItem Item(int Row) const;

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

 private:
  QPointer<const TKvoCustomImage> FImage;
  int FRows = 0;
  long double FConversion = 1;
  iarray FNumbers, FCounterNumbers;
};
