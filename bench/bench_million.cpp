// A picture of 4000 x 3000 with 100,000 or 1,000,000 labelled measurements
// (the first argument), seen through a 1200 x 750 view: a repaint of an
// unchanged state, a scroll step and a zoom step of the scroll box; the
// not-saved test that opening the File menu makes; a save with the
// please-wait window up to idle; and opening the picture into a window up to
// idle, beside reading its two files alone.
#include "imageform.h"
#include "kmrfile.h"
#include "kvoimage.h"
#include "paintscene.h"
#include "prompts.h"
#include "settings.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kViewWidth = 1200, kViewHeight = 750;

const QTemporaryDir& Folder() {
  static const QTemporaryDir dir;
  return dir;
}

// Runs every pending event and paint: what the window does until it is idle.
void UntilIdle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The picture file beside its measurements file of Count records, made once.
QString MeasuredPicture(int Count) {
  static std::map<int, QString> made;
  if (auto it = made.find(Count); it != made.end()) return it->second;
  const QString file = Folder().filePath(QStringLiteral("million%1.png").arg(Count));
  const QImage picture = paintscene::Picture();
  picture.save(file);
  TKvoImage c;
  c.SetPicture(picture);
  c.SetFileName(file);
  paintscene::AddMeasurements(c, Count);
  c.SaveMeasurements(false);
  // Opened as a file saved a while ago is: a change in the two seconds
  // after a file's last one may not show in its times, so the not-saved
  // test reads such a file again.
  QThread::msleep(2100);
  made[Count] = file;
  return file;
}

// The control alone in a scroll box whose view is 1200 x 750, shown.
struct TView {
  explicit TView(int Count) {
    c = new TKvoImage;
    c->SetAutoSize(false);
    c->SetPicture(paintscene::Picture());
    c->resize(paintscene::kWidth, paintscene::kHeight);
    paintscene::AddMeasurements(*c, Count);
    c->SetSelection(7);
    box.setWidget(c);
    // No frame and no bars: the view is the box (the bars still scroll it).
    box.setFrameShape(QFrame::NoFrame);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.resize(kViewWidth, kViewHeight);
    box.show();
    UntilIdle();
    box.horizontalScrollBar()->setValue(1000);
    box.verticalScrollBar()->setValue(1000);
    UntilIdle();
    if (box.viewport()->size() != QSize(kViewWidth, kViewHeight)) {
      std::fprintf(stderr, "the view is %dx%d, not %dx%d\n", box.viewport()->width(),
                   box.viewport()->height(), kViewWidth, kViewHeight);
      std::exit(1);
    }
  }
  QScrollArea box;
  TKvoImage* c;
};

void RepaintUnchanged(benchmark::State& state) {
  TView v(static_cast<int>(state.range(0)));
  for (auto _ : state) v.c->repaint();
}

// A wheel step down, then back up: each is one repaint of the new view.
void ScrollStep(benchmark::State& state) {
  TView v(static_cast<int>(state.range(0)));
  QScrollBar* bar = v.box.verticalScrollBar();
  const int step = 3 * bar->singleStep();
  int sign = 1;
  for (auto _ : state) {
    bar->setValue(bar->value() + sign * step);
    sign = -sign;
    UntilIdle();
  }
}

// Zoom 100 to 50 and back, the view kept where it is.
void ZoomStep(benchmark::State& state) {
  TView v(static_cast<int>(state.range(0)));
  bool half = false;
  for (auto _ : state) {
    half = !half;
    const int z = half ? 50 : 100;
    v.c->SetZoom(z);
    v.c->SetStretch(z != 100);
    v.c->resize(paintscene::kWidth * z / 100, paintscene::kHeight * z / 100);
    UntilIdle();
  }
}

// A document window as the program makes it, with answers for any question
// (none is expected) and Ctrl held, so that every Open replaces its picture.
struct TWindowRun {
  TWindowRun() {
    SetPromptHandler({[](const TMessageRequest&) { return static_cast<int>(mbNo); }, {}, {}});
    SetKeyStateSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
    ImagePrefs.Width = 1300;
    ImagePrefs.Height = 900;
    Form = std::make_unique<TImageForm>();
    Form->SetCaption(QStringLiteral("untitled"));
    Form->show();
    UntilIdle();
  }
  ~TWindowRun() {
    Form.reset();
    SetKeyStateSource({});
    SetPromptHandler({});
    FHis.clear();
  }
  std::unique_ptr<TImageForm> Form;
};

// Reading the picture and its measurements file, nothing else.
void ReadAlone(benchmark::State& state) {
  const QString file = MeasuredPicture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QImageReader reader(file);
    const QImage img = reader.read();
    TKmrContents contents;
    QString error;
    if (img.isNull() || !ReadMeasurementsFile(file + QStringLiteral(".kmr"), contents, error))
      state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(contents.Measurements.data());
  }
}

// Into a new window each time: no closing question for a picture before.
void OpenToIdle(benchmark::State& state) {
  const QString file = MeasuredPicture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<TWindowRun>();
    state.ResumeTiming();
    run->Form->OpenImage(file);
    UntilIdle();
    state.PauseTiming();
    if (run->Form->Image()->NMeasurements() != state.range(0)) state.SkipWithError("not opened");
    run.reset();
    state.ResumeTiming();
  }
}

void OpenFileMenu(benchmark::State& state) {
  const QString file = MeasuredPicture(static_cast<int>(state.range(0)));
  TWindowRun run;
  run.Form->OpenImage(file);
  UntilIdle();
  auto* menu = run.Form->findChild<QMenu*>(QStringLiteral("FileMnu"));
  // The first opening after Open takes the answer the load found.
  if (state.range(1) == 0) emit menu->aboutToShow();
  for (auto _ : state) emit menu->aboutToShow();
  if (run.Form->Image()->MeasurementsNotSaved()) state.SkipWithError("not saved");
}

// One change, then the Save command, up to idle.
void Save(benchmark::State& state) {
  const QString file = MeasuredPicture(static_cast<int>(state.range(0)));
  TWindowRun run;
  run.Form->OpenImage(file);
  UntilIdle();
  TKvoImage* c = run.Form->Image();
  Tmeasurement m;
  c->GetMeasurement(m, 0);
  for (auto _ : state) {
    ++m.x1;
    c->SetMeasurement(m, 0);
    c->SaveMeasurements(true);
    UntilIdle();
  }
  if (c->MeasurementsNotSaved()) state.SkipWithError("not saved");
}

}  // namespace

BENCHMARK(RepaintUnchanged)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ScrollStep)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(ZoomStep)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(ReadAlone)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(OpenToIdle)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// The second argument 1: the first opening after Open alone.
BENCHMARK(OpenFileMenu)
    ->ArgsProduct({{100000, 1000000}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(OpenFileMenu)->ArgsProduct({{100000, 1000000}, {1}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Save)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
