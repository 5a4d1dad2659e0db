// The document window's tool buttons and the control's mouse events, handed
// to the tools' state machine (mousetools.h), which asks the window for its
// bars, list, panel, status line, magnifier and popup menu.
#include "imageform.h"
#include "kvoimage.h"
#include "ui_app_imageform.h"

#include <QMouseEvent>
#include <QToolButton>

void TImageForm::InitMouse() {
  FMouse = std::make_unique<TMouseTools>(*FImage, static_cast<TMouseToolHost&>(*this));
  for (int n = 1; n <= 11; ++n) {
    auto* button = findChild<QToolButton*>(QStringLiteral("T%1").arg(n));
    if (!button) continue;
    button->setEnabled(true);
    connect(button, &QToolButton::clicked, this, [this, button] { toolClick(button); });
  }
  InitToolBars();
}

// The exact position goes on: on a high-density screen it lies between
// logical points, and rounding it would pick the pixel beside the one shown.
void TImageForm::ImageMouseDown(QMouseEvent* Event) {
  FMouse->MouseDown(Event->button(), Event->modifiers(), Event->position(),
                    Event->globalPosition().toPoint(), Event->buttons());
}

void TImageForm::ImageMouseMove(QMouseEvent* Event) {
  FMouse->MouseMove(Event->buttons(), Event->modifiers(), Event->position());
}

void TImageForm::ImageMouseUp(QMouseEvent* Event) {
  FMouse->MouseUp(Event->button(), Event->modifiers(), Event->position());
}

void TImageForm::ImageDblClick(QMouseEvent* Event) {
  // A double click that the press did not take (no picture, or the popup
  // menu of a right click) does nothing either.
  if (FMouse->MouseDown(Event->button(), Event->modifiers(), Event->position(),
                        Event->globalPosition().toPoint(), Event->buttons()))
    FMouse->DblClick();
}

void TImageForm::ImageMouseLeave() { FMouse->MouseLeave(); }

// ---- what the state machine asks of the window ----------------------------------------

int TImageForm::Tolerance() const { return ui->tolerance->value(); }
bool TImageForm::InvertDown() const { return ui->invert->isChecked(); }
int TImageForm::BrushSizePosition() const { return ui->brushsize->value(); }
bool TImageForm::EraseDown() const { return ui->delbrush->isChecked(); }
bool TImageForm::ListVisible() const { return ui->ML->isVisibleTo(this); }
int TImageForm::ListItemIndex() const { return MLItemIndex(); }
void TImageForm::SetListItemIndex(int Index) { SetMLItemIndex(Index); }
void TImageForm::RefreshList() { refreshML(); }
void TImageForm::ShowInfo(int Index) { GetMeasurementInfo(Index); }
void TImageForm::ClearInfo() { ui->infoMemo->clear(); }
void TImageForm::ShowStatus(const QString& Text) { ui->statusLabel->setText(Text); }
void TImageForm::PointerAt(int X, int Y) { UpdateMagnifier(X, Y); }
bool TImageForm::OpenPopup(const QPoint& GlobalPos) { return OpenImagePopup(GlobalPos); }
