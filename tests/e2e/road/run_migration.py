#!/usr/bin/env python3
"""Moves a player's data between data folders through one real quorbit-server, run by run.

One loopback server (free port, temporary content root and database, a grace window of
20 s, a lock after 3 wrong passwords for 1 minute, its clock moved through
--test-clock-offset-file) serves every run of quorbit-road-scene; each run has a data
folder of its own, a device of the player's:

  A   issues a code from a playing save (12345 coins), then restarts: a tap opens the
      issued code again, and the server is not asked for anything;
  B   three wrong passwords: 2 more, 1 more, locked; `admin unlock`; the right password
      transfers the data; B's save equals A's but for the issued code and the playing
      seconds; restarted, B reaches Home with the 12345 coins;
  C   at once after B: the same code works again (grace window);
  D   21 s later by the server's clock: the password was used (3005);
  E   a fresh code from A2, 30 days and 1 s later: expired (3002);
  F   the server stopped: the connection error, nothing saved.

Last, no log (the server's, any run's, the files a run writes beside its save) holds a
password or a migration id.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_road import merge, stop, substitute  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DAY = 86400


class Journey:
    def __init__(self, args):
        self.args = args
        self.work = args.work
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.offset_file = os.path.join(self.work, "clock_offset")
        self.db = os.path.join(self.work, "server.sqlite3")
        self.server_log = os.path.join(self.work, "server.log")
        self.logs = [self.server_log]
        self.server = None
        self.url = ""
        self.run_count = 0
        self.devices = []

    # ---- the server

    def start_server(self):
        root = os.path.join(self.work, "site")
        shutil.copytree(self.args.site, root)
        with open(self.args.settings, encoding="utf-8") as f:
            settings = json.load(f)
        settings["quorbit_server"] = {"grace_window_seconds": 20, "lockout_max_tries": 3,
                                      "lockout_base_minutes": 1}
        config = os.path.join(self.work, "server_settings.json")
        with open(config, "w", encoding="utf-8") as f:
            json.dump(settings, f)
        self.set_offset(0)
        self.server = subprocess.Popen(
            [self.args.server, "--port", "0", "--root", root, "--db", self.db, "--config", config,
             "--test-faults", "--test-clock-offset-file", self.offset_file],
            stdout=subprocess.PIPE, stderr=open(self.server_log, "w"), text=True)
        first = self.server.stdout.readline()
        if " listening on " not in first:
            self.server.kill()
            sys.exit("quorbit-server did not start: " + first)
        self.url = first.split(" listening on ", 1)[1].split(" ", 1)[0]

    def set_offset(self, seconds):
        with open(self.offset_file, "w", encoding="utf-8") as f:
            f.write("%d\n" % seconds)

    def admin(self, *words):
        subprocess.run([self.args.server, "admin", "--db", self.db] + list(words), check=True,
                       stdout=subprocess.DEVNULL)

    def server_lines(self):
        with open(self.server_log, encoding="utf-8") as f:
            return f.readlines()

    # ---- the devices

    def device(self, name, fixture=None):
        data = os.path.join(self.work, name)
        os.makedirs(data)
        self.devices.append(name)
        if fixture is not None:
            with open(self.args.new_player, encoding="utf-8") as f:
                player = json.load(f)
            merge(player, fixture)
            plain = os.path.join(self.work, name + "_fixture.json")
            with open(plain, "w", encoding="utf-8") as f:
                json.dump(player, f, ensure_ascii=False)
            with open(self.save(name), "wb") as out:
                subprocess.run([self.args.data_tool, "encrypt", plain, "--save"], stdout=out,
                               check=True)
        return name

    def save(self, name):
        return os.path.join(self.work, name, "ppac_1")

    def state(self, name):
        shown = subprocess.run([self.args.data_tool, "save", "show", self.save(name), "--reveal"],
                               capture_output=True, text=True, check=True).stdout
        return json.loads(shown)

    def play(self, name, script, **defines):
        """Runs the script on the device's data folder; fails the test when the run fails."""
        self.run_count += 1
        tag = "%02d_%s_%s" % (self.run_count, name, os.path.splitext(script)[0])
        defines.setdefault("SHOT", os.path.join(self.args.shots, "migration-" + tag + ".png"))
        defines.setdefault("SHOTS", os.path.join(self.work, "shots_" + tag))
        os.makedirs(defines["SHOTS"], exist_ok=True)
        with open(os.path.join(HERE, script), encoding="utf-8") as f:
            text = substitute(f.read(), defines)
        # The scripts hold the code to type it; they are the test's input, not a log.
        script_path = os.path.join(self.work, tag + ".script")
        with open(script_path, "w", encoding="utf-8") as f:
            f.write(text)
        log = os.path.join(self.work, tag + ".log")
        self.logs.append(log)
        with open(log, "w", encoding="utf-8") as out:
            game = subprocess.run(
                [self.args.game, "--headless", "--data-dir", os.path.join(self.work, name),
                 "--server", self.url + "/", "--script", script_path] + self.args.game_args,
                stdout=out, stderr=subprocess.STDOUT, cwd=self.work)
        if game.returncode != 0:
            sys.exit("run %s exited with %d (log: %s)" % (tag, game.returncode, log))


