// What the fuzz targets share: the failure report, the one-time set-up and a
// private work folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

// A broken invariant. Under libFuzzer it aborts, so that the input is kept
// as a finding; in the replay test it is thrown and reported per file.
struct TFuzzFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void FuzzFail(const char* What, const char* File, int Line, const QString& Detail = {});
#define FUZZ_CHECK(cond) \
  do { \
    if (!(cond)) FuzzFail(#cond, __FILE__, __LINE__); \
  } while (0)
#define FUZZ_CHECK_MSG(cond, detail) \
  do { \
    if (!(cond)) FuzzFail(#cond, __FILE__, __LINE__, (detail)); \
  } while (0)

// Once per process: an offscreen QApplication unless one exists, message
// boxes answered with OK, no please-wait windows, a private work folder
// (also the temporary folder and the configuration home), Qt's warnings
// muted under the fuzzer.
// ThrowOnFailure selects the replay behaviour of FuzzFail.
void FuzzSetUp(bool ThrowOnFailure);
// The button that message boxes are answered with from now on (a
// TMsgButton; mbOK after FuzzSetUp).
void FuzzSetAnswer(int Button);
// The private folder, empty until FuzzSetUp ran.
QString FuzzWorkDir();

QByteArray FuzzBytes(const std::uint8_t* Data, std::size_t Size);
// Writes Bytes to the file, replacing it; false on any failure.
bool FuzzWriteFile(const QString& Name, const QByteArray& Bytes);
QByteArray FuzzReadFile(const QString& Name);

// Two stored floats are the same value: equal, or both finite and within
// the 15 significant digits that the files keep.
bool SameStoredFloat(long double A, long double B);

using TFuzzTarget = int (*)(const std::uint8_t* Data, std::size_t Size);
struct TFuzzTargetEntry {
  const char* Name;
  TFuzzTarget Run;
};
// Every target by name (its corpus folder is tests/corpus/<name>).
const TFuzzTargetEntry* FuzzTargets(std::size_t& Count);
TFuzzTarget FuzzTargetByName(const char* Name);

int FuzzKmrText(const std::uint8_t* Data, std::size_t Size);
int FuzzKmrLoad(const std::uint8_t* Data, std::size_t Size);
int FuzzSettings(const std::uint8_t* Data, std::size_t Size);
int FuzzPointList(const std::uint8_t* Data, std::size_t Size);
int FuzzFloatText(const std::uint8_t* Data, std::size_t Size);
int FuzzColorText(const std::uint8_t* Data, std::size_t Size);
int FuzzStrNumber(const std::uint8_t* Data, std::size_t Size);
int FuzzBrushFile(const std::uint8_t* Data, std::size_t Size);
