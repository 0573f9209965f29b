"""The UI skin: nine-slice panels and popup frames, buttons in three states (the shaped
battle and draw buttons too, whose alpha is their hit area), tabs, toggles, sliders,
dropdown rows, page dots, arrows, badges, bars, wave marks, stamps, rarity and monster
frames, the tutorial arrow and the single icons (coin, gem, ability point, pet slot,
empty element). Everything comes from the parameters below."""

import argparse
import math

from svgkit import *

BUTTON_COLOURS = {"green": "#48d17a", "blue": "#3f9bff", "red": "#ff5a6e", "yellow": "#ffc83a",
                  "purple": "#a46bff", "grey": "#9aa3b5"}
PANEL = "#fff6e6"
PANEL_EDGE = "#f0d9b5"


def nine(w, h, r, fill, edge=None, inner=None):
    """A rounded panel whose corners fit inside the nine-slice border."""
    body = rect(2, 2, w - 4, h - 4, r, fill)
    if edge:
        body += rect(7, 7, w - 14, h - 14, max(2, r - 5), "none", edge, 2)
    if inner:
        body += rect(8, h * 0.5, w - 16, h * 0.5 - 8, max(2, r - 6), inner, None, 0, ' opacity="0.35"')
    return svg(w, h, body)


def button(w, h, colour, state):
    base = {"normal": colour, "pressed": darken(colour, 0.15), "disabled": grey(colour)}[state]
    drop = 0 if state == "pressed" else 5
    top = 5 - drop + 2
    body = rect(2, 7, w - 4, h - 9, 14, darken(base, 0.35))
    body += rect(2, top, w - 4, h - 9, 14, base)
    body += rect(9, top + 4, w - 18, (h - 9) * 0.38, 9, lighten(base, 0.45), None, 0, ' opacity="0.8"')
    return svg(w, h, body)


def shaped_button(kind, state):
    """Round and leaf-shaped battle buttons; the drawn shape is the hit area."""
    palette = {"attack": "#ff6a3d", "escape": "#6fb6ff", "item": "#5fd38a", "hard_attack": "#ffc83a",
               "draw": "#ff5fd2"}
    c = palette[kind]
    c = {"normal": c, "pressed": darken(c, 0.15), "disabled": grey(c)}[state]
    s = 128 if kind in ("attack", "draw", "hard_attack") else 96
    dy = 4 if state == "pressed" else 0
    ctr = s / 2
    body = ""
    if kind == "attack":
        body += circle(ctr, ctr + 5, ctr - 6, darken(c, 0.4))
        body += circle(ctr, ctr + dy, ctr - 6, c)
        body += circle(ctr, ctr + dy, ctr - 20, lighten(c, 0.25), None, 0)
        # a sword
        body += group(rect(-7, -48, 14, 70, 5, "#f4f7ff") + rect(-24, 18, 48, 10, 4, "#ffd84a") +
                      rect(-6, 26, 12, 22, 4, "#8a5a3a"), "translate(%g %g) rotate(-35) scale(0.8)" % (ctr, ctr + dy))
    elif kind == "hard_attack":
        pts = star_points(ctr, ctr + 5, ctr - 4, ctr * 0.62, 8, -90)
        body += poly(pts, darken(c, 0.4))
        pts = star_points(ctr, ctr + dy, ctr - 4, ctr * 0.62, 8, -90)
        body += poly(pts, c)
        body += text(ctr, ctr + dy + 15, 44, "!!", "#ffffff", INK, 6)
    elif kind == "draw":
        body += rect(8, 13, s - 16, s - 20, 34, darken(c, 0.4))
        body += rect(8, 8 + dy, s - 16, s - 20, 34, c)
        body += poly(star_points(ctr, ctr + dy - 2, 32, 14), "#fff6a8")
    elif kind == "escape":
        body += circle(ctr, ctr + 4, ctr - 5, darken(c, 0.4))
        body += circle(ctr, ctr + dy, ctr - 5, c)
        body += path("M%g,%g l-22,0 l0,-12 l-22,20 l22,20 l0,-12 l22,0 z" % (ctr + 22, ctr + dy - 8),
                     "#ffffff", INK, 3)
    else:  # item
        body += circle(ctr, ctr + 4, ctr - 5, darken(c, 0.4))
        body += circle(ctr, ctr + dy, ctr - 5, c)
        body += rect(ctr - 14, ctr + dy - 26, 28, 10, 3, "#c98c4f") + \
            path("M%g,%g q-20,10 -20,30 a20,20 0 0 0 40,0 q0,-20 -20,-30 z" % (ctr, ctr + dy - 16), "#ff7aa8")
    return svg(s, s, body)


