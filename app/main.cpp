#include "kvoimage.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KalvoroIM"));
  TKvoImage image;
  image.show();
  return QApplication::exec();
}
