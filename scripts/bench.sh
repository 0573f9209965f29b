#!/usr/bin/env bash
# Builds the release build and runs every benchmark program in bench/. Each prints its
# figures and, at the end, each figure's ratio to the floor it is measured against.
#   scripts/bench.sh                 all programs
#   scripts/bench.sh bench_engine    one program (extra arguments go to it)
# The frame benchmarks then run again in a real window under Xvfb with SDL's accelerated
# renderer (OpenGL on Mesa's llvmpipe here), the path of a player's window without a GPU;
# QUORBIT_BENCH_WINDOW=1 selects it for a single program.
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
if command -v xvfb-run >/dev/null; then
  for frames in "bench_engine --benchmark_filter=Frame2000" "bench_ui --benchmark_filter=Busy" \
                "bench_services --benchmark_filter=Icons"; do
    set -- $frames
    program=$(find build/release/bench -type f -name "$1" -perm -u+x | head -n 1)
    shift
    echo "=== $program (window, accelerated renderer, Xvfb)"
    QUORBIT_BENCH_WINDOW=1 xvfb-run -a -s "-screen 0 720x1280x24" "$program" "$@"
  done
fi
