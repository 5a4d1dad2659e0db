// The document window's printing: Print..., Print Preview and Page Setup...
#include "imageform.h"
#include "kvoimage.h"
#include "messages.h"
#include "pagesetup.h"
#include "printdialog.h"
#include "printer.h"
#include "printpicture.h"
#include "printpreview.h"
#include "prompts.h"
#include "ui_app_imageform.h"

#include <QPrinter>
#include <QScopeGuard>

void TImageForm::InitPrintCommands() {
  const auto loaded = [this] { return FImage && FImage->Loaded(); };
  BindCommand(ui->printmnu, [this] { printmnuClick(); }, loaded);
  BindCommand(ui->PrintPreviewMnu, [this] { PrintPreviewMnuClick(); }, loaded);
  BindCommand(ui->PageSetupMnu, [this] { PageSetupMnuClick(); }, [] { return true; });
}

QImage TImageForm::PrintableScreen() {
  QImage bmp;
  if (FImage) FImage->GetScreen(bmp);
  // Every placement divides by the picture's size.
  if (bmp.isNull() || bmp.width() <= 0 || bmp.height() <= 0) {
    MessageDlg(R_NOTHINGTOPRINT, TMsgDlgType::mtInformation, mbOK);
    return {};
  }
  return bmp;
}

void TImageForm::printmnuClick() {
  const QImage bmp = PrintableScreen();
  if (bmp.isNull()) return;
  QPrinter& printer = Printer();
  const QString oldFile = printer.outputFileName();
  const QString oldPrinter = printer.printerName();
  // A file chosen in the dialog serves this print only: a later print
  // without the dialog must not overwrite it unasked.
  const auto restore = qScopeGuard([&] {
    if (printer.outputFileName() == oldFile) return;
    printer.setOutputFileName(oldFile);
    if (!oldPrinter.isEmpty()) printer.setPrinterName(oldPrinter);
  });
  if (!PrintDialog(printer, this)) return;
  Titu = GetCaption();
  QString error;
  if (!PrintPicture(printer, Titu, bmp, [&bmp](const QSize& Page) { return PrintRect(Page, bmp.size()); }, error))
    MessageDlg(error, TMsgDlgType::mtWarning, mbOK);
}

void TImageForm::PrintPreviewMnuClick() {
  const QImage bmp = PrintableScreen();
  if (bmp.isNull()) return;
  Titu = GetCaption();
  TFPrintPreview preview(this, bmp);
  preview.setWindowTitle(GetCaption() + u' ' + R_PRINTPREVIEW);
  ExecDialog(preview);
}

void TImageForm::PageSetupMnuClick() { RunPageSetup(this); }
