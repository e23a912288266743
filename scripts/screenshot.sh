#!/usr/bin/env bash
# Looks at the application: on a private Xvfb, starts the server on a temporary demo
# database, logs in as ADMIN with the demo password, opens FCM52000 and saves a screenshot.
# Usage: scripts/screenshot.sh [out.png] [STEP...]; BUILD_DIR (default build) and
# SCREENSHOT_WAIT (seconds, default 5) may be set. Builds first when the programs are missing.
# Steps drive the application like an operator before further captures (xdotool):
#   type:TEXT   key:KEYS (xdotool key names, e.g. "Tab" or "ctrl+Tab")   sleep:SECONDS
#   click:X,Y (left button at that point of the 1600x1000 screen)   shot:FILE.png
# e.g. scripts/screenshot.sh list.png type:01 key:Tab sleep:2 shot:list.png key:ctrl+Tab \
#        sleep:2 shot:form.png
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-out.png}")
shift || true
BUILD_DIR=${BUILD_DIR:-build}
WAIT=${SCREENSHOT_WAIT:-5}
export COMPSERVER_DEMO_PASSWORD=${COMPSERVER_DEMO_PASSWORD:-demo}

./scripts/deps.sh
if [ ! -x "$BUILD_DIR/bin/apdesk" ] || [ ! -x "$BUILD_DIR/bin/compserver" ]; then
  ./scripts/build.sh
  BUILD_DIR=build
fi

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# -displayfd picks a free display, so this never collides with another X server.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$WORK/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

"$BUILD_DIR/bin/compserver" init-db --db "$WORK/demo.sqlite" --demo >"$WORK/init.log" 2>&1 \
  || { cat "$WORK/init.log" >&2; exit 1; }
"$BUILD_DIR/bin/compserver" serve --db "$WORK/demo.sqlite" --port 0 \
  --port-file "$WORK/port" >"$WORK/server.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/port" ] && break; sleep 0.1; done
[ -s "$WORK/port" ] || { echo "O servidor não iniciou:" >&2; cat "$WORK/server.log" >&2; exit 1; }

"$BUILD_DIR/bin/apdesk" --server-host 127.0.0.1 --server-port "$(cat "$WORK/port")" \
  --db "$WORK/demo.sqlite" --user ADMIN --password-env COMPSERVER_DEMO_PASSWORD \
  --open FCM52000 >"$WORK/apdesk.log" 2>&1 &
APDESK_PID=$!
PIDS+=($APDESK_PID)
sleep "$WAIT"
if ! kill -0 "$APDESK_PID" 2>/dev/null; then
  echo "O apdesk terminou antes da captura:" >&2
  cat "$WORK/apdesk.log" >&2
  exit 1
fi
import -window root "$OUT"
echo "Captura gravada em $OUT"
for step in "$@"; do
  case "$step" in
    type:*) xdotool type --delay 80 "${step#type:}" ;;
    key:*) xdotool key ${step#key:} ;;
    sleep:*) sleep "${step#sleep:}" ;;
    click:*) point=${step#click:}; xdotool mousemove --sync "${point%,*}" "${point#*,}" click 1 ;;
    shot:*) import -window root "${step#shot:}"; echo "Captura gravada em ${step#shot:}" ;;
    *) echo "Passo desconhecido: $step" >&2; exit 64 ;;
  esac
done
