#!/usr/bin/env bash
# Builds the release build and runs every benchmark program in bench/. Each prints its
# figures and, at the end, each figure's ratio to the floor it is measured against.
#   scripts/bench.sh                 all programs
#   scripts/bench.sh bench_engine    one program (extra arguments go to it)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh release
export SDL_AUDIODRIVER=dummy
export QUORBIT_ASSET_DIR="$PWD/build/release/data"
if [ $# -gt 0 ]; then
  program=$1
  shift
  exec "$(find build/release/bench -type f -name "$program" -perm -u+x | head -n 1)" "$@"
fi
for program in $(find build/release/bench -type f -name 'bench_*' -perm -u+x | sort); do
  echo "=== $program"
  "$program"
done
