"""Monsters from body plans: ten plans (blob, bird, beast, mushroom, ghost, golem, plant,
fish, dragon, beetle) x the element palettes x an accessory per area, with crowns for
bosses and sparkles for rare ones. A monster is a set of parts, each an SVG with its
place on a bone of the shared monster skeleton; the icon is the same parts composed."""

import math

from svgkit import *

PLANS = ["blob", "bird", "beast", "mushroom", "ghost", "golem", "plant", "fish", "dragon", "beetle"]
AREA_ACCESSORIES = ["sprout", "flower", "shell", "crystal", "flame", "star", "leaf", "bolt"]

# Bones of the monster skeleton (x, y relative to the parent; y up). Monsters face left.
BONES = [("root", None, 0, 0), ("body", "root", 0, 46), ("face", "body", -10, 6), ("top", "body", 0, 38),
         ("limb_front", "body", -34, -8), ("limb_back", "body", 30, -4), ("feet", "root", 0, 10),
         ("tail", "body", 40, -10)]
# Slots in drawing order: first drawn first (behind).
SLOTS = [("shadow", "root"), ("tail", "tail"), ("limb_back", "limb_back"), ("feet", "feet"), ("body", "body"),
         ("face", "face"), ("limb_front", "limb_front"), ("top", "top"), ("sparkle", "top"), ("glitch", "body")]


class Part:
    def __init__(self, slot, w, h, body, x=0.0, y=0.0):
        self.slot, self.w, self.h, self.body, self.x, self.y = slot, w, h, body, x, y

    def svg(self):
        return svg(self.w, self.h, self.body)


def palette(row, r):
    element = row.get("attack_element_type", 0) or 0
    base = shift_hue(ELEMENT.get(element, ELEMENT[0]), r.uniform(-14, 14), r.uniform(0.85, 1.1))
    return {"base": base, "shade": darken(base, 0.22), "belly": lighten(base, 0.55), "accent": shift_hue(base, 150, 0.9),
            "element": element}


def eyes(r, mood, w=44, h=24):
    body = ""
    spread = 11
    for i, dx in enumerate((-spread, spread)):
        cx = w / 2 + dx
        if mood == "angry":
            body += ellipse(cx, h / 2 + 2, 6, 6.5, "#ffffff", INK, 2.5) + circle(cx - 1.5, h / 2 + 3, 3.2, INK, None, 0)
            body += path("M%g,%g l12,%g" % (cx - 6, h / 2 - 7 + (4 if dx > 0 else 0), -4 if dx > 0 else 4), "none", INK, 3)
        elif mood == "sleepy":
            body += path("M%g,%g q6,5 12,0" % (cx - 6, h / 2 + 2), "none", INK, 3)
        elif mood == "sparkle":
            body += ellipse(cx, h / 2, 6.5, 8, INK, None, 0) + circle(cx - 2, h / 2 - 3, 2.6, "#ffffff", None, 0)
            body += circle(cx + 2, h / 2 + 3, 1.3, "#ffffff", None, 0)
        else:
            body += ellipse(cx, h / 2, 5.5, 7, INK, None, 0) + circle(cx - 1.6, h / 2 - 2.5, 2.2, "#ffffff", None, 0)
    return body


def mouth(kind, w=44, y=22):
    cx = w / 2 - 2
    if kind == "fang":
        return path("M%g,%g q8,6 16,0" % (cx - 8, y), "none", INK, 2.5) + poly([(cx - 4, y + 2), (cx - 1, y + 7), (cx + 1, y + 2)], "#ffffff", INK, 1.5)
    if kind == "open":
        return path("M%g,%g q7,10 14,0 z" % (cx - 7, y), "#ff7a8a", INK, 2.5)
    return path("M%g,%g q6,5 12,0" % (cx - 6, y), "none", INK, 2.5)


