"""The one-off characters and effects as skeletons: the egg ("shake"), the coin-shop
clerk, the lab clerk and the library mascot (skins "face_1".."face_3"), the two story
characters (the faces and every skin the story rows name), the gacha draw ("gacha_1" to
"gacha_3" with the events "formula" and "bubble"), the looping effects of the battle
bonus and of finished explorations, and the effect clips restarted by name. The
characters' bodies and faces are hand-made SVG in content/art/cast."""

import glob
import json
import math
import os

from svgkit import *


def key(t, **v):
    k = {"time": round(t, 4)}
    k.update(v)
    return k


def skeleton(name, bones, slots, skins, animations, bounds, events=(), preview=None):
    return {"format": "quorbit-skeleton", "version": 1, "name": name, "atlases": ["cast_parts"],
            "bounds": dict(zip(("x", "y", "width", "height"), bounds)),
            "bones": [dict(name=n, **({"parent": p} if p else {}), x=x, y=y) for n, p, x, y in bones],
            "slots": [{"name": n, "bone": b, "color": "ffffffff", **({"attachment": a} if a else {})} for n, b, a in slots],
            "skins": skins, "events": [{"name": e} for e in events], "animations": animations,
            "mix": {"default": 0.1}, "preview_skins": preview or []}


def att(region, w, h, x=0.0, y=0.0, **extra):
    d = {"region": region, "x": x, "y": y, "width": w, "height": h}
    d.update(extra)
    return d


def story_skins(content):
    """Skin names that the story rows give the two story characters (types 3 and 4)."""
    names = {3: set(), 4: set()}
    for path in glob.glob(os.path.join(content, "story", "*.json")):
        with open(path, encoding="utf-8") as f:
            rows = json.load(f)
        owners = {}
        for row in rows if isinstance(rows, list) else []:
            for entry in row.get("appear_list", []) or []:
                fields = str(entry).split("#")
                if len(fields) >= 5 and fields[1].strip().isdigit():
                    owners[fields[0]] = int(fields[1])
                    if int(fields[1]) in names and fields[4]:
                        names[int(fields[1])].add(fields[4])
            for entry in row.get("change_skin_list", []) or []:
                fields = str(entry).split("#")
                if len(fields) >= 2 and owners.get(fields[0]) in names and fields[1]:
                    names[owners[fields[0]]].add(fields[1])
    return names


def face_for(skin_name):
    n = skin_name.lower()
    if any(w in n for w in ("smile", "happy", "joy", "laugh", "_2")):
        return 2
    if any(w in n for w in ("angry", "sad", "surprise", "cry", "shock", "_3")):
        return 3
    return 1


def character(parts, hand, who, extra_skins=()):
    with open(os.path.join(hand, "cast", who + "_body.svg"), encoding="utf-8") as f:
        parts.add("%s/body" % who, f.read())
    for i in (1, 2, 3):
        with open(os.path.join(hand, "cast", "%s_face_%d.svg" % (who, i)), encoding="utf-8") as f:
            parts.add("%s/face_%d" % (who, i), f.read())
    bones = [("root", None, 0, 0), ("body", "root", 0, 0), ("head", "body", 0, 94)]
    slots = [("body", "body", "body"), ("face", "head", "face")]
    default = {"body": {"body": att("%s/body" % who, 110, 150, 0, 75)},
               "face": {"face": att("%s/face_1" % who, 60, 40, 0, -6)}}
    skins = [{"name": "default", "attachments": default}]
    for i in (1, 2, 3):
        skins.append({"name": "face_%d" % i, "attachments": {"face": {"face": att("%s/face_%d" % (who, i), 60, 40, 0, -6)}}})
    for name in sorted(set(extra_skins) - {"face_1", "face_2", "face_3", "default"}):
        f = face_for(name)
        skins.append({"name": name, "attachments": {"face": {"face": att("%s/face_%d" % (who, f), 60, 40, 0, -6)}}})
    wait = {"name": "wait", "duration": 2.0, "bones": {
        "body": {"scale": [key(0, x=1, y=1), key(1.0, x=1.02, y=0.98), key(2.0, x=1, y=1)]},
        "head": {"translate": [key(0, x=0, y=0), key(1.0, x=0, y=-2), key(2.0, x=0, y=0)],
                 "rotate": [key(0, angle=0), key(1.0, angle=2), key(2.0, angle=0)]}}}
    talk = {"name": "talk", "duration": 0.6, "bones": {
        "head": {"rotate": [key(0, angle=0), key(0.15, angle=-5), key(0.3, angle=4), key(0.6, angle=0)]},
        "body": {"translate": [key(0, x=0, y=0), key(0.15, x=0, y=4), key(0.6, x=0, y=0)]}}}
    return skeleton(who, bones, slots, skins, [wait, talk], (-60, 0, 120, 155))


