"""The bathroom: the room, its fixtures and water, its marks of dirt, the bin and the pop-ups.

Sizes follow from how the game places each picture (design points, y up):

- The floor meets the wall at y 232.  The dirt overlay (958 x 214, at
  (479.15, 107)) covers the floor from x 0 to 958 and y 0 to 214; its
  darkest smears sit on the two hidden scrub spots at (857.75, 42) and
  (306.76, 41), so the player sees where to scrub.
- The basin's water (150 x 17, anchor (0.54, 0.23), scaled 0.86 x 2.34 at
  (146, 252)) fills the basin's opening, an oval around (141, 266); the sink
  tap (70 x 110) turns about its wall mount at (130, 342) and its spout ends
  over the water, where the flow (frames 48 x 150 at scale 0.5 x 0.35 at
  (150, 299)) falls from.
- The tub's water (250 x 56, anchor (0.59, 0.21) at (781, 270)) fills the
  tub's opening around (758, 286); the tub tap (80 x 64, centred at
  (852, 339)) has its mouth at its left end, where the flow (scale 0.5,
  turned 10 degrees, at (803, 314)) begins.
- The bin is 110 x 90 at (481, 188); its lid (112 x 18) is hinged at the
  bin's left edge at height 86 and opens by turning -90 degrees.
- Pop-ups stand at the right edge at height 530, like the reception's.
"""

from __future__ import annotations

import math

from ..registry import picture, pictures, sheet
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, polygon, rect, translate
from . import grime, scenery
from .bathroom_items import HOOK, ITEMS, SHELF_TOP, SOAP_DISH_TOP, draw_item
from .bedroom_shared import DIRT_BRUSH_SIZE, SHOWER_SIZE, SPOT_BRUSH_SIZE, draw_dirt_brush, draw_shower, draw_spot_brush
from .style import COLOURS, INK, WHITE, bubble, gloss, rounded, seeded, sparkle

W, H = 960, 640
HORIZON = 232

OVERLAY_SIZE = (958, 214)
OVERLAY_AT = (479.15, 107)
HIDDEN_SPOTS = [(857.75, 42), (306.76, 41)]
PUDDLE_SIZE = (110, 48)
CRACK_SIZE = (80, 64)
PAINT_SIZE = (84, 80)
DUST_SIZE = (76, 52)
RUG_SIZE = (250, 74)
BIN_SIZE = (110, 90)
LID_SIZE = (112, 18)
SINK_WATER_SIZE = (150, 17)
TUB_WATER_SIZE = (250, 56)
TAP_SIZE = (70, 110)
TUB_TAP_SIZE = (80, 64)
FLOW_SIZE = (48, 150)
POPUP_SIZE = (210, 112)

BASIN = (141, 266, 84, 34)  # centre and radii of the basin's rim
TUB = (758, 286, 140, 38)  # centre and radii of the tub's rim
TOILET_X = 360

WATER = ("#d8f3ff", "#8fd6ff", "#3fa9ff")


def sy(y: float) -> float:
    """Design y (up) to picture y (down) on the full canvas."""
    return H - y


# --- the room -------------------------------------------------------------------


def _ghost(doc: Doc, fragment: str) -> str:
    """A faint silhouette of what belongs here, so the empty place asks for it."""
    fid = doc.uid("gh")
    doc.defs.append(f'<filter id="{fid}"><feFlood flood-color="{INK}" flood-opacity="0.16"/>'
                    f'<feComposite in2="SourceAlpha" operator="in"/></filter>')
    return group(fragment, filter=f"url(#{fid})")


def _item_ghost(doc: Doc, tag: int) -> str:
    it = ITEMS[tag]
    (cx, cy), (w, h) = it.home, it.size
    return _ghost(doc, group(draw_item(doc, tag), transform=f"translate({fmt(cx - w / 2)} {fmt(sy(cy + h / 2))})"))


def _shelf(doc: Doc) -> str:
    x0, x1, top = 38, 258, SHELF_TOP
    wood = doc.linear([(0, "#f0b878"), (1, "#c98a4c")])
    brackets = [path(f"M{x},{fmt(sy(top) + 10)}v24l16,-24Z", fill="#9a5a34", stroke=INK, stroke_width=2.5,
                     stroke_linejoin="round") for x in (x0 + 14, x1 - 30)]
    return group(*brackets, rect(x0, sy(top), x1 - x0, 11, rx=4, fill=wood, stroke=INK, stroke_width=3))


