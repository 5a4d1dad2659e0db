// The document window's tool buttons and the control's mouse events, handed
// to the tools' state machine (mousetools.h), which asks the window for its
// bars, list, panel, status line, magnifier and popup menu.
#include "imageform.h"
#include "kvoimage.h"
#include "ui_app_imageform.h"

#include <QMouseEvent>
#include <QToolButton>
#include <cmath>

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

namespace {

// The pointer's exact position on Control. On a high-density screen it lies
// between logical points, and rounded it names the pixel beside the one
// shown in up to 3 of 4 device positions. Qt hands a widget a window-system
// event's position rounded to a logical point and keeps the exact one only
// as the scene position, in the window. An event sent to the control alone
// carries its own position as the scene position, the control's offset away
// from where it maps: its own position counts then.
QPointF ExactPosition(const QMouseEvent* Event, const QWidget* Control) {
  const QPointF scene = Control->mapFrom(Control->window(), Event->scenePosition());
  const QPointF d = scene - Event->position();
  return std::abs(d.x()) < 1 && std::abs(d.y()) < 1 ? scene : Event->position();
}

}  // namespace

void TImageForm::ImageMouseDown(QMouseEvent* Event) {
  FMouse->MouseDown(Event->button(), Event->modifiers(), ExactPosition(Event, FImage),
                    Event->globalPosition().toPoint(), Event->buttons());
}

void TImageForm::ImageMouseMove(QMouseEvent* Event) {
  FMouse->MouseMove(Event->buttons(), Event->modifiers(), ExactPosition(Event, FImage));
}

void TImageForm::ImageMouseUp(QMouseEvent* Event) {
  FMouse->MouseUp(Event->button(), Event->modifiers(), ExactPosition(Event, FImage));
}

void TImageForm::ImageDblClick(QMouseEvent* Event) {
  // A double click that the press did not take (no picture, or the popup
  // menu of a right click) does nothing either.
  if (FMouse->MouseDown(Event->button(), Event->modifiers(), ExactPosition(Event, FImage),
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
