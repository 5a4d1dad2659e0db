// Saving a picture's measurements file and brush files as one set: after a
// kill, a power cut or a failed rename at any point, the next open finds
// every file of the set in one version, the old one or the new one.
//
// Each new content is written in full, and synced, under a short hidden
// staging name in the picture's folder: ".kvo", a tag made from the
// picture's name, "-" and six random characters (23 bytes, so any legal
// target name saves). A journal beside them (".kvo" + tag + ".jnl") then
// names every staged file, the backup that will keep the file it replaces,
// and that file. The backups (hard links where the file system has them)
// and the renames follow, the measurements file last; the journal and the
// backups go at the end. The next open or save of the picture undoes a save
// that was cut short before its last rename, finishes one that was not,
// and removes the picture's own staging files left over (also the
// "<file>.saving-XXXXXX" files of earlier versions of the program).
//
// Only names the program makes itself, in the picture's folder and for that
// picture, are ever acted upon; a journal that is incomplete or names
// anything else is ignored. A target that is a symbolic link is neither
// followed nor replaced.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class TSaveSet {
 public:
  // Picture: the full name of the picture whose files the set holds.
  explicit TSaveSet(const QString& Picture);
  // Staged files never committed are removed, unless a failed commit could
  // not be undone: the journal and its files then wait for the next open.
  ~TSaveSet();
  TSaveSet(const TSaveSet&) = delete;
  TSaveSet& operator=(const TSaveSet&) = delete;

  // Writes Bytes in full under a staging name beside Target, which must be
  // one of the picture's own files (its measurements file or a brush file).
  // Nothing is replaced yet. False with a reason; also when Target is a
  // symbolic link or anything else but a regular file.
  bool Stage(const QString& Target, const QByteArray& Bytes, QString& Error);
  // Replaces every staged target. All or nothing: false with a reason when a
  // step failed, and every target is then as it was before (or, when even
  // that could not be restored, the next open restores it).
  bool Commit(QString& Error);

  struct TEntry {
    QByteArray Staged;  // encoded full names
    QByteArray Backup;  // empty when the target did not exist
    QByteArray Target;
    bool Renamed = false;
  };

 private:
  QString FPicture;
  std::vector<TEntry> FEntries;
  bool FKeepForRecovery = false;
};

// Undoes or finishes a save of Picture's files that was cut short, then
// removes the picture's own staging files left over. False with a reason
// when a journal is there but could not be acted upon; nothing is removed
// then, and the journal stays for a later attempt.
bool RecoverSaveSet(const QString& Picture, QString& Error);

// The common start of the picture's staging and journal names (tests).
QString SaveSetPrefix(const QString& Picture);

// Test seam: called after each step of a save (each staged file, the
// journal, each backup, each rename, the journal's removal), so that a test
// can end its process at every step.
void SetSaveSetStepHook(std::function<void()> Hook);
