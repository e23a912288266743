#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test with CTest, with a private
# PostgreSQL server for the tests that run on it (scripts/with-postgres.sh).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
../scripts/with-postgres.sh ctest --output-on-failure -j"$(nproc)" --timeout 600
cd ..
./scripts/test-sanitized.sh
