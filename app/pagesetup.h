// The page setup dialog: printer, copies and orientation of the program's
// printer.
#pragma once

#include "dialogframe.h"

#include <QPageLayout>
#include <memory>

namespace Ui {
class FPageSetup;
}

class TFPageSetup : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate: the printers with the current one selected, the buttons laid
  // out, pending events processed (never the user's input), then the
  // printer's options shown.
  explicit TFPageSetup(QWidget* Owner);
  ~TFPageSetup() override;

  // The printer's orientation and copies shown in the dialog.
  void ShowPrinterOptions();
  // Chooses O: its selected picture shows, the other orientation's
  // unselected one.
  void setOrientation(QPageLayout::Orientation O);
  void layesclick() { setOrientation(QPageLayout::Landscape); }
  void poyesClick() { setOrientation(QPageLayout::Portrait); }

  // The orientation last chosen in the dialog; kept between commands.
  static QPageLayout::Orientation Orientation;

  // Applies the dialog to the printer (after OK): the chosen printer (never
  // an empty name: with none chosen the printer stays), copies and
  // orientation.
  void ApplyToPrinter() const;

 private:
  std::unique_ptr<Ui::FPageSetup> ui;
};

// Page Setup for Owner: shows the dialog and applies it on OK; true then.
bool RunPageSetup(QWidget* Owner);
