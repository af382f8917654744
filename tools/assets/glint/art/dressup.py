"""The dress-up screen: backdrop, the character with its face parts and the
three clothes buttons (at (851, 321), (847, 442) and (855, 209)).

The character is centred at (426, 266). Its parts are placed in the
character picture's own space (origin bottom-left, y up): eyes at (62, 413)
(closed eyes at (61, 412)), mouth at (62, 386), cap at (64, 447), shoes at
(62, 26) and dress at (62, 209), so the figure's centre line is x = 62.
The clothes themselves are in `dressup_clothes`.
"""

from __future__ import annotations

from typing import Callable

from ..registry import picture
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, rect, translate
from . import scenery
from .style import COLOURS, INK, WHITE, bubble, candy_shape, gloss, seeded, sparkle, squircle

W, H = 960, 640

# --- the character's own space --------------------------------------------------

CW, CH = 124, 500
CHAR_AT = (426, 266)
MID = 62  # the figure's centre line

EYES = (62, 413)
EYE_GAP = 19  # each eye this far left and right of the centre
EYE_RX, EYE_RY = 10, 12
CLOSED_EYES = (61, 412)
HEAD = (62, 404)
HEAD_RX, HEAD_RY = 50, 52
HAND_Y = 200
HAND_DX = 49  # hands this far left and right of the centre
HAND_R = 10.5

SKIN = "#ffd9b8"
SKIN_SHADE = "#f2b48e"
HAIR = ("#a35a30", "#7a3d1f", "#5a2a14")
BLUSH = "#ff8fb1"


def sy(y_up: float) -> float:
    """Character space (y up) to the character picture's SVG rows (y down)."""
    return CH - y_up


def part_doc(w: int, h: int, centre: tuple) -> tuple[Doc, Callable[..., str]]:
    """A picture of w x h centred on `centre` of the character, and a wrapper
    that places fragments drawn in the character's SVG space into it."""
    d = Doc(w, h)
    left = centre[0] - w / 2
    top = CH - (centre[1] + h / 2)

    def place(*fragments: str) -> str:
        return translate(-left, -top, *fragments)

    return d, place


