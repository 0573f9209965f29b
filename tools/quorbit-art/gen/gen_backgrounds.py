"""Backgrounds and scene pieces: battle backgrounds per area (every stage number of the
area shares one) and for the infinite-trial and dream stages, stage banners, home
interiors, the four tiling exploration layers, story backgrounds, the title backdrop
with the two logos, the gacha bases and result card, the challenge lane bases and node
frames, point-rush boxes, the battle-bonus boxes, and the shop pieces (the coin shop's and
the lab's backdrops, the lab hub's exit plates, the price tag and the buy and sell marks), and
the library's room, its candle (out and lit) and the four collections' plates. Full-screen pictures are drawn at
1x: the frame is 540 x 960 and they are shown 1:1, and at 2x eight interiors alone would
take half the texture budget."""

import glob
import json
import math
import os

from svgkit import *

W, H = 540, 960
AREAS = [  # sky top, sky bottom, far, near, ground, accent
    ("#8fd6ff", "#d8f3ff", "#9fe0a0", "#6cc36f", "#c9e88a", "#ffffff"),   # meadow
    ("#7cc0a8", "#c9efd8", "#4f9e72", "#2f7a55", "#8fbf6a", "#ffd84a"),   # forest
    ("#6fc8ff", "#fff2c8", "#5fb0e8", "#3f8fd0", "#ffe3a3", "#ffffff"),   # seaside
    ("#5b4a8a", "#9f8ad0", "#7a62b8", "#5d4a9a", "#8a7ab8", "#9fe8ff"),   # crystal cave
    ("#ff9f6a", "#ffd8a0", "#c0604a", "#8a3a3a", "#d08a5a", "#ffd84a"),   # volcano
    ("#2a2a5e", "#6a5aa8", "#4a4a8a", "#34346e", "#6a6aa0", "#fff6a8"),   # starry heights
]


def sky(top, bottom, gid):
    defs = '<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>' % (gid, top, bottom)
    return defs, '<rect width="%d" height="%d" fill="url(#%s)"/>' % (W, H, gid)


def hills(y, colour, seed, amp=40, bumps=4, h=H):
    r = rng("hills", seed)
    pts = [(0, h), (0, y)]
    for i in range(bumps * 2 + 1):
        x = W * i / (bumps * 2)
        pts.append((x, y - (amp * r.uniform(0.4, 1.0) if i % 2 else amp * r.uniform(0, 0.3))))
    pts += [(W, y), (W, h)]
    d = "M%g,%g " % pts[0] + " ".join("L%g,%g" % p for p in pts[1:2])
    mid = pts[2:-2]
    for i in range(len(mid) - 1):
        (x0, y0), (x1, y1) = mid[i], mid[i + 1]
        d += " Q%g,%g %g,%g" % (x0 + (x1 - x0) / 2, y0, x1, y1)
    d += " L%g,%g L%g,%g Z" % (W, y, W, h)
    return path(d, colour, INK, 3)


def clouds(seed, n=4, colour="#ffffff", y0=80, y1=360):
    r = rng("clouds", seed)
    out = ""
    for _ in range(n):
        x, y, s = r.uniform(20, W - 20), r.uniform(y0, y1), r.uniform(0.7, 1.3)
        out += group(ellipse(0, 0, 46, 20, colour, INK, 2.5) + ellipse(-24, 6, 26, 14, colour, None, 0) +
                     ellipse(24, 6, 30, 15, colour, None, 0), "translate(%g %g) scale(%g)" % (x, y, s))
    return out


def props(area, seed, y):
    r = rng("props", area, seed)
    out = ""
    for i in range(6):
        x = r.uniform(10, W - 10)
        s = r.uniform(0.7, 1.2)
        if area in (0, 1):
            leaf = AREAS[area][3]
            out += group(rect(-6, -10, 12, 40, 4, "#8a5a3a") + circle(0, -30, 30, lighten(leaf, 0.1)) + circle(-18, -16, 18, leaf, None, 0),
                         "translate(%g %g) scale(%g)" % (x, y + r.uniform(-20, 10), s))
        elif area == 2:
            out += group(path("M0,30 q6,-40 -4,-70", "none", "#a0703e", 6) + path("M-4,-70 q-30,-4 -40,14 M-4,-70 q30,-6 40,12 M-4,-70 q-10,-24 -30,-26 M-4,-70 q14,-22 34,-20", "none", "#48b06a", 6),
                         "translate(%g %g) scale(%g)" % (x, y, s))
        elif area == 3:
            c = AREAS[3][5]
            out += group(poly([(0, -60), (16, -20), (0, 10), (-16, -20)], c) + poly([(22, -36), (30, -14), (22, 6), (14, -14)], lighten(c, 0.3)),
                         "translate(%g %g) scale(%g)" % (x, y, s))
        elif area == 4:
            out += group(poly([(-30, 20), (0, -50), (30, 20)], "#6a3a3a") + path("M-8,-40 q8,-20 16,0", "#ff9f3d", INK, 2),
                         "translate(%g %g) scale(%g)" % (x, y, s))
        else:
            out += poly(star_points(x, r.uniform(60, 400), 8 * s, 3.5 * s), "#fff6a8", INK, 1.5)
    return out


