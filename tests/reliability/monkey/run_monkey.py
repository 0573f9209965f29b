#!/usr/bin/env python3
"""Plays EVENTS seeded random events on the real game, as one player would.

The game runs headless against a loopback quorbit-server (as in the road harness), from
an empty data folder or a save fixture. The game's `monkey` command ends early when the
game asks to be started again (a quit popup, or a quit); the game is then started again
on the same data folder and goes on with the events left, from a seed of its own. After
every start the save file must still load with `quorbit-data save show`.

On a failure the replay script is left at WORK/monkey-report.txt, and the exit is
non-zero. The last line printed gives the figures of the run.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e", "road"))
import run_road  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--data-tool", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--new-player", required=True)
    parser.add_argument("--work", required=True, help="folder for this run (emptied first)")
    parser.add_argument("--events", type=int, required=True)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--fixture", help="JSON keys laid over the new player")
    parser.add_argument("--define", action="append", default=[],
                        help="NAME=VALUE for ${NAME} in the fixture (@now+N: N seconds from now)")
    parser.add_argument("--max-starts", type=int, default=50,
                        help="fail when the game has to be started more often than this")
    parser.add_argument("--window", metavar="XVFB_RUN",
                        help="run the game in a window under this xvfb-run, not headless")
    parser.add_argument("game_args", nargs="*")
    args = parser.parse_args()
    args.condition = None

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    data = os.path.join(args.work, "data")
    os.makedirs(data)
    save = os.path.join(data, "ppac_1")
    report = os.path.join(args.work, "monkey-report.txt")

    defines = {}
    for item in args.define:
        name, _, value = item.partition("=")
        if value.startswith("@now+"):
            value = str(int(time.time()) + int(value[len("@now+"):]))
        defines[name] = value
    if args.fixture:
        with open(args.new_player, encoding="utf-8") as f:
            player = json.load(f)
        run_road.merge(player, json.loads(run_road.substitute(args.fixture, defines)))
        plain = os.path.join(args.work, "fixture.json")
        with open(plain, "w", encoding="utf-8") as f:
            json.dump(player, f, ensure_ascii=False)
        with open(save, "wb") as out:
            subprocess.run([args.data_tool, "encrypt", plain, "--save"], stdout=out, check=True)

    server, url = run_road.start_server(args, args.work)
    started = time.monotonic()
    played = 0
    starts = 0
    figures = {}
    scenes = set()
    try:
        while played < args.events:
            starts += 1
            if starts > args.max_starts:
                sys.exit("monkey: the game asked to be started again %d times in %d events"
                         % (starts - 1, played))
            # Each start draws from a seed of its own, so a run that restarts does not
            # repeat the same taps.
            seed = args.seed + 7919 * (starts - 1)
            script = os.path.join(args.work, "monkey-%d.script" % starts)
            with open(script, "w", encoding="utf-8") as f:
                f.write("monkey %d %d %s\n" % (args.events - played, seed, report))
            marker = report + ".played"
            if os.path.exists(marker):
                os.remove(marker)
            figures_file = report + ".figures"
            if os.path.exists(figures_file):
                os.remove(figures_file)
            if args.window:
                command = [args.window, "-a", "-s", "-screen 0 720x1280x24", args.game]
            else:
                command = [args.game, "--headless"]
            game = subprocess.run(
                command + ["--data-dir", data, "--server", url + "/", "--script", script]
                + args.game_args, cwd=args.work)
            if game.returncode != 0:
                if os.path.exists(report):
                    with open(report, encoding="utf-8") as f:
                        sys.stderr.write("".join(f.readlines()[:2]))
                sys.exit("monkey: the game exited with %d after %d events (start %d, seed %d); "
                         "replay: %s" % (game.returncode, played, starts, seed, report))
            if not os.path.exists(marker):
                sys.exit("monkey: the game ended without saying how far it got")
            with open(marker, encoding="utf-8") as f:
                played += int(f.read().strip())
            if os.path.exists(figures_file):
                with open(figures_file, encoding="utf-8") as f:
                    for line in f:
                        name, _, value = line.rstrip("\n").partition(" ")
                        if name == "scenes":
                            scenes.update(v for v in value.split(", ") if v)
                        elif name == "peak_rss_mb":
                            figures[name] = max(figures.get(name, 0), int(value))
                        else:
                            figures[name] = figures.get(name, 0) + int(value)
            if os.path.exists(save):
                shown = subprocess.run([args.data_tool, "save", "show", save], capture_output=True,
                                       text=True)
                if shown.returncode != 0:
                    sys.exit("monkey: the save file does not load after %d events: %s"
                             % (played, shown.stderr.strip()))
    finally:
        run_road.stop(server)
    elapsed = time.monotonic() - started
    print("monkey: %d events in %d start(s), %.1f s (%.0f events/s); %s; %d scenes: %s"
          % (played, starts, elapsed, played / max(elapsed, 1e-9),
             ", ".join("%s %d" % item for item in sorted(figures.items())), len(scenes),
             ", ".join(sorted(scenes))))


if __name__ == "__main__":
    main()
