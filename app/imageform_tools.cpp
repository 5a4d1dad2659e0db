// The document window's tool selection.
#include "imageform.h"
#include "kvoimage.h"
#include "mainform.h"
#include "swatch.h"
#include "ui_app_imageform.h"

#include "geometry.h"

#include <QPixmap>

namespace {
// Height of the bar that holds the brush circle; setCircle centres the circle within this height.
constexpr int kBarHeight = 26;
}  // namespace

// The tool number comes from the button's "tag" property. FUpdatingBars stays set while the bars
// are written here, not by the user.
void TImageForm::toolClick(QToolButton* Sender) {
  if (!Sender || !FImage) return;
  PaintToolbarButtons();
  const int tool = Sender->property("tag").toInt();
  ui->mwpanel->setVisible(tool == mkMagicWand || FKeepWandPanel);
  ui->brushselpanel->setVisible(tool == mkBrush || FKeepBrushPanel);

  if (tool == mkBrush) {
    // The brush paints with the right button too: no popup menu.
    FImagePopup = false;
    FUpdatingBars = true;
    Tmeasurement m;
    const int sel = FImage->Selection();
    // A selected brush lends its opacity, kept in linewidth, and its colour to the control, so the
    // bar shows that brush.
    if (sel >= 0 && FImage->GetMeasurement(m, sel) && m.kind == mkBrush) {
      FImage->SetOpacity(m.linewidth);
      FImage->SetWandColor(m.color);
    }
    ui->opacityb->setValue(FImage->Opacity());
    SetSwatch(ui->colsel1, FImage->WandColor());
    FUpdatingBars = false;
  } else {
    FImagePopup = true;
    if (tool == mkMagicWand) {
      FUpdatingBars = true;
      ui->opacityw->setValue(FImage->Opacity());
      FUpdatingBars = false;
      SetSwatch(ui->colsel, FImage->WandColor());
    }
  }

  if (tool == mkSelect) {
    FImage->unsetCursor();
  } else if (tool == mkPan) {
    FImage->setCursor(ScreenCursor(cnHand));
  } else {
    FImage->setCursor(ScreenCursor(cnCross));
    // Drawing tools other than the brush drop the image's selection, and every drawing tool clears
    // the list's selection.
    if (tool != mkBrush) FImage->SetSelection(-1);
    SetMLItemIndex(-1);
  }

  // A measurement under way is dropped.
  TMeasurementStatus status;
  status.Tool = tool;
  FImage->SaveMStatus(status);

  QImage down;
  // The down image is looked up by the tag minus one.
  if (MainForm) MainForm->getTButtonDownImage(tool - 1, down);
  Sender->setIcon(QPixmap::fromImage(down));
  FImage->update();
}

void TImageForm::setCircle(int Size) {
  if (FImage && FImage->Zoom() != 100)
    Size = RoundToInt32(static_cast<long double>(FImage->Zoom()) * Size / 100);
  Size = std::max(0, Size);
  // A radius of half the size makes the square label round.
  ui->circle->setStyleSheet(
      QStringLiteral("QLabel#circle { background-color: white; border: none; border-radius: %1px; }").arg(Size / 2));
  // Example: a size of 10 gives y = (26 - 10) / 2 = 8, while 0 or anything above 26 puts the
  // circle at the top.
  ui->circle->resize(Size, Size);
  // Centred in the bar while it fits; the left edge stays.
  ui->circle->move(ui->circle->x(), Size >= 1 && Size <= kBarHeight ? (kBarHeight - Size) / 2 : 0);
}