def battle_bg(area, tag):
    top, bottom, far, near, ground, accent = AREAS[area]
    defs, body = sky(top, bottom, "sky")
    if area in (3, 5):
        body += "".join(circle(*p, "#fff6a8", None, 0) for p in [(60, 120, 3), (200, 80, 2), (420, 150, 3), (330, 60, 2), (480, 260, 2)])
    else:
        body += clouds(tag)
    if area == 4:
        body += poly([(120, 520), (270, 240), (420, 520)], "#6a3a3a") + path("M240,260 q30,-60 60,0 z", "#ff9f3d", INK, 3)
    body += hills(500, far, (tag, 1), 60, 3)
    body += props(area, tag, 560)
    body += hills(600, near, (tag, 2), 36, 4)
    body += rect(-10, 660, W + 20, 320, 0, ground)
    body += ellipse(W / 2, 760, 230, 40, darken(ground, 0.12), None, 0, ' opacity="0.5"')
    body += "".join(ellipse(rng("tuft", tag, i).uniform(0, W), 700 + 40 * i, 18, 5, darken(ground, 0.2), None, 0) for i in range(6))
    return svg(W, H, body, defs)


def special_bg(stage_id):
    kind = stage_id // 1000
    r = rng("special", stage_id)
    if kind == 3:  # the infinite trial: an arena under a red sky
        defs, body = sky("#3a2050", "#ff7a5a", "sky")
        body += "".join(rect(40 + i * 90, 360 - (i % 2) * 40, 50, 300, 6, "#8a7ab8") for i in range(6))
        body += rect(-10, 620, W + 20, 360, 0, "#c9a07a") + ellipse(W / 2, 760, 250, 60, "#b08a64", INK, 3)
        for i in range(8):
            body += rect(i * 70, 600, 34, 24, 4, "#ffd84a")
    else:  # dream stages: pastel clouds
        hue = r.uniform(0, 360)
        defs, body = sky(shift_hue("#ffc8f0", hue, 0.8), shift_hue("#d8e8ff", hue, 0.8), "sky")
        body += clouds(stage_id, 7, "#ffffff", 80, 640)
        body += "".join(poly(star_points(r.uniform(0, W), r.uniform(40, 500), 10, 4), "#fff6a8", INK, 2) for _ in range(8))
        body += rect(-10, 660, W + 20, 320, 0, "#ffe0f4") + ellipse(W / 2, 760, 230, 40, "#ffc8e8", None, 0)
    return svg(W, H, body, defs)


def banner(number, area, stage_id=None):
    w, h = 460, 110
    top, bottom, far, near, ground, accent = AREAS[area % len(AREAS)]
    r = rng("banner", number, stage_id)
    defs = '<clipPath id="c"><rect x="3" y="3" width="%d" height="%d" rx="18"/></clipPath>' % (w - 6, h - 6)
    body = rect(0, 0, w, h, 0, top, None, 0)
    body += path("M0,%g Q%g,%g %g,%g T%g,%g V%g H0 Z" % (70, w * 0.25, 40 + r.uniform(-10, 10), w * 0.5, 64, w, 58, h), far, INK, 2.5)
    body += path("M0,%g Q%g,%g %g,%g T%g,%g V%g H0 Z" % (88, w * 0.3, 70, w * 0.6, 86, w, 80, h), near, INK, 2.5)
    for i in range(3):
        body += circle(r.uniform(30, w - 30), r.uniform(14, 40), r.uniform(4, 9), accent, INK, 2)
    if stage_id and stage_id // 1000 == 3:
        body = rect(0, 0, w, h, 0, "#5a2a4a", None, 0) + "".join(rect(20 + i * 80, 30, 30, 80, 4, "#8a7ab8") for i in range(6))
    elif stage_id:
        body = rect(0, 0, w, h, 0, "#ffd8f4", None, 0) + clouds(stage_id, 3, "#ffffff", 20, 90)
    return svg(w, h, '<g clip-path="url(#c)">%s</g>' % body + rect(3, 3, w - 6, h - 6, 18, "none", INK, 5), defs)


def stage_select_bg():
    """Stage select's backdrop: a warm map table under a lamp; the Bug mode turns its
    hue on the screen, so it is drawn in one warm family."""
    defs = ('<radialGradient id="lamp" cx="0.5" cy="0.28" r="0.8"><stop offset="0" stop-color="#ffe7b0"/>'
            '<stop offset="1" stop-color="#8a5a2a"/></radialGradient>')
    body = rect(0, 0, W, H, 0, "url(#lamp)", None, 0)
    r = rng("stage_select_bg")
    for i in range(9):  # floor boards
        body += path("M%d,0 V%d" % (i * 64 + 10, H), "none", "#7a4a22", 3, ' opacity="0.35"')
    body += rect(30, 120, W - 60, H - 220, 26, "#f3dcae", "#6b4420", 6)
    for _ in range(14):  # dotted routes on the map
        x, y = r.uniform(60, W - 60), r.uniform(160, H - 140)
        body += circle(x, y, r.uniform(4, 8), "#c98c4f", None, 0, ' opacity="0.6"')
    body += path("M80,820 C160,700 120,560 260,500 S420,300 460,180", "none", "#b0703e", 6,
                 ' stroke-dasharray="14 12" opacity="0.7"')
    for x, y in ((90, 200), (440, 760), (300, 640)):
        body += poly(star_points(x, y, 16, 7), "#ffd84a", INK, 2, ' opacity="0.8"')
    return svg(W, H, body, defs)


