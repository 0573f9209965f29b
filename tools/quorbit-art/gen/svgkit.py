"""Shared pieces of the art generators: writing SVG files and atlas recipes only when
their text changes (so the build reruns only what a change touches), reading the
content tables, the palette, and small shape helpers in the game's flat style."""

import colorsys
import hashlib
import json
import math
import os
import random

# --- the fixed colours of the game ---------------------------------------------------

# Cube colours (Constant::EquipmentColor): Red 1, Blue 2, Yellow 3, Green 4.
CUBE = {1: "#ff1663", 2: "#1494ff", 3: "#ffde02", 4: "#5bcb3d"}
# Element colours: Fire 1, Water 2, Wind 3, Holy 4, Earth 5, Dark 6; 0 is "no element".
ELEMENT = {0: "#b9a7e0", 1: "#ff6a3d", 2: "#3fa9ff", 3: "#5fd38a", 4: "#ffd84a", 5: "#c98c4f", 6: "#8a5cd6"}
# Rarity frames (interior frame_type 1..3) and the selected frame (Constant::Ui highlight).
RARITY = {1: "#a9b6c8", 2: "#ffc23a", 3: "#ff5fd2"}
HIGHLIGHT = "#5fff97"
# Monster type frames: Mob 1, RareMob 2, Boss 3, RareBoss 4.
MONSTER_TYPE = {1: "#8fb0cc", 2: "#ffc23a", 3: "#ff4d5e", 4: "#b36bff"}
GREYED = (0.5, 0.5, 0.5, 1.0)
INK = "#2b2340"  # the outline colour of everything
OUTLINE = 3.0    # outline width in layout units


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgb_hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v * 255)))) for v in (r, g, b))


def mix(a, b, t):
    ra, rb = hex_rgb(a), hex_rgb(b)
    return rgb_hex(*[x + (y - x) * t for x, y in zip(ra, rb)])


def lighten(c, t=0.35):
    return mix(c, "#ffffff", t)


def darken(c, t=0.3):
    return mix(c, "#1a1430", t)


def shift_hue(c, degrees, sat=1.0, val=1.0):
    h, s, v = colorsys.rgb_to_hsv(*hex_rgb(c))
    h = (h + degrees / 360.0) % 1.0
    return rgb_hex(*colorsys.hsv_to_rgb(h, min(1, s * sat), min(1, v * val)))


def grey(c):
    r, g, b = hex_rgb(c)
    y = 0.3 * r + 0.59 * g + 0.11 * b
    return rgb_hex(*(y * 0.8 + 0.1,) * 3)


def rng(*seed):
    """A generator seeded from any values, stable across runs and machines."""
    digest = hashlib.sha1(repr(seed).encode()).digest()
    return random.Random(int.from_bytes(digest[:8], "big"))


# --- SVG text --------------------------------------------------------------------------

def svg(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">%s%s</svg>\n'
            % (w, h, w, h, d, body))


def style(fill, stroke=INK, width=OUTLINE, extra=""):
    s = 'fill="%s"' % fill
    if stroke:
        s += ' stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"' % (stroke, width)
    return s + extra


