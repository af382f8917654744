"""The guest bedroom: the room, its marks, the bin and its waste, the pillows and
the thirteen stray items with their home places.

Sizes follow from how the game uses each picture:

- A stray object is carried by its centre and delivered when its box meets
  the hidden home place of its own tag; items stand on the furniture the
  background draws, so each home picture is as tall as its centre lies above
  that furniture (the dresser top at 352, the nightstand at 203, the toy box
  at 172, the wall shelves at 457 and 519, the blanket at 291).
- Objects that a touch picks should not lie under one another at the start:
  floor items are 52 square (the lamp 116 x 60), pillows 96 x 48, waste
  pieces 40 square, and the bins 96 x 106, low enough that the item lying
  above the bin is not under the same finger.
- A waste piece falls to (762, 149) and then (766, 134): just over the open
  bin's rim (144) and then into it.
- The dirt patch is drawn at twice its width; 64 tall, it still holds the
  brush's tip where a scrub hangs the brush (27 above its centre).
- The cracks are 70 x 56, so the shower, waiting above the headboard, does
  not already touch the crack over it.
"""

from __future__ import annotations

from dataclasses import dataclass

from ..registry import picture, pictures
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, rect
from . import grime, scenery
from .reception import _ghost
from .style import COLOURS, INK, WHITE, gloss, rounded, seeded

W, H = 960, 640
HORIZON = 200  # design y of the skirting: wall above, floor below

DIRT_SIZE = (60, 64)
SPOT_SIZE = (70, 70)
PAINT_SIZE = (100, 90)
CRACK_SIZE = (70, 56)
BIN_SIZE = (96, 106)
WASTE_SIZE = 40
PILLOW_SIZE = (96, 48)
FLOOR_SIZE = 52
LAMP_SIZE = (60, 116)

DRESSER = (715, 935, 200, 352)  # x0, x1, bottom, top (design)
NIGHTSTAND = (110, 262, 125, 203)
TOY_BOX = (0, 96, 100, 172)
SHELF_LEFT = (168, 262, 457)  # x0, x1, top
SHELF_RIGHT = (690, 772, 519)
BED = (290, 690)  # x0, x1


def sy(y: float) -> float:
    """Design y (up) to picture y (down) on the full canvas."""
    return H - y


@dataclass(frozen=True)
class Item:
    icon: str  # empty: drawn by hand (the lamp)
    home: tuple[float, float]
    size: tuple[int, int]
    tilt: float  # how far it has toppled over on the floor, degrees


ITEMS = {
    1: Item("alarm-clock", (821, 374), (44, 44), -70),
    2: Item("duck", (52, 198), (44, 52), 60),
    3: Item("books", (146, 223), (44, 40), 150),  # narrow enough to stay clear of its floor place
    4: Item("potted-plant", (731, 542), (40, 46), -85),
    5: Item("lotion-bottle", (844, 382), (34, 60), 95),
    6: Item("bouquet", (879, 385), (44, 66), -60),
    7: Item("camera", (215, 479), (48, 44), 30),
    8: Item("gem-stone", (842, 373), (40, 42), 45),
    9: Item("sunglasses", (898, 367), (48, 30), 160),
    10: Item("soccer-ball", (27, 190), (36, 36), 20),
    11: Item("teddy-bear", (366, 319), (48, 56), -90),
    12: Item("trophy", (749, 380), (44, 56), 75),
    13: Item("", (217, 261), LAMP_SIZE, 90),
}

WASTE = {1: ("banana", 20), 2: ("rolled-up-newspaper", -30), 3: ("candy", 15), 4: ("canned-food", 80),
         5: ("cup-with-straw", -100), 6: ("green-apple", 40), 7: ("lollipop", -60), 8: ("newspaper", 25)}

PILLOWS = {1: "pink", 2: "blue", 3: "yellow", 4: "purple", 5: "teal"}


# --- the room -------------------------------------------------------------------