def face_part(r, mood, mouth_kind, cheeks):
    w, h = 44, 32
    body = eyes(r, mood, w, 22) + mouth(mouth_kind, w, 25)
    if cheeks:
        body += ellipse(7, 22, 4, 2.5, "#ff8fb0", None, 0, ' opacity="0.8"') + ellipse(37, 22, 4, 2.5, "#ff8fb0", None, 0, ' opacity="0.8"')
    return Part("face", w, h, body)


def accessory(kind, p, big=1.0):
    w, h = 40, 34
    a = p["accent"]
    if kind == "sprout":
        body = path("M20,32 q0,-12 0,-18", "none", "#3f9b4a", 3) + path("M20,16 q-14,-4 -14,-14 q12,0 14,14 z", "#5fd38a") + path("M20,16 q12,-2 14,-12 q-12,-2 -14,12 z", "#7be39a")
    elif kind == "flower":
        body = "".join(circle(20 + 8 * math.cos(i * 1.2566), 16 + 8 * math.sin(i * 1.2566), 6, lighten(a, 0.3)) for i in range(5)) + circle(20, 16, 5, "#ffd84a")
    elif kind == "shell":
        body = path("M6,30 q14,-30 28,0 z", "#ffd9e8") + path("M13,30 q7,-18 14,0 M20,30 v-22", "none", INK, 2)
    elif kind == "crystal":
        body = poly([(20, 2), (28, 18), (20, 32), (12, 18)], "#9fe8ff") + poly([(30, 12), (35, 22), (30, 32), (25, 22)], "#c6f4ff")
    elif kind == "flame":
        body = path("M20,32 q-14,-6 -8,-20 q2,8 6,6 q-4,-12 6,-16 q0,10 8,14 q6,12 -12,16 z", "#ff9f3d")
    elif kind == "star":
        body = poly(star_points(20, 18, 14, 6), "#ffe27a")
    elif kind == "leaf":
        body = path("M6,30 q2,-26 28,-26 q0,24 -28,26 z", "#7bd36a") + path("M8,28 q10,-10 22,-20", "none", INK, 2)
    else:
        body = poly([(22, 2), (10, 18), (19, 18), (14, 32), (30, 14), (21, 14)], "#ffe600")
    return Part("top", w * big, h * big, group(body, "scale(%g)" % big) if big != 1 else body, 0, 8)


def crown(big, gold="#ffd84a", gem="#ff4d5e"):
    w, h = 44 * big, 30 * big
    body = poly([(4, 28), (4, 8), (14, 18), (22, 2), (30, 18), (40, 8), (40, 28)], gold) + circle(22, 20, 4, gem, INK, 2)
    return Part("top", w, h, group(body, "scale(%g)" % big), 0, 12)


def sparkle():
    body = poly(star_points(12, 12, 11, 4, 4), "#fff6a8", INK, 2) + poly(star_points(36, 28, 7, 2.5, 4), "#ffffff", INK, 1.5)
    return Part("sparkle", 48, 40, body, 34, 14)


def glitch(p, r):
    body = "".join(rect(r.uniform(0, 40), r.uniform(0, 40), 6, 6, 1, shift_hue(p["base"], 180), INK, 1.5) for _ in range(5))
    return Part("glitch", 48, 48, body, 30, -20)


def limb(kind, colour, w=26, h=30, flip=False):
    if kind == "wing":
        d = "M22,4 q-22,2 -20,26 q8,-6 12,-4 q0,-8 8,-10 z"
    elif kind == "fin":
        d = "M4,4 q22,4 20,22 q-12,-2 -20,-22 z"
    elif kind == "leafarm":
        d = "M22,6 q-20,0 -20,22 q18,-2 20,-22 z"
    elif kind == "claw":
        d = "M8,2 h10 v16 l6,8 l-6,0 l-2,-4 l-2,4 l-6,0 l-2,-6 z"
    else:  # paw
        d = "M7,2 h12 v18 a8,8 0 0 1 -12,0 z"
    tr = ' transform="translate(%g 0) scale(-1 1)"' % w if flip else ""
    return '<path d="%s" %s%s/>' % (d, style(colour), tr)