def rect(x, y, w, h, r, fill, stroke=INK, width=OUTLINE, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" %s/>' % (x, y, w, h, r, style(fill, stroke, width, extra))


def circle(cx, cy, r, fill, stroke=INK, width=OUTLINE, extra=""):
    return '<circle cx="%g" cy="%g" r="%g" %s/>' % (cx, cy, r, style(fill, stroke, width, extra))


def ellipse(cx, cy, rx, ry, fill, stroke=INK, width=OUTLINE, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" %s/>' % (cx, cy, rx, ry, style(fill, stroke, width, extra))


def path(d, fill, stroke=INK, width=OUTLINE, extra=""):
    return '<path d="%s" %s/>' % (d, style(fill, stroke, width, extra))


def poly(points, fill, stroke=INK, width=OUTLINE, extra=""):
    pts = " ".join("%g,%g" % p for p in points)
    return '<polygon points="%s" %s/>' % (pts, style(fill, stroke, width, extra))


def text(x, y, size, content, fill="#ffffff", stroke=INK, width=4, weight="bold", anchor="middle", family="sans-serif"):
    return ('<text x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" text-anchor="%s" '
            'fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke">%s</text>'
            % (x, y, family, size, weight, anchor, fill, stroke, width, content))


def group(body, transform=""):
    return '<g transform="%s">%s</g>' % (transform, body) if transform else "<g>%s</g>" % body


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def blob_path(cx, cy, rx, ry, wobble, seed, points=9):
    """A closed, smooth, slightly irregular blob (Catmull-Rom through jittered points)."""
    r = rng("blob", seed)
    pts = []
    for i in range(points):
        a = 2 * math.pi * i / points
        k = 1 + r.uniform(-wobble, wobble)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts):
    n = len(pts)
    d = "M%.2f,%.2f" % pts[0]
    for i in range(n):
        p0, p1, p2, p3 = pts[(i - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%.2f,%.2f %.2f,%.2f %.2f,%.2f" % (c1 + c2 + p2)
    return d + " Z"


def shine(cx, cy, rx, ry, opacity=0.55):
    return ellipse(cx, cy, rx, ry, "#ffffff", None, 0, ' opacity="%g"' % opacity)


# --- content ------------------------------------------------------------------------

def load_table(content, table):
    path = os.path.join(content, "master", table + ".json")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def load_json(path, default):
    if not os.path.exists(path):
        return default
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def stage_type(stage_id):
    return stage_id // 1000


def area_of_stage_number(n):
    """Normal and Bug stages come in areas of ten: numbers 1-10 are area 0, 11-20 area 1..."""
    return max(0, (n - 1) // 10)


def arguments():
    """The command line every generator takes from the build."""
    import argparse
    p = argparse.ArgumentParser()
    p.add_argument("--content", required=True, help="the content folder (master tables, stories)")
    p.add_argument("--hand", required=True, help="content/art: the hand-made SVG")
    p.add_argument("--out", required=True, help="where the SVG files and atlas recipes go")
    p.add_argument("--skeletons", required=True, help="where the skeleton files go")
    return p.parse_args()


# --- output -------------------------------------------------------------------------

def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


class Atlas:
    """Collects the sprites of one atlas and writes their SVG files and the recipe."""

    def __init__(self, out_root, name, persistent=False, scale=2, page_size=2048):
        self.name = name
        self.folder = os.path.join(out_root, name)
        self.persistent = persistent
        self.scale = scale
        self.page_size = page_size
        self.sprites = []
        self.names = set()

    def add(self, name, svg_text, scale=None, border=None, pivot=None, group=None, aliases=None):
        for n in [name] + list(aliases or []):
            if n in self.names:
                raise SystemExit("%s: the sprite name %s is made twice" % (self.name, n))
            self.names.add(n)
        file_name = name.replace("/", "__") + ".svg"
        write_if_changed(os.path.join(self.folder, file_name), svg_text)
        entry = {"name": name, "svg": file_name,
                 "hash": hashlib.sha1(svg_text.encode("utf-8")).hexdigest()[:16]}
        if scale is not None and scale != self.scale:
            entry["scale"] = scale
        if border:
            entry["border"] = border
        if pivot:
            entry["pivot"] = pivot
        if group:
            entry["group"] = group
        if aliases:
            entry["aliases"] = list(aliases)
        self.sprites.append(entry)

    def finish(self):
        recipe = {"atlas": self.name, "persistent": self.persistent, "scale": self.scale,
                  "page_size": self.page_size, "padding": 2, "sprites": self.sprites}
        write_if_changed(os.path.join(self.folder, "atlas.json"), json.dumps(recipe, indent=1) + "\n")
        keep = {s["svg"] for s in self.sprites} | {"atlas.json"}
        for f in os.listdir(self.folder):
            if f not in keep:
                os.remove(os.path.join(self.folder, f))


def write_skeleton(path, data):
    write_if_changed(path, json.dumps(data, indent=1) + "\n")
