/*
 * Builds the text lines for an image's information window: the file's location, picture size and
 * file times, then the measurement count. When there are measurements, it adds the measurement
 * file beside the image and the file of each brush measurement, each marked when it is not found
 * on disk. Tfinfo is a dialog over a generated form that exposes its memo for these lines.
 */
#include "info.h"

#include "kvoimage.h"
#include "messages.h"
#include "settings.h"
#include "ui_app_info.h"

#include <QFileInfo>

Tfinfo::Tfinfo(QWidget* Parent) : TKvoDialog(Parent), ui(std::make_unique<Ui::finfo>()) { ui->setupUi(this); }

Tfinfo::~Tfinfo() = default;

QPlainTextEdit* Tfinfo::Memo1() const { return ui->Memo1; }

QString FileTimeText(const QDateTime& Time) {
  // Format strings are read in the C locale: no locale changes these texts.
  QString s = Time.date().toString(QStringLiteral("d-M-yy"));
  // A time of exactly 00:00:00 counts as no time, so only the date is shown.
  if (Time.time() != QTime(0, 0)) s += u' ' + Time.time().toString(QStringLiteral("hh:mm:ss"));
  return s;
}

namespace {
bool FileTimes(const QString& FileName, QDateTime& Modified, QDateTime& Changed) {
  // No name is no file: an empty name must not reach the file system.
  return !FileName.isEmpty() && GetCreationTime(FileName, Modified, Changed);
}
}  // namespace

QStringList ImageInfoLines(const TKvoCustomImage& Image) {
  const QString& file = Image.FileName();
  const int n = Image.NMeasurements();
  QStringList lines;
  lines << R_LOCATION << file;
  lines << R_WIDTH + QString::number(Image.Picture().width()) + R_PIXELS;
  lines << R_HEIGHT + QString::number(Image.Picture().height()) + R_PIXELS;
  QDateTime modified, changed;
  if (FileTimes(file, modified, changed))
    lines << R_FCREATED + FileTimeText(modified) << R_FMODI + FileTimeText(changed);
  QString count = QString::number(n) + R_NMEASUREMENTS;
  // For a count of one, the last character of the count text is dropped.
  if (n == 1) count.chop(1);
  lines << count;
  if (n <= 0) return lines;

  // The measurement file is the image's name with .kmr appended; an unnamed image gives an empty
  // name, which both saved() and FileTimes treat as absent.
  const QString kmr = file.isEmpty() ? QString() : file + QStringLiteral(".kmr");
  const auto saved = [](const QString& Name) { return !Name.isEmpty() && QFileInfo::exists(Name); };
  lines << QString() << R_ME + (saved(kmr) ? QString() : R_NOTSAVED) << kmr;
  if (FileTimes(kmr, modified, changed)) lines << R_FMODI + FileTimeText(changed);
  lines << QStringLiteral(" ");
  bool first = true;
  for (const Tmeasurement& m : Image.Measurements()) {
    if (m.kind != mkBrush) continue;
    // std::exchange makes the header appear once, just before the first brush line.
    if (std::exchange(first, false)) lines << R_FILES;
    const QString brush = Image.GetBrushFile(m.x2);
    lines << brush + (saved(brush) ? QString() : R_NOTSAVED);
  }
  return lines;
}