def build(row, area, stage_kind):
    """The parts of one monster: a list of Part with places relative to their bones."""
    mid = row["id"]
    r = rng("monster", mid)
    plan = PLANS[r.randrange(len(PLANS))]
    p = palette(row, r)
    mtype = row.get("type", 1)
    big = {3: 1.22, 4: 1.3}.get(mtype, 1.0) * r.uniform(0.92, 1.05)
    mood = {3: "angry", 4: "angry", 2: "sparkle"}.get(mtype, r.choice(["round", "round", "sleepy", "sparkle"]))
    mouth_kind = "fang" if mtype >= 3 else r.choice(["smile", "smile", "open", "fang"])
    parts = []
    base, shade, belly = p["base"], p["shade"], p["belly"]

    def body_part(w, h, body, y=0.0):
        parts.append(Part("body", w * big, h * big, group(body, "scale(%g)" % big), 0, y))

    if plan == "blob":
        body_part(100, 84, path(blob_path(50, 46, 44, 36, 0.06, mid), base) + ellipse(50, 62, 26, 14, belly, None, 0) + shine(32, 26, 10, 6), -4)
    elif plan == "bird":
        body_part(90, 86, ellipse(45, 45, 38, 38, base) + ellipse(50, 58, 22, 18, belly, None, 0) + poly([(6, 40), (-4, 48), (8, 52)], "#ffb23a") + shine(30, 24, 9, 6))
        parts.append(Part("limb_back", 40 * big, 44 * big, group(limb("wing", shade, 26, 30), "scale(%g)" % (1.5 * big)), 6, 4))
        parts.append(Part("limb_front", 40 * big, 44 * big, group(limb("wing", lighten(base, 0.15), 26, 30, True), "scale(%g)" % (1.5 * big)), -4, 2))
        parts.append(Part("feet", 50 * big, 16 * big, group(path("M12,2 v10 M8,12 h8 M36,2 v10 M32,12 h8", "none", "#ffb23a", 4), "scale(%g)" % big)))
        parts.append(Part("tail", 34 * big, 30 * big, group(path("M2,16 q20,-20 30,-12 q-10,6 -6,14 q-10,-4 -24,-2 z", shade), "scale(%g)" % big)))
    elif plan == "beast":
        ears = poly([(18, 22), (22, 2), (34, 16)], base) + poly([(66, 16), (78, 2), (82, 22)], base)
        body_part(100, 90, ears + rect(10, 12, 80, 74, 34, base) + ellipse(50, 64, 24, 16, belly, None, 0) + shine(30, 30, 10, 6))
        parts.append(Part("limb_front", 26 * big, 30 * big, group(limb("paw", shade), "scale(%g)" % big), 2, -14))
        parts.append(Part("limb_back", 26 * big, 30 * big, group(limb("paw", shade), "scale(%g)" % big), 0, -14))
        parts.append(Part("tail", 40 * big, 40 * big, group(path("M4,34 q30,0 32,-30 q4,24 -26,34 z", shade), "scale(%g)" % big)))
    elif plan == "mushroom":
        cap = path("M4,46 q0,-42 46,-42 q46,0 46,42 z", base) + "".join(circle(20 + 20 * i, 24 + (i % 2) * 8, 6, belly, None, 0) for i in range(4))
        body_part(100, 96, cap + rect(26, 44, 48, 48, 18, "#fff1dc"), 4)
        parts.append(Part("feet", 60 * big, 16 * big, group(ellipse(16, 8, 12, 7, shade) + ellipse(44, 8, 12, 7, shade), "scale(%g)" % big)))
        parts.append(Part("limb_front", 20 * big, 24 * big, group(limb("paw", "#fff1dc", 20, 24), "scale(%g)" % big), 14, -20))
    elif plan == "ghost":
        d = "M10,50 q0,-46 40,-46 q40,0 40,46 v36 q-10,-8 -16,0 q-8,-8 -16,0 q-8,-8 -16,0 q-8,-8 -16,0 q-8,-8 -16,0 z"
        body_part(100, 92, path(d, lighten(base, 0.35)) + shine(32, 26, 10, 6), 8)
        parts.append(Part("limb_front", 26 * big, 24 * big, group(path("M22,4 q-18,2 -20,16 q12,0 20,-8 z", lighten(base, 0.25)), "scale(%g)" % big), 4, 0))
    elif plan == "golem":
        body_part(100, 92, rect(8, 6, 84, 82, 14, base) + rect(22, 50, 56, 30, 8, shade, None, 0) + path("M20,20 l12,8 M70,14 l-8,12", "none", darken(base, 0.4), 3))
        parts.append(Part("limb_front", 28 * big, 40 * big, group(rect(3, 2, 22, 34, 8, shade), "scale(%g)" % big), 4, -10))
        parts.append(Part("limb_back", 28 * big, 40 * big, group(rect(3, 2, 22, 34, 8, shade), "scale(%g)" % big), -2, -10))
        parts.append(Part("feet", 70 * big, 18 * big, group(rect(4, 2, 26, 14, 6, shade) + rect(40, 2, 26, 14, 6, shade), "scale(%g)" % big)))
    elif plan == "plant":
        petals = "".join(ellipse(50 + 34 * math.cos(i * 0.898), 44 + 34 * math.sin(i * 0.898), 14, 14, lighten(p["accent"], 0.2)) for i in range(7))
        body_part(104, 96, petals + circle(52, 44, 30, base) + shine(40, 30, 8, 5), 6)
        parts.append(Part("limb_front", 30 * big, 30 * big, group(limb("leafarm", "#5fd38a", 26, 30), "scale(%g)" % big), 2, -18))
        parts.append(Part("limb_back", 30 * big, 30 * big, group(limb("leafarm", "#4fb877", 26, 30, True), "scale(%g)" % big), 0, -18))
        parts.append(Part("feet", 60 * big, 22 * big, group(path("M4,4 h52 l-6,16 h-40 z", "#c98c4f"), "scale(%g)" % big)))
    elif plan == "fish":
        body_part(104, 76, path("M8,38 q30,-36 72,-18 l20,-14 l-4,32 l4,32 l-20,-14 q-42,18 -72,-18 z", base) + ellipse(44, 48, 22, 10, belly, None, 0) + shine(34, 24, 10, 5), 4)
        parts.append(Part("limb_front", 28 * big, 28 * big, group(limb("fin", shade), "scale(%g)" % big), 8, -16))
        parts.append(Part("top", 40 * big, 26 * big, group(path("M4,24 q14,-24 32,-20 q-6,10 -4,20 z", shade), "scale(%g)" % big), 6, -6))
    elif plan == "dragon":
        horns = poly([(24, 18), (18, 0), (34, 12)], "#fff6e6") + poly([(66, 12), (82, 0), (76, 18)], "#fff6e6")
        body_part(100, 94, horns + rect(12, 10, 76, 80, 30, base) + path("M30,60 q20,20 40,0 v24 h-40 z", belly, None, 0) + shine(30, 28, 9, 6))
        parts.append(Part("limb_back", 52 * big, 50 * big, group(path("M48,46 q-8,-40 -44,-44 q10,14 4,20 q14,0 14,10 q12,0 26,14 z", shade), "scale(%g)" % big), 6, 18))
        parts.append(Part("limb_front", 26 * big, 30 * big, group(limb("claw", shade), "scale(%g)" % big), 4, -14))
        parts.append(Part("tail", 50 * big, 36 * big, group(path("M2,8 q30,30 44,-4 l2,12 q-12,22 -46,4 z", base), "scale(%g)" % big)))
    else:  # beetle
        body_part(100, 84, ellipse(50, 46, 44, 36, base) + path("M50,12 v70", "none", INK, 3) + ellipse(30, 36, 8, 6, lighten(base, 0.4), None, 0) + ellipse(70, 36, 8, 6, lighten(base, 0.4), None, 0))
        parts.append(Part("feet", 80 * big, 18 * big, group("".join(path("M%g,2 l-6,14" % (12 + 14 * i), "none", INK, 4) for i in range(5)), "scale(%g)" % big)))
        parts.append(Part("top", 40 * big, 30 * big, group(path("M10,28 q-4,-20 -8,-26 M30,28 q4,-20 8,-26", "none", INK, 3) + circle(2, 3, 3, shade, INK, 2) + circle(38, 3, 3, shade, INK, 2), "scale(%g)" % big), 0, -2))

    parts.append(Part("face", 0, 0, ""))  # placeholder, replaced below
    f = face_part(r, mood, mouth_kind, r.random() < 0.6)
    parts[-1] = Part("face", f.w * big, f.h * big, group(f.body, "scale(%g)" % big), 0, 0)
    has_top = any(pt.slot == "top" for pt in parts)
    if mtype in (3, 4):
        parts = [pt for pt in parts if pt.slot != "top"]
        parts.append(crown(big, "#ffd84a" if mtype == 3 else "#fff6a8", "#ff4d5e" if mtype == 3 else "#b36bff"))
    elif not has_top:
        parts.append(accessory(AREA_ACCESSORIES[area % len(AREA_ACCESSORIES)], p, big))
    if mtype in (2, 4):
        parts.append(sparkle())
    if stage_kind == 2:
        parts.append(glitch(p, r))
    parts.append(Part("shadow", 90 * big, 20, ellipse(45 * big, 10, 42 * big, 8, "#1a1430", None, 0, ' opacity="0.25"')))
    # Scale the bone offsets with the body so that big monsters keep their proportions.
    for pt in parts:
        pt.x *= big
        pt.y *= big
    return plan, big, parts