def _box_furniture(doc: Doc, x0, x1, bottom, top, colour: str, drawers: int) -> str:
    light, main, dark = COLOURS[colour]
    h = top - bottom
    parts = [
        scenery.shadow_under((x0 + x1) / 2, sy(bottom) - 2, (x1 - x0) * 0.55, 9),
        rect(x0 + 8, sy(bottom) - 4, 12, 10, rx=3, fill=dark, stroke=INK, stroke_width=2.5),
        rect(x1 - 20, sy(bottom) - 4, 12, 10, rx=3, fill=dark, stroke=INK, stroke_width=2.5),
        rect(x0, sy(top), x1 - x0, h - 4, rx=8, fill=doc.linear([(0, light), (0.5, main)]), stroke=INK,
             stroke_width=4),
    ]
    step = (h - 16) / drawers
    for i in range(drawers):
        y = sy(top) + 12 + i * step
        parts.append(rect(x0 + 10, y, x1 - x0 - 20, step - 8, rx=6, fill=main, stroke=INK, stroke_width=2.5))
        parts.append(circle((x0 + x1) / 2, y + (step - 8) / 2, 5, fill=COLOURS["yellow"][1], stroke=INK,
                            stroke_width=2))
    parts.append(rect(x0 - 8, sy(top) - 8, x1 - x0 + 16, 12, rx=5, fill=doc.linear([(0, "#ffd27a"), (1, "#e3a050")]),
                      stroke=INK, stroke_width=3.5))
    return group(*parts)


def _wall_shelf(x0, x1, top) -> str:
    return group(
        path(f"M{fmt(x0 + 12)},{fmt(sy(top) + 9)}l8,16h-4Z", fill="#9a5a34", stroke=INK, stroke_width=2),
        path(f"M{fmt(x1 - 12)},{fmt(sy(top) + 9)}l-8,16h4Z", fill="#9a5a34", stroke=INK, stroke_width=2),
        rect(x0, sy(top), x1 - x0, 9, rx=3, fill="#f0b878", stroke=INK, stroke_width=2.5),
    )


def _bed(doc: Doc) -> str:
    x0, x1 = BED
    light, main, dark = COLOURS["blue"]
    head = (f"M{x0 + 12},{fmt(sy(300))}V{fmt(sy(392))}Q{x0 + 12},{fmt(sy(418))} {x0 + 40},{fmt(sy(418))}"
            f"Q{(x0 + x1) / 2},{fmt(sy(446))} {x1 - 40},{fmt(sy(418))}Q{x1 - 12},{fmt(sy(418))} {x1 - 12},{fmt(sy(392))}"
            f"V{fmt(sy(300))}Z")
    rnd = seeded("bedroom quilt")
    dots = [circle(rnd.uniform(x0 + 20, x1 - 20), rnd.uniform(sy(285), sy(190)), rnd.uniform(4, 7), fill=WHITE,
                   fill_opacity="0.55") for _ in range(26)]
    return group(
        scenery.shadow_under((x0 + x1) / 2, sy(150), (x1 - x0) * 0.55, 12),
        path(head, fill=doc.linear([(0, "#ffd27a"), (1, "#d9884a")]), stroke=INK, stroke_width=4),
        path(f"M{x0 + 40},{fmt(sy(400))}Q{(x0 + x1) / 2},{fmt(sy(424))} {x1 - 40},{fmt(sy(400))}", fill="none",
             stroke="#fff0c8", stroke_width=4, stroke_linecap="round"),
        # The sheet under the pillows, then the quilt over the rest of the bed.
        path(rounded(x0 + 6, sy(350), x1 - x0 - 12, 60, 16), fill="#fffaf0", stroke=INK, stroke_width=3.5),
        path(rounded(x0, sy(300), x1 - x0, 130, 20), fill=doc.linear([(0, light), (0.7, main)]), stroke=INK,
             stroke_width=4),
        *dots,
        path(f"M{x0 + 4},{fmt(sy(292))}H{x1 - 4}", stroke=WHITE, stroke_width=6, stroke_linecap="round"),
        rect(x0 - 4, sy(178), x1 - x0 + 8, 30, rx=10, fill=dark, stroke=INK, stroke_width=4),
        rect(x0 + 6, sy(150), 16, 14, rx=4, fill="#9a5a34", stroke=INK, stroke_width=2.5),
        rect(x1 - 22, sy(150), 16, 14, rx=4, fill="#9a5a34", stroke=INK, stroke_width=2.5),
    )


