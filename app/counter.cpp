/*
 * Lets the user pick a counter series from a list the caller fills. The caller also sets
 * SeriesNumber and MaxSeriesNumber. The program's own show preselects SeriesNumber, and Add
 * appends one new series and then disables itself.
 */
#include "counter.h"

#include "measurecommands.h"
#include "messages.h"
#include "ui_app_counter.h"

#include <QShowEvent>

TFcounter::TFcounter(QWidget* Parent) : TKvoDialog(Parent), ui(std::make_unique<Ui::FCounter>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(size());
  connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->addbtn, &QPushButton::clicked, this, &TFcounter::addbtnClick);
  LayoutButtonsFromRight({ui->OKBtn, ui->CancelBtn});
  // OK's position is known only after LayoutButtonsFromRight, so Add is aligned with it
  // afterwards.
  ui->addbtn->move(ui->OKBtn->x(), ui->addbtn->y());
  ui->ListBox1->move(12, ui->ListBox1->y());
  ui->Label1->move(12, ui->Label1->y());
  ui->ListBox1->resize(width() - 24, ui->ListBox1->height());
}

TFcounter::~TFcounter() = default;

QLabel* TFcounter::Label1() const { return ui->Label1; }
QListWidget* TFcounter::ListBox1() const { return ui->ListBox1; }
QPushButton* TFcounter::addbtn() const { return ui->addbtn; }
QPushButton* TFcounter::OKBtn() const { return ui->OKBtn; }
QPushButton* TFcounter::CancelBtn() const { return ui->CancelBtn; }

void TFcounter::showEvent(QShowEvent* Event) {
  TKvoDialog::showEvent(Event);
  // A spontaneous show, such as a restore from the task bar, keeps the user's current selection.
  if (!Event->spontaneous()) FormShow();
}

void TFcounter::FormShow() {
  ui->ListBox1->setCurrentRow(SeriesNumber);
  ui->ListBox1->setFocus();
}

void TFcounter::addbtnClick() {
  // Disabled first, so Add stays off even when NextSeries finds no further number.
  ui->addbtn->setEnabled(false);
  int next = 0;
  if (!NextSeries(MaxSeriesNumber, next)) return;
  MaxSeriesNumber = next;
  ui->ListBox1->addItem(R_COUNTERSERIES2 + QString::number(next));
  ui->ListBox1->setCurrentRow(ui->ListBox1->count() - 1);
}
