// Helpers shared by the test programs.
#pragma once

#include "geometry.h"
#include "imautil.h"
#include "polygon.h"
#include "prompts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The bytes of a file; empty when it can't be read.
inline QByteArray ReadAll(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes Name hold exactly Bytes.
inline bool WriteAll(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size();
}

// Every entry of a folder, hidden ones too, by name.
inline QStringList Entries(const QString& Dir) {
  return QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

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

// Every field of two records, for "left as it was".
inline bool SameRecord(const Tmeasurement& A, const Tmeasurement& B) {
  return A.x1 == B.x1 && A.y1 == B.y1 && A.x2 == B.x2 && A.y2 == B.y2 && A.x3 == B.x3 && A.y3 == B.y3 &&
         A.color == B.color && A.linewidth == B.linewidth && A.kind == B.kind && A.show == B.show &&
         A.measure == B.measure && A.measure2 == B.measure2 && A.radius == B.radius && A.angle == B.angle &&
         A.center == B.center && A.data == B.data && A.options == B.options && A.rotation == B.rotation;
}

// A private folder for a test program's files. It is made in initTestCase
// rather than with the test object: options such as -functions end the
// program before that is destroyed, which would leave the folder behind.
class TTestFolder {
 public:
  void InitTestCase() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
  }
  void CleanupTestCase() { FDir.reset(); }
  QString FilePath(const QString& Name) const { return FDir->filePath(Name); }
  QString Folder() const { return FDir->path(); }

 private:
  std::unique_ptr<QTemporaryDir> FDir;
};

// The child of Parent of type T named Name; null when there is none.
template <typename T>
T* Child(const QObject* Parent, const char* Name) {
  return Parent->findChild<T*>(QLatin1String(Name));
}

inline QImage SolidImage(int w, int h, QRgb c = 0xFFFFFFFF) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// A line record with its length as the program measures it.
inline Tmeasurement LineRecord(int X1, int Y1, int X2, int Y2, int LineWidth = 1, TColor Color = 0) {
  Tmeasurement m;
  m.kind = mkLine;
  m.x1 = X1;
  m.y1 = Y1;
  m.x2 = X2;
  m.y2 = Y2;
  m.color = Color;
  m.linewidth = LineWidth;
  m.measure = GetLineMeasure(m);
  return m;
}

// A record of Kind through Points (polygon, free form, ...) with its measures.
inline Tmeasurement ShapeRecord(int Kind, const dparray& Points, bool Closed, TColor Color = 0) {
  Tmeasurement m;
  m.kind = Kind;
  m.color = Color;
  m.linewidth = 1;
  m.data = SetDataFromPoints(Points);
  GetPolMeasure(m, Closed);
  return m;
}
