#!/usr/bin/env bash
# A picture of a new compensation with its header entered (supplier, bank account, dates and
# the four types), taken on a private Xvfb against a server on a temporary demo database.
# Usage: scripts/entry-header-shot.sh [out.png] (default docs/entry-header.png); BUILD_DIR
# (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-docs/entry-header.png}")
BUILD_DIR=${BUILD_DIR:-build}
./scripts/deps.sh
[ -x "$BUILD_DIR/bin/shot_entryheader" ] || { ./scripts/build.sh; BUILD_DIR=build; }
export COMPSERVER_DEMO_PASSWORD=${COMPSERVER_DEMO_PASSWORD:-demo}
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1600x1000x24 -nolisten tcp' \
  "$BUILD_DIR/bin/shot_entryheader" "$OUT"
echo "Captura gravada em $OUT"