def _hook(doc: Doc) -> str:
    x, y = HOOK
    return group(
        circle(x, sy(y) - 4, 7, fill="#c9d3e8", stroke=INK, stroke_width=2.5),
        path(f"M{x},{fmt(sy(y) - 2)}v8q0,6 6,4", fill="none", stroke=INK, stroke_width=3.5, stroke_linecap="round"),
    )


def _basin(doc: Doc) -> str:
    cx, cy, rx, ry = BASIN
    porcelain = doc.linear([(0, "#ffffff"), (1, "#d8e4f4")])
    bowl = (f"M{fmt(cx - rx)},{fmt(sy(cy))}C{fmt(cx - rx)},{fmt(sy(cy - 60))} {fmt(cx - 30)},{fmt(sy(cy - 78))} "
            f"{fmt(cx)},{fmt(sy(cy - 78))}C{fmt(cx + 30)},{fmt(sy(cy - 78))} {fmt(cx + rx)},{fmt(sy(cy - 60))} "
            f"{fmt(cx + rx)},{fmt(sy(cy))}Z")
    column = path(f"M{fmt(cx - 18)},{fmt(sy(cy - 74))}L{fmt(cx - 24)},{fmt(sy(70))}H{fmt(cx + 24)}"
                  f"L{fmt(cx + 18)},{fmt(sy(cy - 74))}Z", fill=porcelain, stroke=INK, stroke_width=3.5)
    dish_x = ITEMS[4].home[0]
    return group(
        scenery.shadow_under(cx, sy(64), 48, 9),
        column,
        ellipse(cx, sy(68), 36, 8, fill="#e6eef8", stroke=INK, stroke_width=3),
        path(bowl, fill=porcelain, stroke=INK, stroke_width=4),
        ellipse(cx, sy(cy), rx, ry, fill="#f4f8ff", stroke=INK, stroke_width=4),
        ellipse(cx, sy(cy), rx - 14, ry - 10, fill=doc.linear([(0, "#b9c9de"), (1, "#e8f0fa")]), stroke="#9fb0c8",
                stroke_width=2),
        ellipse(cx + 4, sy(cy - 4), 6, 3, fill="#6a7a90"),
        ellipse(dish_x, sy(SOAP_DISH_TOP) + 3, 30, 6, fill=COLOURS["teal"][0], stroke=INK, stroke_width=2.5),
        _item_ghost(doc, 4),
    )


def _toilet(doc: Doc) -> str:
    x = TOILET_X
    porcelain = doc.linear([(0, "#ffffff"), (1, "#d8e4f4")])
    body = (f"M{x - 56},{fmt(sy(274))}C{x - 56},{fmt(sy(220))} {x - 30},{fmt(sy(206))} {x - 24},{fmt(sy(196))}"
            f"L{x - 32},{fmt(sy(150))}H{x + 32}L{x + 24},{fmt(sy(196))}C{x + 30},{fmt(sy(206))} {x + 56},"
            f"{fmt(sy(220))} {x + 56},{fmt(sy(274))}Z")
    return group(
        scenery.shadow_under(x, sy(150), 50, 8),
        path(rounded(x - 62, sy(357), 124, 72, 10), fill=porcelain, stroke=INK, stroke_width=4),
        rect(x - 66, sy(360), 132, 10, rx=5, fill="#ffffff", stroke=INK, stroke_width=3),
        ellipse(x + 34, sy(362) + 1, 10, 3.5, fill=COLOURS["blue"][0], stroke=INK, stroke_width=2),
        path(body, fill=porcelain, stroke=INK, stroke_width=4, stroke_linejoin="round"),
        ellipse(x, sy(278), 64, 11, fill=COLOURS["blue"][0], stroke=INK, stroke_width=3.5),
        ellipse(x, sy(281), 58, 7, fill="none", stroke=COLOURS["blue"][1], stroke_width=2),
    )


