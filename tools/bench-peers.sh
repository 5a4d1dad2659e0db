#!/usr/bin/env bash
# Compares our magic-wand fill and polygon area with OpenCV's on the same
# pictures in one run: installs what is missing (libopencv-dev among it),
# makes a Release build in build-peers/ and prints, per workload, the median
# time of each side and their ratio (ours / OpenCV). Arguments go to the
# benchmark program, e.g. --benchmark_filter=htree. Nothing else needs OpenCV.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
if ! dpkg-query -W -f='${Status}' libopencv-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends libopencv-dev
fi
cmake -S . -B build-peers -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-peers -j "$(nproc)" --target bench_peers
export QT_QPA_PLATFORM=offscreen
exec build-peers/bench/bench_peers --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_color=false "$@"
