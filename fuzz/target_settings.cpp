// The settings reader, for the per-user file and for a file named on the
// command line: whatever is read is written so that it reads back the same,
// and a second write changes nothing; a file that is not a settings file is
// never written over.
#include "fuzzsupport.h"
#include "settings.h"

#include <QFile>

namespace {

struct TSettingsState {
  TImagePrefs Prefs;
  bool RightPane = false;
  QStringList History;
};

TSettingsState Current() { return {ImagePrefs, ShowRightPane, FHis}; }

void CheckSame(const TSettingsState& A, const TSettingsState& B) {
  const TImagePrefs& a = A.Prefs;
  const TImagePrefs& b = B.Prefs;
  FUZZ_CHECK(a.LineWidth == b.LineWidth);
  FUZZ_CHECK(a.Decimals == b.Decimals);
  FUZZ_CHECK(a.Color1 == b.Color1 && a.Color3 == b.Color3);
  FUZZ_CHECK(a.AutoSave == b.AutoSave);
  FUZZ_CHECK(a.ShowLabels == b.ShowLabels && a.ShowValues == b.ShowValues);
  FUZZ_CHECK(a.FontSize == b.FontSize);
  FUZZ_CHECK(a.Width == b.Width && a.Height == b.Height && a.Maxi == b.Maxi);
  FUZZ_CHECK_MSG(SameStoredFloat(a.ConvFactor, b.ConvFactor),
                 QStringLiteral("ConvFactor %1 came back as %2")
                     .arg(static_cast<double>(a.ConvFactor), 0, 'g', 17)
                     .arg(static_cast<double>(b.ConvFactor), 0, 'g', 17));
  FUZZ_CHECK(a.DrawFFNodes == b.DrawFFNodes && a.Transparency == b.Transparency);
  FUZZ_CHECK(a.Numb == b.Numb && a.Opacity == b.Opacity);
  FUZZ_CHECK(A.RightPane == B.RightPane);
  FUZZ_CHECK_MSG(A.History == B.History,
                 A.History.join(QLatin1Char('|')) + QStringLiteral(" came back as ") + B.History.join(QLatin1Char('|')));
}

void RoundTrip(const QStringList& Arguments, const QByteArray& Bytes) {
  SetProgramArguments(Arguments);
  const QString path = SettingsFilePath(Arguments);
  QFile::remove(path);
  FUZZ_CHECK(FuzzWriteFile(path, Bytes));
  const bool named = Arguments.size() == 2;
  LoadSaveSettings(true);
  const TSettingsState first = Current();
  if (named && !LooksLikeSettingsFile(Bytes)) {
    FUZZ_CHECK(!LoadSaveSettings(false));
    FUZZ_CHECK(FuzzReadFile(path) == Bytes);
    return;
  }
  FUZZ_CHECK(LoadSaveSettings(false));
  const QByteArray written = FuzzReadFile(path);
  LoadSaveSettings(true);
  CheckSame(first, Current());
  FUZZ_CHECK(LoadSaveSettings(false));
  FUZZ_CHECK(FuzzReadFile(path) == written);
}

}  // namespace

int FuzzSettings(const std::uint8_t* Data, std::size_t Size) {
  const QByteArray bytes = FuzzBytes(Data, Size);
  RoundTrip({QStringLiteral("kalvoroim")}, bytes);
  RoundTrip({QStringLiteral("kalvoroim"), FuzzWorkDir() + QStringLiteral("/named.cfg")}, bytes);
  return 0;
}
