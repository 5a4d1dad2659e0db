// The document window's measurement list, information panel and the
// states of the Edit, Measurements and View menus.
#include "eventhook.h"
#include "imageform.h"
#include "infolines.h"
#include "kvoimage.h"
#include "listitems.h"
#include "mainform.h"
#include "measurementitemdelegate.h"
#include "measurementlistmodel.h"
#include "messages.h"
#include "toolpictures.h"
#include "swatch.h"
#include "ui_app_imageform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

namespace {

constexpr int kInfoLineHeight = 16;
constexpr int kInfoPadding = 8;


}  // namespace

void TImageForm::InitListPanel() {
  // "Lucida Grande" where it exists, the platform's sans font elsewhere.
  QFont listFont(QStringLiteral("Lucida Grande"));
  listFont.setStyleHint(QFont::SansSerif);
  listFont.setPixelSize(28);
  ui->ML->setFont(listFont);
  FMLModel = new TMeasurementListModel(this);
  ui->ML->setModel(FMLModel);
  const QImage check = MainForm && MainForm->checkbox ? MainForm->checkbox->pixmap().toImage() : DrawCheckMark();
  ui->ML->setItemDelegate(new TMeasurementItemDelegate(check, ui->ML));

  // A click, a Shift/Ctrl-click, a right-click or an arrow key all change the
  // selection: each change is handled as a click on the list. A click that
  // changes nothing (on the item already selected alone) counts as well.
  connect(ui->ML->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (FMLUpdating) return;
    FMLSelectionChanged = true;
    MLClick();
  });
  HookEvents(ui->ML->viewport(), [this](QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress) FMLSelectionChanged = false;
    return false;
  });
  connect(ui->ML, &QAbstractItemView::clicked, this, [this] {
    if (!FMLSelectionChanged) MLClick();
  });

  QFont memoFont = ui->infoMemo->font();
  memoFont.setPixelSize(12);
  ui->infoMemo->setFont(memoFont);
  ui->infoMemo->document()->setDocumentMargin(2);

  BindCommand(ui->VMmnu, [this] { VMmnuClick(); });
}

void TImageForm::refreshML() {
  if (!FImage || !FMLModel) return;
  {
    const QScopedValueRollback<bool> updating(FMLUpdating, true);
    // Without a picture the control shows no measurement, so neither does
    // the list. A reset: nothing stays selected.
    FMLModel->SetList(FImage->HasGraphic() ? FImage : nullptr);
  }
  const int sel = FImage->Selection();
  if (sel >= 0 && sel < FMLModel->rowCount())
    ui->ML->scrollTo(FMLModel->index(sel), QAbstractItemView::PositionAtTop);
  // Every change of the measurements or of the factor comes through here, so
  // the panel shows the selected measurement as it is now (nothing when none
  // is selected), whichever command changed it.
  GetMeasurementInfo(sel);
}

int TImageForm::MLItemIndex() const {
  const QModelIndexList rows = ui->ML->selectionModel()->selectedRows();
  if (rows.size() == 1) return rows.constFirst().row();
  if (rows.isEmpty()) return -1;
  // A rebuild leaves no current row, and Ctrl+A selects every row without
  // setting one: with rows selected there is still an item, the first of them.
  const QModelIndex current = ui->ML->currentIndex();
  if (current.isValid()) return current.row();
  int first = rows.constFirst().row();
  for (const QModelIndex& i : rows) first = std::min(first, i.row());
  return first;
}

void TImageForm::SetMLItemIndex(int Index) {
  const QScopedValueRollback<bool> updating(FMLUpdating, true);
  QItemSelectionModel* sm = ui->ML->selectionModel();
  if (Index < 0 || Index >= FMLModel->rowCount()) {
    sm->clear();
    return;
  }
  // Through the selection model: the view's own setCurrentIndex would keep
  // other selected rows and read the keyboard.
  const QModelIndex i = FMLModel->index(Index);
  sm->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
  ui->ML->scrollTo(i);
}

void TImageForm::MLClick() {
  if (!FImage || FMLModel->rowCount() == 0) return;
  FImage->SetSelection(-1);
  FMouse->SetBrushIndex(-1);
  const QModelIndexList rows = ui->ML->selectionModel()->selectedRows();
  if (rows.size() == 1) {
    const int index = rows.constFirst().row();
    FImage->SetSelection(index);  // shrinks the other expanded brushes
    Tmeasurement m;
    const bool got = FImage->GetMeasurement(m, index);
    FImage->unsetCursor();
    TMeasurementStatus status;
    status.Tool = mkSelect;
    PaintToolbarButtons();

    FKeepWandPanel = got && m.kind == mkMagicWand;
    FKeepBrushPanel = got && m.kind == mkBrush;
    toolClick(ui->T4);
    FKeepWandPanel = false;
    FKeepBrushPanel = false;

    if (got && m.kind == mkMagicWand) {
      // The bar shows the wand's values; its handlers must not apply them back.
      ui->mwpanel->setVisible(true);
      const QScopedValueRollback<bool> loading(FLoadingWand, true);
      const QScopedValueRollback<bool> updating(FUpdatingBars, true);
      ui->tolerance->setValue(m.x2);
      ui->invert->setChecked(m.options == 1);
      ui->mwbox->setText(QString::number(ui->tolerance->value()));
      SetSwatch(ui->colsel, m.color);
      ui->opacityw->setValue(m.linewidth);
      // The next bar edit applies the wand's own opacity, not another one.
      FImage->SetOpacity(m.linewidth);
    } else if (got && m.kind == mkBrush) {
      {
        const QScopedValueRollback<bool> updating(FUpdatingBars, true);
        ui->brushselpanel->setVisible(true);
        SetSwatch(ui->colsel1, m.color);
        FImage->SetWandColor(m.color);
        FMouse->SetBrushIndex(FImage->Selection());
        ui->opacityb->setValue(m.linewidth);
        // The next stroke or bar edit keeps the brush's own opacity.
        FImage->SetOpacity(m.linewidth);
      }
      // The brush tool takes over, as when its button is chosen.
      FImagePopup = false;
      PaintToolbarButtons();
      status.Tool = mkBrush;
      QImage down;
      if (MainForm) MainForm->getTButtonDownImage(mkBrush - 1, down);
      ui->T11->setIcon(QPixmap::fromImage(down));
      FImage->setCursor(ScreenCursor(cnCross));
      if (m.options == 0) FImage->ExpandBrush(index);
    }
    FImage->SaveMStatus(status);
    GetMeasurementInfo(index);
  } else {
    ui->infoMemo->clear();
  }
  FImage->update();
}

