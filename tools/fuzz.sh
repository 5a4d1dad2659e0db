#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer and the address and
# undefined-behaviour sanitizers, in build-fuzz/) and runs each of them for
# SECONDS (default 600), as many at once as there are cores
# (KVO_FUZZ_JOBS to change that).
#
#   tools/fuzz.sh [SECONDS] [TARGET...]      targets: fuzz/target_<name>.cpp
#
# Any crash, hang (one input running over 10 s), memory blow-up (over 2 GB)
# or sanitizer report fails the run; the input that did it is left in
# build-fuzz/findings/<target>/ and belongs in tests/regressions/<target>/
# once mended. Inputs that reach new code collect in build-fuzz/corpus/, so a
# later run goes on from there; the seeds are tests/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
jobs=${KVO_FUZZ_JOBS:-$(nproc)}

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/target_*.cpp; do
    n=$(basename "$f" .cpp)
    targets+=("${n#target_}")
  done
fi

root=$PWD
mkdir -p build-fuzz/logs
# The targets write files on every input: a private folder in memory when
# there is one, else in build-fuzz/.
if work=$(mktemp -d /dev/shm/kalvoroim-fuzz.XXXXXX 2>/dev/null); then
  trap 'rm -rf "$work"' EXIT
else
  work=$root/build-fuzz/tmp
fi
run_target() {
  local t=$1 seconds=$2 root=$3 work=$4
  local out=$root/build-fuzz
  mkdir -p "$out/corpus/$t" "$out/findings/$t" "$work/$t" "$root/tests/corpus/$t" "$root/tests/regressions/$t"
  rm -f "$out/logs/$t.failed"
  # Qt's plugins keep allocations until exit, which the leak checker would
  # report. Freed memory is held back from reuse (to catch a use after free)
  # for 16 MB, far more than one input allocates: the default 256 MB makes
  # nearly every allocation touch fresh pages, which costs more than the
  # input itself; memory once taken stays with the process rather than going
  # back to the system every few seconds, to be faulted in again page by page.
  # With the leak checker off, libFuzzer's own leak hunt (-detect_leaks) would
  # only run again, for nothing, each input that ends with more allocations
  # than frees (Qt's caches fill on first use). Nothing is symbolized while
  # running (-print_funcs: names of newly reached functions, read from the
  # debug information by a second process), and no other process shares the
  # corpus folder to reread it for (-reload).
  if TMPDIR="$work/$t" QT_QPA_PLATFORM=offscreen \
     ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1 \
     "$out/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
       -detect_leaks=0 -print_funcs=0 -reload=0 -artifact_prefix="$out/findings/$t/" -print_final_stats=1 \
       "$out/corpus/$t" "$root/tests/corpus/$t" "$root/tests/regressions/$t" >"$out/logs/$t.log" 2>&1; then
    echo "fuzz $t: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$out/logs/$t.log" | tail -1)s, no finding"
  else
    echo "fuzz $t: FAILED (log: build-fuzz/logs/$t.log, input: build-fuzz/findings/$t/)"
    tail -n 40 "$out/logs/$t.log"
    touch "$out/logs/$t.failed"
  fi
}
export -f run_target

echo "Fuzzing ${#targets[@]} targets for ${seconds} s each, $jobs at a time"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$1" "$2" "$3" "$4"' _ {} "$seconds" "$root" "$work"
failed=0
for t in "${targets[@]}"; do
  if [ -e "build-fuzz/logs/$t.failed" ]; then failed=$((failed + 1)); fi
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
