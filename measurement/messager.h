// The please-wait window shown while measurements are saved or their masks
// restored: a text and a cycling progress bar.
#pragma once

#include <QElapsedTimer>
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

  // Called by a loop that works while the window is shown: repaints it and
  // lets pending events run (never user input), at most once every 50 ms so
  // that a long list is not slowed down by them; Force runs them now.
  void Pace(bool Force = false);

  // A new window with the text Text, shown; none while windows are off.
  static std::unique_ptr<TFMessager> Open(const QString& Text);
  // Whether please-wait windows appear at all (on by default). Off, Open
  // makes none and no window is ever shown: for processes that nobody
  // watches, such as the fuzz targets, where making and painting the window
  // would cost more than the work it waits for.
  static void SetShown(bool Shown);
  void setVisible(bool Visible) override;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  std::unique_ptr<Ui::FMessager> ui;
  QTimer Timer1;
  QElapsedTimer FLastPace;  // invalid until the first Pace
};
