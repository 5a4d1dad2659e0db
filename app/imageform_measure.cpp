// The document window's measurement commands: the popup menu of the list and
// the image, the three buttons above the list, Undo/Redo and Delete All, and
// the Measurements menu's selection, counter-series and label commands.
#include "counter.h"
#include "geometry.h"
#include "imageform.h"
#include "infolines.h"
#include "kvoimage.h"
#include "measurecommands.h"
#include "measurementlistmodel.h"
#include "medit.h"
#include "messages.h"
#include "polygon.h"
#include "prompts.h"
#include "selmgroup.h"
#include "ui_app_imageform.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

void TImageForm::InitMeasureCommands() {
  // The popup menu; Invert Arc is never shown.
  const auto item = [this](const char* Name, const QString& Caption, void (TImageForm::*Handler)()) {
    QAction* a = POPM->addAction(Caption);
    a->setObjectName(QLatin1String(Name));
    connect(a, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    return a;
  };
  EditMMnu = item("EditMMnu", QStringLiteral("Edit"), &TImageForm::EditMeasurement);
  POPM->addSeparator();
  ShowMeasurementMnu =
      item("ShowMeasurementMnu", QStringLiteral("Show/Hide"), &TImageForm::ShowMeasurementMnuClick);
  polclosemnu = item("polclosemnu", QStringLiteral("Close Polygon"), &TImageForm::polclosemnuClick);
  FFclosemnu = item("FFclosemnu", QStringLiteral("Close Free Form"), &TImageForm::FFclosemnuClick);
  invertArcMnu = item("invertArcMnu", QStringLiteral("Invert Arc"), &TImageForm::invertArcMnuClick);
  invertArcMnu->setVisible(false);
  POPM->addSeparator();
  MenuItem6 = item("MenuItem6", QStringLiteral("Delete"), &TImageForm::deleteMnuClick);
  connect(POPM, &QMenu::aboutToShow, this, [this] { POPMPopup(); });

  // The list offers the same menu; the image's right button is routed by the
  // mouse handlers (OpenImagePopup).
  ui->ML->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui->ML, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Pos) { POPM->popup(ui->ML->viewport()->mapToGlobal(Pos)); });

  for (QToolButton* b : {ui->editBtn, ui->deletebtn, ui->ViewBtn}) b->setEnabled(true);
  connect(ui->editBtn, &QToolButton::clicked, this, [this] { EditMeasurement(); });
  connect(ui->deletebtn, &QToolButton::clicked, this, [this] { deleteMnuClick(); });
  connect(ui->ViewBtn, &QToolButton::clicked, this, [this] { ShowMeasurementMnuClick(); });

  BindCommand(ui->UndoRedoMnu, [this] { UndoRedoMnuClick(); });
  BindCommand(ui->ClearMnu, [this] { ClearMnuClick(); });
  BindCommand(ui->selGroupMnu, [this] { selGroupMnuClick(); });
  BindCommand(ui->setcounterseriesmnu, [this] { setcounterseriesmnuClick(); });
  BindCommand(ui->showNamesMnu, [this] { showNamesMnuClick(); });
  BindCommand(ui->ShowValuesMnu, [this] { ShowValuesMnuClick(); });
  BindCommand(ui->hidenamesvaluesmnu, [this] { hidenamesvaluesmnuClick(); });
  InitConvFactor();
}

