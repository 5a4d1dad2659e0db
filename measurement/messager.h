// The please-wait window shown while measurements are saved or their masks
// restored: a text and a cycling progress bar.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
namespace Ui {
class FMessager;
}

class TFMessager : public QWidget {
  Q_OBJECT

 public:
  // Top-level, without owner: the creator shows it non-modally, refreshes it
  // and lets pending events run while it works, and deletes it at the end.
  explicit TFMessager(QWidget* Parent = nullptr);
  ~TFMessager() override;

  QLabel* Label1() const;
  QProgressBar* ProgressBar1() const;

  // Runs every 200 ms: advances the bar by 10, wrapping to 0 after 100, and
  // brings the window back when it was hidden or minimised.
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  std::unique_ptr<Ui::FMessager> ui;
  QTimer Timer1;
};
