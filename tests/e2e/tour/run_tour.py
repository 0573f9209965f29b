#!/usr/bin/env python3
"""The whole game, toured by taps: every screen of the scene catalogue, one player's data.

One loopback quorbit-server (free port, a copy of the shipped site, the built asset
bundles with --assets) serves every run of the real game; each run is a leg of the
player's life, on the data folder of one of the player's devices:

  new      device A from an empty folder: the title, the download screen, the tutorial
           through the first battle, its bonus and the equipment screen, until the save
           appears; then what a new player can open: shops, lab, gacha, missions, settings
           with both language switches, the web pages, the name, the library...
  weeks    device A once weeks of play are laid over the same save (the progress the
           harness adds: stages cleared to the end, pets, the first area's equipment, coins,
           gems, points): the screens that need them, each reached by taps;
  issue    device A restarted at the title: a transfer code issued;
  receive  device B from an empty folder: the code entered at its title, the data received;
  again    device B restarted: the received player reaches Home;
  reload   `quorbit-data save show` of B's save written back as a save on device C, which
           must load it and reach Home.

Every leg records its frames with `trace`, and the first one lists the catalogue's scenes
with `list-scenes`. The tour fails when a catalogue scene never came on top or has no
screenshot named after it, when a run handled a fatal error, or when a leg fails. Last it
prints each leg's wall time and frames, and the frames per second of the whole tour.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "road"))
from run_road import merge, start_server, stop, substitute  # noqa: E402

SCENE_LINE = re.compile(r"^frame (\d+): scene (\S+)$")
FRAME_LINE = re.compile(r"^frame (\d+): ")


class Tour:
    def __init__(self, args):
        self.args = args
        self.work = args.work
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.shots = args.shots
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.legs = []  # (name, wall seconds, last frame)
        self.reached = {}  # scene -> first leg that had it on top

    def folder(self, device):
        path = os.path.join(self.work, device)
        os.makedirs(path, exist_ok=True)
        return path

    def save(self, device):
        return os.path.join(self.work, device, "ppac_1")

    def state(self, device, reveal=True):
        shown = subprocess.run([self.args.data_tool, "save", "show", self.save(device)]
                               + (["--reveal"] if reveal else []),
                               capture_output=True, text=True, check=True).stdout
        return json.loads(shown)

    def write_save(self, device, state):
        plain = os.path.join(self.work, device + "_state.json")
        with open(plain, "w", encoding="utf-8") as f:
            json.dump(state, f, ensure_ascii=False)
        self.folder(device)
        with open(self.save(device), "wb") as out:
            subprocess.run([self.args.data_tool, "encrypt", plain, "--save"], stdout=out,
                           check=True)

    def play(self, leg, device, script, **defines):
        """Runs one leg's script on the device's data folder; a failed run fails the tour."""
        trace = os.path.join(self.work, leg + ".trace")
        defines.update({"SHOTS": self.shots, "WORK": self.work, "TRACE": trace,
                        "SITE": os.path.join(self.work, "site")})
        with open(os.path.join(HERE, script), encoding="utf-8") as f:
            text = substitute(f.read(), defines)
        script_path = os.path.join(self.work, leg + ".script")
        with open(script_path, "w", encoding="utf-8") as f:
            f.write(text)
        log = os.path.join(self.work, leg + ".log")
        started = time.monotonic()
        with open(log, "w", encoding="utf-8") as out:
            game = subprocess.run(
                [self.args.game, "--headless", "--data-dir", self.folder(device),
                 "--server", self.url + "/", "--script", script_path] + self.args.game_args,
                stdout=out, stderr=subprocess.STDOUT, cwd=self.work)
        wall = time.monotonic() - started
        frames = self.read_trace(leg, trace)
        self.legs.append((leg, wall, frames))
        print("leg %-8s %6.1f s  %6d frames" % (leg, wall, frames), flush=True)
        if game.returncode != 0:
            with open(log, encoding="utf-8", errors="replace") as f:
                tail = f.readlines()[-15:]
            sys.exit("leg %s exited with %d (log: %s):\n%s" % (leg, game.returncode, log,
                                                                 "".join(tail)))

    def read_trace(self, leg, trace):
        last = 0
        if not os.path.exists(trace):
            return last
        with open(trace, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                frame = FRAME_LINE.match(line)
                if frame:
                    last = max(last, int(frame.group(1)))
                scene = SCENE_LINE.match(line)
                if scene:
                    self.reached.setdefault(scene.group(2), leg)
        return last


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--data-tool", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--assets", required=True, help="the built asset bundles to serve")
    parser.add_argument("--weeks", required=True,
                        help="JSON of the progress weeks of play add to the new player's save")
    parser.add_argument("--work", required=True, help="folder for this tour (emptied first)")
    parser.add_argument("--shots", required=True, help="folder for the screenshots (emptied)")
    parser.add_argument("--unreached", action="append", default=[],
                        help="SCENE=WHY: a catalogue scene the tour cannot reach by taps; it "
                             "fails when the tour reaches it after all")
    parser.add_argument("--define", action="append", default=[], help="NAME=VALUE for scripts")
    parser.add_argument("game_args", nargs="*")
    args = parser.parse_args()
    args.condition = None
    defines = dict(item.partition("=")[::2] for item in args.define)

    tour = Tour(args)
    started = time.monotonic()
    server, tour.url = start_server(args, tour.work)
    try:
        scenes_file = os.path.join(tour.work, "scenes.txt")
        tour.play("new", "A", "new_player.script", SCENES=scenes_file, **defines)
        if not os.path.exists(tour.save("A")):
            sys.exit("the new player's save never appeared")
        grown = merge(tour.state("A"), json.loads(open(args.weeks, encoding="utf-8").read()))
        tour.write_save("A", grown)
        tour.play("weeks", "A", "weeks_later.script", **defines)

        tour.play("issue", "A", "issue_code.script", **defines)
        issued = tour.state("A")
        code = {"ID": issued.get("issued_migration_id", ""),
                "PASSWORD": issued.get("issued_migration_password", "")}
        if not code["ID"] or not code["PASSWORD"]:
            sys.exit("device A's save holds no issued code")
        tour.play("receive", "B", "receive_code.script", **dict(defines, **code))
        ignored = {"issued_migration_id", "issued_migration_password", "saved_playing_sec"}
        moved = {k: v for k, v in tour.state("B").items() if k not in ignored}
        if moved != {k: v for k, v in issued.items() if k not in ignored}:
            sys.exit("device B did not receive device A's data")
        coins = str(issued.get("coin", 0))
        tour.play("again", "B", "received_home.script", COINS=coins, **defines)

        # What the data tool shows of the last save is a save the game loads again.
        tour.write_save("C", tour.state("B"))
        tour.play("reload", "C", "reload.script", COINS=coins, **defines)
    finally:
        stop(server)
    wall = time.monotonic() - started

    with open(scenes_file, encoding="utf-8") as f:
        catalogue = [line.strip() for line in f if line.strip()]
    if not catalogue:
        sys.exit("the game listed no scenes")
    unreached = dict(item.partition("=")[::2] for item in args.unreached)
    missing = []
    for scene in catalogue:
        shot = os.path.exists(os.path.join(tour.shots, scene + ".png"))
        if scene in unreached:
            if scene in tour.reached:
                missing.append("%s is reached now: take it off the unreached list" % scene)
            continue
        if scene not in tour.reached:
            missing.append("%s was never on top" % scene)
        elif not shot:
            missing.append("%s has no screenshot %s.png" % (scene, scene))
    for scene in unreached:
        if scene not in catalogue:
            missing.append("%s is not a catalogue scene" % scene)

    frames = sum(leg[2] for leg in tour.legs)
    print("tour: %d catalogue scenes, %d reached, %d left out (%s)"
          % (len(catalogue), len([s for s in catalogue if s in tour.reached]), len(unreached),
             "; ".join("%s: %s" % item for item in unreached.items()) or "none"))
    print("tour bench: wall %.1f s, %d frames (%.1f s of game time), %.1f frames per second "
          "headless, %.2f ms a frame with start-ups, loads and the server" % (
              wall, frames, frames / 60.0, frames / wall if wall else 0.0,
              1000.0 * wall / frames if frames else 0.0))
    if missing:
        sys.exit("the tour missed:\n  " + "\n  ".join(missing))


if __name__ == "__main__":
    main()
