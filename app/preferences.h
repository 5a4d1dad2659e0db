// The preferences dialog: two pages of controls that edit ImagePrefs and
// ShowRightPane; Set stores them and writes the settings file.
#pragma once

#include "dialogframe.h"
#include "global.h"

#include <memory>

class QAbstractButton;

namespace Ui {
class FPreferences;
}

class TFPreferences : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate: page 1, the controls filled from the preferences (a spin box
  // shows a value outside its range clamped), the buttons laid out.
  explicit TFPreferences(QWidget* Parent = nullptr);
  ~TFPreferences() override;

  // The page of the pressed page button (its "tag"), and the caption.
  void ChangePage(QAbstractButton* Sender);
  // A swatch's colour through the colour dialog; nothing reaches the
  // preferences before Set.
  void col1MouseUp();
  void col2MouseUp();
  // Stores the controls in ImagePrefs and ShowRightPane and writes the
  // settings file; a failed write is shown with its reason. The dialog then
  // closes with OK.
  void SetBtnClick();

 private:
  void SwatchMouseUp(QWidget* Swatch);

  std::unique_ptr<Ui::FPreferences> ui;
};
