#!/usr/bin/env bash
# Runs one of the picture drivers of tests/module_screen (shot_*: they act like an operator
# against a server on a temporary demo database and save a window as a picture) on a private
# Xvfb.
# Usage: scripts/driver-shot.sh DRIVER OUT.png; BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "uso: scripts/driver-shot.sh DRIVER arquivo.png" >&2; exit 64; }
DRIVER=$1
OUT=$(realpath -m "$2")
BUILD_DIR=${BUILD_DIR:-build}
./scripts/deps.sh
[ -x "$BUILD_DIR/bin/$DRIVER" ] || { ./scripts/build.sh; BUILD_DIR=build; }
export COMPSERVER_DEMO_PASSWORD=${COMPSERVER_DEMO_PASSWORD:-demo}
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1600x1000x24 -nolisten tcp' \
  "$BUILD_DIR/bin/$DRIVER" "$OUT"
echo "Captura gravada em $OUT"
