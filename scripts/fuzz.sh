#!/usr/bin/env bash
# Runs the four fuzz targets (frame decoder, request decoder, packet reader, list string) at
# the same time for SECONDS each (default 60) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from the saved inputs in fuzz/corpus/. A single
# allocation above 256 MB or a process above 1 GB counts as a fault. What a target finds is
# left in build-fuzz/crashes/<target>/; add it to fuzz/corpus/<target>/ once fixed, so the
# normal tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(frame request packet list)

missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOMP_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"${FUZZ_JOBS:-6}" --target "${targets[@]/#/fuzz_}"

status=0
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t"
  "build-fuzz/bin/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=256 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t/" \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t" > "build-fuzz/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$t: nada encontrado ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/fuzz-$t.log" | grep -o '[0-9]*$') execuções, pico $(grep -m1 -o 'stat::peak_rss_mb: *[0-9]*' "build-fuzz/fuzz-$t.log" | grep -o '[0-9]*$') MB)"
  else
    echo "fuzz_$t: FALHA, veja build-fuzz/fuzz-$t.log e build-fuzz/crashes/$t/"
    status=1
  fi
done
exit $status
