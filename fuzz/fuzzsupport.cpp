/*
 * Shared support for the fuzz targets. FuzzSetUp must run before any target, because it creates
 * the Qt application, the private work folder, the redirected temporary and configuration folders,
 * and the prompt answers that the targets rely on. Its state lives in function-local statics: the
 * throw mode, the current prompt answer and the work folder. Later calls to FuzzSetAnswer
 * therefore change what the next message box returns. FuzzFail reports a failed check by throwing
 * or by aborting, as FuzzSetUp selected. The target table maps names to entry points for the
 * fuzzer entry and for the replay.
 */
#include "fuzzsupport.h"

#include "messager.h"
#include "prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool& ThrowMode() {
  static bool value = false;
  return value;
}

int& Answer() {
  static int value = mbOK;
  return value;
}

std::unique_ptr<QTemporaryDir>& WorkDir() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}

const TFuzzTargetEntry kTargets[] = {
    {"kmrtext", FuzzKmrText},     {"kmrload", FuzzKmrLoad},     {"settings", FuzzSettings},
    {"pointlist", FuzzPointList}, {"floattext", FuzzFloatText}, {"colortext", FuzzColorText},
    {"strnumber", FuzzStrNumber}, {"brushfile", FuzzBrushFile},
};

}  // namespace

void FuzzFail(const char* What, const char* File, int Line, const QString& Detail) {
  // The report reads like "target_x.cpp:12: cond (detail)"; the parenthesised part is left out
  // when Detail is empty.
  QByteArray text = QByteArray(File) + ':' + QByteArray::number(Line) + ": " + What;
  if (!Detail.isEmpty()) text += " (" + Detail.toUtf8() + ')';
  if (ThrowMode()) throw TFuzzFailure(text.toStdString());
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", text.constData());
  std::abort();
}

void FuzzSetUp(bool ThrowOnFailure) {
  ThrowMode() = ThrowOnFailure;
  // A repeated call only changes the throw mode; the application, folder, environment and prompt
  // handler stay as they were first set.
  if (WorkDir()) return;
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kvofuzz";
    static char* argv[] = {name, nullptr};
    // QApplication keeps references to argc and argv, so both are static and outlive this call.
    new QApplication(argc, argv);  // lives as long as the process
    // The decoders' warnings about broken input would drown the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  }
  WorkDir() = std::make_unique<QTemporaryDir>();
  if (!WorkDir()->isValid()) {
    std::fprintf(stderr, "no private work folder\n");
    std::abort();
  }
  const QString base = WorkDir()->path();
  QDir(base).mkpath(QStringLiteral("tmp"));
  QDir(base).mkpath(QStringLiteral("config"));
  // Nothing the program writes reaches the user's folders.
  qputenv("TMPDIR", (base + QStringLiteral("/tmp")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
  // The handler reads Answer() at every message box, so FuzzSetAnswer takes effect on the next
  // prompt; file dialogs always get an empty name.
  SetPromptHandler({[](const TMessageRequest&) { return Answer(); },
                    [](TFileDialogRequest&) { return QString(); }, {}});
  // Nobody watches: painting please-wait windows would cost more than an input.
  TFMessager::SetShown(false);
}

void FuzzSetAnswer(int Button) { Answer() = Button; }

QString FuzzWorkDir() { return WorkDir() ? WorkDir()->path() : QString(); }

QByteArray FuzzBytes(const std::uint8_t* Data, std::size_t Size) {
  return QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
}

// Unbuffered: a buffer per file would cost more than the few bytes written.
bool FuzzWriteFile(const QString& Name, const QByteArray& Bytes) {
  QFile f(Name);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) && f.write(Bytes) == Bytes.size();
}

QByteArray FuzzReadFile(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? f.readAll() : QByteArray();
}

// Both NaN counts as the same value, and infinities match only through the equality test, so +Inf
// and -Inf differ.
bool SameStoredFloat(long double A, long double B) {
  if (A == B) return true;
  if (std::isnan(A) && std::isnan(B)) return true;
  if (!std::isfinite(A) || !std::isfinite(B)) return false;
  // The tolerance is relative to the larger magnitude: 1.0 and 1.0+1e-15 agree, but 0 and 1e-300
  // do not, since the bound is then 1e-314.
  return std::fabs(A - B) <= 1e-14L * std::max(std::fabs(A), std::fabs(B));
}

const TFuzzTargetEntry* FuzzTargets(std::size_t& Count) {
  Count = sizeof kTargets / sizeof kTargets[0];
  return kTargets;
}

TFuzzTarget FuzzTargetByName(const char* Name) {
  // This is a linear search by exact name; an unknown name gives nullptr, which
  // LLVMFuzzerInitialize treats as fatal.
  for (const TFuzzTargetEntry& t : kTargets)
    if (std::strcmp(t.Name, Name) == 0) return t.Run;
  return nullptr;
}
