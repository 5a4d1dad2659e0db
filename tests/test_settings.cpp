/*
 * Tests the settings layer by reading with LoadSaveSettings(true) and writing with
 * LoadSaveSettings(false), then checking the globals ImagePrefs, ShowRightPane and FHis against
 * the INI text of a file in a temporary folder. init points the program arguments at a fresh k.cfg
 * and resets the three globals before every test, so each test starts from defaults and an absent
 * file. cleanup clears the arguments and points XDG_CONFIG_HOME back at the private folder made
 * once in initTestCase, because several tests change that variable. The cases cover how the path
 * is chosen, defaults, exact round trips, clamping of corrupt values, the five-slot recent-file
 * history, keeping foreign text on write, and refusing files that are not settings files or not
 * regular files. GetFNameCaption and GetCreationTime are checked at the end.
 */
#include "colortext.h"
#include "messages.h"
#include "settings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <sys/stat.h>

// Registers long double as a Qt metatype so that QTest::addColumn<long double> and QFETCH can
// carry conversion factors at full width in conversionFactorText.
Q_DECLARE_METATYPE(long double)

namespace {

// Every value away from its default.
const QByteArray kFullFile =
    "[Main]\n"
    "Color1=clNavy\n"
    "Color3=$00123456\n"
    "LineWidth=3\n"
    "Decimals=4\n"
    "Transparency=1\n"
    "Maxi=1\n"
    "ShowLabels=1\n"
    "ShowValues=0\n"
    "FontSize=14\n"
    "Width=900\n"
    "Height=700\n"
    "ConvFactor=0.125\n"
    "DrawFFNodes=0\n"
    "showRightPane=1\n"
    "Numb=1\n"
    "Opacity=200\n"
    "\n"
    "[FileH]\n"
    "File0=/home/u/b.png\n"
    "File1=/home/u/a b/c.jpg\n";

}  // namespace

// Qt Test runs the private slots in the order they are declared. It calls init and cleanup around
// each test and around each data row, and it feeds every slot ending in _data to the slot of the
// same name without that suffix.
class TestSettings : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void pathFromArguments();
  void firstStartWithoutFile();
  void fullFileRoundTripsExactly();
  void conversionFactorText_data();
  void conversionFactorText();
  void corruptValuesTakeDefaultsOrClamp_data();
  void corruptValuesTakeDefaultsOrClamp();
  void corruptFileKeepsReadingAfterBadColour();
  void sixRecentFilesShrinkToFiveOnAddition();
  void writeKeepsForeignKeysAndCompactsHistory();
  void writeCreatesPrivateFolderAndReportsFailure();
  void foreignFileIsNeverWrittenOver();
  void unnamedSectionKeepsItsHeader();
  void nonRegularFileIsNotRead_data();
  void nonRegularFileIsNotRead();
  void recentFilesEditing();
  void fileNameCaption_data();
  void fileNameCaption();
  void creationTime();

 private:
  // Lives in the per-test folder, which init replaces, so each test begins with no k.cfg.
  QString Cfg() const { return FDir->filePath(QStringLiteral("k.cfg")); }
  // The per-user fallback of SettingsFilePath is built from XDG_CONFIG_HOME, so this keeps writes
  // out of the real home folder.
  void UsePrivateConfigHome() { qputenv("XDG_CONFIG_HOME", FConfigHome->path().toUtf8()); }
  // Reset in init, and QTemporaryDir removes the previous folder and everything in it when it is
  // destroyed.
  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<QTemporaryDir> FConfigHome;  // never the real ~/.config
};

// Made once for the whole run. cleanup restores this folder after every test that points
// XDG_CONFIG_HOME elsewhere.
void TestSettings::initTestCase() {
  FConfigHome = std::make_unique<QTemporaryDir>();
  QVERIFY(FConfigHome->isValid());
  UsePrivateConfigHome();
}

void TestSettings::init() {
  FDir = std::make_unique<QTemporaryDir>();
  QVERIFY(FDir->isValid());
  // With exactly one argument after the program name, SettingsFilePath uses that argument as the
  // file, so every load and save goes to Cfg().
  SetProgramArguments({QStringLiteral("kalvoroim"), Cfg()});
  ImagePrefs = TImagePrefs{};
  ShowRightPane = false;
  FHis.clear();
}

