"""The characters that every stage shows: one monster skin and one icon per monster row,
the avatar's body, heads per personality and an attachment per equipment piece, the
avatar icons per personality, and the two skeletons (monster, avatar) that dress them."""

import json
import os

import avatarkit
import equipkit
import monsterkit
from svgkit import *


def colour_hex(rgba):
    return "".join("%02x" % int(round(v * 255)) for v in rgba)


def key(t, **values):
    k = {"time": round(t, 4)}
    k.update(values)
    return k


def monster_animations():
    bob = [key(0, x=1, y=1), key(0.3, x=1.04, y=0.95), key(0.6, x=0.98, y=1.03), key(1.2, x=1, y=1)]
    def lean(sign, to_attack):
        a, b = (0, 12 * sign), (12 * sign, 0)
        tx = (0, -14 * sign), (-14 * sign, 0)
        if not to_attack:
            a, b, tx = b, a, (tx[1], tx[0])
        d = 0.2
        return {"duration": d, "bones": {
            "body": {"rotate": [key(0, angle=a[0] if to_attack else a[1]), key(d, angle=a[1] if to_attack else a[0])],
                     "translate": [key(0, x=tx[0][0] if to_attack else tx[1][1], y=0), key(d, x=tx[0][1] if to_attack else tx[1][0], y=4 if to_attack else 0)]},
            "limb_front": {"rotate": [key(0, angle=0), key(d, angle=-40 * sign if to_attack else 0)]},
            "top": {"rotate": [key(0, angle=0), key(d * 0.5, angle=8 * sign), key(d, angle=0)]}}}
    anims = [{"name": "wait", "duration": 1.2, "bones": {
        "body": {"scale": bob, "translate": [key(0, x=0, y=0), key(0.3, x=0, y=-1.5), key(0.6, x=0, y=1), key(1.2, x=0, y=0)]},
        "face": {"translate": [key(0, x=0, y=0), key(0.3, x=0, y=-1), key(0.6, x=0, y=1), key(1.2, x=0, y=0)]},
        "top": {"rotate": [key(0, angle=0), key(0.4, angle=-6), key(0.8, angle=6), key(1.2, angle=0)]},
        "limb_front": {"rotate": [key(0, angle=0), key(0.6, angle=12), key(1.2, angle=0)]},
        "limb_back": {"rotate": [key(0, angle=0), key(0.6, angle=-12), key(1.2, angle=0)]},
        "tail": {"rotate": [key(0, angle=0), key(0.6, angle=14), key(1.2, angle=0)]}},
        "slots": {"sparkle": {"color": [key(0, color="ffffffff"), key(0.6, color="ffffff40"), key(1.2, color="ffffffff")]}}}]
    for name, sign, attack in (("move_to_attack", 1, True), ("move_to_wait", 1, False),
                               ("move_to_attack_reverse", -1, True), ("move_to_wait_reverse", -1, False)):
        a = lean(sign, attack)
        a["name"] = name
        anims.append(a)
    return anims


def monster_skeleton(monsters):
    skins = []
    for skin_name, attachments in monsters:
        skins.append({"name": skin_name, "attachments": attachments})
    first = [s for s, _ in monsters][:1]
    return {"format": "quorbit-skeleton", "version": 1, "name": "monster", "atlases": ["monster_parts"],
            "bounds": {"x": -80, "y": 0, "width": 160, "height": 150},
            "bones": [dict(name=n, **({"parent": p} if p else {}), x=x, y=y) for n, p, x, y in monsterkit.BONES],
            "slots": [{"name": n, "bone": b, "color": "ffffffff", "attachment": n} for n, b in monsterkit.SLOTS],
            "skins": [{"name": "default", "attachments": {}}] + skins,
            "events": [], "animations": monster_animations(), "mix": {"default": 0.05},
            "preview_skins": first}