QList<int> TImageForm::SelectedMLItems() const {
  QList<int> rows;
  for (const QModelIndex& i : ui->ML->selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// ---- popup menu ---------------------------------------------------------------------------

void TImageForm::POPMPopup() {
  polclosemnu->setVisible(false);
  FFclosemnu->setVisible(false);
  invertArcMnu->setVisible(false);
  if (!FImage) return;
  const QList<int> rows = SelectedMLItems();
  Tmeasurement m;
  if (rows.size() == 1 && FImage->GetMeasurement(m, MLItemIndex())) {
    polclosemnu->setVisible(m.kind == mkPolygon && m.options == 0);
    FFclosemnu->setVisible(m.kind == mkFreeForm && m.options == 0);
  }
  // Editable_Selection, for any selection: Edit is offered unless everything
  // selected is a wand or a brush (with nothing selected it explains itself).
  bool editable = rows.isEmpty();
  for (const int r : rows)
    if (FImage->GetMeasurement(m, r) && EditableKind(m.kind)) editable = true;
  EditMMnu->setEnabled(editable);
  ShowMeasurementMnu->setEnabled(true);
  MenuItem6->setEnabled(true);
}

namespace {
// Closes the one selected polygon or free form.
bool CloseShape(TKvoImage* Image, int Index, int Kind) {
  Tmeasurement m;
  if (!Image->GetMeasurement(m, Index) || m.kind != Kind) return false;
  m.options = 1;
  Image->SetUndo();
  GetPolMeasure(m, Kind == mkFreeForm);
  Image->SetMeasurement(m, Index);
  return true;
}
}  // namespace

void TImageForm::polclosemnuClick() {
  if (!FImage || SelectedMLItems().size() != 1) return;
  if (!CloseShape(FImage, MLItemIndex(), mkPolygon)) return;
  FImage->AutoSave();
  FImage->update();
  refreshML();
}

void TImageForm::FFclosemnuClick() {
  if (!FImage || SelectedMLItems().size() != 1) return;
  if (!CloseShape(FImage, MLItemIndex(), mkFreeForm)) return;
  FImage->AutoSave();
  FImage->update();
  refreshML();
}

void TImageForm::invertArcMnuClick() {
  if (!FImage || SelectedMLItems().size() != 1) return;
  const int index = MLItemIndex();
  Tmeasurement m;
  if (!FImage->GetMeasurement(m, index) || m.kind != mkArc) return;
  m.options = m.options == 0 ? 1 : 0;
  // Three points on no circle measure nothing: the arc stays as it is.
  if (!GetArcMeasure(m)) return;
  FImage->SetUndo();
  FImage->SetMeasurement(m, index);
  FImage->AutoSave();
  FImage->update();
  refreshML();
}

// ---- delete, show/hide, edit --------------------------------------------------------------

void TImageForm::deleteMnuClick() {
  if (!FImage) return;
  const QList<int> rows = SelectedMLItems();
  if (MLItemIndex() < 0 || rows.isEmpty()) return;
  const QString question = rows.size() == 1 ? R_DELETE_M1 : R_DELETE_M;
  if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mbYes) return;
  FImage->SetSelection(-1);
  FImage->SetUndo();
  // From the highest index down, so the lower ones stay valid.
  for (auto it = rows.crbegin(); it != rows.crend(); ++it) FImage->DeleteMeasurement(*it);
  FImage->AutoSave();
  FImage->update();
  refreshML();
}

void TImageForm::ShowMeasurementMnuClick() {
  if (!FImage || FMLModel->rowCount() == 0) return;
  const QList<int> rows = SelectedMLItems();
  const int single = rows.size() == 1 ? MLItemIndex() : -1;
  bool changed = false;
  // Each one is inverted on its own: a mixed selection swaps its states.
  for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
    Tmeasurement m;
    if (!FImage->GetMeasurement(m, *it)) continue;
    m.show = !m.show;
    FImage->SetMeasurement(m, *it);
    changed = true;
  }
  if (!changed) return;
  FImage->AutoSave();
  FImage->update();
  refreshML();
  SetMLItemIndex(single);
}

void TImageForm::EditMeasurement() {
  if (!FImage || FMLModel->rowCount() == 0) return;
  const QList<int> rows = SelectedMLItems();
  if (rows.isEmpty()) {
    MessageDlg(R_SELECT1, TMsgDlgType::mtInformation, mbOK);
    return;
  }
  const int single = rows.size() == 1 ? MLItemIndex() : -1;
  Tmeasurement first;
  bool found = false;
  for (const int r : rows)
    if (FImage->GetMeasurement(first, r) && EditableKind(first.kind)) {
      found = true;
      break;
    }
  if (!found) {
    MessageDlg(R_NOEDIT, TMsgDlgType::mtInformation, mbOK);
    return;
  }

  TFMEdit dlg(this);
  dlg.lw()->setValue(first.linewidth);
  dlg.SetColor(first.color);
  dlg.VisibleM()->setChecked(first.show);
  const bool ellipse = first.kind == mkEllipse;
  dlg.rota()->setEnabled(ellipse);
  if (ellipse) dlg.rota()->setText(OneDecimal(first.rotation));
  dlg.lw()->setEnabled(first.kind != mkCounter);
  if (ExecDialog(dlg) != QDialog::Accepted) return;

  TEditValues v;
  v.LineWidth = dlg.lw()->value();
  v.Color = dlg.Color();
  v.Show = dlg.VisibleM()->isChecked();
  v.SetRotation = ellipse;
  v.RotationText = dlg.rota()->text();

  std::vector<std::pair<int, Tmeasurement>> changed;
  for (const int r : rows) {
    Tmeasurement m;
    if (FImage->GetMeasurement(m, r) && ApplyEditValues(m, v)) changed.emplace_back(r, m);
  }
  // The snapshot only when something changes: a dialog confirmed as it was
  // must not replace the undo of the last real change.
  if (!changed.empty()) {
    FImage->SetUndo();
    for (const auto& [r, m] : changed) FImage->SetMeasurement(m, r);
  }
  FImage->AutoSave();
  FImage->update();
  refreshML();
  SetMLItemIndex(single);
}