// Empty arguments stop a later test from reaching a folder that has already been deleted, and
// tests such as pathFromArguments overwrite XDG_CONFIG_HOME.
void TestSettings::cleanup() {
  SetProgramArguments({});
  UsePrivateConfigHome();
}

// Exactly one extra argument is used as typed, and a relative path stays relative. Any other count
// gives XDG_CONFIG_HOME, then the executable name, then ".cfg". For example, "/x/conf/" yields
// "/x/conf/<exe>.cfg" with no doubled slash, and an empty variable falls back to ~/.config.
void TestSettings::pathFromArguments() {
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  qputenv("XDG_CONFIG_HOME", "/x/conf");
  QCOMPARE(SettingsFilePath({"p"}), QStringLiteral("/x/conf/") + exe + ".cfg");
  QCOMPARE(SettingsFilePath({"p", "rel/my.cfg"}), QStringLiteral("rel/my.cfg"));
  // Two or more arguments are ignored.
  QCOMPARE(SettingsFilePath({"p", "a.cfg", "b.cfg"}), QStringLiteral("/x/conf/") + exe + ".cfg");
  qputenv("XDG_CONFIG_HOME", "/x/conf/");
  QCOMPARE(SettingsFilePath({"p"}), QStringLiteral("/x/conf/") + exe + ".cfg");
  qputenv("XDG_CONFIG_HOME", "");
  QCOMPARE(SettingsFilePath({"p"}), QDir::homePath() + "/.config/" + exe + ".cfg");
}

void TestSettings::firstStartWithoutFile() {
  // These are set away from their defaults first, to show that a load with no file overwrites
  // every field, including AutoSave, which the written file never holds, and also empties the
  // history.
  ImagePrefs.LineWidth = 7;
  ImagePrefs.AutoSave = true;
  ShowRightPane = true;
  FHis << "stale";
  QVERIFY(LoadSaveSettings(true));
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const TImagePrefs& p = ImagePrefs;
  QCOMPARE(p.Color1, TColor(0x000000));
  QCOMPARE(p.Color3, TColor(0x0000FF));
  QCOMPARE(p.LineWidth, 1);
  QCOMPARE(p.Decimals, 2);
  QCOMPARE(p.AutoSave, false);
  QCOMPARE(p.Transparency, false);
  QCOMPARE(p.Maxi, false);
  QCOMPARE(p.ShowLabels, false);
  QCOMPARE(p.ShowValues, true);
  QCOMPARE(p.FontSize, 10);
  // The default size is three quarters of the screen, with the division done first. A 1366 pixel
  // wide screen gives 1366 / 4 = 341, then 341 * 3 = 1023.
  QCOMPARE(p.Width, screen.width() / 4 * 3);
  QCOMPARE(p.Height, screen.height() / 4 * 3);
  QCOMPARE(p.ConvFactor, 1.0L);
  QCOMPARE(p.DrawFFNodes, true);
  QCOMPARE(p.Numb, std::uint8_t(0));
  QCOMPARE(p.Opacity, 128);
  QCOMPARE(ShowRightPane, false);
  QVERIFY(FHis.isEmpty());
  QVERIFY(!QFile::exists(Cfg()));  // reading creates nothing

  // The file written at exit after a first start, with one recent file.
  ImagePrefs.Width = 960;
  ImagePrefs.Height = 720;
  FHis << "/p/q.png";
  QVERIFY(LoadSaveSettings(false));
  // Keys are written in a fixed order. A colour with a name is written by that name, so 0x0000FF
  // appears as clRed, which means TColor keeps red in the low byte. Booleans are written as 0 or
  // 1, a factor of 1 has no fraction, and a blank line separates the sections.
  QCOMPARE(ReadAll(Cfg()),
           QByteArray("[Main]\n"
                      "Color1=clBlack\n"
                      "Color3=clRed\n"
                      "LineWidth=1\n"
                      "Decimals=2\n"
                      "Transparency=0\n"
                      "Maxi=0\n"
                      "ShowLabels=0\n"
                      "ShowValues=1\n"
                      "FontSize=10\n"
                      "Width=960\n"
                      "Height=720\n"
                      "ConvFactor=1\n"
                      "DrawFFNodes=1\n"
                      "showRightPane=0\n"
                      "Numb=0\n"
                      "Opacity=128\n"
                      "\n"
                      "[FileH]\n"
                      "File0=/p/q.png\n"));
}

