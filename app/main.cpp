#include "appversion.h"
#include "imageform.h"
#include "mainform.h"
#include "settings.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
  SetUpProcess();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral(KVO_APP_NAME));
  // Windows end the program themselves, after their closing questions.
  QApplication::setQuitOnLastWindowClosed(false);
  SetProgramArguments(QApplication::arguments());

  int result = 0;
  {
    // Loads the settings and installs the cursors; destroying it closes the
    // remaining windows, deletes the temporary files and saves the settings.
    auto mainForm = std::make_unique<TMainForm>();
    mainForm->FormShow();
    result = QApplication::exec();
  }
  return result;
}
