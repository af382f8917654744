"""The laundry room's drying stage: the garden with its drying line, the
clothes clips and the clothes hanging on the line.

The game places (design points, y up):

- the six clip places on the line at the points of `CLIP_PLACES`; the
  background draws the rope through them and a faint numbered ghost of each
  clip, so the hidden places ask for their clips;
- each hanging cloth centred at `HUNG_AT[n]`, just under its clip: its
  picture is as tall as twice the distance from its centre to a little above
  the clip, so the cloth's top edge sits in the clip's jaws;
- the pile of clips, all at (256.05, 170.99), which the background puts in a
  little basket on a stool;
- the tub (the washing stage's tub pictures) at (656.61, 138) and
  (655.61, 85), with the washed clothes at (656.61, 100).

A clip (36 x 60) is delivered when its box meets its place's box, a cloth
when its box meets its clip's; the places are far enough apart that only
the aimed-at clip or its neighbour can be met.
"""

from __future__ import annotations

from ..registry import picture, pictures
from ..svg import Doc, circle, fmt, group, icon, path, rect, text
from . import scenery
from .laundry import CLOTHES, garment
from .style import COLOURS, GRASS, INK, WHITE, gloss, rounded, seeded, sky

W, H = 960, 640
GROUND = 300  # design y where the lawn meets the hedge

CLIP_SIZE = (36, 60)
CLIP_PLACES = {1: (162, 420), 2: (286, 402), 3: (433, 385), 4: (582, 389), 5: (712, 407), 6: (846, 441)}
HUNG_AT = {1: (169, 366), 2: (283, 337), 3: (449, 337), 4: (595, 331), 5: (723, 357), 6: (860, 378)}
HUNG_WIDTH = {1: 116, 2: 112, 3: 108, 4: 116, 5: 116, 6: 112}
CLIP_GRIP = 8  # a cloth's top edge lies this far above its clip's centre
PILE_AT = (256.05, 170.99)
POSTS = (22, 940)  # x of the two posts that hold the line


def sy(y: float) -> float:
    return H - y


def hung_size(n: int) -> tuple[int, int]:
    clip_y = CLIP_PLACES[n][1]
    return HUNG_WIDTH[n], int(round(2 * (clip_y + CLIP_GRIP - HUNG_AT[n][1])))


def _line_points() -> list[tuple[float, float]]:
    first, last = CLIP_PLACES[1], CLIP_PLACES[6]
    return [(POSTS[0], first[1] + 30)] + [CLIP_PLACES[n] for n in range(1, 7)] + [(POSTS[1], last[1] + 26)]