void TestSettings::fullFileRoundTripsExactly() {
  QVERIFY(WriteAll(Cfg(), kFullFile));
  QVERIFY(LoadSaveSettings(true));
  const TImagePrefs& p = ImagePrefs;
  // clNavy reads as 0x800000. "$00123456" is read as hexadecimal, and because no colour name
  // matches it, it is written back in the same $ form.
  QCOMPARE(p.Color1, TColor(0x800000));
  QCOMPARE(p.Color3, TColor(0x123456));
  QCOMPARE(p.LineWidth, 3);
  QCOMPARE(p.Decimals, 4);
  QCOMPARE(p.Transparency, true);
  QCOMPARE(p.Maxi, true);
  QCOMPARE(p.ShowLabels, true);
  QCOMPARE(p.ShowValues, false);
  QCOMPARE(p.FontSize, 14);
  QCOMPARE(p.Width, 900);
  QCOMPARE(p.Height, 700);
  QCOMPARE(p.ConvFactor, 0.125L);
  QCOMPARE(p.DrawFFNodes, false);
  QCOMPARE(ShowRightPane, true);
  QCOMPARE(p.Numb, std::uint8_t(1));
  QCOMPARE(p.Opacity, 200);
  QCOMPARE(FHis, QStringList({"/home/u/b.png", "/home/u/a b/c.jpg"}));

  // Written back unchanged, byte for byte.
  QFile::remove(Cfg());
  QVERIFY(LoadSaveSettings(false));
  QCOMPARE(ReadAll(Cfg()), kFullFile);
}

// Factors are written in the general format of a 64-bit float and read back.
void TestSettings::conversionFactorText_data() {
  QTest::addColumn<long double>("factor");
  QTest::addColumn<QByteArray>("text");
  // A third shows 15 significant digits. Very small or very large values switch to an exponent
  // with a capital E and no padding, such as "1E-5", and whole numbers have no fraction.
  QTest::newRow("third") << 1.0L / 3 << QByteArray("0.333333333333333");
  QTest::newRow("small") << 0.00001L << QByteArray("1E-5");
  QTest::newRow("large") << 2.5e20L << QByteArray("2.5E20");
  QTest::newRow("negative") << -4.0L << QByteArray("-4");
  QTest::newRow("fraction") << 1234567.5L << QByteArray("1234567.5");
  // Rounded up to 15 digits it would pass the largest double and read back
  // as infinity, which takes the default.
  QTest::newRow("largest") << static_cast<long double>(std::numeric_limits<double>::max())
                           << QByteArray("1.79769313486231E308");
}

void TestSettings::conversionFactorText() {
  QFETCH(long double, factor);
  QFETCH(QByteArray, text);
  ImagePrefs.ConvFactor = factor;
  QVERIFY(LoadSaveSettings(false));
  QVERIFY2(ReadAll(Cfg()).contains("\nConvFactor=" + text + "\n"), text.constData());
  QVERIFY(LoadSaveSettings(true));
  // The comparison is made in double precision because the file holds only 15 digits. A third
  // reads back as 0.333333333333333, not as the long double that was written.
  QCOMPARE(static_cast<double>(ImagePrefs.ConvFactor), QByteArray(text).replace('E', 'e').toDouble());
}

