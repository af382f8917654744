"""The reception's stray objects and their home places, and the desk phone.

Ten stray items lie about the floor and the sofa; each goes back to its own
place: eight on the wall shelves, the phone's handset on the phone, the
plant on its stand.  Ten letters lie on the floor; each goes on the pin
board.  The game delivers an object when its box meets the hidden home
place of the same tag, and the finger carries the object by its centre, so
the only rule on sizes is that the pictures look right where they are drawn.

Positions are the game's design points (y up); the room background draws
the shelves, the stand and the pin board under the home places listed here.
"""

from __future__ import annotations

from dataclasses import dataclass

from ..registry import picture, pictures
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, rect
from .style import COLOURS, INK, WHITE, rounded


@dataclass(frozen=True)
class Item:
    icon: str
    home: tuple[float, float]  # centre on the wall shelf, the phone or the stand
    size: tuple[int, int]  # home picture (upright)
    floor: tuple[float, float]  # centre where it lies at the start
    tilt: float  # how far it has toppled over on the floor, degrees


# Tag -> item.  The icon of each home picture stands on the bottom edge of
# its picture, which is where the background draws its ledge.
ITEMS = {
    1: Item("trophy", (585, 500), (66, 72), (849, 44), -78),
    2: Item("books", (546, 408), (50, 44), (551, 110), 70),
    3: Item("automobile", (529, 338), (52, 34), (816, 159), 160),
    4: Item("tulip", (582, 357), (34, 42), (454, 100), -85),
    5: Item("globe-showing-europe-africa", (613, 416), (52, 58), (551, 169), 35),
    6: Item("teddy-bear", (619, 309), (44, 76), (577, 36), 80),
    7: Item("duck", (514, 295), (48, 48), (690, 126), -60),
    8: Item("bellhop-bell", (567, 290), (44, 40), (912, 51), 120),
    9: Item("", (235, 362), (90, 40), (777, 289), -25),  # the handset, drawn by hand below
    10: Item("potted-plant", (75, 355), (50, 54), (865, 291), 80),
}
FLOOR_SIZE = 60  # toppled items lie in a square this big

PHONE = (239, 359)
PHONE_SIZE = (96, 56)

# The ten letters: where each lies and where it is pinned, by tag.
LETTERS_FLOOR = [(112, 27), (187, 26), (420, 32), (508, 117), (594, 78), (615, 163), (722, 93), (654, 29),
                 (777, 47), (867, 81)]
LETTERS_HOME = [(65, 512), (156, 479), (102, 478), (48, 445), (100, 445), (154, 444), (140, 415), (67, 414),
                (66, 387), (121, 386)]
LETTER_HOME_SIZE = (44, 26)
LETTER_FLOOR_SIZE = (54, 40)

HANDSET = COLOURS["red"]


def _handset(cx, cy, length, rotate=0.0) -> str:
    """A chunky phone handset seen from the front: a grip across the top, a cup at each end."""
    h = length * 0.34
    cup_w = length * 0.3
    x0, x1 = cx - length / 2, cx + length / 2
    top = cy - h / 2
    light, main, dark = HANDSET
    cups = [path(rounded(x, top + h * 0.3, cup_w, h * 0.7, h * 0.22), fill=main, stroke=INK, stroke_width=3)
            for x in (x0, x1 - cup_w)]
    grip = path(rounded(x0 + 2, top, length - 4, h * 0.5, h * 0.25), fill=main, stroke=INK, stroke_width=3)
    return group(
        *cups, grip,
        path(f"M{fmt(x0 + h * 0.4)},{fmt(top + h * 0.17)}H{fmt(x1 - h * 0.4)}", stroke=light, stroke_width=fmt(h * 0.12),
             stroke_linecap="round"),
        *(rect(x + cup_w * 0.2, top + h * 0.86, cup_w * 0.6, h * 0.08, rx=1, fill=dark) for x in (x0, x1 - cup_w)),
        transform=f"rotate({fmt(rotate)} {fmt(cx)} {fmt(cy)})",
    )