def without(state, keys):
    return {k: v for k, v in state.items() if k not in keys}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--data-tool", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--settings", required=True, help="the game's settings file")
    parser.add_argument("--new-player", required=True)
    parser.add_argument("--work", required=True, help="folder for these runs (emptied first)")
    parser.add_argument("--shots", required=True, help="folder for the screenshots")
    parser.add_argument("game_args", nargs="*")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)

    j = Journey(args)
    j.start_server()
    secrets = []
    try:
        playing = {"has_finished_initial_tutorial": True, "coin": 12345}
        a = j.device("A", playing)
        j.play(a, "migration_issue.script")
        issued = j.state(a)
        code = {"ID": issued["issued_migration_id"], "PASSWORD": issued["issued_migration_password"]}
        if not code["ID"] or not code["PASSWORD"]:
            sys.exit("A's save holds no issued code")
        secrets += [code["ID"], code["PASSWORD"]]

        before = len(j.server_lines())
        j.play(a, "migration_issued_again.script", ID=code["ID"])
        asked = j.server_lines()[before:]
        if asked:
            sys.exit("the restarted old device asked the server: " + "".join(asked))

        b = j.device("B")
        j.play(b, "migration_wrong.script", ID=code["ID"])
        j.admin("unlock", code["ID"])
        j.play(b, "migration_receive.script", THEN="co_migration_completed_body", **code)
        c = j.device("C")
        j.play(c, "migration_receive.script", THEN="co_migration_completed_body", **code)

        # The data is the old device's, but for the code it handed over and the seconds
        # it was played while handing it over.
        ignored = {"issued_migration_id", "issued_migration_password", "saved_playing_sec"}
        for device in (b, c):
            if without(j.state(device), ignored) != without(issued, ignored):
                sys.exit("device %s did not receive A's data" % device)
        j.play(b, "migration_received_home.script")

        d = j.device("D")
        j.set_offset(21)
        j.play(d, "migration_receive.script", THEN="api_error_3005", **code)

        j.set_offset(0)
        a2 = j.device("A2", dict(playing, coin=222))
        j.play(a2, "migration_issue.script")
        issued2 = j.state(a2)
        code2 = {"ID": issued2["issued_migration_id"],
                 "PASSWORD": issued2["issued_migration_password"]}
        secrets += [code2["ID"], code2["PASSWORD"]]
        e = j.device("E")
        j.set_offset(30 * DAY + 1)
        j.play(e, "migration_receive.script", THEN="api_error_3002", **code2)
        for device in (d, e):
            if os.path.exists(j.save(device)):
                sys.exit("a refused transfer wrote a save on device " + device)
    finally:
        stop(j.server)

    f = j.device("F")
    j.play(f, "migration_enter.script")

    # Beside the saves (which keep the code for the info screen), what the game writes in
    # a data folder is a record of what happened: the analytics events and the like.
    for device in j.devices:
        folder = os.path.join(j.work, device)
        j.logs += [os.path.join(folder, name) for name in sorted(os.listdir(folder))
                   if not name.startswith("ppac_")]
    for log in j.logs:
        with open(log, encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for secret in secrets:
            if secret in text:
                sys.exit("%s holds a migration secret" % log)
    print("migration journey: %d runs; %d logs hold no code" % (j.run_count, len(j.logs)))


if __name__ == "__main__":
    main()