def _tub(doc: Doc) -> str:
    cx, cy, rx, ry = TUB
    enamel = doc.linear([(0, "#ffffff"), (0.7, "#e2ecf8"), (1, "#c8d6ea")])
    front = (f"M{fmt(cx - rx)},{fmt(sy(cy))}C{fmt(cx - rx + 4)},{fmt(sy(200))} {fmt(cx - rx + 40)},{fmt(sy(176))} "
             f"{fmt(cx - rx + 90)},{fmt(sy(176))}H{fmt(cx + rx - 90)}C{fmt(cx + rx - 40)},{fmt(sy(176))} "
             f"{fmt(cx + rx - 4)},{fmt(sy(200))} {fmt(cx + rx)},{fmt(sy(cy))}Z")
    feet = [path(f"M{fmt(fx - 12)},{fmt(sy(180))}q-4,18 -12,22h30q0,-10 6,-22Z", fill=COLOURS["yellow"][1],
                 stroke=INK, stroke_width=3, stroke_linejoin="round") for fx in (cx - rx + 56, cx + rx - 44)]
    return group(
        scenery.shadow_under(cx, sy(154), rx - 10, 10),
        *feet,
        path(front, fill=enamel, stroke=INK, stroke_width=4),
        path(f"M{fmt(cx - rx + 40)},{fmt(sy(230))}H{fmt(cx + rx - 40)}", stroke=COLOURS["pink"][0], stroke_width=6,
             stroke_linecap="round"),
        ellipse(cx, sy(cy), rx, ry, fill="#f8fbff", stroke=INK, stroke_width=4),
        ellipse(cx, sy(cy), rx - 14, ry - 10, fill=doc.linear([(0, "#b9c9de"), (1, "#eaf2fb")]), stroke="#9fb0c8",
                stroke_width=2),
    )


def _bath_things(doc: Doc) -> str:
    """A duck on the tub's rim and a plant on the floor: the room is lived in."""
    return group(
        group(icon(doc, "duck", 640, sy(314), 34), filter=doc.outline(1.6, INK)),
        scenery.placed_icon(doc, "potted-plant", 932, sy(236), 56),
    )


@picture("bathroom/bg.png", quantise=True)
def background() -> Doc:
    d = Doc(W, H)
    wall_h = sy(HORIZON)
    d.add(scenery.wallpaper(d, 0, 0, W, wall_h, "#eefaff", "#bfe3f5", "tiles"))
    d.add(rect(0, 0, W, 16, fill="#ffffff", stroke=INK, stroke_width=3))
    d.add(scenery.floor(d, 0, wall_h, W, H - wall_h, "tiles", ("#f7e9ff", "#dcc8f5")))
    d.add(scenery.skirting(0, wall_h, W, "#d3bcff"))
    d.add(scenery.window_curtains(d, 484, sy(568), 118, 128, COLOURS["teal"][1]))
    d.add(_shelf(d))
    d.add(*(_item_ghost(d, tag) for tag in (1, 2, 3)))
    d.add(_hook(d), _item_ghost(d, 5))
    d.add(_basin(d))
    d.add(_toilet(d))
    d.add(_tub(d))
    d.add(_bath_things(d))
    return d


@picture("bathroom/rug.png")
def rug() -> Doc:
    w, h = RUG_SIZE
    d = Doc(w, h)
    d.add(path(rounded(4, 4, w - 8, h - 8, 30), fill=COLOURS["blue"][1], stroke=INK, stroke_width=3))
    d.add(path(rounded(14, 13, w - 28, h - 26, 22), fill="none", stroke=COLOURS["blue"][0], stroke_width=5,
               stroke_dasharray="12 8"))
    for i in range(4):
        d.add(bubble(40 + i * 56, h / 2, 9))
    return d


# --- water and taps ---------------------------------------------------------------


@picture("bathroom/water-for-sink.png")
def sink_water() -> Doc:
    w, h = SINK_WATER_SIZE
    d = Doc(w, h)
    d.add(ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, fill=d.linear([(0, WATER[0]), (1, WATER[1])]),
                  fill_opacity="0.9"))
    d.add(ellipse(w * 0.4, h * 0.4, w * 0.18, 2, fill=WHITE, fill_opacity="0.8"))
    return d


