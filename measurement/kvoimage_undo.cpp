// One level of undo and redo: a snapshot of the list, masks shared by slot,
// and the last brush stroke replayed with the opposite effect.
#include "kvoimage.h"

#include <unordered_map>

namespace {
bool HasMask(const Tmeasurement& M) { return M.kind == mkMagicWand || M.kind == mkBrush; }
}  // namespace

// Frees every mask that no record of the current list uses: masks parked by
// deletions and masks of records that only a discarded snapshot named.
void TKvoCustomImage::FreeUnusedMasks() {
  std::vector<bool> used(FMasks.size(), false);
  for (const Tmeasurement& m : FMeasurements)
    if (HasMask(m) && m.y2 >= 0 && m.y2 < MaskCount()) used[static_cast<std::size_t>(m.y2)] = true;
  for (std::size_t i = 0; i < FMasks.size(); ++i)
    if (!used[i]) FMasks[i] = QImage();
  FDelMasks.clear();
}

void TKvoCustomImage::SetUndo() {
  FUndoAction.Points.clear();
  FreeUnusedMasks();
  FUndoState = 1;
  FUndoList = FMeasurements;
}

bool TKvoCustomImage::CanUndo() const { return FLoaded && FUndoState == 1; }
bool TKvoCustomImage::CanRedo() const { return FLoaded && FUndoState == 2; }

void TKvoCustomImage::ApplyUndo() {
  if (FUndoState != 1) return;
  ExchangeWithSnapshot(2, false);
}

void TKvoCustomImage::ApplyRedo() {
  if (FUndoState != 2) return;
  ExchangeWithSnapshot(1, true);
}

void TKvoCustomImage::ExchangeWithSnapshot(int NewState, bool Redo) {
  FUndoState = NewState;
  std::swap(FMeasurements, FUndoList);

  // Undo exchanges records, not masks: a mask keeps the placement, colour and
  // count it has now, so a restored record takes them from the record that
  // used the same slot until now.
  std::unordered_map<std::int32_t, const Tmeasurement*> bySlot;
  for (const Tmeasurement& o : FUndoList)
    if (HasMask(o)) bySlot.emplace(o.y2, &o);
  for (Tmeasurement& m : FMeasurements) {
    if (!HasMask(m) || !MaskAt(m.y2)) continue;
    const auto it = bySlot.find(m.y2);
    if (it != bySlot.end() && it->second->kind == m.kind) {
      const Tmeasurement& o = *it->second;
      m.x3 = o.x3;
      m.y3 = o.y3;
      m.options = o.options;
      m.color = o.color;
      m.linewidth = o.linewidth;
      m.measure = o.measure;
      if (m.kind == mkMagicWand) m.x2 = o.x2;
    }
  }

  CheckWands();

  const TUndoAction& a = FUndoAction;
  if (a.Kind == mkBrush && !a.Points.empty()) {
    const TColor keepColor = FWandColor;
    const int keepOpacity = FOpacity;
    FWandColor = a.Color;
    FOpacity = a.Opacity;
    const bool erase = Redo ? a.Erase : !a.Erase;
    for (const QPoint& p : a.Points) EditBrush(p.x(), p.y(), a.Index, a.Size, erase, true);
    FWandColor = keepColor;
    FOpacity = keepOpacity;
    MeasureSelection(a.Index);
  }
}

void TKvoCustomImage::ClearUndoRedo() { FUndoList.clear(); }

void TKvoCustomImage::ResetUndoState() {
  FUndoState = 0;
  FUndoList.clear();
  FUndoAction.Points.clear();
  FreeUnusedMasks();
}
