// The document window's file commands: open, the recent files, reload, save,
// save as, export, the File menu's states and the two reports of the View
// menu.
#include "append.h"
#include "imageform.h"
#include "imautil.h"
#include "info.h"
#include "kvoimage.h"
#include "messages.h"
#include "opener.h"
#include "prompts.h"
#include "settings.h"
#include "tempfile.h"
#include "ui_app_imageform.h"

#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <algorithm>

namespace {

const QString kOpenTitle = QStringLiteral("Open Image");
const QString kExportTitle = QStringLiteral("Export Measurements as");
const QString kExportFilter = QStringLiteral("CSV Files (*.csv)|*.csv;*.CSV");

// The export writes CSV: a chosen name keeps its extension when that is
// "csv" in any case, any other extension is replaced and a missing one added.
QString ExportFileName(const QString& Chosen) {
  if (ExtensionOf(Chosen).compare(QLatin1String(".csv"), Qt::CaseInsensitive) == 0) return Chosen;
  return ChangeExtension(Chosen, QStringLiteral(".csv"));
}

}  // namespace

void TImageForm::InitFileCommands() {
  const auto always = [] { return true; };
  const auto loaded = [this] { return FImage && FImage->Loaded(); };
  // Save and Reload compare the whole list with its file: only when the File
  // menu opens (once for both) or the command runs, never for a key that
  // might be a shortcut.
  const auto saveQuick = [this] {
    return FImage && FImage->Loaded() &&
           (FImage->NMeasurements() > 0 ||
            (!FImage->FileName().isEmpty() && QFileInfo::exists(FImage->FileName() + QStringLiteral(".kmr"))));
  };
  const auto reloadQuick = [this] { return FImage && FImage->Loaded() && !FImage->FileName().isEmpty(); };
  SetCommandAllowed(ui->savemnu, [this, saveQuick] { return saveQuick() && NotSavedForRules(); });
  SetQuickRule(ui->savemnu, saveQuick);
  SetCommandAllowed(ui->reloadmnu, [this, reloadQuick] { return reloadQuick() && NotSavedForRules(); });
  SetQuickRule(ui->reloadmnu, reloadQuick);
  SetCommandAllowed(ui->saveasMnu, loaded);
  SetCommandAllowed(ui->expoMnu, [this] { return FImage && FImage->NMeasurements() > 0; });

  BindCommand(ui->openMnu, [this] { LoadImage(); }, always);
  // Open Recent fills its slots when it opens; its slots are always there.
  connect(ui->OpenRecentMnu, &QMenu::aboutToShow, this, [this] { OpenRecentMnuClick(); });
  for (QAction* r : {ui->r0, ui->r1, ui->r2, ui->r3, ui->r4, ui->r5})
    BindCommand(r, [this, r] { ReOpen(r); }, always);
  BindCommand(ui->reloadmnu, [this] { reloadmnuClick(); });
  BindCommand(ui->savemnu, [this] { savemnuClick(); });
  BindCommand(ui->saveasMnu, [this] { saveasMnuClick(); });
  BindCommand(ui->expoMnu, [this] { expoMnuClick(); });
  // After the states, which the menu's opening sets from the rules.
  connect(ui->FileMnu, &QMenu::aboutToShow, this, [this] { FileMnuClick(); });

  // Edit and View: their rules come with the menus' states.
  BindCommand(ui->copybtn, [this] { copybtnClick(); });
  BindCommand(ui->pasteMnu, [this] { pasteMnuClick(); });
  BindCommand(ui->grid1, [this] { grid1Click(); });
  BindCommand(ui->imageInfoMnu, [this] { imageInfoMnuClick(); });
}

void TImageForm::FileMnuClick() { ShowTemporaryMessage(R_OPENIMAGETIP); }

// ---- open ---------------------------------------------------------------------------------

void TImageForm::LoadImage() {
  const QStringList filters = QtFilters(PictureFilter());
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::OpenFile;
  request.Title = kOpenTitle;
  request.Filter = filters.join(QStringLiteral(";;"));
  request.SelectedFilter = filters.value(0);
  const QString chosen = FileDialog(request);
  if (!chosen.isEmpty()) OpenImage(chosen);
}

void TImageForm::OpenImage(const QString& FileName) {
  if (!FImage) return;  // the window is closing
  if (!QFileInfo(FileName).isFile()) {
    if (FHis.contains(FileName, Qt::CaseSensitive)) {
      if (MessageDlg(FormatMsg(R_FILELISTNOTFOUND, FileName), TMsgDlgType::mtConfirmation, mbYes | mbNo) == mbYes)
        RemoveFileOpened(FileName);
    } else {
      ShowWarning(FormatMsg(R_FILENOTFOUND, FileName));
    }
    return;
  }
  for (TImageForm* f : DocumentWindows()) {
    if (f->GetImageName() != FileName) continue;
    if (f->isMinimized()) f->setWindowState(f->windowState() & ~Qt::WindowMinimized);
    f->show();
    f->raise();
    f->activateWindow();
    return;
  }
  if (!FImage->Loaded()) {
    LoadAImage(FileName);
    return;
  }
  if (IsControlPressed()) {
    if (CanClose()) LoadAImage(FileName, true);
    return;
  }
  // The new window loads the file as it is shown and joins it to the recent
  // files; one that could not read it goes again.
  TImageForm* form = newImageForm(false, FileName);
  if (!form->FImage || !form->FImage->Loaded()) form->close();
}