@picture("bathroom/water-for-tub.png")
def tub_water() -> Doc:
    w, h = TUB_WATER_SIZE
    d = Doc(w, h)
    d.add(ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, fill=d.linear([(0, WATER[0]), (1, WATER[1])]),
                  fill_opacity="0.92"))
    rnd = seeded("bathroom foam")
    for _ in range(14):
        a = rnd.uniform(0, 2 * math.pi)
        k = rnd.uniform(0.2, 0.85)
        d.add(bubble(w / 2 + math.cos(a) * k * (w / 2 - 20), h / 2 + math.sin(a) * k * (h / 2 - 10),
                     rnd.uniform(4, 9)))
    return d


def _chrome(doc: Doc) -> str:
    return doc.linear([(0, "#ffffff"), (0.5, "#c9d3e8"), (1, "#8e9bb8")], x2=1, y2=0)


@picture("bathroom/tap.png")
def sink_tap() -> Doc:
    # Turns about its wall mount at (25.2, 89.1), 0.36 and 0.19 of the
    # picture from its bottom-left corner; the spout's mouth is at the bottom.
    w, h = TAP_SIZE
    d = Doc(w, h)
    mx, my = 0.36 * w, h - 0.19 * h
    metal = _chrome(d)
    spout = f"M{fmt(mx)},{fmt(my)}Q{fmt(mx + 22)},{fmt(my - 2)} {fmt(mx + 16)},{fmt(h - 4)}"
    d.add(path(f"M{fmt(mx)},{fmt(my)}V24", stroke=INK, stroke_width=13, stroke_linecap="round"))
    d.add(path(f"M{fmt(mx)},{fmt(my)}V24", stroke=metal, stroke_width=8, stroke_linecap="round"))
    d.add(path(spout, fill="none", stroke=INK, stroke_width=13, stroke_linecap="round"))
    d.add(path(spout, fill="none", stroke="#c9d3e8", stroke_width=8, stroke_linecap="round"))
    d.add(rect(mx - 22, 12, 44, 12, rx=6, fill=COLOURS["red"][1], stroke=INK, stroke_width=3))
    d.add(circle(mx, 18, 7, fill=WHITE, stroke=INK, stroke_width=2.5))
    d.add(circle(mx, my, 10, fill=metal, stroke=INK, stroke_width=3))
    return d


@picture("bathroom/tap-2.png")
def tub_tap() -> Doc:
    # A wall pipe on the right with its spout reaching left; the water leaves
    # the spout's mouth at the left end.
    w, h = TUB_TAP_SIZE
    d = Doc(w, h)
    metal = _chrome(d)
    pipe = f"M{w - 14},{h - 4}V22H10V30"
    d.add(path(pipe, fill="none", stroke=INK, stroke_width=14, stroke_linejoin="round", stroke_linecap="round"))
    d.add(path(pipe, fill="none", stroke=metal, stroke_width=8, stroke_linejoin="round", stroke_linecap="round"))
    for x, colour in ((34, "red"), (54, "blue")):
        d.add(path(f"M{x},22V12", stroke=INK, stroke_width=6))
        d.add(ellipse(x, 10, 9, 6, fill=COLOURS[colour][1], stroke=INK, stroke_width=2.5))
    return d


def _stream(phase: int) -> Doc:
    """One frame of running water: a clear ribbon whose ripples move down by a third each frame."""
    w, h = FLOW_SIZE
    d = Doc(w, h)
    body = d.linear([(0, ("#ffffff", 0.85)), (0.5, ("#8fd6ff", 0.85)), (1, ("#3fa9ff", 0.8))], x2=1, y2=0)
    d.add(path(f"M{w / 2 - 9},0C{w / 2 - 9},{h * 0.5} {w / 2 - 13},{h * 0.8} {w / 2 - 15},{h - 10}"
               f"H{w / 2 + 15}C{w / 2 + 13},{h * 0.8} {w / 2 + 9},{h * 0.5} {w / 2 + 9},0Z", fill=body))
    step = 30
    for k in range(6):
        y = (k * step + phase * step / 3) % h
        d.add(path(f"M{w / 2 - 6},{fmt(y)}q6,6 12,0", fill="none", stroke=WHITE, stroke_width=2.5,
                   stroke_linecap="round", stroke_opacity="0.9"))
    for i, dx in enumerate((-16, -6, 6, 16)):
        r = 3 + ((i + phase) % 3)
        d.add(circle(w / 2 + dx, h - 6 - ((i + phase) % 2) * 3, r, fill=WHITE, fill_opacity="0.85"))
    return d


