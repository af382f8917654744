"""The dress-up clothes: five dresses, five caps and five pairs of shoes.

Each kind shares one picture size and is drawn in the character's own
space, then cut to its picture, so every piece sits on the figure where the
game places it: dresses centred at (62, 209), caps at (64, 447), shoes at
(62, 26). Dresses cover the body from the shoulders down and leave the hands
and the face free; caps sit above the eyes and cover the top of the hair;
shoes cover the ends of the legs.
"""

from __future__ import annotations

from ..registry import pictures
from ..svg import Doc, circle, ellipse, fmt, group, heart_path, icon, path, rect, rounded_star
from .dressup import MID, part_doc, sy
from .style import COLOURS, INK, WHITE, sparkle

OUTLINE = dict(stroke=INK, stroke_width=3.5, stroke_linejoin="round")

# --- dresses -------------------------------------------------------------------------

DRESS_SIZE = (160, 280)
DRESS_AT = (62, 209)
DRESS_TOP = 342
WAIST_Y = 250


def _side(x_half: float, y: float, side: int) -> str:
    return f"{fmt(MID + side * x_half)},{fmt(sy(y))}"


def frock(hem_y: float, hem_w: float, waist_w: float = 24, shoulder_w: float = 29, neck_w: float = 12,
          neck_dip: float = 10, top: float = DRESS_TOP, flare: float = 0.2, hem_dip: float = 8) -> str:
    """The outline of a dress: bodice to the waist, then a bell skirt.

    `flare` (0..1) says how soon the skirt widens below the waist; small
    values keep it narrow past the hands, which hang at y 190.
    """
    mid_y = WAIST_Y - (WAIST_Y - hem_y) * (0.45 + 0.35 * (1 - flare))
    right = (f"L{_side(shoulder_w, top - 4, 1)}Q{_side(shoulder_w + 3, top - 18, 1)} {_side(shoulder_w - 1, 300, 1)}"
             f"L{_side(waist_w, WAIST_Y, 1)}C{_side(waist_w + 4, WAIST_Y - 40, 1)} {_side(hem_w - 8, mid_y, 1)} "
             f"{_side(hem_w, hem_y, 1)}")
    hem = f"Q{fmt(MID)},{fmt(sy(hem_y - hem_dip))} {_side(hem_w, hem_y, -1)}"
    left = (f"C{_side(hem_w - 8, mid_y, -1)} {_side(waist_w + 4, WAIST_Y - 40, -1)} {_side(waist_w, WAIST_Y, -1)}"
            f"L{_side(shoulder_w - 1, 300, -1)}Q{_side(shoulder_w + 3, top - 18, -1)} {_side(shoulder_w, top - 4, -1)}")
    neck = f"L{_side(neck_w, top, -1)}Q{fmt(MID)},{fmt(sy(top - neck_dip))} {_side(neck_w, top, 1)}"
    return f"M{_side(neck_w, top, 1)}{right}{hem}{left}{neck}Z"


def puff_sleeves(fill: str) -> str:
    return group(*(ellipse(MID + s * 31, sy(322), 12, 15, fill=fill, **OUTLINE) for s in (-1, 1)))


def belt(colour: str, y: float = WAIST_Y, w: float = 25) -> str:
    return path(f"M{_side(w, y + 6, -1)}Q{fmt(MID)},{fmt(sy(y + 3))} {_side(w, y + 6, 1)}L{_side(w - 1, y - 5, 1)}"
                f"Q{fmt(MID)},{fmt(sy(y - 8))} {_side(w - 1, y - 5, -1)}Z", fill=colour, **OUTLINE)