def _toy_box(doc: Doc) -> str:
    x0, x1, bottom, top = TOY_BOX
    light, main, dark = COLOURS["red"]
    return group(
        scenery.shadow_under((x0 + x1) / 2 + 4, sy(bottom) - 2, (x1 - x0) * 0.5, 7),
        rect(x0 - 6, sy(top), x1 - x0 + 6, top - bottom, rx=8, fill=doc.linear([(0, light), (0.6, main)]), stroke=INK,
             stroke_width=4),
        rect(x0 + 10, sy(top) + 22, x1 - x0 - 24, top - bottom - 40, rx=6, fill="none", stroke=dark, stroke_width=3),
        circle((x0 + x1) / 2 - 4, sy((top + bottom) / 2), 9, fill=COLOURS["yellow"][1], stroke=INK, stroke_width=2.5),
        rect(x0 - 10, sy(top) - 6, x1 - x0 + 14, 12, rx=5, fill=dark, stroke=INK, stroke_width=3),
    )


def _item_ghosts(doc: Doc) -> list[str]:
    out = []
    for it in ITEMS.values():
        (cx, cy), (w, h) = it.home, it.size
        if not it.icon:
            out.append(group(_lamp(doc, cx - w / 2, sy(cy + h / 2), w, h), opacity="0.16", filter=None))
            continue
        s = min(w, h) - 4
        out.append(_ghost(doc, it.icon, cx, sy(cy - h / 2) - (s + 4) / 2, s))
    return out


@picture("bedroom scene/bg.png", quantise=True)
def background() -> Doc:
    d = Doc(W, H)
    wall_h = sy(HORIZON)
    d.add(scenery.wallpaper(d, 0, 0, W, wall_h, "#fff3f8", "#ffe0ee", "stripes"))
    d.add(rect(0, 0, W, 16, fill="#ffffff", stroke=INK, stroke_width=3))
    d.add(scenery.floor(d, 0, wall_h, W, H - wall_h, "wood", ("#e9b47a", "#cf9358")))
    d.add(scenery.skirting(0, wall_h, W))
    d.add(scenery.rug(500, sy(86), 230, 60, COLOURS["purple"][1], "#ecdcff"))
    d.add(scenery.window_curtains(d, 34, sy(520), 104, 220, COLOURS["yellow"][1]))
    d.add(scenery.frame_picture(d, 420, sy(590), 90, 72, "rainbow"))
    d.add(_wall_shelf(*SHELF_LEFT), _wall_shelf(*SHELF_RIGHT))
    d.add(_box_furniture(d, *NIGHTSTAND, "teal", 2))
    d.add(_box_furniture(d, *DRESSER, "pink", 3))
    d.add(_toy_box(d))
    d.add(_bed(d))
    d.add(*_item_ghosts(d))
    return d


# --- marks of dirt ------------------------------------------------------------------


@picture("bedroom scene/dirt/dirt.png")
def dirt_patch() -> Doc:
    # Drawn at twice its width on the floor: a narrow blot becomes a wide smear.
    w, h = DIRT_SIZE
    d = Doc(w, h)
    d.add(grime.mud(d, w / 2, h / 2, w * 0.82, h * 0.7, "bedroom mud"))
    return d


