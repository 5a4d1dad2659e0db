// Saving a picture's measurements file and brush files as one set: after a
// kill, a power cut or a failed rename at any point, the next open finds
// every file of the set in one version, the old one or the new one.
//
// Each new content is written in full, and synced, under a short hidden
// staging name in the picture's folder: ".kvo", a tag made from the
// picture's name, "-" and six random characters (23 bytes, so any legal
// target name saves). A journal beside them (".kvo" + tag + ".jnl") then
// names every staged file, the backup that will keep the file it replaces
// (none for a file the save adds), and that file. The backups (hard links
// where the file system has them, else the old file moved aside) and the
// renames follow, the measurements file last; the journal and the backups go
// at the end.
//
// A save that fails after the journal is in place is undone; the journal is
// first renamed to the undo journal (".kvo" + tag + ".und"), so that from then
// on the undo is finished whatever cuts it short. The undo puts every
// replaced file back from its backup before it removes anything, and each of
// its steps can be made again.
//
// The next open or save of the picture finishes the undo of an undo journal,
// undoes a save whose journal still names a staged file, finishes one whose
// files were all renamed, and then removes the picture's own staging files
// left over (also the "<file>.saving-XXXXXX" files of earlier versions of
// the program). A journal that can't be read is reported and nothing is
// removed: a staging file may then hold the only copy of an old file.
//
// Saves and recoveries lock the picture's folder (flock), a save from its
// first staged file to the end of its commit: the program's processes never
// remove or undo the files of a save that another one is still making.
//
// Only names the program makes itself, in the picture's folder and for that
// picture, are ever acted upon. A target that is a symbolic link is neither
// followed nor replaced.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TFolderLock;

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
  // symbolic link or anything else but a regular file, and when another
  // process of the program goes on saving in the folder for a while. The
  // new file keeps Target's permissions; when this user could not read
  // Target, the owner may read and write the new one.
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
  // Removes the staged files not renamed and lets the folder go.
  void Drop();

  QString FPicture;
  std::vector<TEntry> FEntries;
  std::unique_ptr<TFolderLock> FLock;
  bool FKeepForRecovery = false;
};

enum class TRecovery {
  Done,    // nothing was left to do, or it is done
  Busy,    // another process of the program kept saving in the folder: nothing done
  Failed,  // a journal is there but could not be acted upon: nothing removed
};

// Finishes or undoes a save of Picture's files that was cut short, then
// removes the picture's own staging files left over. Error holds the reason
// unless Done; a journal that could not be acted upon stays, with every
// file it may name, for a later attempt.
TRecovery RecoverSaveSet(const QString& Picture, QString& Error);

// The common start of the picture's staging and journal names (tests).
QString SaveSetPrefix(const QString& Picture);

// Test seam: called after each step of a save or an undo (each staged file,
// the journal, each backup, each rename, the journal's removal; the undo
// journal, each file put back or removed), so that a test can end its
// process at every step.
void SetSaveSetStepHook(std::function<void()> Hook);

// Test seam: asked before each hard link, rename and folder sync of a save,
// an undo or a recovery, with the name it makes (the folder for a sync). A
// result other than 0 fails the call with that errno.
enum class TSaveSetCall { Link, Rename, SyncFolder };
void SetSaveSetFaultHook(std::function<int(TSaveSetCall, const QByteArray&)> Hook);