def bow(cx: float, cy_up: float, size: float, colour: str) -> str:
    y = sy(cy_up)
    s = size / 2
    return group(
        path(f"M{fmt(cx)},{fmt(y)}L{fmt(cx - s)},{fmt(y - s * 0.7)}Q{fmt(cx - s * 1.15)},{fmt(y)} {fmt(cx - s)},{fmt(y + s * 0.7)}Z"
             f"M{fmt(cx)},{fmt(y)}L{fmt(cx + s)},{fmt(y - s * 0.7)}Q{fmt(cx + s * 1.15)},{fmt(y)} {fmt(cx + s)},{fmt(y + s * 0.7)}Z",
             fill=colour, stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
        circle(cx, y, s * 0.28, fill=colour, stroke=INK, stroke_width=2.5),
    )


def _dress_doc():
    return part_doc(DRESS_SIZE[0], DRESS_SIZE[1], DRESS_AT)


def _body_fill(d: Doc, colour: str) -> str:
    light, main, dark = COLOURS[colour]
    return d.linear([(0, light), (0.5, main), (1, dark)], x1=0, y1=0, x2=1, y2=0)


def everyday_dress() -> Doc:
    """A blue play dress with a white collar and a heart pocket."""
    d, place = _dress_doc()
    shape = frock(hem_y=108, hem_w=50)
    d.add(place(
        path(shape, fill=_body_fill(d, "blue"), **OUTLINE),
        path(f"M{_side(46, 124, -1)}Q{fmt(MID)},{fmt(sy(112))} {_side(46, 124, 1)}", fill="none", stroke=WHITE,
             stroke_width=4, stroke_dasharray="8 6", stroke_linecap="round"),
        puff_sleeves(COLOURS["blue"][0]),
        path(f"M{_side(2, DRESS_TOP - 8, -1)}Q{_side(16, DRESS_TOP - 6, -1)} {_side(18, DRESS_TOP + 1, -1)}"
             f"Q{_side(22, DRESS_TOP - 20, -1)} {_side(2, DRESS_TOP - 18, -1)}Z"
             f"M{_side(2, DRESS_TOP - 8, 1)}Q{_side(16, DRESS_TOP - 6, 1)} {_side(18, DRESS_TOP + 1, 1)}"
             f"Q{_side(22, DRESS_TOP - 20, 1)} {_side(2, DRESS_TOP - 18, 1)}Z", fill=WHITE, **OUTLINE),
        *(circle(MID, sy(y), 2.8, fill=WHITE, stroke=INK, stroke_width=1.8) for y in (316, 296, 276)),
        path(f"M{_side(14, 200, 1)}H{fmt(MID + 34)}V{fmt(sy(178))}Q{fmt(MID + 24)},{fmt(sy(170))} {_side(14, 178, 1)}Z",
             fill=COLOURS["blue"][0], stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
        path(heart_path(MID + 24, sy(186), 11), fill=COLOURS["pink"][1], stroke=INK, stroke_width=1.5),
    ))
    return d


def princess_gown() -> Doc:
    """A long pink gown with ruffled tiers, a bow and sparkles."""
    d, place = _dress_doc()
    pink = COLOURS["pink"]
    hem_w = 64
    shape = frock(hem_y=80, hem_w=hem_w, flare=0.0, neck_w=15, neck_dip=4, hem_dip=4)
    clip = d.clip(path(shape))

    def scallops(y: float, half: float, depth: float, n: int, fill: str, band: float = 14) -> str:
        step = 2 * half / n
        arcs = "".join(f"Q{fmt(MID - half + (i + 0.5) * step)},{fmt(sy(y - depth))} {fmt(MID - half + (i + 1) * step)},{fmt(sy(y))}"
                       for i in range(n))
        return path(f"M{fmt(MID - half)},{fmt(sy(y + band))}V{fmt(sy(y))}{arcs}V{fmt(sy(y + band))}Z", fill=fill,
                    stroke=INK, stroke_width=2.5, stroke_linejoin="round")

    d.add(place(
        scallops(84, hem_w - 2, 14, 8, pink[0], band=3),
        path(shape, fill=d.linear([(0, pink[0]), (0.45, pink[1]), (1, pink[2])], x1=0, y1=0, x2=1, y2=0), **OUTLINE),
        group(scallops(150, 70, 10, 7, "#ff8fc2"), scallops(112, 70, 10, 8, "#ffa3cd"), clip_path=clip),
        path(shape, fill="none", **OUTLINE),
        puff_sleeves(pink[0]),
        path(f"M{_side(15, DRESS_TOP, -1)}Q{fmt(MID - 8)},{fmt(sy(DRESS_TOP - 12))} {fmt(MID)},{fmt(sy(DRESS_TOP - 4))}"
             f"Q{fmt(MID + 8)},{fmt(sy(DRESS_TOP - 12))} {_side(15, DRESS_TOP, 1)}", fill="none", stroke=WHITE,
             stroke_width=3, stroke_linecap="round"),
        belt(pink[2]),
        bow(MID, WAIST_Y, 26, "#ffd33b"),
        *(sparkle(MID + x, sy(y), r, WHITE) for x, y, r in ((-16, 200, 6), (14, 180, 7), (-30, 128, 5), (36, 122, 6),
                                                             (8, 300, 5), (0, 96, 5))),
    ))
    return d


def sunflower_sundress() -> Doc:
    """A yellow sundress with straps, a scalloped hem and sunflowers."""
    d, place = _dress_doc()
    yellow = COLOURS["yellow"]
    top = 306
    shape = frock(hem_y=106, hem_w=52, top=top, neck_w=22, neck_dip=2, shoulder_w=27, hem_dip=0)
    bumps = []
    n = 7
    for i in range(n):
        x0 = MID - 52 + i * (104 / n)
        bumps.append(path(f"M{fmt(x0)},{fmt(sy(108))}Q{fmt(x0 + 104 / n / 2)},{fmt(sy(92))} {fmt(x0 + 104 / n)},{fmt(sy(108))}Z",
                          fill=COLOURS["orange"][1], stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
    straps = "".join(f"M{_side(16, top - 2, s)}L{_side(22, DRESS_TOP - 2, s)}" for s in (-1, 1))
    d.add(place(
        group(*bumps),
        path(straps, fill="none", stroke=INK, stroke_width=9, stroke_linecap="round"),
        path(straps, fill="none", stroke=COLOURS["orange"][1], stroke_width=4.5, stroke_linecap="round"),
        path(shape, fill=d.linear([(0, yellow[0]), (0.5, yellow[1]), (1, yellow[2])], x1=0, y1=0, x2=1, y2=0),
             **OUTLINE),
        path(f"M{_side(22, top - 2, -1)}Q{fmt(MID)},{fmt(sy(top - 10))} {_side(22, top - 2, 1)}", fill="none",
             stroke=WHITE, stroke_width=3, stroke_dasharray="5 5", stroke_linecap="round"),
        belt(COLOURS["green"][1]),
        *(icon(d, "sunflower", MID + x, sy(y), s) for x, y, s in ((-20, 200, 30), (22, 170, 32), (-18, 134, 30),
                                                                  (28, 124, 24), (0, 282, 26))),
    ))
    return d


def polka_dot_dress() -> Doc:
    """A red dress with white dots, a collar and a big bow at the waist."""
    d, place = _dress_doc()
    red = COLOURS["red"]
    shape = frock(hem_y=104, hem_w=54)
    clip = d.clip(path(shape))
    dots = []
    for row, y in enumerate(range(330, 96, -22)):
        for k in range(-3, 4):
            x = MID + k * 20 + (10 if row % 2 else 0)
            dots.append(circle(x, sy(y), 4.5, fill=WHITE))
    d.add(place(
        path(shape, fill=d.linear([(0, red[0]), (0.45, red[1]), (1, red[2])], x1=0, y1=0, x2=1, y2=0), **OUTLINE),
        group(*dots, clip_path=clip),
        path(shape, fill="none", **OUTLINE),
        path(f"M{_side(44, 126, -1)}Q{fmt(MID)},{fmt(sy(114))} {_side(44, 126, 1)}", fill="none", stroke=WHITE,
             stroke_width=5, stroke_linecap="round"),
        puff_sleeves(red[0]),
        path(f"M{_side(13, DRESS_TOP, -1)}Q{fmt(MID)},{fmt(sy(DRESS_TOP - 24))} {_side(13, DRESS_TOP, 1)}"
             f"Q{fmt(MID)},{fmt(sy(DRESS_TOP - 12))} {_side(13, DRESS_TOP, -1)}Z", fill=WHITE, **OUTLINE),
        belt(WHITE),
        bow(MID, WAIST_Y, 34, WHITE),
    ))
    return d


def rainbow_dress() -> Doc:
    """A party dress whose skirt is a rainbow, with stars on the bodice."""
    d, place = _dress_doc()
    purple = COLOURS["purple"]
    shape = frock(hem_y=96, hem_w=58, flare=0.1)
    clip = d.clip(path(shape))
    bands = []
    colours = ["#ff5a4e", "#ffa229", "#ffd33b", "#4fcf4a", "#3fa9ff", "#9a6bff"]
    for i, c in enumerate(colours):
        y0 = WAIST_Y - 8 - i * 26
        bands.append(path(f"M{fmt(MID - 80)},{fmt(sy(y0))}Q{fmt(MID)},{fmt(sy(y0 - 12))} {fmt(MID + 80)},{fmt(sy(y0))}"
                          f"V{fmt(sy(y0 - 40))}H{fmt(MID - 80)}Z", fill=c))
    bodice = rect(MID - 60, sy(DRESS_TOP + 4), 120, DRESS_TOP + 4 - (WAIST_Y - 6), fill=purple[1])
    d.add(place(
        path(shape, fill=purple[1]),
        group(bodice, *bands, clip_path=clip),
        path(shape, fill="none", **OUTLINE),
        puff_sleeves(purple[0]),
        belt(WHITE, w=25),
        *(path(rounded_star(MID + x, sy(y), r, r * 0.45), fill="#fff36a", stroke=INK, stroke_width=1.6)
          for x, y, r in ((-12, 312, 6), (12, 290, 6), (-4, 268, 5), (16, 322, 4))),
        *(sparkle(MID + x, sy(y), 5, WHITE) for x, y in ((-30, 170), (30, 140), (-10, 118))),
    ))
    return d


DRESSES = {1: everyday_dress, 2: princess_gown, 3: sunflower_sundress, 4: polka_dot_dress, 5: rainbow_dress}


# --- caps --------------------------------------------------------------------------------

CAP_SIZE = (128, 72)
CAP_AT = (64, 447)


def _cap_doc():
    return part_doc(CAP_SIZE[0], CAP_SIZE[1], CAP_AT)


def _dome(cx: float, base_y: float, rx: float, ry: float) -> str:
    """A half-ellipse crown standing on `base_y` (character space)."""
    b = sy(base_y)
    return (f"M{fmt(cx - rx)},{fmt(b)}C{fmt(cx - rx)},{fmt(b - ry * 1.33)} {fmt(cx + rx)},{fmt(b - ry * 1.33)} "
            f"{fmt(cx + rx)},{fmt(b)}Q{fmt(cx)},{fmt(b + 6)} {fmt(cx - rx)},{fmt(b)}Z")


def baseball_cap() -> Doc:
    """A red cap worn with the peak to the side."""
    d, place = _cap_doc()
    red = COLOURS["red"]
    crown = _dome(62, 434, 52, 32)
    d.add(place(
        path(f"M{fmt(98)},{fmt(sy(440))}Q{fmt(126)},{fmt(sy(446))} {fmt(127)},{fmt(sy(432))}Q{fmt(112)},{fmt(sy(426))} "
             f"{fmt(96)},{fmt(sy(430))}Z", fill=red[2], **OUTLINE),
        path(crown, fill=d.linear([(0, red[0]), (0.6, red[1]), (1, red[2])]), **OUTLINE),
        path(f"M62,{fmt(sy(474))}Q50,{fmt(sy(452))} 52,{fmt(sy(432))}M62,{fmt(sy(474))}Q76,{fmt(sy(452))} 76,{fmt(sy(432))}",
             fill="none", stroke=red[2], stroke_width=2.5),
        path(f"M{fmt(10)},{fmt(sy(436))}Q62,{fmt(sy(430))} {fmt(114)},{fmt(sy(436))}", fill="none", stroke=WHITE,
             stroke_width=4, stroke_linecap="round"),
        circle(62, sy(475), 4.5, fill=red[2], **OUTLINE),
        path(rounded_star(62, sy(452), 11, 5), fill="#ffd33b", stroke=INK, stroke_width=2.2),
    ))
    return d


def sun_hat() -> Doc:
    """A straw sun hat with a wide brim, a pink ribbon and a flower."""
    d, place = _cap_doc()
    straw = ("#fff0b8", "#ffd77a", "#e0a848")
    d.add(place(
        ellipse(64, sy(440), 61, 11, fill=d.linear([(0, straw[0]), (1, straw[1])]), **OUTLINE),
        path(_dome(64, 442, 38, 28), fill=d.linear([(0, straw[0]), (0.6, straw[1]), (1, straw[2])]), **OUTLINE),
        path(f"M{fmt(27)},{fmt(sy(446))}Q64,{fmt(sy(440))} {fmt(101)},{fmt(sy(446))}L{fmt(100)},{fmt(sy(455))}"
             f"Q64,{fmt(sy(449))} {fmt(28)},{fmt(sy(455))}Z", fill=COLOURS["pink"][1], **OUTLINE),
        path(f"M{fmt(12)},{fmt(sy(438))}Q64,{fmt(sy(432))} {fmt(116)},{fmt(sy(438))}", fill="none", stroke=straw[2],
             stroke_width=2, stroke_dasharray="4 4"),
        group(icon(d, "hibiscus", 94, sy(454), 28), filter=d.outline(1.6, INK)),
    ))
    return d


def beanie() -> Doc:
    """A striped knitted hat with a fluffy pompom."""
    d, place = _cap_doc()
    teal, pink = COLOURS["teal"], COLOURS["pink"]
    crown = _dome(64, 436, 53, 30)
    clip = d.clip(path(crown))
    stripes = [rect(0, sy(y + 7), 128, 7, fill=WHITE) for y in range(446, 480, 14)]
    d.add(place(
        path(crown, fill=d.linear([(0, teal[0]), (0.6, teal[1]), (1, teal[2])])),
        group(*stripes, clip_path=clip),
        path(crown, fill="none", **OUTLINE),
        rect(10, sy(445), 108, 15, rx=7, fill=pink[1], **OUTLINE),
        *(path(f"M{x},{fmt(sy(443))}V{fmt(sy(433))}", stroke=pink[2], stroke_width=2, stroke_linecap="round")
          for x in range(20, 112, 8)),
        circle(64, sy(470), 11, fill=WHITE, **OUTLINE),
        circle(60, sy(473), 4, fill="#e8f0ff"),
    ))
    return d


def crown() -> Doc:
    """A golden crown with jewels."""
    d, place = _cap_doc()
    gold = ("#fff3a0", "#ffd33b", "#e0a000")
    base, top = 432, 476
    xs = [20, 42, 64, 86, 108]
    pts = [f"{fmt(18)},{fmt(sy(base))}"]
    for i, x in enumerate(xs):
        pts.append(f"{fmt(x)},{fmt(sy(top - (6 if i in (0, 4) else 0)))}")
        if i < len(xs) - 1:
            pts.append(f"{fmt(x + 11)},{fmt(sy(454))}")
    pts.append(f"{fmt(110)},{fmt(sy(base))}")
    shape = "M" + " L".join(pts) + "Q64," + fmt(sy(base - 5)) + " 18," + fmt(sy(base)) + "Z"
    d.add(place(
        path(shape, fill=d.linear([(0, gold[0]), (0.55, gold[1]), (1, gold[2])]), **OUTLINE),
        path(f"M{fmt(19)},{fmt(sy(442))}Q64,{fmt(sy(436))} {fmt(109)},{fmt(sy(442))}", fill="none", stroke=gold[2],
             stroke_width=3),
        *(circle(x, sy(top - (6 if i in (0, 4) else 0)), 4, fill=WHITE, **OUTLINE) for i, x in enumerate(xs)),
        ellipse(64, sy(445), 6, 7, fill=COLOURS["red"][1], stroke=INK, stroke_width=2.2),
        ellipse(38, sy(443), 5, 6, fill=COLOURS["blue"][1], stroke=INK, stroke_width=2.2),
        ellipse(90, sy(443), 5, 6, fill=COLOURS["green"][1], stroke=INK, stroke_width=2.2),
        circle(62, sy(447), 1.8, fill=WHITE),
    ))
    return d


def beret() -> Doc:
    """A soft purple beret with a star pin."""
    d, place = _cap_doc()
    purple = COLOURS["purple"]
    d.add(place(
        path(f"M{fmt(14)},{fmt(sy(440))}C{fmt(0)},{fmt(sy(468))} {fmt(40)},{fmt(sy(484))} {fmt(80)},{fmt(sy(478))}"
             f"C{fmt(120)},{fmt(sy(472))} {fmt(128)},{fmt(sy(448))} {fmt(112)},{fmt(sy(438))}Z",
             fill=d.linear([(0, purple[0]), (0.6, purple[1]), (1, purple[2])]), **OUTLINE),
        rect(16, sy(445), 96, 12, rx=6, fill=purple[2], **OUTLINE),
        path(f"M{fmt(72)},{fmt(sy(478))}q2,7 -3,9", fill="none", stroke=INK, stroke_width=4, stroke_linecap="round"),
        path(rounded_star(92, sy(459), 10, 4.5), fill="#fff36a", stroke=INK, stroke_width=2),
    ))
    return d


CAPS = {1: baseball_cap, 2: sun_hat, 3: beanie, 4: crown, 5: beret}


# --- shoes ---------------------------------------------------------------------------------

SHOES_SIZE = (120, 60)
SHOES_AT = (62, 26)
SHOE_SCALE = 1.2  # shoes are drawn at 5/6 size around the right leg's foot
RIGHT_FOOT = (78, 2)


def _pair(draw) -> str:
    """Both shoes from one drawing of the right shoe (toe to the right), mirrored for the left."""
    fx, fy = RIGHT_FOOT[0], sy(RIGHT_FOOT[1])
    grow = f"translate({fx} {fmt(fy)}) scale({SHOE_SCALE}) translate({-fx} {fmt(-fy)})"
    return group(
        group(draw(), transform=f"translate({2 * MID} 0) scale(-1 1) {grow}"),
        group(draw(), transform=grow),
    )


def _shoe_outline(ankle: float, toe_top: float, sole: float = 6, heel_x: float = 68, toe_x: float = 112) -> str:
    """A shoe seen from the side, toe to the right, standing on y = 2."""
    return (f"M{fmt(heel_x)},{fmt(sy(2 + sole))}L{fmt(heel_x - 1)},{fmt(sy(ankle))}"
            f"Q{fmt(heel_x + 10)},{fmt(sy(ankle - 3))} {fmt(heel_x + 20)},{fmt(sy(ankle))}"
            f"Q{fmt(toe_x - 18)},{fmt(sy(toe_top))} {fmt(toe_x - 6)},{fmt(sy(toe_top - 6))}"
            f"Q{fmt(toe_x + 1)},{fmt(sy(toe_top - 12))} {fmt(toe_x)},{fmt(sy(2 + sole))}Z")


def _sole(colour: str, sole: float = 6, heel_x: float = 68, toe_x: float = 112) -> str:
    return path(f"M{fmt(heel_x - 2)},{fmt(sy(2 + sole))}H{fmt(toe_x + 1)}Q{fmt(toe_x + 2)},{fmt(sy(2))} {fmt(toe_x - 4)},"
                f"{fmt(sy(2))}H{fmt(heel_x + 1)}Q{fmt(heel_x - 3)},{fmt(sy(2))} {fmt(heel_x - 2)},{fmt(sy(2 + sole))}Z",
                fill=colour, stroke=INK, stroke_width=3, stroke_linejoin="round")


def _shoes_doc():
    return part_doc(SHOES_SIZE[0], SHOES_SIZE[1], SHOES_AT)


def sneakers() -> Doc:
    """Red trainers with white toes and laces."""
    d, place = _shoes_doc()
    red = COLOURS["red"]

    def one() -> str:
        return group(
            path(_shoe_outline(34, 22), fill=d.linear([(0, red[0]), (1, red[1])]), **OUTLINE),
            path(f"M{fmt(98)},{fmt(sy(8))}Q{fmt(100)},{fmt(sy(20))} {fmt(106)},{fmt(sy(18))}Q{fmt(112)},{fmt(sy(14))} "
                 f"{fmt(112)},{fmt(sy(8))}Z", fill=WHITE, stroke=INK, stroke_width=2.5),
            # Laces across the instep, inside the outline.
            path("".join(f"M{fmt(x - 4.2)},{fmt(sy(y - 4.2))}L{fmt(x + 0.7)},{fmt(sy(y + 0.7))}"
                         for x, y in ((92.5, 29.5), (97, 25), (101.5, 20.5))), stroke=WHITE, stroke_width=3,
                 stroke_linecap="round"),
            _sole(WHITE),
            path(rounded_star(76, sy(18), 5, 2.3), fill="#ffd33b", stroke=INK, stroke_width=1.4),
        )

    d.add(place(_pair(one)))
    return d


def ballet_flats() -> Doc:
    """Pink ballet shoes with ribbons crossed over the ankle and a little bow."""
    d, place = _shoes_doc()
    pink = COLOURS["pink"]
    ribbons = f"M{fmt(68)},{fmt(sy(28))}L{fmt(88)},{fmt(sy(44))}M{fmt(88)},{fmt(sy(28))}L{fmt(68)},{fmt(sy(44))}"

    def one() -> str:
        return group(
            path(ribbons, fill="none", stroke=INK, stroke_width=6.5, stroke_linecap="round"),
            path(ribbons, fill="none", stroke=pink[1], stroke_width=3, stroke_linecap="round"),
            path(_shoe_outline(30, 18, sole=4), fill=d.linear([(0, pink[0]), (1, pink[1])]), **OUTLINE),
            _sole(pink[2], sole=4),
            bow(100, 18, 14, WHITE),
        )

    d.add(place(_pair(one)))
    return d


def rain_boots() -> Doc:
    """Tall yellow wellies with a green band."""
    d, place = _shoes_doc()
    yellow = COLOURS["yellow"]

    def one() -> str:
        shape = (f"M{fmt(66)},{fmt(sy(8))}V{fmt(sy(45))}H{fmt(92)}V{fmt(sy(24))}Q{fmt(112)},{fmt(sy(24))} "
                 f"{fmt(112)},{fmt(sy(8))}Z")
        return group(
            path(shape, fill=d.linear([(0, yellow[0]), (0.5, yellow[1]), (1, yellow[2])], x1=0, y1=0, x2=1, y2=0),
                 **OUTLINE),
            rect(64, sy(45) - 1, 30, 7, rx=3, fill=COLOURS["green"][1], stroke=INK, stroke_width=2.5),
            ellipse(74, sy(36), 3, 6, fill=WHITE, fill_opacity="0.6"),
            _sole(COLOURS["green"][2], heel_x=66),
        )

    d.add(place(_pair(one)))
    return d


def mary_janes() -> Doc:
    """Shiny teal shoes with a buckled strap."""
    d, place = _shoes_doc()
    teal = COLOURS["teal"]

    def one() -> str:
        return group(
            path(_shoe_outline(30, 20), fill=d.linear([(0, teal[0]), (1, teal[1])]), **OUTLINE),
            path(f"M{fmt(72)},{fmt(sy(30))}L{fmt(90)},{fmt(sy(24))}", stroke=INK, stroke_width=7, stroke_linecap="round"),
            path(f"M{fmt(72)},{fmt(sy(30))}L{fmt(90)},{fmt(sy(24))}", stroke=teal[2], stroke_width=3.5,
                 stroke_linecap="round"),
            rect(86, sy(28), 7, 7, rx=1.5, fill="#ffd33b", stroke=INK, stroke_width=1.8),
            ellipse(102, sy(16), 5, 2.5, fill=WHITE, fill_opacity="0.7"),
            _sole(INK),
        )

    d.add(place(_pair(one)))
    return d


def party_shoes() -> Doc:
    """Golden party shoes with little heels, bows and glitter."""
    d, place = _shoes_doc()
    gold = ("#fff3a0", "#ffd33b", "#e0a000")

    def one() -> str:
        return group(
            path(f"M{fmt(68)},{fmt(sy(12))}L{fmt(66)},{fmt(sy(2))}H{fmt(73)}L{fmt(74)},{fmt(sy(10))}Z", fill=gold[2],
                 stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
            path(_shoe_outline(30, 18, sole=8), fill=d.linear([(0, gold[0]), (0.6, gold[1]), (1, gold[2])]), **OUTLINE),
            path(f"M{fmt(72)},{fmt(sy(10))}Q{fmt(90)},{fmt(sy(6))} {fmt(112)},{fmt(sy(8))}", fill="none", stroke=INK,
                 stroke_width=2.5),
            bow(94, 22, 15, COLOURS["pink"][1]),
            sparkle(80, sy(18), 4, WHITE), sparkle(106, sy(14), 3, WHITE),
        )

    d.add(place(_pair(one)))
    return d


SHOES = {1: sneakers, 2: ballet_flats, 3: rain_boots, 4: mary_janes, 5: party_shoes}


# Every kind is numbered 1 to 5, the order in which the buttons show them.
KINDS = {"dresses": DRESSES, "caps": CAPS, "shoes": SHOES}


@pictures({f"dressup scene/{kind}/{n}.png": (kind, n) for kind, table in KINDS.items() for n in table})
def garment(which: tuple) -> Doc:
    kind, n = which
    return KINDS[kind][n]()
