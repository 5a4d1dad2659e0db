// Helpers for the tests that drive a document window's file commands: a
// program started with private settings and temporary folders, pictures and
// measurements files on disk, and the modal seams answered by the test.
#pragma once

#include "dialogframe.h"
#include "imageform.h"
#include "kmrfile.h"
#include "kvoimage.h"
#include "mainform.h"
#include "opener.h"
#include "settings.h"
#include "testsupport.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

inline QAction* Act(QWidget* Form, const char* Name) { return Form->findChild<QAction*>(QLatin1String(Name)); }

inline TImageForm* FirstWindow() {
  const QList<TImageForm*> forms = TImageForm::DocumentWindows();
  return forms.isEmpty() ? nullptr : forms.constFirst();
}

// Opens Menu the way the user does: its states are set from the rules.
inline void OpenMenu(QWidget* Form, const char* Menu) { emit Form->findChild<QMenu*>(QLatin1String(Menu))->aboutToShow(); }

inline Tmeasurement LineM(int X1, int Y1, int X2, int Y2) {
  Tmeasurement m;
  m.kind = mkLine;
  m.x1 = X1;
  m.y1 = Y1;
  m.x2 = X2;
  m.y2 = Y2;
  m.measure = std::hypot(X2 - X1, Y2 - Y1);
  return m;
}

inline QByteArray ReadAll(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size();
}

// A solid picture file (PNG) and, when List is given, its measurements file.
inline QString MakePicture(const QString& Name, QSize Size = QSize(40, 30), QRgb Color = 0xFF336699) {
  SolidImage(Size.width(), Size.height(), Color).save(Name, "PNG");
  return Name;
}

inline void MakeMeasurements(const QString& Picture, const std::vector<Tmeasurement>& List,
                             long double Conversion = 1) {
  WriteAll(Picture + QStringLiteral(".kmr"), WriteMeasurementsText(Conversion, List));
}

// One program run per test: TMainForm made (settings read from a private
// folder, no recent files), temporary files in a private folder, message
// boxes and file dialogs answered by Prompts and every other dialog by
// Dialogs (a dialog nobody expected is recorded and cancelled).
class TProgramRun {
 public:
  explicit TProgramRun(const QString& Cfg) {
    SetProgramArguments({QStringLiteral("kalvoroim"), Cfg});
    ImagePrefs = TImagePrefs{};
    QFile::remove(Cfg);
    Prompts.Install();
    SetDialogHandler([this](QDialog& D) {
      Shown << D.windowTitle();
      if (Dialogs) return Dialogs(D);
      Unexpected << D.windowTitle();
      return static_cast<int>(QDialog::Rejected);
    });
    SetUrlOpenerForTest();
    Main = std::make_unique<TMainForm>();
    ImagePrefs.Width = 500;
    ImagePrefs.Height = 400;
    TImageForm::SetTerminateHandler([] {});
    Main->FormShow();
  }
  ~TProgramRun() {
    Main.reset();  // closes every window, deletes the temporary files
    TImageForm::SetTerminateHandler({});
    SetDialogHandler({});
    SetUrlOpener({});
    SetKeyStateSource({});
  }
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  PrivateTempPath Temp;
  ScriptedPrompts Prompts;
  std::function<int(QDialog&)> Dialogs;
  QStringList Shown;       // titles of the dialogs shown
  QStringList Unexpected;  // those nobody answered
  QList<QUrl> Opened;      // what the desktop was asked to open
  // The size of each opened file when it was opened; -1 when it was missing.
  QList<qint64> OpenedSizes;
  std::unique_ptr<TMainForm> Main;

 private:
  void SetUrlOpenerForTest() {
    SetUrlOpener([this](const QUrl& U) {
      Opened << U;
      const QFileInfo fi(U.toLocalFile());
      OpenedSizes << (fi.exists() ? fi.size() : -1);
      return true;
    });
  }
};
