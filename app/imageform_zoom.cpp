// The document window's zoom, magnifier, colour-balance bar and the
// conversion-factor label.
#include "brushfile.h"
#include "eventhook.h"
#include "imageform.h"
#include "kvoimage.h"
#include "magnifier.h"
#include "messages.h"
#include "paneltexts.h"
#include "settings.h"
#include "ui_app_imageform.h"
#include "zoomcalc.h"

#include <QPainter>

namespace {
constexpr int kPanelTopClosed = 24;
constexpr int kPanelTopOpen = 210;
constexpr int kDetailBoxHeight = 170;

QString ZoomText(int Zoom) { return QString::number(Zoom) + u'%'; }
}  // namespace

void TImageForm::InitZoomPanel() {
  // The control lies on a canvas that the scroll box keeps at least as large
  // as its client area and as the control: the box scrolls exactly when the
  // control is larger, and the control can be placed to the pixel.
  for (QWidget* w : {static_cast<QWidget*>(FImage), ui->ScrollBox1->viewport()})
    HookEvents(w, [this](QEvent* Event) {
      if (Event->type() == QEvent::Resize) centerImage();
      return false;
    });
  // A typed zoom takes effect when Enter is released in the box.
  HookTypingBox(ui->zoombox, [this] { SetZoom(GetZoom()); });
  // The usual zoom keys too: Ctrl++ (Ctrl+Shift+= on most layouts). The
  // keypad's + and - reach these through Qt, which drops the keypad when
  // nothing else matches.
  ui->ZoomInMnu->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
  BindCommand(ui->ZoomInMnu, [this] { ZoomInMnuClick(); });
  BindCommand(ui->zoomoutmnu, [this] { zoomoutmnuClick(); });
  BindCommand(ui->fitmnu, [this] { fitmnuClick(); });

  // The magnifier, closed.
  ui->MLPanelTop->setFixedHeight(kPanelTopClosed);
  ui->DetailPane->setText(ZoomText(DetailZoom));
  connect(ui->Detailbtn, &QToolButton::clicked, this, [this] { DetailbtnClick(); });
  connect(ui->PlusDetail, &QToolButton::clicked, this, [this] { PlusDetailClick(); });
  connect(ui->MinusDetail, &QToolButton::clicked, this, [this] { MinusDetailClick(); });
  HookEvents(ui->DetailPB, [this](QEvent* Event) {
    if (Event->type() != QEvent::Paint) return false;
    DetailPBPaint();
    return true;
  });

  // The colour balance, hidden and neutral.
  BindCommand(ui->lutMnu, [this] { lutMnuClick(); });
  for (QScrollBar* bar : {ui->LC, ui->LB, ui->LG})
    connect(bar, &QScrollBar::valueChanged, this, [this] { lutSliderChange(); });
  connect(ui->ResetLut, &QPushButton::clicked, this, [this] { ResetLutClick(); });
}

// ---- zoom ----------------------------------------------------------------------------

int TImageForm::MaxZoom() const {
  return FImage ? ::MaxZoom(FImage->Picture().width(), FImage->Picture().height()) : 1000;
}

int TImageForm::GetZoom() const { return GetZoomFromText(ui->zoombox->text(), MaxZoom()); }

int TImageForm::getfitzoom() const {
  if (!FImage || !FImage->HasGraphic()) return 0;
  return FitZoom(FImage->Picture().size(), ui->ScrollBox1->size());
}

void TImageForm::SetZoom(int Zoom) {
  ui->zoombox->setEnabled(true);
  ui->zoombox->setText(ZoomText(Zoom));
  showimage(Zoom);
  setCircle(GetBrushSize(ui->brushsize->value()));
}

void TImageForm::showimage(int Zoom) {
  ui->zoombox->setEnabled(true);
  if (!FImage) return;
  FImage->SetZoom(Zoom);
  if (Zoom == 100) {
    // The control takes the picture's own size.
    FImage->SetAutoSize(true);
    FImage->SetStretch(false);
    if (FImage->HasGraphic()) FImage->resize(FImage->Picture().size());
  } else {
    FImage->SetStretch(true);
    FImage->SetAutoSize(false);
    FImage->resize(ZoomedSize(FImage->Picture().size(), Zoom));
  }
  centerImage();
}

