#include "saveset.h"

#include "fileio.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TEntry = TSaveSet::TEntry;

constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRandomLength = 6;
constexpr char kJournalHeader[] = "KalvoroIM save journal 1";
// A journal names a few files per brush; anything larger is not one.
constexpr qint64 kMaxJournalSize = qint64(16) * 1024 * 1024;

std::function<void()>& StepHook() {
  static std::function<void()> hook;
  return hook;
}

void Step() {
  if (StepHook()) StepHook()();
}

QString ErrnoText(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

bool IsRandomChar(char C) { return C != 0 && std::strchr(kChars, C) != nullptr; }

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

// Flushes the folder's entries (the renames) to disk; not every file system
// can, which changes nothing.
void SyncFolder(const QByteArray& Folder) {
  const int fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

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
  ok = ok && (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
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

QByteArray JournalHash(QByteArrayView Body) {
  return QCryptographicHash::hash(Body, QCryptographicHash::Sha256).toHex().left(16);
}

QByteArray BaseName(const QByteArray& Path) { return Path.mid(Path.lastIndexOf('/') + 1); }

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

// Puts every target back as it was before the save, from the state on disk:
// a staged file still there was not renamed. Targets that are not regular
// files are never replaced or removed.
bool UndoEntries(const std::vector<TEntry>& Entries, QString& Error) {
  bool ok = true;
  const auto fail = [&](const QByteArray& Path) {
    if (Error.isEmpty()) Error = QFile::decodeName(BaseName(Path)) + QStringLiteral(": ") + ErrnoText(errno);
    ok = false;
  };
  for (auto it = Entries.rbegin(); it != Entries.rend(); ++it) {
    const TEntry& e = *it;
    const TKind staged = KindOf(e.Staged);
    const TKind target = KindOf(e.Target);
    const bool backup = !e.Backup.isEmpty() && KindOf(e.Backup) == TKind::Regular;
    if (staged != TKind::Missing) {
      // Not renamed: the target is the old file, or it was moved aside.
      if (backup) {
        if (target == TKind::Regular) {
          ::unlink(e.Backup.constData());
        } else if (target == TKind::Missing) {
          if (::rename(e.Backup.constData(), e.Target.constData()) != 0) fail(e.Target);
        } else {
          errno = EEXIST;
          fail(e.Target);
        }
      }
      if (::unlink(e.Staged.constData()) != 0 && errno != ENOENT) fail(e.Staged);
      continue;
    }
    // Renamed: the target holds the new content.
    if (target == TKind::Other) {
      errno = EEXIST;
      fail(e.Target);
    } else if (backup) {
      if (::rename(e.Backup.constData(), e.Target.constData()) != 0) fail(e.Target);
    } else if (target == TKind::Regular) {
      // A file the save added.
      if (::unlink(e.Target.constData()) != 0 && errno != ENOENT) fail(e.Target);
    }
  }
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

}  // namespace

TSaveSet::TSaveSet(const QString& Picture) : FPicture(Picture) {}

TSaveSet::~TSaveSet() {
  if (FKeepForRecovery) return;
  for (const TEntry& e : FEntries)
    if (!e.Renamed) ::unlink(e.Staged.constData());
}

bool TSaveSet::Stage(const QString& Target, const QByteArray& Bytes, QString& Error) {
  const TNames n(FPicture);
  TEntry e;
  e.Target = n.Path(n.Base + QFile::encodeName(Target.mid(FPicture.size())));
  if (FPicture.isEmpty() || !Target.startsWith(FPicture) || !IsOwnSuffix(e.Target.mid(n.Path(n.Base).size()))) {
    Error = QStringLiteral("it is not a file of this picture");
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
  if (!WriteStagingFile(n, Bytes, kind == TKind::Regular ? &mode : nullptr, e.Staged, Error)) return false;
  FEntries.push_back(e);
  Step();
  return true;
}

bool TSaveSet::Commit(QString& Error) {
  if (FEntries.empty()) return true;
  const TNames n(FPicture);
  // Backup names are chosen now, so that the journal can name them.
  for (TEntry& e : FEntries) {
    if (KindOf(e.Target) != TKind::Regular) continue;
    do e.Backup = n.Path(n.NewStagingName());
    while (KindOf(e.Backup) == TKind::Regular || KindOf(e.Backup) == TKind::Other);
  }

  // The journal appears whole or not at all: written under a staging name,
  // then renamed.
  QByteArray temp;
  if (!WriteStagingFile(n, JournalText(n, FEntries), nullptr, temp, Error)) return false;
  if (KindOf(n.Journal()) != TKind::Missing || ::rename(temp.constData(), n.Journal().constData()) != 0) {
    Error = KindOf(n.Journal()) != TKind::Missing ? QStringLiteral("an earlier save is still unfinished")
                                                  : ErrnoText(errno);
    ::unlink(temp.constData());
    return false;
  }
  SyncFolder(n.Folder);
  Step();

  const auto undo = [&](const QByteArray& Failed) {
    const int code = errno;
    Error = QFile::decodeName(BaseName(Failed)) + QStringLiteral(": ") + ErrnoText(code);
    QString undoError;
    if (UndoEntries(FEntries, undoError)) {
      SyncFolder(n.Folder);
      ::unlink(n.Journal().constData());
    } else {
      // The journal and the files it names stay for the next open.
      Error += QStringLiteral("; the old files could not be put back (") + undoError + u')';
      FKeepForRecovery = true;
    }
    return false;
  };
  for (TEntry& e : FEntries) {
    if (!e.Backup.isEmpty()) {
      // The old file stays under the backup name until the save is whole.
      if (::link(e.Target.constData(), e.Backup.constData()) != 0) {
        if (errno == EEXIST || ::rename(e.Target.constData(), e.Backup.constData()) != 0) return undo(e.Target);
      }
      Step();
    }
    if (::rename(e.Staged.constData(), e.Target.constData()) != 0) return undo(e.Target);
    e.Renamed = true;
    Step();
  }
  // Every file is in place: the save is whole.
  SyncFolder(n.Folder);
  ::unlink(n.Journal().constData());
  Step();
  RemoveBackups(FEntries);
  FEntries.clear();
  return true;
}

bool RecoverSaveSet(const QString& Picture, QString& Error) {
  const TNames n(Picture);
  if (n.Base.isEmpty()) return true;
  const QByteArray journal = n.Journal();
  switch (KindOf(journal)) {
    case TKind::Missing:
      break;
    case TKind::Error:
      Error = ErrnoText(errno);
      return false;
    case TKind::Other: {
      // Not a journal this program wrote. A link there is removed (never
      // read through); anything else is left to the user.
      mode_t mode = 0;
      KindOf(journal, &mode);
      if (!S_ISLNK(mode) || ::unlink(journal.constData()) != 0) {
        Error = QStringLiteral("%1 is not a file this program wrote").arg(QFile::decodeName(BaseName(journal)));
        return false;
      }
      break;
    }
    case TKind::Regular: {
      QByteArray text;
      QString readError;
      std::vector<TEntry> entries;
      if (!ReadWholeFile(QFile::decodeName(journal), kMaxJournalSize, text, readError)) {
        Error = readError;
        return false;
      }
      if (ParseJournal(n, text, entries)) {
        bool finished = true;
        for (const TEntry& e : entries) finished = finished && KindOf(e.Staged) == TKind::Missing;
        if (finished) {
          RemoveBackups(entries);
        } else if (!UndoEntries(entries, Error)) {
          return false;
        }
        SyncFolder(n.Folder);
      }
      // An incomplete or foreign journal was never acted upon: its staged
      // files go with the other leftovers.
      if (::unlink(journal.constData()) != 0 && errno != ENOENT) {
        Error = ErrnoText(errno);
        return false;
      }
      break;
    }
  }
  RemoveLeftovers(n);
  return true;
}

QString SaveSetPrefix(const QString& Picture) { return QFile::decodeName(TNames(Picture).Prefix); }

void SetSaveSetStepHook(std::function<void()> Hook) { StepHook() = std::move(Hook); }
