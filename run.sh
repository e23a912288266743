#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database if there is none, starts the
# application server on loopback and opens apdesk; the server stops when apdesk exits.
# Options after ./run.sh go to apdesk (e.g. ./run.sh --user ADMIN).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
PORT=${COMP_PORT:-7420}
DB=$ROOT/data/demo.sqlite
LOG=$ROOT/data/compserver.log

./scripts/deps.sh
if [ -z "${DISPLAY:-}" ]; then
  echo "Sem DISPLAY: não há onde abrir a janela. Para rodar sob o Xvfb:" >&2
  echo "  xvfb-run -s '-screen 0 1600x1000x24' ./run.sh" >&2
  exit 1
fi
./scripts/build.sh

mkdir -p "$ROOT/data"
if [ ! -f "$DB" ]; then
  echo "Criando o banco de demonstração $DB"
  build/bin/compserver init-db --db "$DB" --demo
fi

PORT_FILE=$(mktemp)
SERVER_PID=
stop_server() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill "$SERVER_PID"
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  rm -f "$PORT_FILE"
}
trap stop_server EXIT
trap 'exit 130' INT TERM
: >"$PORT_FILE"
build/bin/compserver serve --db "$DB" --port "$PORT" --port-file "$PORT_FILE" >"$LOG" 2>&1 &
SERVER_PID=$!

# The server writes the port file once it listens.
for _ in $(seq 1 100); do
  [ -s "$PORT_FILE" ] && break
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    echo "O servidor de aplicação não iniciou:" >&2
    cat "$LOG" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$PORT_FILE" ]; then
  echo "O servidor de aplicação não respondeu na porta $PORT (registro: $LOG)." >&2
  exit 1
fi
echo "Servidor de aplicação em 127.0.0.1:$PORT (registro: $LOG)"

build/bin/apdesk --server-host 127.0.0.1 --server-port "$PORT" --db-driver QSQLITE --db "$DB" "$@"