// ---- Edit menu ------------------------------------------------------------------------------

void TImageForm::ClearMnuClick() {
  if (!FImage) return;
  if (MessageDlg(R_DELETE_MA, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mbYes) return;
  // Also drops the undo state: an older snapshot can never come back over
  // the emptied list.
  FImage->ClearMeasurements(true);
  FImage->AutoSave();
  refreshML();
}

void TImageForm::UndoRedoMnuClick() {
  if (!FImage) return;
  if (FImage->CanUndo())
    FImage->ApplyUndo();
  else if (FImage->CanRedo())
    FImage->ApplyRedo();
  FImage->SetSelection(-1);
  FImage->update();
  refreshML();
  FImage->AutoSave();
}

// ---- Measurements menu ------------------------------------------------------------------------

void TImageForm::selGroupMnuClick() {
  if (!FImage) return;
  TFSelMGroup dlg(this);
  if (ExecDialog(dlg) != QDialog::Accepted) return;
  QList<int> kinds;
  const auto& boxes = SelGroupBoxes();
  for (qsizetype i = 0; i < dlg.Boxes().size(); ++i)
    if (dlg.Boxes()[i]->isChecked()) kinds << boxes[static_cast<std::size_t>(i)].Kind;
  if (kinds.isEmpty()) return;

  QItemSelection selection;
  int first = -1;
  for (int i = 0; i < FMLModel->rowCount(); ++i) {
    Tmeasurement m;
    if (!FImage->GetMeasurement(m, i) || !kinds.contains(m.kind)) continue;
    selection.select(FMLModel->index(i), FMLModel->index(i));
    if (first < 0) first = i;
  }
  // Only the list's selection changes: not the control's, nor the image or
  // the information lines.
  const QScopedValueRollback<bool> updating(FMLUpdating, true);
  QItemSelectionModel* sm = ui->ML->selectionModel();
  sm->select(selection, QItemSelectionModel::ClearAndSelect);
  if (first >= 0) sm->setCurrentIndex(FMLModel->index(first), QItemSelectionModel::NoUpdate);
}

void TImageForm::setcounterseriesmnuClick() {
  if (!FImage) return;
  const TCounterSeriesList list = FImage->HasGraphic()
                                      ? CounterSeriesList(FImage->Measurements(), FImage->CounterSeries())
                                      : TCounterSeriesList{};
  if (list.Items.isEmpty()) {
    MessageDlg(R_NOSERIES, TMsgDlgType::mtInformation, mbOK);
    return;
  }
  TFcounter dlg(this);
  dlg.ListBox1()->addItems(list.Items);
  dlg.SeriesNumber = list.Preselect;
  dlg.MaxSeriesNumber = list.MaxSeries;
  if (ExecDialog(dlg) != QDialog::Accepted) return;
  // OK with no series chosen changes nothing.
  const QList<QListWidgetItem*> chosen = dlg.ListBox1()->selectedItems();
  int series = 0;
  if (chosen.isEmpty() || !SeriesOfItem(chosen.constFirst()->text(), series)) return;
  FImage->SetCounterSeries(series);
}

// Qt has already flipped a checkable item when its command runs, so the
// control's own state is what each command turns round; the marks follow it.
void TImageForm::showNamesMnuClick() {
  if (!FImage) return;
  FImage->SetShowLabels(!FImage->ShowLabels());
  measurementsMnuClick();
}

void TImageForm::ShowValuesMnuClick() {
  if (!FImage) return;
  FImage->SetShowValues(!FImage->ShowValues());
  measurementsMnuClick();
}

void TImageForm::hidenamesvaluesmnuClick() {
  if (!FImage) return;
  FImage->SetShowLabels(false);
  FImage->SetShowValues(false);
  measurementsMnuClick();
}