def icon_coin(s=64):
    return svg(s, s, circle(s / 2, s / 2 + 2, s / 2 - 4, "#e6a400") + circle(s / 2, s / 2, s / 2 - 4, "#ffd23a") +
               circle(s / 2, s / 2, s / 2 - 12, "#ffe680", "#d99a00", 2) +
               text(s / 2, s / 2 + 9, 26, "G", "#d98f00", None, 0))


def icon_gem(s=64):
    pts = [(s * 0.5, s - 6), (6, s * 0.38), (s * 0.25, 10), (s * 0.75, 10), (s - 6, s * 0.38)]
    return svg(s, s, poly(pts, "#5fd8ff") + poly([(s * 0.25, 10), (s * 0.75, 10), (s * 0.62, s * 0.38),
                                                (s * 0.38, s * 0.38)], "#c6f4ff", INK, 2) +
               poly([(6, s * 0.38), (s - 6, s * 0.38), (s * 0.5, s - 6)], "#37b6f0", INK, 2))


def icon_ability_point(s=64):
    return svg(s, s, circle(s / 2, s / 2, s / 2 - 4, "#a46bff") +
               poly(star_points(s / 2, s / 2 + 1, s * 0.32, s * 0.14), "#fff6a8", INK, 2))


def icon_pet_slot(s=64):
    body = rect(6, 14, s - 12, s - 20, 10, "#ffe9c7")
    body += ellipse(s / 2, s * 0.62, s * 0.22, s * 0.18, "#ffffff")
    body += circle(s - 14, 16, 11, "#48d17a", INK, 2.5) + text(s - 14, 21, 16, "+", "#ffffff", None, 0)
    return svg(s, s, body)


def element_mark(e, s=40):
    c = ELEMENT[e]
    glyph = {1: "M20,8 q10,10 4,18 q8,-2 6,-10 q8,10 0,20 q-10,6 -18,-2 q-6,-10 8,-26 z",
             2: "M20,7 q12,14 12,20 a12,12 0 0 1 -24,0 q0,-6 12,-20 z",
             3: "M8,16 q16,-6 24,2 M8,24 q20,-4 26,4 M12,32 q10,-2 16,2",
             4: None, 5: "M6,30 l10,-16 l6,8 l5,-6 l8,14 z", 6: "M24,8 a13,13 0 1 0 8,22 a10,10 0 1 1 -8,-22 z"}[e]
    body = circle(s / 2, s / 2, s / 2 - 2, c)
    if e == 4:
        body += poly(star_points(20, 20, 12, 5.5), "#ffffff", INK, 2)
    elif e == 3:
        body += path(glyph, "none", "#ffffff", 3.5)
    else:
        body += path(glyph, "#ffffff", INK, 2)
    return svg(s, s, body)


def frame(colour, s=96, thick=8, gloss=True):
    body = rect(thick / 2 + 1, thick / 2 + 1, s - thick - 2, s - thick - 2, 16, "none", darken(colour, 0.3), thick + 4)
    body += rect(thick / 2 + 1, thick / 2 + 1, s - thick - 2, s - thick - 2, 16, "none", colour, thick)
    if gloss:
        body += path("M18,6 h%g" % (s - 36), "none", lighten(colour, 0.6), 2.5)
    return svg(s, s, body)


