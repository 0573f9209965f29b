#!/usr/bin/env bash
# Seeded random input on the real game: scripts/monkey.sh EVENTS SEED [new|mid|late]
# Builds the game, the server and the data tool (dev preset), then plays EVENTS events
# from the chosen save fixture (new: an empty data folder). The run's folder and, on a
# failure, its replay script: build/dev/test-output/monkey/manual-SEED/.
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:?usage: scripts/monkey.sh EVENTS SEED [new|mid|late]}
seed=${2:?usage: scripts/monkey.sh EVENTS SEED [new|mid|late]}
start=${3:-late}
./scripts/build.sh dev quorbit quorbit-server quorbit-data >/dev/null
build=build/dev
fixture=()
case "$start" in
  new) ;;
  mid) fixture=(--fixture "$(cat tests/reliability/monkey/mid_game.json)") ;;
  late) fixture=(--fixture "$(cat tests/reliability/monkey/late_game.json)" --define IN_600=@now+600) ;;
  *) echo "unknown start '$start' (new, mid or late)" >&2; exit 2 ;;
esac
export SDL_AUDIODRIVER=dummy QUORBIT_ASSET_DIR="$PWD/$build/data"
exec python3 tests/reliability/monkey/run_monkey.py \
  --game "$PWD/$build/src/quorbit" --server "$PWD/$build/server/quorbit-server" \
  --data-tool "$PWD/$build/tools/quorbit-data/quorbit-data" --site "$PWD/server/site" \
  --new-player "$PWD/tests/player/fixtures/new_player.json" \
  --work "$PWD/$build/test-output/monkey/manual-$seed" --events "$events" --seed "$seed" \
  --max-starts $(( events / 20 + 50 )) "${fixture[@]}" -- --seed "$seed" --lang en
