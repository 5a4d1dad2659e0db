// The print preview: the page with the picture at a chosen scale; it can
// change the page setup and print.
#pragma once

#include "dialogframe.h"

#include <QImage>
#include <QString>
#include <memory>

namespace Ui {
class FPrintPreview;
}

// The title of the print job: the caption of the window last printed or
// previewed.
extern QString Titu;

class TFPrintPreview : public TKvoDialog {
  Q_OBJECT

 public:
  // FormCreate: 450 x 600, or 600 x 450 when the printer's page is wider
  // than high; centred on the screen. PreviewImage is the rendered picture.
  TFPrintPreview(QWidget* Owner, const QImage& PreviewImage);
  ~TFPrintPreview() override;

  // Lays out the page box for the window's size, the printer's page and the
  // scale, and repaints it.
  void adjustSize();
  // The page: white, the picture in its rectangle, a one-pixel edge.
  void PBPaint();
  void scaleTrackChange();
  // Page setup; on OK the page box takes the new page's proportions, the
  // window keeps its size.
  void SetupClick();
  // Prints at the chosen scale and closes with OK; a job that can't start or
  // fails is reported and the preview stays open.
  void OKBtnClick();

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  std::unique_ptr<Ui::FPrintPreview> ui;
  QImage FPreviewImage;
};