QString TImageForm::GetInfoValue(const QString& S) const {
  return ::GetInfoValue(S, FImage ? FImage->Conversion() : 1.0L);
}

void TImageForm::GetMeasurementInfo(int Index) {
  ui->infoMemo->clear();
  if (!FImage || Index < 0 || Index > FMLModel->rowCount() - 1) return;
  Tmeasurement m;
  if (!FImage->GetMeasurement(m, Index)) return;
  const QStringList lines =
      GetInfoLines(m, FImage->Conversion(), m.kind == mkCounter ? FImage->NCounters(m.x2) : 0);
  ui->infoMemo->setPlainText(lines.join(u'\n'));
  ui->infoPanel->setFixedHeight(ui->convpanel->height() + kInfoPadding +
                                kInfoLineHeight * static_cast<int>(lines.size()));
}

void TImageForm::VMmnuClick() {
  // The splitter shows its handle exactly while the panel is shown, right
  // beside it, and the panel keeps its width.
  ui->MLPanel->setVisible(ui->MLPanel->isHidden());
  const bool shown = !ui->MLPanel->isHidden();
  ui->VMmnu->setChecked(shown);
  if (shown) MLClick();
}

// ---- menu states --------------------------------------------------------------------

void TImageForm::InitMenuStates() {
  SetMenuOpening(ui->EditMnu, [this] { EditMnuClick(); });
  SetMenuOpening(ui->measurementsMnu, [this] { measurementsMnuClick(); });
  SetMenuOpening(ui->ViewMnu, [this] { ViewMnuClick(); });

  // The rules of every item of these menus; an item whose command is still
  // to come stays disabled until the command is bound.
  const auto loaded = [this] { return FImage && FImage->Loaded(); };
  const auto measured = [this] { return FImage && FImage->NMeasurements() > 0; };
  const auto always = [] { return true; };
  SetCommandAllowed(ui->UndoRedoMnu, [this] { return FImage && (FImage->CanRedo() || FImage->CanUndo()); });
  SetCommandAllowed(ui->copybtn, loaded);
  SetCommandAllowed(ui->pasteMnu, [] {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
  });
  SetCommandAllowed(ui->ClearMnu, measured);
  SetCommandAllowed(ui->applypref1, always);
  SetCommandAllowed(ui->selGroupMnu, measured);
  SetCommandAllowed(ui->ConvFactorMnu, always);
  SetCommandAllowed(ui->setcounterseriesmnu, loaded);
  SetCommandAllowed(ui->showNamesMnu, always);
  SetCommandAllowed(ui->ShowValuesMnu, always);
  SetCommandAllowed(ui->hidenamesvaluesmnu, always);
  SetCommandAllowed(ui->ZoomInMnu, loaded);
  SetCommandAllowed(ui->zoomoutmnu, loaded);
  SetCommandAllowed(ui->fitmnu, always);
  SetCommandAllowed(ui->grid1, measured);
  SetCommandAllowed(ui->lutMnu, loaded);
  SetCommandAllowed(ui->VMmnu, always);
  SetCommandAllowed(ui->imageInfoMnu, loaded);
}

void TImageForm::EditMnuClick() {
  ui->copybtn->setText(R_COPYIMAGE);
  if (FImage && FImage->CanRedo()) {
    ui->UndoRedoMnu->setText(R_REDO);
    ui->UndoRedoMnu->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  } else {
    ui->UndoRedoMnu->setText(R_UNDO);
    ui->UndoRedoMnu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  }
}

void TImageForm::measurementsMnuClick() {
  if (!FImage) return;
  // Check marks follow the control: Qt has already toggled a chosen item.
  ui->showNamesMnu->setChecked(FImage->ShowLabels());
  ui->ShowValuesMnu->setChecked(FImage->ShowValues());
  ui->hidenamesvaluesmnu->setChecked(!FImage->ShowLabels() && !FImage->ShowValues());
}

void TImageForm::ViewMnuClick() {
  ui->VMmnu->setChecked(!ui->MLPanel->isHidden());
  ui->lutMnu->setChecked(!ui->lutpanel->isHidden());
}
