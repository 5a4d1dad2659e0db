/*
 * Asks whether an existing export file is appended to, overwritten or left alone. The answer goes
 * into the global FileOperationDefault rather than into the dialog's result. FileAction skips the
 * question when no file exists and otherwise reads the global after the dialog ends.
 */
#include "append.h"

#include "messages.h"
#include "ui_app_append.h"

#include <QFileInfo>

std::int32_t FileOperationDefault = 1;

TFAppend::TFAppend(QWidget* Parent) : TKvoDialog(Parent), ui(std::make_unique<Ui::FAppend>()) {
  ui->setupUi(this);
  setFixedSize(size());
  ui->Label1->setText(R_APPEND);
  connect(ui->appendbtn, &QPushButton::clicked, this, &TFAppend::appendbtnClick);
  connect(ui->overwritebtn, &QPushButton::clicked, this, &TFAppend::overwritebtnClick);
  connect(ui->cancelbtn, &QPushButton::clicked, this, &TFAppend::cancelbtnClick);
  LayoutButtonsFromRight({ui->cancelbtn, ui->overwritebtn, ui->appendbtn});
}

TFAppend::~TFAppend() = default;

QLabel* TFAppend::Label1() const { return ui->Label1; }
QPushButton* TFAppend::appendbtn() const { return ui->appendbtn; }
QPushButton* TFAppend::overwritebtn() const { return ui->overwritebtn; }
QPushButton* TFAppend::cancelbtn() const { return ui->cancelbtn; }

void TFAppend::appendbtnClick() {
  FileOperationDefault = 1;
  accept();
}

void TFAppend::overwritebtnClick() {
  FileOperationDefault = 2;
  accept();
}

// Cancel still calls accept(), so all three buttons give the result Accepted; the answer lives
// only in FileOperationDefault.
void TFAppend::cancelbtnClick() {
  FileOperationDefault = 0;
  accept();
}

void TFAppend::reject() {
  // Leaving the previous answer would let a closed dialog overwrite a file.
  FileOperationDefault = 0;
  TKvoDialog::reject();
}

std::int32_t FileAction(const QString& FileName) {
  if (!QFileInfo::exists(FileName)) return 2;
  TFAppend dialog;
  // The result of ExecDialog is not read; the value that a button or reject() left in
  // FileOperationDefault is returned.
  ExecDialog(dialog);
  return FileOperationDefault;
}