@pictures({f"bedroom scene/spots/{i}.png": i for i in (1, 2, 3)})
def spot(i: int) -> Doc:
    w, h = SPOT_SIZE
    d = Doc(w, h)
    d.add(grime.mould(d, w / 2, h / 2, w * 0.36, f"bedroom mould {i}"))
    return d


PAINT_COLOURS = {1: "#3fb24a", 2: "#9a4bff"}


@pictures({f"bedroom scene/paint splash/{i}.png": i for i in (1, 2)})
def paint_mark(i: int) -> Doc:
    w, h = PAINT_SIZE
    d = Doc(w, h)
    d.add(grime.paint(d, w / 2, h * 0.42, w * 0.3, PAINT_COLOURS[i], f"bedroom paint {i}"))
    return d


CRACK_ANGLES = {1: 25, 2: -20, 3: 10, 4: -35}


@pictures({f"bedroom scene/cracks/{i}.png": i for i in CRACK_ANGLES})
def crack(i: int) -> Doc:
    w, h = CRACK_SIZE
    d = Doc(w, h)
    d.add(grime.crack(8, h / 2, w - 20, CRACK_ANGLES[i], f"bedroom crack {i}"))
    return d


# --- the bin and the waste ---------------------------------------------------------------


def _bin_body(doc: Doc) -> str:
    w, h = BIN_SIZE
    light, main, dark = COLOURS["green"]
    top = 26
    body = f"M10,{top}H{w - 10}L{w - 18},{h - 4}H18Z"
    ribs = "".join(f"M{fmt(x)},{top + 12}L{fmt(x + (x - w / 2) * -0.08)},{h - 14}" for x in (30, 48, 66))
    return group(
        path(body, fill=doc.linear([(0, light), (0.6, main)]), stroke=INK, stroke_width=4, stroke_linejoin="round"),
        path(ribs, stroke=dark, stroke_width=4, stroke_linecap="round"),
        icon(doc, "recycling-symbol", w / 2, top + 44, 26),
    )


@picture("bedroom scene/waste/bin-2.png")
def bin_closed() -> Doc:
    w, h = BIN_SIZE
    d = Doc(w, h)
    d.add(_bin_body(d))
    main, dark = COLOURS["green"][1], COLOURS["green"][2]
    d.add(path(rounded(4, 14, w - 8, 16, 7), fill=main, stroke=INK, stroke_width=4))
    d.add(path(rounded(w / 2 - 14, 4, 28, 12, 5), fill=dark, stroke=INK, stroke_width=3))
    d.add(gloss(12, 16, w - 24, 5, 0.5))
    return d


@picture("bedroom scene/waste/bin-1.png")
def bin_open() -> Doc:
    w, h = BIN_SIZE
    d = Doc(w, h)
    main, dark = COLOURS["green"][1], COLOURS["green"][2]
    # The lid flipped up behind the bin, then the dark opening, then the body.
    d.add(group(path(rounded(4, -2, w - 8, 14, 6), fill=main, stroke=INK, stroke_width=4),
                transform=f"rotate(-14 {w / 2} 20) translate(0 6)"))
    d.add(_bin_body(d))
    d.add(ellipse(w / 2, 27, w / 2 - 10, 7, fill="#2a2030", stroke=INK, stroke_width=3))
    d.add(path(f"M12,27H{w - 12}", stroke=dark, stroke_width=2))
    return d


@pictures({f"bedroom scene/waste/{i}.png": i for i in WASTE})
def waste(i: int) -> Doc:
    name, tilt = WASTE[i]
    s = WASTE_SIZE
    d = Doc(s, s)
    d.add(ellipse(s / 2, s * 0.82, s * 0.36, s * 0.1, fill="#000000", fill_opacity="0.18"))
    d.add(group(icon(d, name, s / 2, s / 2 - 1, s * 0.8, rotate=tilt), filter=d.outline(1.4, INK)))
    return d


# --- pillows ---------------------------------------------------------------------------


