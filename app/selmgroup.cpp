/*
 * Builds the select-by-tool dialog at a fixed size, with OK and Cancel closing it and one check
 * box added to the tools group's layout for each entry of SelGroupBoxes.
 */
#include "selmgroup.h"

#include "measurecommands.h"
#include "ui_app_selmgroup.h"

#include <QCheckBox>
#include <QLayout>

TFSelMGroup::TFSelMGroup(QWidget* Parent) : TKvoDialog(Parent), ui(std::make_unique<Ui::FSelMGroup>()) {
  ui->setupUi(this);
  setFixedSize(size());
  connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  LayoutButtonsFromRight({ui->OKBtn, ui->CancelBtn});
  for (const TSelGroupBox& b : SelGroupBoxes()) {
    auto* box = new QCheckBox(b.Text, ui->tools);
    // Names run tools0, tools1 and so on, taken from FBoxes' size before the box is appended.
    box->setObjectName(QStringLiteral("tools%1").arg(FBoxes.size()));
    ui->tools->layout()->addWidget(box);
    FBoxes << box;
  }
}

TFSelMGroup::~TFSelMGroup() = default;

QGroupBox* TFSelMGroup::tools() const { return ui->tools; }
QPushButton* TFSelMGroup::OKBtn() const { return ui->OKBtn; }
QPushButton* TFSelMGroup::CancelBtn() const { return ui->CancelBtn; }
