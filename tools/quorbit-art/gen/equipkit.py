"""Equipment pictures from templates: helms, weapons, shields and armour, coloured by
the piece's cube colour, shaped by a template chosen from its id, with the variant a
personality asks for ("_{suffix}") carrying a ribbon and softer colours. The same
drawing serves the equipment icon and the avatar's attachment."""

from svgkit import *

POSITION_NAMES = {1: "helm", 2: "weapon", 3: "shield", 4: "armor"}
METALS = ["#d9e2f0", "#ffd86b", "#c7b3ff", "#9fe8d8"]
# Each piece is drawn into a box of this size (layout units); the avatar places the box.
BOX = {1: (72, 60), 2: (44, 96), 3: (52, 60), 4: (52, 46)}


def template(piece_id, count):
    """Neighbouring ids get different templates; the hundreds shift the order."""
    return (piece_id % 100 - 1 + (piece_id // 100) % 100) % count


def piece_colours(row, suffix):
    base = CUBE.get(row.get("cube_color", 1), "#9aa3b5")
    metal = METALS[(row["id"] // 7) % len(METALS)]
    if suffix:
        base = lighten(shift_hue(base, 18 * suffix), 0.25)
        metal = lighten(metal, 0.2)
    return base, metal


def ribbon(x, y, colour="#ff8fc8"):
    return (path("M%g,%g l-9,-6 l0,12 z" % (x, y), colour, INK, 2) +
            path("M%g,%g l9,-6 l0,12 z" % (x, y), colour, INK, 2) + circle(x, y, 3.5, lighten(colour, 0.3), INK, 2))


def helm(row, suffix):
    w, h = BOX[1]
    base, metal = piece_colours(row, suffix)
    kind = template(row["id"], 5)
    cx = w / 2
    if kind == 0:  # round cap with a brim
        body = path("M8,44 a28,30 0 0 1 56,0 z", base) + rect(4, 40, 64, 10, 5, metal)
        body += circle(cx, 12, 6, metal)
    elif kind == 1:  # horned helm
        body = path("M6,30 q-4,-22 8,-28 q-2,16 8,22 z", "#fff6e6") + path("M66,30 q4,-22 -8,-28 q2,16 -8,22 z", "#fff6e6")
        body += path("M10,46 a26,28 0 0 1 52,0 z", metal) + rect(8, 40, 56, 10, 4, base)
    elif kind == 2:  # crown
        body = poly([(10, 48), (10, 18), (22, 32), (36, 10), (50, 32), (62, 18), (62, 48)], metal)
        body += rect(10, 38, 52, 10, 3, base) + circle(36, 22, 5, base, INK, 2)
    elif kind == 3:  # hood
        body = path("M6,50 q0,-46 30,-46 q30,0 30,46 q-8,-8 -30,-8 q-22,0 -30,8 z", base)
        body += path("M20,44 q16,-10 32,0", "none", metal, 3)
    else:  # knight helm with plume
        body = path("M36,4 q18,-2 18,14 q-10,-6 -18,0 z", base) + path("M12,50 v-18 a24,24 0 0 1 48,0 v18 z", metal)
        body += rect(18, 34, 36, 6, 3, INK, None, 0)
    if suffix:
        body += ribbon(58, 36)
    body += shine(24, 24, 7, 4, 0.45)
    return svg(w, h, body)


def weapon(row, suffix):
    w, h = BOX[2]
    base, metal = piece_colours(row, suffix)
    kind = template(row["id"], 5)
    cx = w / 2
    if kind == 0:  # sword
        body = path("M%g,4 l8,12 v52 h-16 v-52 z" % cx, metal) + rect(4, 66, 36, 8, 4, base) + rect(cx - 5, 74, 10, 18, 4, "#8a5a3a")
        body += path("M%g,14 v50" % cx, "none", lighten(metal, 0.5), 2)
    elif kind == 1:  # axe
        body = rect(cx - 4, 10, 8, 82, 4, "#8a5a3a") + path("M%g,12 q26,4 22,30 q-12,-6 -22,0 z" % (cx + 2), metal)
        body += path("M%g,12 q-16,10 -14,26 q8,-6 14,-4 z" % (cx - 2), base)
    elif kind == 2:  # staff with an orb
        body = rect(cx - 4, 24, 8, 70, 4, "#a0703e") + circle(cx, 16, 13, base) + shine(cx - 4, 11, 4, 3)
        body += path("M%g,30 q-10,-10 -4,-24 M%g,30 q10,-10 4,-24" % (cx - 6, cx + 6), "none", metal, 3)
    elif kind == 3:  # spear
        body = rect(cx - 3, 22, 6, 72, 3, "#a0703e") + poly([(cx, 2), (cx + 10, 26), (cx, 32), (cx - 10, 26)], metal)
        body += rect(cx - 8, 30, 16, 6, 3, base)
    else:  # hammer
        body = rect(cx - 4, 26, 8, 66, 4, "#8a5a3a") + rect(4, 8, 36, 24, 6, metal) + rect(4, 14, 36, 8, 0, base, None, 0)
    if suffix:
        body += ribbon(cx, 70 if kind == 0 else 40)
    return svg(w, h, body)


def shield(row, suffix):
    w, h = BOX[3]
    base, metal = piece_colours(row, suffix)
    kind = template(row["id"], 4)
    if kind == 0:  # round
        body = circle(26, 30, 24, metal) + circle(26, 30, 17, base) + circle(26, 30, 6, metal, INK, 2)
    elif kind == 1:  # kite
        body = path("M4,6 h44 v18 q0,24 -22,34 q-22,-10 -22,-34 z", metal) + path("M11,12 h30 v12 q0,16 -15,24 q-15,-8 -15,-24 z", base, None, 0)
    elif kind == 2:  # tower
        body = rect(6, 4, 40, 54, 8, base) + rect(6, 4, 40, 54, 8, "none", metal, 5) + path("M26,12 v38 M14,30 h24", "none", metal, 4)
    else:  # buckler with a star
        body = circle(26, 30, 22, base) + poly(star_points(26, 31, 13, 6), metal, INK, 2)
    if suffix:
        body += ribbon(40, 12)
    body += shine(18, 18, 6, 4, 0.45)
    return svg(w, h, body)


def armor(row, suffix):
    w, h = BOX[4]
    base, metal = piece_colours(row, suffix)
    kind = template(row["id"], 4)
    if kind == 0:  # tunic with a belt
        body = path("M8,6 h36 l6,36 h-48 z", base) + rect(4, 28, 44, 7, 3, "#8a5a3a") + rect(22, 27, 8, 9, 2, metal, INK, 2)
    elif kind == 1:  # plate
        body = path("M6,6 h40 l2,34 q-22,8 -44,0 z", metal) + path("M14,12 h24 l1,20 q-13,5 -26,0 z", base, None, 0)
    elif kind == 2:  # robe
        body = path("M10,4 h32 l8,40 h-48 z", base) + path("M26,4 v40", "none", metal, 4) + circle(26, 14, 4, metal, INK, 2)
    else:  # vest over a shirt
        body = path("M8,6 h36 l4,36 h-44 z", "#fff6e6") + path("M8,6 h12 l2,36 h-18 z", base) + path("M44,6 h-12 l-2,36 h18 z", base)
    if suffix:
        body += ribbon(26, 8)
    return svg(w, h, body)


def draw(row, suffix=0):
    pos = row["id"] // 10000
    return {1: helm, 2: weapon, 3: shield, 4: armor}.get(pos, armor)(row, suffix)


def icon(row, suffix=0, size=64):
    """The piece centred on a square, as the equipment lists show it."""
    w, h = BOX.get(row["id"] // 10000, BOX[4])
    inner = draw(row, suffix)
    k = min((size - 8) / w, (size - 8) / h)
    body = inner[inner.index(">") + 1:inner.rindex("</svg>")]
    return svg(size, size, group(body, "translate(%g %g) scale(%g)" % ((size - w * k) / 2, (size - h * k) / 2, k)))


def suffixes(personalities):
    return sorted({p.get("equipment_desired_suffix", 0) for p in personalities} - {0})
