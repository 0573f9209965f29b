#!/usr/bin/env python3
"""The gacha's e2e on the real game: the first run plays gacha.script from the fixture
through the road harness; the second plays gacha_refusals.script from the save the first
left, with 149 gems (the free draw is used), and checks that neither the refused gem draw
nor the failed advert changed the gems or the gacha record in the file."""

import argparse
import json
import os
import subprocess
import sys


def road(args, name, script, fixture):
    command = [sys.executable, args.road, "--game", args.game, "--server", args.server,
               "--data-tool", args.data_tool, "--site", args.site, "--new-player", args.new_player,
               "--work", os.path.join(args.work, name), "--script", script,
               "--fixture", fixture, "--define", "SHOTS=" + args.shots, "--"]
    command += args.game_args
    if subprocess.run(command).returncode != 0:
        sys.exit("the %s run failed" % name)
    return os.path.join(args.work, name, "data", "ppac_1")


def show(args, save):
    shown = subprocess.run([args.data_tool, "save", "show", save], capture_output=True, text=True,
                           check=True).stdout
    return json.loads(shown)


def main():
    parser = argparse.ArgumentParser()
    for option in ("road", "game", "server", "data-tool", "site", "new-player", "work", "shots",
                   "fixture"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("game_args", nargs="*")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))

    save = road(args, "first", os.path.join(here, "gacha.script"), args.fixture)
    state = show(args, save)
    state["gem"] = 149
    # A new day's video draw, so the advert itself is what fails.
    state["gacha_data"]["drawn_count_with_video_today_list"] = {}
    save = road(args, "refusals", os.path.join(here, "gacha_refusals.script"), json.dumps(state))
    after = show(args, save)
    for key in ("gem", "gacha_data"):
        if after[key] != state[key]:
            sys.exit("the refused draws changed %s: %r became %r" % (key, state[key], after[key]))


if __name__ == "__main__":
    main()