bool TImageForm::LoadAImage(const QString& FileName, bool Replace) {
  if (!ReadPicture(FileName, Replace)) return false;
  SetCaption(GetFNameCaption(FileName));
  // Fitted, but never enlarged beyond the picture's own size.
  const int fit = getfitzoom();
  SetZoom(fit > 0 ? std::min(fit, 100) : 100);
  refreshML();
  setConversionLabel();
  AddFileOpened(FileName);
  return true;
}

bool TImageForm::ReadPicture(const QString& FileName, bool Replace) {
  if (!FImage) return false;
  if (!QFileInfo(FileName).isFile()) {
    ShowWarning(FormatMsg(R_FILENOTFOUND, FileName));
    return false;
  }
  // One key state for the whole load: the control reads the measurements
  // file unless Shift is held, and the replaced list goes by the same Shift.
  const TKeyStateScope keys;
  // The preferences are applied only once the picture is in, so a failure
  // changes nothing; the measurements file may bring its own factor, and
  // without one the picture takes the default factor.
  const long double before = FImage->Conversion();
  FImage->SetConversion(ImagePrefs.ConvFactor);
  if (!FImage->LoadImage(FileName)) {
    FImage->SetConversion(before);
    ShowWarning(FImage->FileError());
    return false;
  }
  // With Shift the measurements file stays unread and the list is the old
  // picture's: it goes, with the brush masks it changed, so the new picture
  // starts with nothing unsaved.
  if (Replace && IsShiftPressed()) FImage->ClearMeasurements(false);
  DropMeasurementUnderWay();
  const long double conversion = FImage->Conversion();
  setDefaults(true);
  FImage->SetConversion(conversion);
  // The picture is in, but its measurements file could not be read.
  if (!FImage->FileError().isEmpty()) ShowWarning(FImage->FileError());
  return true;
}

void TImageForm::DropMeasurementUnderWay() { FMouse->DropUnderWay(); }

// ---- recent files ------------------------------------------------------------------------

void TImageForm::OpenRecentMnuClick() {
  QAction* const recent[] = {ui->r0, ui->r1, ui->r2, ui->r3, ui->r4, ui->r5};
  for (int i = 0; i < 6; ++i) {
    QAction* r = recent[i];
    const bool shown = FHis.size() > i;
    r->setVisible(shown);
    if (shown) r->setText(GetFNameCaption(FHis.at(i)).replace(u'&', QStringLiteral("&&")));
  }
}

void TImageForm::ReOpen(QAction* Sender) {
  const int i = Sender ? Sender->data().toInt() : -1;
  if (i < 0 || i >= FHis.size()) return;
  const QString file = FHis.at(i);  // the list may change while the file opens
  OpenImage(file);
}

// ---- reload, save, save as -------------------------------------------------------------

void TImageForm::reloadmnuClick() {
  // Only a picture read from a file can be read again.
  if (!FImage || !FImage->Loaded() || FImage->FileName().isEmpty()) return;
  if (FImage->MeasurementsNotSaved() &&
      MessageDlg(R_RELOAD, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mbYes)
    return;
  const QString file = FImage->FileName();
  if (!ReadPicture(file, false)) return;
  SetZoom(GetZoom());
  FImage->update();
  refreshML();
  setConversionLabel();
}

void TImageForm::savemnuClick() {
  if (!FImage) return;
  const QString before = FImage->FileName();
  const bool saved = FImage->SaveMeasurements(true);
  // A pasted picture gets its file first; the caption follows the file
  // also when only the measurements could not be written beside it.
  if (saved || FImage->FileName() != before) SetCaption(GetFNameCaption(FImage->FileName()));
  if (!saved && !FImage->FileError().isEmpty()) ShowWarning(FImage->FileError());
}

void TImageForm::saveasMnuClick() {
  if (!FImage) return;
  const QString before = FImage->FileName();
  bool saved = FImage->SaveImageAs();
  if (saved || FImage->FileName() != before) SetCaption(GetFNameCaption(FImage->FileName()));
  if (saved) saved = FImage->SaveMeasurements(true);
  if (!saved && !FImage->FileError().isEmpty()) ShowWarning(FImage->FileError());
}

// ---- export and reports ------------------------------------------------------------------

void TImageForm::expoMnuClick() {
  if (!FImage) return;
  const QStringList filters = QtFilters(kExportFilter);
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::SaveFile;
  request.Title = kExportTitle;
  request.Filter = filters.join(QStringLiteral(";;"));
  request.SelectedFilter = filters.value(0);
  // The append-or-overwrite question is the only one.
  request.ConfirmOverwrite = false;
  const QString chosen = FileDialog(request);
  if (chosen.isEmpty()) return;
  const QString name = ExportFileName(chosen);
  const std::int32_t action = FileAction(name);
  if (action != 1 && action != 2) return;
  if (!FImage->ExportMeasurements(name, action == 1, false) && !FImage->FileError().isEmpty())
    ShowWarning(FImage->FileError());
}

void TImageForm::grid1Click() {
  if (!FImage) return;
  const QString name = GetTempFile(QStringLiteral(".html"));
  if (name.isEmpty()) {
    ShowWarning(FormatMsg(R_TEMPFILEFAILED, TempFolder()));
    return;
  }
  TempFiles.append(name);
  // The browser is given only a report that was written; the report stays
  // until the program ends, also for opening it by hand.
  if (!FImage->ExportMeasurements(name, false, false)) {
    if (!FImage->FileError().isEmpty()) ShowWarning(FImage->FileError());
    return;
  }
  OpenDocumentOrTell(name);
}

void TImageForm::imageInfoMnuClick() {
  if (!FImage || !FImage->Loaded()) return;
  Tfinfo info(this);
  info.Memo1()->setPlainText(ImageInfoLines(*FImage).join(u'\n'));
  ExecDialog(info);
}
