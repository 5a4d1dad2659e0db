// A private CUPS print server for the printing tests: its configuration,
// spool, logs and socket in a folder of its own, this process's print
// clients (Qt's print engine among them) pointed at it through CUPS_SERVER,
// and queues that write each job as a PDF through the cups-pdf backend into
// a folder of their own. The server ends with the object, or with the test
// program should that die first; parallel runs share nothing.
//
// It needs root: the cups-pdf backend runs only as root, and it reads its
// settings for a queue from /etc/cups/cups-pdf-<name>.conf (a file per
// queue, with a name no other run uses, removed with the object).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <memory>
#include <optional>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

class TPrintServer {
 public:
  TPrintServer() = default;
  TPrintServer(const TPrintServer&) = delete;
  TPrintServer& operator=(const TPrintServer&) = delete;
  ~TPrintServer() {
    Stop();
    for (const QString& f : FQueueConfigs) QFile::remove(f);
    if (FHadServerVar)
      qputenv("CUPS_SERVER", FOldServerVar);
    else
      qunsetenv("CUPS_SERVER");
  }

  // Starts the server and points this process at it; must come before the
  // process first prints or lists printers (the client library keeps the
  // server it found first). False with the reason when it can't run here.
  bool Start(QString& WhyNot) {
    if (!Prerequisites(WhyNot)) return false;
    RemoveStaleQueueConfigs();
    // Filters run as the "lp" user and must reach the spool: in the system's
    // temporary folder (not a private TMPDIR), open to traversal.
    FDir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/kvo-cups-XXXXXX"));
    if (!FDir->isValid() ||
        !QFile::setPermissions(FDir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ExeGroup | QFile::ExeOther)) {
      WhyNot = QStringLiteral("no folder for the print server in /tmp");
      return false;
    }
    for (const char* d : {"etc/ppd", "spool", "cache", "state", "log", "cups-pdf"})
      QDir(FDir->path()).mkpath(QLatin1String(d));
    const QString root = FDir->path();
    const bool written =
        Write(root + QStringLiteral("/etc/cups-files.conf"),
              QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n"
                             "SystemGroup root\n")
                  .arg(root)) &&
        // Only this socket, no network, no browsing; anyone here may do anything.
        Write(root + QStringLiteral("/etc/cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel debug\nBrowsing No\nWebInterface No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(Socket()));
    if (!written) {
      WhyNot = QStringLiteral("the print server's configuration could not be written");
      return false;
    }
    if (!Launch()) {
      WhyNot = QStringLiteral("the print server did not start:\n") + Log();
      return false;
    }
    FHadServerVar = qEnvironmentVariableIsSet("CUPS_SERVER");
    FOldServerVar = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", Socket().toUtf8());
    return true;
  }

  // Ends the server.
  void Stop() {
    if (!FProcess) return;
    FProcess->terminate();
    if (!FProcess->waitForFinished(15000)) {
      FProcess->kill();
      FProcess->waitForFinished(5000);
    }
    FProcess.reset();
  }

  // A queue printing to PDF through cups-pdf, accepting jobs.
  bool AddQueue(const QString& Name) {
    const QString id = QStringLiteral("kvotest%1x%2%3").arg(getpid()).arg(FDir->path().right(6)).arg(Name);
    const QString out = OutputFolder(Name);
    const QString config = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(id);
    FQueueConfigs << config;
    if (!QDir().mkpath(out) ||
        !Write(config, QStringLiteral("Out %1\nAnonDirName %1\nSpool %2/cups-pdf\nLog %2/log\nLogType 7\nGrp root\n")
                           .arg(out, FDir->path())))
      return false;
    return Admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), Name, QStringLiteral("-E"), QStringLiteral("-v"),
                                             QStringLiteral("cups-pdf:/") + id, QStringLiteral("-P"), Ppd()});
  }
  // The queue refuses every job from now on.
  bool Reject(const QString& Name) {
    return Admin(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("closed for the test"), Name});
  }
  bool RemoveQueue(const QString& Name) { return Admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Name}); }

  // Where the queue's PDFs go.
  QString OutputFolder(const QString& Name) const { return FDir->path() + QStringLiteral("/out/") + Name; }

  // The jobs the server holds, done or not, as "queue-id" names; none when
  // lpstat fails (its error goes to the test's output).
  std::optional<QStringList> Jobs() {
    QString out;
    if (!Admin(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")}, &out))
      return std::nullopt;
    QStringList jobs;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) jobs << line.section(u' ', 0, 0);
    return jobs;
  }

  // Waits until every job is done; false after Ms milliseconds.
  bool WaitUntilIdle(int Ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
      QString out;
      if (Admin(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &out) && out.trimmed().isEmpty()) return true;
      QThread::msleep(100);
    }
    return false;
  }

  // The end of the server's log, for failure messages.
  QString Log() const {
    if (!FDir) return {};
    QFile f(FDir->path() + QStringLiteral("/log/error_log"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(no server log)");
    const QByteArray all = f.readAll();
    return QString::fromUtf8(all.right(4000));
  }

 private:
  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<QProcess> FProcess;
  QStringList FQueueConfigs;
  bool FHadServerVar = false;
  QByteArray FOldServerVar;

  static QString Ppd() { return QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"); }
  QString Socket() const { return FDir->path() + QStringLiteral("/cups.sock"); }

  static QString Tool(const QString& Name) {
    QString t = QStandardPaths::findExecutable(Name);
    if (t.isEmpty()) t = QStandardPaths::findExecutable(Name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return t;
  }

  static bool Prerequisites(QString& WhyNot) {
    const QString install = QStringLiteral(" (tools/deps.sh installs cups-daemon, cups-client and "
                                           "printer-driver-cups-pdf)");
    for (const char* t : {"cupsd", "lpadmin", "cupsreject", "lpstat"})
      if (Tool(QLatin1String(t)).isEmpty()) {
        WhyNot = QStringLiteral("%1 is missing").arg(QLatin1String(t)) + install;
        return false;
      }
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) || !QFileInfo::exists(Ppd())) {
      WhyNot = QStringLiteral("the cups-pdf backend is missing") + install;
      return false;
    }
    if (geteuid() != 0) {
      WhyNot = QStringLiteral("the print server test needs root: the cups-pdf backend runs only as root and "
                              "takes its settings from /etc/cups");
      return false;
    }
    if (!QFileInfo(QStringLiteral("/etc/cups")).isWritable()) {
      WhyNot = QStringLiteral("/etc/cups is not writable");
      return false;
    }
    return true;
  }

  // Queue settings, and the server's folder, that a run which died left
  // behind (the settings' names hold its process and folder).
  static void RemoveStaleQueueConfigs() {
    static const QRegularExpression name(QStringLiteral("^cups-pdf-kvotest(\\d+)x([A-Za-z0-9]{6})"));
    const QDir etc(QStringLiteral("/etc/cups"));
    for (const QString& f : etc.entryList({QStringLiteral("cups-pdf-kvotest*.conf")}, QDir::Files)) {
      const QRegularExpressionMatch m = name.match(f);
      if (!m.hasMatch() || QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1))) continue;
      QFile::remove(etc.filePath(f));
      RemoveOwnFolder(QStringLiteral("/tmp/kvo-cups-") + m.captured(2));
    }
  }

  // Removes Path when it is a real folder of this user. Anyone may put a
  // link or a folder of their own by that name in /tmp: removing through it
  // would empty whatever it points at, as root. A folder of this user in
  // /tmp (sticky) can't be swapped by anyone else after the check.
  static void RemoveOwnFolder(const QString& Path) {
    const QByteArray name = QFile::encodeName(Path);
    struct stat st {};
    if (lstat(name.constData(), &st) != 0) return;  // gone already
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
      qWarning("%s left in place: not a folder of this user", name.constData());
      return;
    }
    QDir(Path).removeRecursively();
  }

  static bool Write(const QString& Path, const QString& Text) {
    QFile f(Path);
    const QByteArray bytes = Text.toUtf8();
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  }

  bool Launch() {
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->setStandardOutputFile(FDir->path() + QStringLiteral("/log/cupsd.out"));
    // The server goes with this program, even when it crashes.
    FProcess->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    const QString etc = FDir->path() + QStringLiteral("/etc/");
    FProcess->start(Tool(QStringLiteral("cupsd")), {QStringLiteral("-f"), QStringLiteral("-c"),
                                                     etc + QStringLiteral("cupsd.conf"), QStringLiteral("-s"),
                                                     etc + QStringLiteral("cups-files.conf")});
    if (!FProcess->waitForStarted(30000)) return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
      if (FProcess->state() != QProcess::Running) return false;
      if (Accepts()) return true;
      QThread::msleep(100);
    }
    return false;
  }

  // Whether the server answers on its socket.
  bool Accepts() const {
    const QByteArray path = Socket().toLocal8Bit();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof addr.sun_path)) return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }

  // Runs a CUPS command against this server; Out gets its output.
  bool Admin(const QString& Command, const QStringList& Args, QString* Out = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), Socket());
    p.setProcessEnvironment(env);
    p.start(Tool(Command), Args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      qWarning("%s %s failed: %s", qPrintable(Command), qPrintable(Args.join(u' ')),
               p.readAllStandardError().constData());
      return false;
    }
    if (Out) *Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return true;
  }
};