void TestSettings::corruptValuesTakeDefaultsOrClamp_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("field");
  // A single qlonglong column carries colours, integers, booleans and the factor's integer part.
  // The value -1 stands for the width default, which depends on the screen.
  QTest::addColumn<qlonglong>("expected");
  // A colour name that is not known takes that field's default, while names match regardless of
  // case ("CLLIME" gives 0xFF00). A number beyond 32 bits or plain text takes the default. A
  // number in range but outside the limits is clamped, as in LineWidth 500 to 10, 0 to 1, FontSize
  // 1 to 4 and Opacity 300 to 255. "$40" is read as hexadecimal 64.
  QTest::newRow("bad colour") << "Color1=clNoSuch" << "Color1" << 0LL;
  QTest::newRow("bad colour 3") << "Color3=$GG" << "Color3" << 0xFFLL;
  QTest::newRow("lower-case name") << "Color3=CLLIME" << "Color3" << 0xFF00LL;
  QTest::newRow("width huge") << "Width=99999999999" << "Width" << -1LL;
  QTest::newRow("width text") << "Width=wide" << "Width" << -1LL;
  QTest::newRow("line width huge") << "LineWidth=99999999999" << "LineWidth" << 1LL;
  QTest::newRow("line width high") << "LineWidth=500" << "LineWidth" << 10LL;
  QTest::newRow("line width zero") << "LineWidth=0" << "LineWidth" << 1LL;
  QTest::newRow("decimals 40") << "Decimals=40" << "Decimals" << 12LL;
  QTest::newRow("decimals negative") << "Decimals=-3" << "Decimals" << 2LL;
  QTest::newRow("font huge") << "FontSize=2147483647" << "FontSize" << 90LL;
  QTest::newRow("font tiny") << "FontSize=1" << "FontSize" << 4LL;
  QTest::newRow("opacity negative") << "Opacity=-5" << "Opacity" << 0LL;
  QTest::newRow("opacity 300") << "Opacity=300" << "Opacity" << 255LL;
  QTest::newRow("opacity hex") << "Opacity=$40" << "Opacity" << 64LL;
  QTest::newRow("numb 257") << "Numb=257" << "Numb" << 1LL;
  QTest::newRow("numb 256") << "Numb=256" << "Numb" << 1LL;
  QTest::newRow("numb -1") << "Numb=-1" << "Numb" << 0LL;
  QTest::newRow("factor text") << "ConvFactor=abc" << "ConvFactor" << 1LL;
  QTest::newRow("factor overflow") << "ConvFactor=1e999" << "ConvFactor" << 1LL;
  QTest::newRow("factor nan") << "ConvFactor=nan" << "ConvFactor" << 1LL;
  // As these rows show, an empty boolean keeps its default, text that does not start with a digit
  // reads as false even when the default is true, and text that starts with a non-zero digit reads
  // as true.
  QTest::newRow("bool word true") << "ShowValues=true" << "ShowValues" << 0LL;
  QTest::newRow("bool 10") << "ShowLabels=10" << "ShowLabels" << 1LL;
  QTest::newRow("bool 1abc") << "Maxi=1abc" << "Maxi" << 1LL;
  QTest::newRow("bool yes") << "DrawFFNodes=yes" << "DrawFFNodes" << 0LL;
  QTest::newRow("bool empty") << "ShowValues=" << "ShowValues" << 1LL;
  QTest::newRow("key case") << "linewidth=4" << "LineWidth" << 4LL;
}

void TestSettings::corruptValuesTakeDefaultsOrClamp() {
  QFETCH(QString, line);
  QFETCH(QString, field);
  QFETCH(qlonglong, expected);
  QVERIFY(WriteAll(Cfg(), "[Main]\n" + line.toUtf8() + "\n"));
  QVERIFY(LoadSaveSettings(true));
  const TImagePrefs& p = ImagePrefs;
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // Replaced here because the screen size is only known at run time, for example 1920 / 4 * 3 =
  // 1440.
  if (expected == -1) expected = screen.width() / 4 * 3;
  // Every field is widened to qlonglong so that one table serves all the rows. The factor is
  // truncated, which is enough because every factor row expects the default of 1.
  const QHash<QString, qlonglong> got{
      {"Color1", p.Color1},         {"Color3", p.Color3},
      {"Width", p.Width},           {"LineWidth", p.LineWidth},
      {"Decimals", p.Decimals},     {"FontSize", p.FontSize},
      {"Opacity", p.Opacity},       {"Numb", p.Numb},
      {"ConvFactor", static_cast<qlonglong>(p.ConvFactor)},
      {"ShowValues", p.ShowValues}, {"ShowLabels", p.ShowLabels},
      {"Maxi", p.Maxi},             {"DrawFFNodes", p.DrawFFNodes}};
  QVERIFY(got.contains(field));
  QCOMPARE(got.value(field), expected);
}

