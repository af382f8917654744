"""The laundry room's washing stage: the room, the washing machine and its
parts, the tub, the powder box with its pouring sheet, and the clothes.

Sizes follow from where the game places each picture (design points, y up):

- The machine (336 x 416) is centred at (780, 259), so its own space starts
  at (612, 51).  Its parts are placed in that space: the door at (176, 184)
  (its centre, (788, 235) on screen, is where a dirty cloth must be carried),
  the open door at (7.32, 186) hinged on the left of the door hole, the
  detergent drawer at (76, 348) sliding out to (76, 323), the start button
  at (149, 356).  The pointer hand, turned 135 degrees, points straight up
  from about 50 points above where it stands, onto each of these.
- Clothes are 140 x 160 with the garment in the top 96 points: in the tub
  (front half's rim at y 145, or 135 on the drying line's tub) the top of the
  pile shows above the rim, and a cloth dropped back lower in the tub sinks
  out of sight behind the front half instead of hanging out below it.
- The powder box (100 x 130) is tilted 45 degrees at (616.9, 535) over the
  pulled-out drawer; its top right corner is the spout, right above the
  drawer.  The pouring frames (120 x 184) hang from the box's own point
  (120.87, 53.18), level, so the stream is drawn down their right side from
  the spout to the drawer.
"""

from __future__ import annotations

import math

from ..registry import picture, pictures, sheet
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, polygon, rect
from . import grime, scenery
from .style import COLOURS, INK, WHITE, bubble, gloss, rounded, seeded, sparkle

W, H = 960, 640
HORIZON = 250  # design y of the skirting

MACHINE_SIZE = (336, 416)
MACHINE_AT = (780, 259)
DOOR_AT = (176, 184)  # machine space
DOOR_SIZE = (224, 224)
OPEN_DOOR_SIZE = (116, 232)
DRAWER_AT = (76, 348)
DRAWER_SIZE = (90, 50)
BUTTON_AT = (149, 356)
BUTTON_SIZE = (54, 54)
PANEL_BOTTOM = 310  # machine space: the control panel above this

TUB_BACK_SIZE = (270, 160)
TUB_FRONT_SIZE = (270, 100)

POWDER_SIZE = (100, 130)
POUR_SIZE = (120, 184)
POUR_AT = (120.87, 53.18)  # in the box's own space
POUR_TILT = 45
SHELF = (344, 500, 280)  # x0, x1, top (design): the powder box stands on it

CLOTH_SIZE = (140, 160)
CLOTH_ICON = 96  # the garment fills the top of the picture
DRUM_CLOTH_SIZE = (180, 180)

# Number -> (emoji, colour name).  The clip of the same number has the colour.
CLOTHES = {
    1: ("t-shirt", "green"),
    2: ("dress", "blue"),
    3: ("socks", "yellow"),
    4: ("scarf", "red"),
    5: ("womans-clothes", "pink"),
    6: ("shorts", "teal"),
}


def sy(y: float) -> float:
    """Design y (up) to picture y (down) on the full canvas."""
    return H - y


def my(y: float) -> float:
    """Machine-space y (up) to machine-picture y (down)."""
    return MACHINE_SIZE[1] - y


def machine_origin() -> tuple[float, float]:
    return MACHINE_AT[0] - MACHINE_SIZE[0] / 2, MACHINE_AT[1] - MACHINE_SIZE[1] / 2


# --- the room -------------------------------------------------------------------


def _shelf(doc: Doc) -> str:
    x0, x1, top = SHELF
    t = 12
    return group(
        path(f"M{fmt(x0 + 14)},{fmt(sy(top) + t)}l14,26h-6Z", fill="#9a5a34", stroke=INK, stroke_width=2),
        path(f"M{fmt(x1 - 14)},{fmt(sy(top) + t)}l-14,26h6Z", fill="#9a5a34", stroke=INK, stroke_width=2),
        rect(x0, sy(top), x1 - x0, t, rx=4, fill=doc.linear([(0, "#f0b878"), (1, "#c98a4c")]), stroke=INK,
             stroke_width=3),
    )


def _wall_things(doc: Doc) -> list[str]:
    out = [scenery.window_curtains(doc, 120, sy(560), 150, 120, COLOURS["blue"][1])]
    # A small rack of folded towels and a clock over the shelf.
    out.append(scenery.frame_picture(doc, 380, sy(560), 84, 70, "bubbles", bg="#e8f7ff"))
    top = SHELF[2]
    out.append(group(icon(doc, "soap", 372, sy(top) - 16, 30), filter=doc.outline(1.5, INK)))
    out.append(group(icon(doc, "sponge", 476, sy(top) - 14, 28), filter=doc.outline(1.5, INK)))
    # Bubbles floating up the wall.
    rnd = seeded("laundry wall bubbles")
    for _ in range(9):
        out.append(bubble(rnd.uniform(300, 560), rnd.uniform(sy(620), sy(440)), rnd.uniform(7, 16)))
    return out


