#!/usr/bin/env bash
# Runs the benchmarks whose goals are set for the 1,000,000-boleto database, N times in a row,
# and says whether every goal was met in every run:
#   bench_server_lists on SQLite and PostgreSQL (all parts), then bench_offset_items on the
#   default ~100,000 boletos and on the 1,000,000-boleto database (333,121 offered).
# The SQLite database is made once with this build's init-db (about half a minute) and kept in
# the data folder for the next runs, each run's output too; the PostgreSQL one is made by the
# first run on a private server that lasts for all the runs.
#
#   scripts/bench-goals.sh [--times N] [--data DIR] [--build DIR]
#
# Exit 0 when every run met every goal with every answer checked, 1 otherwise. Run it on a
# quiet machine: the mixed load uses every core.
set -euo pipefail
times=3
data=/tmp/comp-bench
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --times) times=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "uso: $0 [--times N] [--data PASTA] [--build PASTA]" >&2; exit 64 ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
# One private PostgreSQL for every run: the later runs copy the first run's database there.
if [ -z "${COMP_BENCH_PG:-}" ]; then
  COMP_BENCH_PG=1 exec "$root/scripts/with-postgres.sh" "$0" --times "$times" --data "$data" \
    --build "$build"
fi
bin=$(cd "$build" && pwd)/bin
mkdir -p "$data"
db=$data/demo-1m.db
# A database made by another build may lack what this one's schema has: made again when the
# program that made it changed.
stamp=$data/demo-1m.made-by
made_by=$(sha256sum "$bin/compserver" | cut -d' ' -f1)
if [ ! -f "$db" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$made_by" ]; then
  rm -f "$db" "$db-wal" "$db-shm"
  echo "criando $db (init-db --demo --scale 11112)..."
  "$bin/compserver" init-db --db "$db" --demo --scale 11112 >/dev/null
  echo "$made_by" > "$stamp"
fi

export QT_QPA_PLATFORM=offscreen
failed_runs=0
for run in $(seq 1 "$times"); do
  out=$data/run-$run.txt
  : > "$out"
  status=0
  echo "== execucao $run de $times ($(date -u +%H:%M:%S) UTC, carga $(cut -d' ' -f1 /proc/loadavg))" | tee -a "$out"
  # --scale: the PostgreSQL part makes its database of the same size as the SQLite file.
  "$bin/bench_server_lists" --db "$db" --scale 11112 >> "$out" 2>&1 || status=1
  "$bin/bench_offset_items" >> "$out" 2>&1 || status=1
  "$bin/bench_offset_items" --db "$db" >> "$out" 2>&1 || status=1
  grep -E '\[meta|ACIMA DA META|ERRO|ERRAD' "$out" | sed 's/^ *//' || true
  if [ $status -ne 0 ] || grep -qE 'ACIMA DA META|ERRO|ERRAD|nao medido' "$out"; then
    failed_runs=$((failed_runs + 1))
    echo "-> execucao $run: HA METAS NAO ATENDIDAS (saida inteira em $out)"
  else
    echo "-> execucao $run: todas as metas atendidas (saida inteira em $out)"
  fi
done
if [ $failed_runs -eq 0 ]; then
  echo "todas as metas atendidas nas $times execucoes seguidas"
  exit 0
fi
echo "$failed_runs de $times execucoes com metas nao atendidas"
exit 1