@picture("dressup scene/character/character.png")
def character() -> Doc:
    d = Doc(CW, CH)
    skin = dict(fill=SKIN, stroke=INK, stroke_width=3.5, stroke_linejoin="round")
    hair = d.linear([(0, HAIR[0]), (1, HAIR[1])])
    hx, hy = HEAD[0], sy(HEAD[1])
    parts = []
    # Hair behind the head: a bob that frames the face down to the jaw.
    parts.append(path(
        f"M{hx - 57},{hy + 8}C{hx - 62},{hy - 56} {hx - 34},{hy - 64} {hx},{hy - 62}"
        f"C{hx + 34},{hy - 64} {hx + 62},{hy - 56} {hx + 57},{hy + 8}"
        f"C{hx + 58},{hy + 30} {hx + 50},{hy + 40} {hx + 36},{hy + 38}H{hx - 36}"
        f"C{hx - 50},{hy + 40} {hx - 58},{hy + 30} {hx - 57},{hy + 8}Z",
        fill=hair, stroke=INK, stroke_width=3.5))
    # Legs, the body and the arms (mostly under the dress), then neck and head.
    for side in (-1, 1):
        parts.append(rect(MID + side * 15 - 10, sy(150), 20, 150 - 24, rx=8, **skin))
    parts.append(path(
        f"M{MID - 28},{sy(340)}Q{MID},{sy(348)} {MID + 28},{sy(340)}Q{MID + 33},{sy(330)} {MID + 31},{sy(300)}"
        f"L{MID + 25},{sy(250)}Q{MID + 31},{sy(190)} {MID + 29},{sy(140)}H{MID - 29}"
        f"Q{MID - 31},{sy(190)} {MID - 25},{sy(250)}L{MID - 31},{sy(300)}Q{MID - 33},{sy(330)} {MID - 28},{sy(340)}Z",
        **skin))
    for side in (-1, 1):
        hand_x, hand_y = MID + side * HAND_DX, sy(HAND_Y)
        limb = f"M{MID + side * 28},{sy(326)}Q{MID + side * 40},{sy(264)} {hand_x},{hand_y}"
        parts.append(path(limb, fill="none", stroke=INK, stroke_width=22, stroke_linecap="round"))
        parts.append(path(limb, fill="none", stroke=SKIN, stroke_width=15, stroke_linecap="round"))
        parts.append(circle(hand_x, hand_y + 2, HAND_R, **skin))
        parts.append(path(f"M{hand_x - side * 5},{hand_y + 5}q{side * 3},4 {side * 8},2", fill="none",
                          stroke=SKIN_SHADE, stroke_width=2.4, stroke_linecap="round"))
    parts.append(rect(MID - 10, sy(364), 20, 30, rx=7, **skin))
    parts.append(path(f"M{MID - 10},{sy(346)}Q{MID},{sy(340)} {MID + 10},{sy(346)}", fill="none", stroke=SKIN_SHADE,
                      stroke_width=3, stroke_linecap="round"))
    # The face is one flat colour where the eyes are, so the closed eyes
    # (skin-coloured lids) match it exactly.
    parts.append(ellipse(hx, hy, HEAD_RX, HEAD_RY, **skin))
    for side in (-1, 1):
        parts.append(ellipse(MID + side * 32, sy(391), 9, 5.5, fill=BLUSH, fill_opacity="0.55"))
    parts.append(path(f"M{MID - 3.5},{sy(399)}Q{MID},{sy(396)} {MID + 3.5},{sy(399)}", fill="none",
                      stroke=SKIN_SHADE, stroke_width=2.8, stroke_linecap="round"))
    # Fringe over the forehead, clear of the eyes; the caps sit on top of it.
    parts.append(path(
        f"M{hx - 52},{hy + 16}C{hx - 58},{hy - 34} {hx - 34},{hy - 58} {hx},{hy - 58}"
        f"C{hx + 34},{hy - 58} {hx + 58},{hy - 34} {hx + 52},{hy + 16}"
        f"C{hx + 46},{hy - 8} {hx + 44},{hy - 22} {hx + 38},{hy - 30}"
        f"Q{hx + 24},{hy - 28} {hx + 14},{hy - 37}Q{hx},{hy - 28} {hx - 15},{hy - 36}"
        f"Q{hx - 25},{hy - 28} {hx - 38},{hy - 30}C{hx - 44},{hy - 22} {hx - 46},{hy - 8} {hx - 52},{hy + 16}Z",
        fill=hair, stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    parts.append(path(f"M{hx - 30},{hy - 44}Q{hx - 14},{hy - 51} {hx + 2},{hy - 51}", fill="none", stroke="#c98256",
                      stroke_width=4, stroke_linecap="round"))
    d.add(*parts)
    return d


EYES_W, EYES_H = 72, 36  # the open and the closed eyes share this picture size


def _eye_centres(centre: tuple) -> list[tuple[float, float]]:
    """The two eye centres in a face-part picture centred on `centre`."""
    return [(EYES_W / 2 + (EYES[0] + dx - centre[0]), EYES_H / 2 - (EYES[1] - centre[1])) for dx in (-EYE_GAP, EYE_GAP)]


@picture("dressup scene/character/eye-ball.png")
def eye_ball() -> Doc:
    d = Doc(EYES_W, EYES_H)
    for x, y in _eye_centres(EYES):
        d.add(ellipse(x, y, EYE_RX, EYE_RY, fill=WHITE, stroke=INK, stroke_width=2.5))
        d.add(ellipse(x, y + 4, EYE_RX - 2, EYE_RY - 5, fill="#e6ecff"))
    return d


@picture("dressup scene/character/eye-lens.png")
def eye_lens() -> Doc:
    d = Doc(EYES_W, EYES_H)
    for x, y in _eye_centres(EYES):
        iris = d.radial([(0, "#4a8ad8"), (0.75, "#2a5aa8"), (1, "#1a3470")])
        d.add(circle(x, y + 1, 6.2, fill=iris))
        d.add(circle(x, y + 1, 3, fill="#10183a"))
        d.add(circle(x + 2.4, y - 1.8, 2, fill=WHITE))
        d.add(circle(x - 2, y + 3.2, 1, fill=WHITE, fill_opacity="0.85"))
    return d


@picture("dressup scene/character/close-eyes.png")
def closed_eyes() -> Doc:
    # Skin-coloured lids a little larger than the eye whites (which sit one
    # point up and right of this picture's centre), with a sleepy lash line.
    d = Doc(EYES_W, EYES_H)
    for i, (x, y) in enumerate(_eye_centres(CLOSED_EYES)):
        d.add(ellipse(x, y, EYE_RX + 3, EYE_RY + 3, fill=SKIN))
        d.add(path(f"M{x - 8},{y}Q{x},{y + 7} {x + 8},{y}", fill="none", stroke=INK, stroke_width=2.8,
                   stroke_linecap="round"))
        out = -1 if i == 0 else 1
        d.add(path(f"M{x + out * 7},{y + 2}l{out * 4},3", stroke=INK, stroke_width=2.2, stroke_linecap="round"))
    return d


@picture("dressup scene/character/lips.png")
def lips() -> Doc:
    # A small rosy mouth; the smile, at the same spot, covers it entirely.
    d = Doc(24, 14)
    d.add(path("M3,5Q7,2 12,5Q17,2 21,5Q17,12 12,12Q7,12 3,5Z", fill="#ff6f91", stroke=INK, stroke_width=1.8,
               stroke_linejoin="round"))
    d.add(path("M5,6Q12,8 19,6", fill="none", stroke="#c93a62", stroke_width=1.4, stroke_linecap="round"))
    return d


@picture("dressup scene/character/smile.png")
def smile() -> Doc:
    d = Doc(34, 24)
    mouth = "M3,5Q17,9 31,5Q30,21 17,21Q4,21 3,5Z"
    d.add(path(mouth, fill="#8a1f2e", stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
    d.add(path("M6,6.5Q17,10 28,6.5L27,10Q17,13 7,10Z", fill=WHITE))
    d.add(path("M10,18Q17,12 24,18Q21,20 17,20Q13,20 10,18Z", fill="#ff7f8f"))
    return d


# --- buttons ----------------------------------------------------------------------

# The buttons stand 112 and 121 apart, and the cap button's top (442 + 52)
# stays below the next button's bottom edge (540 - 45): no touch hits two.
BUTTON = 104


def _clothes_button(colour: str, icon_name: str) -> Doc:
    d = Doc(BUTTON, BUTTON)
    c = BUTTON / 2
    d.add(candy_shape(d, squircle(c, c - 4, 46), colour, lip=6, outline=4))
    d.add(gloss(25, 10, BUTTON - 50, 15, 0.4))
    d.add(group(icon(d, icon_name, c, c - 4, 66), filter=d.outline(2.5, INK)))
    return d


@picture("dressup scene/buttons/dress.png")
def dress_button() -> Doc:
    return _clothes_button("pink", "dress")


@picture("dressup scene/buttons/cap.png")
def cap_button() -> Doc:
    return _clothes_button("yellow", "billed-cap")


@picture("dressup scene/buttons/shoes.png")
def shoes_button() -> Doc:
    return _clothes_button("orange", "running-shoe")


# --- backdrop -----------------------------------------------------------------------

HORIZON = 420  # SVG row where the wall meets the floor


def _bunting(d: Doc, x0, x1, y, sag) -> str:
    colours = [COLOURS[n][1] for n in ("pink", "yellow", "teal", "purple", "orange", "green")]
    n = int((x1 - x0) / 42)
    pts = []
    for i in range(n + 1):
        t = i / n
        pts.append((x0 + (x1 - x0) * t, y + sag * 4 * t * (1 - t)))
    parts = [path("M" + " L".join(f"{fmt(x)},{fmt(yy)}" for x, yy in pts), fill="none", stroke=INK, stroke_width=3)]
    for i in range(n):
        (ax, ay), (bx, by) = pts[i], pts[i + 1]
        mx, my = (ax + bx) / 2, (ay + by) / 2
        parts.append(path(f"M{fmt(ax + 3)},{fmt(ay)}L{fmt(bx - 3)},{fmt(by)}L{fmt(mx)},{fmt(my + 34)}Z",
                          fill=colours[i % len(colours)], stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
    return group(*parts)


def _clothes_rail(d: Doc) -> str:
    x0, x1, top = 36, 300, 150
    parts = [
        rect(x0 + 8, top, 14, HORIZON - top + 40, rx=6, fill="#c98a4c", stroke=INK, stroke_width=3),
        rect(x1 - 22, top, 14, HORIZON - top + 40, rx=6, fill="#c98a4c", stroke=INK, stroke_width=3),
        rect(x0, top - 8, x1 - x0, 16, rx=8, fill="#ffb23f", stroke=INK, stroke_width=3),
    ]
    for i, name in enumerate(("dress", "t-shirt", "kimono", "dress", "coat")):
        x = x0 + 44 + i * 46
        parts.append(path(f"M{x},{top + 6}V{top + 20}M{x - 20},{top + 38}L{x},{top + 20}L{x + 20},{top + 38}", fill="none",
                          stroke=INK, stroke_width=3, stroke_linecap="round"))
        parts.append(icon(d, name, x, top + 84, 86))
    return group(*parts)


def _shelf(d: Doc) -> str:
    """A little shelf of hats and shoes between the character and the buttons."""
    x, y, w = 560, 200, 180
    p = scenery.placed_icon
    return group(
        rect(x, y, w, 14, rx=6, fill="#ffb23f", stroke=INK, stroke_width=3),
        path(f"M{x + 20},{y + 14}l10,22M{x + w - 20},{y + 14}l-10,22", stroke=INK, stroke_width=4, stroke_linecap="round"),
        p(d, "womans-hat", x + 50, y + 2, 64),
        p(d, "crown", x + 128, y + 2, 52),
        rect(x + 10, y + 120, w - 20, 14, rx=6, fill="#ffb23f", stroke=INK, stroke_width=3),
        p(d, "high-heeled-shoe", x + 52, y + 122, 56),
        p(d, "ballet-shoes", x + 126, y + 122, 56),
    )


@picture("dressup scene/bg.png", quantise=True)
def background() -> Doc:
    d = Doc(W, H)
    d.add(scenery.wallpaper(d, 0, 0, W, HORIZON, "#ffe3f1", "#ffc9e3", "stripes"))
    d.add(scenery.floor(d, 0, HORIZON, W, H - HORIZON, "wood", ("#f2c08a", "#d99c5e")))
    d.add(scenery.skirting(0, HORIZON, W))
    d.add(_bunting(d, -10, 760, 14, 40))
    d.add(_clothes_rail(d))
    d.add(scenery.placed_icon(d, "potted-plant", 330, 470, 96))
    d.add(_shelf(d))
    d.add(scenery.placed_icon(d, "mirror", 640, 560, 170))
    # A spotlight on the character and a round stage under its feet.
    cx, feet = CHAR_AT[0], H - (CHAR_AT[1] - CH / 2) - 12
    d.add(ellipse(cx, H - CHAR_AT[1], 150, 250, fill=d.radial([(0, ("#ffffff", 0.75)), (0.7, ("#ffffff", 0.25)),
                                                               (1, ("#ffffff", 0.0))])))
    d.add(ellipse(cx, feet + 10, 118, 26, fill=COLOURS["pink"][2], stroke=INK, stroke_width=3))
    d.add(ellipse(cx, feet, 118, 26, fill=d.linear([(0, "#ffd0e6"), (1, COLOURS["pink"][1])]), stroke=INK,
                  stroke_width=3))
    d.add(ellipse(cx, feet, 96, 18, fill="none", stroke=WHITE, stroke_width=4, stroke_dasharray="12 9"))
    d.add(scenery.shadow_under(cx, feet - 2, 60, 10))
    rnd = seeded("dressup sparkles")
    for _ in range(10):
        x, y = rnd.uniform(20, 760), rnd.uniform(20, 380)
        if abs(x - cx) < 110:
            continue
        d.add(sparkle(x, y, rnd.uniform(7, 13), "#fff6a8", 0.95))
    for _ in range(6):
        d.add(bubble(rnd.uniform(30, 760), rnd.uniform(60, 400), rnd.uniform(9, 20)))
    return d