@pictures({f"bedroom scene/pillow/{i}.png": i for i in PILLOWS})
def pillow(i: int) -> Doc:
    w, h = PILLOW_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS[PILLOWS[i]]
    shape = (f"M8,8Q{w / 2},0 {w - 8},8Q{w},{h / 2} {w - 8},{h - 8}Q{w / 2},{h} 8,{h - 8}Q0,{h / 2} 8,8Z")
    d.add(path(shape, fill=d.radial([(0, light), (0.8, main), (1, dark)]), stroke=INK, stroke_width=3.5,
               stroke_linejoin="round"))
    d.add(path(f"M18,{h / 2 + 3}Q{w / 2},{h / 2 + 9} {w - 18},{h / 2 + 3}", fill="none", stroke=dark, stroke_width=2.5,
               stroke_linecap="round", stroke_opacity="0.7"))
    d.add(gloss(22, 9, w - 44, 7, 0.55))
    rnd = seeded(f"bedroom pillow {i}")
    for _ in range(4):
        d.add(circle(rnd.uniform(20, w - 20), rnd.uniform(14, h - 14), 3, fill=WHITE, fill_opacity="0.7"))
    return d


# --- stray items -----------------------------------------------------------------------


def _lamp(doc: Doc, x, y, w, h) -> str:
    """A bedside lamp in the box (x, y, w, h), picture space: base, stem, shade."""
    shade = doc.linear([(0, COLOURS["yellow"][0]), (1, COLOURS["orange"][1])])
    cx = x + w / 2
    return group(
        path(rounded(cx - 20, y + h - 16, 40, 13, 6), fill=COLOURS["teal"][1], stroke=INK, stroke_width=3),
        rect(cx - 4, y + 48, 8, h - 62, rx=3, fill="#c9d3e8", stroke=INK, stroke_width=2.5),
        path(f"M{fmt(cx - 17)},{fmt(y + 4)}H{fmt(cx + 17)}L{fmt(x + w - 3)},{fmt(y + 52)}H{fmt(x + 3)}Z", fill=shade,
             stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
        path(f"M{fmt(x + 10)},{fmt(y + 44)}H{fmt(x + w - 10)}", stroke=WHITE, stroke_width=3, stroke_opacity="0.6"),
    )


def _upright(doc: Doc, item: Item) -> str:
    """The item standing on the bottom edge of its picture, with a dark rim to read over the wall."""
    w, h = item.size
    if not item.icon:
        return _lamp(doc, 0, 0, w, h)
    s = min(w, h)
    return group(icon(doc, item.icon, w / 2, h - s / 2, s - 4), filter=doc.outline(1.6, INK))


@pictures({f"bedroom scene/items 1/{tag}.png": tag for tag in ITEMS})
def item_home(tag: int) -> Doc:
    item = ITEMS[tag]
    d = Doc(*item.size)
    d.add(_upright(d, item))
    return d


@pictures({f"bedroom scene/items 2/{tag}.png": tag for tag in ITEMS})
def item_on_floor(tag: int) -> Doc:
    item = ITEMS[tag]
    if not item.icon:  # the lamp lies on its side
        lw, lh = LAMP_SIZE
        d = Doc(lh, lw)
        d.add(ellipse(lh / 2, lw * 0.86, lh * 0.42, lw * 0.1, fill="#000000", fill_opacity="0.18"))
        d.add(group(_lamp(d, 0, 0, lw, lh), transform=f"translate({lh} 0) rotate(90)"))
        return d
    s = FLOOR_SIZE
    d = Doc(s, s)
    d.add(ellipse(s / 2, s * 0.84, s * 0.4, s * 0.1, fill="#000000", fill_opacity="0.18"))
    d.add(group(icon(d, item.icon, s / 2, s / 2 - 2, s * 0.82, rotate=item.tilt), filter=d.outline(1.6, INK)))
    return d
