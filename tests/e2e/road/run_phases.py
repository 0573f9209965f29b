#!/usr/bin/env python3
"""Two runs of quorbit-road-scene (each through run_road.py) set beside each other.

--kill: the first script must end the game by SIGKILL (its kill-9); the second runs on the
  data folder the kill left (a restart). The saved `challenge_data` after the restart
  equals the one the kill left (nothing paid, nothing lost), and each --same pointer too.
--driver: the first script plays a run on its screen, the second lets the headless driver
  play the same run from the same fixture, in a folder of its own. Each --same pointer of
  the two saves is equal, and the screen's traced model events ("run ..." lines of the
  trace file ${WORK}/screen-trace.txt) equal the driver's (${WORK}/driver-events.txt).

Every other option goes to run_road.py as it is (after --: the game's options).
"""
import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def at(state, pointer):
    node = state
    for part in pointer.strip("/").split("/"):
        if part == "":
            continue
        node = node[int(part)] if isinstance(node, list) else node[part]
    return node


def road(common, script, work, extra, game_args):
    command = [sys.executable, os.path.join(HERE, "run_road.py"), "--script", script,
               "--work", work] + common + extra + ["--"] + game_args
    result = subprocess.run(command)
    if result.returncode != 0:
        sys.exit("the run of %s failed" % os.path.basename(script))


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def main():
    parser = argparse.ArgumentParser()
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--kill", action="store_true")
    mode.add_argument("--driver", action="store_true")
    parser.add_argument("--first", required=True, help="the first script")
    parser.add_argument("--then", required=True, help="the second script")
    parser.add_argument("--work", required=True)
    parser.add_argument("--fixture", help="the fixture of the first run (both with --driver)")
    parser.add_argument("--same", action="append", default=[],
                        help="a JSON pointer whose value the two saves share")
    args, rest = parser.parse_known_args()
    if "--" in rest:
        split = rest.index("--")
        common, game_args = rest[:split], rest[split + 1:]
    else:
        common, game_args = rest, []
    fixture = ["--fixture", args.fixture] if args.fixture else []

    if args.kill:
        first_save = os.path.join(args.work + ".killed.json")
        road(common, args.first, args.work,
             fixture + ["--expect-killed", "--show-save", first_save], game_args)
        second_save = os.path.join(args.work + ".restarted.json")
        road(common, args.then, args.work, ["--keep-data", "--show-save", second_save], game_args)
        pointers = ["/challenge_data"] + args.same
    else:
        first_save = args.work + ".screen.json"
        road(common, args.first, args.work, fixture + ["--show-save", first_save], game_args)
        driver_work = args.work + "-driver"
        second_save = args.work + ".driver.json"
        road(common, args.then, driver_work, fixture + ["--show-save", second_save], game_args)
        pointers = args.same
        with open(os.path.join(args.work, "screen-trace.txt"), encoding="utf-8") as f:
            screen = [line.split(": run ", 1)[1].rstrip("\n") for line in f if ": run " in line]
        with open(os.path.join(driver_work, "driver-events.txt"), encoding="utf-8") as f:
            driver = [line.rstrip("\n") for line in f]
        if not driver:
            sys.exit("the driver saw no model event")
        if screen != driver:
            for i, (a, b) in enumerate(zip(screen, driver)):
                if a != b:
                    sys.exit("model event %d differs: screen %r, driver %r" % (i, a, b))
            sys.exit("the screen saw %d model events, the driver %d" % (len(screen), len(driver)))
        print("%d model events alike" % len(driver))

    first, second = load(first_save), load(second_save)
    for pointer in pointers:
        a, b = at(first, pointer), at(second, pointer)
        if a != b:
            sys.exit("the saves differ at %s:\n  %s\n  %s" % (pointer, json.dumps(a, sort_keys=True),
                                                             json.dumps(b, sort_keys=True)))


if __name__ == "__main__":
    main()
