// Our magic-wand fill and polygon raster area against OpenCV on the same
// inputs, in one run: OpenCV's 4-connected fixed-range floodFill into a
// preallocated mask (cleared outside the timing) and fillPoly + countNonZero.
// Prints the median time of each side and their ratio per workload.
// Built only when OpenCV is found; tools/bench-peers.sh builds and runs it.
#include "../polygonshapes.h"
#include "../wandpictures.h"
#include "imautil.h"
#include "magicwand.h"
#include "polygon.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using WandPictures::TWorkload;

// The picture as OpenCV's 3-channel bytes (its fill takes no 4-channel input).
const cv::Mat& Bgr(const TWorkload& W) {
  static std::map<const TWorkload*, cv::Mat> cache;
  auto it = cache.find(&W);
  if (it == cache.end()) {
    const QImage& pic = W.Picture();
    cv::Mat bgra(pic.height(), pic.width(), CV_8UC4, const_cast<uchar*>(pic.constBits()),
                 static_cast<std::size_t>(pic.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    it = cache.emplace(&W, bgr).first;
  }
  return it->second;
}

void OursFill(benchmark::State& state, const TWorkload* W) {
  const QImage& pic = W->Picture();
  const QRgb seed = pic.pixel(W->Seed) | 0xFF000000u;
  QImage mask;
  QPoint lo, hi;
  int count = 0;
  for (auto _ : state) {
    const bool ok = MagicWand::Fill(pic, mask, W->Seed.x(), W->Seed.y(), 0x80FF0000u, seed, W->Tolerance, lo, hi,
                                    count, false);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(mask);
  }
  state.counters["selected"] = count;
}

void OpenCvFill(benchmark::State& state, const TWorkload* W) {
  cv::Mat img = Bgr(*W).clone();
  cv::Mat mask(img.rows + 2, img.cols + 2, CV_8UC1);
  const double t = W->Tolerance;
  const int flags = 4 | cv::FLOODFILL_MASK_ONLY | cv::FLOODFILL_FIXED_RANGE | (255 << 8);
  int count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mask.setTo(0);
    state.ResumeTiming();
    count = cv::floodFill(img, mask, cv::Point(W->Seed.x(), W->Seed.y()), cv::Scalar(), nullptr,
                          cv::Scalar(t, t, t), cv::Scalar(t, t, t), flags);
    benchmark::DoNotOptimize(count);
  }
  state.counters["selected"] = count;
}

// ---- polygon raster area ----------------------------------------------------------

struct TShape {
  const char* Name;
  dparray Points;
};

// Simple polygons first: there both fill the same inside. The self-crossing
// ones differ by design: OpenCV fills even-odd, we fill non-zero (a loop
// wound twice stays inside), so their counts differ and they are reported
// apart.
const std::vector<TShape>& Shapes() {
  using namespace PolygonShapes;
  static const std::vector<TShape> shapes = {
      {"polygon_square_5000", Square(5000)},
      {"polygon_star_100_in_4000", JaggedStar(100, 4000)},
      {"polygon_star_1000_in_4000", JaggedStar(1000, 4000)},
      {"polygon_star_10000_in_4000", JaggedStar(10000, 4000)},
      {"polygon_star_100000_in_400", JaggedStar(100000, 400)},
      {"polygon_pentagram_outline_4000", Pentagram(4000, true)},
      {"crossing_pentagram_4000", Pentagram(4000, false)},
      {"crossing_walk_10000_in_2000", CrossingWalk(10000, 2000, 200)},
  };
  return shapes;
}

void OursArea(benchmark::State& state, const TShape* S) {
  std::int32_t n = 0;
  for (auto _ : state) {
    n = PolygonPixelArea(S->Points);
    benchmark::DoNotOptimize(n);
  }
  state.counters["pixels"] = n;
}

void OpenCvArea(benchmark::State& state, const TShape* S) {
  const TRect r = GetRectPol(S->Points);
  std::vector<cv::Point> pts;
  for (const QPoint& p : S->Points) pts.emplace_back(p.x() - r.Left + 1, p.y() - r.Top + 1);
  const std::vector<std::vector<cv::Point>> polys{pts};
  int n = 0;
  for (auto _ : state) {
    cv::Mat m = cv::Mat::zeros(r.Bottom - r.Top + 3, r.Right - r.Left + 3, CV_8UC1);
    cv::fillPoly(m, polys, cv::Scalar(255), cv::LINE_8);
    n = cv::countNonZero(m);
    benchmark::DoNotOptimize(n);
  }
  state.counters["pixels"] = n;
}

// ---- the ratio table -----------------------------------------------------------------

// Keeps the median and the fastest run of every benchmark while the console
// shows the runs; on a shared machine the fastest run is the steadier figure.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  TRatioReporter() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> Medians, Fastest;  // by name without the suffix, ms
  void ReportRuns(const std::vector<Run>& Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& r : Runs) {
      if (r.error_occurred) continue;
      const double ms = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                        benchmark::GetTimeUnitMultiplier(r.time_unit);
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Iteration) {
        Medians.emplace(name, ms);  // a single run is its own median
        const auto f = Fastest.find(name);
        if (f == Fastest.end() || ms < f->second) Fastest[name] = ms;
      } else if (r.aggregate_name == "median") {
        Medians[name] = ms;
      } else if (r.aggregate_name == "min") {
        Fastest[name] = ms;
      }
    }
  }
};

double Fastest(const std::vector<double>& Times) { return *std::min_element(Times.begin(), Times.end()); }

void Register() {
  for (const TWorkload& w : WandPictures::Workloads) {
    benchmark::RegisterBenchmark((std::string("ours/") + w.Name).c_str(), OursFill, &w)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", Fastest);
    benchmark::RegisterBenchmark((std::string("opencv/") + w.Name).c_str(), OpenCvFill, &w)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", Fastest);
  }
  for (const TShape& s : Shapes()) {
    benchmark::RegisterBenchmark((std::string("ours/") + s.Name).c_str(), OursArea, &s)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", Fastest);
    benchmark::RegisterBenchmark((std::string("opencv/") + s.Name).c_str(), OpenCvArea, &s)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", Fastest);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  cv::setNumThreads(1);  // both sides on one thread
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-34s %10s %10s %7s   %10s %10s %7s\n", "workload", "ours ms", "OpenCV ms", "ratio",
              "ours min", "OpenCV min", "ratio");
  // Self-crossing polygons last and apart: OpenCV fills them even-odd.
  for (const bool crossing : {false, true}) {
    if (crossing) std::printf("self-crossing (OpenCV even-odd, ours non-zero: the counts differ by design)\n");
    for (const auto& [name, ours] : reporter.Medians) {
      if (name.rfind("ours/", 0) != 0) continue;
      const std::string work = name.substr(5);
      if ((work.rfind("crossing_", 0) == 0) != crossing) continue;
      const auto peer = reporter.Medians.find("opencv/" + work);
      if (peer == reporter.Medians.end()) continue;
      const double oursMin = reporter.Fastest[name], peerMin = reporter.Fastest["opencv/" + work];
      std::printf("%-34s %10.2f %10.2f %7.2f   %10.2f %10.2f %7.2f\n", work.c_str(), ours, peer->second,
                  ours / peer->second, oursMin, peerMin, oursMin / peerMin);
    }
  }
  std::printf("(medians, then the fastest run, of the repetitions; ratio = ours / OpenCV)\n");
  return 0;
}
