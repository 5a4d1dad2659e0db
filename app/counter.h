// The counter-series dialog: the series in use, one of them chosen, and one
// new series that Add appends.
#pragma once

#include "dialogframe.h"

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
namespace Ui {
class FCounter;
}

class TFcounter : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate: OK and Cancel from the right, Add above OK, the list and its
  // label at the left edge, the list as wide as the dialog less 24.
  explicit TFcounter(QWidget* Parent = nullptr);
  ~TFcounter() override;

  QLabel* Label1() const;
  QListWidget* ListBox1() const;
  QPushButton* addbtn() const;
  QPushButton* OKBtn() const;
  QPushButton* CancelBtn() const;

  // Set by the command before the dialog is shown: the item to preselect and
  // the highest series in use (Add raises it).
  int SeriesNumber = 0;
  int MaxSeriesNumber = 0;

  // FormShow: selects item SeriesNumber and gives the list the focus.
  void FormShow();
  // Appends one new series after MaxSeriesNumber and selects it; Add is
  // then disabled. At the largest series number nothing is appended.
  void addbtnClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  std::unique_ptr<Ui::FCounter> ui;
};
