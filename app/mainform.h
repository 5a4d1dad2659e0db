// The hidden main window: created first and destroyed last, it loads and
// saves the settings, installs the cursors, opens the first document window
// and keeps the tool-button pictures and the check mark.
#pragma once

#include <QCursor>
#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;

// Cursor slots filled at start-up.
constexpr int cnCross = 4660;
constexpr int cnHand = 4661;
// The cursor installed in Slot; the arrow for an empty slot.
QCursor ScreenCursor(int Slot);

// Process-wide set-up that main() runs first: a write past the file-size
// limit fails with an error (reported like any failed save) instead of
// killing the program with SIGXFSZ.
void SetUpProcess();

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // Runs FormCreate. Never shown.
  explicit TMainForm(QWidget* Parent = nullptr);
  // Runs FormDestroy.
  ~TMainForm() override;

  // Copies picture Index (0 .. 10, tool code - 1) into Bmp; other indexes
  // leave Bmp null.
  void getTButtonUpImage(int Index, QImage& Bmp) const;
  void getTButtonDownImage(int Index, QImage& Bmp) const;

  // What the loop's first showing of the main form does: opens the first
  // document window, captioned "untitled".
  void FormShow();

  QLabel* checkbox = nullptr;  // hidden, holds the 12 x 12 check mark
  QList<QImage> ImagesUp;
  QList<QImage> ImagesDown;

 private:
  void FormCreate();
  void FormDestroy();
};

// The one instance; null before start-up and after shut-down.
extern TMainForm* MainForm;

// Deletes every file in TempFiles that exists (failures are ignored) and
// empties the list.
void DeleteTempFiles();