def avatar_animations():
    d = 0.2
    return [
        {"name": "wait", "duration": 1.0, "bones": {
            "torso": {"translate": [key(0, x=0, y=0), key(0.5, x=0, y=-1.5), key(1.0, x=0, y=0)]},
            "head": {"rotate": [key(0, angle=0), key(0.5, angle=-3), key(1.0, angle=0)],
                     "translate": [key(0, x=0, y=0), key(0.5, x=0, y=-1), key(1.0, x=0, y=0)]},
            "arm_front": {"rotate": [key(0, angle=0), key(0.5, angle=6), key(1.0, angle=0)]},
            "arm_back": {"rotate": [key(0, angle=0), key(0.5, angle=-6), key(1.0, angle=0)]}}},
        {"name": "move_to_attack", "duration": d, "bones": {
            "torso": {"rotate": [key(0, angle=0), key(d, angle=-10)], "translate": [key(0, x=0, y=0), key(d, x=6, y=2)]},
            "arm_front": {"rotate": [key(0, angle=40), key(d * 0.4, angle=70), key(d, angle=-60)]},
            "leg_front": {"rotate": [key(0, angle=0), key(d, angle=20)]},
            "leg_back": {"rotate": [key(0, angle=0), key(d, angle=-20)]}}},
        {"name": "move_to_wait", "duration": d, "bones": {
            "torso": {"rotate": [key(0, angle=-10), key(d, angle=0)], "translate": [key(0, x=6, y=2), key(d, x=0, y=0)]},
            "arm_front": {"rotate": [key(0, angle=-60), key(d, angle=0)]},
            "leg_front": {"rotate": [key(0, angle=20), key(d, angle=0)]},
            "leg_back": {"rotate": [key(0, angle=-20), key(d, angle=0)]}}},
        {"name": "lose", "duration": 0.6, "bones": {
            "hip": {"rotate": [key(0, angle=0), key(0.35, angle=70, curve=[0.3, 0, 0.7, 1]), key(0.6, angle=82)],
                    "translate": [key(0, x=0, y=0), key(0.35, x=-14, y=-18), key(0.6, x=-18, y=-22)]},
            "head": {"rotate": [key(0, angle=0), key(0.6, angle=14)]},
            "arm_front": {"rotate": [key(0, angle=0), key(0.6, angle=80)]},
            "arm_back": {"rotate": [key(0, angle=0), key(0.6, angle=-60)]}}},
    ]


def place(w, h, x, y):
    return {"x": round(x, 2), "y": round(y, 2), "width": round(w, 2), "height": round(h, 2)}


