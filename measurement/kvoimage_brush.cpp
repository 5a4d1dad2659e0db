#include "kvoimage.h"

QString TKvoCustomImage::GetBrushFile(int Number) const {
  // A pasted picture has no file, so its brushes have no files either.
  if (FFileName.isEmpty()) return {};
  return FFileName + QString::number(Number) + QStringLiteral(".bsel");
}

void TKvoCustomImage::ShrinkBrush(int) {
  // Masks are kept at full size until brush editing arrives.
}
