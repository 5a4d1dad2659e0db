// The select-by-tool dialog: one box per kind of measurement.
#pragma once

#include "dialogframe.h"

#include <QList>
#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
namespace Ui {
class FSelMGroup;
}

class TFSelMGroup : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate: the nine unchecked boxes of SelGroupBoxes(), OK and Cancel
  // laid out from the right.
  explicit TFSelMGroup(QWidget* Parent = nullptr);
  ~TFSelMGroup() override;

  QGroupBox* tools() const;
  // The boxes in the order of SelGroupBoxes().
  const QList<QCheckBox*>& Boxes() const { return FBoxes; }
  QPushButton* OKBtn() const;
  QPushButton* CancelBtn() const;

 private:
  std::unique_ptr<Ui::FSelMGroup> ui;
  QList<QCheckBox*> FBoxes;
};
