// The cases mask painting is timed at, shared by the control's paint and the
// masks drawn alone: a 1920 x 1080 part at each zoom, the whole picture at
// three; range(2) 1 holds the masks in their 32-bit form, as a reference.
#pragma once

#include <benchmark/benchmark.h>

inline void MaskPaintArgs(benchmark::internal::Benchmark* B) {
  B->ArgsProduct({{25, 37, 50, 100, 150, 200, 333}, {0}, {0, 1}})
      ->ArgsProduct({{25, 50, 100}, {1}, {0, 1}})
      ->ArgNames({"zoom", "whole", "argb"})
      // Painting may use helper threads: real time, with the CPU time of the
      // whole process beside it.
      ->MeasureProcessCPUTime()
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}
