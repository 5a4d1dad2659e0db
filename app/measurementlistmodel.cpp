/*
 * Lists a control's measurements as rows without storing their texts. SetList records the image,
 * its row count, conversion and label numbers inside a model reset. Item builds each row's text on
 * request through ListItemText. The QPointer makes a deleted image read as null, so its rows then
 * come back empty.
 */
#include "measurementlistmodel.h"

#include "kvoimage.h"
#include "labels.h"

void TMeasurementListModel::SetList(const TKvoCustomImage* Image) {
  beginResetModel();
  FImage = Image;
  // The row count is fixed here; measurements added later appear only after another SetList.
  FRows = Image ? Image->NMeasurements() : 0;
  FConversion = Image ? Image->Conversion() : 1;
  // The labels' numbering, with hidden measurements numbered too.
  if (Image)
    GetLabelNumbers(Image->Measurements(), Image->Numbering(), FNumbers, FCounterNumbers, true);
  else
    FNumbers.clear(), FCounterNumbers.clear();
  endResetModel();
}

TListItem TMeasurementListModel::Item(int Row) const {
  // Checking the image's current count as well as FRows means a list that shrank since SetList
  // yields empty items instead of reading past its end.
  if (!FImage || Row < 0 || Row >= FRows || Row >= FImage->NMeasurements()) return {};
  const auto i = static_cast<std::size_t>(Row);
  const Tmeasurement& m = FImage->Measurements()[i];
  const bool counter = m.kind == mkCounter;
  return {ListItemText(m, counter ? FCounterNumbers[i] : FNumbers[i], FConversion), m.kind, counter ? m.x2 : 0};
}

int TMeasurementListModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FRows; }

QVariant TMeasurementListModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() < 0 || Index.row() >= rowCount()) return {};
  // Any other role returns an empty QVariant.
  if (Role != Qt::DisplayRole && Role != KindRole && Role != SeriesRole) return {};
  const TListItem item = Item(Index.row());
  switch (Role) {
    case Qt::DisplayRole: return item.Text;
    case KindRole: return item.Kind;
    // The remaining role here is SeriesRole.
    default: return item.Series;
  }
}
