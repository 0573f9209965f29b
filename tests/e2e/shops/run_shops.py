#!/usr/bin/env python3
"""The shops' e2e on the real game: the first run plays shops.script from the fixture
through the road harness (a loopback quorbit-server, the save written by quorbit-data);
then the harness reads the save the run left, adds stage 1020 to the cleared stages (so
the infinite trial has appeared) and plays shops_again.script from that save; a third run (shops_looks.script, in Japanese)
shows the notices the first one does not reach."""

import argparse
import json
import os
import subprocess
import sys


def road(args, name, script, fixture, game_args=None):
    command = [sys.executable, args.road, "--game", args.game, "--server", args.server,
               "--data-tool", args.data_tool, "--site", args.site, "--new-player", args.new_player,
               "--work", os.path.join(args.work, name), "--script", script,
               "--fixture", fixture, "--define", "SHOTS=" + args.shots, "--"]
    command += args.game_args if game_args is None else game_args
    if subprocess.run(command).returncode != 0:
        sys.exit("the %s run failed" % name)
    return os.path.join(args.work, name, "data", "ppac_1")


def main():
    parser = argparse.ArgumentParser()
    for option in ("road", "game", "server", "data-tool", "site", "new-player", "work", "shots",
                   "fixture"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("game_args", nargs="*")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))

    save = road(args, "first", os.path.join(here, "shops.script"), args.fixture)
    shown = subprocess.run([args.data_tool, "save", "show", save], capture_output=True, text=True,
                           check=True).stdout
    state = json.loads(shown)
    cleared = state["stage_data"]["cleared_stage_id_list"]
    if 1020 not in cleared:
        cleared.append(1020)
    road(args, "again", os.path.join(here, "shops_again.script"), json.dumps(state))

    # The notices the first run does not reach, in Japanese: 5 coins, 7 gems, lab row 5
    # bought up, the guide already seen.
    looks = {"is_initialized": True, "has_finished_initial_tutorial": True, "coin": 5, "gem": 7,
             "has_shown_lab_shop_additional_guide": True,
             "lab_shop_trade_data": {"purchased_count_dic": {"5": 5}},
             "stage_data": {"cleared_stage_id_list": [1001]}}
    road(args, "looks", os.path.join(here, "shops_looks.script"), json.dumps(looks),
         ["--seed", "1", "--lang", "ja"])


if __name__ == "__main__":
    main()