void TestSettings::corruptFileKeepsReadingAfterBadColour() {
  // A bad colour first, then values that must still be read, huge numbers
  // and six recent files with gaps.
  QVERIFY(WriteAll(Cfg(),
           "[Main]\r\n"
           "Color1=not a colour\r\n"
           "Color3=clBlue\r\n"
           "LineWidth=4\r\n"
           "Decimals=999999999999999999999\r\n"
           "FontSize=12\r\n"
           "Opacity=70000\r\n"
           "showRightPane=1\r\n"
           "[FileH]\r\n"
           "File0=\r\n"
           "File1=/1\r\n"
           "File2=/2\r\n"
           "File3=/3\r\n"
           "File4=/4\r\n"
           "File5=/5\r\n"
           "File6=/6\r\n"));
  QVERIFY(LoadSaveSettings(true));
  // The bad colour takes the default black, and the keys after it are still read with CRLF line
  // endings. A Decimals value too large for 64 bits takes the default 2, while Opacity 70000 is
  // clamped to 255.
  QCOMPARE(ImagePrefs.Color1, TColor(0));
  QCOMPARE(ImagePrefs.Color3, TColor(0xFF0000));
  QCOMPARE(ImagePrefs.LineWidth, 4);
  QCOMPARE(ImagePrefs.Decimals, 2);
  QCOMPARE(ImagePrefs.FontSize, 12);
  QCOMPARE(ImagePrefs.Opacity, 255);
  QCOMPARE(ShowRightPane, true);
  // File0 is empty: no gap; File6 is not a slot.
  QCOMPARE(FHis, QStringList({"/1", "/2", "/3", "/4", "/5"}));
}

void TestSettings::sixRecentFilesShrinkToFiveOnAddition() {
  QVERIFY(WriteAll(Cfg(),
           "[FileH]\nFile0=/a\nFile1=/b\nFile2=/c\nFile3=/d\nFile4=/e\nFile5=/f\n"));
  QVERIFY(LoadSaveSettings(true));
  // A load keeps all six entries. Only an addition cuts the list down to five.
  QCOMPARE(FHis.size(), 6);
  AddFileOpened("/new");
  // The new name goes to the top and the list is cut to five, so "/e" and "/f" are dropped.
  QCOMPARE(FHis, QStringList({"/new", "/a", "/b", "/c", "/d"}));
  // Moving a listed name to the top also trims.
  FHis = {"/a", "/b", "/c", "/d", "/e", "/f"};
  AddFileOpened("/f");
  // The name moves up from the sixth slot and the list is cut at the same time, so it does not
  // appear twice.
  QCOMPARE(FHis, QStringList({"/f", "/a", "/b", "/c", "/d"}));
  QVERIFY(LoadSaveSettings(false));
  const QByteArray text = ReadAll(Cfg());
  // The sections stay in the order of the file; "Main" is added after.
  QVERIFY(text.startsWith("[FileH]\nFile0=/f\nFile1=/a\nFile2=/b\nFile3=/c\nFile4=/d\n\n[Main]\n"));
  QVERIFY(!text.contains("File5"));
}

