#!/usr/bin/env python3
"""Runs quorbit-road-scene against a loopback quorbit-server on a free port.

The server gets a temporary content root (a copy of the shipped site, its
app_condition.json optionally replaced) and a temporary database. With --fixture, the
save file is the new player's JSON with the fixture's keys laid over it, encrypted by
`quorbit-data encrypt --save`; without it the data folder starts empty.
"""
import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time


def merge(base, over):
    for key, value in over.items():
        if isinstance(value, dict) and isinstance(base.get(key), dict):
            merge(base[key], value)
        else:
            base[key] = value
    return base


def start_server(args, work):
    root = os.path.join(work, "site")
    shutil.copytree(args.site, root)
    if args.condition is not None:
        with open(os.path.join(root, "app_condition.json"), "w", encoding="utf-8") as out:
            out.write(args.condition)
    # Other harnesses (the monkey) share this function without the option.
    assets = ["--assets", args.assets] if getattr(args, "assets", None) else []
    server = subprocess.Popen(
        [args.server, "--port", "0", "--root", root, "--db", os.path.join(work, "server.sqlite3"),
         "--test-faults"] + assets,
        stdout=subprocess.PIPE, stderr=open(os.path.join(work, "server.log"), "w"), text=True)
    first = server.stdout.readline()
    # "quorbit-server listening on http://127.0.0.1:PORT (root ..., database ...)"
    url = first.split(" listening on ", 1)[1].split(" ", 1)[0] if " listening on " in first else ""
    if not url:
        server.kill()
        sys.exit("quorbit-server did not start: " + first)
    return server, url


