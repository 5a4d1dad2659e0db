// Peak memory of a 48-megapixel picture with ten inverse magic wands: prints
// the process's resident and peak resident memory after each step. Run it
// under /usr/bin/time -v for the operating system's own figure.
#include "kvoimage.h"
#include "wandpictures.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

namespace {

void Report(const char* Step) {
  QFile status(QStringLiteral("/proc/self/status"));
  QByteArray rss = "?", peak = "?";
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) rss = line.mid(6).trimmed();
      if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed();
    }
  std::printf("%-40s resident %12s   peak %12s\n", Step, rss.constData(), peak.constData());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Report("start");
  TKvoImage c;
  c.SetPicture(WandPictures::PhotoLike());
  Report("48-megapixel picture");
  for (int i = 0; i < 10; ++i) {
    Tmeasurement m;
    m.kind = mkMagicWand;
    m.x1 = 400 + 700 * i;
    m.y1 = 600 + 450 * i;
    m.x2 = 40;
    m.color = 0x0000FF;
    m.linewidth = 128;
    if (!c.AddWandMeasure(m, true, true)) std::printf("wand %d selected nothing\n", i);
  }
  Report("ten inverse wands");
  QImage screen;
  c.GetScreen(screen);
  Report("one off-screen paint");
  screen = QImage();
  c.SetAutoSize(false);
  c.resize(1920, 1080);
  c.repaint();
  Report("one 1920 x 1080 paint");
  return 0;
}
