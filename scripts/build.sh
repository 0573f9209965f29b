#!/usr/bin/env bash
# Configures and builds one preset: scripts/build.sh dev|asan|release [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
shift || true
cmake --preset "$preset" >/dev/null
# On a machine shared with other builds, start no new compile while the load is already
# above the cores; alone on a machine this changes nothing.
load_limit=$(( $(nproc) + 2 ))
# Builds started from inside this one (the fuzz targets) keep to the same limit.
export QUORBIT_LOAD_LIMIT=$load_limit
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" --target "$@" -- -l "$load_limit"
else
  cmake --build --preset "$preset" -- -l "$load_limit"
fi
