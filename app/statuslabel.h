// The status line's label: a text of any length never widens the window
// or keeps it from being made narrower; what doesn't fit is elided, and the
// whole text is the tooltip.
#pragma once

#include <QLabel>

class TStatusLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TStatusLabel(QWidget* Parent = nullptr);

  // Shadow QLabel's: every write keeps the tooltip equal to the text.
  void setText(const QString& Text);
  void clear() { setText(QString()); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
};
