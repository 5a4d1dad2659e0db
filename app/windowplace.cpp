#include "windowplace.h"

#include <algorithm>

namespace {

QSize FrameSize(QSize Client, QMargins Frame) {
  return {Client.width() + Frame.left() + Frame.right(), Client.height() + Frame.top() + Frame.bottom()};
}

}  // namespace

QSize FitWindowSize(QSize Wanted, QSize Minimum, QMargins Frame, QRect Area) {
  QSize size = Wanted;
  // Limited before the frame is added, so no wanted size can overflow.
  if (!Area.isEmpty())
    size = size.boundedTo({Area.width() - Frame.left() - Frame.right(), Area.height() - Frame.top() - Frame.bottom()});
  return size.expandedTo(Minimum).expandedTo({0, 0});
}

TWindowPlace CentredPlace(QSize Wanted, QSize Minimum, QMargins Frame, QRect Area) {
  const QSize size = FitWindowSize(Wanted, Minimum, Frame, Area);
  if (Area.isEmpty()) return {{0, 0}, size};
  // Centred by the client size (integer division truncating toward zero),
  // then moved in by as much of the frame as would stick out.
  const QSize frame = FrameSize(size, Frame);
  const auto inside = [](int Centred, int Free) { return std::max(0, std::min(Centred, Free)); };
  const int left = inside((Area.width() - size.width()) / 2, Area.width() - frame.width());
  const int top = inside((Area.height() - size.height()) / 2, Area.height() - frame.height());
  return {Area.topLeft() + QPoint(left, top), size};
}

TWindowPlace CascadePlace(QPoint From, int Step, QSize Wanted, QSize Minimum, QMargins Frame, QRect Area) {
  const QSize size = FitWindowSize(Wanted, Minimum, Frame, Area);
  const QPoint at = From + QPoint(Step, Step);
  if (Area.isEmpty() || Area.contains(QRect(at, FrameSize(size, Frame)))) return {at, size};
  return {Area.topLeft(), size};
}
