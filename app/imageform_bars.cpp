// The document window's magic-wand and brush tool bars and the line-colour
// swatch. The bars hold the values of the next wand click or brush stroke
// and also edit the wand or brush that is selected.
#include "barvalues.h"
#include "brushfile.h"
#include "eventhook.h"
#include "imageform.h"
#include "kvoimage.h"
#include "messages.h"
#include "mousetools.h"
#include "prompts.h"
#include "swatch.h"
#include "ui_app_imageform.h"

#include <QScrollBar>
#include <QToolButton>

namespace {

bool IsEnter(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter; }

}  // namespace

void TImageForm::InitToolBars() {
  // The size box's "24" is applied as if Enter had been pressed in it; the
  // preview keeps its form size until the first zoom.
  mbrushget(Qt::Key_Return);
  connect(ui->brushsize, &QScrollBar::valueChanged, this, [this] { brushsizeChange(); });
  connect(ui->tolerance, &QScrollBar::valueChanged, this, [this] { toleranceChange(); });
  toleranceChange();
  for (QScrollBar* bar : {ui->opacityw, ui->opacityb}) {
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] { OpacityChange(bar); });
    FUpdatingBars = true;  // the hint shows the value the preferences gave
    OpacityChange(bar);
    FUpdatingBars = false;
  }
  connect(ui->invert, &QToolButton::clicked, this, [this] { InvertChange(); });
  connect(ui->convertbtn, &QToolButton::clicked, this, [this] { convertbtnClick(); });
  connect(ui->newSelBrushBtn, &QPushButton::clicked, this, [this] { newSelBrushBtnClick(); });
  // Typed values take effect when Enter is released in their box.
  HookTypingBox(ui->mwbox, [this] { mwget(Qt::Key_Return); });
  HookTypingBox(ui->tbrush, [this] { mbrushget(Qt::Key_Return); });
  // The swatches answer any mouse button.
  for (QWidget* swatch : {static_cast<QWidget*>(ui->colsel), static_cast<QWidget*>(ui->colsel1)})
    HookEvents(swatch, [this, swatch](QEvent* Event) {
      if (Event->type() == QEvent::MouseButtonRelease) colselMouseUp(swatch);
      return false;
    });
  HookEvents(ui->coltools, [this](QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonRelease) coltoolsMouseUp();
    return false;
  });
}

void TImageForm::editSelectedWand() {
  if (FLoadingWand || !FImage) return;
  const int sel = FImage->Selection();
  Tmeasurement m;
  if (sel < 0 || !FImage->GetMeasurement(m, sel)) return;
  if (m.kind == mkMagicWand) {
    FImage->ChangeWandMeasure(sel, ui->invert->isChecked(), ui->tolerance->value(), SwatchColor(ui->colsel));
  } else if (m.kind == mkBrush) {
    FImage->SetWandColor(SwatchColor(ui->colsel1));
    FImage->ChangeWandColor(sel);
  } else {
    return;
  }
  // No undo snapshot: the bars edit in place.
  FImage->AutoSave();
  FImage->SetSelection(sel);
  FImage->update();
  refreshML();
}

// ---- the wand bar ---------------------------------------------------------------------

void TImageForm::toleranceChange() {
  ui->mwbox->setText(QString::number(ui->tolerance->value()));
  editSelectedWand();
}

void TImageForm::mwget(int Key) {
  if (!IsEnter(Key)) return;
  // A changed position rewrites the box through toleranceChange.
  ui->tolerance->setValue(TypedTolerance(ui->mwbox->text()));
  editSelectedWand();
}

void TImageForm::InvertChange() { editSelectedWand(); }

void TImageForm::OpacityChange(QScrollBar* Sender) {
  const int v = Sender->value();
  Sender->setToolTip(R_OPACITY + QString::number(v));
  if (FUpdatingBars || !FImage) return;
  FImage->SetOpacity(v);
  editSelectedWand();
}

void TImageForm::colselMouseUp(QWidget* Sender) {
  TColorDialogRequest request;
  request.Title = R_SELCOLOR;
  request.Color = SwatchColor(Sender);
  if (!ColorDialog(request)) return;
  SetSwatch(Sender, request.Color);
  FImage->SetWandColor(request.Color);
  editSelectedWand();
  FImage->AutoSave();
}

void TImageForm::convertbtnClick() {
  // Only an explicit Yes converts: there is no undo for it.
  if (MessageDlg(R_CONVERTTOMASK, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mbYes) return;
  FImage->ConvertWandToBrush(FImage->Selection());  // also resets the undo state
  ui->mwpanel->hide();
  refreshML();
  toolClick(ui->T11);  // the brush tool keeps the converted selection selected
}

// ---- the brush bar ------------------------------------------------------------------------

void TImageForm::brushsizeChange() {
  const int d = GetBrushSize(ui->brushsize->value());
  if (FImage) setCircle(d);
  if (!FBrushSizeSync) ui->tbrush->setText(QString::number(d));
}

void TImageForm::mbrushget(int Key) {
  if (!IsEnter(Key)) return;
  const int size = TypedBrushSize(ui->tbrush->text());
  ui->tbrush->setText(QString::number(size));
  // The slider follows without rewriting the typed size; the brush then
  // paints with the slider's size, which may differ slightly.
  FBrushSizeSync = true;
  ui->brushsize->setValue(GetBrushPosition(size));
  FBrushSizeSync = false;
}

void TImageForm::newSelBrushBtnClick() {
  // The next press of the brush starts a new brush selection.
  FImage->SetSelection(-1);
  FImage->update();
}

// ---- the line colour ----------------------------------------------------------------------

void TImageForm::coltoolsMouseUp() {
  TColorDialogRequest request;
  request.Title = R_SELTOOLCOLOR;
  request.Color = SwatchColor(ui->coltools);
  if (!ColorDialog(request)) return;
  // Only measurements drawn from now on take it.
  SetSwatch(ui->coltools, request.Color);
  FImage->SetLineColor(request.Color);
}
