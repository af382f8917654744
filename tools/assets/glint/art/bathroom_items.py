"""The bathroom's stray items and waste pieces.

Five stray items lie about: on the floor, on the toilet lid and on its
cistern.  Each goes back to its home: three on the shelf over the basin, the
soap on the basin's rim, the towel on its hook.  A home place is the same
picture as its item, hidden until the item arrives, so every item is drawn
upright and standing on the bottom edge of its picture (the towel hangs from
the top edge).  The game delivers an item when its box meets its own home's
box, and the finger carries it by its centre.

Nine waste pieces lie on the floor and go into the bin.  The bin stands at
(481, 188) and is 110 x 90 (it spans x 426..536, y 143..233), so the pieces
are at most 44 x 40: the two nearest the bin, at (456, 118) and (566, 136),
then stay clear of it until they are carried there.

Positions are the game's design points (y up).
"""

from __future__ import annotations

import math
from dataclasses import dataclass

from ..registry import pictures
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, rect
from .style import COLOURS, INK, WHITE, gloss, rounded, seeded


@dataclass(frozen=True)
class Item:
    size: tuple[int, int]
    home: tuple[float, float]
    floor: tuple[float, float]


# Tag -> item: the bottle, the toothbrush mug and the tall shampoo stand on
# the shelf top at y 435, the soap on the basin's rim at y 296, the towel hangs
# from its hook at y 537.
ITEMS = {
    1: Item((60, 50), (79, 460), (562, 236)),
    2: Item((36, 50), (181, 460), (405, 299)),
    3: Item((36, 72), (221, 471), (325, 391)),
    4: Item((56, 40), (83, 316), (241, 83)),
    5: Item((50, 66), (287, 504), (321, 317)),
}
SHELF_TOP = 435
SOAP_DISH_TOP = 296
HOOK = (287, 537)

WASTE_SIZE = (44, 40)
WASTE_AT = [(231, 35), (316, 113), (330, 40), (460, 22), (456, 118), (590, 57), (671, 96), (566, 136), (705, 40)]


def _outlined(doc: Doc, fragment: str) -> str:
    return group(fragment, filter=doc.outline(1.6, INK))


def _lotion(doc: Doc, w, h) -> str:
    """The lotion bottle with its little sponge beside it."""
    return group(
        _outlined(doc, icon(doc, "lotion-bottle", w / 2 - 8, h - 24, 46)),
        _outlined(doc, icon(doc, "sponge", w - 14, h - 11, 22)),
    )


def _mug(doc: Doc, w, h) -> str:
    light, main, dark = COLOURS["teal"]
    return group(
        _outlined(doc, icon(doc, "toothbrush", w / 2 + 2, 17, 30, rotate=-12)),
        path(rounded(4, h - 30, w - 8, 28, 6), fill=doc.linear([(0, light), (1, main)]), stroke=INK, stroke_width=2.5),
        rect(8, h - 20, w - 16, 4, rx=2, fill=dark),
        gloss(8, h - 28, 8, 16, 0.5),
    )


def _shampoo(doc: Doc, w, h) -> str:
    light, main, dark = COLOURS["pink"]
    return group(
        path(rounded(w / 2 - 6, 2, 12, 12, 3), fill=COLOURS["purple"][1], stroke=INK, stroke_width=2.5),
        path(rounded(w / 2 - 9, 12, 18, 8, 3), fill=COLOURS["purple"][0], stroke=INK, stroke_width=2.5),
        path(rounded(3, 19, w - 6, h - 21, 10), fill=doc.linear([(0, light), (0.6, main)]), stroke=INK, stroke_width=2.5),
        rect(8, h / 2 - 2, w - 16, 20, rx=4, fill=WHITE, stroke=dark, stroke_width=1.5),
        circle(w / 2, h / 2 + 8, 5, fill=COLOURS["yellow"][1]),
        gloss(7, 24, 6, h - 32, 0.45),
    )


def _soap(doc: Doc, w, h) -> str:
    return _outlined(doc, icon(doc, "soap", w / 2, h / 2 + 1, min(w, h) + 10))


def _towel(doc: Doc, w, h) -> str:
    light, main, dark = COLOURS["blue"]
    return group(
        path(f"M{fmt(w / 2 - 6)},6Q{fmt(w / 2)},-2 {fmt(w / 2 + 6)},6", fill="none", stroke=INK, stroke_width=3),
        path(rounded(4, 6, w - 8, h - 8, 8), fill=doc.linear([(0, light), (1, main)]), stroke=INK, stroke_width=2.5),
        rect(4, h - 18, w - 8, 6, fill=WHITE),
        rect(4, h - 10, w - 8, 3, fill=dark),
        path(f"M{fmt(w / 2)},8V{fmt(h - 20)}", stroke=dark, stroke_width=2, stroke_opacity="0.5"),
    )


DRAW = {1: _lotion, 2: _mug, 3: _shampoo, 4: _soap, 5: _towel}


def draw_item(doc: Doc, tag: int) -> str:
    w, h = ITEMS[tag].size
    return DRAW[tag](doc, w, h)


@pictures({f"bathroom/things/{tag}.png": tag for tag in ITEMS})
def item(tag: int) -> Doc:
    d = Doc(*ITEMS[tag].size)
    d.add(draw_item(d, tag))
    return d


# --- waste ------------------------------------------------------------------------


def _crumpled(doc: Doc, w, h, seed: str, colour: str) -> str:
    rnd = seeded(seed)
    pts = []
    for i in range(12):
        a = i / 12 * 6.2832
        r = rnd.uniform(0.72, 1.0)
        pts.append((w / 2 + math.cos(a) * (w / 2 - 4) * r, h / 2 + math.sin(a) * (h / 2 - 5) * r))
    body = "M" + "L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts) + "Z"
    creases = "".join(f"M{fmt(w / 2)},{fmt(h / 2)}L{fmt(x)},{fmt(y)}" for x, y in pts[::3])
    return group(
        path(body, fill=colour, stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
        path(creases, fill="none", stroke="#b8b8c8", stroke_width=1.5),
    )


def _waste_icon(name: str, size=36, rotate=0.0):
    def draw(doc: Doc, w, h) -> str:
        return _outlined(doc, icon(doc, name, w / 2, h / 2, size, rotate=rotate))

    return draw


WASTE = {
    1: lambda d, w, h: _crumpled(d, w, h, "bathroom tissue", "#ffffff"),
    2: _waste_icon("banana", 36, 60),
    3: _waste_icon("roll-of-paper", 34, -30),
    4: _waste_icon("adhesive-bandage", 38, 20),
    5: _waste_icon("candy", 36, -15),
    6: lambda d, w, h: _crumpled(d, w, h, "bathroom paper", "#fff3c4"),
    7: _waste_icon("canned-food", 32, 75),
    8: _waste_icon("red-apple", 32, 40),
    9: _waste_icon("rolled-up-newspaper", 38, -20),
}


@pictures({f"bathroom/waste/{n}.png": n for n in WASTE})
def waste(n: int) -> Doc:
    w, h = WASTE_SIZE
    d = Doc(w, h)
    d.add(ellipse(w / 2, h - 5, w * 0.36, 4, fill="#000000", fill_opacity="0.16"))
    d.add(WASTE[n](d, w, h))
    return d
