// Whole-file reads and atomic whole-file writes.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// The raw bytes of a regular file of at most MaxSize bytes; false with a
// reason. Anything else (a folder, a FIFO, a device, also behind a symbolic
// link) is refused without reading, and never more than MaxSize bytes are
// read, even from a file that grows meanwhile.
bool ReadWholeFile(const QString& Name, qint64 MaxSize, QByteArray& Out, QString& Error);
// Replaces the file with Bytes atomically: either all of them are in place or
// the old file is untouched. False with a reason; also when the name is taken
// by something that is not a regular file (a folder, a FIFO, a device, also
// behind a symbolic link), which stays as it is.
bool WriteWholeFile(const QString& Name, const QByteArray& Bytes, QString& Error);

// Replaces several files as one save. Stage writes each new content in full
// to a temporary file beside its target; Commit then renames them over their
// targets in the order staged. A failure before Commit leaves every target as
// it was. Staged files that were never committed are removed when the object
// goes. As with WriteWholeFile, a symbolic link keeps pointing at its file,
// the file keeps its permissions, and a target that exists but is not a
// regular file is refused.
class TStagedFiles {
 public:
  TStagedFiles() = default;
  ~TStagedFiles();
  TStagedFiles(const TStagedFiles&) = delete;
  TStagedFiles& operator=(const TStagedFiles&) = delete;

  bool Stage(const QString& Name, const QByteArray& Bytes, QString& Error);
  // A failed rename stops the commit; the targets renamed before it keep
  // their new contents.
  bool Commit(QString& Error);

 private:
  struct TEntry {
    QByteArray Temp;    // encoded path of the staged file
    QByteArray Target;  // encoded path it replaces
  };
  std::vector<TEntry> FEntries;
};

// Test seam: called after each file is staged and after each rename of a
// commit, so that a test can end its process at every step of a save.
void SetStagedFilesStepHook(std::function<void()> Hook);
