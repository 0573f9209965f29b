"""Icons read from the content tables: one per item, equipment piece (with the variants
that personalities ask for), interior, challenge effect type and challenge ability."""

import math

import equipkit
from svgkit import *

HEAL = ["#ff5a8a", "#ff8f3d", "#b36bff", "#3fd0ff", "#5fd38a"]
TICKET_GLYPH = {40001: "auto", 40002: "boost", 40003: "egg", 40004: "star"}


def potion(colour, size_step):
    s = 64
    neck = rect(26, 6, 12, 12, 3, "#c98c4f")
    body = path("M24,18 h16 v8 q14,8 14,22 a22,18 0 0 1 -44,0 q0,-14 14,-22 z", "#eef6ff")
    liquid = path("M13,42 q19,-6 38,0 a19,14 0 0 1 -38,0 z", colour, None, 0)
    bubbles = "".join(circle(20 + 9 * i, 44 - 4 * (i % 2), 2 + i % 2, lighten(colour, 0.6), None, 0) for i in range(size_step + 1))
    return svg(s, s, group(neck + body + liquid + bubbles + shine(22, 32, 4, 7, 0.7), "translate(4 1) scale(0.88)"))


def cube(colour):
    top = poly([(32, 6), (56, 18), (32, 30), (8, 18)], lighten(colour, 0.35))
    left = poly([(8, 18), (32, 30), (32, 58), (8, 46)], colour)
    right = poly([(56, 18), (32, 30), (32, 58), (56, 46)], darken(colour, 0.25))
    return svg(64, 64, top + left + right + shine(30, 17, 7, 3, 0.6))


def crystal(colour):
    body = poly([(32, 4), (50, 22), (42, 58), (22, 58), (14, 22)], colour)
    body += poly([(32, 4), (40, 22), (32, 58), (24, 22)], lighten(colour, 0.35), INK, 2)
    return svg(64, 64, body + shine(26, 20, 3, 8, 0.7))


def ticket(item_id):
    kind = TICKET_GLYPH.get(item_id, "star")
    colour = {"auto": "#48d17a", "boost": "#ffc83a", "egg": "#ff9fbf", "star": "#7ec8ff"}[kind]
    body = path("M4,16 h56 v10 a6,6 0 0 0 0,12 v10 h-56 v-10 a6,6 0 0 0 0,-12 z", colour)
    body += path("M44,18 v28", "none", darken(colour, 0.3), 2, ' stroke-dasharray="3 3"')
    if kind == "auto":
        body += poly([(14, 24), (24, 32), (14, 40)], "#ffffff", INK, 2) + poly([(24, 24), (34, 32), (24, 40)], "#ffffff", INK, 2)
    elif kind == "boost":
        body += poly([(26, 20), (16, 34), (24, 34), (20, 44), (32, 28), (24, 28)], "#ffffff", INK, 2)
    elif kind == "egg":
        body += ellipse(24, 32, 9, 11, "#fff6e6", INK, 2)
    else:
        body += poly(star_points(24, 32, 10, 4.5), "#ffffff", INK, 2)
    return svg(64, 64, body)


def chip(item_id):
    colour = shift_hue("#3fa9ff", (item_id % 100) * 47)
    body = rect(12, 12, 40, 40, 6, colour)
    for i in range(4):
        x = 18 + i * 9
        body += path("M%g,4 v8 M%g,52 v8 M4,%g h8 M52,%g h8" % (x, x, x, x), "none", INK, 3)
    body += rect(20, 20, 24, 24, 4, lighten(colour, 0.4), INK, 2)
    body += text(32, 38, 14, str(item_id % 100), "#ffffff", INK, 3)
    return svg(64, 64, body)


def item_icon(row):
    item_id = row["id"]
    kind = item_id // 10000
    if kind == 1:
        step = item_id % 100
        return potion(HEAL[(step - 1) % len(HEAL)], min(4, step))
    if kind == 2:
        return cube(CUBE.get(item_id - 20000, "#9aa3b5"))
    if kind == 3:
        return crystal(ELEMENT.get(item_id - 30000, "#9aa3b5"))
    if kind == 4:
        return ticket(item_id)
    return chip(item_id)


def interior_icon(row, palette):
    wall, floor, accent = palette
    body = rect(2, 2, 60, 60, 10, wall)
    body += rect(4, 40, 56, 20, 6, floor, None, 0)
    body += rect(12, 12, 16, 14, 3, "#bfe8ff", INK, 2) + rect(36, 28, 20, 14, 4, accent, INK, 2)
    body += rect(2, 2, 60, 60, 10, "none", INK, 3)
    return svg(64, 64, body)


def interior_palette(interior_id):
    r = rng("interior", interior_id)
    hue = r.uniform(0, 360)
    wall = shift_hue("#ffd9b0", hue, 0.7)
    floor = shift_hue("#c98c4f", hue * 0.3, 0.9, 0.9)
    accent = shift_hue("#ff7aa8", hue + 120)
    return wall, floor, accent