def anchor(name, big=1.0):
    """World position of a bone for a monster of size `big`: the body bone and the bones
    on it spread with the size. The skeleton's bones are the size-1 positions."""
    table = {b[0]: b for b in BONES}
    x = y = 0.0
    while name:
        _, parent, bx, by = table[name]
        k = big if name == "body" or parent == "body" else 1.0
        x, y, name = x + bx * k, y + by * k, parent
    return x, y


def part_centre(part, big):
    ax, ay = anchor(dict(SLOTS)[part.slot], big)
    return ax + part.x, ay + part.y


def attachment_place(part, big):
    """The attachment's offset from its bone in the shared skeleton."""
    cx, cy = part_centre(part, big)
    bx, by = anchor(dict(SLOTS)[part.slot], 1.0)
    return cx - bx, cy - by


def icon_svg(parts, big, size=60):
    """All parts at their setup places, fitted into a square."""
    placed = []
    for pt in parts:
        if not pt.w:
            continue
        cx, cy = part_centre(pt, big)
        placed.append((pt, cx - pt.w / 2, cy + pt.h / 2))  # top-left in y-up units
    minx = min(x for _, x, _ in placed)
    maxx = max(x + pt.w for pt, x, _ in placed)
    maxy = max(y for _, _, y in placed)
    miny = min(y - pt.h for pt, _, y in placed)
    span = max(maxx - minx, maxy - miny)
    k = (size - 6) / span
    body = ""
    order = [s for s, _ in SLOTS]
    for pt, x, y in sorted(placed, key=lambda t: order.index(t[0].slot)):
        body += group(pt.body, "translate(%g %g)" % (x - minx, maxy - y))
    ox = (size - (maxx - minx) * k) / 2
    oy = (size - (maxy - miny) * k) / 2
    return svg(size, size, group(body, "translate(%g %g) scale(%g)" % (ox, oy, k)))