def _rope() -> str:
    pts = [(x, sy(y)) for x, y in _line_points()]
    d = f"M{fmt(pts[0][0])},{fmt(pts[0][1])}"
    # A smooth curve through every point (Catmull-Rom as cubic Beziers).
    for i in range(len(pts) - 1):
        p0 = pts[max(i - 1, 0)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(i + 2, len(pts) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f"C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}"
    return group(path(d, fill="none", stroke=INK, stroke_width=6), path(d, fill="none", stroke="#fff6e0", stroke_width=3))


def _post(doc: Doc, x, top) -> str:
    return group(
        rect(x - 9, sy(top) - 12, 18, top - GROUND + 50, rx=5, fill=doc.linear([(0, "#c98a4c"), (1, "#9a5a34")], x2=1,
                                                                                 y2=0), stroke=INK, stroke_width=3),
        circle(x, sy(top) - 14, 11, fill=COLOURS["red"][1], stroke=INK, stroke_width=3),
    )


def _ghost_clip(doc: Doc, n: int) -> str:
    x, y = CLIP_PLACES[n]
    w, h = CLIP_SIZE
    return group(
        path(rounded(x - w / 2 + 4, sy(y) - h / 2 + 2, w - 8, h - 4, 8), fill=WHITE, fill_opacity="0.35", stroke=INK,
             stroke_opacity="0.35", stroke_width=2.5, stroke_dasharray="6 4"),
        text(x, sy(y) + 7, str(n), 20, INK, opacity="0.4"),
    )


def _stool_and_basket(doc: Doc) -> str:
    x, y = PILE_AT
    top = y - 30  # the basket's rim, under the pile's middle
    return group(
        scenery.shadow_under(x, sy(top - 96), 60, 10),
        rect(x - 46, sy(top - 28), 14, 70, rx=4, fill="#9a5a34", stroke=INK, stroke_width=3),
        rect(x + 32, sy(top - 28), 14, 70, rx=4, fill="#9a5a34", stroke=INK, stroke_width=3),
        rect(x - 62, sy(top - 28) - 12, 124, 16, rx=6, fill="#f0b878", stroke=INK, stroke_width=3),
        path(f"M{fmt(x - 46)},{fmt(sy(top))}H{fmt(x + 46)}L{fmt(x + 36)},{fmt(sy(top - 26))}H{fmt(x - 36)}Z",
             fill=COLOURS["blue"][1], stroke=INK, stroke_width=3, stroke_linejoin="round"),
    )


# Laid over the washing stage, which stays under it: opaque all over, the
# seams between sky, hills and lawn included.
@picture("laundry scene/dry scene/bg.png", quantise=True, opaque_over=GRASS[1])
def background() -> Doc:
    d = Doc(W, H)
    d.add(sky(d, W, sy(GROUND) + 10))
    d.add(scenery.sun(d, 880, 70, 32))
    d.add(scenery.sky_clouds("laundry dry clouds", W, 40, 130, 4, (0.45, 0.7)))
    d.add(scenery.hills(d, W, sy(GROUND) + 20))
    for x in (90, 330, 560, 800):
        d.add(scenery.bush(x, sy(GROUND) + 6, 0.9))
    d.add(scenery.lawn(d, W, H, sy(GROUND) + 20))
    d.add(scenery.flowers("laundry dry flowers", 20, 940, sy(120), sy(20), 22))
    d.add(scenery.shadow_under(656, sy(40), 140, 14))
    d.add(_post(d, POSTS[0], _line_points()[0][1]))
    d.add(_post(d, POSTS[1], _line_points()[-1][1]))
    d.add(_rope())
    d.add(*(_ghost_clip(d, n) for n in CLIP_PLACES))
    d.add(_stool_and_basket(d))
    d.add(group(icon(d, "butterfly", 470, sy(210), 34), filter=d.outline(1.5, INK)))
    return d


@pictures({f"laundry scene/dry scene/cloths/{n}.png": n for n in CLOTHES})
def hung_cloth(n: int) -> Doc:
    w, h = hung_size(n)
    d = Doc(w, h)
    s = min(w, h) - 4
    # The top of the garment sits in the clip's jaws at the picture's top.
    d.add(garment(d, n, w / 2, s / 2 + 1, s))
    rnd = seeded(f"drip {n}")
    for _ in range(3):
        d.add(circle(w / 2 + rnd.uniform(-s, s) * 0.3, min(h - 6, s + rnd.uniform(4, 14)), 2.5,
                     fill=COLOURS["blue"][0], stroke=COLOURS["blue"][2], stroke_width=1))
    return d


@pictures({f"laundry scene/dry scene/cloth clips/{n}.png": n for n in CLOTHES})
def clip(n: int) -> Doc:
    # A clothes peg in the colour of its cloth, with its number.
    w, h = CLIP_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS[CLOTHES[n][1]]
    body = d.linear([(0, light), (1, main)], x2=1, y2=0)
    d.add(path(rounded(6, 2, w - 12, h - 4, 9), fill=body, stroke=INK, stroke_width=3))
    d.add(rect(3, h / 2 - 7, w - 6, 14, rx=4, fill="#c9d3e8", stroke=INK, stroke_width=2.5))
    d.add(path(f"M{w / 2},{h / 2 + 8}V{h - 6}", stroke=dark, stroke_width=2.5))
    d.add(circle(w / 2, 15, 9, fill=WHITE, stroke=INK, stroke_width=2))
    d.add(text(w / 2, 20.5, str(n), 14, INK))
    d.add(gloss(10, 4, 6, h - 30, 0.4))
    return d
