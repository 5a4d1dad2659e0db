// The image-information window: one read-only text that fills it.
#pragma once

#include "dialogframe.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

namespace Ui {
class finfo;
}

class QPlainTextEdit;
class TKvoCustomImage;

class Tfinfo : public TKvoDialog {
  Q_OBJECT

 public:
  // Centred on Parent, the document window that owns it.
  explicit Tfinfo(QWidget* Parent = nullptr);
  ~Tfinfo() override;

  QPlainTextEdit* Memo1() const;

 private:
  std::unique_ptr<Ui::finfo> ui;
};

// A file time as day-month-two-digit year, a blank and hh:mm:ss
// (5-3-14 13:45:02); the time is left out at exactly midnight.
QString FileTimeText(const QDateTime& Time);

// The lines of the image information: the file name, the picture's size, the
// file's times, the number of measurements and, when there are any, the
// measurements file and the brush files with what is not saved yet. A pasted
// picture has no file: its name lines are empty and no times are shown;
// times that can't be read are left out.
QStringList ImageInfoLines(const TKvoCustomImage& Image);
