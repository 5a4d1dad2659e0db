// A child process for the tests that kill the program while it saves, or
// let a save run into the file-size limit.
//
//   savechild steps DIR VERSION STEP [fail]
//                                      saves VERSION and ends itself with
//                                      SIGKILL at step STEP of the staged save
//                                      (0: never); then writes the settings.
//                                      With "fail" the rename of the
//                                      measurements file into place fails, so
//                                      the steps go on into the save's undo
//   savechild loop DIR                 saves the versions in turn for ever,
//                                      writing one byte to stdout after each
//   savechild fsize DIR POLICY         under a file-size limit of 100 bytes,
//                                      with the program's process set-up when
//                                      POLICY is "on": a document save, then
//                                      the settings written as at exit
//   savechild open DIR                 opens the picture as the program does
//                                      and prints the measurements and brushes
//                                      it read, and any message
//
// DIR holds photo.png; the settings file is DIR/settings.cfg.
#include "helpers/savedocument.h"
#include "saveset.h"
#include "mainform.h"
#include "prompts.h"

#include <QApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int Save(TKvoImage& C) {
  if (!C.SaveMeasurements(true)) {
    std::fprintf(stderr, "save failed: %s\n", qPrintable(C.FileError()));
    return 2;
  }
  if (!LoadSaveSettings(false)) return 3;
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) return 64;
  const QByteArray mode = argv[1];
  if (mode == "fsize" && argc == 4 && QByteArray(argv[3]) == "on") SetUpProcess();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[2]);
  const QString picture = dir + QStringLiteral("/photo.png");
  const QString settings = dir + QStringLiteral("/settings.cfg");
  SetProgramArguments({QStringLiteral("kalvoroim"), settings});
  SetPromptHandler({[](const TMessageRequest& r) {
                      std::fprintf(stderr, "message: %s\n", qPrintable(r.Text));
                      return static_cast<int>(mbOK);
                    },
                    [](TFileDialogRequest&) { return QString(); }, {}});
  TKvoImage c;

  if (mode == "steps" && (argc == 5 || (argc == 6 && QByteArray(argv[5]) == "fail"))) {
    BuildSaveDocument(c, picture, atoi(argv[3]));
    const int killAt = atoi(argv[4]);
    int step = 0;
    SetSaveSetStepHook([&step, killAt] {
      if (++step == killAt) ::raise(SIGKILL);
    });
    if (argc == 6) {
      SetSaveSetFaultHook([renames = 0](TSaveSetCall Call, const QByteArray& Path) mutable {
        return Call == TSaveSetCall::Rename && Path.endsWith("/photo.png.kmr") && ++renames == 1 ? EIO : 0;
      });
    }
    return Save(c);
  }
  if (mode == "open" && argc == 3) {
    if (!c.LoadImage(picture)) return 2;
    int brushes = 0;
    for (const Tmeasurement& m : c.Measurements()) brushes += m.kind == mkBrush;
    std::printf("read %d measurements, %d brushes%s%s\n", c.NMeasurements(), brushes,
                c.FileError().isEmpty() ? "" : ": ", qPrintable(c.FileError()));
    return 0;
  }
  if (mode == "loop") {
    for (int version = 0;; version = 1 - version) {
      BuildSaveDocument(c, picture, version);
      if (const int r = Save(c)) return r;
      if (::write(STDOUT_FILENO, "s", 1) != 1) return 4;
    }
  }
  if (mode == "fsize" && argc == 4) {
    BuildSaveDocument(c, picture, 1);
    // No core file either: it too would run into the limit.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    auto mainForm = std::make_unique<TMainForm>();  // reads the settings
    BuildSaveDocument(c, picture, 1);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = c.SaveMeasurements(true);
    std::printf("document saved: %d (%s)\n", saved ? 1 : 0, qPrintable(c.FileError()));
    std::fflush(stdout);
    mainForm.reset();  // writes the settings, as at exit
    std::printf("ended normally\n");
    return 0;
  }
  return 64;
}