@picture("laundry scene/bg.png", quantise=True)
def background() -> Doc:
    d = Doc(W, H)
    wall_h = sy(HORIZON)
    d.add(scenery.wallpaper(d, 0, 0, W, wall_h, "#eef7ff", "#cfe6ff", "tiles"))
    d.add(rect(0, 0, W, 16, fill="#ffffff", stroke=INK, stroke_width=3))
    d.add(scenery.floor(d, 0, wall_h, W, H - wall_h, "tiles", ("#d9ecff", "#b5d5f5")))
    d.add(scenery.skirting(0, wall_h, W))
    d.add(*_wall_things(d))
    d.add(_shelf(d))
    # Shadows where the tub and the machine stand.
    d.add(scenery.shadow_under(174, sy(48), 135, 14))
    d.add(scenery.shadow_under(MACHINE_AT[0], sy(54), 170, 14))
    d.add(scenery.rug(420, sy(70), 120, 34, COLOURS["yellow"][1], "#fff6c0"))
    return d


# --- the washing machine ---------------------------------------------------------


@picture("laundry scene/washing  machine/machine.png")
def machine() -> Doc:
    w, h = MACHINE_SIZE
    d = Doc(w, h)
    body = d.linear([(0, "#ffffff"), (1, "#e2e9f7")])
    d.add(rect(30, h - 14, 36, 14, rx=4, fill="#8a93a8", stroke=INK, stroke_width=3))
    d.add(rect(w - 66, h - 14, 36, 14, rx=4, fill="#8a93a8", stroke=INK, stroke_width=3))
    d.add(rect(3, 3, w - 6, h - 14, rx=22, fill=body, stroke=INK, stroke_width=5))
    panel_h = h - PANEL_BOTTOM - 3
    d.add(rect(3, 3, w - 6, panel_h, rx=22, fill=d.linear([(0, "#d6f0ff"), (1, "#a8d6f5")]), stroke=INK,
               stroke_width=5))
    d.add(rect(3, panel_h - 20, w - 6, 20, fill=d.linear([(0, "#a8d6f5"), (1, "#a8d6f5")])))
    d.add(path(f"M5,{fmt(panel_h)}H{fmt(w - 5)}", stroke=INK, stroke_width=4))
    # The drawer's slot: dark where the drawer is pulled out.
    dx, dy = DRAWER_AT
    dw, dh = DRAWER_SIZE
    d.add(rect(dx - dw / 2 - 3, my(dy + dh / 2) - 3, dw + 6, dh + 6, rx=7, fill="#3c3f5c", stroke=INK,
               stroke_width=3))
    # A ring round the start button, a dial and a little display.
    bx, by = BUTTON_AT
    d.add(circle(bx, my(by), BUTTON_SIZE[0] / 2 + 3, fill="#7f8fb0", stroke=INK, stroke_width=3))
    d.add(circle(262, my(366), 24, fill="#f4f7ff", stroke=INK, stroke_width=4))
    d.add(path(f"M262,{fmt(my(366))}l12,-14", stroke=INK, stroke_width=4, stroke_linecap="round"))
    for i in range(8):
        a = math.radians(-90 + i * 45)
        d.add(circle(262 + 32 * math.cos(a), my(366) + 32 * math.sin(a), 2.6, fill=COLOURS["blue"][2]))
    d.add(rect(200, my(342) - 10, 36, 18, rx=4, fill="#2c3f5a", stroke=INK, stroke_width=2))
    d.add(circle(210, my(342) - 1, 3, fill=COLOURS["green"][0]))
    d.add(circle(224, my(342) - 1, 3, fill=COLOURS["orange"][0]))
    # The door hole and the drum behind it.
    cx, cy = DOOR_AT[0], my(DOOR_AT[1])
    d.add(circle(cx, cy, 108, fill="#c9d3e8", stroke=INK, stroke_width=4))
    d.add(circle(cx, cy, 92, fill=d.radial([(0, "#5a6484"), (1, "#2f3550")]), stroke=INK, stroke_width=3))
    holes = []
    for ring, n in ((40, 8), (66, 14)):
        for i in range(n):
            a = 2 * math.pi * i / n
            holes.append(circle(cx + ring * math.cos(a), cy + ring * math.sin(a), 3.2, fill="#23283d"))
    d.add(group(*holes))
    d.add(gloss(24, 12, w - 48, 10, 0.5))
    return d


