// Helpers shared by the test programs.
#pragma once

#include "imautil.h"
#include "prompts.h"

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <QString>
#include <QStringList>
#include <vector>

// Answers every message box with the given buttons in turn (the last one
// repeats) and records the texts shown.
struct ScriptedPrompts {
  std::vector<int> Answers;
  QStringList Shown;
  QStringList FileAnswers;  // returned by file dialogs in turn; empty = cancel
  std::vector<TFileDialogRequest> FileRequests;
  std::vector<TColor> ColorAnswers;  // chosen by colour dialogs in turn; none left = cancel
  std::vector<TColorDialogRequest> ColorRequests;

  void Install() {
    SetPromptHandler({[this](const TMessageRequest& r) {
                        Shown << r.Text;
                        if (Answers.empty()) return static_cast<int>(mbOK);
                        const int a = Answers.front();
                        if (Answers.size() > 1) Answers.erase(Answers.begin());
                        return a;
                      },
                      [this](TFileDialogRequest& r) {
                        FileRequests.push_back(r);
                        if (FileAnswers.isEmpty()) return QString();
                        return FileAnswers.takeFirst();
                      },
                      [this](TColorDialogRequest& r) {
                        ColorRequests.push_back(r);
                        if (ColorAnswers.empty()) return false;
                        r.Color = ColorAnswers.front();
                        ColorAnswers.erase(ColorAnswers.begin());
                        return true;
                      }});
  }
  ~ScriptedPrompts() { SetPromptHandler({}); }
};

// Holds the given modifiers "pressed" for the lifetime of the object.
struct HeldKeys {
  explicit HeldKeys(Qt::KeyboardModifiers m) { SetKeyStateSource([m] { return m; }); }
  ~HeldKeys() { SetKeyStateSource({}); }
};

// While alive, any write past Bytes fails (EFBIG) in this process, as on a
// full disk: for checking that a short write is reported and undone.
struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = Saved;
    small.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit Saved{};
  void (*OldHandler)(int) = SIG_DFL;
};

// While alive, QDir::tempPath() is a fresh folder of its own (removed with
// everything in it), so temporary files the program makes never reach /tmp.
struct PrivateTempPath {
  PrivateTempPath() : HadOld(qEnvironmentVariableIsSet("TMPDIR")), Old(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", Dir.path().toUtf8());
  }
  ~PrivateTempPath() {
    if (HadOld)
      qputenv("TMPDIR", Old);
    else
      qunsetenv("TMPDIR");
  }
  PrivateTempPath(const PrivateTempPath&) = delete;
  PrivateTempPath& operator=(const PrivateTempPath&) = delete;
  bool IsValid() const { return Dir.isValid(); }
  QString Path() const { return Dir.path(); }

 private:
  QTemporaryDir Dir;  // made before TMPDIR changes, in the usual place
  bool HadOld;
  QByteArray Old;
};

inline QImage SolidImage(int w, int h, QRgb c = 0xFFFFFFFF) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}
