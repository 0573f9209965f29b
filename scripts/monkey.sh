#!/usr/bin/env bash
# Seeded random input on the real game: scripts/monkey.sh EVENTS SEED [new|mid|late|all]
# Builds the game, the server and the data tool (dev preset), then plays EVENTS events
# from the chosen save fixture (new: an empty data folder; all: the three in turn).
# MONKEY_JOBS=N splits the events over N runs side by side (seeds SEED, SEED+1, ...;
# with "all" each run starts from the next fixture), each at the lowest priority; the
# last line adds up their figures. The run's folder and, on a failure, its replay
# script: build/dev/test-output/monkey/manual-SEED[-PART]/.
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:?usage: scripts/monkey.sh EVENTS SEED [new|mid|late|all]}
seed=${2:?usage: scripts/monkey.sh EVENTS SEED [new|mid|late|all]}
start=${3:-late}
jobs=${MONKEY_JOBS:-1}
# MONKEY_BUILD=FOLDER plays a copy of the dev build's game, server, data tool and data
# there instead (a long run that a rebuild must not change under it); nothing is built.
build=${MONKEY_BUILD:-build/dev}
[ -z "${MONKEY_BUILD:-}" ] && ./scripts/build.sh dev quorbit quorbit-server quorbit-data >/dev/null
# Relative to the checkout or absolute, both work from here on.
build=$(realpath -m "$build")
export SDL_AUDIODRIVER=dummy QUORBIT_ASSET_DIR="$build/data"

# run_part PART EVENTS SEED START: one run, its last line to stdout.
run_part() {
  local part=$1 n=$2 s=$3 from=$4 fixture=()
  case "$from" in
    new) ;;
    mid) fixture=(--fixture "$(cat tests/reliability/monkey/mid_game.json)") ;;
    late) fixture=(--fixture "$(cat tests/reliability/monkey/late_game.json)" --define IN_600=@now+600) ;;
    *) echo "unknown start '$from' (new, mid, late or all)" >&2; return 2 ;;
  esac
  nice -n 19 python3 tests/reliability/monkey/run_monkey.py \
    --game "$build/src/quorbit" --server "$build/server/quorbit-server" \
    --data-tool "$build/tools/quorbit-data/quorbit-data" --site "$PWD/server/site" \
    --new-player "$PWD/tests/player/fixtures/new_player.json" \
    --work "$build/test-output/monkey/manual-$s$part" --events "$n" --seed "$s" \
    --max-starts $(( n / 20 + 50 )) "${fixture[@]}" -- --seed "$s" --lang en
}

starts=(new mid late)
if [ "$jobs" -le 1 ]; then
  from=$start
  [ "$from" = all ] && from=late
  run_part "" "$events" "$seed" "$from"
  exit
fi
logs=()
pids=()
for ((k = 0; k < jobs; k++)); do
  n=$(( events / jobs + (k < events % jobs ? 1 : 0) ))
  from=$start
  [ "$start" = all ] && from=${starts[$((k % 3))]}
  log="$build/test-output/monkey/manual-$seed-part$k.log"
  mkdir -p "$(dirname "$log")"
  run_part "-part$k" "$n" $(( seed + k )) "$from" >"$log" 2>&1 &
  pids+=($!)
  logs+=("$log")
done
failed=0
for k in "${!pids[@]}"; do
  if ! wait "${pids[$k]}"; then
    failed=1
    echo "part $k (seed $(( seed + k ))) failed: ${logs[$k]}" >&2
    tail -n 3 "${logs[$k]}" >&2
  fi
done
python3 - "${logs[@]}" <<'PY'
import re, sys
total = {}
scenes = set()
events = starts = 0
seconds = 0.0
for path in sys.argv[1:]:
    lines = [l for l in open(path, encoding="utf-8", errors="replace") if l.startswith("monkey: ")]
    if not lines:
        continue
    line = lines[-1].strip()
    print(path + ": " + line)
    m = re.match(r"monkey: (\d+) events in (\d+) start\(s\), ([\d.]+) s \([^)]*\); (.*); \d+ scenes: (.*)", line)
    if not m:
        continue
    events += int(m.group(1)); starts += int(m.group(2)); seconds = max(seconds, float(m.group(3)))
    for item in m.group(4).split(", "):
        name, _, value = item.rpartition(" ")
        total[name] = max(total.get(name, 0), int(value)) if name == "peak_rss_mb" else total.get(name, 0) + int(value)
    scenes.update(s for s in m.group(5).split(", ") if s)
print("monkey: %d events in %d part(s), %d start(s), %.1f s (%.0f events/s); %s; %d scenes: %s"
      % (events, len(sys.argv) - 1, starts, seconds, events / max(seconds, 1e-9),
         ", ".join("%s %d" % item for item in sorted(total.items())), len(scenes), ", ".join(sorted(scenes))))
PY
exit $failed
