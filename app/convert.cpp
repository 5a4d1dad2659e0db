/*
 * The conversion dialog has two factor edits, each typed or derived from the selected line through
 * the small TFCOnvSet prompt. Both "Set from Line" buttons share one handler and are told apart by
 * their "tag" property: 0 writes globalc, 1 writes localc. The global Longitud, filled by the
 * caller, is the pixel length the typed real length is divided by.
 */
#include "convert.h"

#include "convfactor.h"
#include "convset.h"
#include "imautil.h"
#include "messages.h"
#include "prompts.h"
#include "ui_app_convert.h"

#include <QFontMetrics>

long double Longitud = 0;

TFConvert::TFConvert(QWidget* Parent) : TKvoDialog(Parent), ui(std::make_unique<Ui::FConvert>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(size());
  ui->setG->setProperty("tag", 0);
  ui->SetL->setProperty("tag", 1);
  ui->setG->setToolTip(R_SETC);
  ui->SetL->setToolTip(R_SETC);
  connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->setG, &QPushButton::clicked, this, [this] { SetConvFromLine(ui->setG); });
  connect(ui->SetL, &QPushButton::clicked, this, [this] { SetConvFromLine(ui->SetL); });
  LayoutButtonsFromRight({ui->OKBtn, ui->CancelBtn});
}

TFConvert::~TFConvert() = default;

QLabel* TFConvert::globalcl() const { return ui->globalcl; }
QLineEdit* TFConvert::globalc() const { return ui->globalc; }
QPushButton* TFConvert::setG() const { return ui->setG; }
QLabel* TFConvert::LocalCL() const { return ui->LocalCL; }
QLineEdit* TFConvert::localc() const { return ui->localc; }
QPushButton* TFConvert::SetL() const { return ui->SetL; }
QPushButton* TFConvert::OKBtn() const { return ui->OKBtn; }
QPushButton* TFConvert::CancelBtn() const { return ui->CancelBtn; }

void TFConvert::SetLocalCaption(const QString& Text) {
  ui->LocalCL->setText(Text);
  // The width is measured with the dialog's font, not the label's. globalcl's height serves as the
  // height of one text line.
  if (QFontMetrics(font()).horizontalAdvance(Text) > ui->LocalCL->width()) {
    // The edit one text line down, its button at the same height.
    ui->localc->move(ui->localc->x(), ui->localc->y() + ui->globalcl->height());
    ui->SetL->move(ui->SetL->x(), ui->localc->y());
  }
}

void TFConvert::SetConvFromLine(QPushButton* Sender) {
  // A null sender changes nothing and opens no prompt.
  if (!Sender) return;
  TFCOnvSet dlg(this);
  dlg.Label1()->setText(FormatMsg(R_CONVLINE, GetStrNumber(Longitud)));
  // Cancelling the prompt leaves both edits as they were.
  if (ExecDialog(dlg) != QDialog::Accepted) return;
  long double factor = 0;
  // FactorFromLine gives real length / pixel length. Typing 10 for a line of 200 pixels gives
  // 0.05, written into the chosen edit with 15 significant digits.
  if (!FactorFromLine(dlg.m()->text(), Longitud, factor)) {
    MessageDlg(R_WRONGNUMBER, TMsgDlgType::mtWarning, mbOK);
    return;
  }
  (Sender->property("tag").toInt() == 0 ? ui->globalc : ui->localc)->setText(LineFactorText(factor));
}
