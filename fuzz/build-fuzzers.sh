#!/bin/sh
# Builds the fuzz targets from inside another build (tests/data/CMakeLists.txt), keeping to
# that build's limits: at most CMAKE_BUILD_PARALLEL_LEVEL jobs (else one per core), and no
# new job while the load is above QUORBIT_LOAD_LIMIT (scripts/build.sh sets it; else the
# cores plus two).
set -eu
cores=$(nproc)
exec "$1" --build "$2" -- -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$cores}" \
  -l "${QUORBIT_LOAD_LIMIT:-$((cores + 2))}"