void TImageForm::centerImage() {
  if (!FImage) return;
  if (ui->ScrollBoxCanvas->minimumSize() != FImage->size()) {
    ui->ScrollBoxCanvas->setMinimumSize(FImage->size());
    ui->ScrollBox1->setWidgetResizable(true);  // lays the canvas and the scroll bars out again
  }
  // Centred in the client area while smaller than it, else at the canvas's origin.
  const QSize client = ui->ScrollBox1->viewport()->size();
  const int w = FImage->width(), h = FImage->height();
  FImage->move(client.width() > w ? (client.width() - w) / 2 : 0, client.height() > h ? (client.height() - h) / 2 : 0);
}

void TImageForm::ZoomInMnuClick() { SetZoom(ZoomInStep(GetZoom(), MaxZoom())); }

void TImageForm::zoomoutmnuClick() { SetZoom(ZoomOutStep(GetZoom())); }

void TImageForm::fitmnuClick() {
  // Nothing to fit without a picture or into an empty box.
  if (const int fit = getfitzoom(); fit > 0) SetZoom(fit);
}

// ---- magnifier --------------------------------------------------------------------------

void TImageForm::DetailbtnClick() {
  const bool open = ui->MLPanelTop->maximumHeight() == kPanelTopClosed;
  ui->MLPanelTop->setFixedHeight(open ? kPanelTopOpen : kPanelTopClosed);
  ui->DetailPane->setVisible(open);
  ui->DetailPB->setVisible(open);
  if (open) ui->DetailPB->setFixedHeight(kDetailBoxHeight);
}

void TImageForm::PlusDetailClick() {
  if (DetailZoom < kDetailZoomMax) DetailZoom += kDetailZoomStep;
  ui->DetailPane->setText(ZoomText(DetailZoom));
}

void TImageForm::MinusDetailClick() {
  if (DetailZoom > kDetailZoomMin) DetailZoom -= kDetailZoomStep;
  ui->DetailPane->setText(ZoomText(DetailZoom));
}

void TImageForm::DetailPBPaint() {
  if (!FImage || !FImage->HasGraphic()) return;
  QPainter canvas(ui->DetailPB);
  PaintMagnifier(canvas, FImage->Picture(), ui->DetailPB->size(), QPoint(DPX, DPY), DetailZoom);
}

void TImageForm::UpdateMagnifier(int X, int Y) {
  if (ui->DetailPB->isHidden()) return;
  DPX = X;
  DPY = Y;
  ui->DetailPB->update();
}

// ---- colour balance -----------------------------------------------------------------------

void TImageForm::lutMnuClick() {
  ui->lutpanel->setVisible(ui->lutpanel->isHidden());
  const bool shown = !ui->lutpanel->isHidden();
  ui->lutMnu->setChecked(shown);
  // A plain caption: it stays until the next pointer move or message.
  if (shown) ui->statusLabel->setText(R_LUT);
}

void TImageForm::lutSliderChange() {
  const int c = ui->LC->value(), b = ui->LB->value(), g = ui->LG->value();
  ui->bc->setText(R_LB + QString::number(b));
  ui->cc->setText(R_LC + QString::number(c));
  ui->gc->setText(GammaText(g));
  ui->ResetLut->setVisible(c != 0 || b != 0 || g != 0);
  if (FImage) FImage->SetLut(c, b, g);
}

void TImageForm::ResetLutClick() {
  ui->LG->setValue(0);
  ui->LC->setValue(0);
  ui->LB->setValue(0);
  lutSliderChange();
}

// ---- conversion label ------------------------------------------------------------------------

void TImageForm::setConversionLabel() {
  if (!FImage) return;
  ui->convpanel->setText(ConversionLabelText(FImage->Conversion(), ImagePrefs.ConvFactor));
  ui->convpanel->setToolTip(R_CPHINT);
}
