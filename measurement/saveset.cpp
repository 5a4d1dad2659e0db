#include "saveset.h"

#include "fileio.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TEntry = TSaveSet::TEntry;

constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRandomLength = 6;
constexpr char kJournalHeader[] = "KalvoroIM save journal 1";
// A journal names a few files per brush; anything larger is not one.
constexpr qint64 kMaxJournalSize = qint64(16) * 1024 * 1024;
// How long a save or a recovery waits for another process's save in the
// same folder to end (a save holds the folder for as long as it writes).
constexpr int kLockWaitMs = 2000;

std::function<void()>& StepHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<int(TSaveSetCall, const QByteArray&)>& FaultHook() {
  static std::function<int(TSaveSetCall, const QByteArray&)> hook;
  return hook;
}

void Step() {
  if (StepHook()) StepHook()();
}

// True, with errno set, when a test fails this call.
bool Faulted(TSaveSetCall Call, const QByteArray& Path) {
  const int code = FaultHook() ? FaultHook()(Call, Path) : 0;
  if (code != 0) errno = code;
  return code != 0;
}

int Link(const QByteArray& From, const QByteArray& To) {
  return Faulted(TSaveSetCall::Link, To) ? -1 : ::link(From.constData(), To.constData());
}

int Rename(const QByteArray& From, const QByteArray& To) {
  return Faulted(TSaveSetCall::Rename, To) ? -1 : ::rename(From.constData(), To.constData());
}

QString ErrnoText(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

QString BusyText() { return QStringLiteral("another process of the program is saving in this folder"); }

bool IsRandomChar(char C) { return C != 0 && std::strchr(kChars, C) != nullptr; }

// Some file systems can't sync (a folder, or at all); nothing changes there.
bool CannotSync(int Code) { return Code == EINVAL || Code == EROFS || Code == ENOTSUP; }

// The picture's folder, its name within it and its staging prefix, encoded.
struct TNames {
  QByteArray Folder, Base, Prefix;
  explicit TNames(const QString& Picture) {
    const QFileInfo info(Picture);
    Folder = QFile::encodeName(info.path());
    Base = QFile::encodeName(info.fileName());
    // A tag of the picture's name: its staging files are told from those of
    // any other picture in the folder without holding the (maybe long) name.
    Prefix = ".kvo" + QCryptographicHash::hash(Base, QCryptographicHash::Sha256).toHex().left(12);
  }
  QByteArray Path(const QByteArray& Name) const { return Folder + '/' + Name; }
  QByteArray Journal() const { return Path(Prefix + ".jnl"); }
  QByteArray UndoJournal() const { return Path(Prefix + ".und"); }
  bool IsStagingName(QByteArrayView Name) const {
    if (Name.size() != Prefix.size() + 1 + kRandomLength || !Name.startsWith(Prefix) ||
        Name[Prefix.size()] != '-')
      return false;
    for (const char c : Name.sliced(Prefix.size() + 1))
      if (!IsRandomChar(c)) return false;
    return true;
  }
  QByteArray NewStagingName() const {
    QByteArray name = Prefix + '-';
    for (int i = 0; i < kRandomLength; ++i) name += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)];
    return name;
  }
};