sheet("bathroom/animation.plist", {f"t{n}.png": (lambda n=n: _stream(n - 1)) for n in (1, 2, 3)})


# --- the bin ----------------------------------------------------------------------


@picture("bathroom/waste/bin.png")
def waste_bin() -> Doc:
    w, h = BIN_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS["green"]
    body = f"M6,8H{w - 6}L{w - 14},{h - 6}Q{w - 15},{h - 2} {w - 20},{h - 2}H20Q15,{h - 2} 14,{h - 6}Z"
    d.add(path(body, fill=d.linear([(0, light), (0.5, main), (1, dark)], x2=1, y2=0), stroke=INK, stroke_width=3.5,
               stroke_linejoin="round"))
    for x in (32, w / 2, w - 32):
        d.add(path(f"M{fmt(x)},20V{h - 16}", stroke=dark, stroke_width=4, stroke_linecap="round"))
    d.add(rect(w / 2 - 16, h - 10, 32, 8, rx=3, fill="#c9d3e8", stroke=INK, stroke_width=2.5))
    d.add(gloss(14, 14, 10, h - 36, 0.35))
    return d


@picture("bathroom/waste/cap.png")
def waste_bin_lid() -> Doc:
    w, h = LID_SIZE
    d = Doc(w, h)
    light, main, _dark = COLOURS["green"]
    d.add(path(rounded(2, 4, w - 4, h - 6, 7), fill=d.linear([(0, light), (1, main)]), stroke=INK, stroke_width=3))
    d.add(rect(w / 2 - 12, 1, 24, 6, rx=3, fill="#c9d3e8", stroke=INK, stroke_width=2))
    return d


# --- marks of dirt -------------------------------------------------------------------


@picture("bathroom/dirt/dirt.png")
def dirt_overlay() -> Doc:
    w, h = OVERLAY_SIZE
    d = Doc(w, h)
    x0, y0 = OVERLAY_AT[0] - w / 2, OVERLAY_AT[1] - h / 2

    def at(x, y):
        return x - x0, h - (y - y0)

    film = d.linear([(0, ("#7a5a34", 0.0)), (0.25, ("#7a5a34", 0.16)), (1, ("#6a4a28", 0.26))])
    d.add(rect(0, 0, w, h, fill=film))
    rnd = seeded("bathroom grime")
    for n in range(12):
        x = (n + 0.5) * w / 12 + rnd.uniform(-20, 20)
        d.add(grime.mud(d, x, rnd.uniform(60, h - 20), rnd.uniform(26, 46), rnd.uniform(12, 20), f"bathroom smear {n}"))
    for x, y in HIDDEN_SPOTS:
        d.add(grime.mud(d, *at(x, y), 120, 56, f"bathroom spot {x}"))
    rnd = seeded("bathroom steps")
    for i in range(7):
        fx, fy = 150 + i * 95, 60 + (i % 2) * 30 + rnd.uniform(-6, 6)
        d.add(ellipse(fx, fy, 9, 14, fill="#4a3018", fill_opacity="0.45", transform=f"rotate(70 {fmt(fx)} {fmt(fy)})"))
    return d


@picture("bathroom/water layers/1.png")
def puddle() -> Doc:
    w, h = PUDDLE_SIZE
    d = Doc(w, h)
    rnd = seeded("bathroom puddle")
    pts = []
    for i in range(10):
        a = 2 * math.pi * i / 10
        k = rnd.uniform(0.78, 1.0)
        pts.append((w / 2 + math.cos(a) * (w / 2 - 3) * k, h / 2 + math.sin(a) * (h / 2 - 3) * k))
    d.add(polygon(pts, fill="#8a7050", fill_opacity="0.55", stroke="#6a5038", stroke_width=2,
                  stroke_linejoin="round"))
    d.add(ellipse(w / 2, h / 2, w * 0.36, h * 0.28, fill=WATER[1], fill_opacity="0.5"))
    d.add(ellipse(w * 0.38, h * 0.38, w * 0.14, 3, fill=WHITE, fill_opacity="0.75"))
    return d


