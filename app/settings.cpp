#include "settings.h"

#include "colortext.h"
#include "fileio.h"
#include "floattext.h"
#include "messages.h"
#include "prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

QStringList FHis;
bool ShowRightPane = false;

namespace {

QStringList& ProgramArguments() {
  static QStringList args;
  return args;
}

const QString kMain = QStringLiteral("Main");
const QString kFileH = QStringLiteral("FileH");
constexpr int kHistorySlots = 6;  // File0 .. File5
constexpr int kHistoryMax = 5;

// INI text kept line by line, so that a write replaces known keys in place
// and leaves every other key, comment and section as it was.
struct IniEntry {
  QString Key;  // the whole line for a comment
  QString Value;
  bool Comment = false;
};
struct IniSection {
  QString Name;
  // False only for the lines before the first section header. A section
  // named "[]" has an empty name and a header, which is written back: its
  // keys must never join the section before it.
  bool Header = true;
  QList<IniEntry> Entries;
};

class IniText {
 public:
  void Parse(const QString& Text) {
    FSections.clear();
    IniSection* cur = nullptr;
    const QStringList lines = Text.split(u'\n');
    for (QString line : lines) {
      if (line.endsWith(u'\r')) line.chop(1);
      const QString t = line.trimmed();
      if (t.isEmpty()) continue;
      if (t.startsWith(u'[') && t.endsWith(u']')) {
        const QString name = t.mid(1, t.size() - 2).trimmed();
        cur = Section(name);
        if (!cur) {
          FSections.append({name, true, {}});
          cur = &FSections.last();
        }
        continue;
      }
      if (!cur) {
        FSections.append({QString(), false, {}});
        cur = &FSections.last();
      }
      if (t.startsWith(u';') || t.startsWith(u'#')) {
        cur->Entries.append({t, QString(), true});
        continue;
      }
      const qsizetype eq = t.indexOf(u'=');
      if (eq <= 0) {
        cur->Entries.append({t, QString(), true});  // kept as it was
        continue;
      }
      const QString key = t.left(eq).trimmed();
      if (Find(*cur, key) >= 0) continue;  // the first of duplicate keys wins
      cur->Entries.append({key, t.mid(eq + 1).trimmed(), false});
    }
  }

  // The value, or a null string when the key is missing.
  QString Read(const QString& SectionName, const QString& Key) const {
    for (const IniSection& s : FSections)
      if (!s.Name.isEmpty() && s.Name.compare(SectionName, Qt::CaseInsensitive) == 0) {
        const qsizetype i = Find(s, Key);
        return i >= 0 ? s.Entries[i].Value : QString();
      }
    return QString();
  }

  void Write(const QString& SectionName, const QString& Key, const QString& Value) {
    IniSection* s = Section(SectionName);
    if (!s) {
      FSections.append({SectionName, true, {}});
      s = &FSections.last();
    }
    const qsizetype i = Find(*s, Key);
    if (i >= 0)
      s->Entries[i].Value = Value;
    else
      s->Entries.append({Key, Value, false});
  }

  void Delete(const QString& SectionName, const QString& Key) {
    if (IniSection* s = Section(SectionName)) {
      const qsizetype i = Find(*s, Key);
      if (i >= 0) s->Entries.removeAt(i);
    }
  }

  // Sections in order, a blank line between two sections, every line ending
  // with a line feed.
  QByteArray Text() const {
    QString out;
    for (qsizetype i = 0; i < FSections.size(); ++i) {
      const IniSection& s = FSections[i];
      if (i > 0) out += u'\n';
      if (s.Header) out += QStringLiteral("[") + s.Name + QStringLiteral("]\n");
      for (const IniEntry& e : s.Entries)
        out += e.Comment ? e.Key + u'\n' : e.Key + u'=' + e.Value + u'\n';
    }
    return out.toUtf8();
  }

