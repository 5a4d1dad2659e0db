// Magic-wand measurements and the restoring of wand and brush masks.
#include "brushfile.h"
#include "kvoimage.h"
#include "magicwand.h"
#include "messager.h"
#include "messages.h"
#include "prompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <algorithm>

bool TKvoCustomImage::AddWandMeasure(Tmeasurement& M, bool Inverse, bool New) {
  std::size_t slot;
  if (New) {
    FMasks.emplace_back();
    slot = FMasks.size() - 1;
    M.y2 = static_cast<std::int32_t>(slot);
  } else {
    if (M.y2 < 0 || M.y2 >= MaskCount()) return false;
    slot = static_cast<std::size_t>(M.y2);
  }
  M.options = Inverse ? 1 : 0;
  FMasks[slot] = QImage();

  const QRgb fill = MaskPixel(M.color, M.linewidth);
  const bool inside = M.x1 >= 0 && M.y1 >= 0 && M.x1 < FPicture.width() && M.y1 < FPicture.height();
  const QRgb seed = inside ? (FPicture.pixel(M.x1, M.y1) | 0xFF000000u) : 0xFF000000u;
  QImage mask;
  QPoint minP, maxP;
  int count = 0;
  const bool ok = MagicWand::Fill(FPicture, mask, M.x1, M.y1, fill, seed, M.x2, minP, maxP, count, Inverse);
  M.x3 = minP.x();
  M.y3 = minP.y();
  M.measure = count;

  if (ok) {
    FMasks[slot] = std::move(mask);
    if (New) AddMeasurement(M);
  } else if (New) {
    FMasks.pop_back();
  } else {
    // A re-fill that takes nothing selects nothing.
    FMasks[slot] = EmptyMask();
  }
  return ok;
}

bool TKvoCustomImage::AddWandMeasureWithUndo(Tmeasurement& M, bool Inverse) {
  // The fill goes into a slot of its own first, so that a click that selects
  // nothing leaves the snapshot of the last real change alone.
  M.y2 = AddMask(QImage());
  const std::size_t slot = static_cast<std::size_t>(M.y2);
  if (!AddWandMeasure(M, Inverse, false)) {
    FMasks.pop_back();  // the slot added above is still the last one
    return false;
  }
  // The snapshot frees every mask the list does not use, the new one too:
  // hold it aside meanwhile.
  QImage mask = std::move(FMasks[slot]);
  SetUndo();
  FMasks[slot] = std::move(mask);
  AddMeasurement(M);
  return true;
}

bool TKvoCustomImage::ChangeWandMeasure(int Index, bool Inverse, int Tolerance, TColor Color) {
  if (Index < 0 || Index >= NMeasurements()) return false;
  Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind != mkMagicWand) return false;
  m.options = Inverse ? 1 : 0;
  m.color = Color;
  m.x2 = Tolerance;
  m.linewidth = FOpacity;
  return AddWandMeasure(m, Inverse, false);
}

void TKvoCustomImage::ChangeWandColor(int Index) {
  if (Index < 0 || Index >= NMeasurements()) return;
  Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind != mkMagicWand && m.kind != mkBrush) return;
  QImage* mask = MaskAt(m.y2);
  if (!mask) return;
  const QRgb now = MaskPixel(FWandColor, FOpacity);
  if (SamePixel(MaskPixel(m.color, m.linewidth), now)) return;
  ChangeColor(*mask, now);
  m.color = FWandColor;
  m.linewidth = FOpacity;
}

void TKvoCustomImage::ConvertWandToBrush(int Index) {
  if (Index < 0 || Index >= NMeasurements()) return;
  Tmeasurement m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind != mkMagicWand) return;
  // A brush is painted on a mask of the picture's size. An inverse wand's
  // mask has that size unless its re-fill failed and left an empty one.
  const QImage* mask = MaskAt(m.y2);
  if (m.options != 1 || !mask || mask->size() != FPicture.size()) ExpandBitmap(m);
  m.kind = mkBrush;
  m.options = 1;
  m.x2 = GetNewBrushNumber();
  m.x3 = 0;
  m.y3 = 0;
  SetMeasurement(m, Index);
  // The snapshot still holds the wand with this slot, now a brush mask.
  ResetUndoState();
}

void TKvoCustomImage::MeasureSelection(int Index) {
  if (Index < 0 || Index >= NMeasurements()) return;
  Tmeasurement& m = FMeasurements[static_cast<std::size_t>(Index)];
  if (m.kind != mkMagicWand && m.kind != mkBrush) return;
  if (const QImage* mask = MaskAt(m.y2)) m.measure = CountSelected(*mask);
}

bool TKvoCustomImage::CheckWands() {
  const auto lacksMask = [this](const Tmeasurement& m) {
    return (m.kind == mkMagicWand || m.kind == mkBrush) && MaskAt(m.y2) == nullptr;
  };
  if (std::none_of(FMeasurements.begin(), FMeasurements.end(), lacksMask)) return false;

  QStringList unreadable;
  {
    const std::unique_ptr<TFMessager> messager = TFMessager::Open(R_RESTAWAND);
    TBusyCursor busy;

    // Downwards, so that deleting a record keeps the remaining indices valid.
    for (int i = NMeasurements() - 1; i >= 0; --i) {
      if (i >= NMeasurements() || !lacksMask(FMeasurements[static_cast<std::size_t>(i)])) continue;
      if (messager) messager->repaint();
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      if (i >= NMeasurements()) continue;
      Tmeasurement& m = FMeasurements[static_cast<std::size_t>(i)];
      if (m.y2 < 0 || m.y2 >= MaskCount()) {
        FMasks.emplace_back();
        m.y2 = MaskCount() - 1;
      }
      if (m.kind == mkMagicWand) {
        AddWandMeasure(m, m.options == 1, false);
        continue;
      }
      const QString name = GetBrushFile(m.x2);
      if (name.isEmpty() || !QFile::exists(name)) {
        DeleteMeasurement(i);
        continue;
      }
      QImage mask;
      const bool fullSize = m.options == 1;
      if (!LoadBrushFile(mask, name)) {
        unreadable << name;
        if (!FUnreadFiles.contains(name)) FUnreadFiles << name;
        mask = fullSize ? BlankMask(FPicture.width(), FPicture.height()) : EmptyMask();
      } else if (fullSize && mask.size() != FPicture.size()) {
        // A full-size mask of another picture size: keep its top-left part
        // (copy clears what lies beyond the file's mask).
        mask = mask.copy(0, 0, FPicture.width(), FPicture.height());
      }
      FMasks[static_cast<std::size_t>(m.y2)] = mask.isNull() ? EmptyMask() : CompactMask(mask);
    }

    update();
  }  // the cursor, then the please-wait window go before any message
  if (!unreadable.isEmpty()) ShowMessage(FormatMsg(R_BRUSHUNREADABLE, unreadable.join(QLatin1Char('\n'))));
  return true;
}
