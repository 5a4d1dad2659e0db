/*
 * Builds the real-length prompt as a fixed-size dialog. Its OK and Cancel end it with Accepted or
 * Rejected, and callers read the typed text through m() once ExecDialog returns.
 */
#include "convset.h"

#include "ui_app_convset.h"

TFCOnvSet::TFCOnvSet(QWidget* Parent) : TKvoDialog(Parent), ui(std::make_unique<Ui::FCOnvSet>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(size());
  connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  LayoutButtonsFromRight({ui->OKBtn, ui->CancelBtn});
}

TFCOnvSet::~TFCOnvSet() = default;

QLabel* TFCOnvSet::Label1() const { return ui->Label1; }
QLineEdit* TFCOnvSet::m() const { return ui->m; }
QPushButton* TFCOnvSet::OKBtn() const { return ui->OKBtn; }
QPushButton* TFCOnvSet::CancelBtn() const { return ui->CancelBtn; }
