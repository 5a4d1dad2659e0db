#!/usr/bin/env bash
# Installs what is missing, builds KalvoroIM and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVO_BENCH=OFF
cmake --build build --target kalvoroim
exec build/app/kalvoroim "$@"