def egg(parts):
    parts.add("egg/shell", svg(64, 80, path("M32,4 q28,0 28,46 a28,28 0 0 1 -56,0 q0,-46 28,-46 z", "#fff6e6") +
                                "".join(circle(18 + 14 * i, 40 + (i % 2) * 14, 5, "#7ec8ff", None, 0) for i in range(3)) +
                                shine(22, 26, 6, 10, 0.7)))
    parts.add("egg/shadow", svg(60, 14, ellipse(30, 7, 26, 6, "#1a1430", None, 0, ' opacity="0.25"')))
    shake = {"name": "shake", "duration": 0.8, "bones": {"egg": {"rotate": [
        key(0, angle=0), key(0.1, angle=14), key(0.2, angle=-12), key(0.3, angle=10), key(0.4, angle=-6),
        key(0.5, angle=3), key(0.8, angle=0)]}}}
    wait = {"name": "wait", "duration": 1.0, "bones": {"egg": {"scale": [key(0, x=1, y=1), key(0.5, x=1.03, y=0.97), key(1.0, x=1, y=1)]}}}
    return skeleton("egg", [("root", None, 0, 0), ("egg", "root", 0, 4)], [("shadow", "root", "shadow"), ("egg", "egg", "egg")],
                    [{"name": "default", "attachments": {"shadow": {"shadow": att("egg/shadow", 60, 14, 0, 2)},
                                                          "egg": {"egg": att("egg/shell", 64, 80, 0, 36)}}}],
                    [shake, wait], (-40, 0, 80, 90))


