/*
 * Shows the program's printer in a dialog, with its printer, copies and orientation, and writes
 * the choices back only through ApplyToPrinter, which RunPageSetup calls after OK. The orientation
 * lives in a static member shared by every dialog. setOrientation shows one of the two pictures
 * for each orientation, selected or unselected. Only the unselected pictures react to clicks, so a
 * click on the other orientation's picture selects it.
 */
#include "pagesetup.h"

#include "dialogpictures.h"
#include "eventhook.h"
#include "printer.h"
#include "ui_app_pagesetup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>

QPageLayout::Orientation TFPageSetup::Orientation = QPageLayout::Portrait;

namespace {

// A picture that acts on a left click.
void OnClick(QWidget* Picture, std::function<void()> Handler) {
  // The hook returns false, so the release still reaches the picture after the handler runs.
  HookEvents(Picture, [Handler = std::move(Handler)](QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
      Handler();
    return false;
  });
}

}  // namespace

TFPageSetup::TFPageSetup(QWidget* Owner) : TKvoDialog(Owner), ui(new Ui::FPageSetup) {
  ui->setupUi(this);
  ui->pono->setPixmap(QPixmap::fromImage(DrawOrientationPicture(false, false)));
  ui->poyes->setPixmap(QPixmap::fromImage(DrawOrientationPicture(false, true)));
  ui->lano->setPixmap(QPixmap::fromImage(DrawOrientationPicture(true, false)));
  ui->layes->setPixmap(QPixmap::fromImage(DrawOrientationPicture(true, true)));
  // Only the unselected pictures get a handler: a click on the unselected portrait picture chooses
  // portrait.
  OnClick(ui->pono, [this] { poyesClick(); });
  OnClick(ui->lano, [this] { layesclick(); });
  connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  const QStringList printers = QPrinterInfo::availablePrinterNames();
  ui->CPrinters->addItems(printers);
  // indexOf gives -1 when the printer's name is not in the list, which leaves the combo box with
  // no selection.
  ui->CPrinters->setCurrentIndex(static_cast<int>(printers.indexOf(Printer().printerName())));
  LayoutButtonsFromRight({ui->OKBtn, ui->CancelBtn});
  // Window events only: a click or key waiting in the queue must not act
  // while the dialog is being built.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ShowPrinterOptions();
}

TFPageSetup::~TFPageSetup() = default;

void TFPageSetup::ShowPrinterOptions() {
  setOrientation(Printer().pageLayout().orientation());
  ui->copies->setValue(Printer().copyCount());
}

void TFPageSetup::setOrientation(QPageLayout::Orientation O) {
  Orientation = O;
  ui->layes->setVisible(O == QPageLayout::Landscape);
  // The unselected picture's visibility is the opposite of the one just set, so exactly one
  // picture shows per orientation.
  ui->lano->setVisible(ui->layes->isHidden());
  ui->poyes->setVisible(O == QPageLayout::Portrait);
  ui->pono->setVisible(ui->poyes->isHidden());
}

void TFPageSetup::ApplyToPrinter() const {
  QPrinter& printer = Printer();
  // An empty name would turn the printer into a PDF writer without a file.
  const QString name = ui->CPrinters->currentIndex() >= 0 ? ui->CPrinters->currentText() : QString();
  if (!name.isEmpty()) printer.setPrinterName(name);
  printer.setCopyCount(ui->copies->value());
  // Any value other than Landscape is written as Portrait.
  printer.setPageOrientation(Orientation == QPageLayout::Landscape ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait);
}

bool RunPageSetup(QWidget* Owner) {
  TFPageSetup dialog(Owner);
  // On Cancel the printer is left as it was.
  if (ExecDialog(dialog) != QDialog::Accepted) return false;
  dialog.ApplyToPrinter();
  return true;
}
