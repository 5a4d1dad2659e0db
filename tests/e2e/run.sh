#!/usr/bin/env bash
# Runs one end-to-end script, tests/e2e/NAME.py, against the built program on
# a virtual X display of its own:  run.sh NAME PROGRAM OUTPUT-FOLDER
# Exits 77 (skipped) when a tool it needs is missing; tools/deps.sh installs them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { echo "usage: $0 NAME PROGRAM OUTPUT-FOLDER" >&2; exit 2; }
missing=()
for tool in xvfb-run Xvfb xauth xdotool import python3; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: ${missing[*]} not installed (tools/deps.sh installs them)"
  exit 77
fi
# A scaled run (KVO_E2E_SCALE, a whole number) gets a display that many times
# larger, so the program has the room it has at scale 1.
scale=${KVO_E2E_SCALE:-1}
[[ "$scale" =~ ^[1-9]$ ]] || { echo "KVO_E2E_SCALE must be a whole number from 1 to 9" >&2; exit 2; }
# xvfb-run keeps its authority file in a temporary folder: a private one.
TMPDIR="$(dirname "$3")/xvfb-tmp"
export TMPDIR
mkdir -p "$TMPDIR"
# -a picks a free display (and tries the next when another run takes it first).
xvfb-run -a -e /dev/stderr -s "-screen 0 $((1280 * scale))x$((1024 * scale))x24" \
  python3 -B "$here/$1.py" "$2" "$3"
