#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail
# qt6-base-private-dev and poppler-utils serve the page-setup and printing
# tests; clang and its runtime libraries (libFuzzer, sanitizers) build the
# fuzz targets; the end-to-end scripts (python3) run the program on a virtual
# display (xvfb, xauth), drive it (xdotool) and take screenshots (imagemagick).
# A locale with a decimal comma lets the tests check that number texts keep
# their "." whatever the environment's locale.
# Printing asks CUPS (libcups2-dev) whether it took a job; the print-system
# test starts a private CUPS server (cups-daemon; lpadmin and lpstat from
# cups-client) with queues that write PDF (printer-driver-cups-pdf, which
# brings the CUPS filters and Ghostscript).
pkgs=(build-essential cmake ninja-build qt6-base-dev qt6-image-formats-plugins
      libgl-dev libbenchmark-dev qt6-base-private-dev poppler-utils clang libclang-rt-14-dev
      python3 xvfb xauth xdotool imagemagick locales
      libcups2-dev cups-daemon cups-client printer-driver-cups-pdf)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
