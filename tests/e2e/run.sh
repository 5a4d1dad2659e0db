#!/usr/bin/env bash
# Runs one end-to-end script, tests/e2e/NAME.py, against the built program on
# a virtual X display of its own:  run.sh NAME PROGRAM OUTPUT-FOLDER
# Exits 77 (skipped) when a tool it needs is missing; tools/deps.sh installs them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { echo "usage: $0 NAME PROGRAM OUTPUT-FOLDER" >&2; exit 2; }
missing=()
for tool in Xvfb xauth mcookie xdotool import python3; do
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
# A display of our own: Xvfb picks a free display number itself (-displayfd)
# and writes it once it accepts clients, so runs started side by side never
# race for one number. Its authority file lives in a private folder.
work="$(dirname "$3")/xvfb"
mkdir -p -m 700 "$work"
auth=$(mktemp -p "$work" auth.XXXXXX)
number=$(mktemp -p "$work" display.XXXXXX)
cookie=$(mcookie)
# The server takes every cookie in its file; the client's entry follows below.
xauth -q -f "$auth" add :0 . "$cookie"
Xvfb -displayfd 3 -nolisten tcp -auth "$auth" -screen 0 "$((1280 * scale))x$((1024 * scale))x24" \
  3>"$number" >"$work/xvfb-$$.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$auth" "$number" "$work/xvfb-$$.log"' EXIT
for _ in $(seq 1 600); do
  [ "$(wc -l <"$number")" -ge 1 ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$work/xvfb-$$.log" >&2; exit 1; }
  sleep 0.1
done
display=$(head -n 1 "$number")
[[ "$display" =~ ^[0-9]+$ ]] || { echo "Xvfb gave no display number" >&2; exit 1; }
xauth -q -f "$auth" add ":$display" . "$cookie"
set +e
DISPLAY=":$display" XAUTHORITY="$auth" python3 -B "$here/$1.py" "$2" "$3"
status=$?
set -e
exit $status