void TestSettings::writeKeepsForeignKeysAndCompactsHistory() {
  // The comment line, the unknown section [Other] and the unknown key Extra must all survive the
  // write.
  WriteAll(Cfg(),
           "; kept\n"
           "[Other]\n"
           "Key=Value\n"
           "[Main]\n"
           "Extra=5\n"
           "Opacity=10\n"
           "[FileH]\n"
           "File2=/only\n");
  QVERIFY(LoadSaveSettings(true));
  QCOMPARE(FHis, QStringList({"/only"}));
  // Width and Height are fixed so that the appended lines do not depend on the screen.
  ImagePrefs.Width = 800;
  ImagePrefs.Height = 600;
  QVERIFY(LoadSaveSettings(false));
  // Known keys already in the file are updated where they stand (Opacity=10 keeps its place).
  // Missing keys are appended at the end of [Main] in the fixed order, a blank line goes before
  // each section header, and the single File2 is renumbered as File0.
  QCOMPARE(ReadAll(Cfg()),
           QByteArray("; kept\n"
                      "\n"
                      "[Other]\n"
                      "Key=Value\n"
                      "\n"
                      "[Main]\n"
                      "Extra=5\n"
                      "Opacity=10\n"
                      "Color1=clBlack\n"
                      "Color3=clRed\n"
                      "LineWidth=1\n"
                      "Decimals=2\n"
                      "Transparency=0\n"
                      "Maxi=0\n"
                      "ShowLabels=0\n"
                      "ShowValues=1\n"
                      "FontSize=10\n"
                      "Width=800\n"
                      "Height=600\n"
                      "ConvFactor=1\n"
                      "DrawFFNodes=1\n"
                      "showRightPane=0\n"
                      "Numb=0\n"
                      "\n"
                      "[FileH]\n"
                      "File0=/only\n"));
}

void TestSettings::writeCreatesPrivateFolderAndReportsFailure() {
  // Two levels that do not exist yet, so that the check below can see that both the parent and the
  // child were created.
  const QString conf = FDir->filePath("conf/sub");
  qputenv("XDG_CONFIG_HOME", conf.toUtf8());
  // With no file argument, the write goes to the per-user path under the XDG_CONFIG_HOME set
  // above.
  SetProgramArguments({"kalvoroim"});
  QVERIFY(LoadSaveSettings(false));
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  QVERIFY(QFile::exists(conf + "/" + exe + ".cfg"));
  for (const QString& d : {FDir->filePath("conf"), conf}) {
    const QFile::Permissions perms = QFileInfo(d).permissions();
    // Both new folders must be readable, writable and searchable by the owner, and closed to the
    // group and to everyone else.
    QVERIFY(perms.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                       QFile::WriteOther | QFile::ExeOther)));
  }

  // A short write (the file size limit) is a failure, and the old file stays.
  {
    SetProgramArguments({"kalvoroim", Cfg()});
    QVERIFY(WriteAll(Cfg(), kFullFile));
    bool ok = true;
    {
      FileSizeLimit limit(100);
      ok = LoadSaveSettings(false);
    }
    QVERIFY(!ok);
    // The failed write leaves the earlier file byte for byte, so a short write never leaves a file
    // that is only half written.
    QCOMPARE(ReadAll(Cfg()), kFullFile);
  }

  // A folder that can't be made: reported (stderr), no exception, false.
  QVERIFY(WriteAll(FDir->filePath("plain"), "x"));
  SetProgramArguments({"kalvoroim", FDir->filePath("plain/k.cfg")});
  QVERIFY(!LoadSaveSettings(false));
  QCOMPARE(ReadAll(FDir->filePath("plain")), QByteArray("x"));
}

