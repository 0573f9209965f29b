"""The player's avatar: the bare body, heads per personality (hair style, colours and face
from the head id), and where each equipment box sits on the body."""

from svgkit import *

SKIN_TONES = ["#ffe0c8", "#f7cfae", "#e8b48f", "#c98c6a", "#fff0e0"]
HAIR = ["#3b2a20", "#7a4a2a", "#f2c14e", "#ff8fb0", "#5fa8ff", "#b36bff", "#e8e8f0", "#5fd38a", "#ff6a3d"]
STYLES = ["short", "spiky", "bob", "ponytail", "twintails", "bun", "long", "messy"]

# Bones: (name, parent, x, y). The avatar faces right, towards the monsters.
BONES = [("root", None, 0, 0), ("hip", "root", 0, 34), ("torso", "hip", 0, 14), ("head", "torso", 0, 26),
         ("arm_back", "torso", -10, 10), ("arm_front", "torso", 12, 10), ("leg_back", "hip", -7, 0),
         ("leg_front", "hip", 7, 0)]
SLOTS = [("shadow", "root"), ("shield", "arm_back"), ("arm_back", "arm_back"), ("leg_back", "leg_back"),
         ("leg_front", "leg_front"), ("torso", "torso"), ("armor", "torso"), ("arm_front", "arm_front"),
         ("head", "head"), ("helm", "head"), ("weapon", "arm_front")]
# Where each equipment box's centre sits relative to its bone.
EQUIP_PLACE = {1: ("helm", 0, 44), 2: ("weapon", 4, 4), 3: ("shield", -8, -18), 4: ("armor", 0, 0)}


def skin_tone(head_id):
    return SKIN_TONES[rng("skin", head_id).randrange(len(SKIN_TONES))]


def head(head_id, size=64):
    r = rng("head", head_id)
    tone = skin_tone(head_id)
    hair = HAIR[(head_id * 5 + r.randrange(3)) % len(HAIR)]
    style = STYLES[(head_id - 1) % len(STYLES)]
    c = size / 2
    back = ""
    if style == "ponytail":
        back = path("M10,24 q-12,14 -4,34 q6,-12 10,-16 z", hair)
    elif style == "twintails":
        back = path("M8,26 q-10,12 -2,30 q6,-8 8,-14 z", hair) + path("M56,26 q10,12 2,30 q-6,-8 -8,-14 z", hair)
    elif style == "long":
        back = path("M8,26 q-4,30 8,36 h32 q12,-6 8,-36 z", hair)
    elif style == "bun":
        back = circle(c, 8, 9, hair)
    face = circle(c, c + 4, 24, tone)
    fringe = {"short": "M9,30 q2,-24 23,-24 q21,0 23,24 q-10,-10 -23,-8 q-13,-2 -23,8 z",
              "spiky": "M8,30 l2,-14 l6,6 l4,-14 l6,8 l6,-14 l5,12 l7,-8 l2,14 l6,-4 l0,14 q-24,-10 -44,0 z",
              "bob": "M8,38 q-2,-32 24,-32 q26,0 24,32 q-4,-16 -10,-18 q-14,6 -28,0 q-6,2 -10,18 z",
              "ponytail": "M9,30 q2,-24 23,-24 q21,0 23,24 q-18,-14 -46,0 z",
              "twintails": "M9,30 q2,-24 23,-24 q21,0 23,24 q-8,-6 -14,-6 l-9,6 l-9,-6 q-6,0 -14,6 z",
              "bun": "M9,30 q2,-22 23,-22 q21,0 23,22 q-22,-8 -46,0 z",
              "long": "M8,34 q0,-28 24,-28 q24,0 24,28 q-12,-14 -24,-12 q-12,-2 -24,12 z",
              "messy": "M8,32 q-2,-26 24,-26 q26,0 24,26 l-6,-8 l-4,6 l-6,-8 l-6,6 l-6,-8 l-6,8 l-4,-6 z"}[style]
    eyes_y = c + 6
    eye_kind = r.randrange(3)
    eyes = ""
    for dx in (-8, 8):
        ex = c + dx + 3  # a touch to the right: the avatar looks at the monsters
        if eye_kind == 0:
            eyes += ellipse(ex, eyes_y, 3.4, 4.6, INK, None, 0) + circle(ex - 1, eyes_y - 1.8, 1.4, "#ffffff", None, 0)
        elif eye_kind == 1:
            eyes += path("M%g,%g q4,-5 8,0" % (ex - 4, eyes_y + 1), "none", INK, 2.6)
        else:
            eyes += ellipse(ex, eyes_y, 4, 5, "#ffffff", INK, 1.8) + circle(ex + 0.8, eyes_y + 0.5, 2.4, shift_hue(hair, 40), None, 0)
    mouth = path("M%g,%g q4,4 8,0" % (c - 1, c + 16), "none", INK, 2.2)
    cheeks = ellipse(c - 11, c + 14, 4, 2.4, "#ff9fb5", None, 0, ' opacity="0.8"') + ellipse(c + 15, c + 14, 4, 2.4, "#ff9fb5", None, 0, ' opacity="0.8"')
    return svg(size, size, back + face + path(fringe, hair) + eyes + mouth + cheeks)


def torso():
    return svg(34, 30, rect(3, 2, 28, 26, 10, "#fff6e6") + path("M12,3 l5,6 l5,-6", "none", INK, 2))


def arm(front):
    tone = "#ffe0c8"
    sleeve = "#7ec8ff" if front else "#5fa8e0"
    return svg(16, 30, rect(2, 2, 12, 16, 6, sleeve) + circle(8, 23, 5.5, tone))


def leg(front):
    return svg(16, 26, rect(2, 2, 12, 14, 4, "#5b527e" if front else "#4a4268") + rect(1, 14, 15, 10, 4, "#8a5a3a"))


def shadow():
    return svg(60, 14, ellipse(30, 7, 28, 6, "#1a1430", None, 0, ' opacity="0.25"'))