def gacha(parts):
    parts.add("gacha/machine", svg(160, 190, rect(20, 90, 120, 96, 20, "#ff8fb0") + circle(80, 70, 62, "#dff4ff") +
                                   circle(80, 70, 62, "none", INK, 4) + rect(62, 130, 36, 26, 8, "#ffd84a") +
                                   "".join(circle(56 + 24 * (i % 3), 62 + 22 * (i // 3), 10, shift_hue("#ff6a3d", i * 70)) for i in range(6)) +
                                   shine(56, 36, 16, 8)))
    for level, colour in ((1, "#7ec8ff"), (2, "#ffd84a"), (3, "#ff5fd2")):
        parts.add("gacha/capsule_top_%d" % level, svg(64, 36, path("M4,34 a28,30 0 0 1 56,0 z", colour) + shine(22, 16, 7, 4)))
        parts.add("gacha/capsule_bottom_%d" % level, svg(64, 36, path("M4,2 a28,30 0 0 0 56,0 z", "#ffffff")))
    parts.add("gacha/bubble", svg(32, 32, circle(16, 16, 13, "#dff4ff", INK, 2) + shine(11, 10, 4, 3, 0.8)))
    parts.add("gacha/ray", svg(40, 200, poly([(20, 200), (0, 0), (40, 0)], "#fff6a8", None, 0, ' opacity="0.7"')))
    parts.add("gacha/star", svg(40, 40, poly(star_points(20, 20, 18, 7), "#fff6a8", INK, 2)))
    bones = [("root", None, 0, 0), ("machine", "root", 0, 0), ("capsule", "root", 0, 40), ("lid", "capsule", 0, 0),
             ("rays", "root", 0, 140), ("bubble1", "root", -50, 60), ("bubble2", "root", 50, 80), ("star", "root", 0, 220)]
    slots = [("rays", "rays", None), ("machine", "machine", "machine"), ("capsule_bottom", "capsule", None),
             ("capsule_top", "lid", None), ("bubble1", "bubble1", None), ("bubble2", "bubble2", None), ("star", "star", None)]
    default = {"machine": {"machine": att("gacha/machine", 160, 190, 0, 95)},
               "rays": {"rays": att("gacha/ray", 40, 200, 0, 100)},
               "bubble1": {"bubble": att("gacha/bubble", 32, 32)}, "bubble2": {"bubble": att("gacha/bubble", 32, 32)},
               "star": {"star": att("gacha/star", 40, 40)}}
    for level in (1, 2, 3):
        default.setdefault("capsule_top", {})["top_%d" % level] = att("gacha/capsule_top_%d" % level, 64, 36, 0, 18)
        default.setdefault("capsule_bottom", {})["bottom_%d" % level] = att("gacha/capsule_bottom_%d" % level, 64, 36, 0, -18)
    animations = []
    for level in (1, 2, 3):
        d = 1.6 + 0.6 * level
        shakes = []
        for i in range(3 + 2 * level):
            t = 0.1 + i * 0.12
            shakes.append(key(t, angle=6 if i % 2 == 0 else -6))
        shakes = [key(0, angle=0)] + shakes + [key(0.1 + (3 + 2 * level) * 0.12, angle=0)]
        drop = 0.1 + (3 + 2 * level) * 0.12
        open_t = drop + 0.5
        anim = {"name": "gacha_%d" % level, "duration": round(d, 3), "bones": {
            "machine": {"rotate": shakes},
            "capsule": {"translate": [key(0, x=0, y=-20), key(drop, x=0, y=-20), key(drop + 0.3, x=0, y=40, curve=[0.3, 1.4, 0.6, 1]), key(d, x=0, y=40)],
                        "scale": [key(0, x=1, y=1), key(open_t, x=1.4, y=1.4), key(d, x=1.5, y=1.5)]},
            "lid": {"translate": [key(0, x=0, y=0), key(open_t, x=0, y=0), key(open_t + 0.25, x=-10, y=40), key(d, x=-14, y=50)],
                    "rotate": [key(0, angle=0), key(open_t, angle=0), key(open_t + 0.25, angle=30), key(d, angle=36)]},
            "rays": {"rotate": [key(0, angle=0), key(d, angle=90 * level)], "scale": [key(0, x=0, y=0), key(open_t, x=0, y=0), key(open_t + 0.3, x=1 + 0.3 * level, y=1 + 0.3 * level), key(d, x=1.2, y=1.2)]},
            "bubble1": {"translate": [key(0, x=0, y=0), key(d, x=-20, y=120)]},
            "bubble2": {"translate": [key(0, x=0, y=0), key(d, x=20, y=140)]},
            "star": {"rotate": [key(0, angle=0), key(d, angle=360)], "scale": [key(0, x=0, y=0), key(open_t + 0.2, x=0, y=0), key(open_t + 0.5, x=1.6, y=1.6), key(d, x=1.2, y=1.2)]}},
            "slots": {"capsule_top": {"attachment": [key(0, name=None), key(drop, name="top_%d" % level)]},
                      "capsule_bottom": {"attachment": [key(0, name=None), key(drop, name="bottom_%d" % level)]},
                      "machine": {"color": [key(0, color="ffffffff"), key(open_t, color="ffffffff"), key(open_t + 0.3, color="ffffff00"), key(d, color="ffffff00")]},
                      "rays": {"attachment": [key(0, name="rays")], "color": [key(0, color="ffffff00"), key(open_t, color="ffffffc0"), key(d, color="ffffff80")]},
                      "bubble1": {"attachment": [key(0, name=None), key(open_t - 0.1, name="bubble")]},
                      "bubble2": {"attachment": [key(0, name=None), key(open_t, name="bubble")]},
                      "star": {"attachment": [key(0, name=None), key(open_t + 0.2, name="star")]}},
            "events": [{"time": round(drop, 3), "name": "formula"}, {"time": round(open_t, 3), "name": "bubble"}]}
        animations.append(anim)
    return skeleton("gacha_draw", bones, slots, [{"name": "default", "attachments": default}], animations,
                    (-120, -180, 240, 420), events=("formula", "bubble"))


def effect(parts, name, clip, kind, duration, loop_size=120):
    """A small particle effect: a few sprites on bones that fly, spin and fade."""
    c = {"level_up": "#ffd84a", "water": "#3fa9ff", "holy": "#fff6a8", "fire": "#ff6a3d", "boost": "#ffffff",
         "bonus": "#ffd84a", "finish": "#ff8fb0"}[kind]
    if kind == "level_up":
        parts.add("fx/%s/main" % kind, svg(150, 44, text(75, 34, 34, "LEVEL UP!", c, INK, 7)))
        parts.add("fx/%s/bit" % kind, svg(24, 32, poly([(12, 2), (22, 16), (15, 16), (15, 30), (9, 30), (9, 16), (2, 16)], "#5fd38a", INK, 2)))
    elif kind == "water":
        parts.add("fx/%s/main" % kind, svg(110, 110, circle(55, 55, 50, lighten(c, 0.5), c, 5, ' fill-opacity="0.35"') + shine(36, 32, 12, 7)))
        parts.add("fx/%s/bit" % kind, svg(20, 24, path("M10,2 q8,10 8,14 a8,8 0 0 1 -16,0 q0,-4 8,-14 z", c, INK, 2)))
    elif kind == "holy":
        parts.add("fx/%s/main" % kind, svg(90, 90, poly(star_points(45, 45, 42, 10, 4), c, None, 0, ' opacity="0.9"')))
        parts.add("fx/%s/bit" % kind, svg(24, 24, poly(star_points(12, 12, 11, 4, 4), "#ffffff", INK, 1.5)))
    elif kind == "fire":
        parts.add("fx/%s/main" % kind, svg(100, 110, path("M50,106 q-50,-10 -36,-60 q6,20 16,16 q-12,-34 20,-58 q0,30 22,40 q22,44 -22,62 z", c) +
                                           path("M50,100 q-20,-6 -12,-30 q8,8 12,4 q4,14 10,14 q2,10 -10,12 z", "#ffd84a", None, 0)))
        parts.add("fx/%s/bit" % kind, svg(20, 20, circle(10, 10, 7, "#ffd84a", INK, 2)))
    elif kind == "boost":
        parts.add("fx/%s/main" % kind, svg(160, 12, rect(0, 2, 160, 8, 4, c, None, 0, ' opacity="0.8"')))
        parts.add("fx/%s/bit" % kind, svg(80, 8, rect(0, 1, 80, 6, 3, "#7ec8ff", None, 0, ' opacity="0.8"')))
    else:
        parts.add("fx/%s/main" % kind, svg(200, 200, "".join(
            group(poly([(0, 0), (-12, -96), (12, -96)], c, None, 0, ' opacity="0.45"'), "translate(100 100) rotate(%d)" % (i * 30)) for i in range(12))))
        parts.add("fx/%s/bit" % kind, svg(24, 24, poly(star_points(12, 12, 11, 4.5), shift_hue(c, 40), INK, 1.5) if kind == "bonus"
                                            else rect(4, 6, 16, 10, 2, shift_hue(c, 100), INK, 1.5)))
    n = 6
    bones = [("root", None, 0, 0), ("main", "root", 0, 0)] + [("bit%d" % i, "root", 0, 0) for i in range(n)]
    slots = [("main", "main", "main")] + [("bit%d" % i, "bit%d" % i, "bit") for i in range(n)]
    sizes = {"level_up": (150, 44, 24, 32), "water": (110, 110, 20, 24), "holy": (90, 90, 24, 24), "fire": (100, 110, 20, 20),
             "boost": (160, 12, 80, 8), "bonus": (200, 200, 24, 24), "finish": (200, 200, 24, 24)}[kind]
    default = {"main": {"main": att("fx/%s/main" % kind, sizes[0], sizes[1])}}
    for i in range(n):
        default["bit%d" % i] = {"bit": att("fx/%s/bit" % kind, sizes[2], sizes[3])}
    d = duration
    bones_anim = {"main": {"scale": [key(0, x=0.6, y=0.6), key(d * 0.3, x=1.1, y=1.1), key(d, x=1, y=1)]}}
    slots_anim = {"main": {"color": [key(0, color="ffffff00"), key(d * 0.2, color="ffffffff"), key(d * 0.75, color="ffffffff"), key(d, color="ffffff00")]}}
    if kind in ("bonus", "finish"):
        bones_anim["main"] = {"rotate": [key(0, angle=0), key(d, angle=-60)]}
        slots_anim["main"] = {"color": [key(0, color="ffffffc0"), key(d / 2, color="ffffffff"), key(d, color="ffffffc0")]}
    for i in range(n):
        a = 2 * math.pi * i / n
        rx, ry = math.cos(a) * loop_size * 0.5, math.sin(a) * loop_size * 0.5 + (30 if kind == "level_up" else 0)
        if kind == "boost":
            rx, ry = -140, (i - n / 2) * 16
        start = d * i / (2 * n)
        bones_anim["bit%d" % i] = {"translate": [key(0, x=0, y=0), key(start, x=0, y=0), key(d, x=round(rx, 2), y=round(ry, 2))],
                                   "rotate": [key(0, angle=0), key(d, angle=180 if kind != "boost" else 0)]}
        slots_anim["bit%d" % i] = {"color": [key(0, color="ffffff00"), key(start, color="ffffffff"), key(d, color="ffffff00")]}
    anim = {"name": clip, "duration": d, "bones": bones_anim, "slots": slots_anim}
    return skeleton(name, bones, slots, [{"name": "default", "attachments": default}], [anim],
                    (-loop_size, -loop_size, loop_size * 2, loop_size * 2))


def main():
    a = arguments()
    parts = Atlas(a.out, "cast_parts")
    out = {}
    named = story_skins(a.content)
    out["egg"] = egg(parts)
    for who in ("shop_clerk", "lab_clerk", "library_mascot"):
        out[who] = character(parts, a.hand, who)
    out["apollo"] = character(parts, a.hand, "apollo", named[3])
    out["luna"] = character(parts, a.hand, "luna", named[4])
    out["gacha_draw"] = gacha(parts)
    for name, clip, kind, d in (("effect_level_up", "LevelUpAnimation", "level_up", 0.9),
                                ("effect_water", "WaterAnimation", "water", 0.6),
                                ("effect_holy", "HolyAnimation", "holy", 0.6),
                                ("effect_fire", "FireAnimation", "fire", 0.5),
                                ("effect_boost", "BoostAnimation", "boost", 0.6),
                                ("effect_battle_bonus", "loop", "bonus", 2.0),
                                ("effect_exploration_finish", "loop", "finish", 1.5)):
        out[name] = effect(parts, name, clip, kind, d)
    parts.finish()
    for name, data in out.items():
        write_skeleton(os.path.join(a.skeletons, name + ".json"), data)


if __name__ == "__main__":
    main()
