#!/usr/bin/env bash
# Installs what is missing, builds the release build, starts quorbit-server on the
# loopback address and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The game, the server and the data they load; tests and benchmarks are not needed to play.
./scripts/build.sh release quorbit quorbit-server quorbit_bundles
bin=build/release
server_pid=""
if [ -x "$bin/server/quorbit-server" ]; then
  mkdir -p "$bin/server-state"
  "$bin/server/quorbit-server" --port 8765 --root server/site --assets "$bin/server-assets" \
      --db "$bin/server-state/quorbit-server.sqlite3" >"$bin/server-state/server.log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  echo "quorbit-server listening on http://127.0.0.1:8765 (log: $bin/server-state/server.log)"
fi
"$bin/src/quorbit" "$@"
