#include "fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

// Closes a descriptor when it goes out of scope.
class TFd {
 public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  // False when closing reported an error (a write that failed late).
  bool Close() {
    if (FFd < 0) return true;
    const int r = ::close(FFd);
    FFd = -1;
    return r == 0 || errno == EINTR;
  }

 private:
  int FFd;
};

}  // namespace

bool ReadWholeFile(const QString& Name, qint64 MaxSize, QByteArray& Out, QString& Error) {
  const QByteArray path = QFile::encodeName(Name);
  // Checked before opening, so that no FIFO or device is ever opened, and
  // again on the open file, which is the one that is read.
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) {
    Error = ErrnoText(errno);
    return false;
  }
  const auto notRegular = [&Error] {
    Error = QStringLiteral("it is not a regular file");
    return false;
  };
  if (!S_ISREG(st.st_mode)) return notRegular();
  TFd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    Error = ErrnoText(errno);
    return false;
  }
  if (::fstat(fd.Get(), &st) != 0) {
    Error = ErrnoText(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) return notRegular();
  const auto tooLarge = [&Error](qint64 Size) {
    Error = QStringLiteral("the file is too large (%1 bytes)").arg(Size);
    return false;
  };
  if (st.st_size > MaxSize) return tooLarge(st.st_size);

  // Reads up to one byte past the bound, which tells a file that grew.
  const qint64 limit = MaxSize < INT64_MAX ? MaxSize + 1 : MaxSize;
  QByteArray bytes;
  qint64 got = 0;
  qint64 capacity = std::min<qint64>(limit, static_cast<qint64>(st.st_size) + 1);
  bytes.resize(static_cast<qsizetype>(capacity));
  for (;;) {
    if (got == capacity) {
      if (capacity >= limit) break;
      capacity = std::min<qint64>(limit, std::max<qint64>(capacity * 2, 4096));
      bytes.resize(static_cast<qsizetype>(capacity));
    }
    const ssize_t n = ::read(fd.Get(), bytes.data() + got, static_cast<size_t>(capacity - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      Error = ErrnoText(errno);
      return false;
    }
    if (n == 0) break;
    got += n;
  }
  if (got > MaxSize) return tooLarge(got);
  bytes.resize(static_cast<qsizetype>(got));
  Out = std::move(bytes);
  return true;
}

bool WriteWholeFile(const QString& Name, const QByteArray& Bytes, QString& Error) {
  // A FIFO or a device (also behind a link) is never replaced by a file.
  struct stat st {};
  if (::stat(QFile::encodeName(Name).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Error = QStringLiteral("it is not a regular file");
    return false;
  }
  // Unbuffered, so that a short write (disk full, file size limit) shows in
  // write()'s result; a buffered QSaveFile can commit a truncated file.
  QSaveFile f(Name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    Error = f.errorString();
    return false;
  }
  if (f.write(Bytes) != Bytes.size()) {
    Error = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("the data could not all be written");
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    Error = f.errorString();
    return false;
  }
  return true;
}