void TestSettings::foreignFileIsNeverWrittenOver() {
  // A picture named on the command line: a warning, defaults, never written.
  const QString png = FDir->filePath("photo.png");
  QVERIFY(SolidImage(4, 4).save(png));
  const QByteArray before = ReadAll(png);
  SetProgramArguments({"kalvoroim", png});
  // Shown collects each message the code shows, and it is counted below.
  ScriptedPrompts prompts;
  prompts.Install();
  ImagePrefs.Opacity = 3;
  QVERIFY(LoadSaveSettings(true));
  // The opacity of 3 set before the load is replaced by the default 128, because a refused file
  // still resets the settings.
  QCOMPARE(ImagePrefs.Opacity, 128);
  QCOMPARE(prompts.Shown.size(), 1);
  QVERIFY(prompts.Shown[0].startsWith(png + " is not a settings file"));
  // The write is refused with false, and the picture keeps its bytes.
  QVERIFY(!LoadSaveSettings(false));
  QCOMPARE(ReadAll(png), before);

  // Text that isn't INI, and a folder, are not settings files either.
  QVERIFY(!LooksLikeSettingsFile("hello world\n"));
  // Thirteen bytes, so the trailing NUL is part of the text, and a NUL alone is enough to reject
  // it.
  QVERIFY(!LooksLikeSettingsFile(QByteArray("[Main]\nA=1\n\0", 13)));
  // Bytes that are not valid UTF-8 reject the text even when the section header before them is
  // valid.
  QVERIFY(!LooksLikeSettingsFile("[Main]\n\xff\xfe\n"));
  // An empty file counts as a settings file. Comments starting with # or ;, CRLF endings, spaces
  // around = and blank lines are all accepted.
  QVERIFY(LooksLikeSettingsFile(""));
  QVERIFY(LooksLikeSettingsFile("# c\n[Main]\r\nA = 1\n\n; d\n"));
  SetProgramArguments({"kalvoroim", FDir->path()});
  QVERIFY(!LoadSaveSettings(false));
  // A folder given as the file is refused with false and no further message, so the count stays at
  // one.
  QCOMPARE(prompts.Shown.size(), 1);

  // The per-user file is the program's own: a stray line is skipped, the
  // keys around it are read, and the settings are still saved.
  qputenv("XDG_CONFIG_HOME", FDir->path().toUtf8());
  SetProgramArguments({"kalvoroim"});
  // With one argument this is the per-user path, which now lies inside FDir.
  const QString own = SettingsFilePath({"kalvoroim"});
  QVERIFY(WriteAll(own, "[Main]\nOpacity=77\nstray line\n[FileH]\nFile0=/r.png\n"));
  QVERIFY(LoadSaveSettings(true));
  // The program's own file never produces a warning, even though it contains a line that is not a
  // key.
  QCOMPARE(prompts.Shown.size(), 1);
  QCOMPARE(ImagePrefs.Opacity, 77);
  QCOMPARE(FHis, QStringList({"/r.png"}));
  ImagePrefs.Opacity = 90;
  QVERIFY(LoadSaveSettings(false));
  const QByteArray saved = ReadAll(own);
  // The stray line stays where it was, and the keys that are missing follow it inside [Main].
  QVERIFY(saved.startsWith("[Main]\nOpacity=90\nstray line\nColor1="));
  QVERIFY(saved.endsWith("[FileH]\nFile0=/r.png\n"));
}

void TestSettings::unnamedSectionKeepsItsHeader() {
  // Its keys belong to no section that is read; written back without its
  // header they joined [FileH] and put a recent file there after one run.
  QVERIFY(WriteAll(Cfg(), "[FileH]\n[]\nFile0=/injected.png\n"));
  QVERIFY(LoadSaveSettings(true));
  QVERIFY(FHis.isEmpty());
  QVERIFY(LoadSaveSettings(false));
  // The empty-named header is written back, and a blank line is placed before it, so File0 stays
  // outside [FileH].
  QVERIFY(ReadAll(Cfg()).startsWith("[FileH]\n\n[]\nFile0=/injected.png\n\n[Main]\n"));
  // A second read confirms that the written file still adds nothing to the history.
  QVERIFY(LoadSaveSettings(true));
  QVERIFY(FHis.isEmpty());
}

void TestSettings::nonRegularFileIsNotRead_data() {
  QTest::addColumn<bool>("named");  // on the command line, or the per-user file
  QTest::addColumn<QString>("kind");
  QTest::newRow("per-user fifo") << false << "fifo";
  QTest::newRow("per-user link to /dev/zero") << false << "zero";
  QTest::newRow("named fifo") << true << "fifo";
  QTest::newRow("named link to /dev/zero") << true << "zero";
}

void TestSettings::nonRegularFileIsNotRead() {
  // A FIFO would block the start for ever; a device would be read (and
  // replaced by the write at exit) like a file.
  QFETCH(bool, named);
  QFETCH(QString, kind);
  qputenv("XDG_CONFIG_HOME", FDir->path().toUtf8());
  const QStringList args = named ? QStringList{"kalvoroim", Cfg()} : QStringList{"kalvoroim"};
  SetProgramArguments(args);
  // The path comes from the same arguments the code will see, so the FIFO or link sits exactly
  // where it will look.
  const QString path = SettingsFilePath(args);
  if (kind == QLatin1String("fifo"))
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  else
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
  ScriptedPrompts prompts;
  prompts.Install();
  ImagePrefs.Opacity = 3;
  QVERIFY(LoadSaveSettings(true));
  QCOMPARE(ImagePrefs.Opacity, 128);
  // A file named on the command line gets a warning. The per-user file falls back to the defaults
  // without one.
  QCOMPARE(prompts.Shown.size(), named ? 1 : 0);
  QVERIFY(!LoadSaveSettings(false));
  const QFileInfo after(path);
  // The refused write leaves the FIFO as it was and the link as a link, and replaces neither with
  // a regular file.
  QVERIFY(kind == QLatin1String("fifo") ? !after.isFile() && !after.isSymLink() : after.isSymLink());
}

