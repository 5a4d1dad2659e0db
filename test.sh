#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included) and runs every
# test headless: once as a normal build, once under the address and
# undefined-behaviour sanitizers; among the tests, the end-to-end scripts run
# the program itself on a virtual X display (Xvfb). Then every fuzz target
# runs for a short, bounded time (tools/fuzz.sh; KVO_FUZZ_SECONDS per target,
# 30 by default).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
export QT_QPA_PLATFORM=offscreen
# As root (CI) the print-system test's private print server must start: a
# server that can't is a failure there, not a skip.
if [ "$(id -u)" -eq 0 ]; then export KVO_REQUIRE_PRINT_SERVER="${KVO_REQUIRE_PRINT_SERVER:-1}"; fi
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKVO_SANITIZE=ON -DKVO_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

tools/fuzz.sh "${KVO_FUZZ_SECONDS:-30}"