EFFECT_GLYPHS = ["heart", "sword", "sword_plus", "target", "burst", "target_small", "burst_small", "heart_plus",
                 "heart_up", "fang", "coin_rush", "coin", "coin_bag", "wing", "eye", "cart"]


def glyph(name, colour):
    if name.startswith("heart"):
        g = path("M32,52 q-22,-14 -22,-28 a11,11 0 0 1 22,-4 a11,11 0 0 1 22,4 q0,14 -22,28 z", "#ff5a8a")
    elif name.startswith("sword"):
        g = group(rect(-5, -24, 10, 36, 4, "#eef3ff") + rect(-14, 10, 28, 6, 3, "#ffd84a") + rect(-4, 16, 8, 10, 3, "#8a5a3a"),
                  "translate(32 32) rotate(-40)")
    elif name.startswith("target"):
        g = circle(32, 32, 20, "#ffffff") + circle(32, 32, 12, "#ff5a6e") + circle(32, 32, 5, "#ffffff", INK, 2)
    elif name.startswith("burst"):
        g = poly(star_points(32, 32, 22, 11, 10), "#ffc83a")
    elif name.startswith("coin"):
        g = circle(32, 34, 16, "#ffd23a") + text(32, 40, 16, "G", "#d98f00", None, 0)
    elif name == "fang":
        g = path("M16,18 h32 l-8,28 l-8,-14 l-8,14 z", "#ffffff")
    elif name == "wing":
        g = path("M12,40 q4,-26 40,-24 q-6,8 -14,8 q8,4 10,10 q-10,2 -16,-2 q2,8 -2,12 z", "#ffffff")
    elif name == "eye":
        g = path("M8,32 q24,-22 48,0 q-24,22 -48,0 z", "#ffffff") + circle(32, 32, 8, "#3fa9ff", INK, 2)
    else:
        g = rect(14, 22, 36, 22, 6, "#c98c4f") + circle(22, 48, 4, INK, None, 0) + circle(42, 48, 4, INK, None, 0)
    if name.endswith("_plus"):
        g += circle(50, 14, 9, "#48d17a", INK, 2) + text(50, 19, 14, "+", "#ffffff", None, 0)
    if name.endswith("_up"):
        g += poly([(50, 6), (58, 18), (42, 18)], "#48d17a", INK, 2)
    if name.endswith("_small") or name.endswith("_rush") or name.endswith("_bag"):
        g += circle(50, 50, 8, "#7ec8ff", INK, 2)
    return svg(64, 64, circle(32, 32, 29, colour) + g)


def main():
    a = arguments()
    items = Atlas(a.out, "item_icons", persistent=True)
    for row in load_table(a.content, "Item"):
        items.add("item_icon_%d" % row["id"], item_icon(row))
    items.finish()

    personalities = load_table(a.content, "Personality")
    equipment = Atlas(a.out, "equipment_icons")
    for row in load_table(a.content, "Equipment"):
        equipment.add("equipment_icon_%d" % row["id"], equipkit.icon(row))
        for suffix in equipkit.suffixes(personalities):
            equipment.add("equipment_icon_%d_%d" % (row["id"], suffix), equipkit.icon(row, suffix))
    equipment.finish()

    interiors = Atlas(a.out, "interior_icons", persistent=True)
    for row in load_table(a.content, "Interior"):
        interiors.add("interior_icon_%d" % row["id"], interior_icon(row, interior_palette(row["id"])))
    interiors.finish()

    effects = Atlas(a.out, "challenge_effect_icons", persistent=True)
    for icon_type in sorted({r["icon_type"] for r in load_table(a.content, "ChallengeContinuousEffectType")}):
        name = EFFECT_GLYPHS[(icon_type - 1) % len(EFFECT_GLYPHS)]
        effects.add("challenge_effect_icon_%d" % icon_type, glyph(name, shift_hue("#7ec8ff", icon_type * 23)))
    effects.finish()

    effect_types = {r["id"]: r["icon_type"] for r in load_table(a.content, "ChallengeContinuousEffectType")}
    abilities = Atlas(a.out, "challenge_ability_icons", persistent=True)
    for row in load_table(a.content, "ChallengeAbility"):
        icon_type = effect_types.get(row.get("effect_type"), row["id"])
        name = EFFECT_GLYPHS[(icon_type - 1) % len(EFFECT_GLYPHS)]
        body = glyph(name, "#a46bff")
        abilities.add("challenge_ability_icon_%d" % row["id"], body.replace(
            "</svg>", poly(star_points(52, 12, 9, 4), "#ffd84a", INK, 2) + "</svg>"))
    abilities.finish()


if __name__ == "__main__":
    main()
