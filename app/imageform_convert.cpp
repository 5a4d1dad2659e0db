// The document window's conversion-factor command: the menu item and a click
// on the conversion label.
#include "convert.h"
#include "convfactor.h"
#include "eventhook.h"
#include "imageform.h"
#include "kvoimage.h"
#include "messages.h"
#include "settings.h"
#include "ui_app_imageform.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

// A left-button release inside the conversion panel runs the same command as the menu item, but
// only when that item's rule allows it; such a release is consumed even when the rule refuses it.
void TImageForm::InitConvFactor() {
  BindCommand(ui->ConvFactorMnu, [this] { ConvFactorMnuClick(); });
  HookEvents(ui->convpanel, [this](QEvent* Event) {
    if (Event->type() != QEvent::MouseButtonRelease) return false;
    const auto* e = static_cast<QMouseEvent*>(Event);
    if (e->button() != Qt::LeftButton || !ui->convpanel->rect().contains(e->position().toPoint()))
      return false;
    if (CommandAllowed(ui->ConvFactorMnu)) ConvFactorMnuClick();
    return true;
  });
}

void TImageForm::ConvFactorMnuClick() {
  if (!FImage) return;
  bool imageChanged = false;
  bool defaultChanged = false;
  // Until the dialog ends without a number error: a text that is not a
  // number reopens it, filled from the factors in force.
  for (;;) {
    imageChanged = false;
    defaultChanged = false;
    TFConvert dlg(this);
    dlg.SetLocalCaption(R_CFFOR + GetCaption() + u'"');
    const QString shownLocal = ShownFactorText(FImage->Conversion());
    const QString shownDefault = ShownFactorText(ImagePrefs.ConvFactor);
    dlg.localc()->setText(shownLocal);
    dlg.globalc()->setText(shownDefault);
    bool line = false;
    Tmeasurement m;
    // The set buttons are enabled only when the selected measurement is a line, and that
    // measurement's measure is kept in Longitud.
    if (FImage->Selection() >= 0 && FImage->GetMeasurement(m, FImage->Selection())) {
      line = m.kind == mkLine;
      Longitud = m.measure;
    }
    dlg.setG()->setEnabled(line);
    dlg.SetL()->setEnabled(line);
    // Cancel leaves both factors and both flags untouched, so nothing below runs.
    if (ExecDialog(dlg) != QDialog::Accepted) break;

    long double local = 0;
    long double global = 0;
    // Each box is read against the text it was filled with and the factor in force; a failed read
    // reopens the dialog.
    if (!ReadFactor(dlg.localc()->text(), shownLocal, FImage->Conversion(), local) ||
        !ReadFactor(dlg.globalc()->text(), shownDefault, ImagePrefs.ConvFactor, global))
      continue;
    // These are compared before the factors are set, so saving and redrawing below happen only for
    // a factor that really changed.
    imageChanged = FImage->Conversion() != local;
    defaultChanged = ImagePrefs.ConvFactor != global;
    FImage->SetConversion(local);
    ImagePrefs.ConvFactor = global;
    setConversionLabel();
    break;
  }
  if (defaultChanged) SavePreferencesOrWarn();
  if (imageChanged) {
    FImage->AutoSave();
    refreshML();  // the panel too
    FImage->update();
  }
}