@picture("laundry scene/washing  machine/cap.png")
def closed_door() -> Doc:
    w, h = DOOR_SIZE
    d = Doc(w, h)
    c = w / 2
    chrome = d.linear([(0, "#ffffff"), (0.5, "#c9d3e8"), (1, "#8f9bb8")])
    glass = d.radial([(0, ("#bfe6ff", 0.35)), (1, ("#5fb8ff", 0.55))])
    d.add(circle(c, c, c - 3, fill=chrome, stroke=INK, stroke_width=5))
    d.add(circle(c, c, c - 22, fill=glass, stroke=INK, stroke_width=4))
    d.add(path(f"M{fmt(c - 58)},{fmt(c - 24)}A62,62 0 0 1 {fmt(c - 22)},{fmt(c - 60)}", fill="none", stroke=WHITE,
               stroke_width=9, stroke_linecap="round", stroke_opacity="0.85"))
    # Handle on the right, hinges on the left.
    d.add(rect(w - 22, c - 26, 14, 52, rx=7, fill="#7f8fb0", stroke=INK, stroke_width=3))
    for y in (c - 50, c + 50):
        d.add(rect(2, y - 9, 12, 18, rx=3, fill="#7f8fb0", stroke=INK, stroke_width=2.5))
    return d


@picture("laundry scene/washing  machine/cap-2.png")
def open_door() -> Doc:
    # The door swung open towards the player, seen from the side: a narrow
    # ring whose hinge edge (right) meets the left of the door hole.
    w, h = OPEN_DOOR_SIZE
    d = Doc(w, h)
    chrome = d.linear([(0, "#8f9bb8"), (0.5, "#ffffff"), (1, "#c9d3e8")], x2=1, y2=0)
    glass = d.radial([(0, ("#bfe6ff", 0.4)), (1, ("#5fb8ff", 0.6))])
    d.add(ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3, fill=chrome, stroke=INK, stroke_width=5))
    d.add(ellipse(w / 2 + 4, h / 2, w / 2 - 20, h / 2 - 24, fill=glass, stroke=INK, stroke_width=4))
    d.add(path(f"M{fmt(w / 2 - 14)},{fmt(h / 2 - 60)}Q{fmt(w / 2 - 18)},{fmt(h / 2)} {fmt(w / 2 - 12)},{fmt(h / 2 + 30)}",
               fill="none", stroke=WHITE, stroke_width=7, stroke_linecap="round", stroke_opacity="0.85"))
    d.add(rect(4, h / 2 - 24, 12, 48, rx=6, fill="#7f8fb0", stroke=INK, stroke_width=3))
    for y in (h / 2 - 50, h / 2 + 50):
        d.add(rect(w - 14, y - 9, 12, 18, rx=3, fill="#7f8fb0", stroke=INK, stroke_width=2.5))
    return d


@picture("laundry scene/washing  machine/draw.png")
def drawer() -> Doc:
    w, h = DRAWER_SIZE
    d = Doc(w, h)
    d.add(path(rounded(2, 2, w - 4, h - 4, 8), fill=d.linear([(0, "#ffffff"), (1, "#d6e2f5")]), stroke=INK,
               stroke_width=3.5))
    d.add(rect(w / 2 - 22, h - 16, 44, 8, rx=4, fill="#3c3f5c"))
    # Compartment marks: a powder drop and a flower for the softener.
    d.add(circle(16, 14, 5, fill=COLOURS["blue"][1], stroke=INK, stroke_width=1.5))
    d.add(group(icon(d, "blossom", w - 16, 14, 14)))
    d.add(gloss(8, 5, w - 16, 4, 0.6))
    return d


@picture("laundry scene/washing  machine/button.png")
def start_button() -> Doc:
    w, h = BUTTON_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS["green"]
    d.add(circle(w / 2, h / 2 + 2, w / 2 - 3, fill=dark, stroke=INK, stroke_width=3))
    d.add(circle(w / 2, h / 2 - 1, w / 2 - 4, fill=d.linear([(0, light), (1, main)]), stroke=INK, stroke_width=3))
    d.add(polygon([(w / 2 - 7, h / 2 - 12), (w / 2 + 11, h / 2 - 1), (w / 2 - 7, h / 2 + 10)], fill=WHITE, stroke=INK,
                  stroke_width=2.5, stroke_linejoin="round"))
    d.add(gloss(12, 6, w - 24, 7, 0.55))
    return d


# --- the tub -------------------------------------------------------------------------
# A round wicker tub seen a little from above: the back half is its inside
# back wall above the front rim, the front half its front wall.