def main():
    a = arguments()
    stages = {s["id"] for s in load_table(a.content, "Stage")}
    monsters = load_table(a.content, "Monster")
    parts = Atlas(a.out, "monster_parts")
    icons = Atlas(a.out, "monster_icons", persistent=True)
    skins = []
    for row in monsters:
        mid = row["id"]
        stage = mid // 1000
        number = stage % 1000
        kind = stage // 1000
        area = area_of_stage_number(number) if kind in (1, 2) else 6 + kind
        plan, big, monster_parts = monsterkit.build(row, area, kind)
        attachments = {}
        for pt in monster_parts:
            if not pt.w:
                continue
            region = "monster/%d/%s" % (mid, pt.slot)
            parts.add(region, pt.svg(), group=str(stage))
            x, y = monsterkit.attachment_place(pt, big)
            attachments[pt.slot] = {pt.slot: dict(region=region, **place(pt.w, pt.h, x, y))}
        skins.append(("%d/monster_%d" % (stage, mid), attachments))
        icons.add("monster_icon_%d" % mid, monsterkit.icon_svg(monster_parts, big))

    personalities = load_table(a.content, "Personality")
    equipment = load_table(a.content, "Equipment")
    avatar_ids = [m["id"] for m in monsters if m.get("is_player_spine") == 1]
    body = Atlas(a.out, "avatar_parts")
    body.add("avatar/torso", avatarkit.torso())
    body.add("avatar/arm_front", avatarkit.arm(True))
    body.add("avatar/arm_back", avatarkit.arm(False))
    body.add("avatar/leg_front", avatarkit.leg(True))
    body.add("avatar/leg_back", avatarkit.leg(False))
    body.add("avatar/shadow", avatarkit.shadow())
    body.add("avatar/head_default", avatarkit.head(0))
    default = {"torso": {"torso": dict(region="avatar/torso", **place(34, 30, 0, 0))},
               "arm_front": {"arm_front": dict(region="avatar/arm_front", **place(16, 30, 0, -11))},
               "arm_back": {"arm_back": dict(region="avatar/arm_back", **place(16, 30, 0, -11))},
               "leg_front": {"leg_front": dict(region="avatar/leg_front", **place(16, 26, 0, -20))},
               "leg_back": {"leg_back": dict(region="avatar/leg_back", **place(16, 26, 0, -20))},
               "shadow": {"shadow": dict(region="avatar/shadow", **place(60, 14, 0, 2))},
               "head": {"head": dict(region="avatar/head_default", **place(64, 64, 2, 22))}}
    avatar_skins = [{"name": "default", "attachments": default}]
    head_ids = sorted({p.get("spine_head_id", 0) for p in personalities})
    for head_id in head_ids:
        region = "avatar/head_%d" % head_id
        body.add(region, avatarkit.head(head_id))
        avatar_skins.append({"name": "head/head_%d" % head_id,
                             "attachments": {"head": {"head": dict(region=region, **place(64, 64, 2, 22))}}})
    for row in equipment:
        pos = row["id"] // 10000
        if pos not in equipkit.BOX:
            continue
        slot, ox, oy = avatarkit.EQUIP_PLACE[pos]
        w, h = equipkit.BOX[pos]
        for suffix in [0] + equipkit.suffixes(personalities):
            name = "%s/%s_%d" % (equipkit.POSITION_NAMES[pos], equipkit.POSITION_NAMES[pos], row["id"])
            if suffix:
                name += "_%d" % suffix
            region = "avatar/" + name.replace("/", "_")
            body.add(region, equipkit.draw(row, suffix))
            y = oy + (h / 2 - 18 if pos == 2 else 0)
            avatar_skins.append({"name": name, "attachments": {slot: {slot: dict(region=region, **place(w, h, ox, y))}}})

    # The avatar icons of personality rewards: the head over the default body colours.
    for avatar_id in avatar_ids:
        for p in personalities:
            head = avatarkit.head(p.get("spine_head_id", 0))
            inner = head[head.index(">") + 1:head.rindex("</svg>")]
            icons.add("monster_icon_%d_%d" % (avatar_id, p["id"]),
                      svg(60, 60, circle(30, 32, 27, lighten(ELEMENT[p["id"] % 7], 0.4)) + group(inner, "translate(2 2) scale(0.88)")))

    parts.finish()
    icons.finish()
    body.finish()
    write_skeleton(os.path.join(a.skeletons, "monster.json"), monster_skeleton(skins))
    preview = ["head/head_%d" % head_ids[0]] if head_ids else []
    for pos in (1, 2, 3, 4):
        firsts = [s["name"] for s in avatar_skins if s["name"].startswith(equipkit.POSITION_NAMES[pos] + "/")]
        if firsts:
            preview.append(firsts[0])
    write_skeleton(os.path.join(a.skeletons, "avatar.json"), {
        "format": "quorbit-skeleton", "version": 1, "name": "avatar", "atlases": ["avatar_parts"],
        "bounds": {"x": -50, "y": 0, "width": 100, "height": 135},
        "bones": [dict(name=n, **({"parent": p} if p else {}), x=x, y=y) for n, p, x, y in avatarkit.BONES],
        "slots": [{"name": n, "bone": b, "color": "ffffffff", "attachment": n} for n, b in avatarkit.SLOTS],
        "skins": avatar_skins, "events": [], "animations": avatar_animations(),
        "mix": {"default": 0.05}, "preview_skins": preview})


if __name__ == "__main__":
    main()
