/*
 * The measurement edit dialog, a fixed-size form. Releasing the mouse on its colour swatch opens a
 * colour dialog; the chosen colour is kept in FColor and shown through the swatch's style sheet.
 * The accessors give callers the form's controls to fill in and read back.
 */
#include "medit.h"

#include "colortext.h"
#include "eventhook.h"
#include "prompts.h"
#include "ui_app_medit.h"

#include <QMouseEvent>

TFMEdit::TFMEdit(QWidget* Parent) : TKvoDialog(Parent), ui(std::make_unique<Ui::FMEdit>()) {
  ui->setupUi(this);
  // Fixes the dialog at the size the form was designed with.
  setFixedSize(size());
  connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  LayoutButtonsFromRight({ui->OKBtn, ui->CancelBtn});
  HookEvents(ui->col1, [this](QEvent* Event) {
    if (Event->type() != QEvent::MouseButtonRelease) return false;
    const auto* e = static_cast<QMouseEvent*>(Event);
    // Any button, as the preferences' swatches; a press dragged off the
    // swatch and released elsewhere opens nothing.
    if (ui->col1->rect().contains(e->position().toPoint())) col1MouseUp();
    return true;
  });
  // The swatch shows colour 0 until a caller sets another.
  SetColor(0);
}

TFMEdit::~TFMEdit() = default;

QSpinBox* TFMEdit::lw() const { return ui->lw; }
QFrame* TFMEdit::col1() const { return ui->col1; }
QCheckBox* TFMEdit::VisibleM() const { return ui->VisibleM; }
QLineEdit* TFMEdit::rota() const { return ui->rota; }
QPushButton* TFMEdit::OKBtn() const { return ui->OKBtn; }
QPushButton* TFMEdit::CancelBtn() const { return ui->CancelBtn; }

void TFMEdit::SetColor(TColor Color) {
  FColor = Color;
  // %1 receives the colour's #rrggbb name; the #col1 selector keeps the style from reaching other
  // frames.
  ui->col1->setStyleSheet(QStringLiteral("QFrame#col1 { background-color: %1; border: 1px solid gray; }")
                              .arg(ToQColor(Color).name()));
}

void TFMEdit::col1MouseUp() {
  TColorDialogRequest r{ui->col1Label->text(), FColor};
  // The dialog starts at FColor; when ColorDialog returns false, the colour stays as it was.
  if (ColorDialog(r)) SetColor(r.Color);
}
