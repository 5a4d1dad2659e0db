// Painting that keeps up with the mouse, in a window whose scroll box shows
// 1200 x 750 pixels of a 4000 x 3000 picture with 2,000 labelled
// measurements: one pointer move (its handler and the control's repaint)
// while a line is drawn, while a node is dragged and while the brush paints;
// one full repaint of the same viewport; and a free-form stroke of N vertices,
// which must cost time linear in N.
#include "imageform.h"
#include "kvoimage.h"
#include "paintscene.h"
#include "prompts.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

const QSize kViewport(1200, 750);

struct TWindow {
  std::unique_ptr<TImageForm> Form;
  TKvoImage* Image = nullptr;
  QPoint Centre;  // image point in the middle of the viewport

  TWindow() {
    ImagePrefs.Width = 1400;
    ImagePrefs.Height = 900;
    Form = std::make_unique<TImageForm>();
    Image = Form->Image();
    Image->SetPicture(paintscene::Picture());
    Image->SetLoaded(true);
    paintscene::AddMeasurements(*Image);
    Form->show();
    auto* box = Form->findChild<QScrollArea*>("ScrollBox1");
    Form->SetZoom(100);
    for (int i = 0; i < 3 && box->viewport()->size() != kViewport; ++i) {
      Form->resize(Form->size() + kViewport - box->viewport()->size());
      QCoreApplication::processEvents();
    }
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum() / 2);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    Centre = Image->visibleRegion().boundingRect().center();
    Image->repaint();
  }
  void Tool(int Code) { Form->toolClick(Form->findChild<QToolButton*>(QStringLiteral("T%1").arg(Code))); }
  void Send(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QMouseEvent e(Type, QPointF(At), QPointF(Image->mapToGlobal(At)), Button, Buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(Image, &e);
  }
  void Press(QPoint At) { Send(QEvent::MouseButtonPress, At, Qt::LeftButton, Qt::LeftButton); }
  void Release(QPoint At) { Send(QEvent::MouseButtonRelease, At, Qt::LeftButton, Qt::NoButton); }
  void Move(QPoint At, bool Held) {
    Send(QEvent::MouseMove, At, Qt::NoButton, Held ? Qt::LeftButton : Qt::NoButton);
  }
};

// A point on a small circle around the centre, one per step.
QPoint Around(QPoint Centre, int Step, int Radius = 60) {
  return Centre + QPoint(static_cast<int>(std::lround(Radius * std::cos(Step * 0.1))),
                         static_cast<int>(std::lround(Radius * std::sin(Step * 0.1))));
}

void BM_RubberBandMove(benchmark::State& state) {
  TWindow w;
  w.Tool(mkLine);
  w.Press(w.Centre);
  w.Release(w.Centre);
  int i = 0;
  for (auto _ : state) {
    w.Move(Around(w.Centre, i++), false);
    w.Image->repaint();
  }
  state.counters["cached"] = w.Image->LastPaintCached();
}
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMillisecond);

void BM_NodeDragMove(benchmark::State& state) {
  TWindow w;
  Tmeasurement m;
  m.kind = mkLine;
  m.x1 = w.Centre.x() - 100;
  m.y1 = w.Centre.y();
  m.x2 = w.Centre.x() + 100;
  m.y2 = w.Centre.y() + 30;
  m.color = 0xFF0000;
  m.linewidth = 2;
  w.Image->AddMeasurement(m);
  w.Tool(mkSelect);
  w.Image->SetSelection(w.Image->NMeasurements() - 1);
  w.Press(QPoint(m.x2, m.y2));
  int i = 0;
  for (auto _ : state) {
    w.Move(Around(QPoint(m.x2, m.y2), i++), true);
    w.Image->repaint();
  }
  state.counters["cached"] = w.Image->LastPaintCached();
  w.Release(QPoint(m.x2, m.y2));
}
BENCHMARK(BM_NodeDragMove)->Unit(benchmark::kMillisecond);

void BM_BrushDab(benchmark::State& state) {
  TWindow w;
  w.Tool(mkBrush);
  w.Press(w.Centre);
  int i = 0;
  for (auto _ : state) {
    w.Move(Around(w.Centre, i++, 200), true);
    w.Image->repaint();
  }
  state.counters["cached"] = w.Image->LastPaintCached();
  w.Release(w.Centre);
}
BENCHMARK(BM_BrushDab)->Unit(benchmark::kMillisecond);

// Nothing under way: the viewport painted in full, as any other repaint.
void BM_FullRepaint(benchmark::State& state) {
  TWindow w;
  for (auto _ : state) {
    w.Image->update();
    w.Image->repaint();
  }
  state.counters["cached"] = w.Image->LastPaintCached();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// Press, N moves each followed by a repaint, release (the question answered
// No); the free form is then taken off again.
void BM_FreeFormStroke(benchmark::State& state) {
  TWindow w;
  SetPromptHandler({[](const TMessageRequest&) { return static_cast<int>(mbNo); }, {}, {}});
  w.Tool(mkFreeForm);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    w.Press(w.Centre);
    for (int i = 1; i <= n; ++i) {
      // A spiral: every move adds a vertex, most of them a pixel or two apart.
      const double r = 20 + 300.0 * i / n;
      w.Move(w.Centre + QPoint(static_cast<int>(std::lround(r * std::cos(i * 0.02))),
                               static_cast<int>(std::lround(r * 0.6 * std::sin(i * 0.02)))),
             true);
      w.Image->repaint();
    }
    w.Release(w.Centre);
    state.PauseTiming();
    w.Image->DeleteMeasurement(w.Image->NMeasurements() - 1);
    state.ResumeTiming();
  }
  SetPromptHandler({});
  state.SetComplexityN(n);
}
BENCHMARK(BM_FreeFormStroke)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