void TestSettings::recentFilesEditing() {
  FHis = {"/a", "/b", "/c"};
  // A name that is already at the top leaves the order unchanged.
  AddFileOpened("/a");
  QCOMPARE(FHis, QStringList({"/a", "/b", "/c"}));
  // A listed name moves to the top, and the others keep their relative order.
  AddFileOpened("/c");
  QCOMPARE(FHis, QStringList({"/c", "/a", "/b"}));
  AddFileOpened("/A");  // names differing in case are different files
  QCOMPARE(FHis, QStringList({"/A", "/c", "/a", "/b"}));
  AddFileOpened("/d");
  AddFileOpened("/e");
  // The fifth addition pushes "/b" off the end, because the list holds at most five names.
  QCOMPARE(FHis, QStringList({"/e", "/d", "/A", "/c", "/a"}));
  RemoveFileOpened("/A");
  // Removing a name that is not listed changes nothing.
  RemoveFileOpened("/missing");
  QCOMPARE(FHis, QStringList({"/e", "/d", "/c", "/a"}));

  // A file name may hold line breaks; remembered, it would inject its own
  // lines (sections, keys) into the settings file.
  AddFileOpened("/x\n[Main]\nDecimals=12");
  AddFileOpened("/y\r\nFile0=/z");
  QCOMPARE(FHis, QStringList({"/e", "/d", "/c", "/a"}));
  QVERIFY(LoadSaveSettings(false));
  ImagePrefs = TImagePrefs{};
  QVERIFY(LoadSaveSettings(true));
  // After a save and a load, Decimals keeps its default 2 and the history matches, which shows
  // that no line from those names reached the file.
  QCOMPARE(ImagePrefs.Decimals, 2);
  QCOMPARE(FHis, QStringList({"/e", "/d", "/c", "/a"}));
}

// The caption is the text after the last '/'. A trailing slash gives an empty caption, and dots
// and spaces in the name are kept.
void TestSettings::fileNameCaption_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::newRow("path") << "/home/u/photo.png" << "photo.png";
  QTest::newRow("no folder") << "photo.png" << "photo.png";
  QTest::newRow("trailing slash") << "/home/u/" << "";
  QTest::newRow("two dots") << "/x/a.b.tif" << "a.b.tif";
  QTest::newRow("blank") << "/x/untitled shot.png" << "untitled shot.png";
  QTest::newRow("empty") << "" << "";
}

void TestSettings::fileNameCaption() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QCOMPARE(GetFNameCaption(name), caption);
}

void TestSettings::creationTime() {
  const QString f = FDir->filePath("t.txt");
  QVERIFY(WriteAll(f, "x"));
  QFile file(f);
  // A fixed moment in the past, so that the modification time can be compared exactly.
  const QDateTime when = QDateTime::fromSecsSinceEpoch(1600000000);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
  file.close();
  QDateTime modified, changed;
  QVERIFY(GetCreationTime(f, modified, changed));
  QCOMPARE(modified, when);
  // Setting the modification time changes the file's metadata, so the change time is at least as
  // late as that moment.
  QVERIFY(changed >= when);
  // The marker shows that a call that fails writes to neither output.
  const QDateTime marker = QDateTime::fromSecsSinceEpoch(7);
  modified = changed = marker;
  QVERIFY(!GetCreationTime(FDir->filePath("none"), modified, changed));
  QVERIFY(!GetCreationTime(QString(), modified, changed));
  QCOMPARE(modified, marker);
  QCOMPARE(changed, marker);
}

// Supplies main and the application object that primaryScreen needs.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
