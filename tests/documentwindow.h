// Helpers for the tests that drive a document window's file commands: a
// program started with private settings and temporary folders, pictures and
// measurements files on disk, and the modal seams answered by the test.
#pragma once

#include "formfixture.h"
#include "kmrfile.h"
#include "opener.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>
#include <functional>

inline TImageForm* FirstWindow() {
  const QList<TImageForm*> forms = TImageForm::DocumentWindows();
  return forms.isEmpty() ? nullptr : forms.constFirst();
}

// Opens Menu the way the user does: its states are set from the rules.
inline void OpenMenu(QWidget* Form, const char* Menu) { emit Form->findChild<QMenu*>(QLatin1String(Menu))->aboutToShow(); }

// A line as the tests' measurements files hold it: no line width.
inline Tmeasurement LineM(int X1, int Y1, int X2, int Y2) { return LineRecord(X1, Y1, X2, Y2, 0); }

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

// The folder of a test program, emptied before each test, and one program
// run per test with its settings file there.
class TDocumentFolder : public TTestFolder {
 public:
  void Init() {
    QDir(Folder()).removeRecursively();
    QVERIFY(QDir().mkpath(Folder()));
    Run = std::make_unique<TProgramRun>(FilePath("kalvoroim.cfg"));
  }
  // Fails the test that left a dialog unanswered.
  void Cleanup() {
    QVERIFY2(Run->Unexpected.isEmpty(), qPrintable(Run->Unexpected.join(", ")));
    Run.reset();
  }

  // a.png with two lines of 10 pixels and the factor 0.5 in its
  // measurements file, loaded into the first window.
  TImageForm* LoadedWindow() {
    const QString a = MakePicture(FilePath("a.png"));
    MakeMeasurements(a, {LineM(1, 1, 11, 1), LineM(2, 2, 2, 12)}, 0.5L);
    TImageForm* f = FirstWindow();
    f->OpenImage(a);
    return f;
  }

  std::unique_ptr<TProgramRun> Run;
};

// Replaces F's picture by File the way How says: "paste" pastes the
// clipboard with Shift held, "ctrl" opens File with Ctrl held, anything else
// opens it with Ctrl and Shift held.
inline void ReplacePicture(TImageForm* F, const QString& How, const QString& File) {
  const HeldKeys keys(How == "paste"  ? Qt::KeyboardModifiers(Qt::ShiftModifier)
                      : How == "ctrl" ? Qt::KeyboardModifiers(Qt::ControlModifier)
                                      : Qt::ControlModifier | Qt::ShiftModifier);
  if (How == "paste")
    F->pasteMnuClick();
  else
    F->OpenImage(File);
}
