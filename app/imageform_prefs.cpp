// The document window's preferences, About box and help.
#include "about.h"
#include "helppage.h"
#include "imageform.h"
#include "kvoimage.h"
#include "messages.h"
#include "opener.h"
#include "preferences.h"
#include "prompts.h"
#include "swatch.h"
#include "ui_app_imageform.h"

#include <QScopedValueRollback>

void TImageForm::InitPrefsAndPrinting() {
  const auto always = [] { return true; };
  BindCommand(ui->PreferencesMnu, [this] { PreferencesClick(); }, always);
  BindCommand(ui->applypref1, [this] { applypref1Click(); });
  BindCommand(ui->AboutMnu, [this] { AboutCmdClick(); }, always);
  BindCommand(ui->MenuItem62, [this] { MenuItem62Click(); }, always);
  InitPrintCommands();
}

void TImageForm::PreferencesClick() {
  TFPreferences dialog;
  if (ExecDialog(dialog) == QDialog::Accepted) RefreshImage(false);
}

void TImageForm::applypref1Click() { RefreshImage(true); }

void TImageForm::RefreshImage(bool Ask) {
  if (!FImage) return;
  if (Ask && MessageDlg(R_PREF_APPLY, TMsgDlgType::mtConfirmation, mbOK | mbCancel) != mbOK) return;
  FImage->ResetPrefs();
  SetSwatch(ui->coltools, FImage->LineColor());

  // A selected wand or brush whose bar is showing stays what the bar shows:
  // the swatches keep its colour, and the control keeps its colour and
  // opacity, so the next stroke or bar edit doesn't change it unasked.
  Tmeasurement m;
  const int sel = FImage->Selection();
  const bool barShown = !ui->mwpanel->isHidden() || !ui->brushselpanel->isHidden();
  if (sel >= 0 && barShown && FImage->GetMeasurement(m, sel) && (m.kind == mkMagicWand || m.kind == mkBrush)) {
    FImage->SetWandColor(m.color);
    FImage->SetOpacity(m.linewidth);
  } else {
    SetSwatch(ui->colsel, FImage->WandColor());
    SetSwatch(ui->colsel1, FImage->WandColor());
  }
  {
    const QScopedValueRollback<bool> updating(FUpdatingBars, true);
    ui->opacityw->setValue(FImage->Opacity());
    ui->opacityb->setValue(FImage->Opacity());
  }

  refreshML();
  FImage->AutoSave();
}

void TImageForm::AboutCmdClick() {
  TFAbout about(this);
  ExecDialog(about);
}

void TImageForm::MenuItem62Click() {
  QString error;
  const QString page = HelpPage(error);
  if (page.isEmpty()) {
    MessageDlg(R_HELPNOTWRITTEN + error, TMsgDlgType::mtWarning, mbOK);
    return;
  }
  OpenDocumentOrTell(page);
}
