// The conversion-factor dialog: the default factor and the image's factor,
// each typed or derived from the selected line.
#pragma once

#include "dialogframe.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class FConvert;
}

// The length in pixels of the measurement selected when the dialog last
// opened; what "Set from Line" divides the real length by.
extern long double Longitud;

class TFConvert : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate: the hints of both "Set from Line" buttons, OK and Cancel
  // laid out from the right; no close box.
  explicit TFConvert(QWidget* Parent = nullptr);
  ~TFConvert() override;

  QLabel* globalcl() const;
  QLineEdit* globalc() const;  // the default factor
  QPushButton* setG() const;   // tag 0: derives the default factor
  QLabel* LocalCL() const;
  QLineEdit* localc() const;  // the image's factor
  QPushButton* SetL() const;  // tag 1: derives the image's factor
  QPushButton* OKBtn() const;
  QPushButton* CancelBtn() const;

  // Sets LocalCL's text; when it is wider than the label it wraps, the
  // image's edit moves down one line below it and its button to the edit's
  // height.
  void SetLocalCaption(const QString& Text);
  // Asks the real length of the selected line and writes the factor it gives
  // into globalc (Sender's tag 0) or localc (tag 1). A text that is not a
  // number, or a line of length 0, is reported and changes nothing.
  void SetConvFromLine(QPushButton* Sender);

 private:
  std::unique_ptr<Ui::FConvert> ui;
};
