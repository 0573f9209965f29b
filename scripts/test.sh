#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: once in the
# development build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
#   scripts/test.sh            both builds
#   scripts/test.sh dev        one build only
#   CTEST_ARGS="-L unit" ...   extra ctest arguments
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(dev asan)
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for preset in "${presets[@]}"; do
  echo "=== build: $preset"
  ./scripts/build.sh "$preset"
  echo "=== test: $preset"
  # shellcheck disable=SC2086
  ctest --preset "$preset" ${CTEST_ARGS:-}
done
echo "=== all tests passed (${presets[*]})"
