// The edit-measurement dialog: line width, colour, visibility and, for an
// ellipse, its rotation.
#pragma once

#include "dialogframe.h"
#include "global.h"

#include <memory>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace Ui {
class FMEdit;
}

class TFMEdit : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate: OK and Cancel laid out from the right.
  explicit TFMEdit(QWidget* Parent = nullptr);
  ~TFMEdit() override;

  QSpinBox* lw() const;
  QFrame* col1() const;  // the colour swatch; a click opens the colour dialog
  QCheckBox* VisibleM() const;
  QLineEdit* rota() const;
  QPushButton* OKBtn() const;
  QPushButton* CancelBtn() const;

  // The swatch's colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor Color);
  // Runs the colour dialog from the swatch's colour; on OK the swatch takes
  // the colour chosen.
  void col1MouseUp();

 private:
  std::unique_ptr<Ui::FMEdit> ui;
  TColor FColor = 0;
};