TUB = COLOURS["orange"]


def _wicker(doc: Doc, x0, y0, w, h, seed: str) -> str:
    rnd = seeded(seed)
    lines = "".join(f"M{fmt(x0)},{fmt(y)}H{fmt(x0 + w)}" for y in range(int(y0) + 12, int(y0 + h), 14))
    weave = "".join(f"M{fmt(x)},{fmt(y0)}V{fmt(y0 + h)}" for x in range(int(x0) + 16, int(x0 + w), 22))
    return group(
        path(lines, stroke=TUB[2], stroke_width=2.5, stroke_opacity="0.6"),
        path(weave, stroke=TUB[2], stroke_width=2, stroke_opacity="0.35", stroke_dasharray=f"8 {6 + rnd.randint(0, 2)}"),
    )


@picture("laundry scene/tub/1.png")
def tub_back() -> Doc:
    w, h = TUB_BACK_SIZE
    d = Doc(w, h)
    inside = d.linear([(0, TUB[1]), (1, TUB[2])])
    d.add(path(f"M6,22Q{w / 2},-6 {w - 6},22L{w - 24},{h - 6}H24Z", fill=inside, stroke=INK, stroke_width=4,
               stroke_linejoin="round"))
    d.add(_wicker(d, 14, 24, w - 28, h - 40, "tub back"))
    d.add(path(f"M6,22Q{w / 2},-6 {w - 6},22", fill="none", stroke=TUB[0], stroke_width=10, stroke_linecap="round"))
    d.add(path(f"M6,22Q{w / 2},-6 {w - 6},22", fill="none", stroke=INK, stroke_width=3))
    return d


@picture("laundry scene/tub/2.png")
def tub_front() -> Doc:
    w, h = TUB_FRONT_SIZE
    d = Doc(w, h)
    front = d.linear([(0, TUB[0]), (0.4, TUB[1]), (1, TUB[2])])
    outline = f"M4,10H{w - 4}L{w - 26},{h - 8}Q{w / 2},{h} 26,{h - 8}Z"
    d.add(path(outline, fill=front, stroke=INK, stroke_width=4, stroke_linejoin="round"))
    d.add(_wicker(d, 16, 16, w - 32, h - 28, "tub front"))
    d.add(rect(2, 3, w - 4, 16, rx=8, fill=TUB[0], stroke=INK, stroke_width=3.5))
    for x in (30, w - 62):
        d.add(path(rounded(x, 30, 32, 14, 7), fill=TUB[2], stroke=INK, stroke_width=3))
    d.add(gloss(20, 5, w - 40, 5, 0.5))
    return d


# --- the powder box and its pouring ----------------------------------------------------


@picture("laundry scene/washing-powder.png")
def powder_box() -> Doc:
    w, h = POWDER_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS["purple"]
    d.add(path(rounded(4, 14, w - 8, h - 18, 8), fill=d.linear([(0, light), (0.5, main), (1, main)]), stroke=INK,
               stroke_width=4))
    # The open spout at the top right corner, where the powder comes out.
    d.add(polygon([(w - 40, 16), (w - 34, 2), (w - 6, 2), (w - 4, 18)], fill="#f4f7ff", stroke=INK, stroke_width=3,
                  stroke_linejoin="round"))
    d.add(rect(4, 12, w - 44, 8, rx=3, fill=dark, stroke=INK, stroke_width=2.5))
    d.add(ellipse(w / 2, h * 0.56, w * 0.36, h * 0.22, fill=WHITE, stroke=INK, stroke_width=2.5))
    d.add(group(icon(d, "bubbles", w / 2, h * 0.56, 48)))
    d.add(path(f"M10,{h - 22}H{w - 10}", stroke=COLOURS["yellow"][1], stroke_width=7, stroke_linecap="round"))
    d.add(sparkle(w - 20, 40, 8, WHITE))
    d.add(gloss(12, 24, 12, h - 52, 0.35))
    return d


