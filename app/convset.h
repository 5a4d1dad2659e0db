// The small dialog that asks the real length of the selected line.
#pragma once

#include "dialogframe.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class FCOnvSet;
}

class TFCOnvSet : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate: OK and Cancel laid out from the right; no close box.
  explicit TFCOnvSet(QWidget* Parent = nullptr);
  ~TFCOnvSet() override;

  QLabel* Label1() const;
  QLineEdit* m() const;  // the real length, empty when the dialog opens
  QPushButton* OKBtn() const;
  QPushButton* CancelBtn() const;

 private:
  std::unique_ptr<Ui::FCOnvSet> ui;
};