def _upright(doc: Doc, item: Item) -> str:
    """The item standing on the bottom edge of its picture, with a dark rim to read over the wall."""
    w, h = item.size
    if not item.icon:
        return _handset(w / 2, 17, w - 8)  # resting on the phone's cradle
    s = min(w, h) * 1.0
    return group(icon(doc, item.icon, w / 2, h - s / 2, s - 4), filter=doc.outline(1.6, INK))


@pictures({f"reception scene/items/{tag}.png": tag for tag in ITEMS})
def item_home(tag: int) -> Doc:
    item = ITEMS[tag]
    d = Doc(*item.size)
    d.add(_upright(d, item))
    return d


@pictures({f"reception scene/items 2/{tag}.png": tag for tag in ITEMS})
def item_on_floor(tag: int) -> Doc:
    item = ITEMS[tag]
    s = FLOOR_SIZE
    d = Doc(s, s)
    d.add(ellipse(s / 2, s * 0.84, s * 0.4, s * 0.1, fill="#000000", fill_opacity="0.18"))
    if not item.icon:
        d.add(_handset(s / 2, s / 2, s - 8, item.tilt))
    else:
        d.add(group(icon(d, item.icon, s / 2, s / 2 - 2, s * 0.84, rotate=item.tilt), filter=d.outline(1.6, INK)))
    return d


def _envelope(w, h, colour: str) -> str:
    light, main, dark = COLOURS[colour]
    return group(
        path(rounded(1.5, 1.5, w - 3, h - 3, 4), fill="#fffaf0", stroke=INK, stroke_width=2.5),
        path(f"M3,4L{fmt(w / 2)},{fmt(h * 0.58)}L{fmt(w - 3)},4", fill="none", stroke=INK, stroke_width=2,
             stroke_linejoin="round"),
        rect(w - 14, h - 13, 9, 8, rx=1.5, fill=main, stroke=dark, stroke_width=1.2),
    )


@picture("reception scene/items 2/11.png")
def letter_on_floor() -> Doc:
    w, h = LETTER_FLOOR_SIZE
    d = Doc(w, h)
    d.add(ellipse(w / 2, h * 0.8, w * 0.42, h * 0.14, fill="#000000", fill_opacity="0.16"))
    ew, eh = 44, 28
    d.add(group(_envelope(ew, eh, "blue"),
                transform=f"translate({fmt((w - ew) / 2)} {fmt((h - eh) / 2 - 2)}) rotate(-10 {ew / 2} {eh / 2})"))
    return d


@picture("reception scene/items/12.png")
def letter_pinned() -> Doc:
    w, h = LETTER_HOME_SIZE
    d = Doc(w, h)
    d.add(group(_envelope(w, h - 2, "blue"), transform="translate(0 2)"))
    d.add(circle(w / 2, 6, 4.5, fill=COLOURS["red"][1], stroke=INK, stroke_width=1.5))
    d.add(circle(w / 2 - 1.3, 4.8, 1.4, fill=WHITE))
    return d


@picture("reception scene/items/phone.png")
def phone() -> Doc:
    # The base only: the handset is stray item 9 and goes back onto the two
    # cradle prongs, which stand where its cups rest.
    w, h = PHONE_SIZE
    d = Doc(w, h)
    light, main, dark = HANDSET
    for x in (8, w - 22):
        d.add(rect(x, 26, 14, 12, rx=3, fill=dark, stroke=INK, stroke_width=2.5))
    body = f"M6,{h - 3}L14,36Q16,32 24,32H{w - 24}Q{w - 16},32 {w - 14},36L{w - 6},{h - 3}Z"
    d.add(path(body, fill=d.linear([(0, light), (0.5, main)]), stroke=INK, stroke_width=3, stroke_linejoin="round"))
    d.add(path(rounded(w / 2 - 17, 37, 34, 15, 5), fill="#fffaf0", stroke=INK, stroke_width=2))
    for col in range(4):
        d.add(circle(w / 2 - 10.5 + col * 7, 44.5, 2.2, fill=dark))
    return d
