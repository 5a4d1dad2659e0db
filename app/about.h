// The About box: the program's name and version and a link to its maker.
#pragma once

#include "dialogframe.h"

#include <memory>

namespace Ui {
class FAbout;
}

class TFAbout : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate. Closed with the window's close box; its timer (every second)
  // brings it back from minimised or maximised.
  explicit TFAbout(QWidget* Owner);
  ~TFAbout() override;

  // Opens the maker's web page; says so when the desktop has no program for
  // it.
  void GoKalvoroClick();

 private:
  std::unique_ptr<Ui::FAbout> ui;
};