def interior(row):
    """A room from a seed: wall and floor patterns, a window, and three pieces of furniture
    out of eight, in colours drawn around one hue."""
    r = rng("interior", row["id"])
    hue = r.uniform(0, 360)
    wall = shift_hue("#ffd9b0", hue, r.uniform(0.5, 0.9))
    floor = shift_hue("#c98c4f", hue * 0.3, 0.9, r.uniform(0.8, 1.0))
    accent = shift_hue("#ff7aa8", hue + 120)
    second = shift_hue("#7ec8ff", hue + 40)
    body = rect(0, 0, W, H, 0, wall, None, 0)
    pattern = r.randrange(4)
    if pattern == 0:
        body += "".join(rect(i, 0, 30, 600, 0, lighten(wall, 0.12), None, 0) for i in range(0, W, 60))
    elif pattern == 1:
        body += "".join(circle(x, y, 5, lighten(wall, 0.2), None, 0) for x in range(30, W, 60) for y in range(30, 600, 60))
    elif pattern == 2:
        body += "".join(rect(x + (30 if (y // 40) % 2 else 0), y, 56, 36, 3, lighten(wall, 0.1), None, 0) for x in range(-30, W, 60) for y in range(0, 600, 40))
    else:
        body += rect(0, 420, W, 180, 0, darken(wall, 0.08), None, 0) + path("M0,420 H%d" % W, "none", INK, 3)
    body += rect(0, 600, W, 360, 0, floor, None, 0) + path("M0,600 H%d" % W, "none", INK, 4)
    if r.random() < 0.5:
        body += "".join(path("M%d,600 L%d,960" % (i * 80 - 40, i * 110 - 160), "none", darken(floor, 0.15), 3) for i in range(8))
    else:
        body += "".join(rect(x, y, 60, 60, 0, lighten(floor, 0.12) if (x // 60 + y // 60) % 2 else floor, None, 0) for x in range(0, W, 60) for y in range(600, 960, 60))
    wx = r.choice([60, 200, 340])
    body += rect(wx, 170, 140, 160, 10, "#bfe8ff") + path("M%d,170 v160 M%d,250 h140" % (wx + 70, wx), "none", INK, 4)
    body += rect(wx - 10, 160, 160, 20, 8, accent)
    spots = [(70, 560), (270, 560), (450, 560)]
    r.shuffle(spots)
    for (x, y), item in zip(spots, r.sample(["bed", "shelf", "sofa", "table", "plant", "lamp", "drawer", "tv"], 3)):
        if item == "bed":
            body += rect(x - 90, y - 60, 180, 80, 16, second) + rect(x - 90, y - 110, 40, 130, 10, darken(second, 0.2)) + rect(x - 44, y - 72, 60, 26, 12, "#ffffff")
        elif item == "shelf":
            body += rect(x - 60, y - 220, 120, 240, 8, "#a0703e") + "".join(rect(x - 50, y - 210 + 60 * i, 100, 40, 4, shift_hue(accent, 50 * i)) for i in range(4))
        elif item == "sofa":
            body += rect(x - 90, y - 70, 180, 90, 24, accent) + rect(x - 70, y - 40, 140, 40, 12, lighten(accent, 0.3))
        elif item == "table":
            body += ellipse(x, y - 40, 80, 20, "#c98c4f") + rect(x - 8, y - 40, 16, 60, 4, "#8a5a3a") + circle(x + 30, y - 52, 10, "#ffffff")
        elif item == "plant":
            body += rect(x - 24, y - 30, 48, 50, 8, "#c98c4f") + circle(x, y - 70, 40, "#6cc36f") + circle(x - 24, y - 50, 24, "#48b06a")
        elif item == "lamp":
            body += rect(x - 4, y - 160, 8, 180, 3, "#5b527e") + path("M%d,%d h60 l-14,-50 h-32 z" % (x - 30, y - 150), "#fff6a8")
        elif item == "drawer":
            body += rect(x - 70, y - 150, 140, 170, 12, accent) + rect(x - 54, y - 134, 108, 60, 8, lighten(accent, 0.3)) + rect(x - 54, y - 62, 108, 60, 8, lighten(accent, 0.3))
        else:
            body += rect(x - 70, y - 130, 140, 90, 10, "#3a3358") + rect(x - 60, y - 120, 120, 70, 6, "#7ec8ff") + rect(x - 40, y - 40, 80, 60, 6, "#a0703e")
    body += ellipse(W / 2, 800, r.uniform(140, 200), r.uniform(40, 60), lighten(second, 0.4), INK, 3)
    fx = r.choice([300, 360, 60])
    body += rect(fx, 90, 110, 64, 8, "#fff6e6") + poly(star_points(fx + 55, 122, 18, 8), "#ffd84a", INK, 2)
    return svg(W, H, body)


def layer(kind):
    """The tiling exploration layers, seamless left to right over 540 units."""
    h = {"far": 960, "near": 960, "middle": 300, "front": 160}[kind]
    # The two background layers drift up as well as left, so they tile in both
    # directions: nothing crosses an edge, and the far sky is one colour.
    if kind == "far":
        body = rect(-4, -4, W + 8, h + 8, 0, "#a8ddff", None, 0)
        for x, y, s in [(80, 90, 1.0), (300, 260, 0.8), (470, 470, 1.1), (160, 640, 0.9), (390, 830, 1.0)]:
            body += group(ellipse(0, 0, 50 * s, 20 * s, "#ffffff", INK, 2.5) + ellipse(-22 * s, -10 * s, 24 * s, 16 * s, "#ffffff", None, 0), "translate(%d %d)" % (x, y))
        return svg(W, h, body)
    if kind == "near":
        body = ""
        for x, y in [(60, 120), (250, 330), (430, 180), (140, 560), (360, 700), (500, 880), (40, 860)]:
            body += group(path("M-14,0 q7,-8 14,0 q7,-8 14,0", "none", "#5b527e", 3), "translate(%d %d)" % (x, y))
        for x, y in [(200, 60), (470, 420), (90, 420), (300, 900)]:
            body += group(ellipse(0, 0, 34, 12, "#e8f6ff", None, 0), "translate(%d %d)" % (x, y))
        return svg(W, h, body)
    if kind == "middle":
        body = ""
        for i, x in enumerate((60, 200, 330, 470)):
            body += group(rect(-8, 0, 16, 110, 4, "#8a5a3a") + circle(0, -10, 40 + 8 * (i % 2), "#48b06a"), "translate(%d %d)" % (x, 190))
        body += rect(-4, 290, W + 8, 14, 0, "#c9e88a", INK, 3)
        return svg(W, h, body)
    body = rect(-4, 60, W + 8, 110, 0, "#8fbf6a", INK, 3)
    for x in range(0, W, 54):
        body += path("M%d,60 l8,-22 l8,22" % x, "#6cc36f", INK, 2)
    return svg(W, h, body)


def story_bg(bg_id):
    r = rng("story", bg_id)
    area = (bg_id - 1) % len(AREAS)
    return battle_bg(area, ("story", bg_id)).replace("#ffffff", shift_hue("#ffffff", 0))


def title_bg():
    defs, body = sky("#5b4a8a", "#ff9fbf", "sky")
    body += "".join(poly(star_points(x, y, s, s * 0.45), "#fff6a8", INK, 1.5) for x, y, s in [(60, 90, 9), (470, 140, 12), (380, 60, 7), (150, 260, 6), (500, 380, 8)])
    body += circle(W / 2, 520, 170, "#7ec8ff") + path("M%g,520 a170,170 0 0 0 340,0" % (W / 2 - 170), "#5fa8e0", INK, 0) + circle(W / 2, 520, 170, "none", INK, 5)
    body += ellipse(W / 2, 520, 250, 50, "none", "#ffd84a", 12, ' transform="rotate(-10 270 520)"')
    body += hills(800, "#6cc36f", "title", 50, 3) + rect(-4, 860, W + 8, 104, 0, "#48b06a")
    return svg(W, H, body, defs)


def shop_bg():
    """The coin shop: a warm wooden shop with shelves of jars behind the counter."""
    defs, body = sky("#ffe3b8", "#fff4e0", "shopsky")
    body += rect(-4, -4, W + 8, 120, 0, "#c98c4f", None, 0)
    for i in range(9):
        x = i * 64 - 10
        body += path("M%d,116 q32,40 64,0 z" % x, "#ff9f5a" if i % 2 else "#ffd84a", INK, 3)
    r = rng("shop_bg")
    for shelf, y in enumerate((260, 420, 580)):
        body += rect(30, y, W - 60, 16, 6, "#a8703c", INK, 3)
        for j in range(7):
            c = ("#7ec8ff", "#ff8fb0", "#5fd38a", "#ffd84a", "#a46bff")[(shelf * 3 + j) % 5]
            jx = 50 + j * 66
            h = 50 + r.randint(0, 30)
            body += rect(jx, y - h, 44, h, 10, c, INK, 3) + rect(jx + 6, y - h - 10, 32, 14, 4, "#fff6e6", INK, 2.5)
    body += rect(-4, 700, W + 8, 264, 0, "#d9a066", None, 0) + rect(-4, 700, W + 8, 24, 0, "#b8804a", INK, 3)
    return svg(W, H, body, defs)


def lab_bg():
    """The lab: a cool blue room with glass tubes, screens and a tiled floor."""
    defs, body = sky("#2e3f6e", "#5b7ab8", "labsky")
    for i in range(6):
        x = 20 + i * 90
        body += rect(x, 150, 60, 260, 28, "#9fe8ff", INK, 3, ' opacity="0.55"')
        body += rect(x + 8, 300, 44, 100, 20, ("#5fd38a", "#ff8fb0", "#ffd84a")[i % 3], None, 0, ' opacity="0.8"')
        body += rect(x - 6, 400, 72, 22, 6, "#6b6485", INK, 3) + rect(x - 6, 140, 72, 18, 6, "#6b6485", INK, 3)
    for j in range(3):
        body += rect(40 + j * 170, 470, 120, 80, 10, "#1f2a48", INK, 3) + \
            path("M%d,520 l20,-20 l20,14 l24,-26 l20,18" % (54 + j * 170), "none", "#5fffa0", 4)
    body += rect(-4, 640, W + 8, 330, 0, "#8fa6cc", None, 0)
    for k in range(12):
        body += path("M%d,640 L%d,964" % (k * 50 - 20, k * 70 - 120), "none", "#6f86ac", 3)
    return svg(W, H, body, defs)


def gacha_bg():
    """The gacha hall: a warm violet sky with falling stars and capsules on a stage."""
    defs, body = sky("#3b2a6e", "#b46bd6", "gachasky")
    for i in range(14):
        x = (i * 97) % W
        y = 60 + (i * 151) % 560
        body += poly(star_points(x, y, 10 + (i % 3) * 4, 4 + (i % 3) * 2), "#fff6a8", None, 0, ' opacity="0.7"')
    for i in range(7):
        x = 30 + i * 80
        c = ("#ff8fb0", "#7ec8ff", "#ffd84a", "#5fd38a")[i % 4]
        body += circle(x + 20, 820 + (i % 2) * 30, 26, c, INK, 3, ' opacity="0.85"')
        body += path("M%d,%d a26,26 0 0 1 52,0 z" % (x - 6, 820 + (i % 2) * 30), "#ffffff", INK, 3, ' opacity="0.85"')
    body += rect(-4, 760, W + 8, 30, 0, "#2a1d52", None, 0, ' opacity="0.6"')
    return svg(W, H, body, defs)


def gacha_free_label():
    """The FREE mark shown on the draw button instead of the price."""
    return svg(160, 56, rect(3, 3, 154, 50, 25, "#ff4d8d", INK, 3) + text(80, 39, 30, "FREE", "#ffffff", INK, 6))


def lab_exit(kind):
    """An exit plate of the lab hub: a scene framed on a rounded plate."""
    w, h = 440, 230
    c = {"shop": "#a46bff", "gacha_1": "#3f9bff", "gacha_2": "#ff5a7a"}[kind]
    body = rect(3, 3, w - 6, h - 6, 28, lighten(c, 0.55), INK, 4)
    if kind == "shop":
        body += rect(40, 50, 360, 120, 16, "#fff6e6", INK, 3)
        for i in range(5):
            body += circle(80 + i * 70, 110, 24, ("#ffd84a", "#5fd38a", "#7ec8ff", "#ff8fb0", "#a46bff")[i], INK, 3)
        body += poly(star_points(w - 60, 40, 26, 11), "#ffd84a")
    else:
        body += circle(w / 2, 100, 70, "#ffffff", INK, 4) + circle(w / 2, 100, 70, c, INK, 4, ' opacity="0.35"')
        for i in range(6):
            a = i * math.pi / 3
            body += circle(w / 2 + 40 * math.cos(a), 100 + 40 * math.sin(a), 14,
                           ("#ffd84a", "#5fd38a", "#ff8fb0")[i % 3], INK, 2.5)
        body += rect(w / 2 - 40, 160, 80, 30, 8, darken(c, 0.2), INK, 3)
        body += poly(star_points(60, 50, 24, 10), "#fff6a8") + poly(star_points(w - 60, 60, 18, 8), "#fff6a8")
    return svg(w, h, body)


def price_tag():
    return svg(140, 48, rect(3, 3, 134, 42, 21, "#ffffff", INK, 3) + circle(22, 24, 6, "#d9cbb8", INK, 2))


def trade_mark(kind):
    """The buy mark (a bag) and the sell mark (coins going out)."""
    if kind == "buy":
        body = rect(10, 20, 44, 36, 10, "#ff9f5a", INK, 3.5) + path("M22,22 v-6 a10,10 0 0 1 20,0 v6", "none", INK, 4)
    else:
        body = circle(24, 40, 14, "#ffd84a", INK, 3.5) + circle(40, 28, 14, "#ffd84a", INK, 3.5) + \
            path("M44,8 l10,0 l0,10 M54,8 l-14,14", "none", INK, 4)
    return svg(64, 64, body)


def library_bg():
    """The library: tall bookshelves in a warm dim room, a window of night sky, a rug."""
    defs, body = sky("#4a3a5e", "#6b4f3a", "libsky")
    body += rect(190, 110, 160, 200, 80, "#2a2a5e", INK, 4) + rect(190, 210, 160, 100, 0, "#2a2a5e", None, 0)
    for i in range(7):
        body += circle(215 + i * 19, 150 + (i * 37) % 110, 2.5, "#fff6a8", None, 0)
    body += circle(300, 160, 16, "#fff6c8", None, 0)
    body += path("M270,110 V310 M190,210 H350", "none", "#8a5a3a", 6)
    r = rng("library_bg")
    spines = ("#c0604a", "#3f8fd0", "#5fb06a", "#d9a640", "#8a5cd6", "#c98c4f", "#e07a9a")
    for side, x0 in ((0, 10), (1, 370)):
        body += rect(x0, 80, 160, 640, 8, "#7a4a2e", INK, 4)
        for shelf in range(6):
            y = 120 + shelf * 100
            x = x0 + 12
            while x < x0 + 140:
                w = 12 + r.randint(0, 10)
                h = 56 + r.randint(0, 26)
                body += rect(x, y + 82 - h, w, h, 2, spines[r.randint(0, len(spines) - 1)], INK, 2)
                x += w + 2
            body += rect(x0 + 4, y + 82, 152, 12, 3, "#5a3420", INK, 3)
    body += rect(-4, 720, W + 8, 250, 0, "#5a3a2a", None, 0) + rect(-4, 720, W + 8, 18, 0, "#3e2618", INK, 3)
    body += ellipse(W / 2, 830, 230, 70, "#9a3a4a", INK, 4) + ellipse(W / 2, 830, 190, 52, "none", "#ffd84a", 4)
    return svg(W, H, body, defs)


def candle(lit):
    """The rare-boss candle on its dish: unlit, or its flame alone (drawn over the unlit one)."""
    w, h = 110, 170
    if lit:
        body = ellipse(55, 46, 34, 40, "#ffd84a", None, 0, ' opacity="0.35"')
        body += path("M55,12 C70,34 68,52 55,62 C42,52 40,34 55,12 z", "#ff9f3a", INK, 3)
        body += path("M55,30 C62,42 61,52 55,57 C49,52 48,42 55,30 z", "#fff6a8", None, 0)
        return svg(w, h, body)
    body = ellipse(55, 150, 46, 12, "#c9a36a", INK, 3) + rect(35, 66, 40, 84, 6, "#fff6e6", INK, 3)
    body += path("M40,72 q6,14 0,26", "none", "#e6dcc8", 4) + path("M55,66 v-8", "none", INK, 3)
    body += path("M52,50 q-6,-10 2,-18 q-4,10 4,14", "none", "#b8aec8", 2.5, ' opacity="0.8"')
    return svg(w, h, body)


def library_plate(kind):
    """A collection's plate: a book cover with a figure of what it collects."""
    w, h = 236, 150
    c = {"monster": "#3f8fd0", "bug_monster": "#a04aa0", "pet": "#48b06a", "hard_pet": "#c0604a"}[kind]
    body = rect(3, 3, w - 6, h - 6, 18, c, INK, 4) + rect(14, 12, w - 28, h - 24, 12, "none", lighten(c, 0.5), 3)
    if kind in ("monster", "bug_monster"):
        body += path(blob_path(118, 62, 42, 34, 0.08, kind, 9), lighten(c, 0.6), INK, 3)
        body += circle(104, 56, 6, "#ffffff", INK, 2) + circle(132, 56, 6, "#ffffff", INK, 2)
        body += path("M100,76 q18,12 36,0", "none", INK, 3)
        if kind == "bug_monster":
            for i in range(4):
                body += rect(70 + i * 26, 20 + (i % 2) * 72, 14, 8, 0, "#5fffa0", None, 0, ' opacity="0.8"')
    else:
        body += ellipse(118, 68, 36, 28, "#fff6e6", INK, 3)
        body += path("M90,54 l-6,-22 l20,12 M146,54 l6,-22 l-20,12", lighten(c, 0.5), INK, 3)
        body += circle(106, 66, 4, INK, None, 0) + circle(130, 66, 4, INK, None, 0)
        if kind == "hard_pet":
            body += poly(star_points(170, 36, 16, 7), "#ffd84a", INK, 2)
    return svg(w, h, body)


def main():
    a = arguments()
    stages = load_table(a.content, "Stage")
    bg = Atlas(a.out, "stage_bg", scale=1)
    banners = Atlas(a.out, "stage_banners", scale=1)
    numbers = sorted({s["id"] % 1000 for s in stages if stage_type(s["id"]) in (1, 2)})
    by_area = {}
    for n in numbers:
        by_area.setdefault(area_of_stage_number(n) % len(AREAS), []).append(n)
    for area, ns in sorted(by_area.items()):
        bg.add("battle_bg_area_%d" % area, battle_bg(area, area), group="area_%d" % area,
               aliases=["battle_bg_common_%d" % n for n in ns])
    for n in numbers:
        banners.add("stage_banner_common_%d" % n, banner(n, area_of_stage_number(n)))
    for s in stages:
        if stage_type(s["id"]) in (3, 4):
            bg.add("battle_bg_%d" % s["id"], special_bg(s["id"]), group=str(s["id"]))
            banners.add("stage_banner_%d" % s["id"], banner(s["id"] % 1000, 0, s["id"]))
    banners.add("stage_select_bg", stage_select_bg(), group="stage_select_bg")
    bg.finish()
    banners.finish()

    interiors = Atlas(a.out, "interiors", persistent=True, scale=1)
    for row in load_table(a.content, "Interior"):
        interiors.add("home_bg_%d" % row["id"], interior(row), group=str(row["id"]))
    interiors.finish()

    exploration = Atlas(a.out, "exploration", scale=1)
    for kind in ("far", "near", "middle", "front"):
        exploration.add("exploration_layer_%s" % kind, layer(kind), group=kind if kind in ("far", "near") else "")
    exploration.finish()

    ids = {1, 2, 3, 4}
    for path_ in glob.glob(os.path.join(a.content, "story", "*.json")):
        rows = load_json(path_, [])
        for row in rows if isinstance(rows, list) else []:
            for cmd, param in zip(row.get("pre_command_list", []) or [], row.get("pre_command_param_list", []) or []):
                if cmd == "b" and str(param).strip().isdigit():
                    ids.add(int(str(param).strip()))
    # The story backgrounds are downloaded bundles, not app art: one one-sprite atlas per
    # background, named like its bundle (content/bundles/recipe.json lists them).
    for i in sorted(ids):
        story = Atlas(a.out, "story_bg_%d" % i, scale=1)
        story.add("story_bg_%d" % i, story_bg(i))
        story.finish()

    title = Atlas(a.out, "title", scale=1)
    title.add("title_bg", title_bg(), group="bg")
    for lang in ("ja", "en"):
        with open(os.path.join(a.hand, "title", "logo_%s.svg" % lang), encoding="utf-8") as f:
            title.add("logo_%s" % lang, f.read(), scale=2)
    title.finish()

    gacha = Atlas(a.out, "gacha")
    base = lambda c: svg(480, 420, rect(4, 4, 472, 412, 36, c) + rect(24, 24, 432, 372, 26, lighten(c, 0.5), INK, 3) +
                         "".join(poly(star_points(40 + 100 * i, 30, 10, 4), "#fff6a8", INK, 2) for i in range(5)))
    gacha.add("gacha_base_avatar", base("#ff8fb0"))
    gacha.add("gacha_base_interior", base("#7ec8ff"))
    check = lambda c: svg(200, 56, rect(2, 2, 196, 52, 26, c) + text(100, 38, 26, "CHECK!", "#ffffff", INK, 5))
    gacha.add("gacha_check_avatar", check("#ff5fd2"))
    gacha.add("gacha_check_interior", check("#3f9bff"))
    gacha.add("gacha_result_card", svg(200, 240, rect(4, 4, 192, 232, 24, "#fff6e6") + rect(14, 14, 172, 150, 16, "#ffe9c7", INK, 2) +
                                       rect(4, 4, 192, 232, 24, "none", "#ffc23a", 6)), border=[40, 80, 40, 60])
    gacha.add("gacha_title_band", svg(200, 64, rect(2, 2, 196, 60, 14, "#ffffff")), border=[24, 20, 24, 20])
    for ev in load_table(a.content, "GachaEvent"):
        name = ev.get("banner_name") or "gacha_banner_%d" % ev["id"]
        c = shift_hue("#ff8fb0", ev["id"] * 80)
        gacha.add(name, svg(480, 160, rect(4, 4, 472, 152, 24, c) + poly(star_points(80, 80, 50, 22), "#fff6a8") +
                                 text(290, 100, 52, "GACHA", "#ffffff", INK, 8)))
    gacha.add("gacha_bg", gacha_bg(), scale=1, group="bg")
    gacha.add("gacha_free_label", gacha_free_label())
    gacha.finish()

    shops = Atlas(a.out, "shops", scale=1)
    shops.add("shop_bg", shop_bg(), group="shop")
    shops.add("lab_bg", lab_bg(), group="lab")
    for kind in ("shop", "gacha_1", "gacha_2"):
        shops.add("lab_exit_%s" % kind, lab_exit(kind), group="lab")
    shops.add("price_tag", price_tag(), border=[22, 20, 22, 20])
    shops.add("icon_buy", trade_mark("buy"))
    shops.add("icon_sell", trade_mark("sell"))
    shops.finish()

    library = Atlas(a.out, "library", scale=1)
    library.add("library_bg", library_bg(), group="bg")
    library.add("candle_out", candle(False))
    library.add("candle_lit", candle(True))
    for kind in ("monster", "bug_monster", "pet", "hard_pet"):
        library.add("library_plate_%s" % kind, library_plate(kind))
    library.finish()

    ch = Atlas(a.out, "challenge")
    for name, c, glyph in (("mob", "#8fb0cc", "sword"), ("boss", "#ff4d5e", "crown"), ("shop", "#ffc83a", "bag"),
                           ("recovery", "#5fd38a", "heart"), ("stair", "#a46bff", "stair"), ("point_rush", "#ff9f5a", "star")):
        g = {"sword": rect(-6, -40, 12, 56, 4, "#eef3ff") + rect(-18, 10, 36, 8, 3, "#ffd84a"),
             "crown": poly([(-30, 20), (-30, -14), (-15, 2), (0, -24), (15, 2), (30, -14), (30, 20)], "#ffd84a"),
             "bag": rect(-26, -16, 52, 40, 10, "#c98c4f") + rect(-12, -28, 24, 16, 6, "none", INK, 4),
             "heart": path("M0,28 q-34,-20 -34,-40 a16,16 0 0 1 34,-6 a16,16 0 0 1 34,6 q0,20 -34,40 z", "#ff5a8a"),
             "stair": path("M-30,24 h20 v-16 h20 v-16 h20 v-16 h10 v48 z", "#fff6e6"),
             "star": poly(star_points(0, 0, 30, 13), "#fff6a8")}[glyph]
        ch.add("route_base_%s" % name, svg(160, 200, rect(4, 4, 152, 192, 28, c) + rect(16, 16, 128, 168, 20, lighten(c, 0.45), INK, 2.5) +
                                          group(g, "translate(80 100)")))
    for name, c in (("normal_mob", "#8fb0cc"), ("normal_boss", "#ff4d5e"), ("rare", "#ffc23a")):
        ch.add("node_base_%s" % name, svg(120, 120, circle(60, 60, 56, lighten(c, 0.5))))
        ch.add("node_frame_%s" % name, svg(120, 120, circle(60, 60, 54, "none", darken(c, 0.3), 12) + circle(60, 60, 54, "none", c, 8)))
    for row in load_table(a.content, "ChallengePointRushLevel"):
        lv = row["id"]
        c = shift_hue("#c98c4f", lv * 40, 1 + 0.1 * lv)
        ch.add("point_rush_box_%d" % lv, svg(160, 140, rect(10, 40, 140, 96, 10, c) + rect(4, 24, 152, 30, 8, lighten(c, 0.2)) +
                                             rect(70, 24, 20, 112, 0, "#ffd84a", INK, 2.5) + "".join(poly(star_points(30 + 50 * i, 12, 9, 4), "#fff6a8", INK, 2) for i in range(min(lv, 3)))))
        # The same box opened, for the rush's result.
        ch.add("point_rush_box_open_%d" % lv, svg(160, 140, rect(10, 40, 140, 96, 10, c) +
                                                  group(rect(4, 24, 152, 30, 8, lighten(c, 0.2)), "rotate(-20 10 40) translate(-4 -26)") +
                                                  ellipse(80, 44, 60, 12, "#fff6a8", INK, 2.5) +
                                                  "".join(poly(star_points(30 + 25 * i, 18 - 8 * (i % 2), 8, 3.5), "#fff6a8", INK, 2) for i in range(min(lv + 1, 5)))))
    ch.add("floor_curtain", svg(96, 96, rect(0, 0, 96, 96, 0, "#2e2850", None, 0) + "".join(
        poly(star_points(16 + 32 * (i % 3), 16 + 32 * (i // 3), 6, 2.5), "#5b527e", None, 0) for i in range(9))), border=[8, 8, 8, 8])
    ch.finish()

    battle = Atlas(a.out, "battle")
    for lv in range(1, 6):
        c = ["#c98c4f", "#9aa7b8", "#ffc23a", "#ff5fd2", "#7ec8ff"][lv - 1]
        closed = rect(20, 70, 200, 130, 16, c) + rect(10, 40, 220, 50, 14, lighten(c, 0.25)) + rect(104, 40, 32, 160, 0, "#ffd84a", INK, 3) + \
            rect(100, 80, 40, 30, 8, "#fff6a8", INK, 3)
        opened = rect(20, 70, 200, 130, 16, c) + group(rect(10, 40, 220, 50, 14, lighten(c, 0.25)), "rotate(-24 20 70) translate(-6 -40)") + \
            ellipse(120, 80, 90, 18, "#fff6a8", INK, 3) + "".join(poly(star_points(60 + 40 * i, 30 - 10 * (i % 2), 12, 5), "#fff6a8", INK, 2) for i in range(4))
        battle.add("box_%d_1" % lv, svg(240, 210, closed))
        battle.add("box_%d_2" % lv, svg(240, 210, opened))
    battle.add("bonus_egg", svg(120, 140, path("M60,6 q52,0 52,84 a52,48 0 0 1 -104,0 q0,-84 52,-84 z", "#fff6e6") + shine(40, 50, 10, 18, 0.7)))
    battle.add("bonus_coin", svg(160, 120, "".join(ellipse(40 + 40 * i, 90 - 24 * (i % 2), 34, 16, "#ffd23a") for i in range(3))))
    battle.finish()


if __name__ == "__main__":
    main()