 private:
  static qsizetype Find(const IniSection& S, const QString& Key) {
    for (qsizetype i = 0; i < S.Entries.size(); ++i)
      if (!S.Entries[i].Comment && S.Entries[i].Key.compare(Key, Qt::CaseInsensitive) == 0)
        return i;
    return -1;
  }
  IniSection* Section(const QString& Name) {
    for (IniSection& s : FSections)
      if (!s.Name.isEmpty() && s.Name.compare(Name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
  }

  QList<IniSection> FSections;
};

// Larger files are not taken for settings files.
constexpr qint64 kMaxSettingsSize = 1 << 20;

enum class FileState { Missing, Settings, Foreign };

// Guarded: the path came from the command line and may name any file; one
// that doesn't look like a settings file is left alone. The per-user file is
// the program's own: a stray line in it is skipped, as the INI layer does,
// and never stops the settings from being saved.
FileState ReadSettingsText(const QString& Path, bool Guarded, IniText& Ini) {
  const QFileInfo fi(Path);
  if (!fi.exists()) return FileState::Missing;
  // Only a regular file within the bound is read: a FIFO would block the
  // start for ever and a link to a device would be read without end.
  if (!fi.isFile() || fi.size() > kMaxSettingsSize)
    return Guarded ? FileState::Foreign : FileState::Missing;
  QByteArray bytes;
  QString error;
  if (!ReadWholeFile(Path, kMaxSettingsSize, bytes, error)) {
    // Unreadable: defaults. A file that changed into something else or grew
    // past the bound meanwhile counts as above.
    const QFileInfo now(Path);
    const bool settingsLike = now.isFile() && now.size() <= kMaxSettingsSize;
    return Guarded && !settingsLike ? FileState::Foreign : FileState::Missing;
  }
  if (Guarded && !LooksLikeSettingsFile(bytes)) return FileState::Foreign;
  Ini.Parse(QString::fromUtf8(bytes));
  return FileState::Settings;
}

// Integers as the INI layer reads them: decimal with an optional sign, or
// hexadecimal after "$"; nothing else, and only values that fit 32 bits.
bool ParseInteger(const QString& Text, std::int32_t& Out) {
  const QString t = Text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  qlonglong v = 0;
  if (t.startsWith(u'$')) {
    if (t.size() > 9) return false;
    v = t.mid(1).toLongLong(&ok, 16);
    if (ok) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  } else {
    v = t.toLongLong(&ok, 10);
  }
  if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
  Out = static_cast<std::int32_t>(v);
  return true;
}

std::int32_t ReadInteger(const IniText& Ini, const QString& Key, std::int32_t Default,
                         std::int32_t Min, std::int32_t Max) {
  std::int32_t v = Default;  // kept when the text is no integer
  ParseInteger(Ini.Read(kMain, Key), v);
  return std::clamp(v, Min, Max);
}

bool ReadBool(const IniText& Ini, const QString& Key, bool Default) {
  const QString t = Ini.Read(kMain, Key);
  if (t.isEmpty()) return Default;
  return t.startsWith(u'1');
}

TColor ReadColor(const IniText& Ini, const QString& Key, TColor Default) {
  TColor c = Default;  // kept when the text is no colour
  StringToColor(Ini.Read(kMain, Key), c);
  return c;
}

long double ReadFloat(const IniText& Ini, const QString& Key, long double Default) {
  bool ok = false;
  const double v = Ini.Read(kMain, Key).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return Default;
  return v;
}

QString BoolText(bool B) { return B ? QStringLiteral("1") : QStringLiteral("0"); }

void LoadSettings(const QString& Path, bool Guarded) {
  const QSize screen = ScreenSize();
  const std::int32_t defWidth = (screen.width() / 4) * 3;
  const std::int32_t defHeight = (screen.height() / 4) * 3;

  IniText ini;
  if (ReadSettingsText(Path, Guarded, ini) == FileState::Foreign)
    MessageDlg(FormatMsg(R_NOTSETTINGS, Path), TMsgDlgType::mtWarning, mbOK);

  TImagePrefs& p = ImagePrefs;
  p.Color1 = ReadColor(ini, QStringLiteral("Color1"), 0x000000);
  p.Color3 = ReadColor(ini, QStringLiteral("Color3"), 0x0000FF);
  p.LineWidth = ReadInteger(ini, QStringLiteral("LineWidth"), 1, 1, 10);
  p.Decimals = ReadInteger(ini, QStringLiteral("Decimals"), 2, 2, 12);
  p.AutoSave = false;
  p.Transparency = ReadBool(ini, QStringLiteral("Transparency"), false);
  p.ShowLabels = ReadBool(ini, QStringLiteral("ShowLabels"), false);
  p.ShowValues = ReadBool(ini, QStringLiteral("ShowValues"), true);
  p.FontSize = ReadInteger(ini, QStringLiteral("FontSize"), 10, 4, 90);
  p.Width = ReadInteger(ini, QStringLiteral("Width"), defWidth, INT32_MIN, INT32_MAX);
  p.Height = ReadInteger(ini, QStringLiteral("Height"), defHeight, INT32_MIN, INT32_MAX);
  p.Maxi = ReadBool(ini, QStringLiteral("Maxi"), false);
  p.ConvFactor = ReadFloat(ini, QStringLiteral("ConvFactor"), 1.0L);
  p.DrawFFNodes = ReadBool(ini, QStringLiteral("DrawFFNodes"), true);
  p.Numb = static_cast<std::uint8_t>(ReadInteger(ini, QStringLiteral("Numb"), 0, 0, 1));
  p.Opacity = ReadInteger(ini, QStringLiteral("Opacity"), 128, 0, 255);
  ShowRightPane = ReadBool(ini, QStringLiteral("showRightPane"), false);

  FHis.clear();
  for (int i = 0; i < kHistorySlots; ++i) {
    const QString f = ini.Read(kFileH, QStringLiteral("File%1").arg(i));
    if (!f.isEmpty()) FHis.append(f);
  }
}

// Creates Dir and every missing folder above it, each readable only by the
// user (0700).
bool MakePrivateFolder(const QString& Dir) {
  if (QFileInfo(Dir).isDir()) return true;
  const QString parent = QFileInfo(Dir).absolutePath();
  if (parent != Dir && !MakePrivateFolder(parent)) return false;
  return QDir().mkdir(Dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString& LastWriteError() {
  static QString error;
  return error;
}

bool SaveSettings(const QString& Path, bool Guarded) {
  LastWriteError().clear();
  const auto fail = [&Path](const QString& Why) {
    LastWriteError() = Why;
    std::fprintf(stderr, "KalvoroIM: settings not saved to %s: %s\n",
                 QFile::encodeName(Path).constData(), Why.toLocal8Bit().constData());
    return false;
  };
  IniText ini;
  if (ReadSettingsText(Path, Guarded, ini) == FileState::Foreign)
    return fail(QStringLiteral("the file is not a settings file"));

  const TImagePrefs& p = ImagePrefs;
  ini.Write(kMain, QStringLiteral("Color1"), ColorToString(p.Color1));
  ini.Write(kMain, QStringLiteral("Color3"), ColorToString(p.Color3));
  ini.Write(kMain, QStringLiteral("LineWidth"), QString::number(p.LineWidth));
  ini.Write(kMain, QStringLiteral("Decimals"), QString::number(p.Decimals));
  ini.Write(kMain, QStringLiteral("Transparency"), BoolText(p.Transparency));
  ini.Write(kMain, QStringLiteral("Maxi"), BoolText(p.Maxi));
  ini.Write(kMain, QStringLiteral("ShowLabels"), BoolText(p.ShowLabels));
  ini.Write(kMain, QStringLiteral("ShowValues"), BoolText(p.ShowValues));
  ini.Write(kMain, QStringLiteral("FontSize"), QString::number(p.FontSize));
  ini.Write(kMain, QStringLiteral("Width"), QString::number(p.Width));
  ini.Write(kMain, QStringLiteral("Height"), QString::number(p.Height));
  ini.Write(kMain, QStringLiteral("ConvFactor"), FloatToText(static_cast<double>(p.ConvFactor)));
  ini.Write(kMain, QStringLiteral("DrawFFNodes"), BoolText(p.DrawFFNodes));
  ini.Write(kMain, QStringLiteral("showRightPane"), BoolText(ShowRightPane));
  ini.Write(kMain, QStringLiteral("Numb"), QString::number(p.Numb));
  ini.Write(kMain, QStringLiteral("Opacity"), QString::number(p.Opacity));
  for (int i = 0; i < kHistorySlots; ++i) {
    const QString key = QStringLiteral("File%1").arg(i);
    if (FHis.size() > i)
      ini.Write(kFileH, key, FHis[i]);
    else
      ini.Delete(kFileH, key);
  }

  if (!MakePrivateFolder(QFileInfo(Path).absolutePath()))
    return fail(QStringLiteral("cannot create the folder"));
  QString error;
  if (!WriteWholeFile(Path, ini.Text(), error)) return fail(error);
  return true;
}

}  // namespace

void SetProgramArguments(const QStringList& Arguments) { ProgramArguments() = Arguments; }

QString SettingsFilePath(const QStringList& Arguments) {
  if (Arguments.size() == 2) return Arguments[1];
  QString dir = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config/");
  if (!dir.endsWith(u'/')) dir += u'/';
  QString exe = Arguments.isEmpty() ? QString() : QFileInfo(Arguments[0]).fileName();
  if (QCoreApplication::instance()) {
    const QString appExe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!appExe.isEmpty()) exe = appExe;
  }
  return dir + exe + QStringLiteral(".cfg");
}

bool LooksLikeSettingsFile(const QByteArray& Bytes) {
  if (Bytes.size() > kMaxSettingsSize || Bytes.contains('\0')) return false;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(Bytes);
  if (utf8.hasError()) return false;
  for (const QString& line : text.split(u'\n')) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#')) continue;
    if (t.startsWith(u'[') && t.endsWith(u']')) continue;
    if (t.indexOf(u'=') > 0) continue;
    return false;
  }
  return true;
}

QString SettingsWriteError() { return LastWriteError(); }

QString SettingsFilePath() { return SettingsFilePath(ProgramArguments()); }

bool LoadSaveSettings(bool Load) {
  const QStringList& args = ProgramArguments();
  const QString path = SettingsFilePath(args);
  const bool guarded = args.size() == 2;  // named on the command line
  if (Load) {
    LoadSettings(path, guarded);
    return true;
  }
  return SaveSettings(path, guarded);
}

void SavePreferencesOrWarn() {
  if (!LoadSaveSettings(false))
    MessageDlg(FormatMsg(R_PREFSNOTSAVED, SettingsFilePath()) + SettingsWriteError(), TMsgDlgType::mtWarning,
               mbOK);
}

void AddFileOpened(const QString& FileName) {
  // The settings file keeps one name per line: a name with a line break in
  // it would write lines of its own into the file, so it is not remembered.
  if (FileName.contains(u'\n') || FileName.contains(u'\r')) return;
  const qsizetype i = FHis.indexOf(FileName);
  if (i == 0) return;
  if (i > 0) FHis.removeAt(i);
  FHis.prepend(FileName);
  while (FHis.size() > kHistoryMax) FHis.removeLast();
}

void RemoveFileOpened(const QString& FileName) {
  const qsizetype i = FHis.indexOf(FileName);
  if (i >= 0) FHis.removeAt(i);
}

QString GetFNameCaption(const QString& FileName) {
  return FileName.mid(FileName.lastIndexOf(u'/') + 1);
}

QSize ScreenSize() {
  if (const QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
  return QSize(0, 0);
}

bool GetCreationTime(const QString& FileName, QDateTime& Modified, QDateTime& Changed) {
  struct stat st {};
  if (::stat(QFile::encodeName(FileName).constData(), &st) != 0) return false;
  Modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.st_mtime));
  Changed = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.st_ctime));
  return true;
}