def stop(server):
    if server.poll() is None:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def master_defines(folder):
    with open(os.path.join(folder, "General.json"), encoding="utf-8") as f:
        general = json.load(f)[0]
    with open(os.path.join(folder, "Equipment.json"), encoding="utf-8") as f:
        equipment = json.load(f)
    m = general["required_coin_multiplier_for_grow_base_level"]
    defaults = set(general["default_equipment_id_list"])
    weapon = min(row["id"] for row in equipment
                 if row["id"] // 10000 == 2 and row["id"] not in defaults)
    colour = next(row["cube_color"] for row in equipment if row["id"] == weapon)
    return {"M": str(m), "W": str(weapon), "C": str(20000 + colour),
            "COINS": str(15 * m + 7), "COINS_AFTER": str(9 * m + 7)}


def substitute(text, defines):
    for name, value in defines.items():
        text = text.replace("${%s}" % name, value)
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--data-tool", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--new-player", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--work", required=True, help="folder for this run (emptied first)")
    parser.add_argument("--fixture", help="JSON keys laid over the new player")
    parser.add_argument("--condition", help="the text of app_condition.json")
    parser.add_argument("--path", default="", help="server path before quorbit-site/")
    parser.add_argument("--server-down", action="store_true", help="stop the server first")
    parser.add_argument("--assets", help="the folder of built asset bundles the server serves")
    parser.add_argument("--asset-path", help="server path before quorbit-assets/ for the game's "
                        "asset address alone (a test fault)")
    parser.add_argument("--install-bundles", help="a folder of built asset bundles installed "
                        "into the data folder first, as if downloaded (quorbit-data bundle install)")
    parser.add_argument("--keep-data", action="store_true",
                        help="keep the data folder of an earlier run in --work (a restart)")
    parser.add_argument("--save-unchanged", action="store_true",
                        help="fail when the save file's bytes change")
    parser.add_argument("--define", action="append", default=[],
                        help="NAME=VALUE: ${NAME} in the script and the fixture becomes VALUE "
                             "(@now+N: the Unix time N seconds from now)")
    parser.add_argument("--expect-gets", type=int,
                        help="how many times the app-condition file may be fetched")
    parser.add_argument("--saved", action="append", default=[],
                        help="POINTER=VALUE: after the run, `quorbit-data save show` of the save "
                             "file holds VALUE (JSON) at that JSON pointer")
    parser.add_argument("--master", help="the readable master data folder: defines M (the base "
                        "level's coin multiplier), W (the first weapon that is not a default "
                        "piece), C (the cube of W's colour), COINS (15M + 7) and COINS_AFTER "
                        "(9M + 7, what is left after enhancing W from 0 to 3)")
    parser.add_argument("--expect-killed", action="store_true",
                        help="the game must end by SIGKILL (the script's kill-9)")
    parser.add_argument("--show-save", help="after the run, write `quorbit-data save show` of the "
                        "save file to this file")
    parser.add_argument("game_args", nargs="*")
    args = parser.parse_args()

    data = os.path.join(args.work, "data")
    if args.keep_data and os.path.isdir(data):
        kept = os.path.join(os.path.dirname(args.work) or ".", os.path.basename(args.work) + ".kept")
        shutil.rmtree(kept, ignore_errors=True)
        shutil.move(data, kept)
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(args.work)
        shutil.move(kept, data)
    else:
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(args.work)
        os.makedirs(data)
    save = os.path.join(data, "ppac_1")
    # ${SITE} is the server's content root, ${WORK} this run's folder.
    defines = {"SITE": os.path.join(args.work, "site"), "WORK": args.work}
    if args.master:
        defines.update(master_defines(args.master))
    for item in args.define:
        name, _, value = item.partition("=")
        # "@now+N": this machine's Unix time N seconds from now (a due time in a fixture).
        if value.startswith("@now+"):
            value = str(int(time.time()) + int(value[len("@now+"):]))
        defines[name] = value

    if args.fixture:
        with open(args.new_player, encoding="utf-8") as f:
            player = json.load(f)
        merge(player, json.loads(substitute(args.fixture, defines)))
        plain = os.path.join(args.work, "fixture.json")
        with open(plain, "w", encoding="utf-8") as f:
            json.dump(player, f, ensure_ascii=False)
        with open(save, "wb") as out:
            subprocess.run([args.data_tool, "encrypt", plain, "--save"], stdout=out, check=True)
    if args.install_bundles:
        subprocess.run([args.data_tool, "bundle", "install", args.install_bundles, data], check=True)
    before = open(save, "rb").read() if os.path.exists(save) else None

    with open(args.script, encoding="utf-8") as f:
        script_text = substitute(f.read(), defines)
    script = os.path.join(args.work, os.path.basename(args.script))
    with open(script, "w", encoding="utf-8") as f:
        f.write(script_text)

    server, url = start_server(args, args.work)
    # A stopped server's port is free for any other test's server to take; a socket bound
    # but never listening keeps its port refused for as long as the game runs.
    refused = None
    try:
        if args.server_down:
            stop(server)
            refused = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            refused.bind(("127.0.0.1", 0))
            url = "http://127.0.0.1:%d" % refused.getsockname()[1]
        asset_url = []
        if args.asset_path:
            asset_url = ["--asset-url", url + "/" + args.asset_path.strip("/") + "/quorbit-assets/"]
        game = subprocess.run(
            [args.game, "--headless", "--data-dir", data, "--server", url + "/" + args.path,
             "--script", script] + asset_url + args.game_args, cwd=os.path.dirname(args.work) or ".")
    finally:
        stop(server)
        if refused:
            refused.close()
    if args.expect_killed:
        if game.returncode != -signal.SIGKILL:
            sys.exit("quorbit-road-scene exited with %d, not by SIGKILL" % game.returncode)
    elif game.returncode != 0:
        sys.exit("quorbit-road-scene exited with %d" % game.returncode)
    if args.show_save:
        with open(args.show_save, "w", encoding="utf-8") as out:
            subprocess.run([args.data_tool, "save", "show", save], stdout=out, check=True)
    if args.expect_gets is not None:
        with open(os.path.join(args.work, "server.log"), encoding="utf-8") as f:
            gets = sum(1 for line in f if " GET " in line and "app_condition.json" in line)
        if gets != args.expect_gets:
            sys.exit("the app-condition file was fetched %d times, not %d" % (gets, args.expect_gets))
    if args.saved:
        shown = subprocess.run([args.data_tool, "save", "show", save], capture_output=True,
                               text=True, check=True).stdout
        state = json.loads(shown)
        for item in args.saved:
            pointer, _, value = item.partition("=")
            node = state
            for part in pointer.strip("/").split("/"):
                node = node[int(part)] if isinstance(node, list) else node[part]
            if node != json.loads(value):
                sys.exit("the save holds %r at %s, not %s" % (node, pointer, value))
    if args.save_unchanged:
        after = open(save, "rb").read() if os.path.exists(save) else None
        if after != before:
            sys.exit("the save file changed")


if __name__ == "__main__":
    main()
