/*
 * Copies ImagePrefs and ShowRightPane into the dialog's controls when it is built. The two
 * swatches can be recoloured through the colour dialog. Set copies every control back into
 * ImagePrefs, saves them, then accepts, while Cancel changes nothing. Two page buttons switch the
 * notebook page and the window title.
 */
#include "preferences.h"

#include "colortext.h"
#include "dialogpictures.h"
#include "eventhook.h"
#include "messages.h"
#include "prompts.h"
#include "settings.h"
#include "swatch.h"
#include "ui_app_preferences.h"

#include <QEvent>
#include <QPixmap>

namespace {
// The preferences' swatches sit on a light dialog: a grey outline.
const QColor kSwatchBorder(0x80, 0x80, 0x80);
}  // namespace

TFPreferences::TFPreferences(QWidget* Parent) : TKvoDialog(Parent), ui(new Ui::FPreferences) {
  ui->setupUi(this);
  // CustomizeWindowHint drops the default decorations, so the title bar keeps only the title and
  // the close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont stripFont = ui->Panel1->font();
  stripFont.setPixelSize(9);
  ui->Panel1->setFont(stripFont);
  ui->GenBtn->setIcon(QPixmap::fromImage(DrawPagePicture(0)));
  ui->MeBtn->setIcon(QPixmap::fromImage(DrawPagePicture(1)));
  // The casts give the initializer list one element type; each lambda captures its own button.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui->GenBtn), static_cast<QAbstractButton*>(ui->MeBtn)})
    connect(b, &QAbstractButton::clicked, this, [this, b] { ChangePage(b); });

  ui->GenBtn->setChecked(true);
  ui->Notebook1->setCurrentIndex(0);
  setWindowTitle(R_PAGE + u'1');
  ui->SetBtn->setToolTip(R_PREF_SET);

  const TImagePrefs& p = ImagePrefs;
  ui->lw->setValue(p.LineWidth);
  ui->deci->setValue(p.Decimals);
  SetSwatch(ui->col1, p.Color1, kSwatchBorder);
  SetSwatch(ui->col2, p.Color3, kSwatchBorder);
  ui->Autosave->setChecked(p.AutoSave);
  ui->tt->setChecked(p.Transparency);
  ui->ShowLabels->setChecked(p.ShowLabels);
  ui->ShowValues->setChecked(p.ShowValues);
  ui->dffn->setChecked(p.DrawFFNodes);
  // A stored numbering past the combo's entries shows no choice; SetBtnClick then keeps the stored
  // value.
  ui->num->setCurrentIndex(p.Numb < ui->num->count() ? p.Numb : -1);
  ui->srp->setChecked(ShowRightPane);
  ui->opacity->setValue(p.Opacity);
  ui->fontsize->setValue(p.FontSize);

  // Any mouse button releases a swatch's colour dialog.
  HookEvents(ui->col1, [this](QEvent* Event) {
    // Returning false leaves the event to the swatch as well.
    if (Event->type() == QEvent::MouseButtonRelease) col1MouseUp();
    return false;
  });
  HookEvents(ui->col2, [this](QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonRelease) col2MouseUp();
    return false;
  });
  // The preferences are stored and saved before the dialog closes.
  connect(ui->SetBtn, &QPushButton::clicked, this, [this] {
    SetBtnClick();
    accept();
  });
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  LayoutButtonsFromRight({ui->SetBtn, ui->CancelBtn});
}

TFPreferences::~TFPreferences() = default;

void TFPreferences::ChangePage(QAbstractButton* Sender) {
  // A button without a "tag" property reads as page 0.
  const int page = Sender->property("tag").toInt();
  ui->Notebook1->setCurrentIndex(page);
  // Any page other than 0 is titled as page 2.
  setWindowTitle(R_PAGE + (page == 0 ? u'1' : u'2'));
}

void TFPreferences::col1MouseUp() { SwatchMouseUp(ui->col1); }
void TFPreferences::col2MouseUp() { SwatchMouseUp(ui->col2); }

void TFPreferences::SwatchMouseUp(QWidget* Swatch) {
  TColorDialogRequest request{R_SELECTCOLOR, SwatchColor(Swatch)};
  // When the colour dialog is cancelled, the swatch keeps its colour.
  if (ColorDialog(request)) SetSwatch(Swatch, request.Color, kSwatchBorder);
}

void TFPreferences::SetBtnClick() {
  TImagePrefs& p = ImagePrefs;
  p.Opacity = ui->opacity->value();
  // With no numbering chosen the old one stays.
  const int numb = ui->num->currentIndex();
  // Only indices 0 and 1 are stored, so -1 (nothing chosen) leaves p.Numb unchanged.
  if (numb == 0 || numb == 1) p.Numb = static_cast<std::uint8_t>(numb);
  p.Transparency = ui->tt->isChecked();
  p.AutoSave = ui->Autosave->isChecked();
  p.Decimals = ui->deci->value();
  p.LineWidth = ui->lw->value();
  p.Color1 = SwatchColor(ui->col1);
  p.Color3 = SwatchColor(ui->col2);
  p.ShowLabels = ui->ShowLabels->isChecked();
  p.ShowValues = ui->ShowValues->isChecked();
  p.FontSize = ui->fontsize->value();
  p.DrawFFNodes = ui->dffn->isChecked();
  ShowRightPane = ui->srp->isChecked();
  // Runs after every field has been copied, so the saved preferences match the whole dialog.
  SavePreferencesOrWarn();
}