// What follows the picture's name in the name of one of its own files: ".kmr"
// or a brush number and ".bsel".
bool IsOwnSuffix(QByteArrayView Suffix) {
  if (Suffix == ".kmr") return true;
  if (!Suffix.endsWith(".bsel")) return false;
  QByteArrayView number = Suffix.chopped(5);
  if (number.startsWith('-')) number = number.sliced(1);
  if (number.isEmpty() || number.size() > 10) return false;
  for (const char c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

// The staging files of earlier versions: "<own file>.saving-XXXXXX".
bool IsOldStagingName(const TNames& N, QByteArrayView Name) {
  constexpr qsizetype kMark = 8;  // ".saving-"
  if (Name.size() < N.Base.size() + kMark + kRandomLength || !Name.startsWith(N.Base)) return false;
  const QByteArrayView tail = Name.last(kMark + kRandomLength);
  if (!tail.startsWith(".saving-")) return false;
  for (const char c : tail.sliced(kMark))
    if (!IsRandomChar(c)) return false;
  return IsOwnSuffix(Name.sliced(N.Base.size(), Name.size() - N.Base.size() - kMark - kRandomLength));
}

enum class TKind { Missing, Regular, Other, Error };

TKind KindOf(const QByteArray& Path, mode_t* Mode = nullptr) {
  struct stat st {};
  // A folder that is missing, or is a file, holds nothing either.
  if (::lstat(Path.constData(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? TKind::Missing : TKind::Error;
  if (Mode) *Mode = st.st_mode;
  return S_ISREG(st.st_mode) ? TKind::Regular : TKind::Other;
}

// Two names of one file (a target not yet replaced and its backup link:
// renaming one onto the other would leave both).
bool SameFile(const QByteArray& A, const QByteArray& B) {
  struct stat a {}, b {};
  return ::lstat(A.constData(), &a) == 0 && ::lstat(B.constData(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

QByteArray BaseName(const QByteArray& Path) { return Path.mid(Path.lastIndexOf('/') + 1); }

// "<name>: <reason>" of the last failed call.
QString Failure(const QByteArray& Path) {
  return QFile::decodeName(BaseName(Path)) + QStringLiteral(": ") + ErrnoText(errno);
}

// Flushes the folder's entries (the renames) to disk; false, with errno, when
// that failed. A folder this user may not open is taken as one that can't be
// synced.
bool SyncFolder(const QByteArray& Folder) {
  if (Faulted(TSaveSetCall::SyncFolder, Folder)) return CannotSync(errno);
  const int fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES;
  const bool ok = ::fsync(fd) == 0 || CannotSync(errno);
  const int code = errno;
  ::close(fd);
  errno = code;
  return ok;
}

QString SyncFailure() { return QStringLiteral("the folder could not be written to disk: ") + ErrnoText(errno); }

bool WriteAll(int Fd, const char* Data, qint64 Size) {
  while (Size > 0) {
    const ssize_t n = ::write(Fd, Data, static_cast<size_t>(std::min<qint64>(Size, qint64(1) << 30)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Data += n;
    Size -= n;
  }
  return true;
}

// Creates a new staging file holding Bytes, synced; its permissions are Mode
// when given (those of the file it will replace). The name in Name.
bool WriteStagingFile(const TNames& N, const QByteArray& Bytes, const mode_t* Mode, QByteArray& Name,
                      QString& Error) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    Name = N.Path(N.NewStagingName());
    // A new file gets the usual permissions (0666 less the umask).
    fd = ::open(Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    Error = ErrnoText(errno);
    Name.clear();
    return false;
  }
  bool ok = (!Mode || ::fchmod(fd, *Mode & 0777) == 0) && WriteAll(fd, Bytes.constData(), Bytes.size());
  // On disk before any target is replaced.
  ok = ok && (::fsync(fd) == 0 || CannotSync(errno));
  const int code = errno;
  const bool closed = ::close(fd) == 0 || errno == EINTR;
  if (!ok || !closed) {
    Error = ErrnoText(ok ? errno : code);
    ::unlink(Name.constData());
    Name.clear();
    return false;
  }
  return true;
}

// Puts the journal in place unless a journal is there already (errno
// EEXIST): never over the journal of another save.
bool PlaceJournal(const QByteArray& Temp, const QByteArray& Journal) {
  if (::renameat2(AT_FDCWD, Temp.constData(), AT_FDCWD, Journal.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without that rename: the folder's lock keeps the program's
  // other processes out between the test and the rename.
  if (KindOf(Journal) != TKind::Missing) {
    errno = EEXIST;
    return false;
  }
  return ::rename(Temp.constData(), Journal.constData()) == 0;
}

QByteArray JournalHash(QByteArrayView Body) {
  return QCryptographicHash::hash(Body, QCryptographicHash::Sha256).toHex().left(16);
}

QByteArray JournalText(const TNames& N, const std::vector<TEntry>& Entries) {
  QByteArray body = QByteArray(kJournalHeader) + "\npicture " + N.Base.toPercentEncoding() + '\n';
  const QByteArray prefix = N.Path(N.Base);
  for (const TEntry& e : Entries) {
    body += "file " + BaseName(e.Staged) + ' ' + (e.Backup.isEmpty() ? QByteArray("-") : BaseName(e.Backup)) + ' ' +
            e.Target.mid(prefix.size()) + '\n';
  }
  return body + "end " + QByteArray::number(qulonglong(Entries.size())) + ' ' + JournalHash(body) + '\n';
}

// The entries of a journal of this picture; false for anything else (a
// journal cut short, one of another picture, one naming foreign files).
bool ParseJournal(const TNames& N, const QByteArray& Text, std::vector<TEntry>& Entries) {
  if (!Text.endsWith('\n')) return false;
  const QList<QByteArray> lines = Text.chopped(1).split('\n');
  if (lines.size() < 3 || lines.first() != kJournalHeader) return false;
  if (lines.at(1) != "picture " + N.Base.toPercentEncoding()) return false;
  const QList<QByteArray> end = lines.last().split(' ');
  const qsizetype bodySize = Text.size() - lines.last().size() - 1;
  if (end.size() != 3 || end.at(0) != "end" || end.at(1) != QByteArray::number(lines.size() - 3) ||
      end.at(2) != JournalHash(QByteArrayView(Text).first(bodySize)))
    return false;
  Entries.clear();
  for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
    const QList<QByteArray> f = lines.at(i).split(' ');
    if (f.size() != 4 || f.at(0) != "file" || !N.IsStagingName(f.at(1)) ||
        (f.at(2) != "-" && !N.IsStagingName(f.at(2))) || !IsOwnSuffix(f.at(3)))
      return false;
    TEntry e;
    e.Staged = N.Path(f.at(1));
    if (f.at(2) != "-") e.Backup = N.Path(f.at(2));
    e.Target = N.Path(N.Base + f.at(3));
    Entries.push_back(e);
  }
  return true;
}

// Undoes the save that Journal describes; Renamed tells the entries whose
// staged file was renamed to the target. The journal first becomes the undo
// journal: from then on recovery undoes the save whatever cuts this short.
// What was before the save is decided from the journal, never from what is
// missing on disk: a target with a backup existed, and a backup that is not
// there was never made or was put back already, so the target holds the old
// file; a target without one was added by the save. Every replaced target
// is put back before anything is removed, and each step can be made again.
// Targets that are not regular files are never replaced or removed.
bool UndoSave(const TNames& N, const std::vector<TEntry>& Entries, const QByteArray& Journal, QString& Error) {
  const QByteArray undo = N.UndoJournal();
  if (Journal != undo) {
    if (Rename(Journal, undo) != 0) {
      Error = Failure(undo);
      return false;
    }
    if (!SyncFolder(N.Folder)) {
      Error = SyncFailure();
      return false;
    }
    Step();
  }
  bool ok = true;
  const auto fail = [&](const QString& Why) {
    if (ok) Error = Why;
    ok = false;
  };
  for (auto it = Entries.rbegin(); it != Entries.rend(); ++it) {
    const TEntry& e = *it;
    if (!e.Backup.isEmpty()) {
      switch (KindOf(e.Backup)) {
        case TKind::Missing:
          break;
        case TKind::Regular:
          if (KindOf(e.Target) == TKind::Other) {
            errno = EEXIST;
            fail(Failure(e.Target));
          } else if (SameFile(e.Backup, e.Target) ? ::unlink(e.Backup.constData()) != 0
                                                  : Rename(e.Backup, e.Target) != 0) {
            fail(Failure(e.Target));
          } else {
            Step();
          }
          break;
        case TKind::Other:
          fail(QFile::decodeName(BaseName(e.Backup)) + QStringLiteral(": not a regular file"));
          break;
        case TKind::Error:
          fail(Failure(e.Backup));
          break;
      }
    } else if (e.Renamed && KindOf(e.Target) == TKind::Regular) {
      if (::unlink(e.Target.constData()) != 0 && errno != ENOENT) fail(Failure(e.Target));
      Step();
    }
  }
  if (!ok) return false;
  if (!SyncFolder(N.Folder)) {
    Error = SyncFailure();
    return false;
  }
  // Every target is as before: the save's own files go.
  for (const TEntry& e : Entries) {
    if (::unlink(e.Staged.constData()) != 0 && errno != ENOENT) fail(Failure(e.Staged));
    Step();
  }
  if (ok && ::unlink(undo.constData()) != 0 && errno != ENOENT) fail(Failure(undo));
  if (ok) Step();
  return ok;
}

void RemoveBackups(const std::vector<TEntry>& Entries) {
  for (const TEntry& e : Entries)
    if (!e.Backup.isEmpty()) ::unlink(e.Backup.constData());
}

// Removes the picture's staging files that no journal names any more.
void RemoveLeftovers(const TNames& N) {
  DIR* dir = ::opendir(N.Folder.constData());
  if (!dir) return;
  while (const dirent* d = ::readdir(dir)) {
    const QByteArrayView name(d->d_name);
    if (N.IsStagingName(name) || IsOldStagingName(N, name)) ::unlinkat(::dirfd(dir), d->d_name, 0);
  }
  ::closedir(dir);
}

// Finishes or undoes the save that Journal (the journal or the undo journal)
// describes, when it is there.
bool RecoverJournal(const TNames& N, const QByteArray& Journal, QString& Error) {
  const QString name = QFile::decodeName(BaseName(Journal));
  switch (KindOf(Journal)) {
    case TKind::Missing:
      return true;
    case TKind::Error:
      Error = Failure(Journal);
      return false;
    case TKind::Other:
      // Not a journal this program wrote (it is never read through a link);
      // left to the user, with the files it may name.
      Error = QStringLiteral("%1 is not a file this program wrote; the picture's staging files are kept").arg(name);
      return false;
    case TKind::Regular:
      break;
  }
  QByteArray text;
  QString readError;
  if (!ReadWholeFile(QFile::decodeName(Journal), kMaxJournalSize, text, readError)) {
    Error = name + QStringLiteral(": ") + readError;
    return false;
  }
  // A journal is renamed whole into place, so one that can't be parsed was
  // damaged afterwards. The files it names are not known any more, and one of
  // them may hold the only copy of an old file: every staging file stays.
  std::vector<TEntry> entries;
  if (!ParseJournal(N, text, entries)) {
    Error = QStringLiteral("%1 is damaged; the picture's staging files are kept").arg(name);
    return false;
  }
  bool finished = Journal != N.UndoJournal();
  for (TEntry& e : entries) {
    e.Renamed = KindOf(e.Staged) == TKind::Missing;
    // A replaced target that is gone was moved aside but never got its new
    // file (the staged one went otherwise): its backup is the only copy.
    finished = finished && e.Renamed && (e.Backup.isEmpty() || KindOf(e.Target) != TKind::Missing);
  }
  if (!finished) return UndoSave(N, entries, Journal, Error);
  // Every file was in place: the save is whole, its backups go.
  RemoveBackups(entries);
  if (::unlink(Journal.constData()) != 0 && errno != ENOENT) {
    Error = Failure(Journal);
    return false;
  }
  return true;
}

}  // namespace

// The picture's folder locked (flock) against the saves and recoveries of
// the program's other processes. Where the folder can't be opened or its
// file system has no locks, nothing is guarded, as without the lock.
class TFolderLock {
 public:
  TFolderLock() = default;
  ~TFolderLock() { Release(); }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  // False when another holder keeps it for longer than a short wait.
  bool Acquire(const QByteArray& Folder) {
    if (FAcquired) return true;
    const int fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      const QDeadlineTimer deadline(kLockWaitMs);
      while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) break;
        if (deadline.hasExpired()) {
          ::close(fd);
          return false;
        }
        QThread::msleep(20);
      }
    }
    FFd = fd;
    FAcquired = true;
    return true;
  }
  void Release() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    FAcquired = false;
  }

 private:
  int FFd = -1;
  bool FAcquired = false;
};

TSaveSet::TSaveSet(const QString& Picture) : FPicture(Picture), FLock(std::make_unique<TFolderLock>()) {}

TSaveSet::~TSaveSet() {
  if (!FKeepForRecovery) Drop();
}

void TSaveSet::Drop() {
  for (const TEntry& e : FEntries)
    if (!e.Renamed) ::unlink(e.Staged.constData());
  FEntries.clear();
  FLock->Release();
}

bool TSaveSet::Stage(const QString& Target, const QByteArray& Bytes, QString& Error) {
  const TNames n(FPicture);
  TEntry e;
  e.Target = n.Path(n.Base + QFile::encodeName(Target.mid(FPicture.size())));
  if (FPicture.isEmpty() || !Target.startsWith(FPicture) || !IsOwnSuffix(e.Target.mid(n.Path(n.Base).size()))) {
    Error = QStringLiteral("it is not a file of this picture");
    return false;
  }
  // From the first staged file to the end of the commit no other process of
  // the program acts on the picture's files.
  if (!FLock->Acquire(n.Folder)) {
    Error = BusyText();
    return false;
  }
  mode_t mode = 0;
  const TKind kind = KindOf(e.Target, &mode);
  switch (kind) {
    case TKind::Error:
      Error = ErrnoText(errno);
      return false;
    case TKind::Other:
      Error = S_ISLNK(mode) ? QStringLiteral("it is a symbolic link") : QStringLiteral("it is not a regular file");
      return false;
    case TKind::Regular:
    case TKind::Missing:
      break;
  }
  // A file this user could not read is replaced (the user agreed) by one
  // they can read again.
  if (kind == TKind::Regular && ::faccessat(AT_FDCWD, e.Target.constData(), R_OK, AT_EACCESS) != 0 &&
      errno == EACCES)
    mode |= S_IRUSR | S_IWUSR;
  if (!WriteStagingFile(n, Bytes, kind == TKind::Regular ? &mode : nullptr, e.Staged, Error)) return false;
  FEntries.push_back(e);
  Step();
  return true;
}

bool TSaveSet::Commit(QString& Error) {
  const TNames n(FPicture);
  const auto refuse = [&](const QString& Why) {
    Error = Why;
    FKeepForRecovery = false;
    Drop();
    return false;
  };
  if (FEntries.empty()) {
    Drop();
    return true;
  }
  // Backup names are chosen now, so that the journal can name them.
  for (TEntry& e : FEntries) {
    if (KindOf(e.Target) != TKind::Regular) continue;
    do e.Backup = n.Path(n.NewStagingName());
    while (KindOf(e.Backup) != TKind::Missing);
  }

  // The journal appears whole or not at all: written under a staging name,
  // then renamed.
  QByteArray temp;
  QString error;
  if (!WriteStagingFile(n, JournalText(n, FEntries), nullptr, temp, error)) return refuse(error);
  const bool undoing = KindOf(n.UndoJournal()) != TKind::Missing;
  if (undoing || !PlaceJournal(temp, n.Journal())) {
    const QString why = undoing || errno == EEXIST ? QStringLiteral("an earlier save is still unfinished")
                                                   : ErrnoText(errno);
    ::unlink(temp.constData());
    return refuse(why);
  }
  // From here on the journal speaks for the staged files: should anything
  // throw, they stay for the recovery at the next open or save, which
  // finishes or undoes the save as the journal says.
  FKeepForRecovery = true;
  if (!SyncFolder(n.Folder)) {
    // Nothing was replaced: without the journal on disk nothing will be.
    const QString why = SyncFailure();
    ::unlink(n.Journal().constData());
    return refuse(why);
  }
  Step();

  const auto undo = [&](const QString& Why) {
    QString undoError;
    if (UndoSave(n, FEntries, n.Journal(), undoError)) return refuse(Why);
    // The undo journal and the files it names stay for the next open.
    Error = Why + QStringLiteral("; the old files could not be put back (") + undoError + u')';
    FKeepForRecovery = true;
    FLock->Release();
    return false;
  };
  for (TEntry& e : FEntries) {
    if (!e.Backup.isEmpty()) {
      // The old file stays under the backup name until the save is whole: a
      // second link, or where the file system has none, the file moved aside.
      if (Link(e.Target, e.Backup) != 0 && (errno == EEXIST || Rename(e.Target, e.Backup) != 0))
        return undo(Failure(e.Target));
      Step();
    }
    if (Rename(e.Staged, e.Target) != 0) return undo(Failure(e.Target));
    e.Renamed = true;
    Step();
  }
  // Every file is in place; the save is whole once that is on disk.
  if (!SyncFolder(n.Folder)) return undo(SyncFailure());
  ::unlink(n.Journal().constData());
  FKeepForRecovery = false;
  Step();
  RemoveBackups(FEntries);
  Drop();
  return true;
}

TRecovery RecoverSaveSet(const QString& Picture, QString& Error) {
  const TNames n(Picture);
  if (n.Base.isEmpty()) return TRecovery::Done;
  TFolderLock lock;
  if (!lock.Acquire(n.Folder)) {
    Error = BusyText();
    return TRecovery::Busy;
  }
  // An undo cut short is finished first.
  for (const QByteArray& journal : {n.UndoJournal(), n.Journal()})
    if (!RecoverJournal(n, journal, Error)) return TRecovery::Failed;
  RemoveLeftovers(n);
  return TRecovery::Done;
}

QString SaveSetPrefix(const QString& Picture) { return QFile::decodeName(TNames(Picture).Prefix); }

void SetSaveSetStepHook(std::function<void()> Hook) { StepHook() = std::move(Hook); }

void SetSaveSetFaultHook(std::function<int(TSaveSetCall, const QByteArray&)> Hook) { FaultHook() = std::move(Hook); }
