#!/usr/bin/env bash
# A picture of a new compensation with its header entered (supplier, bank account, dates and
# the four types), taken on a private Xvfb against a server on a temporary demo database.
# Usage: scripts/entry-header-shot.sh [out.png] (default docs/entry-header.png); BUILD_DIR
# (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/driver-shot.sh shot_entryheader "${1:-docs/entry-header.png}"