@pictures({f"bathroom/cracks/{i}.png": i for i in (1, 2, 3)})
def crack(i: int) -> Doc:
    w, h = CRACK_SIZE
    d = Doc(w, h)
    d.add(ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4, fill="#6a6a7a", fill_opacity="0.12"))
    d.add(grime.crack(10, h / 2 + (i - 2) * 6, w - 22, [-10, 20, -25][i - 1], f"bathroom crack {i}"))
    return d


PAINT_COLOURS = {1: "#9a6bff", 2: "#ff5a4e", 3: "#22b573"}


@pictures({f"bathroom/paint/{i}.png": i for i in (1, 2, 3)})
def paint_mark(i: int) -> Doc:
    w, h = PAINT_SIZE
    d = Doc(w, h)
    d.add(grime.paint(d, w / 2, h * 0.42, w * 0.26, PAINT_COLOURS[i], f"bathroom paint {i}"))
    return d


@pictures({f"bathroom/dust/{i}.png": i for i in (1, 2, 3)})
def dust_mark(i: int) -> Doc:
    w, h = DUST_SIZE
    d = Doc(w, h)
    d.add(grime.dust(d, w / 2, h / 2, w * 0.74, h * 0.66, f"bathroom dust {i}"))
    return d


# --- pop-ups ---------------------------------------------------------------------------


def _card(d: Doc, colour: str) -> float:
    """The pop-up's card, as the reception's; returns its middle height."""
    w, h = POPUP_SIZE
    light, main, dark = COLOURS[colour]
    card = rounded(5, 5, w - 10, h - 16, 24)
    d.add(path(card, fill=dark, stroke=INK, stroke_width=4, transform="translate(0 6)"))
    d.add(path(card, fill=d.linear([(0, WHITE), (1, light)]), stroke=INK, stroke_width=4))
    d.add(path(rounded(12, 12, w - 24, h - 30, 18), fill="none", stroke=main, stroke_width=4,
               stroke_dasharray="10 7"))
    mid = (h - 6) / 2
    d.add(polygon([(92, mid - 8), (110, mid - 8), (110, mid - 18), (128, mid), (110, mid + 18), (110, mid + 8),
                   (92, mid + 8)], fill=main, stroke=INK, stroke_width=3, stroke_linejoin="round"))
    d.add(sparkle(w - 24, 22, 9, COLOURS["yellow"][1]))
    return mid


def _tool(d: Doc, draw, size, mid) -> str:
    """The room's own tool on the card's left, long-handled ones leaning across it."""
    tw, th = size
    tall = th > 1.6 * tw
    k = 100 / th if tall else min(70 / tw, 76 / th)
    return translate(50, mid, translate(-tw * k / 2, -th * k / 2, draw(d), scale=k), rotate=40 if tall else 0)


@picture("bathroom/pop up/dirt.png")
def popup_dirt() -> Doc:
    d = Doc(*POPUP_SIZE)
    mid = _card(d, "blue")
    d.add(_tool(d, draw_dirt_brush, DIRT_BRUSH_SIZE, mid))
    d.add(grime.mud(d, 166, mid, 56, 30, "bathroom spot 857.75"))
    return d


@picture("bathroom/pop up/dust.png")
def popup_dust() -> Doc:
    d = Doc(*POPUP_SIZE)
    mid = _card(d, "green")
    d.add(_tool(d, draw_spot_brush, SPOT_BRUSH_SIZE, mid))
    d.add(grime.dust(d, 166, mid, 56, 38, "bathroom dust 1"))
    return d


@picture("bathroom/pop up/crack.png")
def popup_crack() -> Doc:
    d = Doc(*POPUP_SIZE)
    mid = _card(d, "teal")
    d.add(_tool(d, lambda doc: draw_shower(doc, True), SHOWER_SIZE, mid))
    d.add(rect(140, mid - 28, 52, 56, rx=6, fill="#eef2f8", stroke=INK, stroke_width=2.5))
    d.add(grime.crack(146, mid - 10, 40, 40, "bathroom crack 2"))
    return d
