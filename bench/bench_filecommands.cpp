// The file commands on large inputs: opening a 48-megapixel JPEG or PNG into
// a window up to its first paint, beside reading the same file alone; and
// saving and loading 10,000 measurements through the menu commands, with the
// please-wait window.
#include "imageform.h"
#include "imautil.h"
#include "kvoimage.h"
#include "prompts.h"
#include "settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kWidth = 8000, kHeight = 6000;  // 48 megapixels
constexpr int kMeasurements = 10000;

const QTemporaryDir& Folder() {
  static const QTemporaryDir dir;
  return dir;
}

// Two copies of a photo-sized picture in Format ("jpg" or "png"): opening
// them in turn replaces the window's picture every time.
QStringList PictureFiles(const char* Format) {
  QStringList names;
  for (const char* n : {"a", "b"}) names << Folder().filePath(QStringLiteral("%1.%2").arg(n, Format));
  if (!QFileInfo::exists(names[1])) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < kWidth; ++x) row[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, ((x >> 3) ^ (y >> 3)) & 255);
    }
    for (const QString& n : names) img.save(n);
  }
  return names;
}

// A window as the program makes it, with answers for any question (none is
// expected) and Ctrl held, so that every Open replaces its picture.
struct TWindowRun {
  TWindowRun() {
    SetPromptHandler({[](const TMessageRequest&) { return static_cast<int>(mbNo); }, {}, {}});
    SetKeyStateSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
    ImagePrefs.Width = 1400;
    ImagePrefs.Height = 900;
    Form = std::make_unique<TImageForm>();
    Form->SetCaption(QStringLiteral("untitled"));
    Form->show();
    QCoreApplication::processEvents();
  }
  ~TWindowRun() {
    Form.reset();
    SetKeyStateSource({});
    SetPromptHandler({});
    FHis.clear();
  }
  // What the scroll box shows, painted as on screen.
  void Paint() {
    auto* box = Form->findChild<QScrollArea*>("ScrollBox1");
    QImage target(box->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    box->viewport()->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  std::unique_ptr<TImageForm> Form;
};

void ReadAlone(benchmark::State& state, const char* Format) {
  const QString file = PictureFiles(Format)[0];
  for (auto _ : state) {
    QImageReader::setAllocationLimit(2048);
    QImageReader reader(file);
    const QImage img = reader.read();
    if (img.isNull()) state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(img.constBits());
  }
}

void OpenToFirstPaint(benchmark::State& state, const char* Format) {
  const QStringList files = PictureFiles(Format);
  TWindowRun run;
  int i = 0;
  for (auto _ : state) {
    run.Form->OpenImage(files[i++ % 2]);
    run.Paint();
  }
  if (!run.Form->Image()->Loaded()) state.SkipWithError("not opened");
}

// A picture beside a measurements file of 10,000 records: of every kind that
// needs no mask, and Brushes brushes with their files (a brush file is
// written at every save; brushes are restored with the please-wait window).
QString MeasuredPicture(const QString& Name, int Brushes) {
  const QString file = Folder().filePath(Name);
  if (QFileInfo::exists(file + QStringLiteral(".kmr"))) return file;
  QImage img(400, 300, QImage::Format_ARGB32);
  img.fill(0xFF808080);
  img.save(file);
  TKvoImage c;
  c.SetPicture(img);
  c.SetFileName(file);
  c.SetLoaded(true);
  for (int i = 0; i < kMeasurements - Brushes; ++i) {
    Tmeasurement m;
    const int k = i % 4;
    m.kind = k == 0 ? mkLine : k == 1 ? mkPolygon : k == 2 ? mkEllipse : mkCounter;
    m.x1 = i % 400;
    m.y1 = (i / 400) % 300;
    m.x2 = (m.x1 + 17) % 400;
    m.y2 = (m.y1 + 9) % 300;
    m.measure = 12.5 + i;
    m.measure2 = 3.25 * i;
    if (m.kind == mkPolygon) m.data = QStringLiteral("#1@2#30@4#17@25");
    c.AddMeasurement(m);
  }
  for (int i = 0; i < Brushes; ++i) {
    const int b = c.AddBrush(20 * i, 20);
    c.EditBrush(20 * i, 20, b, 9, false, false);
  }
  c.SaveMeasurements(true);
  return file;
}

// Save chosen from the opened File menu (the menu compares the list with
// its file once, for Save and Reload), or by its shortcut (the states are set
// without comparing; the command compares once).
void SaveCommand(benchmark::State& state, bool FromMenu) {
  const int brushes = static_cast<int>(state.range(0));
  TWindowRun run;
  run.Form->OpenImage(MeasuredPicture(QStringLiteral("save%1.png").arg(brushes), brushes));
  TKvoImage* c = run.Form->Image();
  QAction* save = run.Form->findChild<QAction*>(QStringLiteral("savemnu"));
  QMenu* file = run.Form->findChild<QMenu*>(QStringLiteral("FileMnu"));
  Tmeasurement m;
  c->GetMeasurement(m, 0);
  for (auto _ : state) {
    // One change, so that there is something to save.
    ++m.x1;
    c->SetMeasurement(m, 0);
    if (FromMenu)
      emit file->aboutToShow();
    else
      run.Form->RefreshMenuStatesForKey(Qt::Key_S);
    save->trigger();  // the command checks its rule, then saves
  }
  if (c->MeasurementsNotSaved()) state.SkipWithError("not saved");
}

void LoadCommand(benchmark::State& state) {
  const int brushes = static_cast<int>(state.range(0));
  QStringList files;
  for (const char* n : {"a", "b"}) files << MeasuredPicture(QStringLiteral("load-%1-%2.png").arg(n).arg(brushes), brushes);
  TWindowRun run;
  int i = 0;
  for (auto _ : state) run.Form->OpenImage(files[i++ % 2]);
  if (run.Form->Image()->NMeasurements() != kMeasurements) state.SkipWithError("not loaded");
}

}  // namespace

BENCHMARK_CAPTURE(ReadAlone, jpeg, "jpg")->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(OpenToFirstPaint, jpeg, "jpg")->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(ReadAlone, png, "png")->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(OpenToFirstPaint, png, "png")->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
// The argument: how many of the 10,000 measurements are brushes.
BENCHMARK_CAPTURE(SaveCommand, menu, true)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(SaveCommand, shortcut, false)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(LoadCommand)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