def _pour_frame(phase: int) -> Doc:
    w, h = POUR_SIZE
    d = Doc(w, h)
    # Where the spout of the tilted box lies in this frame: the box's top right
    # corner, seen from the point the frame hangs on.
    bw, bh = POWDER_SIZE
    a = math.radians(POUR_TILT)
    ox, oy = POUR_AT[0] - bw / 2, POUR_AT[1] - bh / 2
    cx, cy = bw / 2, bh / 2

    def tilt(x, y):  # box-space offset from the centre -> screen offset (y up)
        return x * math.cos(a) + y * math.sin(a), -x * math.sin(a) + y * math.cos(a)

    hx, hy = tilt(ox, oy)
    sx_, sy_ = tilt(cx, cy)
    spout = (w / 2 + sx_ - hx - 4, h / 2 - (sy_ - hy) + 2)  # picture space (y down)
    top, bottom = spout[1], h - 6
    x = spout[0]
    stream = d.linear([(0, ("#e4f2ff", 0.95)), (1, ("#8fc4f5", 0.95))])
    d.add(path(f"M{fmt(x - 7)},{fmt(top)}Q{fmt(x - 9)},{fmt((top + bottom) / 2)} {fmt(x - 13)},{fmt(bottom - 8)}"
               f"H{fmt(x + 11)}Q{fmt(x + 7)},{fmt((top + bottom) / 2)} {fmt(x + 7)},{fmt(top)}Z",
               fill=stream, stroke="#4f86c8", stroke_width=2))
    rnd = seeded(f"powder {phase}")
    grains = []
    for _ in range(26):
        t = rnd.random()
        gy = top + t * (bottom - top)
        spread = 8 + 8 * t
        grains.append(circle(x + rnd.uniform(-spread, spread), gy, rnd.uniform(1.2, 2.6),
                             fill=rnd.choice(["#ffffff", COLOURS["blue"][0], COLOURS["purple"][0]]), stroke="#7f9fd0",
                             stroke_width=0.6))
    d.add(group(*grains))
    # A little puff where it lands.
    d.add(ellipse(x, bottom - 4, 18 + 3 * phase, 5, fill="#ffffff", stroke="#9ab8e0", stroke_width=1.5))
    d.add(sparkle(x + (14 if phase == 1 else -16), bottom - 16, 5, COLOURS["blue"][0]))
    return d


sheet("laundry scene/animation.plist", {"powder1.png": lambda: _pour_frame(1), "powder2.png": lambda: _pour_frame(2)})


# --- the clothes ----------------------------------------------------------------------


def garment(doc: Doc, number: int, cx, cy, size, rotate=0.0) -> str:
    name, _ = CLOTHES[number]
    return group(icon(doc, name, cx, cy, size, rotate=rotate), filter=doc.outline(2, INK))


def _grimy(doc: Doc, number: int, cx, cy, size, seed: str, rotate=0.0) -> str:
    """The garment, greyed and stained with mud."""
    fid = doc.uid("dull")
    doc.defs.append(f'<filter id="{fid}"><feFlood flood-color="#6b5030" flood-opacity="0.38"/>'
                    f'<feComposite in2="SourceAlpha" operator="in"/></filter>')
    name, _ = CLOTHES[number]
    rnd = seeded(seed)
    stains = [grime.mud(doc, cx + rnd.uniform(-0.25, 0.25) * size, cy + rnd.uniform(-0.2, 0.25) * size,
                        size * rnd.uniform(0.2, 0.3), size * rnd.uniform(0.14, 0.22), f"{seed} {i}") for i in range(3)]
    return group(
        garment(doc, number, cx, cy, size, rotate),
        group(icon(doc, name, cx, cy, size, rotate=rotate), filter=f"url(#{fid})"),
        *stains,
    )


def _cloth_doc() -> Doc:
    return Doc(*CLOTH_SIZE)


@pictures({f"laundry scene/cloths/clean cloths/{n}.png": n for n in CLOTHES})
def clean_cloth(n: int) -> Doc:
    d = _cloth_doc()
    w = d.width
    d.add(garment(d, n, w / 2, CLOTH_ICON / 2 + 2, CLOTH_ICON))
    d.add(sparkle(w / 2 + 40, 18, 8, WHITE))
    return d


@pictures({f"laundry scene/cloths/dirty cloths/{n}.png": n for n in CLOTHES})
def dirty_cloth(n: int) -> Doc:
    d = _cloth_doc()
    d.add(_grimy(d, n, d.width / 2, CLOTH_ICON / 2 + 2, CLOTH_ICON, f"dirty cloth {n}"))
    return d


@pictures({f"laundry scene/cloths/cloths for machine/dirty/{n}.png": n for n in CLOTHES})
def drum_cloth(n: int) -> Doc:
    # Tumbling in the drum: bunched up and still muddy.  The six turn together
    # about one spot, so each lies at its own angle off the centre and the
    # load shows as a ring of clothes going round.
    w, h = DRUM_CLOTH_SIZE
    d = Doc(w, h)
    a = math.radians(60 * (n - 1) - 90)
    r = w * 0.2
    d.add(_grimy(d, n, w / 2 + r * math.cos(a), h / 2 + r * math.sin(a), w * 0.5, f"drum cloth {n}",
                 rotate=60 * (n - 1) + 20))
    return d