def main():
    a = arguments()
    atlas = Atlas(a.out, "ui", persistent=True)

    # Panels and frames (nine-slice: border in layout units, left bottom right top).
    atlas.add("panel_base", nine(96, 96, 22, PANEL, PANEL_EDGE), border=[28, 28, 28, 28])
    atlas.add("panel_dark", nine(96, 96, 22, "#3a3358", "#5b527e"), border=[28, 28, 28, 28])
    atlas.add("panel_cell", nine(80, 80, 16, "#ffffff", "#e8e0f0"), border=[22, 22, 22, 22])
    atlas.add("panel_cell_highlight", nine(80, 80, 16, "#ffffff", HIGHLIGHT), border=[22, 22, 22, 22])
    popup = rect(2, 2, 156, 156, 26, PANEL) + rect(2, 2, 156, 52, 26, "#ff9f5a") + \
        rect(4, 40, 152, 14, 0, "#ff9f5a", None, 0) + path("M4,54 h152", "none", INK, 3) + \
        rect(10, 62, 140, 88, 14, "none", PANEL_EDGE, 2)
    atlas.add("popup_frame", svg(160, 160, popup), border=[40, 40, 40, 70])
    atlas.add("popup_underlay", svg(8, 8, rect(0, 0, 8, 8, 0, "#140f24", None, 0, ' opacity="0.6"')), border=[2, 2, 2, 2])
    atlas.add("message_window", nine(120, 120, 24, "#2e2850", "#ffd84a"), border=[34, 34, 34, 34])
    balloon = rect(2, 2, 116, 80, 26, "#ffffff") + path("M40,80 l10,18 l14,-18", "#ffffff") + \
        rect(5, 60, 110, 19, 12, "#ffffff", None, 0)
    atlas.add("balloon", svg(120, 100, balloon), border=[34, 40, 34, 30])
    for i, c in enumerate(["#7ec8ff", "#ff8fb0", "#ffd84a"], start=1):
        atlas.add("name_plate_%d" % i, nine(120, 48, 20, c), border=[24, 20, 24, 20])
    atlas.add("header_band", nine(120, 60, 0, "#3a3358"), border=[8, 8, 8, 8])

    # Buttons in three states.
    for colour, c in BUTTON_COLOURS.items():
        for state in ("normal", "pressed", "disabled"):
            atlas.add("button_%s_%s" % (colour, state), button(120, 64, c, state), border=[26, 22, 26, 22])
    for kind in ("attack", "escape", "item", "hard_attack", "draw"):
        for state in ("normal", "pressed", "disabled"):
            atlas.add("button_%s_%s" % (kind, state), shaped_button(kind, state))
    small = {"close": "M20,20 L44,44 M44,20 L20,44", "back": "M40,16 L24,32 L40,48",
             "plus": "M32,18 V46 M18,32 H46", "minus": "M18,32 H46"}
    for name, d in small.items():
        for state in ("normal", "pressed", "disabled"):
            base = {"normal": "#ff9f5a", "pressed": darken("#ff9f5a", 0.15), "disabled": grey("#ff9f5a")}[state]
            body = circle(32, 34, 27, darken(base, 0.35)) + circle(32, 32 if state != "pressed" else 34, 27, base)
            body += path(d, "none", "#ffffff", 7)
            atlas.add("button_%s_%s" % (name, state), svg(64, 64, body))
    atlas.add("icon_tips", svg(48, 48, circle(24, 24, 20, "#3f9bff") + text(24, 33, 26, "?", "#ffffff", None, 0)))
    gear = circle(24, 24, 18, "#9aa3b5") + circle(24, 24, 7, "#3a3358")
    for i in range(8):
        gear += group(rect(-4, -23, 8, 10, 2, "#9aa3b5"), "translate(24 24) rotate(%d)" % (i * 45))
    atlas.add("icon_settings", svg(48, 48, gear), group="front")
    atlas.add("icon_storage", svg(48, 48, rect(6, 14, 36, 28, 8, "#c98c4f") + rect(14, 6, 20, 12, 5, "none", INK, 3) +
                                  rect(18, 22, 12, 8, 3, "#ffd84a")))
    atlas.add("icon_share", svg(48, 48, circle(12, 24, 6, "#5fd38a") + circle(36, 12, 6, "#5fd38a") +
                                circle(36, 36, 6, "#5fd38a") + path("M12,24 L36,12 M12,24 L36,36", "none", INK, 3)))

    # Tabs, toggles, sliders, dropdown rows.
    atlas.add("tab_on", svg(120, 56, rect(2, 2, 116, 60, 18, "#ff9f5a")), border=[24, 8, 24, 24])
    atlas.add("tab_off", svg(120, 56, rect(2, 8, 116, 54, 18, "#d9cbb8")), border=[24, 8, 24, 24])
    atlas.add("toggle_on", svg(96, 48, rect(2, 2, 92, 44, 22, "#48d17a") + circle(70, 24, 17, "#ffffff")))
    atlas.add("toggle_off", svg(96, 48, rect(2, 2, 92, 44, 22, "#9aa3b5") + circle(26, 24, 17, "#ffffff")))
    atlas.add("slider_track", nine(64, 24, 11, "#3a3358"), border=[12, 10, 12, 10])
    atlas.add("slider_fill", nine(64, 24, 11, "#ffc83a"), border=[12, 10, 12, 10])
    atlas.add("slider_handle", svg(48, 48, circle(24, 26, 20, darken("#ffffff", 0.25)) + circle(24, 23, 20, "#ffffff") +
                                   circle(24, 23, 8, "#ffc83a", None, 0)))
    atlas.add("dropdown_box", nine(96, 56, 14, "#ffffff", "#d9cbb8"), border=[20, 20, 40, 20])
    atlas.add("dropdown_row", nine(96, 48, 8, "#fff6e6"), border=[14, 14, 14, 14])
    atlas.add("dropdown_row_selected", nine(96, 48, 8, "#ffe3a3", "#ffc83a"), border=[14, 14, 14, 14])
    atlas.add("dropdown_caret", svg(32, 24, poly([(4, 4), (28, 4), (16, 20)], "#3a3358", None, 0)))

    # Page dots, arrows, badges, marks.
    atlas.add("page_dot_on", svg(24, 24, circle(12, 12, 9, "#ff9f5a")))
    atlas.add("page_dot_off", svg(24, 24, circle(12, 12, 7, "#d9cbb8", INK, 2)))
    arrow = poly([(8, 24), (36, 4), (36, 44)], "#ffc83a")
    for name, rot in (("left", 0), ("up", 90), ("right", 180), ("down", 270)):
        atlas.add("arrow_%s" % name, svg(48, 48, group(arrow, "rotate(%d 24 24)" % rot)))
    atlas.add("badge", svg(36, 36, circle(18, 18, 14, "#ff4d5e") + text(18, 25, 20, "!", "#ffffff", None, 0)))
    atlas.add("badge_new", svg(72, 36, rect(2, 2, 68, 32, 16, "#ff4d5e") + text(36, 26, 20, "NEW", "#ffffff", None, 0)))
    atlas.add("mark_selected", svg(40, 40, circle(20, 20, 17, HIGHLIGHT) + path("M11,21 L18,28 L30,13", "none", INK, 4.5)))
    atlas.add("mark_bring", svg(56, 32, rect(2, 2, 52, 28, 14, "#ff9f5a") + poly(star_points(28, 16, 10, 4.5), "#ffffff", None, 0)))
    atlas.add("mark_rare", svg(64, 32, rect(2, 2, 60, 28, 14, MONSTER_TYPE[2]) + text(32, 23, 18, "RARE", "#ffffff", INK, 3)))
    atlas.add("mark_boss", svg(64, 32, rect(2, 2, 60, 28, 14, MONSTER_TYPE[3]) + text(32, 23, 18, "BOSS", "#ffffff", INK, 3)))
    atlas.add("star_on", svg(40, 40, poly(star_points(20, 21, 17, 8), "#ffd84a")))
    atlas.add("star_off", svg(40, 40, poly(star_points(20, 21, 17, 8), "#6b6485")))

    # Bars: frame and back are nine-slice; fills are drawn filled by the game.
    atlas.add("bar_frame", nine(64, 24, 10, "none"), border=[12, 10, 12, 10])
    atlas.add("bar_back", nine(64, 24, 10, "#3a3358", None), border=[12, 10, 12, 10])
    for name, c in (("hp", "#5fd38a"), ("damage", "#ff6a3d"), ("exp", "#3fa9ff"), ("monster_hp", "#ff4d5e")):
        atlas.add("bar_%s" % name, svg(64, 24, rect(3, 3, 58, 18, 8, c, None, 0) +
                                       rect(6, 5, 52, 6, 3, lighten(c, 0.5), None, 0, ' opacity="0.8"')),
                  border=[10, 8, 10, 8])

    # Wave marks.
    atlas.add("wave_mob_off", svg(32, 32, circle(16, 16, 10, "#6b6485")))
    atlas.add("wave_mob_on", svg(32, 32, circle(16, 16, 11, "#ffc83a")))
    atlas.add("wave_boss_off", svg(44, 44, poly(star_points(22, 23, 19, 9), "#6b6485")))
    atlas.add("wave_boss_on", svg(44, 44, poly(star_points(22, 23, 19, 9), "#ff4d5e")))

    # Stamps.
    def stamp(label, c, w=150):
        return svg(w, 64, group(rect(4, 6, w - 8, 52, 10, "none", c, 5) + text(w / 2, 44, 30, label, c, None, 0),
                                "rotate(-8 %g 32)" % (w / 2)))
    atlas.add("stamp_sold_out", stamp("SOLD OUT", "#ff4d5e", 190))
    atlas.add("stamp_new", stamp("NEW!", "#ff9f5a"))
    atlas.add("stamp_clear", stamp("CLEAR", "#48d17a"))
    atlas.add("stamp_locked", svg(64, 64, rect(14, 28, 36, 28, 6, "#9aa3b5") +
                                  path("M22,28 v-8 a10,10 0 0 1 20,0 v8", "none", INK, 5)))

    # Frames by rarity (interiors) and selection, and by monster type.
    for r, c in RARITY.items():
        atlas.add("frame_rarity_%d" % r, frame(c), border=[26, 26, 26, 26])
    atlas.add("frame_selected", frame(HIGHLIGHT), border=[26, 26, 26, 26])
    for t, c in MONSTER_TYPE.items():
        atlas.add("frame_monster_%d" % t, frame(c), border=[26, 26, 26, 26])
    atlas.add("icon_base", nine(96, 96, 18, "#f3ecff", "#ddd0f0"), border=[26, 26, 26, 26], group="front")

    # The tutorial arrow points down; the game rotates it for other sides.
    atlas.add("tutorial_arrow", svg(72, 88, path("M24,4 h24 v40 h20 l-32,40 l-32,-40 h20 z", "#ffd84a", INK, 4) +
                                    path("M30,10 v34", "none", "#ffffff", 4)))
    atlas.add("finger", svg(64, 72, ellipse(32, 48, 20, 18, "#ffe0c8") + rect(26, 4, 14, 40, 7, "#ffe0c8")))

    # Single icons of the item-icon provider.
    atlas.add("icon_coin", icon_coin())
    atlas.add("icon_gem", icon_gem())
    atlas.add("icon_ability_point", icon_ability_point())
    atlas.add("icon_pet_slot", icon_pet_slot())
    atlas.add("icon_element_empty", svg(40, 40, circle(20, 20, 17, "#d9d2e6", INK, 2.5) +
                                        path("M12,20 h16", "none", "#9a93b0", 3)))
    for e in range(1, 7):
        atlas.add("element_%d" % e, element_mark(e))
    atlas.add("icon_clock", svg(40, 40, circle(20, 20, 17, "#ffffff") + path("M20,10 V20 L27,25", "none", INK, 3)))
    atlas.add("icon_lock", svg(40, 40, rect(8, 17, 24, 19, 5, "#9aa3b5") + path("M13,17 v-5 a7,7 0 0 1 14,0 v5", "none", INK, 3.5)))
    # The mission popup: the progress fill, the cover of a received mission and its mark.
    atlas.add("bar_mission", svg(64, 24, rect(3, 3, 58, 18, 8, "#ffc83a", None, 0) +
                                 rect(6, 5, 52, 6, 3, lighten("#ffc83a", 0.5), None, 0, ' opacity="0.8"')),
              border=[10, 8, 10, 8], group="front")
    atlas.add("mission_received_cover", svg(48, 48, rect(0, 0, 48, 48, 16, "#5b527e", None, 0, ' opacity="0.45"')),
              border=[18, 18, 18, 18], group="front")
    atlas.add("stamp_received", svg(150, 64, group(rect(4, 6, 142, 52, 10, "#ffffff", "#48d17a", 5) +
                                                   path("M48,32 L66,48 L102,16", "none", "#48d17a", 9),
                                                   "rotate(-8 75 32)")), group="front")

    # The settings popup: volume, language and link icons.
    note = path("M18,34 V10 L36,6 V30", "none", INK, 4) + ellipse(14, 35, 7, 5, "#ff9f5a") + ellipse(32, 31, 7, 5, "#ff9f5a")
    atlas.add("icon_volume_bgm", svg(48, 48, circle(24, 24, 22, "#fff6e6", None, 0) + note), group="front")
    speaker = poly([(8, 18), (16, 18), (26, 8), (26, 40), (16, 30), (8, 30)], "#3f9bff") + \
        path("M32,16 a10,10 0 0 1 0,16 M36,10 a17,17 0 0 1 0,28", "none", INK, 3.5)
    atlas.add("icon_volume_se", svg(48, 48, circle(24, 24, 22, "#fff6e6", None, 0) + speaker), group="front")
    globe = circle(24, 24, 18, "#7ec8ff") + ellipse(24, 24, 8, 18, "none", INK, 3) + \
        path("M6,24 H42 M10,14 H38 M10,34 H38", "none", INK, 3)
    atlas.add("icon_language", svg(48, 48, globe), group="front")
    link = group(rect(6, 18, 22, 12, 6, "none", INK, 4) + rect(20, 18, 22, 12, 6, "none", "#3f9bff", 4), "rotate(-35 24 24)")
    atlas.add("icon_link", svg(48, 48, circle(24, 24, 22, "#fff6e6", None, 0) + link), group="front")
    arrows = path("M10,18 H34 l-7,-7 M38,30 H14 l7,7", "none", INK, 4.5)
    atlas.add("icon_transfer", svg(48, 48, circle(24, 24, 22, "#ffd84a", None, 0) + arrows), group="front")
    atlas.add("icon_notification", svg(48, 48, path("M24,6 a12,12 0 0 1 12,12 v10 l5,7 H7 l5,-7 V18 a12,12 0 0 1 12,-12 z", "#ffd84a") +
                                         circle(24, 40, 4, "#ffd84a")), group="front")

    # The pet screen's marks and icons (small: the ui atlas is persistent).
    atlas.add("mark_empty_slot", svg(56, 56, circle(28, 28, 22, "none", "#b8aec8", 4) +
                                     path("M28,17 V39 M17,28 H39", "none", "#b8aec8", 4)))
    atlas.add("mark_exploring", svg(56, 56, circle(28, 28, 23, "#7ec8ff", INK, 3) +
                                    poly([(28, 10), (34, 28), (28, 46), (22, 28)], "#ff4d5e", INK, 1.5) +
                                    circle(28, 28, 4, "#ffffff")))
    atlas.add("mark_challenging", svg(56, 56, circle(28, 28, 23, "#ffd84a", INK, 3) +
                                      path("M17,39 L37,16 M34,13 L41,13 L41,20 M15,34 L22,41", "none", INK, 4)))
    atlas.add("icon_sort", svg(40, 40, path("M13,6 V34 M6,13 L13,6 L20,13 M27,34 V6 M20,27 L27,34 L34,27",
                                           "none", "#ffffff", 4)))
    atlas.add("icon_edit", svg(40, 40, circle(20, 20, 18, "#3f9bff") +
                               path("M12,28 L14,22 L25,11 L29,15 L18,26 Z", "#ffffff", None, 0)))
    atlas.add("icon_fullness", svg(32, 32, ellipse(16, 19, 12, 10, "#ffb36b", INK, 2) +
                                   path("M16,9 q3,-5 7,-5", "none", "#5fd38a", 2.5)))
    atlas.add("feed_guide", svg(40, 40, path("M15,3 h10 v17 h9 l-14,17 l-14,-17 h9 z", "#ffd84a", INK, 2.5)))

    # The challenge hub and its result: stamina, challenge points, the high-score mark and
    # the picture of a run cleared with the special pet.
    atlas.add("icon_stamina", svg(48, 48, circle(24, 24, 21, "#48d17a") +
                                  path("M27,6 L13,27 H23 L20,42 L35,20 H25 z", "#fff6a8", INK, 2)))
    atlas.add("icon_challenge_point", svg(48, 48, circle(24, 24, 21, "#ff9f5a") +
                                          poly(star_points(24, 25, 14, 6), "#fff6a8", INK, 2)))
    atlas.add("mark_high_score", svg(160, 48, rect(2, 4, 156, 40, 20, "#ff4d5e") +
                                     poly(star_points(22, 24, 12, 5), "#ffd84a") +
                                     text(92, 33, 22, "BEST", "#ffffff", None, 0)))
    special = rect(0, 0, 440, 300, 24, "#7ec8ff") + "".join(
        poly(star_points(40 + 90 * i, 40 + 30 * (i % 2), 16, 7), "#fff6a8") for i in range(5)) + \
        ellipse(220, 250, 170, 26, "#5fd38a") + circle(220, 150, 80, "#ffd84a", INK, 4) + \
        path("M180,140 a10,10 0 0 1 20,0 M240,140 a10,10 0 0 1 20,0", "none", INK, 5) + \
        path("M190,175 q30,28 60,0", "none", INK, 5) + text(220, 290, 34, "CLEAR!", "#ffffff", INK, 6)
    atlas.add("challenge_clear_special", svg(440, 300, special))
    # The exploration screen: the slot button's two faces, the plates behind a slot's
    # number (running, and back with its rewards), the video price mark of the redraw
    # popups and the empty camp of a slot no pet can go out from.
    atlas.add("slot_face_on", nine(120, 80, 18, "#ffd84a", "#ff9f5a"), border=[26, 26, 26, 26])
    atlas.add("slot_face_off", nine(120, 80, 18, "#fff6e6", "#d9cbb8"), border=[26, 26, 26, 26])
    atlas.add("slot_number_unfinished", svg(44, 44, circle(22, 22, 19, "#3a3358", "#ffffff", 3)))
    atlas.add("slot_number_finished", svg(44, 44, circle(22, 22, 19, "#48d17a", "#ffffff", 3) +
                                          poly(star_points(22, 23, 7, 3), "#fff6a8", None, 0)))
    atlas.add("icon_video", svg(48, 48, rect(4, 10, 40, 28, 8, "#ff4d5e", INK, 2.5) +
                                poly([(19, 16), (19, 32), (32, 24)], "#ffffff", None, 0)))
    atlas.add("mark_no_pet", svg(120, 96, ellipse(60, 78, 52, 14, "#c9b99a") +
                                 rect(30, 30, 60, 44, 10, "#fff6e6", "#b8aec8", 4) +
                                 path("M44,52 h32", "none", "#b8aec8", 4) +
                                 text(60, 24, 22, "?", "#b8aec8", None, 0)))

    # The library's leaderboard button: a podium with a crown.
    podium = rect(6, 28, 12, 14, 2, "#ff9f5a") + rect(18, 18, 12, 24, 2, "#ffd84a") + rect(30, 32, 12, 10, 2, "#7ec8ff") + \
        poly([(17, 14), (17, 6), (21, 10), (24, 4), (27, 10), (31, 6), (31, 14)], "#ffd84a", INK, 1.5)
    atlas.add("icon_ranking", svg(48, 48, circle(24, 24, 22, "#fff6e6", None, 0) + podium))
    atlas.finish()


if __name__ == "__main__":
    main()
